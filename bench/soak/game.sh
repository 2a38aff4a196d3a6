#!/usr/bin/env bash
# Soak of the game through its real windows: under Xvfb, with the local club up, random keys and clicks
# for MINUTES minutes (default 30) across the menu, the three modes, the club and online windows. Every
# minute it prints the game's memory; it lists every window title that appeared (message boxes included),
# how often the game was started again (a click on Exit ends it), and anything the game wrote on its error
# output. Prints figures; never fails a test run.
#   bench/soak/game.sh [build-folder] [minutes]
set -uo pipefail
build=${1:-build/release}
minutes=${2:-30}
top=$(cd "$(dirname "$0")/../.." && pwd)
[[ "$build" = /* ]] || build="$top/$build"
[[ -x "$build/zandrel" ]] || { echo "no $build/zandrel: build it first"; exit 0; }
command -v xdotool >/dev/null || { echo "xdotool is missing: scripts/install-deps.sh --tools"; exit 0; }

work=$(mktemp -d)
display=:$(( 70 + RANDOM % 20 ))
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; pkill -f "$work/game/zandrel" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# A copy of the program folder of its own, so the soak's club files never touch the build's.
mkdir -p "$work/game" "$work/bin"
cp -r "$build"/zandrel "$build"/Zandrel.* "$build"/rules_*.html "$build"/zandrel.css "$work/game/" 2>/dev/null
cp -r "$build/help" "$work/game/" 2>/dev/null
# The help and rules pages would open a browser: a stand-in records the wish instead.
printf '#!/bin/sh\necho "$@" >> %s/browser.log\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
"$top/scripts/local-club.sh" "$build" >"$work/club.log" 2>&1 &
pids+=($!)
sleep 2
export DISPLAY=$display PATH="$work/bin:$PATH" SDL_AUDIODRIVER=dummy

starts=0
game=""  # not 0: "kill -0 0" asks about the whole process group and always succeeds
start_game() {
  "$work/game/zandrel" >>"$work/game.out" 2>>"$work/game.err" &
  game=$!
  starts=$((starts + 1))
  sleep 2
}
keys=(Left Right Down Left Right Down z x c Z X C F3 F11 Return Escape space Tab Up a 1 2 3 BackSpace)
declare -A titles
end=$(( $(date +%s) + minutes * 60 ))
next_report=$(date +%s)
printf '| minute | RSS MB | starts |\n|---|---|---|\n'
minute=0
while (( $(date +%s) < end )); do
  [[ -n "$game" ]] && kill -0 "$game" 2>/dev/null || start_game
  win=$(xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -1)
  if (( RANDOM % 3 == 0 )) && [[ -n "$win" ]]; then
    # a click somewhere on the topmost window of the game: buttons, icons, lists, edits
    top_win=$(xdotool getactivewindow 2>/dev/null || echo "$win")
    eval "$(xdotool getwindowgeometry --shell "$top_win" 2>/dev/null)"
    x=$(( RANDOM % ${WIDTH:-760} )); y=$(( RANDOM % ${HEIGHT:-500} ))
    # the menu's Exit button (330, 460, 100 x 30, below the menu bar) would end the soak's process; the
    # memory is followed over one process as long as it lives
    if [[ "$top_win" == "$win" ]] && (( x >= 320 && x <= 440 && y >= 440 )); then y=$(( y - 200 )); fi
    xdotool mousemove --window "$top_win" "$x" "$y" click 1 2>/dev/null
  else
    xdotool key --clearmodifiers "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null
  fi
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    t=$(xdotool getwindowname "$w" 2>/dev/null)
    [[ -n "$t" ]] && titles["$t"]=$(( ${titles["$t"]:-0} + 1 ))
  done
  sleep 0.05
  now=$(date +%s)
  if (( now >= next_report )); then
    rss=$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$game/status" 2>/dev/null)
    printf '| %d | %s | %d |\n' "$minute" "${rss:--}" "$starts"
    minute=$((minute + 1))
    next_report=$((next_report + 60))
  fi
done
echo
echo "Window titles seen (title: times seen while polling):"
for t in "${!titles[@]}"; do echo "  $t: ${titles[$t]}"; done
echo "Browser openings asked for: $(wc -l < "$work/browser.log" 2>/dev/null || echo 0)"
echo "Error output of the game ($(wc -l < "$work/game.err") lines; the first 20 distinct):"
sort "$work/game.err" | uniq -c | sort -rn | head -20
