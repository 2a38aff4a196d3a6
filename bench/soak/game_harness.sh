# Sourced by the soaks that drive the real game (game.sh, windows.sh): a work folder with a copy of the
# program folder of its own (so the soak's club files never touch the build's), a club server of its own on
# a free port (another checkout's local club may hold the usual one) with the settings file that points the
# game at it, and an Xvfb on a display of its own ($xserver). Cleanup on exit stops the game ($game), the club
# and the X server and removes the folder.
#   soak_game_setup BUILD DISPLAY_BASE
work=""
pids=()
game=""  # not 0: "kill -0 0" asks about the whole process group and always succeeds
cleanup() {
  [[ -n "$game" ]] && kill "$game" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  [[ -n "$work" ]] && rm -rf "$work"
}
trap cleanup EXIT

soak_game_setup() {
  local build=$1 base=$2
  work=$(mktemp -d)
  display=:$(( base + RANDOM % 20 ))
  mkdir -p "$work/game" "$work/bin" "$work/club" "$work/run"
  chmod 700 "$work/run"
  cp -r "$build"/zandrel "$build"/Zandrel.* "$build"/MidiSong.wav "$build"/*.so "$build"/rules_*.html "$build"/zandrel.css "$work/game/" 2>/dev/null
  cp -r "$build/help" "$work/game/" 2>/dev/null
  # The help and rules pages would open a browser: a stand-in records the wish instead.
  printf '#!/bin/sh\necho "$@" >> %s/browser.log\n' "$work" > "$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  club="http://127.0.0.1:$port"
  "$build/zandrel-club" --listen "127.0.0.1:$port" --data "$work/club" --public-url "$club" >"$work/club.log" 2>&1 &
  pids+=($!)
  printf 'directory_url = %s/directory\naccount_url = %s/account\nrecords_url = %s/records\nstats_url = %s/stats\npictures_url = %s/pictures/\n' \
    "$club" "$club" "$club" "$club" "$club" > "$work/game/zandrel-settings.ini"
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  xserver=$!
  sleep 2
  export DISPLAY=$display PATH="$work/bin:$PATH" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work/run
}
