#!/usr/bin/env bash
# Two zandrel-club processes on one PostgreSQL database, used at once: first directly, then through nginx
# running deploy/nginx-club.conf (TLS with a certificate made here, both processes as upstreams). Checked
# after each round: transfers conserve the points across the processes, equal-score record writes get
# distinct places with none skipped, statistics add up. Through nginx also: the processes see the
# client's address (nginx sets X-Forwarded-For, dropping the one the client sent), and nginx itself refuses
# a body over 16 KiB with "no".
set -euo pipefail
build=${ZANDREL_BINARY_DIR:?ZANDREL_BINARY_DIR is not set}
top=$(cd "$(dirname "$0")/.." && pwd)
club="$build/zandrel-club"
if [[ -z "${ZANDREL_TEST_PG:-}" ]]; then
  echo "ZANDREL_TEST_PG is not set (run under scripts/with-test-services.sh): skipped"
  exit 0
fi
for need in psql openssl python3 curl; do
  command -v "$need" >/dev/null || { echo "$need is missing: run scripts/install-deps.sh"; exit 1; }
done
# /usr/sbin is not in every account's PATH.
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x "$nginx" ]] || { echo "nginx is missing: run scripts/install-deps.sh"; exit 1; }
[[ -x "$club" ]] || { echo "$club is not built"; exit 1; }

work=$(mktemp -d /tmp/zandrel-processes.XXXXXX)
# nginx's workers run as another account when started as root: they must reach their temporary folders.
chmod 755 "$work"
database="zt_processes_$$"
pids=()
finish() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  psql -q "$ZANDREL_TEST_PG" -c "DROP DATABASE IF EXISTS $database" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do
    [[ -f "$log" ]] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
  done
  exit 1
}
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() {  # url
  for _ in $(seq 1 300); do
    curl -sk -o /dev/null -f "$1" && return 0
    sleep 0.1
  done
  return 1
}

psql -q "$ZANDREL_TEST_PG" -c "CREATE DATABASE $database" >/dev/null
# postgresql://[user@]host/dbname?params: the same server, this test's database.
head=${ZANDREL_TEST_PG%%\?*}
query=${ZANDREL_TEST_PG#"$head"}
url="${head%/*}/$database$query"

tag="zandrel-processes"
ports=()
for i in 1 2; do
  port=$(free_port)
  ports+=("$port")
  "$club" --listen "127.0.0.1:$port" --data "$work/club$i" --database "$url" --client-tag "$tag" \
    --password-opslimit 1 --password-memlimit 8192 --database-connections 4 --trusted-proxies 127.0.0.1 \
    --limit-sign-in off --limit-new-account off --limit-record-write off --limit-stats off \
    --limit-wrong-password off --records-without-replay 1 --access-log "$work/access$i.log" \
    >"$work/club$i.log" 2>&1 &
  pids+=($!)
done
for port in "${ports[@]}"; do
  wait_for "http://127.0.0.1:$port/health" || fail "zandrel-club on $port did not start"
done

# nginx with the shipped site, its addresses, ports and certificate swapped for this run's. Each change is
# checked, so a reshaped site file fails here instead of testing something else.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=127.0.0.1" -keyout "$work/key.pem" \
  -out "$work/cert.pem" >"$work/openssl.log" 2>&1 || fail "no certificate"
https_port=$(free_port)
http_port=$(free_port)
sed -e "s|server 127.0.0.1:8717|server 127.0.0.1:${ports[0]}|" \
  -e "s|server 127.0.0.1:8718|server 127.0.0.1:${ports[1]}|" \
  -e "s|^\( *\)listen 80;|\1listen 127.0.0.1:$http_port;|" \
  -e "s|^\( *\)listen 443 ssl;|\1listen 127.0.0.1:$https_port ssl;|" \
  -e "/listen \[::\]:/d" \
  -e "s|ssl_certificate /.*;|ssl_certificate $work/cert.pem;|" \
  -e "s|ssl_certificate_key /.*;|ssl_certificate_key $work/key.pem;|" \
  "$top/deploy/nginx-club.conf" >"$work/club-site.conf"
for expected in "server 127.0.0.1:${ports[0]} " "server 127.0.0.1:${ports[1]} " "listen 127.0.0.1:$http_port;" \
  "listen 127.0.0.1:$https_port ssl;" "ssl_certificate $work/cert.pem;" "ssl_certificate_key $work/key.pem;"; do
  grep -qF "$expected" "$work/club-site.conf" || fail "the site file no longer has the line this test changes: $expected"
done
cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $work/nginx-body;
    proxy_temp_path $work/nginx-proxy;
    fastcgi_temp_path $work/nginx-fastcgi;
    uwsgi_temp_path $work/nginx-uwsgi;
    scgi_temp_path $work/nginx-scgi;
    include $work/club-site.conf;
}
CONF
"$nginx" -p "$work" -e "$work/nginx-error.log" -c "$work/nginx.conf" -t >"$work/nginx-check.log" 2>&1 ||
  fail "nginx refuses the site file"
