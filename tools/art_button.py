"""The push button's sprites: end caps, top and bottom rows and stretchable bodies, unlit and lit, for
the three standard heights.

The button's face between the caps is painted row by row from fixed row palettes (red scheme, one
colour per row, equal green and blue). The sprites are built from the same rows, so a cap continues the
face without a seam: each cap pixel takes the colour of the row it would lie in if the button's rim
(outline, highlight, gloss) followed the rounded end instead of the straight top and bottom.
"""
import math

import numpy as np
from PIL import Image

from art_common import save_png


def _rows(text):
    out = []
    for item in text.split(","):
        r, gb = item.strip().split("/")
        out.append((int(r), int(gb), int(gb)))
    return out


# Row palettes, rows 1.. of the face (red scheme).
PALETTES = {
    (30, False): _rows("18/0, 132/118, 222/217, 208/199, 196/181, 185/163, 175/144, 167/128, 160/110, 153/91, "
                       "149/73, 145/55, 143/37, 136/9, 140/0, 149/0, 158/0, 167/0, 176/0, 184/0, 193/0, 202/0, "
                       "211/0, 220/0, 229/0, 237/0"),
    (30, True): _rows("255/192, 194/144, 20/0, 133/117, 218/211, 202/190, 190/170, 176/147, 167/128, 159/107, "
                      "150/85, 145/64, 141/43, 133/11, 137/0, 147/0, 157/0, 166/0, 176/0, 186/0, 196/0, 206/0, "
                      "216/0, 225/0, 235/0, 253/144, 255/192"),
    (45, False): _rows("12/0, 130/121, 232/230, 221/217, 212/205, 203/193, 194/181, 187/170, 179/157, 172/144, "
                       "166/133, 162/122, 156/110, 152/98, 147/85, 144/73, 141/61, 139/49, 136/37, 135/24, 131/6, "
                       "133/0, 139/0, 144/0, 150/0, 156/0, 162/0, 168/0, 174/0, 179/0, 185/0, 191/0, 197/0, "
                       "203/0, 208/0, 214/0, 220/0, 226/0, 232/0, 238/0, 243/0"),
    (45, True): _rows("255/192, 193/144, 12/0, 131/121, 231/228, 221/216, 211/204, 201/190, 192/177, 184/164, "
                      "177/152, 170/139, 165/128, 159/115, 154/102, 151/90, 147/77, 143/64, 141/51, 139/38, "
                      "138/26, 134/7, 137/0, 143/0, 149/0, 155/0, 161/0, 168/0, 174/0, 180/0, 186/0, 193/0, "
                      "199/0, 205/0, 211/0, 218/0, 224/0, 230/0, 236/0, 243/0, 254/144, 255/192"),
    (60, False): _rows("9/0, 130/123, 237/236, 230/238, 223/219, 215/210, 208/201, 201/192, 195/183, 190/175, "
                       "184/166, 178/157, 173/148, 168/139, 164/131, 162/124, 158/115, 154/106, 151/97, 148/88, "
                       "145/80, 143/71, 141/62, 139/53, 138/44, 136/35, 135/27, 135/18, 132/5, 134/0, 138/0, "
                       "142/0, 147/0, 151/0, 155/0, 160/0, 164/0, 168/0, 173/0, 177/0, 181/0, 186/0, 190/0, "
                       "194/0, 199/0, 203/0, 207/0, 212/0, 216/0, 220/0, 225/0, 229/0, 233/0, 238/0, 242/0, 246/0"),
    (60, True): _rows("255/192, 193/144, 9/0, 130/123, 236/235, 229/226, 220/216, 213/207, 205/197, 199/188, "
                      "192/178, 187/170, 180/160, 174/150, 169/140, 164/131, 161/123, 157/114, 153/104, 150/95, "
                      "146/85, 143/76, 141/66, 139/57, 137/47, 135/38, 134/29, 133/19, 130/5, 132/0, 137/0, "
                      "141/0, 145/0, 150/0, 154/0, 159/0, 164/0, 168/0, 173/0, 177/0, 182/0, 186/0, 191/0, "
                      "196/0, 200/0, 205/0, 209/0, 214/0, 218/0, 223/0, 228/0, 232/0, 237/0, 241/0, 246/0, "
                      "254/144, 255/192"),
}

