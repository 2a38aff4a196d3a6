#!/usr/bin/env bash
# A temporary PostgreSQL 15 cluster for the tests and benchmarks.
#   postgres.sh start [-c name=value ...]
# prints "export ZANDREL_TEST_PG=postgresql://..." and one "CLEANUP <command>" line that stops the cluster
# and removes its folder. The cluster listens only on a Unix socket inside its own private temp folder
# (no TCP), so its password-less superuser is reachable by nobody else on the machine. Extra arguments
# are passed to the server (the benchmark uses them to ask for durable commits).
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
if [[ "${1:-}" != start ]]; then
  echo "usage: $0 start [-c name=value ...]" >&2
  exit 2
fi
shift
if [[ ! -x $bin/initdb ]]; then
  echo "postgres.sh: PostgreSQL 15 is not installed ($bin); the PostgreSQL tests will be skipped" >&2
  exit 0
fi

dir=$(mktemp -d /tmp/zandrel-pg.XXXXXX)
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
  # The server refuses to run as root: the cluster belongs to the postgres account.
  if id postgres >/dev/null 2>&1; then
    owner=postgres
  else
    echo "postgres.sh: running as root needs the postgres account" >&2
    rm -rf "$dir"
    exit 1
  fi
  chown "$owner": "$dir"
  as_owner=(runuser -u "$owner" --)
fi
chmod 700 "$dir"

# The port only names the socket file, but a free one keeps the name unique on the machine as well.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

if ! "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 \
    >"$dir/initdb.log" 2>&1; then
  echo "postgres.sh: initdb failed:" >&2
  cat "$dir/initdb.log" >&2
  rm -rf "$dir"
  exit 1
fi

options="-p $port -k $dir -c listen_addresses= -c max_connections=400 -c fsync=off -c full_page_writes=off"
for extra in "$@"; do
  options+=" $extra"
done
if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$options" start >/dev/null; then
  echo "postgres.sh: the server did not start:" >&2
  cat "$dir/server.log" >&2
  rm -rf "$dir"
  exit 1
fi

stop="${as_owner[*]} $bin/pg_ctl -D $dir/data -m fast -w stop >/dev/null 2>&1; rm -rf $dir"
echo "export ZANDREL_TEST_PG='postgresql:///postgres?host=$dir&port=$port&user=postgres'"
echo "CLEANUP $stop"
