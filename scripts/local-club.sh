#!/usr/bin/env bash
# The local club of `make run`: zandrel-club on 127.0.0.1:8717 with SQLite under <builddir>/club-data and
# the members' photos in <builddir>/club-data/pictures (served from there, and written there by the
# members' own uploads). This is the address built into the game. It stops when this script is stopped
# (TERM, INT) or ends.
#   scripts/local-club.sh <builddir>
# Settings (environment): ZANDREL_CLUB_CONFIG, a zandrel-club settings file.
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

# `wait` returns when a signal arrives, so the trap runs at once.
wait -n
