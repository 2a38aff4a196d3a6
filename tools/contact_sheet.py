"""One sheet with every picture, list and animation the generators wrote, each with its name and size,
so that the whole look can be reviewed at a glance."""
from PIL import Image, ImageDraw

from art_common import RES, font

SHEET_W = 1600
PAD = 10
LABEL_H = 30
BACKDROP = (70, 70, 86)


def _checker(w, h):
    im = Image.new("RGB", (w, h), (150, 150, 160))
    d = ImageDraw.Draw(im)
    for y in range(0, h, 8):
        for x in range(0, w, 8):
            if (x // 8 + y // 8) % 2:
                d.rectangle([x, y, x + 7, y + 7], fill=(120, 120, 132))
    return im


def _thumb(group, name, ext):
    path = RES / group / f"{name}.{ext}"
    im = Image.open(path)
    size = im.size
    frames = getattr(im, "n_frames", 1)
    if ext == "gif":
        # show up to six frames side by side
        shots = []
        for i in range(0, frames, max(1, frames // 6)):
            im.seek(i)
            shots.append(im.convert("RGBA"))
            if len(shots) == 6:
                break
        w, h = size
        strip = Image.new("RGBA", (w * len(shots) + 4 * (len(shots) - 1), h), (0, 0, 0, 0))
        for i, s in enumerate(shots):
            strip.paste(s, (i * (w + 4), 0))
        im = strip
    else:
        im = im.convert("RGBA")
    # small pictures are shown enlarged (nearest neighbour) so that their pixels can be judged
    scale = 1
    if max(size) <= 24 or (ext == "png" and size[1] <= 12):
        scale = 4 if max(size) <= 24 else 2
    elif max(size) <= 64:
        scale = 2
    if im.width * scale > SHEET_W - 2 * PAD:
        scale = 1
    if im.width > SHEET_W - 2 * PAD:
        k = (SHEET_W - 2 * PAD) / im.width
        im = im.resize((int(im.width * k), int(im.height * k)), Image.LANCZOS)
    elif scale > 1:
        im = im.resize((im.width * scale, im.height * scale), Image.NEAREST)
    label = f"{name}  {size[0]}×{size[1]}" + (f"  {frames} fr" if ext == "gif" else "") + \
            (f"  ×{scale}" if scale > 1 else "")
    return im, label


GROUP_TITLES = {
    "pictures": "Pictures", "lists": "Image lists", "button": "Push button sprites", "anim": "Animations",
    "flags": "Flags",
}


def make(written):
    f = font(13)
    title_font = font(20)
    sections = []
    for group in GROUP_TITLES:
        items = [_thumb(g, n, e) for g, n, e, _ in written if g == group and e in ("png", "jpg", "gif")]
        # big pictures first packs the shelves more tightly
        items.sort(key=lambda it: -it[0].width * it[0].height)
        if items:
            sections.append((GROUP_TITLES[group], items))
    placed, titles = [], []
    y = PAD
    for title, items in sections:
        titles.append((PAD, y, title))
        y += 32
        x, row_h = PAD, 0
        for im, label in items:
            cw = max(im.width, int(f.getlength(label)) + 4)
            ch = im.height + LABEL_H
            if x + cw > SHEET_W - PAD:
                x, y = PAD, y + row_h + PAD
                row_h = 0
            placed.append((x, y, im, label))
            x += cw + PAD
            row_h = max(row_h, ch)
        y += row_h + 2 * PAD
    sheet = Image.new("RGB", (SHEET_W, y), BACKDROP)
    d = ImageDraw.Draw(sheet)
    for x, ty, title in titles:
        d.text((x, ty), title, font=title_font, fill=(255, 226, 120))
    for x, iy, im, label in placed:
        sheet.paste(_checker(im.width, im.height), (x, iy))
        sheet.paste(im, (x, iy), im)
        d.text((x, iy + im.height + 6), label, font=f, fill=(240, 240, 250))
    sheet.save(RES / "contact-sheet.png", optimize=True)
