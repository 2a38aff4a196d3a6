"""The game screen's artwork: cell sprites, the well, the backgrounds, the panels, the decorations, the
pause picture, the title pictures and the lamps."""
import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from art_common import (CREAM, GOLD, GOLD_DARK, GOLD_LIGHT, INK, KEY_GREEN, NIGHT, PIECE_COLOURS, SILVER,
                        Supersampled, darker, drop_shadow, font, glossy_ball, lighter, mask_fill, mix, radial,
                        rgba, save_jpeg, save_list, save_png, vgradient)

# Sprite index of each piece type 1..6 (the cells' image list order).
TYPE_SPRITE = {1: 4, 2: 0, 3: 5, 4: 2, 5: 6, 6: 1}
# Cells of each piece type relative to its leftmost column and bottom row, (dx, dy) with dy <= 0 upward.
TYPE_CELLS = {
    1: [(0, 0), (1, 0), (2, 0)],
    2: [(0, 0), (0, -1), (0, -2)],
    3: [(0, 0), (1, 0), (1, -1)],
    4: [(0, 0), (1, 0), (0, -1)],
    5: [(0, 0), (0, -1), (1, -1)],
    6: [(0, -1), (1, -1), (1, 0)],
}


def cell(colour, size=20):
    """A raised block lit from the top left: bevelled edges, a soft face gradient and a small sheen."""
    n = size
    b = max(2, round(n * 0.15))  # bevel width
    top = [0.62, 0.40, 0.22, 0.1]
    left = [0.44, 0.27, 0.13, 0.06]
    bottom = [0.50, 0.34, 0.18, 0.08]
    right = [0.40, 0.26, 0.13, 0.06]
    im = Image.new("RGBA", (n, n))
    px = im.load()
    for y in range(n):
        for x in range(n):
            dt, dl, db, dr = y, x, n - 1 - y, n - 1 - x
            m = min(dt, dl, db, dr)
            if m < b:
                k = min(m, len(top) - 1)  # cells above 26 pixels have a wider bevel than the shading table
                # Corner pixels go to the edge whose triangle they lie in; ties favour the lit edges.
                if dt == m and dt <= dl and dt <= dr:
                    c = lighter(colour, top[k])
                elif dl == m and dl <= db:
                    c = lighter(colour, left[k])
                elif db == m:
                    c = darker(colour, bottom[k])
                else:
                    c = darker(colour, right[k])
            else:
                t = (y - b) / max(1, n - 2 * b - 1)
                c = mix(lighter(colour, 0.14), darker(colour, 0.10), t)
            px[x, y] = rgba(c)
    # sheen: a short soft streak near the lit corner
    sheen = Image.new("RGBA", (n * 4, n * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(sheen)
    d.rounded_rectangle([b * 4 + 4, b * 4 + 3, int(n * 0.62) * 4, b * 4 + 3 + max(5, n // 5 * 4)],
                        radius=6, fill=(255, 255, 255, 92))
    sheen = sheen.resize((n, n), Image.BOX)
    im.alpha_composite(sheen)
    return im


def make_cells():
    items = [cell(c) for c in PIECE_COLOURS]
    save_list([i.convert("RGB").convert("RGBA") for i in items], "lists", "ImageList3Add",
              "cells, 7 × 20×20")
    return items


def well_picture():
    """The empty well: a bevelled frame of 16 colours round black cells with a faint grid between."""
    W, H = 197, 449
    pal = {
        "black": (0, 0, 0),
        "grid": (30, 34, 72),
        "outline": (18, 16, 46),
        "hi2": (214, 218, 255),
        "hi1": (162, 166, 240),
        "mid": (112, 112, 214),
        "lo1": (78, 74, 170),
        "lo2": (50, 44, 122),
        "deep": (10, 8, 30),
        "gold_hi": (255, 246, 184),
        "gold": (255, 198, 48),
        "gold_lo": (176, 110, 14),
        "groove_lo": (88, 84, 186),
        "groove_hi": (136, 138, 228),
    }
    names = list(pal)
    idx = {k: i for i, k in enumerate(names)}
    a = np.zeros((H, W), dtype=np.uint8)
    x0, y0, x1, y1 = 15, 15, 182, 434      # play area, inclusive
    for y in range(H):
        for x in range(W):
            if x0 <= x <= x1 and y0 <= y <= y1:
                gx = (x - 15) % 21 == 20
                gy = (y - 15) % 21 == 20
                a[y, x] = idx["grid"] if (gx or gy) else idx["black"]
                continue
            d_out = min(x, y, W - 1 - x, H - 1 - y)
            d_in = max(x0 - x, x - x1, y0 - y, y - y1)   # 1 = touching the play area
            # which side: the nearest outer edge, diagonal split at the corners
            lit_side = min(x, y) <= min(W - 1 - x, H - 1 - y)
            if d_out == 0:
                k = "outline"
            elif d_out <= 3:
                k = ["hi2", "hi1", "hi1"][d_out - 1] if lit_side else ["lo2", "lo2", "lo1"][d_out - 1]
            elif d_in == 1:
                k = "deep"
            elif d_in <= 3:
                # sunken inner bevel: shadow on the top and left, light on the bottom and right
                inner_lit = (x < x0 or y < y0) and not (x > x1 or y > y1)
                if x < x0 and y > y1:
                    inner_lit = (x0 - x) > (y - y1)
                if x > x1 and y < y0:
                    inner_lit = (y0 - y) > (x - x1)
                k = ["lo2", "lo1"][d_in - 2] if inner_lit else ["hi1", "hi2"][d_in - 2]
            else:
                k = "mid"
            a[y, x] = idx[k]
    img = Image.fromarray(a, "P")
    flat = []
    for k in names:
        flat += list(pal[k])
    img.putpalette(flat)
    # a groove running round the middle of the band, and gold rivets
    d = ImageDraw.Draw(img)
    d.rectangle([6, 6, W - 8, H - 8], outline=idx["groove_lo"])
    d.rectangle([7, 7, W - 7, H - 7], outline=idx["groove_hi"])
    d.rectangle([x0 - 4, y0 - 4, x1 + 4, y1 + 4], outline=idx["mid"])

    def rivet(cx, cy):
        for yy in range(-2, 3):
            for xx in range(-2, 3):
                r2 = xx * xx + yy * yy
                if r2 > 5:
                    continue
                if xx + yy <= -2:
                    k = "gold_hi"
                elif xx + yy >= 2:
                    k = "gold_lo"
                else:
                    k = "gold"
                img.putpixel((cx + xx, cy + yy), idx[k])
        img.putpixel((cx + 3, cy + 1), idx["lo2"])
        img.putpixel((cx + 1, cy + 3), idx["lo2"])
        img.putpixel((cx + 2, cy + 2), idx["lo2"])

    for cy in (7, H - 8):
        for cx in (7, W // 2, W - 8):
            rivet(cx, cy)
    for cy in range(75, H - 60, 74):
        rivet(7, cy)
        rivet(W - 8, cy)
    save_png(img, "pictures", "PoleS", "well, 16 colours", expect=(197, 449))


def title_pictures(cells_small):
    """The six pieces that run round the title: opaque on silver, so that moving one pixel a tick
    paints over its own trail."""
    out = []
    size, c, gap = 52, 14, 1
    for t in range(1, 7):
        im = Image.new("RGBA", (size, size), rgba(SILVER))
        spr = cells_small[TYPE_SPRITE[t]]
        cells = TYPE_CELLS[t]
        xs = [dx for dx, _ in cells]
        ys = [dy for _, dy in cells]
        wc, hc = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        wpx, hpx = wc * c + (wc - 1) * gap, hc * c + (hc - 1) * gap
        ox, oy = (size - wpx) // 2 - 1, (size - hpx) // 2 - 1
        piece = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        for dx, dy in cells:
            piece.paste(spr, (ox + (dx - min(xs)) * (c + gap), oy + (dy - min(ys)) * (c + gap)))
        im.alpha_composite(drop_shadow(piece, (2, 2), 1.0, 0.35, (60, 60, 70)))
        out.append(im.convert("RGB").convert("RGBA"))
    save_list(out, "lists", "ImageList1", "title pieces, 6 × 52×52 on silver")


def keyed(img, behind=(40, 40, 100)):
    """An RGBA drawing made into a picture with green as its transparent colour: hard edges, the
    half-covered edge pixels mixed with the dark blue they usually sit on, and no stray key pixels."""
    a = np.array(img.convert("RGBA")).astype(np.float64)
    alpha = a[:, :, 3:4] / 255.0
    rgb = a[:, :, :3] * alpha + np.array(behind, dtype=np.float64) * (1 - alpha)
    rgb = np.round(rgb).astype(np.uint8)
    key = np.array(KEY_GREEN, dtype=np.uint8)
    is_key = np.all(rgb == key, axis=2)
    rgb[is_key] = (0, 129, 0)
    clear = a[:, :, 3] < 110
    rgb[clear] = key
    return Image.fromarray(rgb, "RGB")


def info_backdrop():
    w, h = 140, 187
    c = Supersampled(w, h, 4)
    c.rect((1, 1, w - 1, h - 1), fill=rgba(GOLD_DARK), radius=16)
    ring = vgradient(w * 4, h * 4, [(0, rgba(GOLD_LIGHT)), (0.5, rgba(GOLD)), (1, rgba(GOLD_DARK))])
    m = Image.new("L", (w * 4, h * 4), 0)
    ImageDraw.Draw(m).rounded_rectangle([2 * 4, 2 * 4, (w - 2) * 4, (h - 2) * 4], radius=15 * 4, fill=255)
    c.img.alpha_composite(mask_fill(m, ring))
    c.rect((6, 6, w - 6, h - 6), fill=rgba(darker(GOLD_DARK, 0.2)), radius=11)
    face = vgradient(w * 4, h * 4, [(0, rgba((255, 252, 238))), (1, rgba((250, 232, 196)))])
    m2 = Image.new("L", (w * 4, h * 4), 0)
    ImageDraw.Draw(m2).rounded_rectangle([7 * 4, 7 * 4, (w - 7) * 4, (h - 7) * 4], radius=10 * 4, fill=255)
    c.img.alpha_composite(mask_fill(m2, face))
    # a faint line under the name and above the counters
    c.line([(18, 84), (w - 18, 84)], fill=(214, 178, 120, 255), width=1)
    c.line([(18, 85), (w - 18, 85)], fill=(255, 255, 255, 255), width=1)
    save_png(keyed(c.result()), "pictures", "ImageSv3", "info panel, green key", expect=(140, 187))


def castle(w, h, towers, flags):
    """A friendly castle on a grassy hill, lit from the top left."""
    s = 4
    c = Supersampled(w, h, s)
    stone = (206, 200, 232)
    stone_dark = (150, 140, 196)
    roof = (226, 64, 84)
    # hill
    c.ellipse((-30, h - 40, w + 30, h + 60), fill=rgba((74, 176, 72)))
    c.ellipse((-20, h - 34, w + 20, h + 62), fill=rgba((98, 204, 88)))
    c.ellipse((20, h - 30, w * 0.55, h - 14), fill=(170, 236, 140, 140))
    wall_top = h - 88
    body = c.layer()
    # main wall
    body.rect((40, wall_top, w - 40, h - 22), fill=rgba(stone), outline=rgba(INK), width=2, radius=2)
    # battlements
    n = 9
    step = (w - 80) / n
    for i in range(n):
        if i % 2 == 0:
            x = 40 + i * step
            body.rect((x, wall_top - 12, x + step, wall_top + 2), fill=rgba(stone), outline=rgba(INK), width=2)
    # gate
    gx = w / 2
    body.rect((gx - 18, h - 62, gx + 18, h - 22), fill=rgba((92, 56, 40)), outline=rgba(INK), width=2, radius=16)
    for i in range(-2, 3):
        body.line([(gx + i * 7, h - 58), (gx + i * 7, h - 23)], fill=rgba((64, 36, 24)), width=1.5)
    for tx, tw, th in towers:
        top = h - 22 - th
        body.rect((tx - tw / 2, top, tx + tw / 2, h - 22), fill=rgba(stone), outline=rgba(INK), width=2)
        # window with warm light
        body.rect((tx - 6, top + 24, tx + 6, top + 42), fill=rgba((255, 214, 96)), outline=rgba(INK), width=1.5,
                  radius=6)
        body.polygon([(tx - tw / 2 - 7, top + 1), (tx + tw / 2 + 7, top + 1), (tx, top - th * 0.55)],
                     fill=rgba(roof), outline=rgba(INK), width=2)
        # light side of the roof
        lit = body.layer()
        lit.polygon([(tx - tw / 2 - 4, top - 1), (tx - 2, top - 1), (tx - 1, top - th * 0.5)],
                    fill=(255, 255, 255, 70))
        body.compose(lit)
    for (tx, th), colour in zip([(t[0], t[2]) for t in towers], flags):
        tip = h - 22 - th - th * 0.55
        body.line([(tx, tip + 2), (tx, tip - 22)], fill=rgba(INK), width=2)
        body.polygon([(tx + 1, tip - 22), (tx + 26, tip - 16), (tx + 1, tip - 9)], fill=rgba(colour),
                     outline=rgba(INK), width=1.5)
    # stone joints and shading on the wall
    for row in range(3):
        y = wall_top + 16 + row * 16
        body.line([(44, y), (w / 2 - 22, y)], fill=rgba(stone_dark), width=1)
        body.line([(w / 2 + 22, y), (w - 44, y)], fill=rgba(stone_dark), width=1)
    shade = body.layer()
    shade.rect((w - 70, wall_top, w - 42, h - 24), fill=(60, 40, 120, 40))
    body.compose(shade)
    c.img.alpha_composite(drop_shadow(body.img, (10, 8), 6, 0.35))
    # bushes
    for bx, by, r in ((30, h - 26, 14), (w - 30, h - 24, 16), (w - 52, h - 18, 10)):
        c.ellipse((bx - r, by - r, bx + r, by + r), fill=rgba((52, 150, 66)), outline=rgba(INK), width=1.5)
        c.ellipse((bx - r * 0.6, by - r * 0.7, bx + r * 0.1, by - r * 0.1), fill=(160, 230, 130, 180))
    return c.result()


def decorations():
    w, h = 270, 170
    one = castle(w, h, [(w / 2 - 62, 48, 76)], [PIECE_COLOURS[4]])
    save_png(keyed(one), "pictures", "ImageZamok1", "mode 1 castle, green key", expect=(w, h))
    three = castle(w, h, [(w / 2 - 66, 42, 70), (w / 2 + 66, 42, 70)], [PIECE_COLOURS[0], PIECE_COLOURS[4]])
    save_png(keyed(three), "pictures", "ImageZamok3", "mode 3 twin castle, green key", expect=(w, h))


def pause_picture():
    """Drawn into the middle of a paused well; "Pause" is written over it in navy, so it stays light."""
    w, h = 126, 376
    sky = vgradient(w, h, [(0, (196, 206, 255)), (0.45, (226, 232, 255)), (1, (244, 226, 255))]).convert("RGBA")
    c = Supersampled(w, h, 4)
    c.img = sky.resize((w * 4, h * 4), Image.BILINEAR)
    c.draw = ImageDraw.Draw(c.img)
    # stars
    rnd = random.Random(7)
    for _ in range(26):
        x, y = rnd.uniform(6, w - 6), rnd.uniform(6, 110)
        r = rnd.choice([0.8, 1.0, 1.4])
        c.ellipse((x - r, y - r, x + r, y + r), fill=(255, 255, 255, 230))
    # sleepy moon
    moon = c.layer()
    moon.ellipse((38, 30, 94, 86), fill=rgba((255, 226, 110)), outline=rgba((214, 160, 40)), width=2)
    moon.ellipse((54, 24, 106, 76), fill=(0, 0, 0, 0))
    c.compose(moon)
    # cut the crescent: paint the sky back over the bite
    bite = Image.new("L", (w * 4, h * 4), 0)
    ImageDraw.Draw(bite).ellipse([56 * 4, 22 * 4, 108 * 4, 74 * 4], fill=255)
    c.img.paste(sky.resize((w * 4, h * 4), Image.BILINEAR), (0, 0), bite)
    c.draw = ImageDraw.Draw(c.img)
    c.line([(50, 56), (56, 58)], fill=rgba((150, 100, 20)), width=1.5)
    c.text((78, 26), "z", 14, rgba((110, 110, 200)))
    c.text((90, 12), "z", 18, rgba((110, 110, 200)))
    c.text((104, 0), "Z", 20, rgba((110, 110, 200)))
    # soft band behind the word
    c.rect((4, 122, w - 4, 176), fill=(255, 255, 255, 130), radius=14)
    # big pause sign
    for x in (30, 70):
        c.rect((x + 3, 214 + 3, x + 26 + 3, 314 + 3), fill=(80, 60, 160, 70), radius=8)
        bar = c.layer()
        bar.rect((x, 214, x + 26, 314), fill=rgba((122, 112, 230)), outline=rgba((62, 50, 150)), width=2, radius=8)
        bar.rect((x + 4, 218, x + 11, 308), fill=(255, 255, 255, 90), radius=3)
        c.compose(bar)
    # clouds
    for cx, cy, s in ((24, 346, 1.0), (96, 360, 1.2), (60, 372, 0.9)):
        for dx, dy, r in ((-14, 4, 12), (0, -4, 16), (16, 3, 12)):
            c.ellipse((cx + dx * s - r * s, cy + dy * s - r * s, cx + dx * s + r * s, cy + dy * s + r * s),
                      fill=(255, 255, 255, 235))
    save_png(c.result().convert("RGB"), "pictures", "ImagePause", "pause picture", expect=(w, h))


def bokeh(img, rnd, count, colours, rmin, rmax, alpha):
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x, y = rnd.uniform(0, img.width), rnd.uniform(0, img.height)
        r = rnd.uniform(rmin, rmax)
        col = rnd.choice(colours)
        d.ellipse([x - r, y - r, x + r, y + r], fill=rgba(col, int(alpha * rnd.uniform(0.5, 1.0))))
    return layer.filter(ImageFilter.GaussianBlur(3))


def piece_silhouettes(size, rnd, count, cell_px, alpha, colours, wrap=False):
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    w, h = size
    for _ in range(count):
        t = rnd.randint(1, 6)
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        col = rgba(rnd.choice(colours), alpha)
        offsets = [(0, 0)]
        if wrap:
            offsets = [(ox, oy) for ox in (-w, 0, w) for oy in (-h, 0, h)]
        for ox, oy in offsets:
            for dx, dy in TYPE_CELLS[t]:
                x0 = x + ox + dx * (cell_px + 2)
                y0 = y + oy + dy * (cell_px + 2)
                d.rounded_rectangle([x0, y0, x0 + cell_px, y0 + cell_px], radius=max(1, cell_px // 5), fill=col)
    return layer


def backgrounds():
    w, h = 760, 500
    # the game screen: calm deep blue, a faint glow behind the wells and drifting piece shadows
    rnd = random.Random(11)
    bg = vgradient(w, h, [(0, (20, 26, 78)), (0.55, (38, 34, 112)), (1, (26, 18, 70))]).convert("RGBA")
    glow = radial(w, h, 380, 230, 420, (80, 90, 200, 90), (80, 90, 200, 0))
    bg.alpha_composite(glow)
    bg.alpha_composite(bokeh(bg, rnd, 40, [(120, 140, 255), (200, 120, 255), (90, 200, 255)], 10, 40, 40))
    bg.alpha_composite(piece_silhouettes((w, h), rnd, 26, 18, 34, [(150, 160, 255), (220, 160, 255)]))
    for _ in range(90):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.choice([0.6, 0.8, 1.1])
        ImageDraw.Draw(bg).ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255, rnd.randint(90, 200)))
    vign = radial(w, h, 380, 250, 520, (0, 0, 0, 0), (0, 0, 20, 90))
    bg.alpha_composite(vign)
    save_jpeg(bg, "pictures", "BG", "game background, JPEG", expect=(w, h))

    # the menu: a festive twilight with warm light low down and coloured blocks drifting about
    rnd = random.Random(23)
    bg2 = vgradient(w, h, [(0, (16, 30, 96)), (0.5, (56, 44, 140)), (0.82, (112, 54, 150)),
                           (1, (60, 26, 96))]).convert("RGBA")
    bg2.alpha_composite(radial(w, h, 380, 520, 460, (255, 150, 120, 110), (255, 150, 120, 0)))
    bg2.alpha_composite(bokeh(bg2, rnd, 60, PIECE_COLOURS, 8, 34, 46))
    pieces = piece_silhouettes((w, h), rnd, 18, 16, 46, PIECE_COLOURS)
    bg2.alpha_composite(pieces.filter(ImageFilter.GaussianBlur(0.6)))
    d = ImageDraw.Draw(bg2)
    for _ in range(140):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.7)
        r = rnd.choice([0.6, 0.9, 1.2, 1.6])
        d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 240, rnd.randint(110, 230)))
    # soft hills at the foot
    hills = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    hd = ImageDraw.Draw(hills)
    hd.ellipse([-200, 440, 420, 760], fill=(40, 20, 80, 200))
    hd.ellipse([300, 450, 980, 780], fill=(34, 16, 70, 210))
    bg2.alpha_composite(hills.filter(ImageFilter.GaussianBlur(2)))
    save_jpeg(bg2, "pictures", "BG2", "menu background, JPEG", expect=(w, h))


def background_tile():
    """The dialogs' tile: deep indigo with faint pieces; drawn wrapped so that it repeats seamlessly."""
    w, h = 115, 85
    rnd = random.Random(5)
    tile = vgradient(w, h, [(0, (50, 40, 118)), (1, (44, 34, 104))]).convert("RGBA")
    # the gradient itself must not show a seam: use a flat base with the wrapped pattern on top
    tile = Image.new("RGBA", (w, h), rgba((46, 38, 110)))
    big = Image.new("RGBA", (w * 4, h * 4), (0, 0, 0, 0))
    layer = piece_silhouettes((w * 4, h * 4), rnd, 4, 30, 24, [(140, 120, 255), (110, 150, 255), (190, 120, 240)],
                              wrap=True)
    big.alpha_composite(layer)
    d = ImageDraw.Draw(big)
    for _ in range(14):
        x, y = rnd.uniform(0, w * 4), rnd.uniform(0, h * 4)
        r = rnd.choice([3, 4, 5])
        for ox in (-w * 4, 0, w * 4):
            for oy in (-h * 4, 0, h * 4):
                d.ellipse([x + ox - r, y + oy - r, x + ox + r, y + oy + r], fill=(255, 255, 255, 70))
    tile.alpha_composite(big.resize((w, h), Image.BOX))
    save_png(tile.convert("RGB"), "pictures", "ImFon", "background tile", expect=(w, h))


def lamps():
    for name, col in (("LampR24", (236, 44, 44)), ("LampY24", (255, 206, 0)), ("LampG24", (40, 204, 64))):
        save_png(glossy_ball(24, col, ring=(40, 30, 50)), "pictures", name, "lamp", expect=(24, 24))


def make():
    cells = make_cells()
    small = [cell(c, 14) for c in PIECE_COLOURS]
    well_picture()
    title_pictures(small)
    info_backdrop()
    decorations()
    pause_picture()
    backgrounds()
    background_tile()
    lamps()
