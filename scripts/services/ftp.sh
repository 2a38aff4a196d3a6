#!/usr/bin/env bash
# The FTP server the transport tests upload to: pyftpdlib on loopback, a free port, a fresh folder.
#   ftp.sh start   starts it and prints the exports for the tests and one CLEANUP line that stops it
# The server also stops by itself when the process that ran this script ends (the test run), so a run
# that is killed before its clean-up leaves nothing behind.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
[[ "${1:-}" == "start" ]] || { echo "usage: $0 start" >&2; exit 2; }

if ! /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null; then
  echo "ftp.sh: python3-pyftpdlib is missing; the FTP tests will be skipped" >&2
  exit 0
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/zandrel-ftp.XXXXXX")
mkdir -p "$dir/upload"
password="test-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
# the server's output goes to a file: this script's stdout must close when it ends
ZANDREL_FTP_PASSWORD="$password" nohup /usr/bin/python3 "$top/scripts/ftp-server.py" \
  --host 127.0.0.1 --port 0 --user zandrel --folder "$dir/upload" --parent-pid "$PPID" --lifetime 14400 \
  >"$dir/log" 2>&1 </dev/null &
pid=$!

port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^READY \([0-9]*\)$/\1/p' "$dir/log" 2>/dev/null || true)
  [[ -n "$port" ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$port" ]]; then
  echo "ftp.sh: the FTP server did not start:" >&2
  cat "$dir/log" >&2 || true
  kill "$pid" 2>/dev/null || true
  rm -rf "$dir"
  exit 0
fi

echo "export ZANDREL_TEST_FTP_PORT=$port"
echo "export ZANDREL_TEST_FTP_DIR=$dir/upload"
echo "export ZANDREL_TEST_FTP_USER=zandrel"
echo "export ZANDREL_TEST_FTP_PASSWORD=$password"
echo "CLEANUP kill $pid 2>/dev/null; for i in 1 2 3 4 5 6 7 8 9 10; do kill -0 $pid 2>/dev/null || break; sleep 0.2; done; kill -9 $pid 2>/dev/null; rm -rf '$dir'"
