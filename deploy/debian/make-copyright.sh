#!/bin/sh
# Writes Debian's copyright file for the packages: our own notice, then the licence of every font and
# picture set the game bundles.  Usage: make-copyright.sh SOURCE_DIR OUTPUT
set -eu
src=$1
out=$2
{
    cat "$src/deploy/debian/copyright.head"
    cat "$src/resources/fonts/licences/ComicRelief-OFL.txt"
    printf '\n== Liberation Sans (shown for "Arial") ==\n\n'
    cat "$src/resources/fonts/licences/LiberationSans-copyright.txt"
    printf '\n== Wine fonts (shown for "Tahoma", "MS Sans Serif" and "Fixedsys") ==\n\n'
    cat "$src/resources/fonts/licences/WineFonts-copyright.txt"
    printf '\n== Flags (famfamfam, public domain) ==\n\n'
    cat "$src/resources/licences/famfamfam-flags.txt"
} > "$out.tmp"
mv "$out.tmp" "$out"
