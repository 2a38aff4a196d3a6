#!/usr/bin/env bash
# Load on the club server over loopback with wrk, beside the HTTP library's own floor (Boost.Beast giving
# a fixed reply to the same form POST) in the same run, so every figure is also a ratio to that floor (taken
# at the start, between the storages and at the end; the ratios are to the median of the three):
# points read, world record write into an empty table and into one of BENCH_RECORDS (1,000,000) records,
# first sign-in (Argon2id at the interactive cost) and repeat sign-in (the sign-in cache), on SQLite and
# PostgreSQL, with the 99th percentile latency. Then, on SQLite, points reads beside 2,000 connections
# trickling their request heads, a 250 MB header flood and a 200 MB chunked body, with the server's
# memory before and after each. "CPU us" is the server's processor time per request (user and system),
# which moves far less than requests per second when other work shares the processors (on PostgreSQL
# the database's own processes are not in it). Bounded: each
# measurement runs a fixed few seconds. Prints figures, never fails.
#   bench/server_load.sh <builddir>     (a release build holding zandrel-club and bench/zandrel-http-floor)
# BENCH_SECONDS (default 5), BENCH_CONNECTIONS (32), BENCH_RECORDS (1000000), BENCH_TRICKLERS (2000).
set -uo pipefail
build=${1:-build/release}
top=$(cd "$(dirname "$0")/.." && pwd)
[[ "$build" = /* ]] || build="$top/$build"
club="$build/zandrel-club"
floor="$build/bench/zandrel-http-floor"
floor_mhd="$build/bench/zandrel-http-floor-mhd"
seconds=${BENCH_SECONDS:-5}
connections=${BENCH_CONNECTIONS:-32}
records=${BENCH_RECORDS:-1000000}
tricklers=${BENCH_TRICKLERS:-2000}
tag="zandrel-bench"
threads=$(nproc)

for need in wrk curl python3; do
  if ! command -v "$need" >/dev/null 2>&1; then
    echo "server_load: $need is missing; skipped"
    exit 0
  fi
done
for program in "$club" "$floor"; do
  if [[ ! -x "$program" ]]; then
    echo "server_load: $program is not built; skipped"
    exit 0
  fi
done

source "$top/bench/club_harness.sh"
club_harness_begin bench

wait_for() {  # url (a start that counts a million records takes a while)
  for _ in $(seq 1 1800); do
    curl -s -o /dev/null "$1" && return 0
    sleep 0.1
  done
  return 1
}

# --- wrk scripts: each ends with result.lua
post_script() {  # name, lua expression for the body (may use the counter n)
  cat >"$work/$1.lua" <<LUA
dofile("$work/result.lua")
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
post_script points '"nick=bench" .. (n % 8) .. "&labelnaxread=0"'
post_script record_empty '"gid=81&nick=Bench" .. (n % 50) .. "&city=Tver&country=1-001&score=" .. math.random(100, 5000) .. "&R7=M&R8=3.1&R9=%23&R10=%23*"'
post_script record_full '"gid=3&nick=Bench" .. (n % 50) .. "&city=Tver&country=1-001&score=" .. math.random(100, 5000) .. "&R7=M&R8=3.1&R9=%23&R10=%23*"'

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The server's own processor time per request: on processors shared with other work the requests per
# second move with that work, this far less.
served_pid=""
run_wrk() {  # script, url -> "rps p99 non2xx errors cpu-microseconds-per-request"
  local before after figures
  before=$(cpu_ticks "$served_pid")
  figures=$(timeout $((seconds + 30)) wrk -t2 -c"$connections" -d"${seconds}s" --timeout 10s -s "$work/$1.lua" "$2" \
    2>/dev/null | sed -n 's/^RESULT //p')
  after=$(cpu_ticks "$served_pid")
  [[ -z "$figures" ]] && return
  read -r rps _ <<<"$figures"
  echo "$figures $(python3 -c "print('%.0f' % (($after - $before) * 1e6 / $(getconf CLK_TCK) / max(1.0, $rps * $seconds)))")"
}

results=()

# --- the floor: the same library, a fixed reply to the same POST
measure_floor() {  # label, program, what
  local port
  port=$(free_port)
  "$2" "$port" "$threads" >/dev/null 2>&1 &
  local pid=$!
  pids+=($pid)
  served_pid=$pid
  if wait_for "http://127.0.0.1:$port/"; then
    local figures
    figures=$(run_wrk points "http://127.0.0.1:$port/account")
    results+=("$1|fixed reply (${3:-the floor})|$figures")
    [[ -n "${3:-}" && -n "$figures" ]] && floor_runs+=("$figures")
  fi
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  unset 'pids[-1]'
}
# The floor is taken three times (here, between the two storages and at the end) and the figures are
# ratios to the median: on shared processors one 5-second run of it moved by 20 % from one run to the next.
floor_runs=()
measure_floor "Beast" "$floor" "the floor, at the start"
[[ -x "$floor_mhd" ]] && measure_floor "microhttpd" "$floor_mhd"

# --- the club
# The limits are for the internet: here every client is 127.0.0.1, so they are off. The record writes
# here carry no replay: they time the storage's part of a write (playing the round again is timed by the
# replay benchmarks), so the club takes them unverified.
club_options=(--client-tag "$tag" --limit-sign-in off --limit-new-account off --limit-record-write off
  --limit-stats off --limit-wrong-password off --records-without-replay 1)
start_club() {  # data dir, extra options... ; sets club_port and club_pid
  club_port=$(free_port)
  "$club" --listen "127.0.0.1:$club_port" --data "$1" "${club_options[@]}" --access-log "$work/access.log" "${@:2}" \
    >"$work/club.log" 2>&1 &
  club_pid=$!
  served_pid=$club_pid
  pids+=($club_pid)
  wait_for "http://127.0.0.1:$club_port/health" || { echo "server_load: zandrel-club did not start"; cat "$work/club.log"; return 1; }
}
stop_club() {
  kill -TERM "$club_pid" 2>/dev/null
  wait "$club_pid" 2>/dev/null
  unset 'pids[-1]'
}
post() {  # path, body
  curl -s -A "$tag" --data-binary "$2" "http://127.0.0.1:$club_port$1"
}

# Records straight into the database (as if written over years), their counts dropped: the server builds
# the counts again when it starts, as for a database written before the counts existed. PostgreSQL's table
# is vacuumed as years would have left it; otherwise autovacuum works through the million new rows on the
# same processors while the figures are taken.
fill_sqlite() {  # file
  python3 - "$1" "$records" <<'PY'
import random, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
random.seed(7)
rows = ((random.randint(100, 5000), "Old%d" % (i % 500)) for i in range(int(sys.argv[2])))
db.executemany("INSERT INTO world_records (gid, score, nick, country, city, r07, r08, r09, r10) "
               "VALUES (3, ?, ?, '1-001', 'Tver', 'M', '3.1', '#', '#')", rows)
db.execute("DELETE FROM record_counts")
db.commit()
PY
}
fill_postgres() {  # url
  psql -q "$1" <<SQL >/dev/null
INSERT INTO world_records (gid, score, nick, country, city, r07, r08, r09, r10)
  SELECT 3, 100 + (random() * 4900)::int, 'Old' || (i % 500), '1-001', 'Tver', 'M', '3.1', '#', '#'
  FROM generate_series(1, $records) AS i;
DELETE FROM record_counts;
VACUUM ANALYZE;
SQL
}

measure() {  # storage label, database options...
  local label=$1
  local data="$work/data-$label"
  start_club "$data" "${@:2}" || return
  for i in 0 1 2 3 4 5 6 7; do
    post /account "nick=bench$i&pw=bench-pass&city=Tver&country1=Russia&country2=1-001&sex=M&email=b%40b.ru&dater=01.01.2025&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0" >/dev/null
  done
  stop_club
  if [[ $label == SQLite ]]; then fill_sqlite "$data/club.sqlite3"; else fill_postgres "$3"; fi
  local started=$SECONDS
  start_club "$data" "${@:2}" || return
  echo "$label: $records records counted at start in $((SECONDS - started)) s" >>"$work/notes"
  # One sign-in each fills the sign-in cache, so the repeat sign-ins below are repeats.
  for i in 0 1 2 3 4 5 6 7; do post /account "nick=bench$i&pw=bench-pass&label0=0" >/dev/null; done
  local url="http://127.0.0.1:$club_port"
  results+=("$label|points read|$(run_wrk points "$url/account")")
  results+=("$label|record write, empty table|$(run_wrk record_empty "$url/records")")
  results+=("$label|record write, $records records|$(run_wrk record_full "$url/records")")
  results+=("$label|repeat sign-in (cache)|$(run_wrk login "$url/account")")
  if [[ $label == SQLite ]]; then
    floods
  fi
  stop_club
  # Without the cache every sign-in hashes (Argon2id, 64 MiB): what a first sign-in costs.
  start_club "$data" "${@:2}" --sign-in-cache-seconds 0 || return
  results+=("$label|first sign-in (Argon2id, interactive)|$(run_wrk login "http://127.0.0.1:$club_port/account")")
  stop_club
}

# --- floods against the running club (SQLite): memory before and after, service beside them
floods() {
  local url="http://127.0.0.1:$club_port"
  local before after
  before=$(rss_mb "$club_pid" 0)
  python3 "$work/trickle.py" "$club_port" "$tricklers" "$work/trickle.open" &
  local trickler=$!
  pids+=($trickler)
  for _ in $(seq 1 300); do
    [[ -f "$work/trickle.open" ]] && (( $(cat "$work/trickle.open") >= tricklers * 95 / 100 )) && break
    sleep 0.1
  done
  local open_at_start
  open_at_start=$(cat "$work/trickle.open" 2>/dev/null || echo 0)
  results+=("SQLite|points read beside $tricklers trickling connections|$(run_wrk points "$url/account")")
  local during
  during=$(rss_mb "$club_pid" 0)
  kill -TERM "$trickler" 2>/dev/null
  wait "$trickler" 2>/dev/null
  unset 'pids[-1]'
  sleep 1
  after=$(rss_mb "$club_pid" 0)
  floods_out+=("$tricklers trickling connections ($open_at_start open at the start of the run)|$before|$during|$after")

  before=$(rss_mb "$club_pid" 0)
  local sent
  sent=$(python3 "$work/flood.py" headers "$club_port" 250)
  after=$(rss_mb "$club_pid" 0)
  floods_out+=("one GET with 250 MB of header lines ($sent)|$before|-|$after")
  before=$(rss_mb "$club_pid" 0)
  sent=$(python3 "$work/flood.py" chunked "$club_port" 200)
  after=$(rss_mb "$club_pid" 0)
  floods_out+=("a 200 MB chunked POST /account ($sent)|$before|-|$after")
}

cat >"$work/trickle.py" <<'PY'
# Connections that send a request head one line a second, from 40 loopback addresses (under the
# per-address limit); each one the server closes is opened again. Writes the number open to a file.
import asyncio, sys
port, total, status = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
open_now = 0
async def trickle(i):
    global open_now
    source = "127.0.3.%d" % (1 + i % 40)
    while True:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0))
        except OSError:
            await asyncio.sleep(0.5)
            continue
        open_now += 1
        try:
            writer.write(b"POST /account HTTP/1.1\r\nHost: club\r\n")
            await writer.drain()
            while True:
                await asyncio.sleep(1)
                writer.write(b"X-Trickle: 1\r\n")
                await writer.drain()
                if reader.at_eof():
                    break
        except (OSError, ConnectionError):
            pass
        finally:
            open_now -= 1
            writer.close()
async def report():
    while True:
        with open(status + ".tmp", "w") as f:
            f.write(str(open_now))
        import os
        os.replace(status + ".tmp", status)
        await asyncio.sleep(0.2)
async def main():
    tasks = [asyncio.create_task(trickle(i)) for i in range(total)]
    await report()
asyncio.run(main())
PY

cat >"$work/flood.py" <<'PY'
# One connection that sends a huge request: "headers" (one GET whose header lines never end) or "chunked"
# (a POST whose chunked body never ends), until the server stops taking it. Prints how much it took.
import socket, sys
kind, port, megabytes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
s = socket.create_connection(("127.0.0.1", port))
s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 65536)
s.settimeout(10)
if kind == "headers":
    s.sendall(b"GET /health HTTP/1.1\r\nHost: club\r\n")
    piece = (b"X-Flood: " + b"f" * 1000 + b"\r\n") * 64
else:
    s.sendall(b"POST /account HTTP/1.1\r\nHost: club\r\nUser-Agent: zandrel-bench\r\nTransfer-Encoding: chunked\r\n\r\n")
    piece = b"10000\r\n" + b"a" * 0x10000 + b"\r\n"
sent = 0
try:
    while sent < megabytes * 1024 * 1024:
        s.sendall(piece)
        sent += len(piece)
except OSError:
    pass
reply = b""
try:
    reply = s.recv(64)
except OSError:
    pass
status = reply.split(b"\r\n")[0].decode(errors="replace") or "closed"
print("%.1f MB taken, then %s" % (sent / 1048576, status))
PY

floods_out=()
measure SQLite
measure_floor "Beast" "$floor" "the floor, between"

pg_out=$("$top/scripts/services/postgres.sh" start -c fsync=on -c full_page_writes=on -c synchronous_commit=off 2>"$work/pg.err")
pg_url=$(sed -n "s/^export ZANDREL_TEST_PG='\(.*\)'$/\1/p" <<<"$pg_out")
pg_stop=$(sed -n 's/^CLEANUP //p' <<<"$pg_out")
[[ -n "$pg_stop" ]] && cleanups+=("$pg_stop")
if [[ -n "$pg_url" ]]; then
  measure PostgreSQL --database "$pg_url"
else
  echo "server_load: no PostgreSQL cluster ($(cat "$work/pg.err")); PostgreSQL skipped"
fi

measure_floor "Beast" "$floor" "the floor, at the end"

# --- the figures
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
echo "club server load: wrk -t2 -c$connections, ${seconds}s each, loopback, $(nproc) CPUs ($cpu)"
# The median of the floor's runs (the middle one of three; of two, the lower)
floor_rps=$(for f in "${floor_runs[@]}"; do read -r rps _ <<<"$f"; echo "$rps"; done | sort -g |
  sed -n "$(((${#floor_runs[@]} + 1) / 2))p")
printf '%-11s %-52s %9s %8s %8s %7s %8s\n' storage request "req/s" "x floor" "p99 ms" failed "CPU us"
for r in "${results[@]}"; do
  IFS='|' read -r label what figures <<<"$r"
  read -r rps p99 non2xx errors cpu <<<"$figures"
  if [[ -z "${rps:-}" || -z "${floor_rps:-}" ]]; then
    printf '%-11s %-52s %9s\n' "$label" "$what" "no result"
    continue
  fi
  printf '%-11s %-52s %9.0f %8.3f %8.2f %7s %8s\n' "$label" "$what" "$rps" \
    "$(python3 -c "print($rps / $floor_rps)")" "$p99" "$((non2xx + errors))" "${cpu:-?}"
done
[[ -f "$work/notes" ]] && cat "$work/notes"
if [[ ${#floods_out[@]} -gt 0 ]]; then
  echo
  printf '%-72s %10s %10s %10s\n' "flood (SQLite club)" "RSS before" "during" "after"
  for f in "${floods_out[@]}"; do
    IFS='|' read -r what before during after <<<"$f"
    printf '%-72s %7s MB %7s MB %7s MB\n' "$what" "$before" "$during" "$after"
  done
fi
