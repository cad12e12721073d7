"""Where each list-form sheet's frames go.

A plan gives, for one sheet, the drawing box (the part of the untrimmed
frame a picture may cover, and its offset inside that frame) and a slot in
the sheet image for every distinct picture. Slots are laid in rows with a
one-pixel gutter so that every sheet comes out at exactly the size the
catalogue fixes; the final packed rectangle of a frame is the tight box of
its visible pixels inside its slot.
"""
from catalogue import FIXED, SHARED, SHEETS


def _rows(cols, n, slot_w, slot_h, pitch_x, pitch_y):
    return [(1 + (i % cols) * pitch_x, 1 + (i // cols) * pitch_y) for i in range(n)]


# name: (box_w, box_h, box_x, box_y, cols, pitch_x, pitch_y)
_GRID_OF_SLOTS = {
    "cherry": (66, 72, 7, 4, 3, 68, 0),
    "dragon": (124, 126, 23, 27, 5, 126, 128),
    "eagle": (301, 134, 5, 17, 1, 0, 136),
    "fb2": (110, 154, 110, 88, 4, 112, 156),
    "fire_bird": (83, 58, 1, 14, 1, 0, 60),
    "greenie": (244, 166, 20, 7, 3, 246, 0),
    "knight": (48, 60, 16, 3, 1, 0, 61),
    "main_char_run": (138, 200, 6, 0, 6, 140, 0),
    "oinker": (61, 44, 10, 14, 4, 63, 46),
    "orge": (68, 78, 24, 24, 7, 70, 80),
    "phoenix": (49, 52, 23, 9, 1, 0, 54),
    "red_dragon": (222, 193, 57, 27, 4, 224, 196),
    "skeleton": (152, 175, 24, 2, 6, 154, 0),
    "spider": (86, 58, 12, 9, 5, 88, 60),
    "twin": (278, 166, 5, 10, 2, 280, 0),
}


def distinct_frames(name):
    """Frame numbers (1-based) that carry their own picture."""
    n = SHEETS[name][3]
    shared = SHARED.get(name, {})
    return [f for f in range(1, n + 1) if f not in shared]


def plan(name):
    """Returns {frame: (slot_x, slot_y, box_w, box_h, box_x, box_y, fixed)} for
    every distinct frame of a list-form sheet."""
    if name in FIXED:
        out = {}
        for f, (x, y, w, h, trimmed, sx, sy) in FIXED[name].items():
            out[f] = (x, y, w, h, sx, sy, True)
        return out
    bw, bh, bx, by, cols, px, py = _GRID_OF_SLOTS[name]
    frames = distinct_frames(name)
    slots = _rows(cols, len(frames), bw, bh, px, py)
    return {f: (sx, sy, bw, bh, bx, by, False) for f, (sx, sy) in zip(frames, slots)}


def check(name):
    """Raises if a plan's slots leave the sheet or overlap, or if a drawing
    box does not lie inside the untrimmed frame."""
    form, fw, fh, n, sw, sh, _, _ = SHEETS[name]
    p = plan(name)
    rects = []
    for f, (x, y, w, h, bx, by, _) in p.items():
        if x < 0 or y < 0 or x + w > sw or y + h > sh:
            raise ValueError(f"{name}: slot of frame {f} leaves the {sw}x{sh} sheet")
        if bx < 0 or by < 0 or bx + w > fw or by + h > fh:
            raise ValueError(f"{name}: box of frame {f} leaves the {fw}x{fh} frame")
        for (x2, y2, w2, h2) in rects:
            if x < x2 + w2 and x2 < x + w and y < y2 + h2 and y2 < y + h:
                raise ValueError(f"{name}: slots overlap at frame {f}")
        rects.append((x, y, w, h))
    return p
