"""Pictures of the dialogs: the scrolls, the account window's backdrop, frames and photo stand-ins, and
the about box's portrait and picture."""
import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from art_common import (GOLD, GOLD_DARK, GOLD_LIGHT, INK, PARCHMENT, PARCHMENT_DARK, PIECE_COLOURS,
                        Supersampled, darker, drop_shadow, lighter, mask_fill, radial, rgba, save_jpeg,
                        save_png, vgradient)
from art_game import TYPE_CELLS, cell
from art_icons import star_poly


def _noise(w, h, seed, scale):
    """Smooth value noise in 0..1, for parchment and paper."""
    rnd = np.random.default_rng(seed)
    gw, gh = max(2, w // scale + 2), max(2, h // scale + 2)
    grid = rnd.random((gh, gw))
    img = Image.fromarray((grid * 255).astype(np.uint8), "L").resize((w, h), Image.BICUBIC)
    return np.array(img).astype(np.float64) / 255.0


def scroll(w, h, roll):
    """A parchment scroll with rolled ends at the top and the bottom, lit from the top left."""
    s = 2
    W, H = w * s, h * s
    out = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    margin = (int(w * 0.07) + 8) * s
    top, bottom = (roll // 2) * s, H - (roll // 2) * s
    # the sheet: parchment with a little grain, darker towards its edges
    n = 0.6 * _noise(W, H, 3, 40 * s) + 0.4 * _noise(W, H, 9, 9 * s)
    yy, xx = np.mgrid[0:H, 0:W]
    ex = np.minimum(xx - margin, W - margin - xx) / (14.0 * s)
    ey = np.minimum(yy - top, bottom - yy) / (14.0 * s)
    edge = np.clip(np.minimum(ex, ey), 0, 1)
    base = np.array(PARCHMENT, dtype=np.float64)
    dark = np.array(PARCHMENT_DARK, dtype=np.float64)
    t = (1 - edge) * 0.75 + (n - 0.5) * 0.35
    # light from the top left: the upper left of the sheet is a touch brighter
    t += ((xx / W) + (yy / H) - 1.0) * 0.12
    col = base[None, None, :] * (1 - np.clip(t, 0, 1)[..., None]) + dark[None, None, :] * np.clip(t, 0, 1)[..., None]
    sheet = np.zeros((H, W, 4), dtype=np.uint8)
    sheet[..., :3] = np.clip(col, 0, 255).astype(np.uint8)
    # wavy side edges
    m = Image.new("L", (W, H), 0)
    md = ImageDraw.Draw(m)
    pts_l, pts_r = [], []
    for y in range(top, bottom + 1, 4 * s):
        wob = math.sin(y / (23.0 * s)) * 2.0 * s + math.sin(y / (7.0 * s)) * 0.8 * s
        pts_l.append((margin + wob, y))
        pts_r.append((W - margin - wob * 0.8, y))
    md.polygon(pts_l + pts_r[::-1], fill=255)
    sheet[..., 3] = np.array(m)
    sheet_img = Image.fromarray(sheet, "RGBA")
    out.alpha_composite(drop_shadow(sheet_img, (3 * s, 4 * s), 4 * s, 0.35))

    def roll_at(cy):
        rh = roll * s
        y0 = cy - rh // 2
        x0, x1 = margin - 10 * s, W - margin + 10 * s
        layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        grad = vgradient(W, rh, [(0, rgba(lighter(PARCHMENT, 0.55))), (0.35, rgba(PARCHMENT)),
                                 (0.8, rgba(PARCHMENT_DARK)), (1, rgba(darker(PARCHMENT_DARK, 0.35)))])
        rm = Image.new("L", (W, rh), 0)
        ImageDraw.Draw(rm).rounded_rectangle([x0, 0, x1, rh - 1], radius=rh // 2, fill=255)
        layer.paste(mask_fill(rm, grad), (0, y0))
        d = ImageDraw.Draw(layer)
        d.rounded_rectangle([x0, y0, x1, y0 + rh - 1], radius=rh // 2, outline=rgba(darker(PARCHMENT_DARK, 0.45)),
                            width=max(2, s))
        # a curl line showing the rolled sheet
        d.line([(x0 + rh // 2, y0 + rh * 0.62), (x1 - rh // 2, y0 + rh * 0.62)],
               fill=rgba(darker(PARCHMENT_DARK, 0.15)), width=max(1, s))
        # wooden knobs at both ends
        for kx in (x0 - 4 * s, x1 + 4 * s):
            kr = rh * 0.46
            knob = radial(W, H, kx - kr * 0.3, cy - kr * 0.35, kr * 1.3, rgba((236, 150, 70)), rgba((110, 50, 20)))
            km = Image.new("L", (W, H), 0)
            ImageDraw.Draw(km).ellipse([kx - kr, cy - kr, kx + kr, cy + kr], fill=255)
            layer.alpha_composite(mask_fill(km, knob))
            ImageDraw.Draw(layer).ellipse([kx - kr, cy - kr, kx + kr, cy + kr], outline=rgba((80, 34, 10)),
                                          width=max(1, s))
        return drop_shadow(layer, (2 * s, 3 * s), 3 * s, 0.35)

    out.alpha_composite(roll_at(top))
    out.alpha_composite(roll_at(bottom))
    return out.resize((w, h), Image.BOX)


def account_backdrop():
    w, h = 160, 132
    rnd = random.Random(31)
    img = vgradient(w, h, [(0, (44, 52, 176)), (1, (56, 120, 214))]).convert("RGBA")
    img.alpha_composite(radial(w, h, 30, 20, 150, (255, 255, 255, 60), (255, 255, 255, 0)))
    layer = Image.new("RGBA", (w * 4, h * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(9):
        x, y, r = rnd.uniform(0, w * 4), rnd.uniform(0, h * 4), rnd.uniform(20, 70)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 255, 255, 18))
    img.alpha_composite(layer.resize((w, h), Image.BOX))
    c = Supersampled(w, h, 4)
    for x, y, r in ((14, 110, 5), (140, 96, 4), (120, 118, 3), (40, 70, 2.5), (96, 64, 2.5)):
        star_poly(c, x, y, r, r * 0.45, (255, 236, 150))
    img.alpha_composite(c.result())
    save_jpeg(img, "pictures", "BGAccount", "account window backdrop, JPEG", expect=(w, h))


def star_frame():
    w, h = 330, 55
    c = Supersampled(w, h, 4)
    sh = c.layer()
    sh.rect((3, 4, w - 1, h - 1), fill=(10, 0, 40, 80), radius=12)
    sh.img = sh.img.filter(ImageFilter.GaussianBlur(8))
    c.compose(sh)
    c.rect((1, 1, w - 3, h - 3), fill=(255, 255, 255, 70), radius=12)
    c.rect((1, 1, w - 3, h - 3), outline=rgba(GOLD_DARK), width=3.2, radius=12)
    c.rect((2.2, 2.2, w - 4.2, h - 4.2), outline=rgba(GOLD), width=1.6, radius=11)
    c.line([(4, 3), (w - 8, 3)], fill=rgba(GOLD_LIGHT), width=1)
    c.line([(70, 9), (70, h - 11)], fill=rgba(GOLD_DARK), width=1.4)
    c.line([(71.4, 9), (71.4, h - 11)], fill=(255, 255, 255, 160), width=1)
    for x in (8, w - 10):
        c.ellipse((x - 2.5, h / 2 - 2.5, x + 2.5, h / 2 + 2.5), fill=rgba(GOLD_LIGHT), outline=rgba(GOLD_DARK),
                  width=0.8)
    save_png(c.result(), "pictures", "RamkaAc", "frame of the star and the rated-play box", expect=(w, h))


def photo_frame():
    w, h = 240, 290
    c = Supersampled(w, h, 4)
    frame = c.layer()
    grad = vgradient(w * 4, h * 4, [(0, rgba(GOLD_LIGHT)), (0.45, rgba(GOLD)), (1, rgba(GOLD_DARK))])
    m = Image.new("L", (w * 4, h * 4), 0)
    d = ImageDraw.Draw(m)
    d.rounded_rectangle([1 * 4, 1 * 4, (w - 2) * 4, (h - 2) * 4], radius=10 * 4, fill=255)
    d.rectangle([20 * 4, 20 * 4, 220 * 4 - 1, 270 * 4 - 1], fill=0)
    frame.img.alpha_composite(mask_fill(m, grad))
    frame.rect((1, 1, w - 2, h - 2), outline=rgba(darker(GOLD_DARK, 0.3)), width=1.6, radius=10)
    # the moulding: a light groove round the middle and a sunken inner lip (dark top left)
    frame.rect((8, 8, w - 9, h - 9), outline=rgba(darker(GOLD_DARK, 0.1)), width=1.2, radius=5)
    frame.rect((9.3, 9.3, w - 10.3, h - 10.3), outline=rgba(GOLD_LIGHT), width=1.0, radius=4)
    frame.line([(17, 17), (223, 17)], fill=rgba(darker(GOLD_DARK, 0.35)), width=3)
    frame.line([(17, 17), (17, 273)], fill=rgba(darker(GOLD_DARK, 0.35)), width=3)
    frame.line([(17, 273), (223, 273)], fill=rgba(GOLD_LIGHT), width=3)
    frame.line([(223, 17), (223, 273)], fill=rgba(GOLD_LIGHT), width=3)
    # gems at the corners
    for (x, y), k in zip(((10, 10), (w - 11, 10), (10, h - 11), (w - 11, h - 11)), (0, 4, 3, 6)):
        col = PIECE_COLOURS[k]
        frame.ellipse((x - 6, y - 6, x + 6, y + 6), fill=rgba(darker(col, 0.4)))
        frame.ellipse((x - 5, y - 5, x + 5, y + 5), fill=rgba(col))
        frame.ellipse((x - 3.5, y - 4, x + 0.5, y - 0.5), fill=(255, 255, 255, 200))
    c.compose(frame)
    out = c.result()
    # the photo window must be wholly clear: nothing of the frame may spill onto the photo
    a = np.array(out)
    a[20:270, 20:220, 3] = 0
    save_png(Image.fromarray(a, "RGBA"), "pictures", "GAcFrame", "photo frame; 200×250 window at (20, 20)",
             expect=(w, h))


def no_photo(female):
    w, h = 200, 250
    top, bottom = ((255, 214, 236), (236, 120, 180)) if female else ((206, 228, 255), (90, 140, 230))
    img = vgradient(w, h, [(0, top), (1, bottom)]).convert("RGBA")
    img.alpha_composite(radial(w, h, 70, 60, 200, (255, 255, 255, 90), (255, 255, 255, 0)))
    c = Supersampled(w, h, 4)
    body = lighter(bottom, 0.55)
    shade = lighter(bottom, 0.35)
    fig = c.layer()
    if female:
        fig.rect((52, 58, 148, 190), fill=rgba(shade), radius=44)       # long hair behind
    fig.rect((28, 168, 172, 290), fill=rgba(body), radius=60)          # shoulders
    fig.rect((86, 140, 114, 178), fill=rgba(body), radius=8)            # neck
    fig.ellipse((60, 56, 140, 150), fill=rgba(body))                    # head
    if female:
        fig.polygon([(58, 104), (66, 62), (100, 46), (136, 62), (142, 104), (124, 78), (84, 74)], fill=rgba(shade))
    else:
        fig.polygon([(60, 96), (66, 64), (100, 50), (134, 64), (140, 96), (126, 76), (74, 76)], fill=rgba(shade))
    c.compose(fig)
    # a friendly question mark: the member has no photo yet
    c.text((158, 44), "?", 44, (255, 255, 255, 200), anchor="mm")
    img.alpha_composite(c.result())
    return img


def mascot(layer, cx, cy, size, colour, wave=0.0):
    """The game's buddy: a smiling block."""
    s = size
    # round hands: one waving up at the right, one resting low at the left
    hands = layer.layer()
    hx, hy = cx + s * (0.6 + 0.05 * wave), cy - s * (0.28 + 0.1 * wave)
    for x, y in ((hx, hy), (cx - s * 0.6, cy + s * 0.22)):
        hands.ellipse((x - s * 0.12, y - s * 0.12, x + s * 0.12, y + s * 0.12), fill=rgba(INK))
        hands.ellipse((x - s * 0.085, y - s * 0.085, x + s * 0.085, y + s * 0.085), fill=rgba(lighter(colour, 0.2)))
    layer.compose(hands)
    b = (cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2)
    layer.rect(b, fill=rgba(INK), radius=s * 0.2)
    inner = (b[0] + s * 0.04, b[1] + s * 0.04, b[2] - s * 0.04, b[3] - s * 0.04)
    layer.rect(inner, fill=rgba(colour), radius=s * 0.17)
    hl = layer.layer()
    hl.rect((inner[0] + s * 0.06, inner[1] + s * 0.05, inner[2] - s * 0.2, inner[1] + s * 0.3),
            fill=(255, 255, 255, 80), radius=s * 0.1)
    layer.compose(hl)
    for ex in (-0.17, 0.17):
        layer.ellipse((cx + ex * s - s * 0.08, cy - s * 0.16, cx + ex * s + s * 0.08, cy + s * 0.04),
                      fill=rgba((255, 255, 255)))
        layer.ellipse((cx + ex * s - s * 0.035, cy - s * 0.1, cx + ex * s + s * 0.055, cy + s * 0.01),
                      fill=rgba(INK))
    layer.arc((cx - s * 0.2, cy - s * 0.05, cx + s * 0.2, cy + s * 0.28), 20, 160, fill=rgba(INK), width=s * 0.05)
    for ex in (-0.3, 0.3):
        layer.ellipse((cx + ex * s - s * 0.07, cy + s * 0.06, cx + ex * s + s * 0.07, cy + s * 0.14),
                      fill=(255, 120, 140, 130))


def portrait():
    w, h = 170, 210
    img = vgradient(w, h, [(0, (120, 200, 255)), (0.7, (200, 236, 255)), (1, (150, 220, 140))]).convert("RGBA")
    c = Supersampled(w, h, 4)
    c.ellipse((-40, 170, 210, 280), fill=rgba((100, 200, 90)))
    for x, y, r in ((30, 40, 14), (48, 34, 18), (66, 42, 12), (130, 24, 10), (144, 20, 13)):
        c.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=(255, 255, 255, 220))
    # a little stack of blocks under the buddy
    for i, (x, k) in enumerate(((45, 4), (69, 0), (93, 2), (117, 5))):
        c.paste(cell(PIECE_COLOURS[k], 23), (x, 168))
    for x, k in ((57, 6), (81, 1), (105, 3)):
        c.paste(cell(PIECE_COLOURS[k], 23), (x, 145))
    mascot(c, 85, 100, 74, PIECE_COLOURS[1], wave=0.3)
    img.alpha_composite(c.result())
    # a soft frame
    f = Supersampled(w, h, 4)
    f.rect((1, 1, w - 2, h - 2), outline=rgba(GOLD_DARK), width=2.5, radius=8)
    f.rect((3, 3, w - 4, h - 4), outline=rgba(GOLD_LIGHT), width=1.2, radius=6)
    img.alpha_composite(f.result())
    a = np.array(img)
    # corners outside the rounded frame are clear
    m = Image.new("L", (w * 4, h * 4), 0)
    ImageDraw.Draw(m).rounded_rectangle([0, 0, w * 4 - 1, h * 4 - 1], radius=9 * 4, fill=255)
    a[..., 3] = np.minimum(a[..., 3], np.array(m.resize((w, h), Image.BOX)))
    save_png(Image.fromarray(a, "RGBA"), "pictures", "GPortrait", "about box portrait", expect=(w, h))


def about_picture():
    """A tower of pieces with a crown, the buddies cheering at its foot."""
    w, h = 180, 130
    c = Supersampled(w, h, 4)
    c.ellipse((14, 112, 166, 128), fill=(20, 0, 40, 70))
    blocks = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    cs = 16
    # build from a fixed pattern of columns
    pattern = [
        "   C   ",
        "  bRy  ",
        "  vgp  ",
        " obyRg ",
        " ryvbop",
        "gobpryv",
    ]
    keys = {"r": 0, "o": 1, "y": 2, "g": 3, "b": 4, "v": 5, "p": 6}
    x0 = (w - 7 * (cs + 1)) // 2
    y0 = h - 16 - len(pattern) * (cs + 1)
    for ry, line in enumerate(pattern):
        for rx, ch in enumerate(line):
            if ch in keys:
                blocks.paste(cell(PIECE_COLOURS[keys[ch]], cs), (x0 + rx * (cs + 1), y0 + ry * (cs + 1)))
            elif ch == "R":
                blocks.paste(cell(PIECE_COLOURS[0], cs), (x0 + rx * (cs + 1), y0 + ry * (cs + 1)))
    c.paste(drop_shadow(blocks, (2, 2), 1.5, 0.4), (0, 0))
    # crown on the top block
    cx, cy = x0 + 3 * (cs + 1) + cs / 2, y0 + cs * 0.55
    crown = c.layer()
    pts = [(cx - 13, cy + 6), (cx - 15, cy - 10), (cx - 7, cy - 2), (cx, cy - 14), (cx + 7, cy - 2), (cx + 15, cy - 10),
           (cx + 13, cy + 6)]
    crown.polygon(pts, fill=rgba(GOLD), outline=rgba(GOLD_DARK), width=1.4)
    crown.rect((cx - 13, cy + 3, cx + 13, cy + 8), fill=rgba(GOLD_DARK), radius=1.5)
    crown.ellipse((cx - 2, cy - 4, cx + 2, cy), fill=rgba(PIECE_COLOURS[0]))
    c.compose(crown)
    mascot(c, 24, 100, 26, PIECE_COLOURS[4], wave=0.4)
    mascot(c, 156, 100, 26, PIECE_COLOURS[6], wave=0.1)
    for x, y, r in ((20, 40, 6), (160, 30, 7), (140, 64, 4), (40, 16, 4)):
        st = c.layer()
        star_poly(st, x, y, r, r * 0.45, GOLD, outline=GOLD_DARK, width=0.8)
        c.compose(st)
    save_png(c.result(), "pictures", "GAboutPic", "about box picture", expect=(w, h))


def make():
    save_png(scroll(315, 400, 26), "pictures", "SvitokSm", "small scroll", expect=(315, 400))
    save_png(scroll(630, 500, 34), "pictures", "SvitokBg", "big scroll", expect=(630, 500))
    account_backdrop()
    star_frame()
    photo_frame()
    save_png(no_photo(False), "pictures", "GAcNoM", "no photo, man", expect=(200, 250))
    save_png(no_photo(True), "pictures", "GAcNoF", "no photo, woman", expect=(200, 250))
    portrait()
    about_picture()
