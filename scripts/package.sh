#!/usr/bin/env bash
# Builds the Debian packages zandrel (the game) and zandrel-club (the server) with CPack into
# build/package, then checks them and the desktop files with lintian, desktop-file-validate and
# appstreamcli. Fails when any of them reports an error.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install-deps.sh" --package
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build/package/*.deb
(cd build/package && cpack -G DEB >/dev/null)
desktop-file-validate resources/desktop/org.zandrel.Zandrel.desktop
appstreamcli validate --no-net resources/desktop/org.zandrel.Zandrel.metainfo.xml
status=0
for deb in build/package/*.deb; do
  echo "== $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"
  dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Installed-Size\|Depends\):/  \1:/p'
  # --fail-on error: warnings are printed for the reader, errors fail the build
  lintian --fail-on error --suppress-tags no-manual-page "$deb" || status=1
done
exit $status
