#!/usr/bin/env bash
# What the game costs while the player looks at it, beside a Qt hello window (bench/zandrel-qt-hello, the
# floor of any Qt Widgets program) measured the same way in the same run: start to the first painted
# window, RSS 3 s after reaching a screen, and the processor time of the program and of its own X server
# (Xvfb, one per start) over BENCH_IDLE_SECONDS on the title, the menu with the music, the menu with the
# music off and a running round at level 1. Each program starts BENCH_IDLE_RUNS times; the table holds
# the medians, with the start and RSS also as ratios to the floor. Audio goes to SDL's dummy driver,
# which mixes in real time like a sound card. Prints figures, never fails.
#   bench/client_idle.sh <builddir>     (a release build holding zandrel and bench/zandrel-qt-hello)
# BENCH_IDLE_RUNS (default 3), BENCH_IDLE_SECONDS (5), BENCH_IDLE_SHOTS=<dir> keeps a screenshot of each
# screen of the last run (PNG with ImageMagick, else xwd), to compare before and after a change;
# BENCH_IDLE_THREADS=1 prints each thread's share of every window to stderr.
set -uo pipefail
build=${1:-build/release}
top=$(cd "$(dirname "$0")/.." && pwd)
[[ "$build" = /* ]] || build="$top/$build"
game="$build/zandrel"
hello="$build/bench/zandrel-qt-hello"
runs=${BENCH_IDLE_RUNS:-3}
seconds=${BENCH_IDLE_SECONDS:-5}
shots=${BENCH_IDLE_SHOTS:-}

for need in Xvfb xdotool python3; do
  if ! command -v "$need" >/dev/null 2>&1; then
    echo "client_idle: $need is missing; skipped"
    exit 0
  fi
done
for program in "$game" "$hello"; do
  if [[ ! -x "$program" ]]; then
    echo "client_idle: $program is not built; skipped"
    exit 0
  fi
done

work=$(mktemp -d /tmp/zandrel-idle.XXXXXX)
xpid=""
ppid_=""
stop_all() {
  [[ -n "$ppid_" ]] && kill -TERM "$ppid_" 2>/dev/null
  [[ -n "$ppid_" ]] && wait "$ppid_" 2>/dev/null
  [[ -n "$xpid" ]] && kill -TERM "$xpid" 2>/dev/null
  [[ -n "$xpid" ]] && wait "$xpid" 2>/dev/null
  ppid_=""
  xpid=""
}
finish() {
  stop_all
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

results="$work/results.tsv"
: >"$results"

# Processor time of a process over `seconds`, in nanoseconds, from its threads' schedstat (finer than the
# 10 ms ticks of /proc/<pid>/stat, which matters at a few tenths of a percent). The threads are read every
# 50 ms, so a thread that ends within the window (the audio thread, when the output rests) still counts
# with what it used up to its last reading, and one that starts within it counts whole. With
# BENCH_IDLE_THREADS=1 each thread's share goes to stderr too.
cpu_window() {  # pid xpid seconds -> "<program ns> <X ns> <window ns>"
  python3 - "$@" <<'PY'
import glob, os, sys, time
pid, xpid, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
def read(p):
    out = {}
    for path in glob.glob(f"/proc/{p}/task/*/schedstat"):
        try:
            ns = int(open(path).read().split()[0])
            name = open(path.replace("schedstat", "comm")).read().strip()
        except (OSError, ValueError, IndexError):
            continue
        out[path.split("/")[4]] = (ns, name)
    return out
base = {p: read(p) for p in (pid, xpid)}
last = {p: dict(base[p]) for p in (pid, xpid)}
t0 = time.monotonic_ns()
while time.monotonic_ns() - t0 < seconds * 1e9:
    time.sleep(0.05)
    for p in (pid, xpid):
        last[p].update(read(p))
t1 = time.monotonic_ns()
def used(p):
    return {tid: (ns - base[p].get(tid, (0, ""))[0], name) for tid, (ns, name) in last[p].items()}
if os.environ.get("BENCH_IDLE_THREADS") == "1":
    for tid, (ns, name) in sorted(used(pid).items(), key=lambda kv: -kv[1][0]):
        if ns > 0:
            print(f"  thread {name:<16} {100 * ns / (t1 - t0):6.2f} %", file=sys.stderr)
print(sum(ns for ns, _ in used(pid).values()), sum(ns for ns, _ in used(xpid).values()), t1 - t0)
PY
}
now_ns() { date +%s%N; }
rss_mb() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo "nan"; }

# Records "<program> <screen> <start ms|-> <rss MB> <program CPU %> <X CPU %>".
measure() {  # label screen start_ms
  local label=$1 screen=$2 start=$3
  local rss p x t
  rss=$(rss_mb "$ppid_")
  [[ "${BENCH_IDLE_THREADS:-}" == 1 ]] && echo "$label $screen:" >&2
  read -r p x t < <(cpu_window "$ppid_" "$xpid" "$seconds")
  python3 -c "import sys; p,x,t=map(int,sys.argv[1:]); print('%.2f %.2f' % (100*p/t, 100*x/t))" "$p" "$x" "$t" | {
    read -r pc xc
    echo "$label	$screen	$start	$rss	$pc	$xc" >>"$results"
  }
}