"$nginx" -p "$work" -e "$work/nginx-error.log" -c "$work/nginx.conf" >>"$work/nginx-error.log" 2>&1 &
pids+=($!)
wait_for "https://127.0.0.1:$https_port/health" || fail "nginx did not start"
wait_for "http://127.0.0.1:$http_port/health" || fail "nginx does not serve plain HTTP"

python3 - "$tag" "${ports[0]}" "${ports[1]}" "$https_port" "$club" "$url" <<'PY' || fail "the checks above"
import http.client, random, ssl, subprocess, sys, threading

tag, port_a, port_b, https_port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
club, database_url = sys.argv[5], sys.argv[6]
members, start, threads, rounds = 6, 1000, 6, 20
tls = ssl.create_default_context()
tls.check_hostname = False
tls.verify_mode = ssl.CERT_NONE
problems = []

class Peer:
    """One keep-alive connection: to a server directly, or to nginx over TLS from a source address."""
    def __init__(self, port, through_nginx=False, source="127.0.0.1"):
        self.port, self.through_nginx, self.source = port, through_nginx, source
        self.conn = None

    def post(self, path, body):
        headers = {"User-Agent": tag, "Content-Type": "application/x-www-form-urlencoded"}
        if self.through_nginx:
            headers["X-Forwarded-For"] = "6.6.6.6"  # the client's own word: nginx must drop it
        for attempt in range(2):
            if self.conn is None:
                if self.through_nginx:
                    self.conn = http.client.HTTPSConnection("127.0.0.1", self.port, timeout=30, context=tls,
                                                            source_address=(self.source, 0))
                else:
                    self.conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
            try:
                self.conn.request("POST", path, body=body, headers=headers)
                reply = self.conn.getresponse()
                text = reply.read().decode("cp1251")
                if reply.getheader("Connection", "").lower() == "close":
                    self.conn.close()
                    self.conn = None
                return reply.status, text
            except (http.client.RemoteDisconnected, ConnectionResetError, BrokenPipeError):
                # A kept connection the other side closed meanwhile; nothing was sent on it.
                self.conn.close()
                self.conn = None
                if attempt:
                    raise

def number(text):
    if not (len(text) > 2 and text[0] == "$" and text[-1] == "$"):
        raise ValueError(text)
    return int(text[1:-1])

def check(what, condition):
    if not condition:
        problems.append(what)
        print("FAIL:", what, flush=True)

