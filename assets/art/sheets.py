"""Frame drawings of the 28 sprite sheets.

Each sheet has one function art(p, k, w, h) that draws frame k (0-based)
into a box of w x h pixels whose top-left is the origin. For list-form
sheets the box is the part of the untrimmed frame the picture may occupy
(tools/assets/packing.py places it); for grid sheets it is the whole frame.
Animated frames are driven by a phase t in [0, 1) so cycles loop smoothly.

Facing: everything faces right at a positive horizontal scale except the
oinker, the knight and the slug, which the game draws facing left at +1.
"""
import math

from common import OUT, limb, shade, sparkle, star

TAU = 2 * math.pi


def _mirror(p, w):
    p.open(f"translate({w:.2f},0) scale(-1,1)")


def _ball(p, cx, cy, rx, ry, base, ow, light=0.45, dark=-0.35, extra=""):
    fill = p.rad([(0, shade(base, light)), (0.55, base), (1, shade(base, dark))],
                 cx=0.38, cy=0.32, r=0.75)
    p.ellipse(cx, cy, rx, ry, fill, ow, extra=extra)


def _eye(p, x, y, r, ow, look=(0.25, 0.0), white="#ffffff", iris="#1b120c"):
    p.circle(x, y, r, white, ow * 0.6)
    p.circle(x + look[0] * r, y + look[1] * r, r * 0.55, iris)
    p.circle(x + look[0] * r - r * 0.18, y + look[1] * r - r * 0.2, r * 0.18, "#ffffff")


# ---------------------------------------------------------------- items

def coin(p, k, w, h):
    ow = 3
    cx, cy, r = w / 2, h / 2, w / 2 - 4
    rim = p.lin([(0, "#fff3a0"), (0.5, "#f2b51c"), (1, "#a35f06")], x2=1, y2=1)
    face = p.rad([(0, "#fff7b8"), (0.6, "#f7c531"), (1, "#c98410")], cx=0.35, cy=0.3, r=0.8)
    p.circle(cx, cy, r, rim, ow)
    p.circle(cx, cy, r * 0.74, face, ow * 0.6, stroke="#9a5a05")
    # a crown stamped in the middle
    s = r * 0.42
    crown = [(cx - s, cy + s * 0.5), (cx - s, cy - s * 0.45), (cx - s * 0.5, cy + s * 0.05),
             (cx, cy - s * 0.75), (cx + s * 0.5, cy + s * 0.05), (cx + s, cy - s * 0.45),
             (cx + s, cy + s * 0.5)]
    p.poly(crown, "#d8950f", 1.6, stroke="#8a4f04")
    if k > 0:   # the glint sweeps across the face in frames 2-4
        f = (k - 1) / 2.0
        gx = cx - r * 0.6 + f * r * 1.2
        gy = cy - r * 0.55 + f * r * 1.1
        sparkle(p, gx, gy, r * (0.55 if k == 2 else 0.42), 0.95)


def apple(p, k, w, h):
    ow = 3.5
    cx, cy = w / 2, h * 0.56
    body = p.rad([(0, "#ff9a8a"), (0.45, "#e0241f"), (1, "#7a0c0c")], cx=0.36, cy=0.3, r=0.8)
    p.path(f"M{cx},{cy - 26} C{cx + 22},{cy - 42} {cx + 44},{cy - 20} {cx + 38},{cy + 8} "
           f"C{cx + 32},{cy + 36} {cx + 12},{cy + 42} {cx},{cy + 34} "
           f"C{cx - 12},{cy + 42} {cx - 32},{cy + 36} {cx - 38},{cy + 8} "
           f"C{cx - 44},{cy - 20} {cx - 22},{cy - 42} {cx},{cy - 26} Z", body, ow)
    p.path(f"M{cx},{cy - 24} C{cx - 2},{cy - 36} {cx + 2},{cy - 44} {cx + 6},{cy - 48}",
           "none", 6, stroke=OUT)
    p.path(f"M{cx},{cy - 24} C{cx - 2},{cy - 36} {cx + 2},{cy - 44} {cx + 6},{cy - 48}",
           "none", 3, stroke="#6b3b16")
    leaf = p.lin([(0, "#9be15d"), (1, "#2f7d1c")], x2=1, y2=1)
    p.path(f"M{cx + 4},{cy - 38} C{cx + 16},{cy - 52} {cx + 30},{cy - 48} {cx + 34},{cy - 42} "
           f"C{cx + 24},{cy - 32} {cx + 12},{cy - 32} {cx + 4},{cy - 38} Z", leaf, 2.5)
    p.ellipse(cx - 18, cy - 10, 7, 12, "#ffffff", extra='opacity="0.55" transform="rotate(25 %.1f %.1f)"'
              % (cx - 18, cy - 10))
    if k > 0:
        f = (k - 1) / 3.0
        sparkle(p, cx - 22 + f * 36, cy - 18 + f * 22, 14 - abs(f - 0.5) * 8, 0.95)


def cherry(p, k, w, h):
    ow = 2.5
    stem = "#4f7a1f"
    bx1, bx2, by = w * 0.3, w * 0.68, h * 0.72
    p.path(f"M{bx1},{by - 10} Q{w * 0.42},{h * 0.3} {w * 0.62},{h * 0.1}", "none", 5, stroke=OUT)
    p.path(f"M{bx2},{by - 12} Q{w * 0.66},{h * 0.35} {w * 0.62},{h * 0.1}", "none", 5, stroke=OUT)
    p.path(f"M{bx1},{by - 10} Q{w * 0.42},{h * 0.3} {w * 0.62},{h * 0.1}", "none", 2.5, stroke=stem)
    p.path(f"M{bx2},{by - 12} Q{w * 0.66},{h * 0.35} {w * 0.62},{h * 0.1}", "none", 2.5, stroke=stem)
    leaf = p.lin([(0, "#a6e36a"), (1, "#2f7d1c")], x2=1, y2=1)
    p.path(f"M{w * 0.62},{h * 0.1} C{w * 0.75},{h * 0.0} {w * 0.92},{h * 0.06} {w * 0.96},{h * 0.14} "
           f"C{w * 0.85},{h * 0.22} {w * 0.7},{h * 0.2} {w * 0.62},{h * 0.1} Z", leaf, 2)
    for x, y in ((bx1, by), (bx2, by - 2)):
        _ball(p, x, y, 15, 14.5, "#d0102a", ow)
        p.ellipse(x - 5, y - 5, 3.5, 5, "#ffffff", extra='opacity="0.7"')
    if k == 1:
        sparkle(p, bx1 - 4, by - 8, 11)
        sparkle(p, bx2 + 5, by - 4, 7, 0.8)
    elif k == 2:
        sparkle(p, bx2 - 3, by - 9, 11)


def gem(p, k, w, h):
    ow = 4
    cx, cy = w / 2, h / 2
    top = [(cx - 40, cy - 14), (cx - 22, cy - 34), (cx + 22, cy - 34), (cx + 40, cy - 14)]
    p.poly(top + [(cx, cy + 44)], "#21b0e8", ow)
    facets = [
        ([(cx - 40, cy - 14), (cx - 22, cy - 34), (cx - 10, cy - 14)], "#7fe1ff"),
        ([(cx - 22, cy - 34), (cx + 22, cy - 34), (cx + 10, cy - 14), (cx - 10, cy - 14)], "#c9f4ff"),
        ([(cx + 22, cy - 34), (cx + 40, cy - 14), (cx + 10, cy - 14)], "#55c8f5"),
        ([(cx - 40, cy - 14), (cx - 10, cy - 14), (cx, cy + 44)], "#2aa4e0"),
        ([(cx - 10, cy - 14), (cx + 10, cy - 14), (cx, cy + 44)], "#5ed2fb"),
        ([(cx + 10, cy - 14), (cx + 40, cy - 14), (cx, cy + 44)], "#1577b8"),
    ]
    for pts, col in facets:
        p.poly(pts, col, 1.2, stroke="#0b4d7a")
    p.poly(top + [(cx, cy + 44)], "none", ow)
    if k > 0:
        f = (k - 1) / 4.0
        sparkle(p, cx - 28 + f * 50, cy - 26 + f * 40, 20 - abs(f - 0.5) * 12)


