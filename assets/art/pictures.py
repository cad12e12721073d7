"""The game's still pictures ("gfx/..." and "share_img.png").

PICTURES maps a file name to (pixel width, pixel height, display size in
content units, drawing function). A drawing function takes a Pic of the
picture's size and draws into it. Backgrounds are drawn portrait at
480 x 800 and are stretched by the game to the visible screen, so nothing
in them may depend on an exact aspect; the bridge's walkway sits at the
heights the bridge screen's floor uses (top of the floor at 0.76 of the
height).
"""
import math
import random

from common import OUT, Pic, limb, shade, sparkle, star

FONT = "Junicode Two Beta"     # bold: the face of inner-sanctum.regular.ttf, unwidened


# ---------------------------------------------------------------- helpers

def sky(p, stops):
    p.rect(0, 0, p.w, p.h, p.lin(stops))


def stars(p, n, y_max, seed, color="#fffbe6"):
    r = random.Random(seed)
    for _ in range(n):
        x, y = r.uniform(0, p.w), r.uniform(0, y_max)
        s = r.uniform(0.6, 1.8)
        p.circle(x, y, s, color, extra=f'opacity="{r.uniform(0.35, 0.95):.2f}"')


def ridge(p, y, amp, color, seed, step=40, jag=0.5, outline=True, sw=3):
    """A filled band from a jagged line at height y down to the bottom."""
    r = random.Random(seed)
    pts = [(-10, p.h + 10)]
    x = -10
    while x < p.w + 50:
        pts.append((x, y + r.uniform(-amp, amp) * (1 if r.random() < jag else 0.4)))
        x += step * r.uniform(0.6, 1.3)
    pts.append((p.w + 10, p.h + 10))
    p.poly(pts, color, sw if outline else 0)


def hills(p, y, amp, color, seed, n=4, sw=3):
    r = random.Random(seed)
    d = f"M-10,{p.h + 10} L-10,{y}"
    x = -10
    seg = (p.w + 20) / n
    for i in range(n):
        cx = x + seg / 2
        d += f" Q{cx},{y - amp * r.uniform(0.5, 1.3)} {x + seg},{y + r.uniform(-amp, amp) * 0.3}"
        x += seg
    d += f" L{p.w + 10},{p.h + 10} Z"
    p.path(d, color, sw)


def mountains(p, base, height, color, seed, n=5, snow=None, light=0.22, dark=-0.3, sw=2.5):
    """A range of peaks standing on y = base: each peak lit on its left
    flank and shaded on its right, with an optional snow or rock cap."""
    r = random.Random(seed)
    xs = sorted(r.uniform(-40, p.w + 40) for _ in range(n))
    for x in xs:
        hw = r.uniform(0.7, 1.2) * p.w / n * 1.6
        ht = height * r.uniform(0.6, 1.0)
        top = (x + r.uniform(-0.1, 0.1) * hw, base - ht)
        left, right = (x - hw, base + 4), (x + hw, base + 4)
        mid = (x + hw * 0.12, base + 4)
        p.poly([left, top, right], color, sw)
        p.poly([left, top, (top[0] - hw * 0.05, top[1] + ht * 0.5), mid], shade(color, light))
        p.poly([top, right, (x + hw * 0.45, base + 4), (top[0] + hw * 0.08, top[1] + ht * 0.45)],
               shade(color, dark), extra='opacity="0.6"')
        if snow:
            cap = 0.28
            pts = [(top[0] - hw * cap, top[1] + ht * cap), top, (top[0] + hw * cap, top[1] + ht * cap)]
            jag = [(top[0] + hw * cap * f, top[1] + ht * cap * (0.75 + 0.25 * ((i % 2) * 2 - 1) * 0.5))
                   for i, f in enumerate((0.6, 0.2, -0.2, -0.6))]
            p.poly(pts + jag, snow, sw * 0.7)
        p.poly([left, top, right], "none", sw)


def cloud(p, x, y, s, color="#ffffff", alpha=0.8):
    g = p.lin([(0, shade(color, 0.3)), (1, shade(color, -0.25))])
    p.open(extra=f'opacity="{alpha}"')
    for dx, dy, r in ((0, 0, 1), (-1.1, 0.3, 0.7), (1.1, 0.35, 0.75), (0.5, -0.5, 0.7), (-0.5, -0.35, 0.6)):
        p.circle(x + dx * s, y + dy * s, r * s, g)
    p.rect(x - 1.7 * s, y + 0.2 * s, 3.5 * s, 0.8 * s, g, rx=0.4 * s)
    p.close()


def streak(p, x, y, length, color, alpha, sw):
    p.path(f"M{x},{y} q{length * 0.5},{-sw} {length},0", "none", sw, stroke=color,
           extra=f'opacity="{alpha}"')


def cliff(p, side, top, color, seed, width=0.2):
    """A rock cliff on one side of the chasm, from `top` down."""
    r = random.Random(seed)
    w = p.w * width
    g = p.lin([(0, shade(color, 0.25)), (1, shade(color, -0.45))], x2=1 if side < 0 else 0, y2=1, x1=0 if side < 0 else 1)
    if side < 0:
        pts = [(-10, top), (w, top)]
        y = top
        while y < p.h:
            y += r.uniform(30, 70)
            pts.append((w * r.uniform(0.55, 1.05), y))
        pts += [(-10, p.h + 10)]
    else:
        pts = [(p.w + 10, top), (p.w - w, top)]
        y = top
        while y < p.h:
            y += r.uniform(30, 70)
            pts.append((p.w - w * r.uniform(0.55, 1.05), y))
        pts += [(p.w + 10, p.h + 10)]
    p.poly(pts, g, 3)
    for i in range(6):
        yy = top + 30 + i * (p.h - top) / 6
        xx = (w * 0.4) if side < 0 else (p.w - w * 0.4)
        p.path(f"M{xx - 16},{yy} q14,8 30,-2", "none", 2, stroke=shade(color, -0.5), extra='opacity="0.6"')


def castle(p, x, y, s, body, dark, window="#ffcf5a"):
    """A castle silhouette whose base is at (x, y), s = scale."""
    g = p.lin([(0, shade(body, 0.15)), (1, shade(body, -0.35))])

    def tower(tx, tw, th, roof=True):
        p.rect(tx - tw / 2, y - th, tw, th, g, sw=2.5)
        for i in range(3):
            p.rect(tx - tw / 2 + i * tw / 3 + 1, y - th - tw * 0.14, tw / 3 - 4, tw * 0.16, g, sw=2)
        if roof:
            p.poly([(tx - tw * 0.62, y - th), (tx, y - th - tw * 1.2), (tx + tw * 0.62, y - th)], dark, 2.5)
            p.line(tx, y - th - tw * 1.2, tx, y - th - tw * 1.55, OUT, 1.5)
            p.poly([(tx, y - th - tw * 1.55), (tx + tw * 0.4, y - th - tw * 1.45), (tx, y - th - tw * 1.35)],
                   "#d8342a", 1)
        for wy in (0.35, 0.6):
            p.rect(tx - tw * 0.12, y - th * (1 - wy), tw * 0.24, th * 0.1, window, rx=tw * 0.1, sw=1.2)

    p.rect(x - 110 * s, y - 90 * s, 220 * s, 90 * s, g, sw=2.5)
    for i in range(11):
        p.rect(x - 110 * s + i * 20 * s + 2, y - 100 * s, 12 * s, 11 * s, g, sw=2)
    tower(x - 110 * s, 46 * s, 150 * s)
    tower(x + 110 * s, 46 * s, 150 * s)
    tower(x - 45 * s, 38 * s, 195 * s)
    tower(x + 45 * s, 38 * s, 175 * s)
    tower(x, 56 * s, 250 * s)
    p.path(f"M{x - 22 * s},{y} L{x - 22 * s},{y - 40 * s} Q{x},{y - 66 * s} {x + 22 * s},{y - 40 * s} L{x + 22 * s},{y} Z",
           "#2a1608", 2)
    for wx in (-80, -20, 20, 80):
        p.rect(x + wx * s - 4, y - 70 * s, 8, 14 * s, window, rx=3, sw=1)


def torch(p, x, y, s=1.0):
    glow = p.rad([(0, "#ffd27a", 0.55), (1, "#ff8a2a", 0)])
    p.circle(x, y - 12 * s, 70 * s, glow)
    p.poly([(x - 5 * s, y - 6 * s), (x + 5 * s, y - 6 * s), (x + 2 * s, y + 22 * s), (x - 2 * s, y + 22 * s)],
           "#6b3f1c", 1.5)
    p.path(f"M{x},{y - 30 * s} Q{x + 10 * s},{y - 14 * s} {x + 6 * s},{y - 6 * s} L{x - 6 * s},{y - 6 * s} "
           f"Q{x - 10 * s},{y - 16 * s} {x},{y - 30 * s} Z", p.lin([(0, "#fff3a0"), (1, "#ff7a1a")]), 1.2,
           stroke="#a8300a")


