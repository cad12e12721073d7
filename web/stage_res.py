#!/usr/bin/env python3
"""Stages the assets the web build packs into its data file.

    stage_res.py RES_DIR OUT_DIR

A copy of RES_DIR without what the page does not load: the desktop icons,
and the 3x pictures (the page's canvas has at most two device pixels per
CSS pixel, so it loads the 1x or 2x ones). A file whose staged copy is
already the same is not rewritten, so an unchanged build does not pack
again; staged files no longer in RES_DIR are removed.
"""
import os
import sys

SKIP_DIRS = {'icons', '3x'}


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
    if len(sys.argv) != 3:
        sys.exit('usage: stage_res.py RES_DIR OUT_DIR')
    res, out = sys.argv[1], sys.argv[2]
    if not os.path.isdir(res):
        sys.exit(f'stage_res.py: no assets directory {res}')
    wanted = set()
    for dirpath, dirnames, filenames in os.walk(res):
        rel_dir = os.path.relpath(dirpath, res)
        dirnames[:] = sorted(d for d in dirnames if not (rel_dir == '.' and d in SKIP_DIRS))
        for name in sorted(filenames):
            rel = os.path.normpath(os.path.join(rel_dir, name))
            with open(os.path.join(dirpath, name), 'rb') as f:
                put(os.path.join(out, rel), f.read())
            wanted.add(rel)
    for dirpath, _, filenames in os.walk(out):
        for name in filenames:
            rel = os.path.normpath(os.path.relpath(os.path.join(dirpath, name), out))
            if rel not in wanted:
                os.remove(os.path.join(dirpath, name))


if __name__ == '__main__':
    main()
