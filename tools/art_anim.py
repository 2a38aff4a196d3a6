"""The animated pictures (GIF): the menu's cups and decorations, the top-ten and end-of-game animations,
the account stars, the globe and the about box's two.

A GIF has only clear or opaque pixels, so every figure carries a dark ink outline: where the edge is cut
at half opacity the outline, not a halo, meets whatever lies behind.
"""
import math
import random

import numpy as np
from PIL import Image, ImageDraw

from art_common import (GOLD, GOLD_DARK, GOLD_LIGHT, INK, PIECE_COLOURS, Supersampled, darker, font, lighter,
                        mask_fill, rgba, save_gif, vgradient)
from art_icons import globe, star_poly
from art_windows import mascot

S = 6


def sparkle(c, x, y, r, colour=(255, 250, 200), rot=0.0):
    """A four-pointed glint."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        a = rot + i * math.pi / 4
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    c.polygon(pts, fill=rgba(darker(colour, 0.55)))
    inner = []
    for i in range(8):
        rr = (r - 1.1) if i % 2 == 0 else (r - 1.1) * 0.28
        a = rot + i * math.pi / 4
        inner.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    c.polygon(inner, fill=rgba(colour))


def cup(c, cx, top, scale, number=None, shine=None):
    """A golden cup whose bowl spans about 40 × scale pixels."""
    k = scale
    bowl = [(cx - 20 * k, top), (cx + 20 * k, top), (cx + 16 * k, top + 22 * k), (cx + 6 * k, top + 30 * k),
            (cx - 6 * k, top + 30 * k), (cx - 16 * k, top + 22 * k)]
    # handles
    for sgn in (-1, 1):
        c.arc((cx + sgn * 17 * k - 8 * k, top + 3 * k, cx + sgn * 17 * k + 8 * k, top + 19 * k),
              -90 if sgn > 0 else 90, 90 if sgn > 0 else 270, fill=rgba(INK), width=5 * k)
        c.arc((cx + sgn * 17 * k - 8 * k, top + 3 * k, cx + sgn * 17 * k + 8 * k, top + 19 * k),
              -90 if sgn > 0 else 90, 90 if sgn > 0 else 270, fill=rgba(GOLD), width=2.6 * k)
    c.polygon(bowl, fill=rgba(INK))
    c.line(bowl + [bowl[0]], fill=rgba(INK), width=2.4 * k)
    inner = [(cx - 18.5 * k, top + 1.2 * k), (cx + 18.5 * k, top + 1.2 * k), (cx + 14.8 * k, top + 21.5 * k),
             (cx + 5.4 * k, top + 28.6 * k), (cx - 5.4 * k, top + 28.6 * k), (cx - 14.8 * k, top + 21.5 * k)]
    grad = vgradient(c.w * c.s, c.h * c.s, [(0, rgba(GOLD_LIGHT)), (max(0.01, (top + 12 * k) / c.h), rgba(GOLD)),
                                            (min(1, (top + 30 * k) / c.h), rgba(GOLD_DARK))])
    m = Image.new("L", c.img.size, 0)
    ImageDraw.Draw(m).polygon([(x * c.s, y * c.s) for x, y in inner], fill=255)
    c.img.alpha_composite(mask_fill(m, grad))
    # lit left side of the bowl
    c.polygon([(cx - 17 * k, top + 2.5 * k), (cx - 11 * k, top + 2.5 * k), (cx - 6 * k, top + 26 * k),
               (cx - 8 * k, top + 26 * k), (cx - 14 * k, top + 20 * k)], fill=rgba(lighter(GOLD, 0.5)))
    if shine is not None:
        sx = cx - 24 * k + shine * 48 * k
        band = Image.new("L", c.img.size, 0)
        ImageDraw.Draw(band).polygon([((sx - 3 * k) * c.s, top * c.s), ((sx + 3 * k) * c.s, top * c.s),
                                      ((sx - 3 * k) * c.s, (top + 30 * k) * c.s),
                                      ((sx - 9 * k) * c.s, (top + 30 * k) * c.s)], fill=255)
        band = Image.fromarray(np.minimum(np.array(band), np.array(m)), "L")
        white = Image.new("RGBA", c.img.size, (255, 255, 240, 255))
        c.img.paste(white, (0, 0), band)
    # stem and base
    c.rect((cx - 4 * k, top + 29 * k, cx + 4 * k, top + 38 * k), fill=rgba(GOLD_DARK), outline=rgba(INK), width=1.5 * k)
    c.rect((cx - 14 * k, top + 37 * k, cx + 14 * k, top + 45 * k), fill=rgba(GOLD), outline=rgba(INK), width=1.8 * k,
           radius=2 * k)
    c.rect((cx - 12 * k, top + 38.5 * k, cx + 2 * k, top + 40.5 * k), fill=rgba(GOLD_LIGHT))
    if number is not None:
        c.ellipse((cx - 8 * k, top + 6 * k, cx + 8 * k, top + 22 * k), fill=rgba((236, 52, 64)), outline=rgba(INK),
                  width=1.4 * k)
        c.text((cx, top + 14.5 * k), number, 12 * k, rgba((255, 255, 255)), anchor="mm")


def hover_cup(number):
    """Frame 0 at rest; the cup rises, a gleam runs across it and glints appear, up to frame 4; frames 5
    to 7 bring it back."""
    w, h = 74, 84
    phases = [0, 0.25, 0.5, 0.75, 1.0, 0.75, 0.5, 0.25]
    frames = []
    for i, p in enumerate(phases):
        c = Supersampled(w, h, S)
        lift = 7 * p
        # the pedestal stays put
        c.rect((13, 70, 61, 82), fill=rgba((120, 70, 200)), outline=rgba(INK), width=1.6, radius=3)
        c.rect((15, 72, 40, 74), fill=rgba((170, 130, 240)))
        c.text((37, 76.5), "TOP 10", 7.5, rgba((255, 236, 120)), anchor="mm")
        cup(c, 37, 22 - lift, 1.0, number, shine=(i / 4.0) if 0 < i <= 4 else None)
        if p > 0:
            for (x, y, r, ph) in ((12, 14, 6, 0.0), (62, 20, 5, 0.4), (58, 6, 4, 0.8), (16, 44, 4, 0.2)):
                rr = r * min(1.0, p * 1.4) * (0.8 + 0.2 * math.sin(i + ph * 6))
                if rr > 1.2:
                    sparkle(c, x, y, rr, rot=p * 0.8)
        frames.append(c.result())
    return frames


def twinkle():
    w, h = 25, 28
    frames = []
    n = 10
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, S)
        r = 7 + 4 * math.sin(t * 2 * math.pi)
        sparkle(c, 12.5, 13, r + 3, (255, 244, 160), rot=t * math.pi / 2)
        r2 = 3 * (0.5 + 0.5 * math.sin(t * 2 * math.pi + 2.5))
        if r2 > 1.2:
            sparkle(c, 20, 5, r2 + 1, (200, 240, 255))
        r3 = 3 * (0.5 + 0.5 * math.sin(t * 2 * math.pi + 4.5))
        if r3 > 1.2:
            sparkle(c, 5, 23, r3 + 1, (255, 200, 230))
        frames.append(c.result())
    return frames


def rotating_cube():
    """A cube of blocks turning about its upright axis, each face in its own piece colour."""
    w, h = 85, 64
    n = 36
    faces = [  # (normal, up, right) in the cube's own frame, colour index
        ((0, 0, 1), 4), ((1, 0, 0), 3), ((0, 0, -1), 2), ((-1, 0, 0), 0), ((0, 1, 0), 1), ((0, -1, 0), 5),
    ]
    light = np.array([-0.5, 0.7, 0.6])
    light /= np.linalg.norm(light)
    frames = []
    tilt = 0.42
    for i in range(n):
        a = i / n * 2 * math.pi
        c = Supersampled(w, h, S)
        ca, sa = math.cos(a + math.pi / 4), math.sin(a + math.pi / 4)
        ct, st = math.cos(tilt), math.sin(tilt)

        def rot(p):
            x, y, z = p
            x, z = x * ca + z * sa, -x * sa + z * ca
            y, z = y * ct - z * st, y * st + z * ct
            return np.array([x, y, z])

        size = 19.0
        cx, cy = 42.5, 33
        polys = []
        for (nx, ny, nz), k in faces:
            nvec = np.array([nx, ny, nz], dtype=float)
            # two axes spanning the face
            if ny != 0:
                u, v = np.array([1.0, 0, 0]), np.array([0, 0, 1.0])
            else:
                u, v = np.array([0, 1.0, 0]), np.cross(nvec, np.array([0, 1.0, 0]))
            rn = rot(nvec)
            if rn[2] <= 0.02:
                continue
            shade = 0.72 + 0.34 * max(0.0, float(rn @ light))
            base = PIECE_COLOURS[k]
            for gy in range(3):
                for gx in range(3):
                    corners = []
                    for du, dv in ((0, 0), (1, 0), (1, 1), (0, 1)):
                        uu = -1 + 2 * (gx + du) / 3
                        vv = -1 + 2 * (gy + dv) / 3
                        p = rot(nvec + u * vv + v * uu)
                        corners.append((cx + p[0] * size, cy - p[1] * size))
                    polys.append((rn[2], corners, mix_shade(base, shade, gx, gy)))
        polys.sort(key=lambda t: t[0])
        for _, corners, col in polys:
            c.polygon(corners, fill=rgba(INK))
            mx = sum(p[0] for p in corners) / 4
            my = sum(p[1] for p in corners) / 4
            inner = [(mx + (px - mx) * 0.8, my + (py - my) * 0.8) for px, py in corners]
            c.polygon(inner, fill=rgba(col))
        frames.append(c.result())
    return frames


def mix_shade(base, shade, gx, gy):
    col = tuple(int(min(255, v * shade)) for v in base)
    return lighter(col, 0.06 * ((gx + gy) % 2))


def big_trophy():
    w, h = 156, 190
    n = 12
    frames = []
    rnd = random.Random(4)
    stars = [(rnd.uniform(10, 146), rnd.uniform(8, 120), rnd.uniform(4, 8), rnd.uniform(0, 1)) for _ in range(7)]
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, 4)
        # a slowly turning burst of light behind the cup; one ray's width per loop, so it loops evenly
        rays = 10
        for j in range(rays):
            a0 = (j + t) * 2 * math.pi / rays
            a1 = a0 + math.pi / rays
            pts = [(78, 72)] + [(78 + math.cos(a) * 80, 72 + math.sin(a) * 80)
                                for a in np.linspace(a0, a1, 6)]
            c.polygon(pts, fill=rgba((255, 226, 120)))
        c.ellipse((78 - 40, 72 - 40, 78 + 40, 72 + 40), fill=rgba((255, 240, 170)))
        cup(c, 78, 40, 2.4, "1", shine=(t * 1.6 - 0.3) if t < 0.85 else None)
        c.rect((40, 158, 116, 184), fill=rgba((120, 70, 200)), outline=rgba(INK), width=2, radius=4)
        c.text((78, 171.5), "TOP 10", 15, rgba((255, 236, 120)), anchor="mm")
        for x, y, r, ph in stars:
            s = math.sin((t + ph) * 2 * math.pi)
            if s > -0.2:
                sparkle(c, x, y, r * (0.5 + 0.5 * s) + 2, rot=t * math.pi)
        frames.append(c.result())
    return frames


def podium():
    w, h = 260, 110
    n = 12
    frames = []
    steps = [(95, 165, 58, "1", GOLD, 4), (20, 90, 76, "2", (200, 206, 220), 0), (170, 240, 84, "3", (220, 140, 70), 6)]
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, 4)
        for x0, x1, top, label, colour, k in steps:
            c.rect((x0, top, x1, 108), fill=rgba(colour), outline=rgba(INK), width=2, radius=3)
            c.rect((x0 + 3, top + 3, x0 + 10, 105), fill=rgba(lighter(colour, 0.4)), radius=2)
            c.text(((x0 + x1) / 2, (top + 108) / 2 + 1), label, 18, rgba((255, 255, 255)), anchor="mm",
                   stroke=1.2, stroke_fill=rgba(INK))
            phase = {"1": 0.0, "2": 0.33, "3": 0.66}[label]
            hop = max(0.0, math.sin((t + phase) * 2 * math.pi)) * 10
            mascot(c, (x0 + x1) / 2, top - 16 - hop, 26, PIECE_COLOURS[k], wave=hop / 10)
        for x, y, ph in ((60, 12, 0.1), (200, 16, 0.6), (130, 6, 0.35)):
            s = math.sin((t + ph) * 2 * math.pi)
            if s > 0:
                sparkle(c, x, y, 3 + 4 * s, rot=t)
        frames.append(c.result())
    return frames


def cheering():
    w, h = 84, 95
    n = 12
    frames = []
    rnd = random.Random(8)
    confetti = [(rnd.uniform(4, 80), rnd.uniform(0, 95), rnd.choice(PIECE_COLOURS), rnd.uniform(0, 6.28))
                for _ in range(16)]
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, 4)
        for x, y, col, ph in confetti:
            yy = (y + t * 95) % 95
            ang = ph + t * 6.28
            dx, dy = math.cos(ang) * 3, math.sin(ang) * 1.5
            c.polygon([(x - dx - 1, yy - dy), (x + dx, yy + dy - 1), (x + dx + 1, yy + dy + 1), (x - dx, yy - dy + 1.5)],
                      fill=rgba(col))
        hop = abs(math.sin(t * 2 * math.pi)) * 14
        c.ellipse((24, 86, 60, 93), fill=rgba((60, 30, 90)))
        mascot(c, 42, 62 - hop, 40, PIECE_COLOURS[2], wave=hop / 14 * 1.5)
        frames.append(c.result())
    return frames


def firework():
    w, h = 82, 80
    n = 12
    frames = []
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, 4)
        cx, cy = 41, 38
        if t < 0.25:
            # the rocket climbing
            y = 78 - t / 0.25 * 40
            c.line([(cx, y + 8), (cx, y + 14)], fill=rgba((255, 200, 80)), width=2)
            c.ellipse((cx - 3, y - 3, cx + 3, y + 3), fill=rgba(INK))
            c.ellipse((cx - 2, y - 2, cx + 2, y + 2), fill=rgba((255, 250, 200)))
        else:
            p = (t - 0.25) / 0.75
            rr = 6 + p * 30
            for j in range(12):
                a = j / 12 * 2 * math.pi + 0.2
                col = PIECE_COLOURS[j % 7]
                x, y = cx + math.cos(a) * rr, cy + math.sin(a) * rr + p * p * 8
                size = 4.5 * (1 - p) + 1.2
                c.ellipse((x - size - 0.9, y - size - 0.9, x + size + 0.9, y + size + 0.9), fill=rgba(INK))
                c.ellipse((x - size, y - size, x + size, y + size), fill=rgba(lighter(col, 0.2)))
                if p < 0.7:
                    x2, y2 = cx + math.cos(a) * rr * 0.6, cy + math.sin(a) * rr * 0.6
                    c.line([(x2, y2), (x, y)], fill=rgba(lighter(col, 0.5)), width=1.2)
            if p < 0.5:
                sparkle(c, cx, cy, 10 * (1 - p * 2) + 2)
            st = c.layer()
            star_poly(st, cx, cy, 9, 4, GOLD, outline=INK, width=1.2)
            if p > 0.3:
                c.compose(st)
        frames.append(c.result())
    return frames


def rain_cloud():
    w, h = 60, 70
    n = 8
    frames = []
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, 4)
        for col in range(4):
            x = 14 + col * 10
            for j in range(2):
                y = 34 + ((t + j * 0.5 + col * 0.23) % 1.0) * 34
                c.polygon([(x, y - 4), (x + 3, y + 2), (x, y + 4.5), (x - 3, y + 2)], fill=rgba(INK))
                c.polygon([(x, y - 2.6), (x + 2, y + 1.6), (x, y + 3.2), (x - 2, y + 1.6)], fill=rgba((90, 170, 255)))
        bob = math.sin(t * 2 * math.pi) * 1.5
        cloud = [(18, 20, 12), (31, 14, 15), (44, 21, 12), (30, 25, 14)]
        for x, y, r in cloud:
            c.ellipse((x - r - 1.4, y + bob - r - 1.4, x + r + 1.4, y + bob + r + 1.4), fill=rgba(INK))
        for x, y, r in cloud:
            c.ellipse((x - r, y + bob - r, x + r, y + bob + r), fill=rgba((176, 184, 210)))
        c.ellipse((20, 6 + bob, 36, 16 + bob), fill=rgba((214, 220, 240)))
        # a sad little face
        c.ellipse((24, 19 + bob, 27, 22.5 + bob), fill=rgba(INK))
        c.ellipse((34, 19 + bob, 37, 22.5 + bob), fill=rgba(INK))
        c.arc((25, 25 + bob, 36, 33 + bob), 200, 340, fill=rgba(INK), width=1.4)
        frames.append(c.result())
    return frames


def state_star(colour):
    w, h = 55, 45
    n = 10
    frames = []
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, S)
        pulse = 1 + 0.07 * math.sin(t * 2 * math.pi)
        r = 19 * pulse
        st = c.layer()
        star_poly(st, 27.5, 24, r + 1.6, (r + 1.6) * 0.47, INK)
        star_poly(st, 27.5, 24, r, r * 0.47, colour)
        c.compose(st)
        c.ellipse((22, 20, 25, 24.5), fill=rgba(INK))
        c.ellipse((30, 20, 33, 24.5), fill=rgba(INK))
        c.arc((23, 23, 32, 30), 20, 160, fill=rgba(INK), width=1.3)
        g = (t * 1.25) % 1.0
        gr = 5 * math.sin(g * math.pi)
        if gr > 1:
            sparkle(c, 45, 9, gr + 1.5, rot=t * 3)
        frames.append(c.result())
    return frames


def globe_on_stand():
    w, h = 60, 75
    n = 16
    frames = []
    for i in range(n):
        c = Supersampled(w, h, S)
        # stand: base and a meridian arc
        c.rect((14, 66, 46, 73), fill=rgba((150, 90, 40)), outline=rgba(INK), width=1.4, radius=3)
        c.rect((16, 67.5, 32, 69), fill=rgba((200, 140, 80)))
        c.rect((27.5, 58, 32.5, 67), fill=rgba((150, 90, 40)), outline=rgba(INK), width=1.2)
        c.arc((1.5, 1.5, 58.5, 58.5), 20, 200, fill=rgba(INK), width=3.6)
        c.arc((1.5, 1.5, 58.5, 58.5), 20, 200, fill=rgba(GOLD), width=2.0)
        g = globe(50, turn=-i / n * 2 * math.pi, scale=6)
        c.paste(g, (5, 5))
        frames.append(c.result())
    return frames


def about_letters():
    w, h = 130, 28
    text = "ZANDREL"
    n = 14
    frames = []
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, S)
        x = 8.0
        for j, ch in enumerate(text):
            col = PIECE_COLOURS[j % 7]
            ph = (t - j / len(text)) % 1.0
            hop = max(0.0, math.sin(ph * 2 * math.pi)) * 4
            c.text((x, 16 - hop), ch, 19, rgba(col), anchor="lm", stroke=1.6, stroke_fill=rgba(INK))
            x += font(19).getlength(ch) + 1.5
        frames.append(c.result())
    # centre the word: measure the drawn extent of the first frame and shift all frames alike
    box = frames[0].getbbox()
    dx = (w - (box[2] - box[0])) // 2 - box[0]
    return [shift(f, dx) for f in frames]


def shift(img, dx):
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.paste(img, (dx, 0))
    return out


def envelope():
    w, h = 35, 35
    n = 8
    frames = []
    for i in range(n):
        t = i / n
        c = Supersampled(w, h, S)
        bob = math.sin(t * 2 * math.pi) * 2
        y0 = 10 + bob
        c.rect((3, y0, 32, y0 + 20), fill=rgba(INK), radius=2.5)
        c.rect((4.3, y0 + 1.3, 30.7, y0 + 18.7), fill=rgba((255, 250, 236)), radius=1.8)
        c.line([(4.5, y0 + 18), (14, y0 + 10), (21, y0 + 10), (30.5, y0 + 18)], fill=rgba((200, 180, 150)), width=1)
        flap = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
        tip = y0 + 11 - flap * 13
        c.polygon([(4, y0 + 1), (31, y0 + 1), (17.5, tip)], fill=rgba(INK))
        c.polygon([(5.8, y0 + 1.8), (29.2, y0 + 1.8), (17.5, tip + (1.6 if tip > y0 else -1.6))],
                  fill=rgba((255, 226, 150)))
        # a heart rising out of it
        hy = y0 - 2 - flap * 6
        if flap > 0.3:
            s = 3.2 * flap
            c.ellipse((17.5 - 2 * s, hy - s, 17.5, hy + s * 0.4), fill=rgba((236, 52, 90)))
            c.ellipse((17.5, hy - s, 17.5 + 2 * s, hy + s * 0.4), fill=rgba((236, 52, 90)))
            c.polygon([(17.5 - 2 * s + 0.3, hy), (17.5 + 2 * s - 0.3, hy), (17.5, hy + 2.2 * s)],
                      fill=rgba((236, 52, 90)))
        frames.append(c.result())
    return frames


def make():
    save_gif(hover_cup("1"), "anim", "RxGIFAnL", [70] * 8, "menu: top ten 1; frame 0 rest, 4 turning point",
             expect=(74, 84))
    save_gif(hover_cup("3"), "anim", "RxGIFAnR", [70] * 8, "menu: top ten 3; frame 0 rest, 4 turning point",
             expect=(74, 84))
    save_gif(twinkle(), "anim", "RxGIFAnT", [90] * 10, "menu decoration", expect=(25, 28))
    save_gif(rotating_cube(), "anim", "RxGIFAnCube", [60] * 36, "menu decoration", expect=(85, 64))
    save_gif(big_trophy(), "anim", "GTopTenAn1", [90] * 12, "top ten window, first", expect=(156, 190))
    save_gif(podium(), "anim", "GTopTenAn2", [80] * 12, "top ten window, second", expect=(260, 110))
    save_gif(cheering(), "anim", "RxGIFAnGut1", [70] * 12, "end of game: success", expect=(84, 95))
    save_gif(firework(), "anim", "RxGIFAnGut2", [80] * 12, "end of game: success", expect=(82, 80))
    save_gif(rain_cloud(), "anim", "RxGIFAnBad", [90] * 8, "end of game: no place", expect=(60, 70))
    for name, col in (("StarR0", (240, 60, 60)), ("StarY0", (255, 210, 30)), ("StarG0", (60, 200, 80))):
        save_gif(state_star(col), "anim", name, [80] * 10, "account state star", expect=(55, 45))
    save_gif(globe_on_stand(), "anim", "GGlobusD", [90] * 16, "turning globe", expect=(60, 75))
    save_gif(about_letters(), "anim", "GAboutAn1", [70] * 14, "about box, links panel", expect=(130, 28))
    save_gif(envelope(), "anim", "GAboutAn2", [110] * 8, "about box, beside the e-mail", expect=(35, 35))
