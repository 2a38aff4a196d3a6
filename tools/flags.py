"""The six flag lists (14 × 12 pictures, in the order of the country tables) from the public-domain
famfamfam flags (16 × 11), with drawn stand-ins where the set has no flag. flag_table.tsv holds the map."""
from pathlib import Path

import numpy as np
from PIL import Image

from art_common import save_list

SOURCE = Path("/usr/share/flags/countries/16x11")
TABLE = Path(__file__).resolve().parent / "flag_table.tsv"
LISTS = ["ILEuro", "ILAsia", "ILNAme", "ILSAme", "ILOcea", "ILAfri"]
COUNTS = {"ILEuro": 49, "ILAsia": 52, "ILNAme": 36, "ILSAme": 15, "ILOcea": 24, "ILAfri": 55}


def _shade(im):
    """The soft lighting the famfamfam flags have: a light top-left edge, a darker bottom-right one."""
    a = np.array(im.convert("RGBA")).astype(np.float64)
    h, w = a.shape[:2]
    for x in range(w):
        a[0, x, :3] = a[0, x, :3] + (255 - a[0, x, :3]) * 0.35
        a[h - 1, x, :3] *= 0.72
    for y in range(h):
        a[y, 0, :3] = a[y, 0, :3] + (255 - a[y, 0, :3]) * 0.25
        a[y, w - 1, :3] *= 0.78
    return Image.fromarray(np.clip(np.round(a), 0, 255).astype(np.uint8), "RGBA")


def _grid(rows, palette):
    h, w = len(rows), len(rows[0])
    im = Image.new("RGBA", (w, h))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            im.putpixel((x, y), palette[ch])
    return im


# Stand-ins, pixel by pixel at the source size of 16 × 11.
STANDINS = {
    # neutral: a pale flag with a question mark
    "unknown": (["wwwwwwwwwwwwwwww",
                 "wwwwwwwwwwwwwwww",
                 "wwwwwwwqqqwwwwww",
                 "wwwwwwqwwwqwwwww",
                 "wwwwwwwwwwqwwwww",
                 "wwwwwwwwwqwwwwww",
                 "wwwwwwwwqwwwwwww",
                 "wwwwwwwwqwwwwwww",
                 "wwwwwwwwwwwwwwww",
                 "wwwwwwwwqwwwwwww",
                 "wwwwwwwwwwwwwwww"],
                {"w": (214, 220, 236, 255), "q": (96, 104, 140, 255)}),
    # white with a red cross and a gold cross on it
    "guernsey": (["wwwwwwrrrwwwwwww",
                  "wwwwwwrrrwwwwwww",
                  "wwwwwwrrrwwwwwww",
                  "wwwwwwryrwwwwwww",
                  "rrrrrrryrrrrrrrr",
                  "rrrrryyyyyrrrrrr",
                  "rrrrrrryrrrrrrrr",
                  "wwwwwwryrwwwwwww",
                  "wwwwwwrrrwwwwwww",
                  "wwwwwwrrrwwwwwww",
                  "wwwwwwrrrwwwwwww"],
                 {"w": (250, 250, 250, 255), "r": (222, 24, 36, 255), "y": (250, 200, 30, 255)}),
    # white with a red saltire and a small shield
    "jersey": (["rrwwwwwwwwwwwwrr",
                "wrrwwwwyywwwwrrw",
                "wwrrwwwrrwwwrrww",
                "wwwrrwwrrwwrrwww",
                "wwwwrrwwwwrrwwww",
                "wwwwwrrrrrrwwwww",
                "wwwwrrwwwwrrwwww",
                "wwwrrwwwwwwrrwww",
                "wwrrwwwwwwwwrrww",
                "wrrwwwwwwwwwwrrw",
                "rrwwwwwwwwwwwwrr"],
               {"w": (250, 250, 250, 255), "r": (214, 20, 36, 255), "y": (250, 200, 30, 255)}),
    # red with a three-legged sign
    "isle_of_man": (["rrrrrrrrrrrrrrrr",
                     "rrrrrrrwwrrrrrrr",
                     "rrrrrrrrwrrrrrrr",
                     "rrrrrrrrwrrrrrrr",
                     "rrrrrrrywwrrrrrr",
                     "rrrrrrwwwrrrrrrr",
                     "rrrrrwwrrwwrrrrr",
                     "rrrrwwrrrrwwrrrr",
                     "rrrrywrrrrrwyrrr",
                     "rrrrrrrrrrrrrrrr",
                     "rrrrrrrrrrrrrrrr"],
                    {"w": (250, 250, 250, 255), "r": (206, 18, 40, 255), "y": (250, 200, 30, 255)}),
}


def load_source_flag(code):
    """A flag at the set's size, RGBA: a famfamfam file or a stand-in."""
    if code.startswith("standin:"):
        rows, pal = STANDINS[code.split(":", 1)[1]]
        return _shade(_grid(rows, pal))
    return Image.open(SOURCE / f"{code}.png").convert("RGBA")


def to_item(src):
    """14 × 12: the flag's middle 14 columns on rows 0..10, the last row clear. Flags narrower than 16
    are centred. Pure red is moved one step off (254, 0, 0), since the country list treats pure red as
    its transparent colour."""
    item = Image.new("RGBA", (14, 12), (255, 0, 0, 0))
    w, h = src.size
    h = min(h, 11)
    if w >= 14:
        left = (w - 14) // 2
        item.paste(src.crop((left, 0, left + 14, h)), (0, 0))
    else:
        item.paste(src.crop((0, 0, w, h)), ((14 - w) // 2, 0))
    a = np.array(item)
    pure = (a[..., 0] == 255) & (a[..., 1] == 0) & (a[..., 2] == 0) & (a[..., 3] > 0)
    a[pure, 0] = 254
    clear = a[..., 3] == 0
    a[clear] = (255, 0, 0, 0)
    return Image.fromarray(a, "RGBA")


def read_table():
    table = {k: [] for k in LISTS}
    for line in TABLE.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        lst, idx, country, source = line.split("\t")
        if int(idx) != len(table[lst]):
            raise SystemExit(f"flag table: {lst} entry {idx} out of order")
        table[lst].append((country, source))
    for k in LISTS:
        if len(table[k]) != COUNTS[k]:
            raise SystemExit(f"flag table: {k} has {len(table[k])} entries, not {COUNTS[k]}")
    return table


def make():
    for lst, entries in read_table().items():
        items = [to_item(load_source_flag(src)) for _, src in entries]
        save_list(items, "flags", lst, f"{len(items)} flags, 14×12")
