"""Shared look of Zandrel's generated artwork: palette, fonts, drawing helpers and the output registry.

One light source for everything: from the top left. Raised things are lighter on their top and left
edges and darker on the bottom and right; shadows fall down and to the right.
"""
import io
import math
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "resources"
FONTS = RES / "fonts"

# The game's colours. Piece colours are indexed by cell sprite (the image list of the cells).
PIECE_COLOURS = [
    (232, 52, 64),    # 0 red: the column
    (255, 138, 26),   # 1 orange
    (250, 205, 30),   # 2 yellow
    (70, 196, 84),    # 3 green (spare sprite)
    (40, 170, 235),   # 4 sky blue: the row
    (142, 82, 224),   # 5 violet
    (240, 88, 180),   # 6 pink
]
GOLD = (255, 196, 40)
GOLD_DARK = (170, 104, 10)
GOLD_LIGHT = (255, 240, 150)
NIGHT = (22, 26, 74)          # deep blue of the backgrounds
NIGHT_LIGHT = (62, 70, 160)
INK = (36, 28, 60)            # outlines
CREAM = (255, 246, 222)
PARCHMENT = (246, 226, 178)
PARCHMENT_DARK = (196, 150, 90)
SILVER = (192, 192, 192)
KEY_GREEN = (0, 128, 0)       # the transparent colour of the game screen's keyed pictures
WHITE = (255, 255, 255)


def font(size, bold=True):
    name = "ComicRelief-Bold.ttf" if bold else "ComicRelief-Regular.ttf"
    return ImageFont.truetype(str(FONTS / name), size)


