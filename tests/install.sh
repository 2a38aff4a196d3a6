#!/usr/bin/env bash
# Installs the game into a prefix of its own, makes the installed files read-only, and plays it as a new
# player would under Xvfb with a fresh HOME: the title, New Player with a password, the rated-play offer
# declined, one round dropped to its end, Exit to menu (which stores the round in the club) and Exit to
# System (which writes the options). Every written file must be in the player's data folder and none
# beside the program; the data folder must be the player's alone.
set -Eeuo pipefail
build=${ZANDREL_BINARY_DIR:?ZANDREL_BINARY_DIR is not set}
for need in Xvfb xdotool; do
  command -v "$need" >/dev/null || { echo "$need is missing: run scripts/install-deps.sh"; exit 1; }
done
work=$(mktemp -d /tmp/zandrel-install.XXXXXX)
pids=()
finish() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
# What the game said goes with any failure: the folder that holds it is removed on the way out.
said() { [[ -s "$work/game.out" ]] && { echo "--- the game's output:"; tail -n 30 "$work/game.out"; } || true; }
fail() { echo "FAIL: $*"; said; exit 1; }
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"; said' ERR

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" --component game >"$work/install.log"
game="$prefix/games/zandrel"
[[ -x "$game" ]] || fail "the game was not installed at $game"
[[ -f "$prefix/share/games/zandrel/Zandrel.clb" ]] || fail "the shipped club file was not installed"
chmod -R a-w "$prefix"
before=$(cd "$prefix" && find . | sort)

home="$work/home"
mkdir -p "$home"
display=:$(( 100 + RANDOM % 400 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 1 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# Started from another folder, as a desktop's menu would, with no club server to talk to.
(cd "$work" && HOME="$home" XDG_DATA_HOME= QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS=intercept_tls_get_addr=0:detect_leaks=0 exec "$game" >"$work/game.out" 2>&1) &
pids+=($!)
game_pid=${pids[-1]}

window() {  # title -> the window's id, waiting for it to show
  for _ in $(seq 1 300); do
    local w
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [[ -n "$w" ]] && { echo "$w"; return 0; }
    sleep 0.1
  done
  fail "no window \"$1\" (windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ','))"
}
gone() {  # title: waits for the window to close
  for _ in $(seq 1 300); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window \"$1\" stayed open"
}
# Positions are the windows' client pixels; the main window's menu bar lies above its client area.
main=$(window Zandrel)
eval "$(xdotool getwindowgeometry --shell "$main")"
bar=$(( HEIGHT - 500 ))
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# A click that lands before the window is ready does nothing, so each step is clicked until what it opens
# is there (a click on the title leaves it; on the menu it is New Player of mode 1).
dialog=""
for _ in $(seq 1 30); do
  click "$main" 209 $(( bar + 435 ))
  for _ in $(seq 1 20); do
    dialog=$(xdotool search --onlyvisible --name '^Welcome!$' 2>/dev/null | head -1 || true)
    [[ -n "$dialog" ]] && break
    sleep 0.1
  done
  [[ -n "$dialog" ]] && break
done
[[ -n "$dialog" ]] || fail "New Player opened no dialog"
xdotool key --window "$dialog" Tab
xdotool type --window "$dialog" --delay 30 abcde
xdotool key --window "$dialog" Tab
xdotool type --window "$dialog" --delay 30 abcde
click "$dialog" 82 204                             # Ok
account=$(window 'CLUB "TORVEN GAMES"')            # the rated-play offer
click "$account" 360 572                           # Ok, not rated
gone 'CLUB "TORVEN GAMES"'
sleep 0.5
click "$main" 620 $(( bar + 415 ))                 # To begin (disabled once the round runs, so a second
sleep 1                                            # click that was not needed changes nothing)
click "$main" 620 $(( bar + 415 ))
club="$home/.local/share/zandrel/Zandrel.clb"
[[ -f "$club" ]] || fail "no club file in the player's data folder"
shipped_club=$(md5sum <"$prefix/share/games/zandrel/Zandrel.clb")
for _ in $(seq 1 150); do                          # drop every piece until the well is full
  xdotool key --window "$main" Down
  sleep 0.2
done
click "$main" 620 $(( bar + 445 ))                 # Exit to menu stores the round
for _ in $(seq 1 100); do
  [[ "$(md5sum <"$club")" != "$shipped_club" ]] && break
  sleep 0.1
done
[[ "$(md5sum <"$club")" != "$shipped_club" ]] || fail "the round was not stored in the club file"
# Exit to System acts on the key's press and the window goes at once; the release that `xdotool key`
# sends after it could find no window any more (BadWindow), so only the press is sent.
xdotool keydown --window "$main" F12
for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on F12"

data="$home/.local/share/zandrel"
for f in Zandrel.ini Zandrel.clb Zandrel.cl3; do
  [[ -f "$data/$f" ]] || fail "$f is not in the data folder"
done
[[ "$(stat -c %a "$data")" == 700 ]] || fail "the data folder is $(stat -c %a "$data"), not 700"
after=$(cd "$prefix" && find . | sort)
[[ "$before" == "$after" ]] || fail "files appeared beside the program: $(diff <(echo "$before") <(echo "$after") | sed -n 's/^> //p' | tr '\n' ' ')"
strays=$(cd "$work" && find . -path ./usr -prune -o -path ./home -prune -o -type f -newer install.log -print | grep -v '^./game.out$' || true)
[[ -z "$strays" ]] || fail "files written outside the data folder: $strays"
echo "installed game: round stored; written: $(cd "$data" && ls | tr '\n' ' ')"
