#!/usr/bin/env bash
# Regenerates every generated resource under resources/ (pictures, lists, button sprites, animations,
# flags, sounds, music), the resource lines of resources/zandrel.qrc, resources/README.md and
# resources/contact-sheet.png. Pass group names (game icons windows button anim flags sounds music) to
# redo only those. The output is committed, so building the game never needs this.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/install-deps.sh" --tools
exec /usr/bin/python3 "$here/make_resources.py" "$@"
