"""Icons and lettering: the menu and window icons, the game's logo and title lettering, the lamps' faces,
the option menu pictures, the profile icons, the points coin and plate, the refresh glyph."""
import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from art_common import (GOLD, GOLD_DARK, GOLD_LIGHT, INK, NIGHT, PIECE_COLOURS, Supersampled, darker,
                        drop_shadow, font, lighter, mask_fill, mix, radial, rgba, sans, save_list, save_png,
                        text_size, vgradient)
from art_game import cell

S = 8  # supersampling of the small icons

LIGHT = np.array([-0.45, -0.55, 0.70])
LIGHT = LIGHT / np.linalg.norm(LIGHT)


# --- tiles -----------------------------------------------------------------------------------------

def tile(size, colour, box=None, radius=None):
    """The rounded, softly lit square every app-style icon sits on."""
    x0, y0, x1, y1 = box or (1, 1, size - 1, size - 1)
    w, h = x1 - x0, y1 - y0
    r = radius if radius is not None else w * 0.24
    c = Supersampled(size, size, S)
    # shadow down and right
    sh = c.layer()
    sh.rect((x0 + 1, y0 + 1.5, x1 + 0.6, y1 + 0.8), fill=(10, 0, 40, 90), radius=r)
    sh.img = sh.img.filter(ImageFilter.GaussianBlur(S))
    c.compose(sh)
    c.rect((x0, y0, x1, y1), fill=rgba(darker(colour, 0.45)), radius=r)
    grad = vgradient(size * S, size * S, [(y0 / size, rgba(lighter(colour, 0.35))),
                                          (y1 / size, rgba(darker(colour, 0.12)))])
    m = Image.new("L", grad.size, 0)
    ImageDraw.Draw(m).rounded_rectangle([(x0 + 1) * S, (y0 + 1) * S, (x1 - 1) * S, (y1 - 1) * S],
                                        radius=(r - 1) * S, fill=255)
    c.img.alpha_composite(mask_fill(m, grad))
    # glossy upper half
    gl = c.layer()
    gl.rect((x0 + 2, y0 + 1.6, x1 - 2, y0 + h * 0.48), fill=(255, 255, 255, 46), radius=r - 1.5)
    c.compose(gl)
    return c


