#!/usr/bin/python3
"""Regenerates every picture, sprite, animation, sound and tune of Zandrel under resources/, the resource
lines of resources/zandrel.qrc, the name list resources/README.md and resources/contact-sheet.png.

Deterministic: the same tools give the same files. Needs Debian's python3 with python3-pil and numpy,
and famfamfam-flag-png (scripts/install-deps.sh --tools installs them).

    tools/make_resources.py            everything
    tools/make_resources.py game icons only those groups (the qrc and the sheet are still rewritten
                                       from what is on disk)
"""
import re
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import art_common  # noqa: E402
from art_common import RES  # noqa: E402

GROUP_DIRS = ["pictures", "lists", "button", "anim", "flags", "sounds", "music"]

STEPS = {}


def step(name):
    def register(fn):
        STEPS[name] = fn
        return fn
    return register


@step("game")
def _game():
    import art_game
    art_game.make()


@step("icons")
def _icons():
    import art_icons
    art_icons.make()


@step("windows")
def _windows():
    import art_windows
    art_windows.make()


@step("button")
def _button():
    import art_button
    art_button.make()


@step("anim")
def _anim():
    import art_anim
    art_anim.make()


@step("flags")
def _flags():
    import flags
    flags.make()


@step("sounds")
def _sounds():
    import sounds
    sounds.make()


@step("music")
def _music():
    import music
    music.make()


def on_disk():
    """(group, name, ext) of every generated file now under resources/, in a stable order."""
    found = []
    for g in GROUP_DIRS:
        d = RES / g
        if not d.is_dir():
            continue
        for p in sorted(d.iterdir()):
            if p.is_file() and not p.name.startswith("."):
                found.append((g, p.stem, p.suffix[1:]))
    names = {}
    for g, n, e in found:
        if n in names:
            raise SystemExit(f"resource name used twice: {n} ({names[n]} and {g})")
        names[n] = g
    return found


def write_qrc(files):
    qrc = RES / "zandrel.qrc"
    text = qrc.read_text(encoding="utf-8")
    kept = []
    for line in text.splitlines():
        m = re.match(r"\s*<file>([^<]+)</file>", line)
        if m and m.group(1).split("/")[0] in GROUP_DIRS:
            continue
        kept.append(line)
    out = []
    for line in kept:
        if line.strip() == "</qresource>":
            out += [f"    <file>{g}/{n}.{e}</file>" for g, n, e in files]
        out.append(line)
    qrc.write_text("\n".join(out) + "\n", encoding="utf-8")


HOW_MADE = [
    "## How they are made", "",
    "One look throughout: light from the top left (raised things lit on their top and left edges, shadows",
    "down and right), the seven piece colours of art_common.PIECE_COLOURS, deep blue and violet",
    "backgrounds, gold trim, dark ink outlines, the Comic Relief face for lettering.", "",
    "- pictures (tools/art_game.py, art_icons.py, art_windows.py): drawn with Pillow at 4-8 times their",
    "  size and reduced with a box filter, so edges are clean at the exact size. The well \"PoleS\" is",
    "  drawn pixel by pixel in a 16-colour palette; its cells are pure black, the game's erase colour.",
    "  ImageSv3, ImageZamok1 and ImageZamok3 are opaque with RGB(0, 128, 0) round the figure (their",
    "  transparent colour); their edges are hard and no pixel of the figure is that green.",
    "  GAcFrame leaves its 200 × 250 photo window at (20, 20) wholly clear. GFree is an RGBA template.",
    "- lists (image lists, one horizontal strip each, item width in the PNG's ItemWidth text):",
    "  ImageList3Add the seven 20 × 20 cells; ImageList1 the six title pieces, opaque on silver with a",
    "  silver rim so that moving them a pixel a tick paints over their trail; ImageList4 the option",
    "  pictures (0 sound, 1 music, 2 English, 3 Russian, 4 sound off, 5 music off, 6 English and",
    "  7 Russian when not chosen; the two flags from famfamfam).",
    "- button (tools/art_button.py): the push button's caps and rows, built from the button's own row",
    "  palettes, so each cap continues the face's rows round its rounded end without a seam.",
    "- anim (tools/art_anim.py): GIFs with one palette for all frames and 1-bit transparency; every",
    "  figure has an ink outline so the cut edge looks right on any background. RxGIFAnL and RxGIFAnR",
    "  have 8 frames: 0 at rest, 1-4 rising to the turning point, 5-7 back.",
    "- flags (tools/flags.py, tools/flag_table.tsv): the public-domain famfamfam 16 × 11 flags, their",
    "  middle 14 columns on rows 0-10 with a clear last row; Guernsey, Jersey and the Isle of Man, which",
    "  the set lacks, and the neutral \"Unknown\" flag are drawn pixel by pixel. No flag pixel is pure red,",
    "  which the country list treats as transparent.",
    "- sounds (tools/sounds.py): synthesised with numpy (bells, marimba, soft brass, filtered noise),",
    "  44.1 kHz 16-bit mono WAV, faded in and out so they never click.",
    "- music (tools/music.py): a General MIDI file written note by note: 48 bars at 126 a minute",
    "  (about 91 s), marimba melody, flute, electric piano, bass, strings and drums; it ends on a",
    "  dominant seventh with a pick-up into its first note and stops exactly on the last bar line.", "",
]


