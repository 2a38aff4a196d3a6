#!/bin/sh
# Instructions per call of the game rules under valgrind's callgrind: the tick (modes 1 and 3), a landing
# that clears two rows, a drop. Argument: a release build folder holding bench/zandrel_core_bench.
# Prints figures only; never fails the run.
dir="${1:-build/release}"
bench="$dir/bench/zandrel_core_bench"
if ! command -v valgrind >/dev/null 2>&1; then echo "game_callgrind: valgrind is not installed, skipped"; exit 0; fi
if [ ! -x "$bench" ]; then echo "game_callgrind: $bench not built, skipped"; exit 0; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

measure() {  # benchmark, function collected, label
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect="$2" \
    "$bench" --benchmark_filter="^$1\$" --benchmark_min_time=0.05 >/dev/null 2>&1 || {
    echo "game_callgrind: $1 failed under valgrind"; return; }
  # Total instructions collected inside the function, divided by the number of calls into it.
  awk -v fn="$2" -v label="$3" '
    /^totals:/ || /^summary:/ { total = $2 }
    # Names are compressed: "(id) name" the first time a function appears, "(id)" afterwards.
    /^c?fn=\(/ {
      start = index($0, "(")
      cl = index($0, ")")
      id = substr($0, start + 1, cl - start - 1)
      if (substr($0, cl + 2) == fn) ids[id] = 1
      cur = ($0 ~ /^cfn=/) ? id : ""
      next
    }
    /^calls=/ { split(substr($0, 7), a, " "); if (cur in ids) calls += a[1]; cur = ""; next }
    END { if (calls > 0) printf "%-40s %8.0f instructions per call (%d calls)\n", label, total / calls, calls }
  ' "$out/cg"
}

echo "game rules under callgrind:"
measure BM_TickFallMode1 'zandrel::TGameCore::OnTickTimer()' "tick, mode 1, a fall"
measure BM_TickFallMode3 'zandrel::TGameCore::OnTickTimer()' "tick, mode 3, both fall"
measure BM_TickRoundsMode1 'zandrel::TGameCore::OnTickTimer()' "tick, mode 1, whole rounds"
measure BM_TickRoundsMode3 'zandrel::TGameCore::OnTickTimer()' "tick, mode 3, whole rounds"
measure BM_LandingClearsTwoRows 'zandrel::TGameCore::LandPiece(int)' "landing that clears two rows"
measure BM_Drop 'zandrel::TGameCore::FormKeyDown(zandrel::TGameKey)' "drop from row 1 to the floor"
exit 0
