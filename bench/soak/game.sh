#!/usr/bin/env bash
# Soak of the game through its real windows: under Xvfb, with a club server of its own up, random keys and
# clicks for MINUTES minutes (default 30) across the menu, the three modes, the club and online windows.
# Every minute it prints the game's memory, the window on top and the windows opened during that minute
# (a step in memory then names the window that came with it); at the end every window title that appeared
# (message boxes included), how often the game was started again (a click on Exit ends it) and anything the
# game wrote on its error output. Prints figures; never fails a test run.
#   bench/soak/game.sh [build-folder] [minutes]
# SOAK_PAUSE: seconds between rounds of actions (0.05); a longer pause plays at a human pace and leaves the
# processor to others.
set -uo pipefail
build=${1:-build/release}
minutes=${2:-30}
top=$(cd "$(dirname "$0")/../.." && pwd)
[[ "$build" = /* ]] || build="$top/$build"
[[ -x "$build/zandrel" && -x "$build/zandrel-club" ]] || { echo "no $build/zandrel or zandrel-club: build them first"; exit 0; }
for tool in xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh --tools"; exit 0; }
done

source "$top/bench/soak/game_harness.sh"
soak_game_setup "$build" 70

starts=0
start_game() {
  "$work/game/zandrel" >>"$work/game.out" 2>>"$work/game.err" &
  game=$!
  starts=$((starts + 1))
  sleep 2
}

# Xvfb has no window manager: no window is "active" and the keyboard goes where the pointer is. The soak
# acts on the game's topmost visible window (xwininfo lists the root's children from the top down), gives
# it the input focus and moves the pointer into it before each key.
topmost() {
  local visible w
  visible=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null)
  top_id=""
  if [[ $(wc -l <<<"$visible") -le 1 ]]; then
    top_id=$visible
    return
  fi
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    if grep -qx "$((w))" <<<"$visible"; then
      top_id=$((w))
      return
    fi
  done
}

click() {  # x y in the top window
  xdotool mousemove --window "$top_id" "$1" "$2" click 1 2>/dev/null
}
key() {
  xdotool mousemove --window "$top_id" $(( ${WIDTH:-100} / 2 )) $(( ${HEIGHT:-100} / 2 )) key --clearmodifiers "$@" 2>/dev/null
}
word() {
  local w="" i
  for ((i = 0; i < 3 + RANDOM % 8; i++)); do w+=$(printf "\\x$(printf %x $(( 97 + RANDOM % 26 )))"); done
  echo "$w"
}

game_keys=(Left Right Down Left Right Down z x c Z X C F3 F11 F4 F5 F6 Return Escape space Tab Up a 1 2 3 BackSpace)
dialog_keys=(Tab Tab space Return Escape Down Up Left Right BackSpace)
# Places on the menu (below its 19-pixel bar) random clicks seldom hit: the online icons (account,
# statistics, world top ten, rules, store), the mode 2 button, both new player buttons and the first
# member of both clubs (a round of mode 1 or 3).
targets=("79 48" "79 48" "678 48" "678 48" "731 48" "625 48" "135 48" "379 216" "379 216" "208 454" "550 454"
  "208 293" "208 293" "550 293" "550 293")
# The account window: its six tabs, and four members the soak creates and signs in as.
tabs=(47 124 189 242 301 382)
nicks=(soakone soaktwo soakthree soakfour)

act_main() {
  local r=$((RANDOM % 20))
  if (( r < 11 )); then
    key "${game_keys[RANDOM % ${#game_keys[@]}]}"
  elif (( r < 17 )); then
    local x=$(( RANDOM % WIDTH )) y=$(( RANDOM % HEIGHT ))
    # the menu's Exit button (330, 460, 100 x 30, below the menu bar) would end the soak's process; the
    # memory is followed over one process as long as it lives
    if (( x >= 320 && x <= 440 && y >= 440 )); then y=$(( y - 200 )); fi
    click "$x" "$y"
  else
    click ${targets[RANDOM % ${#targets[@]}]}
  fi
}

sign_in() {  # fills the account page's nick, password, city and e-mail, then creates or signs in
  local n=${nicks[RANDOM % ${#nicks[@]}]}
  click 103 183; xdotool key ctrl+a type "$n" 2>/dev/null
  click 103 257; xdotool key ctrl+a type "pw-$n" 2>/dev/null
  click 333 183; xdotool key ctrl+a type "Soakville" 2>/dev/null
  click 333 257; xdotool key ctrl+a type "$n@example.org" 2>/dev/null
  if (( RANDOM % 2 == 0 )); then click 583 186; else click 583 261; fi
}

act_account() {
  local r=$((RANDOM % 10))
  if (( r < 3 )); then sign_in
  elif (( r < 5 )); then click "${tabs[RANDOM % ${#tabs[@]}]}" 72
  elif (( r < 8 )); then click $(( RANDOM % WIDTH )) $(( RANDOM % HEIGHT ))
  elif (( r < 9 )); then key "${dialog_keys[RANDOM % ${#dialog_keys[@]}]}"
  else xdotool type "$(word)" 2>/dev/null
  fi
}

act_dialog() {
  local r=$((RANDOM % 10))
  # The Game menu (a popup under the main window's top left corner, with the program's name for title)
  # ends with Exit to system: only its first two items are clicked, and it is closed by Escape rather than
  # keys that could reach that item.
  if [[ -n "$main_id" && "$title" == Zandrel && "${X:-0}" -lt $(( main_x + 30 )) && "${Y:-0}" -lt $(( main_y + 40 )) ]]; then
    if (( r < 6 )); then click $(( RANDOM % WIDTH )) $(( RANDOM % (HEIGHT * 2 / 3) ))
    else key Escape
    fi
    return
  fi
  if (( r < 6 )); then click $(( RANDOM % WIDTH )) $(( RANDOM % HEIGHT ))
  elif (( r < 9 )); then key "${dialog_keys[RANDOM % ${#dialog_keys[@]}]}"
  else xdotool type "$(word)" 2>/dev/null
  fi
}

declare -A titles opened_now
declare -A known_windows
end=$(( $(date +%s) + minutes * 60 ))
next_report=$(date +%s)
# The X server's memory beside the game's: pictures the game keeps on the server are counted there.
printf '| minute | RSS MB | X server RSS MB | starts | on top | opened this minute |\n|---|---|---|---|---|---|\n'
minute=0
main_id=""
main_x=0
main_y=0
last_top=""
while (( $(date +%s) < end )); do
  if [[ -z "$game" ]] || ! kill -0 "$game" 2>/dev/null; then
    start_game
    main_id=""
  fi
  topmost
  if [[ -n "$top_id" ]]; then
    if [[ "$top_id" != "$last_top" ]]; then
      title=$(xdotool getwindowname "$top_id" 2>/dev/null)
      eval "$(xdotool getwindowgeometry --shell "$top_id" 2>/dev/null)"
      # the main window is the game's first 760-pixel-wide window; message boxes share its title
      [[ -z "$main_id" && "${WIDTH:-0}" == 760 ]] && { main_id=$top_id; main_x=$X; main_y=$Y; }
      xdotool windowfocus "$top_id" 2>/dev/null
      if [[ -z "${known_windows[$top_id]:-}" ]]; then
        known_windows[$top_id]=1
        name=${title:-(untitled ${WIDTH}x${HEIGHT})}
        titles["$name"]=$(( ${titles["$name"]:-0} + 1 ))
        opened_now["$name"]=$(( ${opened_now["$name"]:-0} + 1 ))
      fi
      last_top=$top_id
    fi
    # a few actions per look at the windows: the look costs more than an action
    for _ in 1 2 3; do
      if [[ "$top_id" == "$main_id" ]]; then act_main
      elif [[ "$title" == *TORVEN* ]]; then act_account
      else act_dialog
      fi
    done
  fi
  sleep "${SOAK_PAUSE:-0.05}"
  now=$(date +%s)
  if (( now >= next_report )); then
    rss=$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$game/status" 2>/dev/null)
    list=""
    for t in "${!opened_now[@]}"; do list+="$t ×${opened_now[$t]}, "; done
    xrss=$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$xserver/status" 2>/dev/null)
    printf '| %d | %s | %s | %d | %s | %s |\n' "$minute" "${rss:--}" "${xrss:--}" "$starts" "${title:--}" "${list%, }"
    opened_now=()
    minute=$((minute + 1))
    next_report=$((next_report + 60))
  fi
done
echo
echo "Windows opened (title: times):"
for t in "${!titles[@]}"; do echo "  $t: ${titles[$t]}"; done
echo "Club requests: $(grep -c ' /' "$work/club.log") ($(grep -o 'POST /[a-z]*\|GET /[a-z]*' "$work/club.log" | sort | uniq -c | tr -s ' ' | tr '\n' ','))"
echo "Browser openings asked for: $(wc -l < "$work/browser.log" 2>/dev/null || echo 0)"
echo "Error output of the game ($(wc -l < "$work/game.err") lines; the first 20 distinct):"
sort "$work/game.err" | uniq -c | sort -rn | head -20