def run_round(name, peers_of_thread):
    """Every thread transfers points, writes an equal-score record and sends a statistic, round after
    round, alternating between its peers. Returns the places the record writes got and the statistics
    the servers took; a 429 from nginx means the request was not taken."""
    places, stats_taken, unexpected = [], [0], []
    lock = threading.Lock()
    def work(t):
        peers = peers_of_thread(t)
        rnd = random.Random(t)
        mine = []
        for i in range(rounds):
            peer = peers[i % len(peers)]
            a = rnd.randrange(members)
            b = (a + 1 + rnd.randrange(members - 1)) % members
            status, text = peer.post("/account", "nick=M%d&labelnaxsave=0&R04=%d&from=M%d&pw=passM%d"
                                     % (b, 1 + rnd.randrange(300), a, a))
            if not (text in ("ok", "no:balance") or status == 429):
                unexpected.append("transfer: %d %s" % (status, text))
            status, text = peer.post("/records", "gid=81&nick=T%d&city=Tver&country=1-001&score=100"
                                     "&R7=M&R8=3.1&R9=%%23&R10=%%23*" % t)
            if status == 200:
                mine.append(number(text))
                with lock:
                    places.append(mine[-1])
            elif status != 429:
                unexpected.append("record: %d %s" % (status, text))
            status, text = peer.post("/stats", "gid=3&stat1=1&stat2=0")
            if text == "$ ok#":
                with lock:
                    stats_taken[0] += 1
            elif status != 429:
                unexpected.append("stats: %d %s" % (status, text))
        # An equal score written later is placed below, whichever process wrote either.
        if mine != sorted(set(mine)):
            unexpected.append("thread %d's equal-score records were placed out of order: %s" % (t, mine))
    workers = [threading.Thread(target=work, args=(t,)) for t in range(threads)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    check("%s: every request answered as the protocol says %s" % (name, unexpected[:3]), not unexpected)
    return places, stats_taken[0]

def check_totals(name, written_before, places, stats_expected):
    direct = [Peer(port_a), Peer(port_b)]
    total = 0
    for m in range(members):
        balance = number(direct[m % 2].post("/account", "nick=M%d&labelnaxread=0" % m)[1])
        check("%s: M%d's balance %d is not negative" % (name, m, balance), balance >= 0)
        total += balance
    check("%s: the points add up to %d (got %d)" % (name, members * start, total), total == members * start)
    want = list(range(written_before + 1, written_before + len(places) + 1))
    check("%s: %d equal-score writes got the places %d..%d, each once" % (name, len(places), want[0], want[-1]),
          sorted(places) == want)
    counted = number(direct[1].post("/records", "rgid=81")[1])
    check("%s: the table holds %d records (counted %d)" % (name, want[-1], counted), counted == want[-1])
    stats = direct[0].post("/stats", "gid=3")[1]
    check("%s: the statistics add up to %d (%s)" % (name, stats_expected, stats.split(" ")[0]),
          stats.split(" ")[0] == "$%d" % stats_expected)
    return want[-1]

setup = [Peer(port_a), Peer(port_b)]
for m in range(members):
    peer = setup[m % 2]
    created = peer.post("/account", "nick=M%d&pw=passM%d&city=Tver&country1=Russia&country2=1-001&sex=M"
                        "&email=m%%40m.ru&dater=01.01.2025&R01=x&R02=x&R03=x&R04=0&R05=0&R06=0" % (m, m))[1]
    # points come only from the club: the operator grants the starting balance
    granted = subprocess.run([club, "grant", "M%d" % m, str(start), "--database", database_url],
                             capture_output=True, text=True)
    if created != "ok" or granted.returncode != 0:
        sys.exit("setting up M%d: %s, %s" % (m, created, granted.stderr.strip()))

places, stats = run_round("two processes", lambda t: [Peer(port_a), Peer(port_b)] if t % 2 else [Peer(port_b), Peer(port_a)])
written = check_totals("two processes", 0, places, stats)
check("two processes: every record write was taken", len(places) == threads * rounds)

# Each thread its own loopback address, as different players would be, each within nginx's own limits.
places, more = run_round("through nginx", lambda t: [Peer(https_port, True, "127.0.0.%d" % (10 + t))])
check("through nginx: most record writes got through (%d of %d)" % (len(places), threads * rounds),
      len(places) >= threads * rounds // 2)
check_totals("through nginx", written, places, stats + more)
sys.exit(1 if problems else 0)
PY

# The processes took the client's address from nginx, and never the one the client made up.
grep -q ' 127\.0\.0\.1[0-5] POST /records ' "$work/access1.log" "$work/access2.log" ||
  fail "no access log line names a client's own address: X-Forwarded-For did not arrive"
grep -q ' 127\.0\.0\.1[0-5] POST /records ' "$work/access1.log" &&
  grep -q ' 127\.0\.0\.1[0-5] POST /records ' "$work/access2.log" ||
  fail "nginx used only one of the two processes"
! grep -q '6\.6\.6\.6' "$work/access1.log" "$work/access2.log" ||
  fail "a client's own X-Forwarded-For reached a process"

# nginx refuses a body over the processes' limit itself, with a body the game takes as a failure.
head -c 17000 /dev/zero | tr '\0' 'a' | sed 's/^/nick=/' >"$work/big.body"
reply=$(curl -sk -o "$work/big.reply" -w '%{http_code}' -A "$tag" --data-binary @"$work/big.body" \
  "https://127.0.0.1:$https_port/account")
[[ "$reply" == 413 && "$(cat "$work/big.reply")" == no ]] ||
  fail "a 17,000-byte body through nginx: $reply $(head -c 80 "$work/big.reply")"
echo "two processes on one database, directly and through nginx: all checks passed"
