#!/usr/bin/env bash
# Runs a command (the test suite) with the services the tests speak to: a temporary PostgreSQL cluster on
# loopback, stopped again when the command ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cleanups=()
cleanup() { for c in "${cleanups[@]}"; do eval "$c" || true; done; }
trap cleanup EXIT
for s in "$top"/scripts/services/*.sh; do
  [[ -e "$s" ]] || continue
  # each service script prints shell lines: exports for the tests and one "CLEANUP ..." line
  while IFS= read -r line; do
    case "$line" in
      CLEANUP\ *) cleanups+=("${line#CLEANUP }") ;;
      export\ *) eval "$line" ;;
    esac
  done < <("$s" start)
done
"$@"
