#!/usr/bin/env python3
"""Stages the assets the web build packs into its data file.

    stage_res.py RES_DIR OUT_DIR

A copy of RES_DIR without what the page does not load (the desktop icons),
with the DejaVu fonts cut down to the characters the game can draw: every
text the game shows is printable ASCII, and Latin-1 and the common
typographic punctuation are kept as a margin. The cut fonts are renamed
(their licence asks modified copies not to carry the original names) and
their licence file travels with them. A file whose staged copy is already
the same is not rewritten, so an unchanged build does not pack again.
"""
import io
import logging
import os
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SKIP_DIRS = {'icons'}
CUT_FONTS = {'fonts/DejaVuSans.ttf': 'Quillmarch Sans',
             'fonts/DejaVuSans-Bold.ttf': 'Quillmarch Sans'}
UNICODES = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) +
            [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC])


def cut_font(src, family):
    font = TTFont(src)
    opts = subset.Options()
    opts.name_IDs = ['*']
    opts.name_languages = ['*']
    opts.notdef_outline = True
    opts.hinting = True
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=UNICODES)
    sub.subset(font)
    style = font['name'].getDebugName(2) or 'Book'
    for rec in font['name'].names:
        if rec.nameID in (1, 16):
            rec.string = family
        elif rec.nameID in (4, 18):
            rec.string = f'{family} {style}'
        elif rec.nameID in (3, 6):
            rec.string = f'{family}-{style}'.replace(' ', '')
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def put(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main():
    logging.getLogger('fontTools').setLevel(logging.ERROR)   # tables it drops, by design
    if len(sys.argv) != 3:
        sys.exit('usage: stage_res.py RES_DIR OUT_DIR')
    res, out = sys.argv[1], sys.argv[2]
    wanted = set()
    for dirpath, dirnames, filenames in os.walk(res):
        rel_dir = os.path.relpath(dirpath, res)
        dirnames[:] = sorted(d for d in dirnames if not (rel_dir == '.' and d in SKIP_DIRS))
        for name in sorted(filenames):
            rel = os.path.normpath(os.path.join(rel_dir, name))
            src = os.path.join(dirpath, name)
            if rel in CUT_FONTS:
                data = cut_font(src, CUT_FONTS[rel])
            else:
                with open(src, 'rb') as f:
                    data = f.read()
            put(os.path.join(out, rel), data)
            wanted.add(rel)
    # Files no longer in the source are dropped.
    for dirpath, _, filenames in os.walk(out):
        for name in filenames:
            rel = os.path.normpath(os.path.relpath(os.path.join(dirpath, name), out))
            if rel not in wanted:
                os.remove(os.path.join(dirpath, name))


if __name__ == '__main__':
    main()
