#!/bin/sh
# Formats every C++ source of the project with its .clang-format (`make format`), or with --check only
# reports the files that are not formatted and fails (run by `make test`).
# The file list comes from git when the tree is a checkout, else from the source folders themselves, so an
# unpacked copy of the sources is checked the same way.
set -u
cd "$(dirname "$0")/.." || exit 1
clang_format=""
for c in clang-format clang-format-14; do
  if command -v "$c" >/dev/null 2>&1; then clang_format=$c; break; fi
done
[ -n "$clang_format" ] || { echo "clang-format is not installed (scripts/install-deps.sh installs it)"; exit 1; }

list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # files deleted in the work tree but still in the index are skipped
    git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' |
      xargs -0 -r sh -c 'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' sh
  else
    find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}

if [ "${1:-}" = "--check" ]; then
  out=$(list_sources | xargs -0 -r "$clang_format" --dry-run -Werror 2>&1)
  status=$?
  if [ $status -ne 0 ]; then
    printf '%s\n' "$out" | grep -E '^[^ ].*: error:' | sed 's/:[0-9]*:[0-9]*: error:.*//' | sort -u |
      sed 's/^/not formatted: /'
    echo "run 'make format' to format them"
    exit 1
  fi
  echo "every C++ source is formatted"
  exit 0
fi
list_sources | xargs -0 -r "$clang_format" -i