# (nominal height, cap width, sprite prefix)
RANGES = [(30, 16, "R29"), (45, 26, "R44"), (60, 34, "R59")]

# The thin rows above and below the palette rows.
TOP_UNLIT = (30, 0, 0, 70)         # a soft edge above the dark outline
GLOW = (255, 192, 192, 120)        # the lit button's halo, top and bottom
BOTTOM_EDGE = (44, 0, 0, 255)      # the dark lower outline under the bright bottom rows
BOTTOM_SHADOW = (20, 0, 0, 64)     # the shadow the button casts on what is below it


def column(n, lit):
    """Colours of a whole column of the face, rows 0 .. n - 2 (the sprites' height)."""
    rows = [(*c, 255) for c in PALETTES[(n, lit)]]
    if lit:
        col = [GLOW] + rows + [GLOW]
    else:
        col = [TOP_UNLIT] + rows + [BOTTOM_EDGE, BOTTOM_SHADOW]
    assert len(col) == n - 1, (n, lit, len(col))
    return col


def cap(n, width, lit, right):
    """A rounded end of the face: width × (n - 1), with alpha."""
    h = n - 1
    col = np.array(column(n, lit), dtype=np.float64)
    radius = h * 0.46
    sub = 6
    # rounded rectangle from x = 0.5 to far right, y = 0 .. h
    x0, x1 = 0.5, width * 4.0
    y0, y1 = 0.0, float(h)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    offs = (np.arange(sub) + 0.5) / sub
    acc = np.zeros((h, width, 4))
    for oy in offs:
        for ox in offs:
            ys, xs = np.mgrid[0:h, 0:width]
            px = xs + ox
            py = ys + oy
            qx = np.abs(px - cx) - hx
            qy = np.abs(py - cy) - hy
            outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
            sdf = outside + np.minimum(np.maximum(qx, qy), 0) - radius
            inside = sdf < 0
            d = -sdf
            # the row this point would lie in if the rim followed the rounded end
            upper = py < (h / 2.0)
            vr = np.where(upper, np.minimum(py, d), np.maximum(py, h - d))
            row = np.clip(np.floor(vr).astype(int), 0, h - 1)
            c = col[row]
            a = c[..., 3:4] / 255.0 * inside[..., None]
            acc[..., :3] += c[..., :3] * a
            acc[..., 3:4] += a
    acc /= sub * sub
    out = np.zeros((h, width, 4), dtype=np.uint8)
    alpha = acc[..., 3]
    safe = np.where(alpha > 0, alpha, 1)
    out[..., :3] = np.clip(np.round(acc[..., :3] / safe[..., None]), 0, 255).astype(np.uint8)
    out[..., 3] = np.clip(np.round(alpha * 255), 0, 255).astype(np.uint8)
    img = Image.fromarray(out, "RGBA")
    if right:
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    return img


def strip(colours, height):
    a = np.zeros((height, 2, 4), dtype=np.uint8)
    for y, c in enumerate(colours):
        a[y, :, :] = c
    return Image.fromarray(a, "RGBA")


def make():
    save_png(strip([TOP_UNLIT], 1), "button", "R29_Telo1", "top row, unlit", expect=(2, 1))
    save_png(strip([GLOW], 1), "button", "R29_TeloL1", "top and bottom row, lit", expect=(2, 1))
    for n, s, prefix in RANGES:
        h = n - 1
        for lit in (False, True):
            suffix = "L" if lit else ""
            save_png(cap(n, s, lit, False), "button", f"{prefix}_Left{suffix}", "left cap", expect=(s, h))
            save_png(cap(n, s, lit, True), "button", f"{prefix}_Right{suffix}", "right cap", expect=(s, h))
            save_png(strip(column(n, lit), h), "button", f"{prefix}_Telo{suffix}",
                     "body for other heights, stretched", expect=(2, h))
        save_png(strip([BOTTOM_EDGE, BOTTOM_SHADOW], 2), "button", f"{prefix}_Telo2", "bottom row, unlit",
                 expect=(2, 2))
