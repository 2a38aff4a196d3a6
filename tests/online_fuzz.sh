#!/usr/bin/env bash
# Fuzzes every reader of the club services' replies for a bounded time with libFuzzer (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer). The readers take outside input, so a crash, a sanitizer report or a broken
# promise (the harness traps) fails the test.
set -euo pipefail
src=${ZANDREL_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
out=${ZANDREL_BINARY_DIR:-$src/build/fuzz}/online_fuzz
seconds=${ZANDREL_FUZZ_SECONDS:-30}
mkdir -p "$out"

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [[ -z "$cxx" ]]; then
  echo "clang++ is missing: run scripts/install-deps.sh" >&2
  exit 1
fi

# The readers and what they use, compiled straight into the target.
sources=("$src"/online/{replies,reply_grammar,real_text,user_file}.cpp)
binary="$out/replies_fuzz"
newest=$(ls -t "$src"/tests/online/fuzz/replies_fuzz.cpp "${sources[@]}" "$src"/online/*.h | head -1)
if [[ ! -x "$binary" || "$newest" -nt "$binary" ]]; then
  "$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" "$src"/tests/online/fuzz/replies_fuzz.cpp "${sources[@]}" -o "$binary.tmp"
  mv "$binary.tmp" "$binary"
fi

# New inputs go to a scratch corpus; the seeds in the tree stay as they are.
corpus="$out/corpus"
mkdir -p "$corpus"
"$binary" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 -timeout=5 -print_final_stats=1 \
  -artifact_prefix="$out/" "$corpus" "$src"/tests/online/fuzz/corpus