shot() {  # name
  [[ -n "$shots" && "$run" == "$runs" ]] || return 0
  mkdir -p "$shots"
  if command -v import >/dev/null 2>&1; then
    import -display "$DISPLAY" -window root "$shots/$1.png" 2>/dev/null
  elif command -v xwd >/dev/null 2>&1; then
    xwd -root -silent -display "$DISPLAY" >"$shots/$1.xwd" 2>/dev/null
  fi
  return 0
}

start_x() {
  local fd="$work/display"
  : >"$fd"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$fd" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 1 100); do
    [[ -s "$fd" ]] && break
    sleep 0.05
  done
  export DISPLAY=":$(tr -d '\n' <"$fd")"
}

# Starts a program on the fresh X server with a fresh home; start_ms is the start to its first paint.
launch() {  # program
  local home="$work/home"
  rm -rf "$home"
  mkdir -p "$home"
  : >"$work/err"
  local t0
  t0=$(now_ns)
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy ZANDREL_REPORT_FIRST_PAINT=1 "$1" 2>"$work/err" >/dev/null &
  ppid_=$!
  local t1=""
  for _ in $(seq 1 400); do
    t1=$(awk '/^first-paint / { print $2; exit }' "$work/err")
    [[ -n "$t1" ]] && break
    sleep 0.025
  done
  start_ms="-"
  [[ -n "$t1" ]] && start_ms=$(((t1 - t0) / 1000000))
  return 0
}

settle_until() {  # ns since epoch
  local left
  left=$((($1 - $(now_ns)) / 1000000))
  ((left > 0)) && sleep "$(printf '%d.%03d' $((left / 1000)) $((left % 1000)))"
  return 0
}

window_of() {  # pid
  local w=""
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [[ -n "$w" ]] && break
    sleep 0.05
  done
  echo "$w"
}

for run in $(seq 1 "$runs"); do
  # The floor.
  start_x
  started=$(now_ns)
  launch "$hello"
  settle_until $((started + 3000000000))
  measure hello window "$start_ms"
  stop_all

  # The game: the title, then the menu (the music starts on its own), the music off (F8), then a round
  # of mode 2 (the menu's middle button, then "To begin" by its key) at level 1, without music.
  start_x
  started=$(now_ns)
  launch "$game"
  settle_until $((started + 3000000000))
  shot title
  measure zandrel title "$start_ms"
  win=$(window_of "$ppid_")
  if [[ -z "$win" ]]; then
    echo "client_idle: the game's window did not show; stderr:"
    cat "$work/err"
    stop_all
    continue
  fi
  # The client area starts below the menu bar; the y offsets land inside the targets for any bar
  # height up to 40 pixels.
  xdotool mousemove --window "$win" 380 300 click 1
  entered=$(now_ns)
  settle_until $((entered + 3000000000))
  shot menu
  measure zandrel menu-music -
  xdotool mousemove --window "$win" 5 490 key F8
  sleep 3  # the output rests once it has been silent for a moment
  measure zandrel menu-quiet -
  xdotool mousemove --window "$win" 380 215 click 1
  sleep 0.5
  xdotool key space
  entered=$(now_ns)
  settle_until $((entered + 2000000000))
  shot round
  measure zandrel round-level1 -
  stop_all
done

python3 - "$results" "$runs" "$seconds" <<'PY'
import statistics, sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
def med(vals):
    vals = [float(v) for v in vals if v not in ("-", "nan", "")]
    return statistics.median(vals) if vals else None
groups = {}
for label, screen, start, rss, pc, xc in rows:
    groups.setdefault((label, screen), []).append((start, rss, pc, xc))
floor = groups.get(("hello", "window"), [])
f_start = med([r[0] for r in floor]); f_rss = med([r[1] for r in floor])
f_cpu = med([float(r[2]) + float(r[3]) for r in floor])
print(f"client_idle: medians of {sys.argv[2]} starts, CPU over {sys.argv[3]} s, Xvfb per start")
print(f"{'program':<9} {'screen':<13} {'start ms':>8} {'x floor':>7} {'RSS MB':>7} {'x floor':>7} "
      f"{'CPU prog %':>10} {'CPU X %':>8} {'sum %':>6}")
def shown(value, pattern):
    return format(value, pattern) if value is not None else "-"
for (label, screen), rs in groups.items():
    start = med([r[0] for r in rs]); rss = med([r[1] for r in rs])
    pc = med([r[2] for r in rs]); xc = med([r[3] for r in rs])
    s_ratio = start / f_start if start is not None and f_start else None
    r_ratio = rss / f_rss if rss is not None and f_rss else None
    total = med([float(r[2]) + float(r[3]) for r in rs])
    print(f"{label:<9} {screen:<13} {shown(start, '8.0f'):>8} {shown(s_ratio, '7.2f'):>7} {shown(rss, '7.1f'):>7} "
          f"{shown(r_ratio, '7.2f'):>7} {shown(pc, '10.2f'):>10} {shown(xc, '8.2f'):>8} {shown(total, '6.2f'):>6}")
PY