def key(p, k, w, h):
    # The key sits in the middle of its big 256 frame (drawn at 0.25).
    ow = 9
    g = p.lin([(0, "#fff2a6"), (0.45, "#f0b321"), (1, "#9a5a06")], x2=1, y2=1)
    p.open(f"rotate(-35 {w / 2} {h / 2})")
    cx, cy = w / 2 - 46, h / 2
    p.circle(cx, cy, 38, g, ow)
    p.circle(cx, cy, 16, "none", ow * 0.8)
    p.rect(cx + 30, cy - 11, 104, 22, g, rx=6, sw=ow)
    p.rect(cx + 92, cy + 8, 14, 30, g, rx=3, sw=ow)
    p.rect(cx + 116, cy + 8, 14, 22, g, rx=3, sw=ow)
    p.rect(cx + 30, cy - 11, 104, 22, "none", rx=6, sw=ow)
    p.path(f"M{cx - 24},{cy - 18} A 28 28 0 0 1 {cx + 4},{cy - 30}", "none", 7, stroke="#fff8d0",
           extra='opacity="0.8"')
    p.close()
    if k == 1:
        sparkle(p, w / 2 - 60, h / 2 + 10, 36)
    elif k == 2:
        sparkle(p, w / 2 + 44, h / 2 - 42, 30)
        sparkle(p, w / 2 - 70, h / 2 + 22, 16, 0.8)


def chest(p, k, w, h):
    ow = 3.5
    wood = p.lin([(0, "#b8733a"), (1, "#6b3614")])
    band = p.lin([(0, "#fff0a0"), (1, "#b27a10")])
    x0, x1 = 10, w - 10
    yb = h - 12
    if k == 1:   # open: the lid thrown back, gold heaped inside
        p.path(f"M{x0 + 4},{h * 0.42} L{x0 + 12},{h * 0.12} L{x1 - 12},{h * 0.12} L{x1 - 4},{h * 0.42} Z",
               shade("#6b3614", -0.2), ow)
        p.path(f"M{x0 + 12},{h * 0.16} L{x1 - 12},{h * 0.16}", "none", 6, stroke="#d9a52a")
        for i in range(9):
            p.circle(x0 + 18 + i * 11, h * 0.5 - (i % 3) * 4, 9, "#f7c531", 2, stroke="#9a5a05")
        p.circle(w / 2, h * 0.42, 11, "#f7c531", 2, stroke="#9a5a05")
        sparkle(p, w * 0.35, h * 0.36, 14)
        sparkle(p, w * 0.72, h * 0.4, 10)
    p.rect(x0, h * 0.48, x1 - x0, yb - h * 0.48, wood, rx=5, sw=ow)
    for fx in (0.2, 0.8):
        p.rect(x0 + (x1 - x0) * fx - 6, h * 0.48, 12, yb - h * 0.48, band, sw=2)
    if k == 0:   # shut: rounded lid
        p.path(f"M{x0},{h * 0.5} L{x0},{h * 0.36} Q{w / 2},{h * 0.06} {x1},{h * 0.36} L{x1},{h * 0.5} Z",
               wood, ow)
        for fx in (0.2, 0.8):
            xx = x0 + (x1 - x0) * fx
            p.path(f"M{xx - 6},{h * 0.5} L{xx - 6},{h * 0.3} L{xx + 6},{h * 0.28} L{xx + 6},{h * 0.5} Z", band, 2)
        p.rect(w / 2 - 10, h * 0.42, 20, 24, band, rx=3, sw=2.5)
        p.circle(w / 2, h * 0.52, 3.5, OUT)
    p.rect(x0, h * 0.48, x1 - x0, yb - h * 0.48, "none", rx=5, sw=ow)


def door(p, k, w, h):
    ow = 2
    stone = p.lin([(0, "#a9a3a0"), (1, "#5c5552")])
    p.path(f"M2,{h - 1} L2,{h * 0.4} Q{w / 2},{-h * 0.12} {w - 2},{h * 0.4} L{w - 2},{h - 1} Z", stone, ow)
    for i in range(5):  # arch stones
        a = math.pi * (0.1 + 0.2 * i)
        x = w / 2 - math.cos(a) * (w / 2 - 6)
        y = h * 0.42 - math.sin(a) * (h * 0.36)
        p.line(x, y, w / 2 - math.cos(a) * (w / 2 - 13), h * 0.42 - math.sin(a) * (h * 0.3), "#4a4340", 1.2)
    inner = f"M8,{h - 2} L8,{h * 0.44} Q{w / 2},{h * 0.02} {w - 8},{h * 0.44} L{w - 8},{h - 2} Z"
    if k == 0:
        wood = p.lin([(0, "#b06a30"), (1, "#5e2e10")], x2=1, y2=0)
        p.path(inner, wood, ow)
        for x in (w * 0.33, w * 0.5, w * 0.67):
            p.line(x, h * 0.16 if x == w * 0.5 else h * 0.22, x, h - 3, "#4a2208", 1.2)
        for y in (h * 0.45, h * 0.8):
            p.rect(9, y, w - 18, 4, "#3b3838", sw=0.8)
        p.circle(w * 0.7, h * 0.64, 2.4, "#e8b92a", 0.8)
    else:
        p.path(inner, "#120a06", ow)
        glow = p.rad([(0, "#ffcf6a", 0.7), (1, "#ff9a2a", 0)], cy=0.8, r=0.6)
        p.path(inner, glow)
        wood = p.lin([(0, "#8a5226"), (1, "#4a220a")], x2=1, y2=0)
        p.path(f"M8,{h - 2} L8,{h * 0.44} L18,{h * 0.38} L18,{h - 6} Z", wood, ow)
    p.rect(0, h - 3, w, 3, "#4a4340")


def spike(p, k, w, h):
    ow = 1.2
    metal = p.lin([(0, "#f4f7fa"), (0.5, "#a9b4bd"), (1, "#56616b")], x2=1, y2=0)
    base = p.lin([(0, "#7b6f66"), (1, "#3e3530")])
    if k == 0:     # raised: three tall points on the base plate
        for i in range(3):
            x = 2 + i * 10
            p.poly([(x, h - 4), (x + 4, 1), (x + 8, h - 4)], metal, ow)
        p.rect(0.6, h - 5, w - 1.2, 4.4, base, rx=1, sw=ow)
    elif k == 1:   # half raised
        for i in range(3):
            x = 1.5 + i * 9.2
            p.poly([(x, h - 4), (x + 4, 1), (x + 8, h - 4)], metal, ow)
        p.rect(0.6, h - 5, w - 1.2, 4.4, base, rx=1, sw=ow)
    else:          # retracted: only the tips above the plate
        for i in range(3):
            x = 2 + i * 8.4
            p.poly([(x, h - 4), (x + 3, 0.8), (x + 6, h - 4)], metal, ow)
        p.rect(0.6, h - 5, w - 1.2, 4.4, base, rx=1, sw=ow)


