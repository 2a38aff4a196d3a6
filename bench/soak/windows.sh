#!/usr/bin/env bash
# What each window costs the game's memory: under Xvfb, with a club server of its own up, opens and closes
# every window of the menu OPENINGS times (default 20) and prints the game's memory before the first
# opening, after it and after the last one. A window's first opening may keep its pictures and fonts for
# good; what it keeps per opening after that is what would grow over a long session. Prints figures; never
# fails a test run.
#   bench/soak/windows.sh [build-folder] [openings] [title pattern: only the windows it matches]
set -uo pipefail
build=${1:-build/release}
openings=${2:-20}
only=${3:-}
top=$(cd "$(dirname "$0")/../.." && pwd)
[[ "$build" = /* ]] || build="$top/$build"
[[ -x "$build/zandrel" && -x "$build/zandrel-club" ]] || { echo "no $build/zandrel or zandrel-club: build them first"; exit 0; }
command -v xdotool >/dev/null || { echo "xdotool is missing: scripts/install-deps.sh --tools"; exit 0; }

source "$top/bench/soak/game_harness.sh"
soak_game_setup "$build" 50

"$work/game/zandrel" >"$work/game.out" 2>"$work/game.err" &
game=$!
main=""
for _ in $(seq 100); do
  main=$(xdotool search --onlyvisible --pid "$game" --name '^Zandrel$' 2>/dev/null | head -1)
  [[ -n "$main" ]] && break
  sleep 0.2
done
[[ -n "$main" ]] || { echo "the game showed no window"; exit 0; }
sleep 3
# the title screen gives way to the menu at a click
xdotool mousemove --window "$main" 380 300 click 1 2>/dev/null
sleep 2

rss() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$game/status" 2>/dev/null; }
others() { xdotool search --onlyvisible --pid "$game" 2>/dev/null | grep -vx "$main"; }
# Closes whatever the game shows over its main window (the window asked for and any message box).
close_all() {
  local w
  for _ in $(seq 50); do
    w=$(others | head -1)
    [[ -z "$w" ]] && return 0
    xdotool windowfocus "$w" mousemove --window "$w" 5 5 key Escape 2>/dev/null
    sleep 0.2
  done
}
# Opens a window by a key or a click on the main window and waits until a window with that title shows.
open_window() {  # title how...
  local title=$1
  shift
  xdotool windowfocus "$main" 2>/dev/null
  if [[ $1 == key ]]; then
    xdotool mousemove --window "$main" 380 300 key "$2" 2>/dev/null
  else
    xdotool mousemove --window "$main" "$2" "$3" click 1 2>/dev/null
  fi
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$game" --name "$title" >/dev/null 2>&1 && { sleep 0.5; return 0; }
    sleep 0.1
  done
  return 1
}

# title | how to open it from the menu (the online icons sit below the 19-pixel menu bar)
windows=(
  "^Top Ten$|key F4"
  "^Top Ten$|key F5"
  "^About$|key F2"
  "^Welcome!$|click 208 454"
  "TORVEN|click 79 48"
  "^Statistics$|click 678 48"
  "^World Top Ten$|click 731 48"
)
printf '| window | opened | RSS before MB | after the first MB | after the last MB | KB per later opening |\n|---|---|---|---|---|---|\n'
for entry in "${windows[@]}"; do
  title=${entry%%|*}
  read -r -a how <<<"${entry#*|}"
  [[ -n "$only" && "$title" != *"$only"* ]] && continue
  close_all
  before=$(rss)
  opened=0
  first=""
  for ((i = 0; i < openings; i++)); do
    open_window "$title" "${how[@]}" && opened=$((opened + 1))
    close_all
    [[ -z "$first" ]] && { sleep 1; first=$(rss); }
  done
  sleep 1
  last=$(rss)
  per=$(awk -v f="$first" -v l="$last" -v n="$opened" 'BEGIN { if (n > 1) printf "%.0f", (l - f) * 1024 / (n - 1); else print "-" }')
  printf '| %s | %d | %s | %s | %s | %s |\n' "$title" "$opened" "$before" "$first" "$last" "$per"
done
# The game ends the way a player ends it (Exit To System), so a leak checker built in reports at exit.
close_all
xdotool windowfocus "$main" mousemove --window "$main" 380 300 key F12 2>/dev/null
for _ in $(seq 300); do kill -0 "$game" 2>/dev/null || break; sleep 0.2; done
kill -0 "$game" 2>/dev/null && echo "the game did not end at Exit To System"
echo
echo "Error output of the game ($(wc -l < "$work/game.err") lines; the first 10 distinct):"
sort "$work/game.err" | uniq -c | sort -rn | head -10
cp "$work/game.err" "${ZANDREL_SOAK_ERR:-/dev/null}"