# ---------------------------------------------------------------- backgrounds

def castle_bg(p):
    sky(p, [(0, "#1d1240"), (0.35, "#5a2a6e"), (0.62, "#d0607a"), (0.8, "#f7a25a")])
    stars(p, 90, p.h * 0.45, 3)
    p.circle(p.w * 0.78, p.h * 0.14, 38, p.rad([(0, "#fffbe0"), (1, "#f2dca0")]), 2, stroke="#c8b070")
    p.circle(p.w * 0.78, p.h * 0.14, 90, p.rad([(0, "#fff2c0", 0.35), (1, "#fff2c0", 0)]))
    for i, (x, y, s) in enumerate(((90, 260, 26), (360, 330, 20), (210, 400, 16))):
        cloud(p, x, y, s, "#e8a0b8", 0.55)
    hills(p, p.h * 0.66, 60, "#4a2a5e", 5, 3)
    castle(p, p.w * 0.5, p.h * 0.7, 0.95, "#5a4a7a", "#3a2450")
    hills(p, p.h * 0.76, 40, "#2f3a5a", 8, 4)
    hills(p, p.h * 0.86, 30, "#1f2a3a", 11, 3)
    r = random.Random(4)
    for i in range(14):   # dark pines on the near hill
        x = r.uniform(0, p.w)
        y = p.h * 0.84 + r.uniform(0, 60)
        s = r.uniform(18, 32)
        p.poly([(x - s * 0.5, y), (x, y - s * 1.8), (x + s * 0.5, y)], "#16202a", 2)


def _bridge_world(p, sky_stops, far, mid, near, cliff_col, seed, extra=None, chasm="#0c0810", snow=None):
    sky(p, sky_stops)
    if extra:
        extra(p, "sky")
    if far:
        mountains(p, p.h * 0.5, p.h * 0.17, far, seed, 5, snow=snow, sw=2)
        p.rect(0, p.h * 0.3, p.w, p.h * 0.25, p.lin([(0, sky_stops[-1][1], 0), (1, sky_stops[-1][1], 0.45)]))
        mountains(p, p.h * 0.58, p.h * 0.11, mid, seed + 1, 6, sw=2.5)
        p.rect(-5, p.h * 0.575, p.w + 10, p.h * 0.06, p.lin([(0, shade(mid, -0.1)), (1, shade(near, -0.1))]), sw=2.5)
    if extra:
        extra(p, "mid")
    # the chasm under the walkway
    p.rect(0, p.h * 0.62, p.w, p.h * 0.38, p.lin([(0, shade(near, -0.2)), (1, chasm)]))
    cliff(p, -1, p.h * 0.62, cliff_col, seed + 2, 0.2)
    cliff(p, 1, p.h * 0.62, cliff_col, seed + 3, 0.22)
    if extra:
        extra(p, "near")


def bridge_bg_1(p):
    def extra(p, layer):
        if layer == "sky":
            stars(p, 40, p.h * 0.25, 7)
            for i in range(9):
                streak(p, 20 + (i * 97) % 420, 80 + i * 34, 140, "#e8c8f0", 0.35, 5)
            cloud(p, 120, 170, 22, "#c8a0e0", 0.5)
            cloud(p, 380, 250, 28, "#b890d8", 0.45)
        if layer == "near":
            for i in range(6):
                streak(p, (i * 131) % 480 - 40, 560 + i * 40, 220, "#d8b8f0", 0.25, 3)
    _bridge_world(p, [(0, "#241447"), (0.45, "#6a3a8a"), (0.75, "#c87aa8")],
                  "#5a3a7e", "#3e2862", "#2a1a44", "#5a4a6a", 11, extra, snow="#e8d8f4")


def bridge_bg_2(p):
    def extra(p, layer):
        r = random.Random(21)
        if layer == "mid":
            for i in range(10):
                x, y = r.uniform(0, p.w), p.h * 0.5 + r.uniform(-20, 40)
                p.line(x, y, x + r.uniform(-6, 6), y + 80, "#4a3014", 8, 2)
                for j in range(5):
                    a = j * 72 + r.uniform(0, 30)
                    p.path(f"M{x},{y} q{math.cos(math.radians(a)) * 30},{-20} "
                           f"{math.cos(math.radians(a)) * 60},{math.sin(math.radians(a)) * 18 + 10}",
                           "none", 10, stroke="#2f8a2a")
        if layer == "near":
            for i in range(12):   # hanging vines over the chasm
                x = r.uniform(0, p.w)
                ln = r.uniform(80, 260)
                p.path(f"M{x},0 q{r.uniform(-20, 20)},{ln / 2} {r.uniform(-10, 10)},{ln}", "none", 4, stroke="#1f5a1a")
                for j in range(int(ln / 30)):
                    p.ellipse(x + r.uniform(-6, 6), j * 30 + 12, 7, 4, "#3aa036", 1, extra='opacity="0.9"')
    _bridge_world(p, [(0, "#0e3a2a"), (0.5, "#3a8a4a"), (0.8, "#b8e08a")],
                  "#2a6a3a", "#1e5a2e", "#134a22", "#4a6a3a", 31, extra, chasm="#05140a")


def canyon(p):
    def extra(p, layer):
        if layer == "sky":
            p.circle(p.w * 0.25, p.h * 0.18, 44, p.rad([(0, "#fff6c0"), (1, "#ffb84a")]))
            p.circle(p.w * 0.25, p.h * 0.18, 110, p.rad([(0, "#fff0a0", 0.4), (1, "#fff0a0", 0)]))
        if layer == "mid":
            r = random.Random(41)
            for i in range(4):   # flat-topped mesas
                x = r.uniform(0, p.w)
                wdt = r.uniform(60, 120)
                top = p.h * r.uniform(0.36, 0.46)
                p.poly([(x - wdt * 0.7, p.h * 0.6), (x - wdt * 0.45, top), (x + wdt * 0.45, top),
                        (x + wdt * 0.7, p.h * 0.6)], p.lin([(0, "#d0582a"), (1, "#7a2a14")]), 2.5)
                for j in range(3):
                    y = top + (j + 1) * 18
                    p.line(x - wdt * 0.5, y, x + wdt * 0.5, y, "#f08a4a", 2)
        if layer == "near":
            r = random.Random(42)
            for i in range(3):
                x = r.uniform(30, p.w - 30)
                y = p.h * 0.6
                p.rect(x - 6, y - 60, 12, 60, "#3a7a3a", rx=6, sw=2)
                p.path(f"M{x - 6},{y - 34} h-12 v-16", "none", 9, stroke="#3a7a3a")
    _bridge_world(p, [(0, "#f08a3a"), (0.45, "#f7b85a"), (0.75, "#fbe0a0")],
                  "#c8683a", "#a84a2a", "#6a2a14", "#b24a24", 51, extra, chasm="#2a0a04")


def chalk_walk(p):
    def extra(p, layer):
        if layer == "sky":
            for x, y, s in ((100, 120, 30), (360, 200, 24), (240, 320, 18)):
                cloud(p, x, y, s, "#ffffff", 0.9)
            for i in range(5):   # gulls
                x, y = 60 + i * 80, 220 + (i % 2) * 40
                p.path(f"M{x - 10},{y} q5,-6 10,0 q5,-6 10,0", "none", 2.2, stroke="#5a6a7a")
        if layer == "mid":
            p.rect(0, p.h * 0.44, p.w, p.h * 0.2, p.lin([(0, "#7ab8dc"), (1, "#3a82b4")]))
            for i in range(10):
                streak(p, (i * 97) % 480, p.h * 0.46 + i * 9, 50, "#ffffff", 0.5, 2)
            r = random.Random(62)
            for side, x0, w0, top in ((-1, 0, 0.42, 0.4), (1, 1, 0.46, 0.43), (-1, 0, 0.3, 0.5), (1, 1, 0.32, 0.53)):
                xa = p.w * x0
                xb = xa - side * p.w * w0
                y = p.h * top
                face = p.lin([(0, "#ffffff"), (1, "#c8d0d8")], x2=1, y2=0)
                p.poly([(xa, y - 8), (xb + side * 20, y), (xb, y + 30), (xb + side * 10, p.h * 0.64), (xa, p.h * 0.64)],
                       face, 2.5)
                for j in range(5):
                    gx = xb + side * (14 + j * (abs(xa - xb) - 20) / 5)
                    p.line(gx, y + 12, gx + r.uniform(-4, 4), p.h * 0.62, "#b8c2cc", 2)
                p.path(f"M{xa},{y - 10} L{xb + side * 18},{y - 2} Q{xb + side * 8},{y + 2} {xb},{y + 8}",
                       "none", 9, stroke="#6ab04a")
        if layer == "near":
            p.rect(0, p.h * 0.9, p.w, p.h * 0.1, p.lin([(0, "#5aa8d0"), (1, "#1a5a8a")]))
            for i in range(8):
                streak(p, (i * 73) % 480, p.h * 0.92 + (i % 3) * 16, 60, "#ffffff", 0.6, 2)
    _bridge_world(p, [(0, "#9ac8e8"), (0.55, "#d8ecf6"), (0.8, "#fbfdff")],
                  None, "#e8eef2", "#a8b4bc", "#eef2f4", 61, extra, chasm="#3a6a8a")


