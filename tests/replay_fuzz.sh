#!/usr/bin/env bash
# Fuzzes the replay reader and the verification the club server runs on every replay it receives, for a
# bounded time with libFuzzer (clang, AddressSanitizer and UndefinedBehaviorSanitizer). A crash, a sanitizer
# report or a broken promise (the harness traps) fails the test.
set -euo pipefail
src=${ZANDREL_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
out=${ZANDREL_BINARY_DIR:-$src/build/fuzz}/replay_fuzz
seconds=${ZANDREL_REPLAY_FUZZ_SECONDS:-10}
mkdir -p "$out"

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [[ -z "$cxx" ]]; then
  echo "clang++ is missing: run scripts/install-deps.sh" >&2
  exit 1
fi

# The reader, the player and the rules they drive, compiled straight into the target.
sources=("$src"/game/{well,game_core,piece_generator,replay,replay_player}.cpp)
binary="$out/replay_fuzz"
newest=$(ls -t "$src"/tests/game/fuzz/replay_fuzz.cpp "${sources[@]}" "$src"/game/*.h | head -1)
if [[ ! -x "$binary" || "$newest" -nt "$binary" ]]; then
  "$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" "$src"/tests/game/fuzz/replay_fuzz.cpp "${sources[@]}" -o "$binary.tmp"
  mv "$binary.tmp" "$binary"
fi

# New inputs go to a scratch corpus; the seeds in the tree (short recorded rounds of each mode) stay as they are.
corpus="$out/corpus"
mkdir -p "$corpus"
"$binary" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 -timeout=5 -print_final_stats=1 \
  -artifact_prefix="$out/" "$corpus" "$src"/tests/game/fuzz/corpus