# ---------------------------------------------------------------- fire

def _flame(p, cx, cy, r, t, ow, core="#fff6b0", mid="#ffb320", outer="#e8420c", tail=1.0):
    """A ball of fire heading right with licking tongues trailing behind."""
    g = p.rad([(0, core), (0.4, mid), (1, outer)], cx=0.62, cy=0.5, r=0.65)
    L = r * (1.6 + tail)
    w1 = math.sin(t * TAU) * r * 0.18
    w2 = math.cos(t * TAU) * r * 0.18
    d = (f"M{cx + r},{cy} A{r},{r} 0 0 0 {cx + r * 0.1},{cy - r * 0.99} "
         f"Q{cx - L * 0.4},{cy - r * 1.05 + w1} {cx - L},{cy - r * 0.55 + w1} "
         f"Q{cx - L * 0.55},{cy - r * 0.35} {cx - L * 0.85},{cy + w2} "
         f"Q{cx - L * 0.5},{cy + r * 0.1} {cx - L * 0.95},{cy + r * 0.6 - w1} "
         f"Q{cx - L * 0.4},{cy + r * 1.05 - w2} {cx + r * 0.1},{cy + r * 0.99} "
         f"A{r},{r} 0 0 0 {cx + r},{cy} Z")
    p.path(d, g, ow, stroke="#7a1a04")
    p.circle(cx + r * 0.25, cy - r * 0.05, r * 0.5, core, extra='opacity="0.9"')


def fb(p, k, w, h):
    """A fireball flying left at +1 (thrown rightward the game mirrors it)."""
    t = k / 3.0
    _mirror(p, w)
    _flame(p, w * 0.64, h / 2, 8.0 + math.sin(t * TAU) * 0.6, t, 1.1, tail=0.6)
    p.close()


def fb2(p, k, w, h):
    """A fireball bursting into smoke, 12 frames."""
    # The cave draws it at 0.19 to 0.25 with a body of radius 10 units: the
    # ball is about that size, and the smoke starts as wide as the ball.
    t = k / 11.0
    cx = w / 2
    if k < 3:
        r = 26 + k * 3
        # the ball a little right of the middle, so that ball and tail fit
        _flame(p, cx + r * 0.75, h * 0.6, r, t, 4, tail=0.8)
        return
    f = (k - 3) / 8.0
    rng = [0.1, 0.73, 0.41, 0.92, 0.27, 0.58, 0.85, 0.15, 0.66]
    op = 1.0 - f * 0.85
    for i in range(7):
        a = TAU * i / 7 + f
        dist = 14 + f * 12
        rr = min(22 + f * 14 + rng[i] * 6, 60 - dist)
        x = cx + math.cos(a) * dist
        y = h * 0.62 + math.sin(a) * dist * 0.8 - f * 40 * rng[i + 1]
        col = "#8d8179" if i % 2 else "#b8aea6"
        g = p.rad([(0, shade(col, 0.35)), (1, shade(col, -0.35))], cx=0.4, cy=0.3, r=0.8)
        p.circle(x, y, min(rr, 38), g, 4 * (1 - f), stroke="#4a403a",
                 extra=f'opacity="{op:.2f}"')
    if f < 0.5:
        glow = p.rad([(0, "#fff4b0", 1), (0.45, "#ffb320", 0.9), (1, "#ff6a10", 0)])
        p.circle(cx, h * 0.62, 36 * (1 - 2 * f), glow, extra=f'opacity="{0.95 - f:.2f}"')


# ---------------------------------------------------------------- small flyers

def _wing(p, x, y, span, up, color, ow, membrane=True, feather=False):
    """A wing from the shoulder (x, y) spreading to the back (left); up in
    [-1, 1] raises (+) or lowers (-) it about the shoulder."""
    p.open(f"rotate({up * 48:.2f} {x:.2f} {y:.2f})")
    if feather:
        g = p.lin([(0, shade(color, 0.3)), (1, shade(color, -0.3))])
        pts = [(-0.35, -0.32), (-0.75, -0.3), (-1.0, -0.12)]
        d = f"M{x},{y - span * 0.06} Q{x - span * 0.3},{y - span * 0.4} {x - span * 0.75},{y - span * 0.3} "
        d += f"L{x - span * 1.02},{y - span * 0.12} "
        for i, (fx, fy) in enumerate(((-0.86, 0.02), (-0.92, 0.1), (-0.7, 0.14), (-0.76, 0.22),
                                      (-0.52, 0.22), (-0.55, 0.3), (-0.3, 0.26))):
            d += f"L{x + span * fx},{y + span * fy} "
        d += f"Q{x - span * 0.1},{y + span * 0.22} {x},{y + span * 0.14} Z"
        p.path(d, g, ow)
        for fx, fy in ((-0.78, 0.06), (-0.6, 0.17), (-0.4, 0.22)):
            p.path(f"M{x - span * 0.2},{y} L{x + span * fx},{y + span * fy}", "none", ow * 0.35,
                   stroke=shade(color, -0.45))
        p.close()
        return
    g = p.lin([(0, shade(color, 0.3)), (1, shade(color, -0.35))])
    wx, wy = x - span * 0.42, y - span * 0.4           # wrist
    tips = [(x - span * 1.0, y - span * 0.3), (x - span * 0.98, y + span * 0.02),
            (x - span * 0.74, y + span * 0.26), (x - span * 0.42, y + span * 0.34)]
    d = f"M{x},{y} L{wx},{wy} L{tips[0][0]},{tips[0][1]} "
    prev = tips[0]
    for tx, ty in tips[1:]:
        cx_, cy_ = (prev[0] + tx) / 2 + (wx - (prev[0] + tx) / 2) * 0.3, (prev[1] + ty) / 2 + (wy - (prev[1] + ty) / 2) * 0.3
        d += f"Q{cx_:.2f},{cy_:.2f} {tx:.2f},{ty:.2f} "
        prev = (tx, ty)
    d += f"Q{x - span * 0.2},{y + span * 0.2} {x + span * 0.05},{y + span * 0.16} Z"
    p.path(d, g, ow)
    for tx, ty in tips[1:]:
        p.path(f"M{wx},{wy} L{tx},{ty}", "none", ow * 0.6, stroke=shade(color, -0.5))
    p.path(f"M{x},{y} L{wx},{wy} L{tips[0][0]},{tips[0][1]}", "none", ow * 1.6, stroke=shade(color, -0.4))
    p.poly([(wx, wy), (wx - span * 0.02, wy - span * 0.1), (wx + span * 0.05, wy - span * 0.02)], "#f2ead0", ow * 0.5)
    p.close()


def bat(p, k, w, h):
    ow = 1.2
    up = [0.9, 0.4, -0.2, -0.7][k]
    cx, cy = w / 2, h * 0.55
    for side in (1, -1):
        p.open(f"translate({cx},{cy}) scale({side},1) translate({-cx},{-cy})")
        _wing(p, cx - 3, cy - 1, 14, up, "#5a3d7a", ow)
        p.close()
    _ball(p, cx, cy, 6, 6.5, "#4a3266", ow)
    p.poly([(cx - 5, cy - 4), (cx - 4, cy - 10), (cx - 1, cy - 6)], "#4a3266", ow)
    p.poly([(cx + 5, cy - 4), (cx + 4, cy - 10), (cx + 1, cy - 6)], "#4a3266", ow)
    p.circle(cx - 2.2, cy - 1.5, 1.6, "#ffde3a")
    p.circle(cx + 2.8, cy - 1.5, 1.6, "#ffde3a")
    p.poly([(cx - 1.5, cy + 2.5), (cx, cy + 4.5), (cx + 1.5, cy + 2.5)], "#ffffff")


