#!/usr/bin/python3
"""Draws the program icon for the desktop's menus in the hicolor sizes, from the same badge the game
shows in its about box, into resources/desktop/icons/<size>/zandrel.png. Deterministic; the output is
committed, so building and packaging never need this (scripts/install-deps.sh --tools installs Pillow)."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import art_icons  # noqa: E402

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
OUT = Path(__file__).resolve().parent.parent / "resources" / "desktop" / "icons"


def main():
    for size in SIZES:
        img = art_icons.logo(size)
        if img.size != (size, size):
            raise SystemExit(f"icon drawn at {img.size}, must be {size} x {size}")
        folder = OUT / f"{size}x{size}"
        folder.mkdir(parents=True, exist_ok=True)
        img.save(folder / "zandrel.png", "PNG", optimize=True)
        print(f"{folder / 'zandrel.png'}")


if __name__ == "__main__":
    main()
