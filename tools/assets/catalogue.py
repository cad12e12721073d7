"""The game's sprite-sheet catalogue: the fixed facts every sheet image and
its C++ description must agree on (frame counts, untrimmed frame sizes,
sheet sizes, frame names and the one animation sequence of each sheet).
"""


def rng(a, b):
    return list(range(a, b + 1))


def names(fmt, a, b):
    return [fmt.format(i) for i in range(a, b + 1)]


# name: (form, frame_w, frame_h, frames, sheet_w, sheet_h, frame_names or None,
#        (seq_name, entries, duration_ms, bounce, loops))
SHEETS = {
    "apple": ("grid", 100, 100, 5, 500, 100, names("Apple{}", 1, 5),
              ("sparkle", [1] * 10 + rng(2, 5), 2000, False, 0)),
    "bat": ("grid", 32, 32, 4, 128, 32, None, ("fly", rng(2, 4), 500, True, 0)),
    "bee": ("grid", 128, 116, 4, 512, 116, None, ("fly", rng(1, 4), 500, True, 0)),
    "bug": ("grid", 84, 100, 4, 336, 100, None, ("fly", rng(1, 4), 350, True, 0)),
    "cherry": ("list", 80, 80, 3, 204, 74, ["Cherry", "Cherry2", "Cherry3"],
               ("sparkle", [1, 1, 1, 2], 1500, False, 0)),
    "chest": ("grid", 125, 125, 2, 250, 125, None, ("slam", [1, 2], 2000, True, 0)),
    "coin": ("grid", 64, 64, 4, 256, 64, names("coin{}", 1, 4),
             ("sparkle", [1] * 6 + rng(2, 4), 1000, False, 0)),
    "door": ("grid", 59, 66, 2, 118, 66, None, ("slam", [1, 2], 100, False, 0)),
    "dragon": ("list", 170, 180, 9, 630, 256, names("dragon{}", 1, 9),
               ("fly", rng(1, 5) + [6, 6], 500, False, 1)),
    "eagle": ("list", 311, 168, 4, 303, 544, names("frame_character_Attack_{:03d}", 0, 3),
              ("fly", rng(2, 4), 500, True, 0)),
    "eyeball": ("grid", 22, 32, 4, 88, 32, None, ("fly", rng(1, 4), 500, True, 0)),
    "fb": ("grid", 32, 32, 3, 96, 32, None, ("fly", rng(1, 3), 500, False, 0)),
    "fb2": ("list", 330, 330, 12, 448, 468, names("Smoke 4_{:05d}-x", 0, 11),
            ("poof", rng(1, 12), 1250, False, 1)),
    "fire_bird": ("list", 85, 85, 8, 85, 480, names("fenixvuela{:04d}", 1, 8),
                  ("fly", rng(6, 8), 1000, True, 0)),
    "gem": ("grid", 120, 120, 6, 720, 120, names("gem{}", 1, 6),
            ("sparkle", [1] * 10 + rng(2, 6), 1000, True, 0)),
    "greenie": ("list", 283, 180, 4, 739, 168, names("greenie-run_{}", 0, 3),
                ("sparkle", rng(1, 4), 500, False, 1)),
    "key": ("list", 256, 256, 3, 774, 258, ["Key", "Key2", "Key3"],
            ("sparkle", [1, 1, 1, 2, 3], 1000, True, 0)),
    "knight": ("list", 80, 65, 6, 50, 370, names("walk{}", 1, 6), ("fly", rng(1, 6), 500, False, 0)),
    "main_char_run": ("list", 150, 200, 6, 840, 202, names("Run_{:03d}-x", 0, 5),
                      ("fly", rng(1, 6), 500, False, 0)),
    "oinker": ("list", 80, 60, 8, 254, 92, names("enemigos 04 walk{:04d}", 1, 8),
               ("fly", rng(1, 7), 500, False, 0)),
    "orge": ("list", 115, 104, 14, 495, 160, names("boss 01 walk{:04d}", 1, 14),
             ("walk", rng(1, 14), 450, True, 0)),
    "phoenix": ("list", 95, 70, 3, 51, 162, names("enemigos 20 vuela{:04d}", 1, 3),
                ("fly", rng(1, 3), 750, True, 0)),
    "red_dragon": ("list", 336, 247, 9, 898, 391, names("death-attack1_{}", 0, 8),
                   ("fly", [4] + rng(1, 4), 1000, False, 1)),
    "skeleton": ("list", 200, 179, 6, 924, 177, names("Run{:04d}_X", 0, 5),
                 ("fly", rng(1, 6), 500, True, 0)),
    "slug": ("grid", 104.5, 79, 4, 418, 79, None, ("fly", rng(1, 4), 500, True, 0)),
    "spider": ("list", 110, 75, 20, 442, 242, names("boss 02 walk{:04d}", 1, 20),
               ("walk", rng(1, 20), 300, True, 0)),
    "spike": ("list", 32, 20, 3, 66, 30, names("spike_{}", 1, 3),
              ("up", [3, 2] + [1] * 11, 500, True, 1)),
    "twin": ("list", 287, 186, 4, 560, 168, names("twin-run_{}_ns", 0, 3),
             ("sparkle", rng(1, 4), 1500, True, 0)),
}

# Frames that are one picture: frame -> the earlier frame it repeats.
SHARED = {
    "greenie": {4: 1},
    "red_dragon": {9: 1},
    "twin": {4: 1, 3: 2},
}

# Hand-placed list layouts: frame -> (x, y, w, h, trimmed, sx, sy).
FIXED = {
    "spike": {1: (1, 1, 32, 20, False, 0, 0),
              2: (35, 1, 30, 16, True, 1, 4),
              3: (35, 19, 28, 10, True, 2, 10)},
    "key": {1: (1, 1, 256, 256, False, 0, 0),
            2: (259, 1, 256, 256, False, 0, 0),
            3: (517, 1, 256, 256, False, 0, 0)},
}