def eyeball(p, k, w, h):
    ow = 1.1
    up = [0.8, 0.3, -0.2, -0.6][k]
    cx, cy = w / 2, h * 0.56
    for side in (1, -1):
        p.open(f"translate({cx},{cy}) scale({side},1) translate({-cx},{-cy})")
        _wing(p, cx - 5, cy - 2, 7, up, "#5c8a2e", ow)
        p.close()
    tail = f"M{cx - 4},{cy + 5} Q{cx - 1 + math.sin(k) * 2},{h - 2} {cx + 1},{h - 1} Q{cx + 2},{cy + 8} {cx + 4},{cy + 5} Z"
    p.path(tail, "#c43a3a", ow)
    g = p.rad([(0, "#ffffff"), (0.7, "#f4e9e0"), (1, "#c8a898")], cx=0.38, cy=0.32, r=0.8)
    p.circle(cx, cy, 7.5, g, ow)
    p.path(f"M{cx - 6},{cy + 2} L{cx - 3},{cy + 1}", "none", 0.6, stroke="#c43a3a")
    p.circle(cx + 2, cy, 3.6, "#3fa33a", 0.6)
    p.circle(cx + 2.4, cy, 1.8, "#111111")
    p.circle(cx + 1.5, cy - 1, 0.8, "#ffffff")


def phoenix(p, k, w, h):
    """World-3 flyer: a small flame bird, 3 frames of wing beat."""
    ow = 1.6
    up = [0.9, 0.2, -0.6][k]
    cx, cy = w * 0.5, h * 0.55
    _wing(p, cx + 2, cy - 2, 22, up * 0.8, "#d2461a", ow, feather=True)
    tail = f"M{cx - 8},{cy + 2} Q{cx - 20},{cy + 6} {2},{cy + 14} Q{cx - 16},{cy + 14} {cx - 6},{cy + 8} Z"
    p.path(tail, p.lin([(0, "#ffd23a"), (1, "#e5300e")]), ow)
    _ball(p, cx, cy + 2, 11, 8, "#f0641c", ow)
    _ball(p, cx + 10, cy - 6, 7, 6.5, "#f57a20", ow)
    p.poly([(cx + 15, cy - 8), (cx + 22, cy - 5), (cx + 15, cy - 3)], "#ffcf3a", ow)
    p.path(f"M{cx + 8},{cy - 12} Q{cx + 6},{cy - 20} {cx + 12},{cy - 22} Q{cx + 10},{cy - 16} {cx + 12},{cy - 12}",
           "#ffd23a", ow * 0.8)
    _eye(p, cx + 12, cy - 7, 2.2, ow * 0.6, look=(0.3, 0))
    _wing(p, cx - 2, cy - 1, 22, up, "#ff8a2a", ow, feather=True)


def fire_bird(p, k, w, h):
    """World-5 pit bird, 8 frames; the game shows 6-8 (a wing beat)."""
    ow = 2
    t = k / 8.0
    up = math.cos(t * TAU)
    cx, cy = w * 0.52, h * 0.56
    _wing(p, cx + 4, cy - 3, 30, up * 0.75, "#c23310", ow, feather=True)
    for i, col in enumerate(("#ffe14a", "#ff9a1c", "#e63a0e")):
        dx = 12 + i * 4
        p.path(f"M{cx - 10},{cy + 2} Q{cx - 20 - dx},{cy + 4 + i * 4} {2 + i * 3},{cy + 12 + i * 6 + up * 3} "
               f"Q{cx - 14 - dx * 0.5},{cy + 12 + i * 2} {cx - 6},{cy + 8} Z", col, ow * 0.7)
    _ball(p, cx, cy + 2, 15, 10, "#f0641c", ow)
    _ball(p, cx + 15, cy - 8, 9, 8, "#ff7e22", ow)
    p.poly([(cx + 22, cy - 11), (cx + 32, cy - 6), (cx + 22, cy - 4)], "#ffcf3a", ow)
    for i in range(3):
        p.path(f"M{cx + 10 + i * 3},{cy - 14} Q{cx + 6 + i * 4},{cy - 26 - i * 2} {cx + 14 + i * 4},{cy - 28 + i}",
               "none", 2.4, stroke="#ffd23a")
    _eye(p, cx + 17, cy - 9, 2.8, ow * 0.5, look=(0.3, 0))
    _wing(p, cx, cy - 2, 30, up, "#ff8a2a", ow, feather=True)


def bug(p, k, w, h):
    """A big-eyed beetle with buzzing wings, drawn at 0.25."""
    ow = 4.5
    up = [0.9, 0.45, 0.0, -0.4][k]
    cx, cy = w / 2, h * 0.58
    wing = p.lin([(0, "#eaf8ff", 0.85), (1, "#9ccbe0", 0.6)])
    for side in (-1, 1):
        p.open(f"translate({cx},{cy - 12}) scale({side},1) rotate({-20 - up * 35})")
        p.ellipse(-17, -11, 19, 10, wing, 3, stroke="#34586a")
        p.close()
    for side in (-1, 1):
        for i in range(3):
            limb(p, cx + side * 14, cy + 4 + i * 8, 16, side * (60 - i * 30), 4, OUT, 0)
    _ball(p, cx, cy + 8, 24, 26, "#3a9a3c", ow)
    p.line(cx, cy - 14, cx, cy + 32, shade("#3a9a3c", -0.4), 3)
    for sx, sy in ((-10, 2), (11, 12), (-9, 20)):
        p.circle(cx + sx, cy + sy, 4.5, "#2a6d2b")
    _ball(p, cx, cy - 22, 18, 15, "#2c7a2e", ow)
    _eye(p, cx - 8, cy - 26, 7, 2.5, look=(0, 0.3))
    _eye(p, cx + 8, cy - 26, 7, 2.5, look=(0, 0.3))
    for side in (-1, 1):
        p.path(f"M{cx + side * 6},{cy - 36} Q{cx + side * 12},{cy - 50} {cx + side * 20},{cy - 48}", "none", 3.5, stroke=OUT)
        p.circle(cx + side * 20, cy - 48, 4, "#ffcf3a", 2)


def eagle(p, k, w, h):
    """A diving eagle in attack pose; the game shows frames 2-4."""
    ow = 7
    up = [1.0, 0.5, -0.1, -0.6][k]
    p.open(f"translate({w * 0.55},{h - 2}) scale(0.78) translate({-w * 0.55},{-(h - 2)})")
    cx, cy = w * 0.5, h * 0.55
    brown = "#7a4a22"
    _wing(p, cx + 20, cy - 10, 120, up * 0.8, shade(brown, -0.25), ow, feather=True)
    tail = f"M{cx - 50},{cy} L{14},{cy - 16} L{8},{cy + 6} L{16},{cy + 24} Z"
    p.path(tail, p.lin([(0, "#f2ede2"), (1, "#b7ab98")]), ow)
    _ball(p, cx, cy + 6, 62, 30, brown, ow)
    for i in range(3):   # talons reaching forward
        x = cx + 10 + i * 14
        p.path(f"M{x},{cy + 30} L{x + 14},{cy + 52} l8,-2", "none", 8, stroke="#e8b92a")
    _ball(p, cx + 66, cy - 12, 32, 28, "#f4efe4", ow)
    p.path(f"M{cx + 90},{cy - 22} Q{cx + 122},{cy - 20} {cx + 124},{cy - 2} Q{cx + 112},{cy - 8} {cx + 92},{cy - 2} Z",
           "#f2b51c", ow)
    p.path(f"M{cx + 62},{cy - 30} L{cx + 90},{cy - 22}", "none", ow, stroke=OUT)
    _eye(p, cx + 78, cy - 16, 8, 3, look=(0.35, 0.1), white="#ffe066")
    _wing(p, cx + 10, cy - 8, 120, up, brown, ow, feather=True)
    p.close()


