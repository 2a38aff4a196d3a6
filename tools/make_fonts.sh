#!/usr/bin/env bash
# Rebuilds resources/fonts from their sources: Comic Relief from the npm package @fontsource/comic-relief
# (its Latin, Latin Extended and Cyrillic subsets merged into one TrueType file per weight), Liberation Sans
# from fonts-liberation2, the Wine fonts from fonts-wine, and Zandrel Mono (the menu's face for "Fixedsys",
# Latin and Cyrillic in one 8-pixel cell) from fonts-terminus-otb. Needs: npm, python3-fonttools.
set -euo pipefail
out=$(cd "$(dirname "$0")/../resources/fonts" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent @fontsource/comic-relief@5.3.0 >/dev/null && tar xzf fontsource-comic-relief-*.tgz)
/usr/bin/python3 - "$work" "$out" <<'PY'
import sys
from fontTools.ttLib import TTFont
from fontTools.merge import Merger
work, out = sys.argv[1], sys.argv[2]
for weight, style in (("400", "Regular"), ("700", "Bold")):
    parts = []
    for subset in ("latin", "latin-ext", "cyrillic"):
        f = TTFont(f"{work}/package/files/comic-relief-{subset}-{weight}-normal.woff")
        f.flavor = None
        parts.append(f"{work}/{subset}-{weight}.ttf")
        f.save(parts[-1])
    Merger().merge(parts).save(f"{out}/ComicRelief-{style}.ttf")
PY
cp "$work/package/LICENSE" "$out/licences/ComicRelief-OFL.txt"
cp /usr/share/fonts/truetype/liberation2/LiberationSans-{Regular,Bold}.ttf "$out/"
cp /usr/share/doc/fonts-liberation2/copyright "$out/licences/LiberationSans-copyright.txt"
cp /usr/share/wine/fonts/{tahoma,tahomabd,ms_sans_serif}.ttf "$out/"
cp /usr/share/doc/fonts-wine/copyright "$out/licences/WineFonts-copyright.txt"
/usr/bin/python3 "$(dirname "$0")/make_menu_font.py" /usr/share/fonts/opentype/terminus/terminus-bold.otb "$out/ZandrelMono.ttf"
{
  printf 'Zandrel Mono (resources/fonts/ZandrelMono.ttf) is a Modified Version of Terminus Font 4.48 (the 8 x 16\n'
  printf 'bold strike of the Debian package fonts-terminus-otb), its pixels turned into outlines by\n'
  printf 'tools/make_menu_font.py. It is distributed under the SIL Open Font License 1.1 below, under a name of its\n'
  printf 'own, as the licence asks of a Modified Version (Reserved Font Name "Terminus Font").\n\n'
  printf 'The copyright file of fonts-terminus-otb follows.\n\n'
  cat /usr/share/doc/fonts-terminus-otb/copyright
} > "$out/licences/ZandrelMono-OFL.txt"