def finish(c, glyph_layer, shadow=True):
    """Puts a white glyph layer on a tile with a small shadow under it."""
    if shadow:
        g = glyph_layer.img
        a = g.getchannel("A")
        sh = Image.new("RGBA", g.size, (20, 0, 50, 0))
        sh.putalpha(a.point(lambda v: v * 55 // 100))
        sh = sh.filter(ImageFilter.GaussianBlur(S * 0.7))
        moved = Image.new("RGBA", g.size, (0, 0, 0, 0))
        moved.paste(sh, (int(S * 0.9), int(S * 1.1)))
        c.img.alpha_composite(moved)
    c.compose(glyph_layer)
    return c.result()


# --- globe ---------------------------------------------------------------------------------------

_GLOBE_BLOBS = None


def _blobs():
    global _GLOBE_BLOBS
    if _GLOBE_BLOBS is None:
        rnd = random.Random(1234)
        blobs = []
        for _ in range(34):
            lon = rnd.uniform(-math.pi, math.pi)
            lat = rnd.uniform(-1.1, 1.1)
            v = np.array([math.cos(lat) * math.cos(lon), math.sin(lat), math.cos(lat) * math.sin(lon)])
            blobs.append((v, rnd.uniform(0.18, 0.42)))
        _GLOBE_BLOBS = blobs
    return _GLOBE_BLOBS


def globe(size, turn=0.0, scale=8, tilt=0.35):
    """A little planet lit from the top left; turn rotates it about its axis (radians)."""
    n = size * scale
    yy, xx = np.mgrid[0:n, 0:n]
    cx = cy = n / 2.0
    r = n / 2.0 - scale * 1.0
    x = (xx + 0.5 - cx) / r
    y = (yy + 0.5 - cy) / r
    d2 = x * x + y * y
    inside = d2 <= 1.0
    z = np.sqrt(np.clip(1.0 - d2, 0, 1))
    # rotate view: tilt about x, then turn about y
    ct, st = math.cos(tilt), math.sin(tilt)
    y1 = y * ct - z * st
    z1 = y * st + z * ct
    cu, su = math.cos(turn), math.sin(turn)
    x2 = x * cu + z1 * su
    z2 = -x * su + z1 * cu
    pts = np.stack([x2, -y1, z2], axis=-1)
    land = np.zeros((n, n))
    for v, rad in _blobs():
        dot = np.clip(pts @ v, -1, 1)
        ang = np.arccos(dot)
        land += np.exp(-(ang / rad) ** 2)
    is_land = land > 0.85
    polar = np.abs(-y1) > 0.88
    normal = np.stack([x, y, z], axis=-1)
    shade = np.clip(normal @ np.array([LIGHT[0], LIGHT[1], LIGHT[2]]), 0, 1) * 0.75 + 0.3
    ocean = np.array([40, 126, 232], dtype=np.float64)
    ocean_deep = np.array([24, 70, 170], dtype=np.float64)
    green = np.array([92, 196, 80], dtype=np.float64)
    green_dark = np.array([54, 150, 60], dtype=np.float64)
    ice = np.array([240, 248, 255], dtype=np.float64)
    t = np.clip((land - 0.85) * 1.2, 0, 1)[..., None]
    col = np.where(is_land[..., None], green * (1 - t) + green_dark * t, ocean * (1 - 0.3 * (1 - z[..., None]))
                   + ocean_deep * 0.3 * (1 - z[..., None]))
    col = np.where(polar[..., None], ice, col)
    col = col * shade[..., None]
    # specular glint and rim light
    glint = np.clip(normal @ np.array([-0.35, -0.45, 0.82]), 0, 1) ** 40
    col = col + glint[..., None] * 160
    col = np.clip(col, 0, 255)
    rgba_arr = np.zeros((n, n, 4), dtype=np.uint8)
    rgba_arr[..., :3] = col.astype(np.uint8)
    rgba_arr[..., 3] = np.where(inside, 255, 0)
    img = Image.fromarray(rgba_arr, "RGBA")
    ring = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    ImageDraw.Draw(ring).ellipse([cx - r, cy - r, cx + r, cy + r], outline=rgba((16, 30, 90)), width=int(scale * 1.1))
    img.alpha_composite(ring)
    return img.resize((size, size), Image.BOX)


# --- icons -----------------------------------------------------------------------------------------

def icon_phone():
    c = tile(48, (58, 190, 96))
    g = c.layer()
    g.rect((15, 6, 33, 42), fill=rgba((255, 255, 255)), radius=4)
    g.rect((17, 10, 31, 36), fill=rgba((34, 40, 80)), radius=1.5)
    # blocks on the screen
    for (x, y, k) in ((19, 29, 4), (23, 29, 4), (27, 29, 4), (23, 25, 0), (19, 21, 2)):
        g.rect((x, y, x + 3.4, y + 3.4), fill=rgba(PIECE_COLOURS[k]), radius=0.6)
    g.ellipse((22.5, 37.6, 25.5, 40.6), fill=rgba((34, 40, 80)))
    # download arrow badge
    g.ellipse((29, 27, 45, 43), fill=rgba((255, 200, 40)), outline=rgba((150, 90, 10)), width=1.2)
    g.polygon([(33, 35), (41, 35), (37, 40)], fill=rgba((120, 60, 0)))
    g.rect((35.4, 30, 38.6, 35.5), fill=rgba((120, 60, 0)))
    return finish(c, g)


def icon_store():
    c = tile(48, (60, 110, 230))
    g = c.layer()
    g.arc((17, 7, 31, 23), 180, 360, fill=rgba((255, 255, 255)), width=2.6)
    g.rect((10, 15, 38, 41), fill=rgba((255, 255, 255)), radius=4)
    g.polygon([(19, 20), (19, 37), (34, 28.5)], fill=rgba((60, 110, 230)))
    g.polygon([(19, 20), (26.5, 28.5), (19, 28.5)], fill=rgba((120, 160, 250)))
    return finish(c, g)


def icon_earth(size=48):
    c = Supersampled(size, size, S)
    g = globe(size - 2)
    sh = drop_shadow(g, (1, 2), 1.2, 0.4)
    c.paste(sh, (1, 0))
    # gold star of the world table
    st = c.layer()
    star_poly(st, size * 0.78, size * 0.24, size * 0.2, size * 0.09, GOLD, outline=GOLD_DARK)
    c.compose(st)
    return c.result()


def star_poly(layer, cx, cy, r_out, r_in, colour, outline=None, points=5, rot=-math.pi / 2, width=1.2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    layer.polygon(pts, fill=rgba(colour), outline=rgba(outline) if outline else None, width=width)
    # lit facet
    hl = [(cx, cy)] + [pts[-1], pts[0], pts[1]]
    layer.polygon(hl, fill=rgba(lighter(colour, 0.45)))
    return pts


def person(g, cx, top, scale, colour=(255, 255, 255)):
    g.ellipse((cx - 6.2 * scale, top, cx + 6.2 * scale, top + 12.4 * scale), fill=rgba(colour))
    g.rect((cx - 11 * scale, top + 14 * scale, cx + 11 * scale, top + 30 * scale), fill=rgba(colour),
           radius=9 * scale)


def icon_account():
    # the lamp is drawn over the top right quarter, so the person sits low and left
    c = tile(48, (236, 120, 40), box=(1, 7, 41, 47), radius=10)
    g = c.layer()
    person(g, 21, 13, 1.0)
    return finish(c, g)


def icon_help():
    c = tile(48, (40, 150, 240))
    g = c.layer()
    g.text((24, 25), "?", 36, rgba((255, 255, 255)), anchor="mm")
    return finish(c, g)


def icon_stats():
    c = tile(48, (150, 90, 230))
    g = c.layer()
    g.rect((9, 38, 39, 40.5), fill=rgba((255, 255, 255)), radius=1)
    for x, h, k in ((11, 12, 4), (19, 20, 3), (27, 27, 2)):
        g.rect((x, 37 - h, x + 7, 37), fill=rgba(lighter(PIECE_COLOURS[k], 0.15)), outline=rgba((255, 255, 255)),
               width=1.4, radius=1.2)
    g.line([(12, 21), (20, 15), (27, 17), (37, 8)], fill=rgba((255, 255, 255)), width=2)
    g.polygon([(37.5, 6), (39, 12), (33, 9)], fill=rgba((255, 255, 255)))
    return finish(c, g)


def icon_desktop():
    c = tile(48, (40, 70, 170))
    g = c.layer()
    g.rect((7, 9, 41, 33), fill=rgba((255, 255, 255)), radius=3)
    g.rect((9.5, 11.5, 38.5, 30.5), fill=rgba((26, 32, 80)), radius=1)
    for (x, y, k) in ((13, 25, 0), (17.5, 25, 0), (22, 25, 5), (22, 20.5, 5), (30, 16, 4)):
        g.rect((x, y, x + 4, y + 4), fill=rgba(PIECE_COLOURS[k]), radius=0.6)
    g.polygon([(20, 33), (28, 33), (30, 39), (18, 39)], fill=rgba((255, 255, 255)))
    g.rect((14, 38.5, 34, 41.5), fill=rgba((255, 255, 255)), radius=1.5)
    return finish(c, g)


def logo(size):
    """The game's badge: a "Z" built of seven blocks on a night tile."""
    c = Supersampled(size, size, S)
    m = 1.0 * size / 48
    sh = c.layer()
    sh.rect((2 * m, 3 * m, size - 0.5 * m, size - 0.2 * m), fill=(10, 0, 40, 100), radius=size * 0.22)
    c.compose(sh)
    c.rect((1 * m, 1 * m, size - 1.5 * m, size - 1.5 * m), fill=rgba((20, 14, 60)), radius=size * 0.22)
    grad = vgradient(size * S, size * S, [(0, rgba((82, 90, 210))), (1, rgba((36, 26, 110)))])
    mm = Image.new("L", grad.size, 0)
    ImageDraw.Draw(mm).rounded_rectangle([2.2 * m * S, 2.2 * m * S, (size - 2.7 * m) * S, (size - 2.7 * m) * S],
                                         radius=(size * 0.22 - 1.2 * m) * S, fill=255)
    c.img.alpha_composite(mask_fill(mm, grad))
    gl = c.layer()
    gl.rect((3.5 * m, 3 * m, size - 4 * m, size * 0.46), fill=(255, 255, 255, 34), radius=size * 0.18)
    c.compose(gl)
    # a Z of ten blocks on a 4 × 4 grid, coloured through the pieces in turn
    cells_at = [(0, 0), (1, 0), (2, 0), (3, 0), (2, 1), (1, 2), (0, 3), (1, 3), (2, 3), (3, 3)]
    order = [0, 1, 2, 3, 4, 5, 6, 0, 1, 2]
    gap = max(1, round(0.9 * m))
    cs = int((size * 0.74 - 3 * gap) / 4)
    span = 4 * cs + 3 * gap
    ox = (size - span) // 2 - round(0.5 * m)
    oy = (size - span) // 2 - round(0.5 * m)
    blocks = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    for (gx, gy), k in zip(cells_at, order):
        blocks.paste(cell(PIECE_COLOURS[k], cs), (ox + gx * (cs + gap), oy + gy * (cs + gap)))
    blocks = drop_shadow(blocks, (max(1, round(m)), max(1, round(m))), 0.8 * m, 0.5, (5, 0, 30))
    c.paste(blocks, (0, 0))
    return c.result()


def icon_warning():
    c = Supersampled(48, 48, S)
    pts = [(24, 3.5), (45.5, 42), (2.5, 42)]
    sh = c.layer()
    sh.polygon([(x + 1.2, y + 1.6) for x, y in pts], fill=(20, 0, 40, 90))
    c.compose(sh)
    g = c.layer()
    g.polygon(pts, fill=rgba((120, 70, 0)))
    g.line(pts + [pts[0]], fill=rgba((120, 70, 0)), width=4)
    inner = [(24, 8.5), (41, 39.2), (7, 39.2)]
    g.polygon(inner, fill=rgba((255, 206, 40)))
    g.line(inner + [inner[0]], fill=rgba((255, 206, 40)), width=2)
    g.polygon([(24, 9.5), (30, 20), (18, 20)], fill=rgba((255, 236, 140)))
    g.rect((21.6, 16, 26.4, 31), fill=rgba((60, 30, 10)), radius=2.2)
    g.ellipse((21.4, 33, 26.6, 38.2), fill=rgba((60, 30, 10)))
    c.compose(g)
    return c.result()


def lettering(text, w=300, h=65):
    """The title lettered in the game's face: each letter in a piece colour, a white rim, an ink edge
    and a soft shadow down and right."""
    s = 4
    size = 62
    f = font(size * s)
    while True:
        widths = [f.getlength(ch) for ch in text]
        total = sum(widths) - 2 * s * (len(text) - 1)
        bbox = f.getbbox(text)
        if total <= (w - 16) * s and (bbox[3] - bbox[1]) <= (h - 12) * s:
            break
        size -= 1
        f = font(size * s)
    bbox = f.getbbox(text)
    text_h = bbox[3] - bbox[1]
    layer = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    x = (w * s - total) / 2
    y = (h * s - text_h) / 2 - bbox[1] - 2 * s
    rim = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    fills = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    dr = ImageDraw.Draw(rim)
    for i, ch in enumerate(text):
        dr.text((x, y), ch, font=f, fill=rgba(INK), stroke_width=int(4.4 * s), stroke_fill=rgba(INK))
        dr.text((x, y), ch, font=f, fill=rgba((255, 255, 255)), stroke_width=int(3.0 * s),
                stroke_fill=rgba((255, 255, 255)))
        colour = PIECE_COLOURS[[0, 1, 2, 3, 4, 5, 6][i % 7]]
        m = Image.new("L", layer.size, 0)
        ImageDraw.Draw(m).text((x, y), ch, font=f, fill=255)
        lb = m.getbbox()
        grad = vgradient(layer.width, layer.height,
                         [(lb[1] / layer.height, rgba(lighter(colour, 0.35))),
                          ((lb[1] + lb[3]) / 2 / layer.height, rgba(colour)),
                          (lb[3] / layer.height, rgba(darker(colour, 0.25)))])
        fills.alpha_composite(mask_fill(m, grad))
        # a gloss on the upper half of the letter
        gm = m.crop((0, 0, layer.width, (lb[1] + lb[3]) // 2 - 2 * s))
        gloss = Image.new("RGBA", layer.size, (0, 0, 0, 0))
        gloss.paste(Image.new("RGBA", gm.size, (255, 255, 255, 60)), (0, 0), gm)
        fills.alpha_composite(gloss)
        x += f.getlength(ch) - 2 * s
    rim.alpha_composite(fills)
    out = drop_shadow(rim, (3 * s, 3 * s), 3 * s, 0.5, (10, 0, 30))
    return out.resize((w, h), Image.BOX)


def face(female):
    c = Supersampled(16, 16, S)
    skin = (255, 214, 170)
    hair = (150, 80, 30) if not female else (240, 170, 40)
    shirt = (60, 120, 230) if not female else (236, 80, 160)
    if female:
        c.rect((2.2, 3, 13.8, 14.5), fill=rgba(darker(hair, 0.05)), radius=4)   # long hair behind
    c.rect((3, 12.4, 13, 16.5), fill=rgba(shirt), radius=3)
    c.ellipse((3.5, 2.5, 12.5, 12.5), fill=rgba(skin), outline=rgba((160, 100, 60)), width=0.8)
    if female:
        c.polygon([(3.2, 7), (4.5, 2.6), (8, 1.6), (11.5, 2.6), (12.8, 7), (10.5, 4.8), (6, 4.2)],
                  fill=rgba(hair))
        c.ellipse((10.4, 1.0, 14.2, 4.6), fill=rgba((236, 60, 120)))
    else:
        c.polygon([(3.4, 7.2), (4.0, 3.2), (8, 1.8), (12, 3.2), (12.6, 7.2), (11, 4.8), (5, 4.8)],
                  fill=rgba(hair))
    c.ellipse((5.6, 6.8, 6.9, 8.4), fill=rgba((40, 30, 40)))
    c.ellipse((9.1, 6.8, 10.4, 8.4), fill=rgba((40, 30, 40)))
    c.arc((5.8, 7.6, 10.2, 11), 20, 160, fill=rgba((190, 60, 60)), width=0.9)
    c.ellipse((4.3, 8.8, 5.9, 10), fill=(255, 120, 120, 120))
    c.ellipse((10.1, 8.8, 11.7, 10), fill=(255, 120, 120, 120))
    return c.result()


def speaker(c, colour, waves):
    c.polygon([(2, 6), (5, 6), (9, 2.5), (9, 13.5), (5, 10), (2, 10)], fill=rgba(colour),
              outline=rgba(darker(colour, 0.4)), width=0.8)
    if waves:
        c.arc((6, 4.5, 12, 11.5), -50, 50, fill=rgba((40, 120, 230)), width=1.3)
        c.arc((6, 2, 15, 14), -50, 50, fill=rgba((40, 120, 230)), width=1.3)


def note(c, colour):
    c.polygon([(6, 3.2), (14, 1.2), (14, 4.2), (6, 6.2)], fill=rgba(colour))
    c.rect((5.4, 3.4, 6.8, 12.5), fill=rgba(colour))
    c.rect((12.6, 1.6, 14, 10.5), fill=rgba(colour))
    c.ellipse((1.8, 10, 6.8, 14.2), fill=rgba(colour))
    c.ellipse((9, 8.2, 14, 12.4), fill=rgba(colour))


def cross(c):
    c.line([(9.5, 8.5), (15, 14)], fill=rgba((220, 30, 40)), width=1.8)
    c.line([(15, 8.5), (9.5, 14)], fill=rgba((220, 30, 40)), width=1.8)


def flag_item(code, active):
    from flags import load_source_flag
    src = load_source_flag(code)            # 16 × 11
    im = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    border = Image.new("RGBA", (16, 13), rgba((60, 60, 80)))
    im.paste(border, (0, 2))
    im.paste(src.crop((1, 1, 15, 10)), (1, 3))
    if not active:
        a = np.array(im).astype(np.float64)
        grey = a[..., :3].mean(axis=2, keepdims=True)
        a[..., :3] = grey * 0.55 + a[..., :3] * 0.15 + 255 * 0.30
        a[..., 3] *= 0.85
        im = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGBA")
    return im


def option_pictures():
    items = []
    on = Supersampled(16, 16, S); speaker(on, (90, 90, 110), True); items.append(on.result())
    mu = Supersampled(16, 16, S); note(mu, (120, 70, 220)); items.append(mu.result())
    items.append(flag_item("gb", True))
    items.append(flag_item("ru", True))
    off = Supersampled(16, 16, S); speaker(off, (150, 150, 160), False); cross(off); items.append(off.result())
    mo = Supersampled(16, 16, S); note(mo, (160, 150, 180)); cross(mo); items.append(mo.result())
    items.append(flag_item("gb", False))
    items.append(flag_item("ru", False))
    save_list(items, "lists", "ImageList4",
              "options: 0 sound, 1 music, 2 English, 3 Russian, 4 sound off, 5 music off, 6 English off, 7 Russian off")


# --- the fourteen profile icons ---------------------------------------------------------------------

def small_tile(colour):
    return tile(32, colour, box=(1, 1, 31, 31), radius=7)


def _profile_icons():
    W = rgba((255, 255, 255))
    out = {}

    c = small_tile((60, 130, 235)); g = c.layer(); person(g, 16, 6, 0.72); out["GAcName1"] = finish(c, g)

    c = small_tile((40, 170, 170)); g = c.layer()
    person(g, 11.5, 8, 0.55, (220, 250, 250)); person(g, 19.5, 5, 0.66)
    out["GAcName2"] = finish(c, g)

    c = small_tile((70, 180, 80)); g = c.layer()
    g.ellipse((13.6, 5, 18.4, 9.8), fill=W); g.rect((13.8, 12, 18.2, 26), fill=W, radius=1.5)
    g.rect((11.5, 12, 16, 14.4), fill=W); g.rect((11.5, 24, 20.5, 26.4), fill=W, radius=1)
    out["GAcAbout"] = finish(c, g)

    c = small_tile((40, 190, 120)); g = c.layer()
    g.polygon([(8, 7), (12.5, 5.6), (15, 11), (12.6, 13), (19, 19.4), (21, 17), (26.4, 19.5), (25, 24),
               (21.5, 26), (14, 22.5), (9.5, 18), (6, 10.5)], fill=W)
    out["GAcTelephone"] = finish(c, g)

    c = small_tile((245, 140, 40)); g = c.layer()
    g.rect((5.5, 8.5, 26.5, 24), fill=W, radius=2)
    g.line([(6.5, 9.8), (16, 17.5), (25.5, 9.8)], fill=rgba((245, 140, 40)), width=1.6)
    out["GAcEMail"] = finish(c, g)

    c = small_tile((50, 120, 220)); g = c.layer()
    g.ellipse((5.5, 5.5, 26.5, 26.5), outline=W, width=1.8)
    g.ellipse((11, 5.5, 21, 26.5), outline=W, width=1.5)
    g.line([(16, 5.8), (16, 26.2)], fill=W, width=1.5)
    g.line([(6, 16), (26, 16)], fill=W, width=1.5)
    g.arc((7, 1, 25, 11), 20, 160, fill=W, width=1.3)
    g.arc((7, 21, 25, 31), 200, 340, fill=W, width=1.3)
    out["GAcWebSite"] = finish(c, g)

    c = small_tile((20, 168, 236)); g = c.layer()
    g.ellipse((5, 5, 27, 27), fill=W)
    g.text((16.3, 16.6), "S", 17, rgba((20, 150, 226)), anchor="mm")
    out["GAcSkype"] = finish(c, g)

    c = small_tile((246, 130, 20)); g = c.layer()
    g.text((16, 16.2), "ok", 17, W, anchor="mm")
    out["GAcOK"] = finish(c, g)

    c = small_tile((74, 118, 168)); g = c.layer()
    g.text((16, 16.4), "VK", 15, W, anchor="mm", face=sans)
    out["GAcVK"] = finish(c, g)

    c = small_tile((40, 160, 224)); g = c.layer()
    g.polygon([(5, 15.5), (26.5, 6.5), (22.5, 26), (15.5, 20.5), (12, 24.5), (12, 18.5), (22, 10.5), (10.5, 17.5)],
              fill=W)
    out["GAcTelegram"] = finish(c, g)

    c = small_tile((40, 100, 220)); g = c.layer()
    g.text((17.5, 18.6), "f", 25, W, anchor="mm", face=sans)
    out["GAcFaceBook"] = finish(c, g)

    c = small_tile((40, 170, 240)); g = c.layer()
    g.ellipse((8, 12, 22, 24), fill=W)                       # body
    g.ellipse((17, 8, 25, 16), fill=W)                       # head
    g.polygon([(24, 10), (28.5, 10.5), (24.5, 13)], fill=rgba((255, 200, 40)))
    g.polygon([(9, 15), (4, 9.5), (12, 12)], fill=W)         # wing tip
    g.polygon([(9, 20), (3.5, 22.5), (10, 23)], fill=W)      # tail
    g.ellipse((20.6, 10.4, 22.2, 12), fill=rgba((40, 170, 240)))
    out["GAcTwitter"] = finish(c, g)

    c = tile(32, (200, 60, 160), box=(1, 1, 31, 31), radius=7)
    warm = c.layer()
    warm.ellipse((-6, 14, 18, 38), fill=(255, 190, 60, 150))
    c.compose(warm)
    g = c.layer()
    g.rect((7, 7, 25, 25), outline=W, width=2, radius=5.5)
    g.ellipse((11.5, 11.5, 20.5, 20.5), outline=W, width=2)
    g.ellipse((20.4, 9.4, 22.6, 11.6), fill=W)
    out["GAcInstagramm"] = finish(c, g)

    c = small_tile((236, 40, 40)); g = c.layer()
    g.rect((5, 8.5, 27, 23.5), fill=W, radius=5)
    g.polygon([(13.5, 12), (13.5, 20), (20.5, 16)], fill=rgba((236, 40, 40)))
    out["GAcYouTube"] = finish(c, g)
    return out


def profile_icons():
    order = ["GAcName1", "GAcName2", "GAcAbout", "GAcTelephone", "GAcEMail", "GAcWebSite", "GAcSkype", "GAcOK",
             "GAcVK", "GAcTelegram", "GAcFaceBook", "GAcTwitter", "GAcInstagramm", "GAcYouTube"]
    icons = _profile_icons()
    for name in order:
        save_png(icons[name], "pictures", name, "profile icon", expect=(32, 32))


def coin(size):
    c = Supersampled(size, size, S)
    k = size / 64
    sh = c.layer()
    sh.ellipse((3 * k, 4 * k, size - 0.5 * k, size - 0.2 * k), fill=(30, 10, 0, 90))
    c.compose(sh)
    c.ellipse((1 * k, 1 * k, size - 3 * k, size - 3 * k), fill=rgba(GOLD_DARK))
    body = radial(size * S, size * S, size * S * 0.36, size * S * 0.32, size * S * 0.7,
                  rgba(GOLD_LIGHT), rgba((226, 150, 20)))
    m = Image.new("L", body.size, 0)
    ImageDraw.Draw(m).ellipse([3 * k * S, 3 * k * S, (size - 5 * k) * S, (size - 5 * k) * S], fill=255)
    c.img.alpha_composite(mask_fill(m, body))
    c.ellipse((9 * k, 9 * k, size - 11 * k, size - 11 * k), outline=rgba((196, 120, 14)), width=2 * k)
    c.ellipse((10.5 * k, 10.5 * k, size - 9.5 * k, size - 9.5 * k), outline=rgba((255, 240, 170)), width=1.2 * k)
    c.text((size / 2 - 0.5 * k, size / 2 + 0.5 * k), "N", 30 * k, rgba((255, 244, 190)), anchor="mm")
    c.text((size / 2 - 1.5 * k, size / 2 - 0.5 * k), "N", 30 * k, rgba((170, 96, 8)), anchor="mm")
    gl = c.layer()
    gl.ellipse((12 * k, 6 * k, 34 * k, 18 * k), fill=(255, 255, 255, 70))
    c.compose(gl)
    return c.result()


def balance_plate():
    size = 128
    c = Supersampled(size, size, 4)
    sh = c.layer()
    sh.ellipse((5, 7, 127, 127), fill=(10, 0, 30, 110))
    c.compose(sh)
    c.ellipse((2, 2, 124, 124), fill=rgba(GOLD_DARK))
    rim = vgradient(size * 4, size * 4, [(0, rgba(GOLD_LIGHT)), (0.5, rgba(GOLD)), (1, rgba(GOLD_DARK))])
    m = Image.new("L", rim.size, 0)
    ImageDraw.Draw(m).ellipse([4 * 4, 4 * 4, 122 * 4, 122 * 4], fill=255)
    c.img.alpha_composite(mask_fill(m, rim))
    c.ellipse((11, 11, 115, 115), fill=rgba((120, 70, 10)))
    face_img = radial(size * 4, size * 4, 48 * 4, 40 * 4, 80 * 4, rgba((70, 60, 170)), rgba((20, 16, 70)))
    m2 = Image.new("L", face_img.size, 0)
    ImageDraw.Draw(m2).ellipse([13 * 4, 13 * 4, 113 * 4, 113 * 4], fill=255)
    c.img.alpha_composite(mask_fill(m2, face_img))
    st = c.layer()
    for x, y, r in ((34, 24, 4), (92, 22, 3), (100, 40, 2.4), (26, 44, 2.4)):
        star_poly(st, x, y, r, r * 0.45, (255, 236, 140))
    c.compose(st)
    c.text((63, 99), "NAXS", 13, rgba(GOLD), anchor="mm")
    gl = c.layer()
    gl.ellipse((24, 14, 100, 54), fill=(255, 255, 255, 22))
    c.compose(gl)
    return c.result()


def refresh_glyph():
    c = Supersampled(30, 30, S)
    g = c.layer()
    for a0, a1, tip in ((200, 340, 0), (20, 160, 1)):
        g.arc((5, 5, 25, 25), a0, a1, fill=rgba((255, 255, 255)), width=3.4)
    # arrow heads at the ends of the two arcs
    g.polygon([(24.5, 9), (27.5, 16), (19.5, 14)], fill=rgba((255, 255, 255)))
    g.polygon([(5.5, 21), (2.5, 14), (10.5, 16)], fill=rgba((255, 255, 255)))
    out = Image.new("RGBA", (30 * S, 30 * S), (0, 0, 0, 0))
    a = g.img.getchannel("A").filter(ImageFilter.MaxFilter(2 * S + 1))
    edge = Image.new("RGBA", out.size, rgba((90, 10, 10)))
    edge.putalpha(a)
    out.alpha_composite(edge)
    out.alpha_composite(g.img)
    return out.resize((30, 30), Image.BOX)


def make():
    save_png(icon_phone(), "pictures", "Android", "phone edition", expect=(48, 48))
    save_png(icon_store(), "pictures", "GPlay", "store", expect=(48, 48))
    save_png(icon_earth(), "pictures", "Earth48", "world top ten", expect=(48, 48))
    save_png(icon_account(), "pictures", "Account48", "account; lamp drawn at (24, 0)", expect=(48, 48))
    save_png(icon_help(), "pictures", "ImHelp", "menu help icon", expect=(48, 48))
    save_png(icon_stats(), "pictures", "ImStat", "menu statistics icon and the statistics window", expect=(48, 48))
    save_png(icon_desktop(), "pictures", "GWindows", "desktop edition", expect=(48, 48))
    save_png(logo(48), "pictures", "GIcon48", "about box icon", expect=(48, 48))
    save_png(logo(64), "pictures", "Logo", "logo", expect=(64, 64))
    save_png(logo(128), "pictures", "MainIcon", "program icon", expect=(128, 128))
    save_png(icon_warning(), "pictures", "GWarning", "attention window", expect=(48, 48))
    save_png(lettering("ZANDREL"), "pictures", "CapEng", "title, English", expect=(300, 65))
    save_png(lettering("ЗАНДРЕЛ"), "pictures", "CapRus", "title, Russian", expect=(300, 65))
    save_png(face(False), "pictures", "FaceMan16", "man", expect=(16, 16))
    save_png(face(True), "pictures", "FaceWoman16", "woman", expect=(16, 16))
    option_pictures()
    profile_icons()
    save_png(coin(64), "pictures", "GNaxs128", "points coin", expect=(64, 64))
    save_png(balance_plate(), "pictures", "GNaxsT128", "balance plate; yellow figures at y 30-85", expect=(128, 128))
    save_png(refresh_glyph(), "pictures", "GRefresh", "refresh glyph", expect=(30, 30))
    save_png(Image.new("RGBA", (8, 8), (0, 0, 0, 0)), "pictures", "GFree",
             "RGBA template that rescaled pictures take their format from", expect=(8, 8))
