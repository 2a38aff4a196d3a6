#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in build/fuzz and runs
# each on its corpus of real files under tests/fuzz/corpus/<target>.
#
#   scripts/fuzz.sh [--seconds N | --budget N] [target ...]
#
# --seconds N runs each target N seconds (default $FUZZ_SECONDS, else 60); --budget N shares N seconds
# among the targets run. New inputs go to a scratch corpus in the build folder; the seeds in the tree stay
# as they are. A crash, a sanitizer report or a broken promise (the harness traps) fails the run and
# leaves the input in build/fuzz/artifacts/.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANDREL_FUZZ_BUILD_DIR:-$src/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
budget=""
targets=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --budget) budget=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [[ -z "$cxx" ]]; then
  echo "clang++ is missing: run scripts/install-deps.sh" >&2
  exit 1
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O1 -g" -DZANDREL_FUZZ=ON -DZANDREL_TESTS=OFF -DZANDREL_BENCH=OFF >/dev/null
fi
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(sed -n 's/^zandrel_fuzz_target(\([a-z_]*\) .*/\1/p' "$src/cmake/fuzz.cmake")
fi
cmake --build "$build" --target "${targets[@]}"

if [[ -n "$budget" ]]; then
  seconds=$(( budget / ${#targets[@]} ))
  (( seconds < 2 )) && seconds=2
fi
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  scratch="$build/corpus/$t"
  mkdir -p "$scratch"
  seeds=()
  [[ -d "$src/tests/fuzz/corpus/$t" ]] && seeds+=("$src/tests/fuzz/corpus/$t")
  echo "== $t: ${seconds} s"
  # grep hides the fuzzer's progress lines; the fuzzer's own status decides (taken before anything else
  # runs, since with pipefail an "|| true" would have replaced it)
  set +e
  "$build/$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$scratch" "${seeds[@]}" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+[[:space:]]+DONE)|ERROR|SUMMARY|Test unit written'
  statuses=("${PIPESTATUS[@]}")
  set -e
  status=${statuses[0]}
  if [[ $status -ne 0 ]]; then
    echo "$t failed (status $status); the input is in $build/artifacts/" >&2
    exit 1
  fi
done
