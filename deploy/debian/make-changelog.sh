#!/bin/sh
# Writes the compressed Debian changelog of one package.   make-changelog.sh PACKAGE SOURCE OUTPUT
set -eu
mkdir -p "$(dirname "$3")"
sed "s/@PACKAGE@/$1/" "$2" | gzip -9n > "$3.tmp"
mv "$3.tmp" "$3"