# ---------------------------------------------------------------- walkers

def _leg_pose(t, stride=38, lift=0.5):
    """Angles (degrees, 0 = straight down, + = forward) of the two thighs and
    shins for a run phase t, and a body bob in [0, 1]."""
    a = math.sin(t * TAU)
    thigh1, thigh2 = stride * a, -stride * a
    shin1 = -max(0.0, -math.cos(t * TAU)) * 70 * lift - 10
    shin2 = -max(0.0, math.cos(t * TAU)) * 70 * lift - 10
    bob = abs(math.cos(t * TAU))
    return (thigh1, shin1 + thigh1), (thigh2, shin2 + thigh2), bob


def _leg(p, x, y, ang, seg, width, color, boot, ow):
    kx, ky = limb(p, x, y, seg, ang[0], width, color, ow)
    fx, fy = limb(p, kx, ky, seg, ang[1], width * 0.9, color, ow)
    p.ellipse(fx + width * 0.45, fy, width * 0.85, width * 0.5, boot, ow * 0.8)
    return fx, fy


def main_char_run(p, k, w, h):
    """The hero: a small knight in a blue tunic with a red cape and a
    plumed helmet, running right. Drawn at 0.25."""
    ow = 5.5
    t = k / 6.0
    l1, l2, bob = _leg_pose(t, 40)
    p.open(f"translate({w * 0.5},{h - 1}) scale(0.86) translate({-w * 0.5},{-(h - 1)})")
    hip_y = h * 0.64 - bob * 8
    cx = w * 0.5
    seg = 33
    # back leg and arm first
    _leg(p, cx - 4, hip_y, l2, seg, 17, "#2f3d5c", "#5a3416", ow)
    arm = math.sin(t * TAU) * 45
    sx, sy = cx - 6, hip_y - 58
    limb(p, sx, sy, 40, -arm - 10, 14, "#d9a77a", ow)
    # cape streaming behind
    cape = p.lin([(0, "#e0392b"), (1, "#8a1410")])
    fl = math.sin(t * TAU * 2) * 6
    p.path(f"M{cx - 8},{hip_y - 70} Q{cx - 46},{hip_y - 50 + fl} {cx - 58},{hip_y - 10 + fl} "
           f"Q{cx - 40},{hip_y - 16} {cx - 22},{hip_y - 4} L{cx + 2},{hip_y - 40} Z", cape, ow)
    # body
    tunic = p.lin([(0, "#4f8fe0"), (1, "#1f4f9a")])
    p.path(f"M{cx - 20},{hip_y - 72} Q{cx},{hip_y - 80} {cx + 20},{hip_y - 72} L{cx + 24},{hip_y + 8} "
           f"Q{cx},{hip_y + 16} {cx - 24},{hip_y + 8} Z", tunic, ow)
    p.rect(cx - 23, hip_y - 14, 46, 10, "#5a3416", rx=3, sw=ow * 0.6)
    p.rect(cx - 5, hip_y - 15, 10, 12, "#f2c230", rx=2, sw=ow * 0.5)
    _leg(p, cx + 6, hip_y + 4, l1, seg, 17, "#3a4a6e", "#6b3f1c", ow)
    # head with helmet
    hx, hy = cx + 6, hip_y - 104
    _ball(p, hx, hy, 30, 30, "#f0c79c", ow)
    helm = p.lin([(0, "#f2f5f8"), (0.5, "#aab6c2"), (1, "#5a6672")])
    p.path(f"M{hx - 32},{hy + 2} Q{hx - 32},{hy - 38} {hx},{hy - 38} Q{hx + 32},{hy - 38} {hx + 32},{hy - 2} "
           f"L{hx + 20},{hy - 4} L{hx + 8},{hy - 12} L{hx - 10},{hy - 10} L{hx - 32},{hy + 2} Z", helm, ow)
    p.path(f"M{hx - 6},{hy - 38} Q{hx - 26},{hy - 50 + fl} {hx - 52},{hy - 40 + fl} Q{hx - 30},{hy - 44} {hx - 14},{hy - 34} Z",
           "#e0392b", ow * 0.8)
    _eye(p, hx + 14, hy + 4, 7, 2.5, look=(0.35, 0))
    p.path(f"M{hx + 12},{hy + 18} Q{hx + 18},{hy + 22} {hx + 24},{hy + 16}", "none", 3, stroke=OUT)
    p.circle(hx + 24, hy + 10, 4, "#f29a8a", extra='opacity="0.6"')
    # front arm holding a small sword
    ax, ay = limb(p, cx + 6, hip_y - 58, 40, arm + 20, 14, "#f0c79c", ow)
    sw_ang = math.radians(arm + 100)
    ex, ey = ax + math.sin(sw_ang) * 44, ay + math.cos(sw_ang) * 44
    p.line(ax, ay, ex, ey, "#dfe6ec", 8, 2.5)
    p.line(ax - math.cos(sw_ang) * 10, ay + math.sin(sw_ang) * 10,
           ax + math.cos(sw_ang) * 10, ay - math.sin(sw_ang) * 10, "#f2c230", 5, 2)
    p.circle(ax, ay, 7, "#f0c79c", ow * 0.6)
    p.close()


def knight(p, k, w, h):
    """The armoured sentry, walking left (drawn at 1)."""
    ow = 1.2
    t = k / 6.0
    _mirror(p, w)
    l1, l2, bob = _leg_pose(t, 28, 0.4)
    cx, hip = w * 0.48, h * 0.66 - bob * 1.5
    steel = "#9aa6b2"
    _leg(p, cx - 2, hip, l2, 9, 6, shade(steel, -0.3), "#4a4f56", ow)
    # shield on the back arm, spear in front
    p.line(cx + 15, 3, cx + 4, h - 6, "#7a4a22", 2.4, 0.8)
    p.poly([(cx + 15, 0.5), (cx + 18, 7), (cx + 13, 6)], "#dfe6ec", ow)
    body = p.lin([(0, shade(steel, 0.4)), (1, shade(steel, -0.35))])
    p.path(f"M{cx - 9},{hip - 20} L{cx + 9},{hip - 20} L{cx + 10},{hip + 2} L{cx - 10},{hip + 2} Z", body, ow)
    p.rect(cx - 10, hip - 4, 20, 4, "#6b3f1c", sw=ow * 0.6)
    _leg(p, cx + 2, hip + 1, l1, 9, 6, steel, "#4a4f56", ow)
    hx, hy = cx + 1, hip - 27
    _ball(p, hx, hy, 8, 8.5, steel, ow)
    p.rect(hx - 1, hy - 2, 9, 2.5, OUT)
    p.path(f"M{hx - 2},{hy - 8} Q{hx - 10},{hy - 16} {hx - 14},{hy - 9}", "none", 3, stroke="#c22a2a")
    sh = p.lin([(0, "#d94a3a"), (1, "#8a1a12")])
    p.path(f"M{cx - 16},{hip - 19} L{cx - 4},{hip - 19} L{cx - 4},{hip - 8} Q{cx - 10},{hip} {cx - 16},{hip - 8} Z", sh, ow)
    p.line(cx - 10, hip - 18, cx - 10, hip - 4, "#f2c230", 1.5)
    ax, ay = limb(p, cx + 5, hip - 17, 9, 40 + math.sin(t * TAU) * 10, 4.5, steel, ow)
    p.circle(ax, ay, 2.6, shade(steel, -0.2), ow * 0.6)
    p.close()


