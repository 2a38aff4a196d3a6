#!/usr/bin/env bash
# The program links neither SDL nor libcurl: they and the dozens of libraries they bring live in modules
# loaded on first use (module/program_module.h), so the start maps only what the first paint needs. A
# library that finds its way back into the program's own list slows every start; this names it.
set -euo pipefail
build=${ZANDREL_BINARY_DIR:?ZANDREL_BINARY_DIR is not set}
needed=$(readelf -d "$build/zandrel" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ -n "$needed" ]] || { echo "FAIL: no libraries read from $build/zandrel"; exit 1; }
bad=$(grep -Ei '^lib(SDL2|curl|fluidsynth|pulse|vorbis|ogg)' <<<"$needed" || true)
if [[ -n "$bad" ]]; then
  echo "FAIL: the program links what its modules should hold:"
  echo "$bad"
  exit 1
fi
for m in zandrel-http.so zandrel-audio.so zandrel-pads.so; do
  [[ -f "$build/$m" ]] || { echo "FAIL: the module $m was not built beside the program"; exit 1; }
done
echo "the program links $(wc -l <<<"$needed") libraries, none of SDL or libcurl"
