#!/usr/bin/python3
"""Builds the game's icon (assets/art/icon.py) into res/icons/: the scalable
quillmarch.svg and a PNG per freedesktop hicolor size,
res/icons/hicolor/NxN/apps/quillmarch.png. Usage: build_icons.py ROOT"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "assets", "art"))

import icon  # noqa: E402
import raster  # noqa: E402
from build_sheets import write_if_changed  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def main():
    root = sys.argv[1]
    out = os.path.join(root, "res", "icons")
    svg = icon.icon()
    os.makedirs(out, exist_ok=True)
    write_if_changed(os.path.join(out, "quillmarch.svg"), svg + "\n")
    raster.render_all([(svg, os.path.join(out, "hicolor", f"{n}x{n}", "apps", "quillmarch.png"), n, n)
                       for n in SIZES])


if __name__ == "__main__":
    main()