def skeleton(p, k, w, h):
    """A running skeleton with a rusty sword, drawn at 0.25."""
    ow = 4.5
    t = k / 5.0 * 0.5          # played there and back: one stride forward, then back
    bone = "#f1ead8"
    l1, l2, bob = _leg_pose(t, 36)
    cx, hip = w * 0.46, h * 0.6 - bob * 6
    _leg(p, cx - 4, hip, l2, 32, 9, shade(bone, -0.15), shade(bone, -0.25), ow)
    arm = math.sin(t * TAU) * 40
    limb(p, cx - 4, hip - 52, 36, -arm, 8, shade(bone, -0.15), ow)
    # ribs
    p.line(cx, hip - 60, cx + 2, hip, bone, 9, ow * 0.8)
    for i in range(4):
        y = hip - 52 + i * 11
        p.path(f"M{cx - 18 + i},{y + 4} Q{cx},{y - 6} {cx + 20 - i},{y + 4}", "none", 8, stroke=OUT)
        p.path(f"M{cx - 18 + i},{y + 4} Q{cx},{y - 6} {cx + 20 - i},{y + 4}", "none", 4.5, stroke=bone)
    p.ellipse(cx + 1, hip + 2, 16, 8, bone, ow)
    _leg(p, cx + 4, hip + 2, l1, 32, 9, bone, shade(bone, -0.1), ow)
    # skull
    hx, hy = cx + 10, hip - 86
    _ball(p, hx, hy, 26, 24, bone, ow, light=0.3, dark=-0.25)
    p.rect(hx - 4, hy + 12, 26, 14, bone, rx=4, sw=ow * 0.8)
    for i in range(3):
        p.line(hx + 1 + i * 7, hy + 14, hx + 1 + i * 7, hy + 24, OUT, 2)
    p.ellipse(hx + 2, hy, 7, 8, "#2a1410")
    p.ellipse(hx + 17, hy, 6, 7.5, "#2a1410")
    p.circle(hx + 3, hy + 1, 2.5, "#ff5a2a")
    p.circle(hx + 17, hy + 1, 2.2, "#ff5a2a")
    p.poly([(hx + 9, hy + 6), (hx + 12, hy + 12), (hx + 6, hy + 12)], "#2a1410")
    ax, ay = limb(p, cx + 6, hip - 52, 36, arm + 30, 8, bone, ow)
    sa = math.radians(arm + 120)
    p.line(ax, ay, ax + math.sin(sa) * 56, ay + math.cos(sa) * 56, "#b9a58a", 9, 3)
    p.line(ax - math.cos(sa) * 12, ay + math.sin(sa) * 12, ax + math.cos(sa) * 12, ay - math.sin(sa) * 12,
           "#6b3f1c", 6, 2)


def orge(p, k, w, h):
    """The big green brute with a club, 14 walk frames, faces right (0.75)."""
    ow = 1.8
    t = k / 13.0 * 0.5         # played there and back
    l1, l2, bob = _leg_pose(t, 22, 0.35)
    p.open(f"translate({w * 0.5},{h - 1}) scale(0.78) translate({-w * 0.5},{-(h - 1)})")
    cx, hip = w * 0.46, h * 0.7 - bob * 2
    skin = "#6aa83a"
    _leg(p, cx - 6, hip, l2, 10, 10, shade(skin, -0.25), "#4a2a12", ow)
    arm = math.sin(t * TAU) * 25
    limb(p, cx - 12, hip - 30, 16, -arm, 8, shade(skin, -0.25), ow)
    _ball(p, cx, hip - 24, 24, 28, skin, ow)
    p.path(f"M{cx - 22},{hip - 10} Q{cx},{hip - 2} {cx + 22},{hip - 10} L{cx + 22},{hip + 2} "
           f"Q{cx},{hip + 8} {cx - 22},{hip + 2} Z", "#7a4a22", ow)
    _ball(p, cx + 4, hip - 20, 14, 14, shade(skin, 0.2), 0)
    _leg(p, cx + 6, hip + 2, l1, 10, 10, skin, "#5a3416", ow)
    hx, hy = cx + 8, hip - 56
    _ball(p, hx, hy, 14, 13, skin, ow)
    p.poly([(hx + 3, hy + 5), (hx + 5, hy + 1), (hx + 7, hy + 5)], "#ffffff", 0.6)
    p.poly([(hx + 10, hy + 5), (hx + 12, hy + 1), (hx + 14, hy + 5)], "#ffffff", 0.6)
    p.path(f"M{hx + 1},{hy + 6} Q{hx + 8},{hy + 9} {hx + 15},{hy + 5}", "none", 1.2, stroke=OUT)
    p.line(hx, hy - 6, hx + 12, hy - 4, OUT, 2)
    _eye(p, hx + 5, hy - 2, 2.6, 0.8, look=(0.3, 0), white="#fff6a0")
    _eye(p, hx + 12, hy - 2, 2.3, 0.8, look=(0.3, 0), white="#fff6a0")
    p.poly([(hx - 12, hy - 4), (hx - 20, hy - 10), (hx - 12, hy + 2)], skin, ow)
    ax, ay = limb(p, cx + 14, hip - 32, 16, arm + 40, 8, skin, ow)
    ca = math.radians(arm + 150)
    ex, ey = ax + math.sin(ca) * 30, ay + math.cos(ca) * 30
    p.line(ax, ay, ex, ey, "#8a5226", 7, 1.5)
    p.circle(ex, ey, 6, "#8a5226", ow)
    for i in range(3):
        a = ca + (i - 1) * 0.9
        p.poly([(ex + math.sin(a) * 5, ey + math.cos(a) * 5), (ex + math.sin(a) * 9, ey + math.cos(a) * 9),
                (ex + math.sin(a + 0.4) * 5, ey + math.cos(a + 0.4) * 5)], "#dddddd", 0.8)
    p.close()


