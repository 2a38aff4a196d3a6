#!/usr/bin/env bash
# Every fuzz target for a short while, within the share of `make test` the fuzzers get (48 s in all by
# default, ZANDREL_FUZZ_BUDGET to change); `make fuzz` runs them as long as asked.
set -euo pipefail
src=${ZANDREL_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
export ZANDREL_FUZZ_BUILD_DIR=${ZANDREL_BINARY_DIR:+$ZANDREL_BINARY_DIR/../fuzz}
exec "$src/scripts/fuzz.sh" --budget "${ZANDREL_FUZZ_BUDGET:-48}"
