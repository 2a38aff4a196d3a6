#!/usr/bin/env bash
# Load on the club server over loopback with wrk: sign-ins, balance reads and world record writes per
# second with their 99th percentile latency, on SQLite and on PostgreSQL, beside nginx serving a small
# static file in the same run. Every figure is also given as a ratio to nginx, so runs on different
# machines compare. Bounded: each measurement runs a fixed few seconds. Prints figures, never fails.
#   bench/server_load.sh <builddir>     (a release build holding zandrel-club)
# BENCH_SECONDS (default 5) and BENCH_CONNECTIONS (default 32) change the load.
set -uo pipefail
build=${1:-build/release}
top=$(cd "$(dirname "$0")/.." && pwd)
[[ "$build" = /* ]] || build="$top/$build"
club="$build/zandrel-club"
seconds=${BENCH_SECONDS:-5}
connections=${BENCH_CONNECTIONS:-32}
tag="zandrel-bench"

for need in wrk nginx curl python3; do
  if ! command -v "$need" >/dev/null 2>&1 && [[ ! -x /usr/sbin/$need ]]; then
    echo "server_load: $need is missing; skipped"
    exit 0
  fi
done
if [[ ! -x "$club" ]]; then
  echo "server_load: $club is not built; skipped"
  exit 0
fi

work=$(mktemp -d /tmp/zandrel-bench.XXXXXX)
chmod 755 "$work"
pids=()
cleanups=()
finish() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for c in "${cleanups[@]}"; do eval "$c" || true; done
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

wait_for() {  # url
  for _ in $(seq 1 100); do
    curl -s -o /dev/null "$1" && return 0
    sleep 0.1
  done
  return 1
}

# --- wrk scripts: each prints one "RESULT <requests/s> <p99 ms> <non-2xx> <socket errors>" line
cat >"$work/common.lua" <<'LUA'
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT %.1f %.2f %d %d\n", summary.requests / (summary.duration / 1e6),
    latency:percentile(99) / 1000, e.status, e.connect + e.read + e.write + e.timeout))
end
LUA
post_script() {  # name, lua expression for the body (may use the counter n)
  cat >"$work/$1.lua" <<LUA
dofile("$work/common.lua")
wrk.method = "POST"
wrk.headers["User-Agent"] = "$tag"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local n = 0
request = function()
  n = n + 1
  return wrk.format(nil, nil, nil, $2)
end
LUA
}
post_script login '"nick=bench" .. (n % 8) .. "&pw=bench-pass&label0=0"'
post_script login_light '"nick=light" .. (n % 8) .. "&pw=bench-pass&label0=0"'
post_script points '"nick=bench" .. (n % 8) .. "&labelnaxread=0"'
post_script record '"gid=3&nick=Bench" .. (n % 50) .. "&city=Tver&country=1-001&score=" .. math.random(100, 5000) .. "&R7=M&R8=3.1&R9=%23&R10=%23*"'
cat >"$work/static.lua" <<LUA
dofile("$work/common.lua")
LUA

run_wrk() {  # script, url -> "rps p99 non2xx errors"
  timeout $((seconds + 30)) wrk -t2 -c"$connections" -d"${seconds}s" --timeout 10s -s "$work/$1.lua" "$2" 2>/dev/null |
    sed -n 's/^RESULT //p'
}

# --- nginx with a small static file
nginx_port=$(free_port)
mkdir -p "$work/nginx/html" "$work/nginx/tmp"
head -c 120 /dev/zero | tr '\0' 'z' >"$work/nginx/html/small.txt"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/tmp/body;
  proxy_temp_path $work/nginx/tmp/proxy;
  fastcgi_temp_path $work/nginx/tmp/fastcgi;
  uwsgi_temp_path $work/nginx/tmp/uwsgi;
  scgi_temp_path $work/nginx/tmp/scgi;
  keepalive_requests 100000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/html;
  }
}
CONF
chmod -R a+rX "$work/nginx"
/usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" 2>>"$work/nginx/error.log" &
pids+=($!)
if ! wait_for "http://127.0.0.1:$nginx_port/small.txt"; then
  echo "server_load: nginx did not start; skipped"
  cat "$work/nginx/error.log"
  exit 0
fi
read -r nginx_rps nginx_p99 _ _ <<<"$(run_wrk static "http://127.0.0.1:$nginx_port/small.txt")"
kill -TERM "${pids[-1]}" 2>/dev/null
wait "${pids[-1]}" 2>/dev/null
unset 'pids[-1]'

# --- the club on one storage: members for the sign-ins, then the three loads
start_club() {  # data dir, extra options... ; sets club_port and club_pid
  club_port=$(free_port)
  "$club" --listen "127.0.0.1:$club_port" --data "$1" --client-tag "$tag" "${@:2}" >"$work/club.log" 2>&1 &
  club_pid=$!
  pids+=($club_pid)
  wait_for "http://127.0.0.1:$club_port/health" || { echo "server_load: zandrel-club did not start"; cat "$work/club.log"; return 1; }
}
stop_club() {
  kill -TERM "$club_pid" 2>/dev/null
  wait "$club_pid" 2>/dev/null
  unset 'pids[-1]'
}
post() {  # body
  curl -s -A "$tag" --data-binary "$1" "http://127.0.0.1:$club_port/account" >/dev/null
}
create_members() {  # prefix
  for i in 0 1 2 3 4 5 6 7; do
    post "nick=$1$i&pw=bench-pass&city=Tver&country1=Russia&country2=1-001&sex=M&email=b%40b.ru&dater=01.01.2025&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0"
  done
}

results=()
measure() {  # storage label, database option...
  local label=$1
  local data="$work/data-$label"
  # Members signed up under the lightest hashing cost, to show the server's own share of a sign-in.
  start_club "$data" "${@:2}" --password-opslimit 1 --password-memlimit 8192 || return
  create_members light
  stop_club
  start_club "$data" "${@:2}" ${BENCH_CLUB_OPTIONS:-} || return
  create_members bench
  for i in 0 1 2 3 4 5 6 7; do post "nick=bench$i&labelnaxsave=0&R04=100&pw=bench-pass"; done
  local url="http://127.0.0.1:$club_port"
  results+=("$label|sign-in (lightest hash cost)|$(run_wrk login_light "$url/account")")
  results+=("$label|points read|$(run_wrk points "$url/account")")
  results+=("$label|record write|$(run_wrk record "$url/records")")
  # Last: the hashing queued when wrk stops would slow whatever came next.
  results+=("$label|sign-in (Argon2id, interactive cost)|$(run_wrk login "$url/account")")
  stop_club
}

measure SQLite

pg_out=$("$top/scripts/services/postgres.sh" start -c fsync=on -c full_page_writes=on -c synchronous_commit=off 2>"$work/pg.err")
pg_url=$(sed -n "s/^export ZANDREL_TEST_PG='\(.*\)'$/\1/p" <<<"$pg_out")
pg_stop=$(sed -n 's/^CLEANUP //p' <<<"$pg_out")
[[ -n "$pg_stop" ]] && cleanups+=("$pg_stop")
if [[ -n "$pg_url" ]]; then
  measure PostgreSQL --database "$pg_url"
else
  echo "server_load: no PostgreSQL cluster ($(cat "$work/pg.err")); PostgreSQL skipped"
fi

# --- the figures
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
echo "club server load: wrk -t2 -c$connections, ${seconds}s each, loopback, $(nproc) CPUs ($cpu)"
printf '%-11s %-38s %10s %9s %9s %9s %8s\n' storage request "req/s" "x nginx" "p99 ms" "x nginx" "failed"
printf '%-11s %-38s %10.0f %9s %9.2f %9s %8s\n' nginx "static file (120 bytes)" "$nginx_rps" "1" "$nginx_p99" "1" "-"
for r in "${results[@]}"; do
  IFS='|' read -r label what figures <<<"$r"
  read -r rps p99 non2xx errors <<<"$figures"
  if [[ -z "${rps:-}" ]]; then
    printf '%-11s %-38s %10s\n' "$label" "$what" "no result"
    continue
  fi
  printf '%-11s %-38s %10.0f %9.4f %9.2f %9.1f %8s\n' "$label" "$what" "$rps" \
    "$(python3 -c "print($rps / $nginx_rps)")" "$p99" "$(python3 -c "print($p99 / max($nginx_p99, 0.01))")" \
    "$((non2xx + errors))"
done
