#!/usr/bin/env bash
# Soak of the rules: the headless simulator plays ROUNDS rounds (default 1,000,000) per mode with every
# invariant checked after each tick and key, and prints the invariant failures, the rounds per second and
# the simulator's peak memory. Prints figures; never fails a test run.
#   bench/soak/sim.sh [build-folder] [rounds] [modes]
# (modes: "1 2 3" by default; one mode each lets three runs share a busy machine's idle time at once)
set -uo pipefail
build=${1:-build/release}
rounds=${2:-1000000}
modes=${3:-1 2 3}
sim="$build/zandrel-sim"
[[ -x "$sim" ]] || { echo "no $sim: build it first (make bench builds build/release)"; exit 0; }
printf '| mode | rounds | seconds | rounds/s | invariant failures | peak RSS MB |\n|---|---|---|---|---|---|\n'
for mode in $modes; do
  out=$( { /usr/bin/time -f 'time %e %M' "$sim" --mode "$mode" --rounds "$rounds" --seed 20261215; } 2>&1 )
  secs=$(sed -n 's/^time \([0-9.]*\) .*/\1/p' <<<"$out")
  rss=$(sed -n 's/^time [0-9.]* \([0-9]*\)/\1/p' <<<"$out")
  fails=$(grep -o 'invariant_failures=[0-9]*' <<<"$out" | cut -d= -f2)
  rate=$(awk -v r="$rounds" -v s="$secs" 'BEGIN { if (s > 0) printf "%.0f", r / s; else print "-" }')
  printf '| %s | %s | %s | %s | %s | %.1f |\n' "$mode" "$rounds" "$secs" "$rate" "${fails:-?}" "$(awk -v k="${rss:-0}" 'BEGIN{print k/1024}')"
done
