# Shared by the club server's load bench and its soak (sourced, not run): a work folder removed at the
# end with every server started, free ports, a process's memory, and the wrk ending that prints one
# "RESULT <requests/s> <p99 ms> <non-2xx> <socket errors>" line.
#   club_harness_begin NAME    makes $work (/tmp/zandrel-NAME.XXXXXX) and $work/result.lua
# Started processes go in pids (stopped at the end), shell commands in cleanups (run at the end).

club_harness_begin() {
  work=$(mktemp -d "/tmp/zandrel-$1.XXXXXX")
  pids=()
  cleanups=()
  trap club_harness_finish EXIT
  trap 'exit 1' INT TERM
  cat >"$work/result.lua" <<'LUA'
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT %.1f %.2f %d %d\n", summary.requests / (summary.duration / 1e6),
    latency:percentile(99) / 1000, e.status, e.connect + e.read + e.write + e.timeout))
end
LUA
}

club_harness_finish() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for c in "${cleanups[@]}"; do eval "$c" || true; done
  rm -rf "$work"
}

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# rss_mb PID [DECIMALS]: the process's resident memory in MB (one decimal unless told), "?" when it is gone
rss_mb() { awk -v d="${2:-1}" '/^VmRSS/ { printf "%.*f", d, $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo "?"; }