def sans(size, bold=True):
    name = "LiberationSans-Bold.ttf" if bold else "LiberationSans-Regular.ttf"
    return ImageFont.truetype(str(FONTS / name), size)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def lighter(c, t):
    return mix(c, (255, 255, 255), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


class Supersampled:
    """An RGBA canvas drawn at a multiple of its size and reduced with a box filter: clean edges at
    the exact pixel size. Coordinates given to its methods are in final pixels."""

    def __init__(self, w, h, scale=4, background=(0, 0, 0, 0)):
        self.w, self.h, self.s = w, h, scale
        self.img = Image.new("RGBA", (w * scale, h * scale), background)
        self.draw = ImageDraw.Draw(self.img)

    def _b(self, box):
        s = self.s
        return [v * s for v in box]

    def ellipse(self, box, fill=None, outline=None, width=0):
        self.draw.ellipse(self._b(box), fill=fill, outline=outline, width=int(width * self.s))

    def rect(self, box, fill=None, outline=None, width=0, radius=0):
        self.draw.rounded_rectangle(self._b(box), radius=radius * self.s, fill=fill, outline=outline,
                                    width=int(width * self.s))

    def polygon(self, points, fill=None, outline=None, width=0):
        pts = [(x * self.s, y * self.s) for x, y in points]
        self.draw.polygon(pts, fill=fill)
        if outline is not None and width:
            self.draw.line(pts + [pts[0]], fill=outline, width=int(width * self.s), joint="curve")

    def line(self, points, fill, width=1):
        pts = [(x * self.s, y * self.s) for x, y in points]
        self.draw.line(pts, fill=fill, width=max(1, int(width * self.s)), joint="curve")

    def arc(self, box, start, end, fill, width=1):
        self.draw.arc(self._b(box), start, end, fill=fill, width=max(1, int(width * self.s)))

    def text(self, xy, text, fnt_size, fill, bold=True, anchor="la", face=None, stroke=0, stroke_fill=None):
        f = (face or font)(int(fnt_size * self.s), bold)
        self.draw.text((xy[0] * self.s, xy[1] * self.s), text, font=f, fill=fill, anchor=anchor,
                       stroke_width=int(stroke * self.s), stroke_fill=stroke_fill)

    def paste(self, im, xy):
        big = im.resize((im.width * self.s, im.height * self.s), Image.NEAREST)
        self.img.alpha_composite(big, (int(xy[0] * self.s), int(xy[1] * self.s)))

    def layer(self):
        """A fresh full-size transparent layer with its own Supersampled drawing methods."""
        return Supersampled(self.w, self.h, self.s)

    def compose(self, other):
        self.img.alpha_composite(other.img)

    def result(self):
        return self.img.resize((self.w, self.h), Image.BOX)


def vgradient(w, h, stops):
    """A vertical gradient through (position 0..1, colour) stops, as an RGB(A) image."""
    ys = np.linspace(0.0, 1.0, h)
    chans = len(stops[0][1])
    out = np.zeros((h, w, chans), dtype=np.float64)
    pos = [p for p, _ in stops]
    for c in range(chans):
        col = np.interp(ys, pos, [s[1][c] for s in stops])
        out[:, :, c] = col[:, None]
    mode = "RGBA" if chans == 4 else "RGB"
    return Image.fromarray(np.clip(np.round(out), 0, 255).astype(np.uint8), mode)


def radial(w, h, cx, cy, r, inner, outer):
    yy, xx = np.mgrid[0:h, 0:w]
    d = np.clip(np.hypot(xx + 0.5 - cx, yy + 0.5 - cy) / r, 0, 1)[:, :, None]
    a = np.array(inner, dtype=np.float64)
    b = np.array(outer, dtype=np.float64)
    out = a + (b - a) * d
    mode = "RGBA" if len(inner) == 4 else "RGB"
    return Image.fromarray(np.clip(np.round(out), 0, 255).astype(np.uint8), mode)


def mask_fill(mask, fill_img):
    """fill_img shown through an 'L' mask, as RGBA."""
    out = fill_img.convert("RGBA")
    a = np.array(out)
    a[:, :, 3] = (a[:, :, 3].astype(np.uint16) * np.array(mask, dtype=np.uint16) // 255).astype(np.uint8)
    return Image.fromarray(a, "RGBA")


def drop_shadow(img, offset=(2, 2), blur=2.0, opacity=0.45, colour=(20, 10, 40)):
    """img with a soft shadow under it, falling down and right (light from the top left)."""
    a = img.getchannel("A")
    sh = Image.new("RGBA", img.size, rgba(colour, 0))
    sh.putalpha(a.point(lambda v: int(v * opacity)))
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.paste(sh, offset)
    out.alpha_composite(img)
    return out


def glossy_ball(size, colour, ring=INK):
    """A round glossy button: the lamps, the face of the warning badge and the like."""
    c = Supersampled(size, size, 8)
    r = size / 2.0
    c.ellipse((0.5, 0.5, size - 0.5, size - 0.5), fill=rgba(darker(ring, 0.0)))
    body = radial(size * 8, size * 8, size * 8 * 0.38, size * 8 * 0.34, size * 8 * 0.62,
                  lighter(colour, 0.55), darker(colour, 0.35))
    m = Image.new("L", body.size, 0)
    ImageDraw.Draw(m).ellipse([2.0 * 8, 2.0 * 8, (size - 2.0) * 8, (size - 2.0) * 8], fill=255)
    c.img.alpha_composite(mask_fill(m, body))
    hl = c.layer()
    hl.ellipse((r * 0.45, r * 0.22, r * 1.25, r * 0.85), fill=(255, 255, 255, 150))
    c.compose(hl)
    return c.result()


def outline_alpha(img, colour, width=1):
    """A hard outline of the given width around the opaque part of img, drawn under it."""
    a = img.getchannel("A")
    grown = a.filter(ImageFilter.MaxFilter(width * 2 + 1))
    base = Image.new("RGBA", img.size, rgba(colour, 0))
    base.putalpha(grown)
    base.alpha_composite(img)
    return base


def text_size(text, fnt):
    l, t, r, b = fnt.getbbox(text)
    return r - l, b - t


# --- output registry -------------------------------------------------------------------------------

WRITTEN = []   # (group, name, ext, info) of every resource written in this run


def _record(group, name, ext, info):
    for g, n, _, _ in WRITTEN:
        if n == name:
            raise SystemExit(f"resource name used twice: {name} ({g} and {group})")
    WRITTEN.append((group, name, ext, info))


def out_path(group, name, ext):
    d = RES / group
    d.mkdir(parents=True, exist_ok=True)
    return d / f"{name}.{ext}"


def save_png(img, group, name, info="", expect=None, text=None):
    """PNG with alpha (colour type 6) unless the image is RGB or paletted on purpose."""
    if expect is not None and img.size != expect:
        raise SystemExit(f"{name}: drawn at {img.size}, must be {expect}")
    from PIL import PngImagePlugin
    meta = PngImagePlugin.PngInfo()
    for k, v in (text or {}).items():
        meta.add_text(k, str(v))
    kwargs = {"pnginfo": meta, "optimize": True}
    if img.mode == "P":
        colours = len(img.getpalette()) // 3
        if colours <= 16:
            kwargs["bits"] = 4
    img.save(out_path(group, name, "png"), "PNG", **kwargs)
    _record(group, name, "png", info)


def save_jpeg(img, group, name, info="", expect=None, quality=92):
    if expect is not None and img.size != expect:
        raise SystemExit(f"{name}: drawn at {img.size}, must be {expect}")
    img.convert("RGB").save(out_path(group, name, "jpg"), "JPEG", quality=quality, optimize=True,
                            subsampling=0)
    _record(group, name, "jpg", info)


def save_list(items, group, name, info=""):
    """An image list as one horizontal strip; its item width is written into the PNG."""
    w, h = items[0].size
    strip = Image.new("RGBA", (w * len(items), h), (0, 0, 0, 0))
    for i, im in enumerate(items):
        if im.size != (w, h):
            raise SystemExit(f"{name}: item {i} is {im.size}, not {(w, h)}")
        strip.paste(im.convert("RGBA"), (i * w, 0))
    save_png(strip, group, name, info or f"{len(items)} × {w}×{h}", text={"ItemWidth": w})


def save_gif(frames, group, name, durations, info="", expect=None):
    """An animated GIF with one palette for all frames (no colour flicker between frames) and 1-bit
    transparency: pixels under half opacity are clear, the rest opaque."""
    if expect is not None and frames[0].size != expect:
        raise SystemExit(f"{name}: drawn at {frames[0].size}, must be {expect}")
    w, h = frames[0].size
    rgba_frames = [f.convert("RGBA") for f in frames]
    sheet = Image.new("RGB", (w, h * len(frames)), (0, 0, 0))
    opaque_any = False
    for i, f in enumerate(rgba_frames):
        sheet.paste(f.convert("RGB"), (0, i * h))
    pal_img = sheet.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = pal_img.getpalette()[: 255 * 3]
    palette += [0, 0, 0] * (256 - len(palette) // 3)
    pal_holder = Image.new("P", (1, 1))
    pal_holder.putpalette(palette)
    out = []
    transparent_used = False
    for f in rgba_frames:
        q = f.convert("RGB").quantize(palette=pal_holder, dither=Image.Dither.NONE)
        a = np.array(f.getchannel("A"))
        idx = np.array(q)
        clear = a < 128
        if clear.any():
            transparent_used = True
        idx[clear] = 255
        if (~clear).any():
            opaque_any = True
        p = Image.fromarray(idx.astype(np.uint8), "P")
        p.putpalette(palette)
        out.append(p)
    if not opaque_any:
        raise SystemExit(f"{name}: every frame is empty")
    kwargs = dict(save_all=True, append_images=out[1:], duration=durations, loop=0, optimize=False,
                  disposal=2)
    if transparent_used:
        kwargs["transparency"] = 255
    out[0].save(out_path(group, name, "gif"), "GIF", **kwargs)
    _record(group, name, "gif", info or f"{len(frames)} frames")


def save_bytes(data, group, name, ext, info=""):
    out_path(group, name, ext).write_bytes(data)
    _record(group, name, ext, info)
