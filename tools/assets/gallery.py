#!/usr/bin/python3
"""Contact sheets for review: every picture, and every sprite sheet's frames
rebuilt at their untrimmed size from the generated layouts (so a wrong trim
offset shows as a jump), plus mock-ups of the play screens at game scale."""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from catalogue import SHEETS  # noqa: E402

BG = "#7a7a8a"


def run(cmd):
    subprocess.run(cmd, check=True)


def frames_of(root, name, layouts, tmp):
    form, fw, fh, n, sw, sh, _, _ = SHEETS[name]
    src = os.path.join(root, "res", "sprites", name + ".png")
    outs = []
    for k in range(n):
        out = os.path.join(tmp, f"{name}_{k + 1:02d}.png")
        W, H = int(round(fw)), int(fh)
        if form == "grid":
            x0 = int(round(k * fw))
            cmd = ["convert", src, "-crop", f"{W}x{H}+{x0}+0", "+repage"]
        else:
            fr = layouts[name][k]
            ox, oy = (fr["sx"], fr["sy"]) if fr["trimmed"] else (0, 0)
            cmd = ["convert", "-size", f"{W}x{H}", "xc:none", "(", src, "-crop",
                   f"{fr['w']}x{fr['h']}+{fr['x']}+{fr['y']}", "+repage", ")",
                   "-geometry", f"+{ox}+{oy}", "-composite"]
        cmd += ["-bordercolor", "#00000060", "-border", "1", out]
        outs.append((cmd, out))
    return outs


SCREENS = [("splash", None, 1000), ("menu", None, 3500)] + \
    [(f"bridge world {w}", ("bridge", 1 + 7 * (w - 1)), 2500) for w in range(1, 6)] + \
    [(f"cave world {w}", ("cave", 2 + 7 * (w - 1)), 2500) for w in range(1, 6)] + \
    [("picker", ("picker", None), 1500), ("info", ("share", None), 1500), ("hooray", ("hooray", None), 1500)]


def screens(root, out):
    """When the game has been built (build/quillmarch), screenshots of its
    screens with these assets, headless at a phone's size, one run each."""
    exe = os.path.join(root, "build", "quillmarch")
    if not os.path.exists(exe):
        return
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as tmp:
        def one(item):
            i, (label, go, wait) = item
            d = os.path.join(tmp, f"d{i}")
            os.makedirs(d)
            shot = os.path.join(tmp, f"{i:02d}.png")
            lines = ["wait 3500"] if go else []
            if go:
                scene, level = go
                if level:
                    lines.append(f"set on_deck {level}")
                    lines.append(f"set level {level}")
                lines.append(f"goto {scene}")
            lines += [f"wait {wait}", f"screenshot {shot}"]
            script = os.path.join(d, "s.qms")
            open(script, "w").write("\n".join(lines) + "\n")
            subprocess.run([exe, "--headless", "--size", "360x640", "--data-dir", d, "--script", script],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            return label, shot
        with ThreadPoolExecutor(4) as ex:
            shots = list(ex.map(one, enumerate(SCREENS)))
        args = []
        for l, f in shots:
            if os.path.exists(f):
                args += ["-label", l, f]
        if args:
            run(["montage"] + args + ["-tile", "6x", "-geometry", "240x427+4+4", "-background", BG,
                 os.path.join(out, "screens.png")])


def main():
    root, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    layouts = json.load(open(os.path.join(root, "tools", "assets", "generated_layouts.json")))
    res = os.path.join(root, "res")
    with tempfile.TemporaryDirectory() as tmp:
        jobs = []
        per_sheet = {}
        for name in sorted(SHEETS):
            fr = frames_of(root, name, layouts, tmp)
            per_sheet[name] = [o for _, o in fr]
            jobs += [c for c, _ in fr]
        with ThreadPoolExecutor(4) as ex:
            list(ex.map(run, jobs))
        rows = []
        for name in sorted(SHEETS):
            row = os.path.join(tmp, f"row_{name}.png")
            fw, fh = SHEETS[name][1], SHEETS[name][2]
            scale = max(1.0, 90.0 / fh) if fh < 90 else min(1.0, 150.0 / fh)
            run(["montage", "-label", "%t"] + per_sheet[name] +
                ["-tile", "x1", "-geometry", f"{int(fw * scale)}x{int(fh * scale)}+3+3", "-background", BG,
                 "-pointsize", "9", row])
            titled = os.path.join(tmp, f"t_{name}.png")
            run(["convert", row, "-gravity", "north", "-background", BG, "-splice", "0x16",
                 "-pointsize", "13", "-annotate", "+0+1", name, titled])
            rows.append(titled)
        half = (len(rows) + 1) // 2
        run(["convert", "-background", BG] + rows[:half] + ["-gravity", "west", "-append",
             os.path.join(out, "sprites_1.png")])
        run(["convert", "-background", BG] + rows[half:] + ["-gravity", "west", "-append",
             os.path.join(out, "sprites_2.png")])
    gfx = sorted(os.path.join(res, "gfx", f) for f in os.listdir(os.path.join(res, "gfx")))
    big = [g for g in gfx if os.path.basename(g) in (
        "castle_bg.png", "bridge_bg_1.png", "bridge_bg_2.png", "canyon.png", "chalk_walk.png",
        "final_bg.png", "bridge_bg_overlay.png", "cave_bg.png")]
    heads = [g for g in gfx if g.endswith("_top.png") or g.endswith("_bottom.png")]
    small = [g for g in gfx if g not in big and g not in heads] + [os.path.join(res, "share_img.png")]
    run(["montage", "-label", "%f %wx%h"] + big + ["-tile", "4x", "-geometry", "240x400+4+4",
         "-background", BG, os.path.join(out, "backgrounds.png")])
    run(["montage", "-label", "%f %wx%h"] + small + ["-tile", "7x", "-geometry", "150x150>+4+4",
         "-background", BG, os.path.join(out, "pictures.png")])
    # headings: each pair stacked at its display proportions, tinted gold
    pairs = sorted({g.rsplit("_", 1)[0] for g in heads})
    with tempfile.TemporaryDirectory() as tmp:
        imgs = []
        for base in pairs:
            o = os.path.join(tmp, os.path.basename(base) + ".png")
            if base.endswith("ye_ole_death"):
                top = ["(", base + "_top.png", "-resize", "20%x30%!", ")"]
                bot = ["(", base + "_bottom.png", "-resize", "30%x20%!", ")"]
            else:
                top = ["(", base + "_top.png", "-resize", "50%", ")"]
                bot = ["(", base + "_bottom.png", "-resize", "50%", ")"]
            run(["convert", "-background", "none"] + top + ["(", "+clone", "-fill", "rgb(255,247,31)",
                 "-colorize", "0", ")", "+delete"] + bot + ["-append", o])
            t = os.path.join(tmp, "tt_" + os.path.basename(o))
            run(["convert", o, "(", "+clone", "-fill", "rgb(255,230,60)", "-colorize", "100", ")",
                 "-compose", "multiply", "-composite", "(", o, "-alpha", "extract", ")", "-compose",
                 "copyopacity", "-composite", t])
            imgs.append(t)
        run(["montage", "-label", "%t"] + imgs + ["-tile", "3x", "-geometry", "+8+8", "-background", "#3a2a4a",
             os.path.join(out, "headings.png")])
    screens(root, out)
    print("\n".join(sorted(os.path.join(out, f) for f in os.listdir(out) if f.endswith(".png"))))


if __name__ == "__main__":
    main()
