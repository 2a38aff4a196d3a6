#!/usr/bin/python3
"""Builds resources/fonts/ZandrelMono.ttf, the menu's monospaced face, from the 8 x 16 bold strike of
Terminus Font (fonts-terminus-otb, SIL OFL 1.1): every lit pixel becomes a square of an outline font, so
the face draws exactly those pixels at 16 pixels and stays sharp at every whole multiple, where a bitmap
font loaded by the program would be stuck at one size. Latin and Cyrillic share the 8-pixel cell.

The OFL reserves the name "Terminus Font" for the original, so this derived face has a name of its own.

Usage: make_menu_font.py TERMINUS_BOLD_OTB OUT_TTF. Needs python3-fonttools."""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILY = "Zandrel Mono"
PIXEL = 64  # font units per pixel: 16 pixels make the em of 1024
CELL_W, CELL_H, ASCENT = 8, 16, 12

# What the game's names and texts can hold (Windows-1251 and its Latin neighbours) and a little more.
RANGES = [(0x20, 0x7E), (0xA0, 0x24F), (0x400, 0x45F), (0x490, 0x491), (0x2010, 0x2044), (0x20AC, 0x20AC),
          (0x2116, 0x2116), (0x2122, 0x2122)]


def strike_bitmaps(path):
    font = TTFont(path)
    eblc, ebdt = font["EBLC"], font["EBDT"]
    index = next(i for i, s in enumerate(eblc.strikes) if s.bitmapSizeTable.ppemY == CELL_H)
    strike = eblc.strikes[index]
    sizes = {}
    for sub in strike.indexSubTables:
        metrics = getattr(sub, "metrics", None)
        for name in sub.names:
            sizes[name] = metrics
    glyphs = ebdt.strikeData[index]
    cmap = font.getBestCmap()
    out = {}
    for lo, hi in RANGES:
        for code in range(lo, hi + 1):
            name = cmap.get(code)
            metrics = sizes.get(name)
            if name is None or metrics is None or (metrics.width, metrics.height) != (CELL_W, CELL_H):
                continue  # only glyphs of the full cell, bit-aligned (the strike's common form)
            raw = glyphs[name].__dict__["data"]
            bits = "".join(format(b, "08b") for b in raw)
            out[code] = [bits[r * CELL_W:(r + 1) * CELL_W] for r in range(CELL_H)]
    return out


def outline(rows):
    pen = TTGlyphPen(None)
    for r, row in enumerate(rows):
        top = (ASCENT - r) * PIXEL
        bottom = top - PIXEL
        x = 0
        while x < CELL_W:
            if row[x] != "1":
                x += 1
                continue
            start = x
            while x < CELL_W and row[x] == "1":
                x += 1
            # clockwise: a filled run of pixels
            pen.moveTo((start * PIXEL, bottom))
            pen.lineTo((start * PIXEL, top))
            pen.lineTo((x * PIXEL, top))
            pen.lineTo((x * PIXEL, bottom))
            pen.closePath()
    return pen.glyph()


def main(source, target):
    bitmaps = strike_bitmaps(source)
    notdef = ["00000000"] * 2 + ["01111110"] + ["01000010"] * 8 + ["01111110"] + ["00000000"] * 4
    order = [".notdef"] + [f"uni{code:04X}" for code in sorted(bitmaps)]
    fb = FontBuilder(CELL_H * PIXEL, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({code: f"uni{code:04X}" for code in bitmaps})
    glyphs = {".notdef": outline(notdef)}
    glyphs.update({f"uni{code:04X}": outline(rows) for code, rows in bitmaps.items()})
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (CELL_W * PIXEL, 0) for name in order})
    ascent, descent = ASCENT * PIXEL, (CELL_H - ASCENT) * PIXEL
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent)
    fb.setupNameTable({
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": "ZandrelMono-Regular",
        "fullName": FAMILY,
        "psName": "ZandrelMono-Regular",
        "copyright": "Copyright (c) 2010-2014 Dimitar Toshkov Zhekov (Terminus Font); outlines derived for Zandrel",
        "licenseDescription": "SIL Open Font License, Version 1.1",
        "licenseInfoURL": "https://openfontlicense.org",
    })
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0, usWinAscent=ascent,
                usWinDescent=descent, xAvgCharWidth=CELL_W * PIXEL, fsType=0)
    panose = fb.font["OS/2"].panose
    if isinstance(panose, dict):
        panose["bProportion"] = 9  # monospaced
    else:
        panose.bProportion = 9
    fb.setupPost(isFixedPitch=1)
    fb.save(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
