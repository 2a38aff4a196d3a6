#!/usr/bin/env bash
# Soak of the club server: MINUTES minutes (default 10) of mixed wrk load over loopback (three points
# reads to one world record write, each write a new score), first on SQLite, then on PostgreSQL. Every
# minute it prints the server's memory, its open files and the minute's requests per second and 99th
# percentile latency; at the end whether the memory stayed flat after the first WARMUP minutes (default 2):
# no minute more than 5 MB above the memory at the end of the warm-up. Lines the server wrote to its error
# output are listed. Prints figures; never fails a test run.
#   bench/soak/server.sh [build-folder] [minutes]
# SOAK_STORAGE (both | sqlite | postgresql), SOAK_CONNECTIONS (32), SOAK_WARMUP (2).
set -uo pipefail
build=${1:-build/release}
minutes=${2:-10}
storage=${SOAK_STORAGE:-both}
connections=${SOAK_CONNECTIONS:-32}
warmup=${SOAK_WARMUP:-2}
top=$(cd "$(dirname "$0")/../.." && pwd)
[[ "$build" = /* ]] || build="$top/$build"
club="$build/zandrel-club"
tag="zandrel-soak"

for need in wrk curl python3; do
  command -v "$need" >/dev/null 2>&1 || { echo "server soak: $need is missing; skipped"; exit 0; }
done
[[ -x "$club" ]] || { echo "server soak: no $club: build it first (make bench builds build/release)"; exit 0; }

source "$top/bench/club_harness.sh"
club_harness_begin soak
open_files() { ls "/proc/$1/fd" 2>/dev/null | wc -l; }

# One request in four writes a record (a new score each time, spread over 50 names and the three record tables), the
# others read a member's points. Prints "RESULT <requests/s> <p99 ms> <non-2xx> <socket errors>".
cat >"$work/mixed.lua" <<LUA
wrk.headers["User-Agent"] = "$tag"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local n = 0
local gids = {3, 81, 103}  -- the three world record tables
request = function()
  n = n + 1
  if n % 4 == 0 then
    local body = "gid=" .. gids[1 + (n / 4) % 3] .. "&nick=Soak" .. (n % 50) .. "&city=Tver&country=1-001&score=" ..
      math.random(100, 50000) .. "&R7=M&R8=3.1&R9=%23&R10=%23*"
    return wrk.format("POST", "/records", nil, body)
  end
  return wrk.format("POST", "/account", nil, "nick=soak" .. (n % 8) .. "&labelnaxread=0")
end
dofile("$work/result.lua")
LUA

# The limits are for the internet: every client here is 127.0.0.1. The writes carry no replay (playing
# the round again is the replay benchmarks' share), so the club takes them unverified.
club_options=(--client-tag "$tag" --limit-sign-in off --limit-new-account off --limit-record-write off
  --limit-stats off --limit-wrong-password off --records-without-replay 1)

soak() {  # label, database options...
  local label=$1 data="$work/data-$1" port pid
  port=$(free_port)
  "$club" --listen "127.0.0.1:$port" --data "$data" "${club_options[@]}" --access-log "$work/access-$label.log" \
    "${@:2}" >"$work/club-$label.out" 2>"$work/club-$label.err" &
  pid=$!
  pids+=($pid)
  local up=0
  for _ in $(seq 1 600); do
    curl -s -o /dev/null "http://127.0.0.1:$port/health" && { up=1; break; }
    sleep 0.1
  done
  if (( ! up )); then
    echo "$label: zandrel-club did not start"
    cat "$work/club-$label.err"
    return
  fi
  for i in 0 1 2 3 4 5 6 7; do
    curl -s -o /dev/null -A "$tag" --data-binary \
      "nick=soak$i&pw=soak-pass&city=Tver&country1=Russia&country2=1-001&sex=M&email=s%40s.ru&dater=01.01.2025&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0" \
      "http://127.0.0.1:$port/account"
  done
  echo
  echo "$label: wrk -t2 -c$connections, one request in four a record write, $(nproc) CPUs shared with other work"
  printf '| minute | RSS MB | open files | req/s | p99 ms | failed |\n|---|---|---|---|---|---|\n'
  printf '| start | %s | %s | - | - | - |\n' "$(rss_mb "$pid")" "$(open_files "$pid")"
  local base="" peak="" minute figures rps p99 non2xx errors rss
  for minute in $(seq 1 "$minutes"); do
    figures=$(timeout 120 wrk -t2 -c"$connections" -d60s --timeout 10s -s "$work/mixed.lua" \
      "http://127.0.0.1:$port" 2>/dev/null | sed -n 's/^RESULT //p')
    read -r rps p99 non2xx errors <<<"${figures:-- - 0 0}"
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$label: zandrel-club ended during minute $minute"
      break
    fi
    rss=$(rss_mb "$pid")
    printf '| %d | %s | %s | %s | %s | %s |\n' "$minute" "$rss" "$(open_files "$pid")" "$rps" "$p99" $((non2xx + errors))
    if (( minute == warmup )); then
      base=$rss
    elif (( minute > warmup )); then
      peak=$(awk -v a="${peak:-0}" -v b="$rss" 'BEGIN { print (b > a ? b : a) }')
    fi
  done
  if [[ -n "$base" && -n "$peak" ]]; then
    awk -v b="$base" -v p="$peak" -v l="$label" 'BEGIN {
      printf "%s: memory after the warm-up %.1f MB, highest later %.1f MB (%+.1f MB): %s\n", l, b, p, p - b,
        (p - b <= 5 ? "flat" : "NOT flat") }'
  else
    echo "$label: too few minutes to say whether the memory stayed flat (warm-up $warmup minutes)"
  fi
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$label: zandrel-club exit status $?; its error output ($(wc -l <"$work/club-$label.err") lines, the first 20 distinct):"
  sort "$work/club-$label.err" | uniq -c | sort -rn | head -20
  unset 'pids[-1]'
}

if [[ $storage == both || $storage == sqlite ]]; then
  soak SQLite
fi
if [[ $storage == both || $storage == postgresql ]]; then
  pg_out=$("$top/scripts/services/postgres.sh" start 2>"$work/pg.err")
  pg_url=$(sed -n "s/^export ZANDREL_TEST_PG='\(.*\)'$/\1/p" <<<"$pg_out")
  pg_stop=$(sed -n 's/^CLEANUP //p' <<<"$pg_out")
  [[ -n "$pg_stop" ]] && cleanups+=("$pg_stop")
  if [[ -n "$pg_url" ]]; then
    soak PostgreSQL --database "$pg_url"
  else
    echo "server soak: no PostgreSQL cluster ($(cat "$work/pg.err")); PostgreSQL skipped"
  fi
fi