def final_bg(p):
    def extra(p, layer):
        if layer == "sky":
            r = random.Random(71)
            for i in range(40):   # drifting embers
                p.circle(r.uniform(0, p.w), r.uniform(0, p.h * 0.6), r.uniform(1, 2.5), "#ffb84a",
                         extra=f'opacity="{r.uniform(0.4, 0.9):.2f}"')
            p.poly([(p.w * 0.3, p.h * 0.5), (p.w * 0.45, p.h * 0.22), (p.w * 0.5, p.h * 0.24),
                    (p.w * 0.62, p.h * 0.5)], "#1a0c0c", 3)
            p.path(f"M{p.w * 0.45},{p.h * 0.22} q10,60 -4,140", "none", 5, stroke="#ff5a1a")
            p.circle(p.w * 0.475, p.h * 0.2, 40, p.rad([(0, "#ff8a2a", 0.6), (1, "#ff3a0a", 0)]))
        if layer == "near":
            lava = p.lin([(0, "#ffe14a"), (0.4, "#ff7a1a"), (1, "#c21a0a")])
            p.rect(0, p.h * 0.88, p.w, p.h * 0.12, lava)
            p.rect(0, p.h * 0.78, p.w, p.h * 0.12, p.lin([(0, "#ff5a1a", 0), (1, "#ff7a1a", 0.7)]))
            r = random.Random(72)
            for i in range(10):
                x = r.uniform(0, p.w)
                p.ellipse(x, p.h * 0.9 + r.uniform(0, 40), r.uniform(10, 30), 4, "#fff3a0", extra='opacity="0.7"')
    _bridge_world(p, [(0, "#1a0606"), (0.45, "#5a1410"), (0.75, "#c2401a")],
                  "#2a1414", "#1a0c0c", "#100606", "#2a2222", 81, extra, chasm="#8a1a0a")


def bridge_bg_overlay(p):
    """The walkway itself over a transparent background: stone ledges under
    both doors, the plank-and-rope bridge from the left edge to 0.76 of the
    width, the trap-door gap, and the stone ledge to the right edge."""
    W, H = p.w, p.h
    top = H * 0.76
    depth = H * 0.05
    stone = p.lin([(0, "#b0a8a0"), (1, "#5a524c")])
    # right ledge (under the exit door) and its pillar
    p.path(f"M{W * 0.858},{top} L{W + 10},{top} L{W + 10},{H + 10} L{W * 0.9},{H + 10} "
           f"L{W * 0.88},{top + depth * 3} Z", stone, 3)
    for i in range(4):
        p.line(W * 0.87, top + depth * (0.9 + i * 1.2), W, top + depth * (0.9 + i * 1.2), "#4a4440", 2)
    p.rect(W * 0.855, top - 4, W * 0.15, 8, "#cfc8c0", sw=2.5)
    # left post of the bridge
    post = p.lin([(0, "#9a6a3a"), (1, "#4a2a12")], x2=1, y2=0)
    # ropes from posts
    for y0, y1 in ((top - 52, top - 34),):
        p.path(f"M0,{y0} Q{W * 0.38},{y1 + 30} {W * 0.76},{y0}", "none", 7, stroke=OUT)
        p.path(f"M0,{y0} Q{W * 0.38},{y1 + 30} {W * 0.76},{y0}", "none", 4, stroke="#c8a060")
    # planks
    n = 17
    pw = W * 0.76 / n
    r = random.Random(91)
    for i in range(n):
        x = i * pw
        sag = math.sin(math.pi * (x + pw / 2) / (W * 0.76)) * 4
        col = r.choice(["#a8703a", "#9a6430", "#b47a40", "#8e5a2a"])
        p.rect(x + 1, top + sag, pw - 2, depth, p.lin([(0, shade(col, 0.25)), (1, shade(col, -0.35))]),
               rx=2, sw=2.5)
        p.circle(x + pw * 0.25, top + sag + depth * 0.3, 1.6, "#3a2010")
        p.circle(x + pw * 0.75, top + sag + depth * 0.3, 1.6, "#3a2010")
        # hanger ropes from the hand rope
        hy = top - 52 + (math.sin(math.pi * (x + pw / 2) / (W * 0.76))) * 40
        p.line(x + pw / 2, hy, x + pw / 2, top + sag, "#c8a060", 2, 1)
    # the rope under the planks
    p.path(f"M0,{top + depth} Q{W * 0.38},{top + depth + 10} {W * 0.76},{top + depth}", "none", 4, stroke="#7a5a30")
    for x in (W * 0.005, W * 0.745):
        p.rect(x, top - 62, 14, 62 + depth + 10, post, rx=3, sw=2.5)
        p.circle(x + 7, top - 62, 8, "#7a4a22", 2.5)
    # trap section: a frame the trap door closes over
    p.rect(W * 0.76, top + depth * 0.6, W * 0.1, 6, "#5a3a1a", sw=2)
    # the doors stand in stone gatehouses at 0.105 and 0.94 of the width;
    # steps lead down from each threshold (about 0.72 of the height) to the
    # walkway
    for dx in (0.105, 0.94):
        x = W * dx
        half = W * 0.085
        wall = p.lin([(0, "#a8a098"), (1, "#5a524c")], x2=1, y2=0)
        p.rect(x - half, H * 0.6, half * 2, top - H * 0.6 + 2, wall, sw=3)
        for i in range(4):
            p.rect(x - half - 4 + i * half * 0.55, H * 0.6 - 14, half * 0.36, 16, wall, sw=2.5)
        for j in range(4):
            yy = H * 0.6 + 18 + j * 22
            p.line(x - half + 2, yy, x + half - 2, yy, "#4a4440", 1.5)
        p.rect(x - half * 0.95, H * 0.722, half * 1.9, top - H * 0.722 + 2,
               p.lin([(0, "#cfc8c0"), (1, "#7a726c")]), sw=2.5)
        p.line(x - half * 0.95, H * 0.741, x + half * 0.95, H * 0.741, "#5a524c", 2)


def cave_bg(p):
    W, H = p.w, p.h
    p.rect(0, 0, W, H, p.lin([(0, "#1a1210"), (0.45, "#3a2a22"), (1, "#2a1e18")]))
    r = random.Random(101)
    # the cave's back wall: rough boulders of rock, lit from the torches
    for row in range(9):
        y = row * 46 - 6
        x = -(row % 2) * 34 - 10
        while x < W + 20:
            wdt = r.uniform(52, 86)
            hgt = r.uniform(40, 54)
            col = shade("#6a584a", r.uniform(-0.45, 0.0) - row * 0.02)
            cx, cy = x + wdt / 2, y + hgt / 2
            pts = []
            for j in range(9):
                a = TAU * j / 9 + r.uniform(-0.15, 0.15)
                rr = r.uniform(0.8, 1.0)
                pts.append((cx + math.cos(a) * wdt / 2 * rr, cy + math.sin(a) * hgt / 2 * rr))
            g = p.lin([(0, shade(col, 0.2)), (1, shade(col, -0.35))])
            p.poly(pts, g, 2.5)
            p.path(f"M{cx - wdt * 0.25},{cy - hgt * 0.22} q{wdt * 0.2},{-hgt * 0.12} {wdt * 0.4},0", "none", 2,
                   stroke=shade(col, 0.35), extra='opacity="0.6"')
            x += wdt * 0.92
    # floor: the lower part where the hero walks, lit warm
    floor = p.lin([(0, "#8a6a4a"), (0.5, "#6a4e38"), (1, "#3a2a1e")])
    p.path(f"M0,{H * 0.5} Q{W * 0.25},{H * 0.47} {W * 0.5},{H * 0.46} Q{W * 0.8},{H * 0.45} {W},{H * 0.48} "
           f"L{W},{H} L0,{H} Z", floor, 3)
    for i in range(40):   # pebbles and cracks
        x, y = r.uniform(0, W), r.uniform(H * 0.5, H)
        p.ellipse(x, y, r.uniform(3, 9), r.uniform(2, 5), shade("#6a4e38", r.uniform(-0.4, 0.2)), 1.2)
    for i in range(6):
        x, y = r.uniform(0, W), r.uniform(H * 0.55, H * 0.95)
        p.path(f"M{x},{y} l{r.uniform(10, 30)},{r.uniform(-6, 6)} l{r.uniform(10, 30)},{r.uniform(-6, 6)}",
               "none", 2, stroke="#2a1a10")
    # warm light pools
    for x, y in ((W * 0.2, H * 0.36), (W * 0.62, H * 0.33)):
        p.circle(x, y + H * 0.3, 200, p.rad([(0, "#ffb05a", 0.28), (1, "#ffb05a", 0)]))
    # stalactites
    for i in range(9):
        x = i * W / 8 + r.uniform(-20, 20)
        ln = r.uniform(40, 110)
        p.poly([(x - 16, -4), (x, ln), (x + 16, -4)], p.lin([(0, "#5a4a40"), (1, "#2a201a")]), 2.5)
    # boulders where the cave's rock bodies are (centres and radii of the
    # cave layout, drawn for a 320 x 480 content area)
    sx, sy = W / 320.0, H / 480.0
    for cx, cy, rad in ((0.49, 0.4, 30), (1.0, 0.92, 35), (0.86, 0.38, 35)):
        g = p.rad([(0, "#a8988a"), (0.6, "#6a5a4e"), (1, "#3a2e26")], cx=0.35, cy=0.3, r=0.8)
        p.ellipse(cx * W, cy * H, rad * sx * 1.1, rad * sy * 1.0, g, 3)
        bx, by, rx_, ry_ = cx * W, cy * H, rad * sx, rad * sy
        p.path(f"M{bx + rx_ * 0.15},{by - ry_ * 0.95} l{-rx_ * 0.12},{ry_ * 0.3} l{rx_ * 0.14},{ry_ * 0.18} "
               f"l{-rx_ * 0.1},{ry_ * 0.3}", "none", 2.2, stroke="#2a201a")
        p.ellipse(bx - rx_ * 0.4, by - ry_ * 0.45, rx_ * 0.25, ry_ * 0.14, "#ffffff", extra='opacity="0.25"')
        p.ellipse(bx, by + ry_ * 0.95, rx_ * 1.1, ry_ * 0.18, "#000000", extra='opacity="0.3"')
    for x, y in ((W * 0.2, H * 0.3), (W * 0.62, H * 0.27), (W * 0.95, H * 0.24)):
        torch(p, x, y, 1.3)


