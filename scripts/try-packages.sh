#!/usr/bin/env bash
# Installs the packages that `make package` built into a throwaway Debian 12 root and starts both
# programs there: the club server on a free port (its health check must answer) and the game
# under a private Xvfb (its window must map). Needs root, debootstrap and the network the first time;
# the bare root is kept in ROOT_CACHE (default /var/tmp/zandrel-bookworm.tar) for the next run.
#   scripts/try-packages.sh [package-folder]
set -euo pipefail
"$(dirname "$0")/install-deps.sh" --package
top=$(cd "$(dirname "$0")/.." && pwd)
debs=$(cd "${1:-$top/build/package}" && pwd)
cache=${ROOT_CACHE:-/var/tmp/zandrel-bookworm.tar}
root=$(mktemp -d /var/tmp/zandrel-root.XXXXXX)
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT

ls "$debs"/zandrel_*.deb "$debs"/zandrel-club_*.deb >/dev/null
if [[ -f "$cache" ]]; then
  tar -C "$root" -xf "$cache"
else
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.log" 2>&1 ||
    { tail -20 "$root.log"; exit 1; }
  rm -f "$root.log"
  tar -C "$root" -cf "$cache" .
fi
# mktemp made it 0700, which debootstrap keeps and a cache made from it stores: the root's player could
# not reach /bin/sh
chmod 755 "$root"
for fs in proc sys dev; do
  mount --rbind "/$fs" "$root/$fs" && mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/debs" && cp "$debs"/zandrel_*.deb "$debs"/zandrel-club_*.deb "$root/debs/"
# no service manager runs in the root: policy-rc.d keeps the maintainer scripts from starting one
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" && chmod 755 "$root/usr/sbin/policy-rc.d"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root "$@"; }
in_root sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  /debs/zandrel_*.deb /debs/zandrel-club_*.deb xvfb x11-utils >/dev/null'
echo "== installed"
in_root dpkg-query -W -f '${Package} ${Version} ${Installed-Size} KiB\n' zandrel zandrel-club

echo "== the server"
in_root zandrel-club --check-config --config /etc/zandrel-club/zandrel-club.ini
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
in_root sh -c "mkdir -p /var/lib/zandrel-club && zandrel-club --config /etc/zandrel-club/zandrel-club.ini \
  --listen 127.0.0.1:$port --data /var/lib/zandrel-club >/tmp/club.log 2>&1 & echo \$! >/tmp/club.pid"
for _ in $(seq 50); do
  curl -fsS "http://127.0.0.1:$port/health" >/dev/null 2>&1 && break
  sleep 0.2
done
echo "health: $(curl -fsS "http://127.0.0.1:$port/health")"
in_root sh -c 'kill $(cat /tmp/club.pid)'

echo "== the game"
cat >"$root/tmp/play.sh" <<'PLAY'
#!/bin/sh
# started by xvfb-run as the player: waits for the game's window, shows it, waits for the network
# module that the start's request to the service directory loads and the audio module that opening the
# output loads (both after the first paint), and closes the game
zandrel &
game=$!
for i in $(seq 150); do xwininfo -root -tree | grep -q Zandrel && break; sleep 0.2; done
xwininfo -root -tree | grep -m1 Zandrel
for i in $(seq 150); do grep -q zandrel-http.so /proc/$game/maps && break; sleep 0.2; done
module=$(grep -o '/[^ ]*/zandrel-http.so' /proc/$game/maps | head -n 1)
for i in $(seq 150); do grep -q zandrel-audio.so /proc/$game/maps && break; sleep 0.2; done
audio=$(grep -o '/[^ ]*/zandrel-audio.so' /proc/$game/maps | head -n 1)
kill $game
[ -n "$module" ] || { echo "the game did not load its network module"; exit 1; }
echo "network module: $module"
[ -n "$audio" ] || { echo "the game did not load its audio module"; exit 1; }
echo "audio module: $audio"
PLAY
chmod 755 "$root/tmp/play.sh"
in_root useradd -m player
in_root su player -c 'SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x768x24" /tmp/play.sh'
echo "written for the player:"
in_root ls /home/player/.local/share/zandrel