def oinker(p, k, w, h):
    """A tusked boar trotting left (drawn at 1); frame 6 is the hop."""
    ow = 1.2
    t = k / 7.0                # the trot cycles through frames 1-7
    _mirror(p, w)
    cx, cy = w * 0.43, h * 0.52
    hop = k == 5
    a = math.sin(t * TAU) * (10 if not hop else 0)
    hide = "#8a5a3a"
    for i, (lx, ph) in enumerate(((-14, 0), (10, 0.5))):
        ang = (a if i == 0 else -a) + (25 if hop else 0) * (1 if i else -1)
        limb(p, cx + lx - 3, cy + 6, 12, ang, 4.5, shade(hide, -0.3), ow)
    _ball(p, cx, cy, 24, 14, hide, ow)
    for i in range(5):
        p.poly([(cx - 12 + i * 6, cy - 12), (cx - 9 + i * 6, cy - 19 + (i % 2) * 2), (cx - 6 + i * 6, cy - 12)],
               shade(hide, -0.4), ow * 0.6)
    for i, lx in enumerate((-18, 6)):
        ang = (-a if i == 0 else a) + (25 if hop else 0) * (1 if i else -1)
        ex, ey = limb(p, cx + lx, cy + 8, 12, ang, 5, hide, ow)
        p.ellipse(ex, ey, 3, 2, OUT)
    p.path(f"M{cx - 24},{cy - 2} q-6,-4 -4,-9", "none", 1.5, stroke=OUT)
    hx, hy = cx + 22, cy - 2
    _ball(p, hx, hy, 11, 10, shade(hide, 0.1), ow)
    p.ellipse(hx + 10, hy + 3, 5, 4.5, "#e8a08a", ow)
    p.circle(hx + 9, hy + 2, 0.9, OUT)
    p.circle(hx + 11.5, hy + 2, 0.9, OUT)
    p.path(f"M{hx + 6},{hy + 6} q2,-6 -1,-9", "#fff6e0", 0.8)
    p.poly([(hx - 6, hy - 7), (hx - 2, hy - 15), (hx + 1, hy - 7)], shade(hide, -0.1), ow)
    _eye(p, hx + 3, hy - 3, 2.2, 0.6, look=(0.3, 0.1), white="#ffe14a")
    p.line(hx, hy - 6, hx + 6, hy - 5, OUT, 1.2)
    p.close()


def slug(p, k, w, h):
    """A fanged slug crawling left (drawn at 0.3)."""
    ow = 4
    t = k / 3.0 * 0.5          # there and back: the body humps and flattens
    _mirror(p, w)
    s = math.sin(t * TAU)
    body = p.lin([(0, "#c9e86a"), (0.6, "#8fbf2e"), (1, "#5a8a14")])
    y0 = h - 6
    hump = 28 + s * 6
    p.path(f"M6,{y0} Q{w * 0.2},{y0 - hump} {w * 0.45},{y0 - 22 - s * 3} Q{w * 0.62},{y0 - 44} {w * 0.78},{y0 - 50} "
           f"Q{w - 4},{y0 - 52} {w - 6},{y0 - 24} Q{w - 8},{y0} {w * 0.7},{y0} Z", body, ow)
    p.path(f"M{w * 0.15},{y0 - 4} Q{w * 0.4},{y0 - 12} {w * 0.65},{y0 - 4}", "none", 3, stroke="#e6f7a8")
    for i in range(3):
        p.circle(w * (0.3 + i * 0.16), y0 - 14 - i * 6, 3.5, "#6f9a1e")
    for side in (0, 1):
        ex, ey = w * (0.74 + 0.1 * side), y0 - 50
        tip = (ex + 4 + side * 4 + s * 2, ey - 15)
        p.line(ex, ey, tip[0], tip[1], "#8fbf2e", 5, 2.5)
        _eye(p, tip[0], tip[1], 6, 2, look=(0.35, 0.1))
    p.path(f"M{w * 0.8},{y0 - 22} Q{w * 0.88},{y0 - 14} {w - 10},{y0 - 24}", "#6a1a10", 2.5)
    p.poly([(w * 0.84, y0 - 19), (w * 0.86, y0 - 12), (w * 0.88, y0 - 19)], "#ffffff", 1)
    p.close()


def spider(p, k, w, h):
    """A hairy cave spider, 20 frames of scuttle, faces right (0.5)."""
    ow = 2.2
    t = k / 19.0 * 0.5         # played there and back
    cx, cy = w * 0.53, h * 0.5
    fur = "#4a3a52"
    # four legs a side, each arching up to a knee and down to the floor
    for layer in (0, 1):
        col = shade(fur, -0.3) if layer == 0 else fur
        for i in range(4):
            side = 1 if i < 2 else -1
            ph = t * TAU * 2 + i * 1.7 + layer * math.pi
            bx, by = cx + (4 - i * 5) - 2, cy + 2
            reach = (12 + (i % 2) * 12) * side
            lift = max(0.0, math.sin(ph)) * 6
            kx, ky = bx + reach * 0.8 + math.cos(ph) * 3, cy - 16 - (i % 2) * 3 - lift
            fx, fy = bx + reach * 1.6 + math.cos(ph) * 5, h - 3 - lift
            if layer == 0:
                kx, fx = kx - 3 * side, fx - 4 * side
            p.line(bx, by, kx, ky, col, 4, ow * 0.8)
            p.line(kx, ky, fx, fy, col, 3.2, ow * 0.8)
    _ball(p, cx - 12, cy + 2, 20, 16, fur, ow)
    p.path(f"M{cx - 22},{cy - 4} l6,4 l-6,4 M{cx - 12},{cy - 10} l4,6 l-6,2", "none", 2, stroke="#c42a2a")
    _ball(p, cx + 14, cy + 4, 13, 11, shade(fur, 0.1), ow)
    for i, (ex, ey) in enumerate(((cx + 18, cy), (cx + 23, cy + 1), (cx + 20, cy + 6), (cx + 25, cy + 5))):
        p.circle(ex, ey, 2.3 if i < 2 else 1.7, "#ff3a2a", 0.6)
    p.poly([(cx + 22, cy + 11), (cx + 24, cy + 17), (cx + 26, cy + 11)], "#ffffff", 0.8)


# ---------------------------------------------------------------- dragons

