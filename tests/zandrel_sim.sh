#!/bin/sh
# Plays a few rounds of every mode with the headless simulator: no invariant may fail, and the same seed
# must give the same output.
set -u
sim="${ZANDREL_BINARY_DIR:?ZANDREL_BINARY_DIR is not set}/zandrel-sim"
[ -x "$sim" ] || { echo "missing $sim"; exit 1; }
status=0
for mode in 1 2 3; do
  first=$("$sim" --mode $mode --rounds 30 --seed 7) || { echo "mode $mode: $first"; status=1; continue; }
  second=$("$sim" --mode $mode --rounds 30 --seed 7) || { echo "mode $mode (again): $second"; status=1; continue; }
  echo "$first"
  case "$first" in
    *" invariant_failures=0") ;;
    *) echo "mode $mode: invariants failed"; status=1 ;;
  esac
  if [ "$first" != "$second" ]; then
    echo "mode $mode: the same seed gave different output:"; echo "$second"; status=1
  fi
  other=$("$sim" --mode $mode --rounds 30 --seed 8)
  [ "$other" != "$first" ] || { echo "mode $mode: another seed gave the same game"; status=1; }
done
if "$sim" --mode 4 --rounds 1 --seed 1 >/dev/null 2>&1; then echo "mode 4 was accepted"; status=1; fi
exit $status
