#!/bin/sh
# Plays a few rounds of every mode with the headless simulator: no invariant may fail, and the same seed
# must give the same output. Then a thousand rounds of every mode are recorded (without the invariants, which
# the short runs check): each replay must play again to exactly its live round (the simulator compares them),
# and every replay written to disk must pass the verification the club server runs.
set -u
sim="${ZANDREL_BINARY_DIR:?ZANDREL_BINARY_DIR is not set}/zandrel-sim"
[ -x "$sim" ] || { echo "missing $sim"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for mode in 1 2 3; do
  first=$("$sim" --mode $mode --rounds 30 --seed 7) || { echo "mode $mode: $first"; status=1; continue; }
  second=$("$sim" --mode $mode --rounds 30 --seed 7) || { echo "mode $mode (again): $second"; status=1; continue; }
  echo "$first"
  case "$first" in
    *" replay_mismatches=0 invariant_failures=0") ;;
    *) echo "mode $mode: invariants failed"; status=1 ;;
  esac
  if [ "$first" != "$second" ]; then
    echo "mode $mode: the same seed gave different output:"; echo "$second"; status=1
  fi
  other=$("$sim" --mode $mode --rounds 30 --seed 8)
  [ "$other" != "$first" ] || { echo "mode $mode: another seed gave the same game"; status=1; }
done
if "$sim" --mode 4 --rounds 1 --seed 1 >/dev/null 2>&1; then echo "mode 4 was accepted"; status=1; fi

rounds=1000
for mode in 1 2 3; do
  dir="$work/mode$mode"
  mkdir -p "$dir"
  line=$("$sim" --mode $mode --rounds $rounds --seed 11 --replays "$dir" --replays-only) || { echo "mode $mode: $line"; status=1; continue; }
  echo "$line"
  case "$line" in
    *" capped=0 replay_mismatches=0 invariant_failures=0") ;;
    *) echo "mode $mode: a replay did not give its round"; status=1 ;;
  esac
  files=$(ls "$dir" | wc -l)
  [ "$files" -eq $rounds ] || { echo "mode $mode: $files replays written for $rounds rounds"; status=1; }
  verified=$("$sim" --verify-replays "$dir") || status=1
  echo "$verified" | tail -1
  [ "$(echo "$verified" | tail -1)" = "verified=$rounds refused=0 lines=$(echo "$line" | sed 's/.* lines=\([0-9]*\) .*/\1/')" ] ||
    { echo "mode $mode: verification of the written replays:"; echo "$verified" | head; status=1; }
done

# A replay changed on disk is refused with its reason; the others in the folder still pass.
tampered="$work/tampered"
mkdir -p "$tampered"
cp "$work/mode1/mode1-seed11-round000000.zrp" "$work/mode1/mode1-seed11-round000001.zrp" "$tampered/"
printf '\377' | dd of="$tampered/mode1-seed11-round000001.zrp" bs=1 seek=9 conv=notrunc 2>/dev/null
out=$("$sim" --verify-replays "$tampered") && { echo "a tampered replay was accepted"; status=1; }
case "$out" in
  *"refused mode1-seed11-round000001.zrp: replay checksum wrong"*"verified=1 refused=1"*) ;;
  *) echo "tampered replay: $out"; status=1 ;;
esac
exit $status