def _dragon(p, w, h, t, body, belly, wing, ow, heads=1, horns="#f2ead0", fire=False, scale=1.0,
            crown=False):
    """A side-view dragon flying right, wing beat by t, drawn in a 200 x 150
    design box scaled to (w, h)."""
    p.open(f"scale({w / 200 * scale:.4f},{h / 150 * scale:.4f})")
    up = math.cos(t * TAU)
    bob = -up * 4
    p.open(f"translate(0,{bob:.2f})")
    _wing(p, 112, 66, 92, up * 0.7 + 0.1, shade(wing, -0.3), ow)
    # tail
    tw = math.sin(t * TAU) * 7
    tail = p.lin([(0, shade(body, 0.2)), (1, shade(body, -0.35))])
    p.path(f"M84,78 Q46,{92 + tw} 16,{80 - tw} Q10,{78 - tw} 8,{84 - tw} Q14,{90 - tw} 20,{90 - tw} "
           f"Q50,{110 + tw} 90,100 Z", tail, ow)
    p.poly([(10, 84 - tw), (0, 74 - tw), (2, 90 - tw)], belly, ow * 0.7)
    # legs tucked under
    for lx, ph in ((98, 0), (128, 1.5)):
        kx, ky = limb(p, lx, 100, 16, 40 + math.sin(t * TAU + ph) * 10, 11, shade(body, -0.2), ow)
        p.ellipse(kx + 3, ky + 2, 6, 4, shade(body, -0.3), ow * 0.7)
    _ball(p, 112, 86, 44, 27, body, ow)
    p.path("M80,96 Q112,118 148,94 Q130,106 112,108 Q94,106 80,96 Z", belly, ow * 0.6)
    for i in range(4):
        p.line(90 + i * 12, 99 + (i % 2), 92 + i * 12, 106, shade(belly, -0.3), ow * 0.4)
    for i in range(5):
        p.poly([(74 + i * 13, 64 - i * 0.5), (80 + i * 13, 52 - i), (86 + i * 13, 63 - i * 0.5)], belly, ow * 0.6)
    offsets = [(0, 0)] if heads == 1 else [(-16, -16), (10, 8)]
    for hi, (dx, dy) in enumerate(offsets):
        nx, ny = 146 + dx * 0.3, 74 + dy * 0.5
        hx, hy = 172 + dx, 42 + dy
        p.path(f"M{nx - 14},{ny + 14} Q{nx},{ny - 20} {hx - 8},{hy + 6} L{hx + 4},{hy + 20} "
               f"Q{nx + 14},{ny + 4} {nx + 10},{ny + 22} Z", body, ow)
        _ball(p, hx, hy, 20, 16, shade(body, 0.05), ow)
        p.path(f"M{hx + 4},{hy - 7} Q{hx + 32},{hy - 4} {hx + 32},{hy + 5} Q{hx + 28},{hy + 15} {hx + 2},{hy + 13} Z",
               shade(body, 0.1), ow)
        p.circle(hx + 26, hy, 2, OUT)
        p.path(f"M{hx + 8},{hy + 8} L{hx + 30},{hy + 8}", "none", ow * 0.7, stroke=OUT)
        for tx in (14, 21):
            p.poly([(hx + tx, hy + 8), (hx + tx + 2, hy + 12), (hx + tx + 4, hy + 8)], "#ffffff", 0.8)
        p.path(f"M{hx - 8},{hy - 9} Q{hx - 18},{hy - 28} {hx - 28},{hy - 26} Q{hx - 16},{hy - 19} {hx - 13},{hy - 4} Z",
               horns, ow * 0.8)
        p.path(f"M{hx + 2},{hy - 13} Q{hx - 2},{hy - 26} {hx - 10},{hy - 28} Q{hx - 2},{hy - 20} {hx - 4},{hy - 11} Z",
               horns, ow * 0.7)
        if crown:
            p.poly([(hx - 10, hy - 12), (hx - 8, hy - 24), (hx - 3, hy - 16), (hx + 1, hy - 26), (hx + 5, hy - 15)],
                   "#f2c230", ow * 0.6)
        _eye(p, hx + 5, hy - 3, 5.5, ow * 0.6, look=(0.35, 0), white="#fff26a")
        p.line(hx - 2, hy - 10, hx + 11, hy - 7, OUT, ow)
        if fire:
            fl = 0.5 + 0.5 * math.sin(t * TAU + hi)
            _flame_jet(p, hx + 33, hy + 8, 9 + 7 * fl, ow)
    _wing(p, 104, 68, 96, up * 0.82, wing, ow)
    p.close()
    p.close()


def _flame_jet(p, x, y, length, ow):
    g = p.lin([(0, "#fff6b0"), (0.4, "#ffb320"), (1, "#e8420c", 0.2)], x2=1, y2=0)
    p.path(f"M{x},{y} Q{x + length * 0.5},{y - length * 0.35} {x + length},{y - 2} "
           f"Q{x + length * 0.5},{y + length * 0.35} {x},{y} Z", g, ow * 0.5, stroke="#b8300a")


def dragon(p, k, w, h):
    _dragon(p, w, h, k / 9.0, "#7a4ab0", "#f2d58a", "#a46ad8", 3.2, fire=k in (4, 5))


def red_dragon(p, k, w, h):
    _dragon(p, w, h, k / 8.0, "#c2261e", "#f2c26a", "#e85a2a", 3.0, fire=k >= 2, crown=True)


def greenie(p, k, w, h):
    _dragon(p, w, h, k / 3.0, "#3a9a3c", "#e8f2a0", "#6ac24a", 3.0, fire=k == 2)


def twin(p, k, w, h):
    _dragon(p, w, h, k / 2.0, "#2a4a8a", "#c8e0f2", "#4a7ad0", 3.0, heads=2, fire=k == 1)


def bee(p, k, w, h):
    """The jungle's giant bee (the world-2 dragon)."""
    ow = 2.6
    t = k / 3.0 * 0.5          # there and back: wings sweep down, then up
    up = math.cos(t * TAU)
    cx, cy = w * 0.48, h * 0.56
    wing = p.lin([(0, "#f2fbff", 0.9), (1, "#a8d6ec", 0.65)])
    for i, dx in enumerate((-8, 8)):
        p.open(f"translate({cx + dx},{cy - 16}) rotate({-30 - up * 40 + i * 14})")
        p.ellipse(-6, -30, 18, 34, wing, 2.2, stroke="#34586a")
        p.close()
    stripes = p.lin([(0, "#ffd23a"), (0.2, "#ffd23a"), (0.2, "#2b1a12"), (0.36, "#2b1a12"),
                     (0.36, "#ffd23a"), (0.56, "#ffd23a"), (0.56, "#2b1a12"), (0.72, "#2b1a12"),
                     (0.72, "#ffc21a"), (1, "#e89a0a")], x2=1, y2=0)
    p.ellipse(cx - 14, cy + 10, 34, 24, stripes, ow)
    p.poly([(cx - 46, cy + 12), (cx - 58, cy + 16), (cx - 46, cy + 20)], OUT)
    _ball(p, cx + 22, cy, 18, 16, "#e8a81a", ow)
    _ball(p, cx + 42, cy - 6, 16, 15, "#ffcf3a", ow)
    _eye(p, cx + 46, cy - 9, 6, ow * 0.6, look=(0.35, 0.1), white="#ffffff")
    for i in range(2):
        p.path(f"M{cx + 40 + i * 6},{cy - 20} Q{cx + 44 + i * 8},{cy - 38} {cx + 54 + i * 6},{cy - 40}", "none", 2.6,
               stroke=OUT)
        p.circle(cx + 54 + i * 6, cy - 40, 3.5, "#2b1a12")
    for i in range(3):
        limb(p, cx + 12 + i * 10, cy + 12, 16, 20 + math.sin(t * TAU + i) * 10, 3, OUT, 0)


# ---------------------------------------------------------------- table

def _fitted(fn, scale, anchor_y):
    """Draws fn shrunk by `scale` about the box's centre line, at height
    anchor_y (1 = the bottom, where walkers stand; 0.5 = the middle), so
    wing tips, tails and weapons stay inside the frame."""
    def draw(p, k, w, h):
        ay = h * anchor_y
        p.open(f"translate({w / 2:.2f},{ay:.2f}) scale({scale}) translate({-w / 2:.2f},{-ay:.2f})")
        fn(p, k, w, h)
        p.close()
    return draw


FIT = {
    "bat": (0.78, 0.55), "bee": (0.86, 0.75), "dragon": (0.84, 0.62), "red_dragon": (0.84, 0.62),
    "greenie": (0.84, 0.62), "twin": (0.84, 0.62), "eyeball": (0.76, 0.6), "fb2": (0.86, 0.6),
    "knight": (0.92, 1.0), "oinker": (0.9, 0.9), "skeleton": (0.9, 1.0), "spider": (0.9, 1.0),
    "phoenix": (0.92, 0.55), "chest": (0.96, 1.0),
}

ART = {
    "apple": apple, "bat": bat, "bee": bee, "bug": bug, "cherry": cherry, "chest": chest,
    "coin": coin, "door": door, "dragon": dragon, "eagle": eagle, "eyeball": eyeball,
    "fb": fb, "fb2": fb2, "fire_bird": fire_bird, "gem": gem, "greenie": greenie, "key": key,
    "knight": knight, "main_char_run": main_char_run, "oinker": oinker, "orge": orge,
    "phoenix": phoenix, "red_dragon": red_dragon, "skeleton": skeleton, "slug": slug,
    "spider": spider, "spike": spike, "twin": twin,
}
for _name, (_s, _ay) in FIT.items():
    ART[_name] = _fitted(ART[_name], _s, _ay)
