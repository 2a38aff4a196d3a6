#!/usr/bin/env bash
# Runs every benchmark program of a release build and the load scripts; prints figures, never fails a run.
set -uo pipefail
build=${1:-build/release}
top=$(cd "$(dirname "$0")/.." && pwd)
for b in "$top/$build"/bench/zandrel_*_bench; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" --benchmark_min_time=0.2 || true
done
for s in "$top"/bench/*.sh; do
  [[ -x "$s" ]] || continue
  echo "== $(basename "$s")"
  "$s" "$top/$build" || true
done
