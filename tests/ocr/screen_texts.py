#!/usr/bin/python3
"""Reads the plain-language texts of four screens with OCR, as a player
would have to: the exit tally, the death popup, the menu's Play button and
the completion screen, rendered headless at 540x960. Each text is cut out
of the screenshot by the bounds its objects report, enlarged and handed to
tesseract; what it reads must match the text ignoring case and spaces.
Needs tesseract-ocr and imagemagick (tools/install-deps installs them).
Usage: screen_texts.py QUILLMARCH_EXE
With QM_OCR_KEEP=DIR (an empty directory) the shots and the prepared crops
are left there to look at."""
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(HERE, "..", "scenarios")
SIZE = (540, 960)


def route(name, first, last):
    """The lines of a scenario from the one starting with `first` to the one
    starting with `last`, both included."""
    out, on = [], False
    with open(os.path.join(SCENARIOS, name)) as f:
        for line in f:
            on = on or line.startswith(first)
            if on and not line.startswith("#!"):
                out.append(line.rstrip("\n"))
            if on and line.startswith(last):
                break
    return out


# Each screen: the script that brings it up (it ends on the moment to read).
SCREENS = {
    "tally": route("cave_menu_tally.qms", "wait 3900", "touch ended") + ["wait 450"],
    "death": route("bridge_spike_death.qms", "set on_deck 3", "touch ended") + ["wait 1000"],
    "menu": ["goto menu", "wait 1500"],
    "completion": ["goto hooray", "wait 3000"],
}

# How a text's letters are made black on white for reading, each enlarged:
# white letters (with their dark rim, on any art) by brightness; gilded
# ones (a yellow fill inside a dark outline, on pale parchment) by their
# colour, the fill alone; dark ones on parchment by brightness.
WHITE = ["-resize", "200%", "-colorspace", "gray", "-threshold", "60%", "-negate"]
GILDED = ["-fx", "(r > 0.5 && b < 0.35) ? 0 : 1", "-resize", "200%"]
DARK = ["-resize", "300%", "-colorspace", "gray", "-threshold", "55%"]

# (screen, objects whose bounds hold the text, part of those bounds as
# fractions (x1, y1, x2, y2), how its letters stand out, expected text)
TEXTS = [
    ("tally", ["carrying_text"], (0, 0, 1, 1), WHITE, "carrying + 5"),
    ("tally", ["world_bonus_text"], (0, 0, 1, 1), WHITE, "world bonus x 1"),
    ("death", ["gfx_text_top", "gfx_text_bottom"], (0, 0, 1, 1), GILDED, "Ye Ole Death"),
    ("menu", ["play_text"], (0, 0, 1, 1), WHITE, "Play"),
    ("completion", ["button_text"], (0, 0, 1, 1), WHITE, "HOORAY"),
    ("completion", ["congrats"], (0.1, 0.72, 0.9, 0.86), GILDED, "Huzzah!"),
    ("completion", ["congrats"], (0.1, 0.86, 0.9, 0.97), DARK, "Brevenhal is free"),
]


def shoot(exe, screen, tmp):
    """Screenshot path and final state of one screen."""
    d = os.path.join(tmp, screen)
    os.makedirs(d)
    png = os.path.join(d, "shot.png")
    script = SCREENS[screen] + ["screenshot " + png, "state", "quit"]
    p = subprocess.run([exe, "--headless", "--size", "%dx%d" % SIZE, "--epoch", "1700000000",
                        "--data-dir", os.path.join(d, "data"), "--script", "-"],
                       input="\n".join(script) + "\n", capture_output=True, text=True, cwd=d,
                       timeout=120)
    if p.returncode != 0:
        raise RuntimeError(f"{screen}: exit {p.returncode}: {p.stderr.strip()[-400:]}")
    states = [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{")]
    return png, states[-1]


def crop_box(state, names, part):
    """Pixel box (x, y, w, h) of the given part of the objects' bounds."""
    c = state["content"]
    k = SIZE[0] / (c["xMax"] - c["xMin"])
    bs = [state["objects"][n]["bounds"] for n in names]
    x1, y1 = min(b[0] for b in bs), min(b[1] for b in bs)
    x2, y2 = max(b[2] for b in bs), max(b[3] for b in bs)
    px1, px2 = x1 + (x2 - x1) * part[0], x1 + (x2 - x1) * part[2]
    py1, py2 = y1 + (y2 - y1) * part[1], y1 + (y2 - y1) * part[3]
    pad = 4
    X1 = max(0, int((px1 - c["xMin"]) * k) - pad)
    Y1 = max(0, int((py1 - c["yMin"]) * k) - pad)
    X2 = min(SIZE[0], int((px2 - c["xMin"]) * k) + pad)
    Y2 = min(SIZE[1], int((py2 - c["yMin"]) * k) + pad)
    return X1, Y1, X2 - X1, Y2 - Y1


def read(png, box, look, out):
    x, y, w, h = box
    cmd = ["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", *look,
           "-bordercolor", "white", "-border", "20", out]
    subprocess.run(cmd, check=True)
    p = subprocess.run(["tesseract", out, "-", "--psm", "7"], capture_output=True, text=True,
                       check=True)
    return p.stdout.strip()


def norm(s):
    """Case and spaces ignored, and stray marks at either end: the crop's
    edges can catch a sliver of the art beside the text."""
    return re.sub(r"\s+", "", s).lower().strip("'\"`‘’“”,.;:_-~")


def main():
    exe = os.path.abspath(sys.argv[1])
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        tmp = os.environ.get("QM_OCR_KEEP", tmp)
        shots = {s: shoot(exe, s, tmp) for s in SCREENS}
        for i, (screen, names, part, look, want) in enumerate(TEXTS):
            png, state = shots[screen]
            got = read(png, crop_box(state, names, part), look, os.path.join(tmp, f"text{i}.png"))
            ok = norm(got) == norm(want)
            failed += not ok
            print(f"{'ok  ' if ok else 'FAIL'} {screen}: want {want!r}, read {got!r}")
    print(f"{len(TEXTS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
