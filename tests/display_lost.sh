#!/usr/bin/env bash
# A display that goes away under the game ends it with Qt's message and exit status, not a hang or a
# crash: Qt ends the process by exit() from wherever it is, with the title's music still mixing (the mixer's
# own test holds the part of that which a race would hide here).
set -uo pipefail
build=${ZANDREL_BINARY_DIR:?ZANDREL_BINARY_DIR is not set}
game="$build/zandrel"
command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed"; exit 0; }
[[ -x "$game" ]] || { echo "FAIL: $game is not built"; exit 1; }
work=$(mktemp -d)
xpid=""
cleanup() { [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
status=0
for try in 1 2; do
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xpid=$!
  for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  [[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
  home="$work/home$try"
  mkdir -p "$home"
  # Qt's exit() leaves the program's objects in place: nothing of that is a leak worth a report.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" DISPLAY=":$(cat "$work/display")" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb ZANDREL_REPORT_FIRST_PAINT=1 \
    "$game" >"$work/out$try" 2>&1 &
  gpid=$!
  for _ in $(seq 600); do grep -qs first-paint "$work/out$try" && break; sleep 0.05; done
  # The title's music is mixing by now.
  sleep 1.5
  kill "$xpid"
  wait "$xpid" 2>/dev/null
  xpid=""
  ended=""
  for _ in $(seq 400); do kill -0 "$gpid" 2>/dev/null || { ended=1; break; }; sleep 0.05; done
  if [[ -z "$ended" ]]; then
    echo "FAIL (try $try): the game went on without its display"
    kill -KILL "$gpid" 2>/dev/null
    status=1
    continue
  fi
  wait "$gpid"
  code=$?
  if (( code >= 128 )) || grep -qE "Sanitizer|runtime error" "$work/out$try"; then
    echo "FAIL (try $try): the game ended with status $code when its display went:"
    grep -v "^QStandardPaths" "$work/out$try" | head -40
    status=1
  fi
done
[[ $status == 0 ]] && echo "the game ended cleanly each time its display went"
exit $status
