#!/usr/bin/env bash
# Starts the local club server on loopback, then the game; stops the server it started when the game
# exits.
set -euo pipefail
build=${1:-build/release}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

if [[ -x "$build/zandrel-club" && -x scripts/local-club.sh ]]; then
  scripts/local-club.sh "$build" &
  pids+=($!)
fi
"$build/zandrel"
