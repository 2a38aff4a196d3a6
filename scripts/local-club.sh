#!/usr/bin/env bash
# The local club of `make run`: zandrel-club on 127.0.0.1:8717 with SQLite under <builddir>/club-data, and
# the photo FTP server on 127.0.0.1:8721 uploading into <builddir>/club-data/pictures, the folder the club
# serves the pictures from. These are the addresses built into the game. Both stop when this script is
# stopped (TERM, INT) or ends.
#   scripts/local-club.sh <builddir>
# Settings (environment): ZANDREL_CLUB_CONFIG, a zandrel-club settings file; ZANDREL_FTP_USER and
# ZANDREL_FTP_PASSWORD, the photo account (defaults: the game's built-in "zandrel" / "zandrel-photos").
set -uo pipefail
build=${1:?usage: $0 <builddir>}
top=$(cd "$(dirname "$0")/.." && pwd)
[[ "$build" = /* ]] || build="$top/$build"
data="$build/club-data"
mkdir -p "$data/pictures"

pids=()
stop() {
  trap - EXIT INT TERM
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 0' INT TERM

# The local club checks world records by their replays, as a public club does.
club_args=(--listen 127.0.0.1:8717 --data "$data")
[[ -n "${ZANDREL_CLUB_CONFIG:-}" ]] && club_args+=(--config "$ZANDREL_CLUB_CONFIG")
"$build/zandrel-club" "${club_args[@]}" &
pids+=($!)

if /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null; then
  # The password goes through the environment, so it does not show in the process list.
  ZANDREL_FTP_PASSWORD="${ZANDREL_FTP_PASSWORD:-zandrel-photos}" /usr/bin/python3 "$top/scripts/ftp-server.py" \
    --host 127.0.0.1 --port 8721 --user "${ZANDREL_FTP_USER:-zandrel}" --folder "$data/pictures" \
    --parent-pid $$ &
  pids+=($!)
else
  echo "local-club.sh: python3-pyftpdlib is missing; photo uploads will fail" >&2
fi

# `wait` returns when a signal arrives, so the trap runs at once; when either server ends by itself the
# other is stopped too.
wait -n
