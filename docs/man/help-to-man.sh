#!/bin/sh
# Writes the manual page of zandrel-club from its template and the program's own --help, so the page's
# options are always the program's.   help-to-man.sh PROGRAM TEMPLATE OUTPUT
set -eu
program=$1
template=$2
out=$3
"$program" --help | awk '
  function esc(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); return s }
  /^  --/ {
    name = $1; $1 = ""; sub(/^ +/, "")
    printf ".TP\n.B %s\n%s\n", esc(name), esc($0)
    next
  }
  /^ +default: / { sub(/^ +default: /, ""); printf ".br\nDefault: %s\n", esc($0); next }
' > "$out.options"
sed -e "/@OPTIONS@/{r $out.options" -e "d}" "$template" > "$out.tmp"
rm -f "$out.options"
mv "$out.tmp" "$out"