# ---------------------------------------------------------------- panels

def parchment(p, x, y, w, h, rx=18):
    g = p.lin([(0, "#f7e8c0"), (0.5, "#ecd49a"), (1, "#d2b070")], x2=1, y2=1)
    p.rect(x, y, w, h, g, rx=rx, sw=5)
    p.rect(x + 10, y + 10, w - 20, h - 20, "none", rx=rx * 0.6, sw=2, stroke="#a8803a")


def stone_panel(p, x, y, w, h, rx=16, color="#6a5a7a"):
    g = p.lin([(0, shade(color, 0.25)), (1, shade(color, -0.4))])
    p.rect(x, y, w, h, g, rx=rx, sw=5)
    p.rect(x + 8, y + 8, w - 16, h - 16, "none", rx=rx * 0.6, sw=3, stroke=shade(color, 0.45))


def fleur(p, x, y, s, color, alpha):
    """A small fleur-de-lis."""
    d = (f"M{x},{y - s} Q{x + s * 0.35},{y - s * 0.45} {x + s * 0.12},{y} Q{x + s * 0.7},{y - s * 0.5} "
         f"{x + s * 0.8},{y - s * 0.1} Q{x + s * 0.75},{y + s * 0.25} {x + s * 0.2},{y + s * 0.2} L{x + s * 0.15},{y + s * 0.6} "
         f"L{x - s * 0.15},{y + s * 0.6} L{x - s * 0.2},{y + s * 0.2} Q{x - s * 0.75},{y + s * 0.25} {x - s * 0.8},{y - s * 0.1} "
         f"Q{x - s * 0.7},{y - s * 0.5} {x - s * 0.12},{y} Q{x - s * 0.35},{y - s * 0.45} {x},{y - s} Z")
    p.path(d, color, extra=f'opacity="{alpha}"')
    p.rect(x - s * 0.45, y + s * 0.12, s * 0.9, s * 0.14, color, extra=f'opacity="{alpha}"')


def menu_bg(p):
    """The menus' tall panel: a deep purple tapestry with a gilded border
    and a faint pattern of fleurs-de-lis (stretched to 0.75 W x H)."""
    W, H = p.w, p.h
    g = p.lin([(0, "#3e2c5a", 0.94), (0.5, "#2e2046", 0.94), (1, "#1c1330", 0.94)])
    p.rect(6, -20, W - 12, H + 40, g, sw=6)
    for j in range(12):
        for i in range(5):
            x = 44 + i * (W - 88) / 4 + (j % 2) * (W - 88) / 8
            if x > W - 40:
                continue
            fleur(p, x, 30 + j * 60, 11, "#c8a0f0", 0.1)
    gold = p.lin([(0, "#fff0a0"), (0.5, "#d8a830"), (1, "#8a5a10")], x2=1, y2=0)
    for x in (14, W - 22):
        p.rect(x, -20, 8, H + 40, gold, sw=2)
    for y in (H * 0.18, H * 0.95):
        p.rect(22, y - 3, W - 44, 6, gold, sw=1.5)
        p.poly([(W / 2 - 14, y), (W / 2, y - 12), (W / 2 + 14, y), (W / 2, y + 12)], gold, 2)
    for x in (18, W - 18):
        for y in range(0, H, 60):
            p.circle(x, y + 30, 5, "#fff0a0", 1.5)


def title_topper(p):
    W, H = p.w, p.h
    g = p.lin([(0, "#7a5a9a"), (1, "#3a2456")])
    p.path(f"M10,10 L{W - 10},10 L{W - 10},{H * 0.7} Q{W / 2},{H * 1.05} 10,{H * 0.7} Z", g, 5)
    p.path(f"M24,22 L{W - 24},22 L{W - 24},{H * 0.64} Q{W / 2},{H * 0.94} 24,{H * 0.64} Z", "none", 3,
           stroke="#d8b060")
    for x in (24, W - 24):
        p.circle(x, 22, 8, "#f2c230", 2.5)


def backer(p, dark=False):
    W, H = p.w, p.h
    g = p.lin([(0, "#fff0c0"), (0.5, "#e8c070"), (1, "#a8782a")]) if not dark else \
        p.lin([(0, "#5a4a6a"), (1, "#241a30")])
    p.rect(3, 3, W - 6, H - 6, g, rx=H * 0.4, sw=4)
    p.rect(9, 9, W - 18, H - 18, "none", rx=H * 0.32, sw=2, stroke="#fff8e0" if not dark else "#a890c8",
           extra='opacity="0.7"')


def high_score_backer(p):
    backer(p, dark=True)


def points_backer(p):
    backer(p, dark=True)


def button_backer(p):
    W, H = p.w, p.h
    g = p.lin([(0, "#d8453a"), (0.5, "#a8201a"), (1, "#6a0c08")])
    p.rect(6, 6, W - 12, H - 12, g, rx=28, sw=6)
    p.rect(16, 14, W - 32, H * 0.38, "#ffffff", rx=18, extra='opacity="0.22"')
    p.rect(14, 14, W - 28, H - 28, "none", rx=22, sw=3, stroke="#f2c230")
    for x in (26, W - 26):
        p.circle(x, H / 2, 7, "#f2c230", 2.5)
    # The menus write a small caption on the button ("P l a y", "H O O R A Y"
    # at a third of their font's width): a recessed plaque in the middle
    # frames it, and gilt rods with a diamond lead from the rivets to it.
    pw, ph = 116, 62
    px, py = (W - pw) / 2, (H - ph) / 2
    well = p.lin([(0, "#4a0604"), (0.55, "#6e0e0a"), (1, "#8e1a12")])
    p.rect(px, py, pw, ph, well, rx=16, sw=3.5)
    p.rect(px + 3.5, py + 3.5, pw - 7, ph - 7, "none", rx=13, sw=2.5, stroke="#f2c230")
    p.rect(px + 10, py + ph - 15, pw - 20, 6, "#ffffff", rx=3, extra='opacity="0.10"')
    for side in (-1, 1):
        x0, x1 = (36, px - 5) if side < 0 else (px + pw + 5, W - 36)
        p.line(x0, H / 2, x1, H / 2, "#f2c230", 4, 2)
        cx = (x0 + x1) / 2
        p.poly([(cx - 9, H / 2), (cx, H / 2 - 9), (cx + 9, H / 2), (cx, H / 2 + 9)], "#f2c230", 2)


