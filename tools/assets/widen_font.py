#!/usr/bin/python3
"""Writes a TrueType copy of a font with every glyph, advance widths and
kerning included, widened by a factor (the word space excepted). Captions the screens draw squashed
(horizontal scale about half the vertical one) come out in the face's own
proportions. Needs python3-fontforge.
Usage: widen_font.py SOURCE DEST FACTOR FAMILY"""
import sys

import fontforge
import psMat

src, dst, factor, family = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
f = fontforge.open(src)
# Only what the game writes: printable ASCII and Latin-1. The face covers
# far more (it is made for medieval texts), which would only be download.
f.selection.none()
f.selection.select(("ranges", "unicode"), 0x20, 0x7E)
f.selection.select(("ranges", "unicode", "more"), 0xA0, 0xFF)
f.selection.invert()
for g in list(f.selection.byGlyphs):
    if g.glyphname not in (".notdef",):
        f.removeGlyph(g)
if factor != 1.0:
    space = f["space"].width
    f.selection.all()
    f.transform(psMat.scale(factor, 1.0))
    # The word space keeps its width: the captions space their letters out
    # with it ("P l a y"), and widened it would push them past their plaques.
    f["space"].width = space
# Named apart from the face it comes from, so it is never mistaken for it.
f.familyname = family
f.fullname = family
f.fontname = family.replace(" ", "")
f.generate(dst, flags=("opentype",))