def write_readme(files, infos):
    from PIL import Image
    lines = ["# Resources", "",
             "Generated by `tools/make_resources.py` (run `tools/make_resources.sh`); do not edit by hand.",
             "Every resource is found by its name alone: `zandrel::ResourceData`, `ResourceImage`,",
             "`ResourceMovie`, `ResourceImageList` in `ui/gui/resources.h`. Pictures keyed on green use",
             "RGB(0, 128, 0) as their transparent colour; the others carry alpha. See contact-sheet.png.", ""]
    by_group = {}
    for g, n, e in files:
        by_group.setdefault(g, []).append((n, e))
    for g in GROUP_DIRS:
        if g not in by_group:
            continue
        lines += [f"## {g}", "", "| Name | File | Size | Note |", "|---|---|---|---|"]
        for n, e in by_group[g]:
            p = RES / g / f"{n}.{e}"
            size = ""
            if e in ("png", "jpg", "gif"):
                with Image.open(p) as im:
                    size = f"{im.width} × {im.height}"
                    if e == "gif":
                        size += f", {im.n_frames} frames"
            lines.append(f"| {n} | {g}/{n}.{e} | {size} | {infos.get(n, '')} |")
        lines.append("")
    lines += HOW_MADE
    lines += ["## Outside material", "",
              "The flags are made from famfamfam-flag-png (public domain); see licences/famfamfam-flags.txt.",
              "The lettering uses the bundled Comic Relief and Liberation Sans (licences in fonts/licences).",
              "Everything else is drawn or synthesised by the generators in tools/.", ""]
    (RES / "README.md").write_text("\n".join(lines), encoding="utf-8")


def main(argv):
    wanted = argv[1:] or list(STEPS)
    for w in wanted:
        if w not in STEPS:
            raise SystemExit(f"unknown group {w}; known: {' '.join(STEPS)}")
    for w in wanted:
        print(f"making {w}", flush=True)
        STEPS[w]()
    files = on_disk()
    infos = {n: info for _, n, _, info in art_common.WRITTEN}
    readme_infos = {}
    old = RES / "README.md"
    if old.exists():
        for line in old.read_text(encoding="utf-8").splitlines():
            cells = [c.strip() for c in line.split("|")]
            if len(cells) == 6 and cells[1] and cells[1] != "Name" and not cells[1].startswith("-"):
                readme_infos[cells[1]] = cells[4]
    readme_infos.update(infos)
    write_qrc(files)
    write_readme(files, readme_infos)
    licences = RES / "licences"
    licences.mkdir(exist_ok=True)
    src = Path("/usr/share/doc/famfamfam-flag-png/copyright")
    if src.exists():
        shutil.copyfile(src, licences / "famfamfam-flags.txt")
    import contact_sheet
    contact_sheet.make([(g, n, e, readme_infos.get(n, "")) for g, n, e in files])
    print(f"{len(files)} resources")


if __name__ == "__main__":
    main(sys.argv)