def skull(p, gold):
    W, H = p.w, p.h
    base = "#f2c230" if gold else "#9a9aa0"
    g = p.rad([(0, shade(base, 0.6)), (0.6, base), (1, shade(base, -0.45))], cx=0.38, cy=0.3, r=0.8)
    cx = W / 2
    p.path(f"M{cx - 34},{H * 0.5} Q{cx - 40},{H * 0.08} {cx},{H * 0.08} Q{cx + 40},{H * 0.08} {cx + 34},{H * 0.5} "
           f"Q{cx + 30},{H * 0.62} {cx + 22},{H * 0.66} L{cx + 22},{H * 0.86} L{cx - 22},{H * 0.86} "
           f"L{cx - 22},{H * 0.66} Q{cx - 30},{H * 0.62} {cx - 34},{H * 0.5} Z", g, 4)
    dark = shade(base, -0.7)
    p.ellipse(cx - 14, H * 0.45, 10, 11, dark, 2)
    p.ellipse(cx + 14, H * 0.45, 10, 11, dark, 2)
    p.poly([(cx, H * 0.56), (cx - 6, H * 0.66), (cx + 6, H * 0.66)], dark, 1.5)
    for i in range(4):
        p.line(cx - 13 + i * 9, H * 0.72, cx - 13 + i * 9, H * 0.85, dark, 2.5)
    if gold:
        sparkle(p, cx + 24, H * 0.2, 12)
        p.ellipse(cx - 16, H * 0.22, 8, 5, "#ffffff", extra='opacity="0.6"')


def skull_gold(p):
    skull(p, True)


def skull_gray(p):
    skull(p, False)


def flag(p):
    """A white pennant on a pole; the game tints it the world's colour."""
    W, H = p.w, p.h
    p.rect(16, 10, 14, H - 14, p.lin([(0, "#e0e0e0"), (1, "#8a8a8a")], x2=1, y2=0), rx=6, sw=5)
    p.circle(23, 12, 12, "#f4f4f4", 5)
    cloth = p.lin([(0, "#ffffff"), (0.6, "#f0f0f0"), (1, "#c8c8c8")], x2=1, y2=1)
    p.path(f"M30,30 Q{W * 0.55},10 {W - 10},40 Q{W * 0.7},80 {W - 20},{H * 0.48} "
           f"Q{W * 0.55},{H * 0.38} 30,{H * 0.55} Z", cloth, 6)
    p.path(f"M40,{H * 0.2} Q{W * 0.5},{H * 0.12} {W * 0.8},{H * 0.2}", "none", 5, stroke="#b8b8b8")
    p.poly(star(W * 0.5, H * 0.3, 26, 11), "#d8d8d8", 4)


def round_button(p, icon):
    # Drawn on a 100 x 100 design grid and scaled to the picture, so the
    # small HUD button keeps the same proportions of rim and icon.
    k = p.w / 100
    if k != 1:
        p.open(f"scale({k:.4f})")
    W = H = 100
    g = p.rad([(0, "#9a7ad0"), (0.6, "#5a3a8a"), (1, "#2a1848")], cx=0.4, cy=0.3, r=0.75)
    p.circle(W / 2, H / 2, W / 2 - 5, g, 5)
    p.circle(W / 2, H / 2, W / 2 - 12, "none", 3, stroke="#f2c230")
    p.ellipse(W / 2, H * 0.3, W * 0.28, H * 0.12, "#ffffff", extra='opacity="0.25"')
    icon(p, W / 2, H / 2, W / 2 - 16)
    if k != 1:
        p.close()


def _icon_share(p, cx, cy, r):
    pts = [(cx + r * 0.45, cy - r * 0.5), (cx - r * 0.45, cy), (cx + r * 0.45, cy + r * 0.5)]
    p.line(pts[0][0], pts[0][1], pts[1][0], pts[1][1], "#fff6d8", 6, 2.5)
    p.line(pts[1][0], pts[1][1], pts[2][0], pts[2][1], "#fff6d8", 6, 2.5)
    for x, y in pts:
        p.circle(x, y, r * 0.24, "#f2c230", 3)


def _speaker(p, cx, cy, r):
    p.poly([(cx - r * 0.7, cy - r * 0.25), (cx - r * 0.35, cy - r * 0.25), (cx + r * 0.1, cy - r * 0.65),
            (cx + r * 0.1, cy + r * 0.65), (cx - r * 0.35, cy + r * 0.25), (cx - r * 0.7, cy + r * 0.25)],
           "#fff6d8", 3)


def _icon_mute(p, cx, cy, r):
    _speaker(p, cx - r * 0.05, cy, r)
    for k in (0.45, 0.75):
        p.path(f"M{cx + r * 0.3},{cy - r * k} A{r * k},{r * k} 0 0 1 {cx + r * 0.3},{cy + r * k}", "none", 5,
               stroke="#fff6d8")


def _icon_muted(p, cx, cy, r):
    _speaker(p, cx - r * 0.15, cy, r)
    p.line(cx + r * 0.2, cy - r * 0.35, cx + r * 0.8, cy + r * 0.35, "#e8392b", 7, 2.5)
    p.line(cx + r * 0.2, cy + r * 0.35, cx + r * 0.8, cy - r * 0.35, "#e8392b", 7, 2.5)


def _icon_info(p, cx, cy, r):
    p.add(f'<text x="{cx}" y="{cy + r * 0.55}" font-family="{FONT}" font-weight="bold" font-size="{r * 1.8:.1f}" text-anchor="middle" '
          f'fill="#fff6d8" stroke="{OUT}" stroke-width="3" paint-order="stroke">i</text>')


def _icon_menu(p, cx, cy, r):
    for dy in (-0.45, 0, 0.45):
        p.rect(cx - r * 0.6, cy + dy * r - r * 0.12, r * 1.2, r * 0.24, "#fff6d8", rx=r * 0.1, sw=2)


def share_button(p):
    round_button(p, _icon_share)


def mute_button(p):
    round_button(p, _icon_mute)


def muted_button(p):
    round_button(p, _icon_muted)


def info_button(p):
    round_button(p, _icon_info)


def menu_button(p):
    round_button(p, _icon_menu)


def _arrow(p, body, edge):
    W, H = p.w, p.h
    g = p.lin([(0, shade(body, 0.4)), (1, shade(body, -0.35))])
    pts = [(8, H * 0.34), (W * 0.5, H * 0.34), (W * 0.5, 8), (W - 6, H / 2), (W * 0.5, H - 8),
           (W * 0.5, H * 0.66), (8, H * 0.66)]
    p.poly(pts, g, 5)
    p.poly([(14, H * 0.38), (W * 0.54, H * 0.38), (W * 0.54, 20), (W * 0.7, H * 0.36)], "#ffffff",
           extra='opacity="0.25"')
    p.poly(pts, "none", 2, stroke=edge)


def arrow(p):
    _arrow(p, "#e8a81a", "#fff3b0")


def arrow_disabled(p):
    _arrow(p, "#7a7a80", "#b8b8c0")


def lock(p):
    W, H = p.w, p.h
    p.path(f"M{W * 0.3},{H * 0.46} L{W * 0.3},{H * 0.3} A{W * 0.2},{W * 0.2} 0 0 1 {W * 0.7},{H * 0.3} "
           f"L{W * 0.7},{H * 0.46}", "none", 14, stroke=OUT)
    p.path(f"M{W * 0.3},{H * 0.46} L{W * 0.3},{H * 0.3} A{W * 0.2},{W * 0.2} 0 0 1 {W * 0.7},{H * 0.3} "
           f"L{W * 0.7},{H * 0.46}", "none", 8, stroke="#b8bcc4")
    g = p.lin([(0, "#8a8a92"), (1, "#3a3a42")])
    p.rect(W * 0.14, H * 0.42, W * 0.72, H * 0.5, g, rx=10, sw=4)
    p.circle(W / 2, H * 0.62, 7, OUT)
    p.rect(W / 2 - 3, H * 0.62, 6, 14, OUT)


def unlock(p):
    """The open stage's button: a gilded shield the stage number sits on."""
    W, H = p.w, p.h
    g = p.lin([(0, "#fff0a0"), (0.5, "#e8a81a"), (1, "#8a5206")], x2=1, y2=1)
    d = (f"M{W * 0.1},{H * 0.1} L{W * 0.9},{H * 0.1} L{W * 0.9},{H * 0.5} Q{W * 0.88},{H * 0.8} {W / 2},{H * 0.95} "
         f"Q{W * 0.12},{H * 0.8} {W * 0.1},{H * 0.5} Z")
    p.path(d, g, 5)
    inner = p.lin([(0, "#8a2a8a"), (1, "#3a0a4a")])
    p.path(f"M{W * 0.2},{H * 0.2} L{W * 0.8},{H * 0.2} L{W * 0.8},{H * 0.5} Q{W * 0.78},{H * 0.72} {W / 2},{H * 0.84} "
           f"Q{W * 0.22},{H * 0.72} {W * 0.2},{H * 0.5} Z", inner, 3)


def death_popup(p):
    W, H = p.w, p.h
    parchment(p, 6, 6, W - 12, H - 12, 24)
    for x, y in ((28, 28), (W - 28, 28), (28, H - 28), (W - 28, H - 28)):
        p.circle(x, y, 8, "#8a2a1a", 2.5)
    for x in (W * 0.12, W * 0.88):
        p.open(f"translate({x - 15},{H * 0.36}) scale(0.3)")
        skull_gold_at(p, 100, 100)
        p.close()
    # crossed bones under the lettering, which the popup's texts fill in the middle
    bone = "#f4ecd8"
    for a in (-18, 18):
        p.open(f"rotate({a} {W / 2} {H * 0.84})")
        p.rect(W / 2 - 34, H * 0.84 - 4, 68, 8, bone, rx=4, sw=2.5)
        for s in (-1, 1):
            p.circle(W / 2 + s * 36, H * 0.84 - 4, 6, bone, 2.5)
            p.circle(W / 2 + s * 36, H * 0.84 + 4, 6, bone, 2.5)
        p.close()
    p.rect(24, 22, W - 48, 6, "#8a2a1a", rx=3, extra='opacity="0.5"')


def trap_door(p):
    """The trap door's lid: two planks in an iron frame that fill the gap the
    walkway leaves for it. The bridge stands the picture at 0.77 of the
    height at a vertical scale of 0.53, which puts the walkway (0.76 to 0.81
    of the height) on rows 71 to 125 of these 160; the rest is clear. It
    swings open by horizontal scale, towards its hinge on the right."""
    W, H = p.w, p.h
    top, bottom = 71, 125
    # iron frame, then the two planks inside it
    p.rect(2, top, W - 4, bottom - top, "#3a3a42", rx=3, sw=3)
    pw = (W - 12) / 2
    r = random.Random(7)
    for k in range(2):
        x = 6 + k * pw
        col = r.choice(["#8e5a2a", "#9a6430"])
        p.rect(x + 1, top + 4, pw - 2, bottom - top - 8,
               p.lin([(0, shade(col, 0.2)), (1, shade(col, -0.4))]), rx=2, sw=2)
        for y in (top + 14, bottom - 14):
            p.circle(x + pw / 2, y, 2.2, "#2a1408")
    # straps across both planks and the hinge knuckles on the right
    for y in (top + 12, bottom - 12):
        p.rect(3, y - 4, W - 6, 8, "#5a5a64", rx=2, sw=2)
        p.circle(W * 0.2, y, 2, "#d0d0d8")
        p.circle(W * 0.55, y, 2, "#d0d0d8")
    for y in (top + 12, bottom - 12):
        p.rect(W - 10, y - 7, 8, 14, "#4a4a52", rx=3, sw=2)
    # an iron ring to pull it by
    p.circle(W * 0.36, (top + bottom) / 2, 6, "none", 3, stroke="#6a6a74")
    p.circle(W * 0.36, (top + bottom) / 2, 6, "none", 1, stroke=OUT)


def gator(p):
    """The world-1 pit beast: a crocodile rearing up out of the chasm with
    its jaws open to the sky (the screen grows it upwards from 0.9 H)."""
    W, H = p.w, p.h
    cx = W / 2
    skin = p.lin([(0, "#8ad05a"), (0.5, "#4a9a2a"), (1, "#2a5a16")], x2=1, y2=0)
    belly = p.lin([(0, "#e8f0a0"), (1, "#b8c870")], x2=1, y2=0)
    # neck and throat
    p.path(f"M{cx - 30},{H} Q{cx - 36},{H * 0.7} {cx - 22},{H * 0.5} L{cx + 24},{H * 0.52} "
           f"Q{cx + 36},{H * 0.72} {cx + 30},{H} Z", skin, 3)
    p.path(f"M{cx - 14},{H} Q{cx - 18},{H * 0.75} {cx - 10},{H * 0.55} L{cx + 12},{H * 0.56} "
           f"Q{cx + 18},{H * 0.76} {cx + 14},{H} Z", belly, 2)
    for i in range(4):
        y = H * (0.64 + i * 0.09)
        p.line(cx - 12, y, cx + 12, y, "#9aa850", 1.5)
    # the open jaws: upper jaw leaning left, lower jaw right, mouth between
    p.path(f"M{cx - 4},{H * 0.52} L{cx - 26},{H * 0.1} Q{cx - 20},{H * 0.02} {cx - 12},{H * 0.06} "
           f"L{cx + 4},{H * 0.5} Z", "#b01a1a", 2)
    p.path(f"M{cx - 22},{H * 0.56} Q{cx - 40},{H * 0.3} {cx - 30},{H * 0.06} Q{cx - 24},{H * 0.0} {cx - 16},{H * 0.04} "
           f"L{cx - 8},{H * 0.12} Q{cx - 14},{H * 0.35} {cx - 4},{H * 0.54} Z", skin, 3)
    p.path(f"M{cx + 22},{H * 0.56} Q{cx + 38},{H * 0.32} {cx + 20},{H * 0.1} Q{cx + 14},{H * 0.05} {cx + 8},{H * 0.1} "
           f"L{cx + 6},{H * 0.16} Q{cx + 8},{H * 0.36} {cx + 2},{H * 0.54} Z", skin, 3)
    for i in range(6):   # teeth along both jaws
        f = i / 5
        x1, y1 = cx - 9 - f * 5 + (1 - f) * 3, H * (0.16 + f * 0.32)
        p.poly([(x1, y1), (x1 + 6, y1 + 3), (x1, y1 + 7)], "#ffffff", 1.2)
        x2, y2 = cx + 6 - f * 3, H * (0.2 + f * 0.3)
        p.poly([(x2, y2), (x2 - 6, y2 + 3), (x2, y2 + 7)], "#ffffff", 1.2)
    # nostrils at the snout tips, bulging eyes on the head's sides
    p.circle(cx - 24, H * 0.06, 2, OUT)
    p.circle(cx + 16, H * 0.09, 2, OUT)
    for s in (-1, 1):
        ex, ey = cx + s * 28, H * 0.5
        p.circle(ex, ey, 10, "#5aa83a", 2.5)
        p.circle(ex, ey - 1, 7, "#ffe14a", 2)
        p.ellipse(ex, ey - 1, 2.2, 6, OUT)
        p.path(f"M{ex - 9},{ey - 7} Q{ex},{ey - 14} {ex + 9},{ey - 7}", "none", 3, stroke="#2a5a16")
    for i in range(5):   # ridge scales down the back of the neck
        y = H * (0.6 + i * 0.08)
        p.poly([(cx - 30 - (i % 2), y), (cx - 38, y + 5), (cx - 31, y + 10)], "#3a7a22", 1.5)
        p.poly([(cx + 30 + (i % 2), y), (cx + 38, y + 5), (cx + 31, y + 10)], "#3a7a22", 1.5)


def maneater(p):
    """The world-2 pit plant: a snapping flower on a thorny stalk."""
    W, H = p.w, p.h
    cx = W / 2
    p.path(f"M{cx - 6},{H} Q{cx - 14},{H * 0.7} {cx - 4},{H * 0.45} L{cx + 6},{H * 0.45} Q{cx - 2},{H * 0.7} {cx + 8},{H} Z",
           "#2f7d1c", 3)
    for s, y in ((-1, 0.62), (1, 0.75), (-1, 0.88)):
        p.path(f"M{cx},{H * y} q{s * 30},-18 {s * 44},-4 q{-s * 16},12 {-s * 44},4 Z", "#4aa02a", 2.5)
    g = p.rad([(0, "#ff7ab8"), (1, "#a01a5a")], cx=0.5, cy=0.6, r=0.7)
    p.path(f"M{cx - 40},{H * 0.32} Q{cx - 44},{H * 0.05} {cx},{H * 0.02} Q{cx + 44},{H * 0.05} {cx + 40},{H * 0.32} "
           f"Q{cx},{H * 0.52} {cx - 40},{H * 0.32} Z", g, 3.5)
    p.path(f"M{cx - 30},{H * 0.28} Q{cx},{H * 0.1} {cx + 30},{H * 0.28} Q{cx},{H * 0.4} {cx - 30},{H * 0.28} Z",
           "#3a0a14", 2)
    for i in range(6):
        x = cx - 24 + i * 9.6
        p.poly([(x, H * 0.2 + abs(i - 2.5) * 2), (x + 4, H * 0.27), (x + 8, H * 0.2 + abs(i - 2.5) * 2)], "#ffffff", 1)
    for i in range(10):
        a = math.pi * (0.1 + i * 0.08)
        p.circle(cx - math.cos(a) * 40, H * 0.26 - math.sin(a) * 20, 4, "#ffe14a", 1.5)


# ---------------------------------------------------------------- items (icons)

def _icon(name, box, crop=None):
    """An item icon drawn from frame 1 of the item's sheet; `crop` is the part
    of the frame (x, y, w, h) the icon shows."""
    def draw(p):
        import sheets
        cx, cy, cw, ch = crop or (0, 0, box[0], box[1])
        p.open(f"scale({p.w / cw:.4f},{p.h / ch:.4f}) translate({-cx},{-cy})")
        sheets.ART[name](p, 0, box[0], box[1])
        p.close()
    return draw


# ---------------------------------------------------------------- splash

def archer_for_splash(p):
    W, H = p.w, p.h
    ow = 4
    cx, base = W * 0.45, H - 8
    # legs planted apart
    limb(p, cx - 8, base - 80, 40, 18, 16, "#3a4a2a", ow)
    limb(p, cx + 8, base - 80, 40, -18, 16, "#3a4a2a", ow)
    limb(p, cx - 20, base - 44, 40, 8, 15, "#3a4a2a", ow)
    limb(p, cx + 20, base - 44, 40, -8, 15, "#3a4a2a", ow)
    p.ellipse(cx - 24, base - 4, 14, 7, "#5a3416", ow * 0.8)
    p.ellipse(cx + 26, base - 4, 14, 7, "#5a3416", ow * 0.8)
    p.path(f"M{cx - 28},{base - 150} L{cx + 28},{base - 150} L{cx + 32},{base - 72} L{cx - 32},{base - 72} Z",
           p.lin([(0, "#5a9a3a"), (1, "#2a5a1a")]), ow)
    p.rect(cx - 32, base - 92, 64, 10, "#6b3f1c", sw=ow * 0.6)
    p.rect(cx + 18, base - 160, 14, 60, "#8a5226", rx=4, sw=ow * 0.6)      # quiver
    for i in range(3):
        p.line(cx + 21 + i * 4, base - 160, cx + 21 + i * 4, base - 176, "#f2f2f2", 3, 1)
    hx, hy = cx, base - 182
    p.circle(hx, hy, 26, "#f0c79c", ow)
    p.path(f"M{hx - 30},{hy - 2} Q{hx - 24},{hy - 40} {hx + 4},{hy - 36} L{hx + 44},{hy - 50} L{hx + 22},{hy - 22} "
           f"Q{hx + 28},{hy - 10} {hx + 28},{hy - 2} Z", "#3a7a2a", ow)
    p.path(f"M{hx + 30},{hy - 46} q14,-16 30,-14", "none", 4, stroke="#d8342a")
    p.circle(hx + 10, hy + 2, 4, OUT)
    p.path(f"M{hx + 4},{hy + 14} q8,5 14,0", "none", 3, stroke=OUT)
    # bow drawn, arrow nocked, aimed up and right
    bx, by = cx + 70, base - 150
    p.path(f"M{bx - 10},{by - 70} Q{bx + 40},{by} {bx - 10},{by + 70}", "none", 9, stroke=OUT)
    p.path(f"M{bx - 10},{by - 70} Q{bx + 40},{by} {bx - 10},{by + 70}", "none", 5, stroke="#a86a2a")
    p.line(bx - 10, by - 70, cx - 6, by, "#f2f2f2", 1.6)
    p.line(bx - 10, by + 70, cx - 6, by, "#f2f2f2", 1.6)
    p.line(cx - 6, by, bx + 30, by, "#8a5226", 4, 1.5)
    p.poly([(bx + 30, by - 6), (bx + 44, by), (bx + 30, by + 6)], "#c8ccd0", 2)
    limb(p, cx + 10, base - 140, 50, 90, 12, "#f0c79c", ow)
    limb(p, cx - 6, base - 140, 20, 100, 12, "#f0c79c", ow)


def skeleton_for_splash(p):
    W, H = p.w, p.h
    ow = 4
    bone = "#f1ead8"
    cx, base = W * 0.5, H - 8
    for s in (-1, 1):
        kx, ky = limb(p, cx + s * 10, base - 90, 44, s * 12, 10, bone, ow)
        fx, fy = limb(p, kx, ky, 42, s * 4, 9, bone, ow)
        p.ellipse(fx + s * 6, fy, 12, 6, bone, ow * 0.8)
    p.ellipse(cx, base - 92, 22, 11, bone, ow)
    p.line(cx, base - 160, cx, base - 92, bone, 10, ow * 0.8)
    for i in range(4):
        y = base - 150 + i * 14
        p.path(f"M{cx - 24 + i * 2},{y + 6} Q{cx},{y - 8} {cx + 24 - i * 2},{y + 6}", "none", 10, stroke=OUT)
        p.path(f"M{cx - 24 + i * 2},{y + 6} Q{cx},{y - 8} {cx + 24 - i * 2},{y + 6}", "none", 6, stroke=bone)
    # arms raised with a rusty sword
    ax, ay = limb(p, cx - 22, base - 152, 40, 150, 9, bone, ow)
    limb(p, ax, ay, 34, 175, 8, bone, ow)
    ex, ey = limb(p, cx + 22, base - 152, 40, -140, 9, bone, ow)
    hx2, hy2 = limb(p, ex, ey, 34, -170, 8, bone, ow)
    p.line(hx2, hy2, hx2 + 10, hy2 - 90, "#b9a58a", 12, 3)
    p.line(hx2 - 16, hy2 - 2, hx2 + 16, hy2 + 2, "#6b3f1c", 8, 2)
    hx, hy = cx, base - 196
    p.ellipse(hx, hy, 32, 30, p.rad([(0, "#ffffff"), (1, "#cfc4a8")], cx=0.4, cy=0.3), ow)
    p.rect(hx - 16, hy + 16, 32, 18, bone, rx=5, sw=ow * 0.8)
    for i in range(4):
        p.line(hx - 10 + i * 7, hy + 18, hx - 10 + i * 7, hy + 32, OUT, 2)
    p.ellipse(hx - 12, hy, 9, 10, "#2a1410")
    p.ellipse(hx + 12, hy, 9, 10, "#2a1410")
    p.circle(hx - 12, hy + 1, 3.5, "#ff5a2a")
    p.circle(hx + 12, hy + 1, 3.5, "#ff5a2a")
    p.poly([(hx, hy + 6), (hx - 5, hy + 14), (hx + 5, hy + 14)], "#2a1410")


def fb_for_splash(p):
    """The splash's fireball, heading left (the screen tilts it)."""
    import sheets
    W, H = p.w, p.h
    p.open(f"translate({W},0) scale(-1,1)")
    sheets._flame(p, W - H * 0.42, H / 2, H * 0.36, 0.2, 4, tail=1.2)
    p.close()


# ---------------------------------------------------------------- lettering

def lettering(text, w, h, size, seam=0.56, light="#ffffff", mid="#d8d8d8", dark="#8a8a8a", ow=None,
              dy=0.0, spacing=0):
    """A lettering picture of w x h: light fill with a bevel-like shade so a
    tint gilds it, a dark outline and a drop shadow. Returns (pic, seam_y)."""
    p = Pic(w, h)
    ow = ow or size * 0.09
    fill = p.lin([(0, light), (0.48, light), (0.52, mid), (1, dark)])
    baseline = h * 0.5 + size * 0.34 + dy * h
    ls = f' letter-spacing="{spacing}"' if spacing else ""
    common = (f'x="{w / 2}" y="{baseline:.1f}" font-family="{FONT}" font-weight="bold" font-size="{size}" text-anchor="middle"'
              f'{ls}')
    p.add(f'<text {common} transform="translate({size * 0.04:.1f},{size * 0.06:.1f})" fill="{OUT}" '
          f'stroke="{OUT}" stroke-width="{ow * 2:.1f}" stroke-linejoin="round" opacity="0.55">{text}</text>')
    p.add(f'<text {common} fill="{fill}" stroke="{OUT}" stroke-width="{ow * 2:.1f}" stroke-linejoin="round" '
          f'paint-order="stroke">{text}</text>')
    p.add(f'<text {common} fill="none" stroke="#ffffff" stroke-width="{ow * 0.35:.1f}" opacity="0.6" '
          f'transform="translate(0,{-ow * 0.4:.1f})">{text}</text>')
    return p, h * seam


def maker_script(p):
    W, H = p.w, p.h
    p.add(f'<text x="{W / 2}" y="{H * 0.66}" font-family="DejaVu Serif" font-style="italic" font-weight="bold" '
          f'font-size="{H * 0.36:.0f}" text-anchor="middle" fill="#f7d25a" stroke="{OUT}" stroke-width="4" '
          f'paint-order="stroke">Brave Hen Games</text>')
    p.path(f"M{W * 0.1},{H * 0.84} Q{W / 2},{H * 0.98} {W * 0.9},{H * 0.84}", "none", 3, stroke="#f7d25a")


def chicken(p):
    """The maker's logo: a plucky hen in a little helmet."""
    W, H = p.w, p.h
    ow = 4
    cx, cy = W * 0.5, H * 0.58
    p.circle(W / 2, H / 2, W / 2 - 4, p.rad([(0, "#fff3c8"), (1, "#e8b860")]), ow)
    for i in range(3):
        p.path(f"M{cx - 30},{cy - 6 + i * 8} q-22,-10 -24,-30", "none", 7, stroke=OUT)
        p.path(f"M{cx - 30},{cy - 6 + i * 8} q-22,-10 -24,-30", "none", 4, stroke=["#c82a1a", "#1a6ac8", "#2a9a2a"][i])
    p.ellipse(cx, cy + 6, 32, 26, p.rad([(0, "#ffffff"), (1, "#d8d0c0")], cx=0.4, cy=0.3), ow)
    p.path(f"M{cx - 6},{cy + 2} q12,14 26,-2", "#e8e0d0", 3)
    hx, hy = cx + 18, cy - 24
    p.circle(hx, hy, 17, "#ffffff", ow)
    p.path(f"M{hx - 12},{hy - 14} q4,-14 10,-4 q4,-14 10,-2 q6,-10 8,4", "#e8301a", 3)
    p.poly([(hx + 15, hy - 2), (hx + 30, hy + 3), (hx + 15, hy + 8)], "#f2a81a", 3)
    p.path(f"M{hx + 12},{hy + 9} q4,10 -2,12 q-4,-6 2,-12", "#e8301a", 2)
    p.circle(hx + 5, hy - 3, 3.5, OUT)
    for s in (-8, 8):
        p.line(cx + s, cy + 30, cx + s, cy + 44, "#f2a81a", 4, 2)


def congrats(p):
    W, H = p.w, p.h
    parchment(p, 8, 8, W - 16, H - 12, 26)
    for i in range(12):
        a = TAU * i / 12
        p.line(W / 2, H * 0.46, W / 2 + math.cos(a) * 120, H * 0.46 + math.sin(a) * 120, "#f7d25a", 8,
               extra='opacity="0.5"')
    p.open(f"translate({W / 2 - 60},{H * 0.2}) scale(1.2)")
    skull_gold_at(p, 100, 100)
    p.close()
    for x, y, s in ((W * 0.2, H * 0.24, 14), (W * 0.8, H * 0.3, 10), (W * 0.24, H * 0.62, 9), (W * 0.78, H * 0.6, 13)):
        sparkle(p, x, y, s)
    p.add(f'<text x="{W / 2}" y="{H * 0.82}" font-family="{FONT}" font-weight="bold" font-size="44" text-anchor="middle" '
          f'fill="#f2c230" stroke="{OUT}" stroke-width="5" paint-order="stroke">Huzzah!</text>')
    p.add(f'<text x="{W / 2}" y="{H * 0.92}" font-family="{FONT}" font-weight="bold" font-size="18" text-anchor="middle" '
          f'fill="#6a3a1a">Brevenhal is free</text>')


TAU = 2 * math.pi


def skull_gold_at(p, w, h):
    q = Pic(w, h)
    skull(q, True)
    p.defs.extend(q.defs)
    p.body.extend(q.body)


def share_img(p):
    W, H = p.w, p.h
    q = Pic(W, H)
    castle_bg(q)
    p.defs.extend(q.defs)
    p.body.extend(q.body)
    p.add(f'<text x="{W / 2}" y="{H * 0.2}" font-family="{FONT}" font-weight="bold" font-size="{W * 0.17:.0f}" text-anchor="middle" '
          f'fill="#f7d25a" stroke="{OUT}" stroke-width="8" paint-order="stroke">Quillmarch</text>')
    p.add(f'<text x="{W / 2}" y="{H * 0.27}" font-family="{FONT}" font-weight="bold" font-size="{W * 0.06:.0f}" text-anchor="middle" '
          f'fill="#fff6d8" stroke="{OUT}" stroke-width="4" paint-order="stroke">A Tale of Brevenhal</text>')


# ---------------------------------------------------------------- table

# Headings made as lettering split at one seam: name -> (text, full w, full h,
# font size, (top w, top h), (bottom w, bottom h)). The pieces are resampled
# to their own pixel sizes; the display scales of the game's screens bring
# them back to the lettering's proportions.
HEADINGS = {
    "quillmarch_text": ("Quillmarch", 600, 180, 150, None, None),
    "ye_ole_menu": ("Ye Ole Menu", 440, 130, 96, None, None),
    # shown by the death popup with both pieces grown to 0.17 x 0.3: each
    # piece is the lettering's half stretched so that at that scale the
    # whole reads 200 x 60 units
    "ye_ole_death": ("Ye Ole Death", 440, 132, 92, (1176, 100), (1176, 100)),
    "about": ("About", 300, 130, 100, None, None),
    "dastardly": ("Dastardly", 400, 120, 84, None, None),
    "splinter_fel": ("Splinter Fel", 400, 120, 76, None, None),
    "nights_itch": ("Nights Itch", 400, 120, 80, None, None),
    "chalk_walk": ("Chalk Walk", 400, 120, 82, None, None),
    "storms_butte": ("Storms Butte", 400, 120, 76, None, None),
}

def glow(p):
    """The soft round speck of the bridge's ambient haze (tinted, additive)."""
    g = p.rad([(0, "#ffffff", 1), (0.25, "#ffffff", 0.75), (0.6, "#ffffff", 0.25), (1, "#ffffff", 0)])
    p.circle(p.w / 2, p.h / 2, p.w / 2, g)


# file -> (pixel w, pixel h, w, h at scale 1 in content units, draw). The
# pictures the play screens draw at scales of their own (HUD icons and
# backers, menu button, flag, trap door, skull, score backer, death popup,
# pit creatures) are 1:1, so those scales give their on-screen size; the
# menus' pictures are drawn at twice their content size for sharpness.
PICTURES = {
    "fx/glow.png": (128, 128, 100, 100, glow),
    "gfx/castle_bg.png": (480, 800, 0, 0, castle_bg),
    "gfx/bridge_bg_1.png": (480, 800, 0, 0, bridge_bg_1),
    "gfx/bridge_bg_2.png": (480, 800, 0, 0, bridge_bg_2),
    "gfx/canyon.png": (480, 800, 0, 0, canyon),
    "gfx/chalk_walk.png": (480, 800, 0, 0, chalk_walk),
    "gfx/final_bg.png": (480, 800, 0, 0, final_bg),
    "gfx/bridge_bg_overlay.png": (480, 800, 0, 0, bridge_bg_overlay),
    "gfx/cave_bg.png": (480, 800, 0, 0, cave_bg),
    "gfx/menu_bg.png": (360, 720, 240, 480, menu_bg),
    "gfx/title_topper.png": (360, 180, 240, 120, title_topper),
    "gfx/archer_for_splash.png": (200, 260, 100, 130, archer_for_splash),
    "gfx/skeleton_for_splash.png": (200, 260, 100, 130, skeleton_for_splash),
    "gfx/fb_for_splash.png": (160, 100, 80, 50, fb_for_splash),
    "gfx/high_score_backer.png": (200, 60, 200, 60, high_score_backer),
    "gfx/points_backer.png": (100, 72, 100, 72, points_backer),
    "gfx/button_backer.png": (300, 120, 180, 60, button_backer),
    "gfx/skull_gold.png": (100, 100, 100, 100, skull_gold),
    "gfx/skull_gray.png": (100, 100, 100, 100, skull_gray),
    "gfx/flag.png": (200, 260, 200, 260, flag),
    "gfx/share_button.png": (100, 100, 50, 50, share_button),
    "gfx/mute_button.png": (100, 100, 50, 50, mute_button),
    "gfx/muted_button.png": (100, 100, 50, 50, muted_button),
    "gfx/info_button.png": (100, 100, 50, 50, info_button),
    "gfx/menu_button.png": (36, 36, 36, 36, menu_button),
    "gfx/arrow.png": (80, 80, 60, 60, arrow),
    "gfx/arrow_disabled.png": (80, 80, 60, 60, arrow_disabled),
    "gfx/lock.png": (80, 80, 56, 56, lock),
    "gfx/unlock.png": (80, 80, 56, 56, unlock),
    "gfx/death_popup.png": (280, 200, 280, 200, death_popup),
    "gfx/trap_door.png": (60, 160, 60, 160, trap_door),
    "gfx/gator.png": (90, 110, 90, 110, gator),
    "gfx/maneater.png": (100, 110, 100, 110, maneater),
    "gfx/chicken.png": (120, 120, 60, 60, chicken),
    "gfx/chicken_script.png": (320, 80, 160, 40, maker_script),
    # a little taller than wide: the completion screen draws it over the
    # castle, and the card hides the castle down to its gate
    "gfx/congrats.png": (280, 300, 240, 257, congrats),
    # The HUD icons sit at the upper left of their counters' backers, the
    # count below and to the right of them: at the HUD's scales (0.45 apple,
    # 0.5 cherry and coin, 0.39 gem, 0.35 key) each icon is about 20 units
    # across and ends above the count's digits.
    "gfx/coin.png": (38, 38, 38, 38, _icon("coin", (64, 64))),
    "gfx/apple.png": (47, 47, 47, 47, _icon("apple", (100, 100), (6, 2, 88, 88))),
    "gfx/cherry.png": (42, 42, 42, 42, _icon("cherry", (66, 72), (-3, 0, 72, 72))),
    "gfx/gem.png": (56, 56, 56, 56, _icon("gem", (120, 120), (16, 16, 88, 88))),
    "gfx/key.png": (60, 60, 60, 60, _icon("key", (256, 256), (48, 48, 160, 160))),
    "share_img.png": (512, 512, 0, 0, share_img),
}
