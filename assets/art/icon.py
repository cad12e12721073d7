"""The game's icon: the hero running over a plank of the bridge against the
first world's dusk sky, on a rounded square. Drawn on a 512 x 512 canvas;
the small sizes are rasterised from the same drawing."""
import common
import sheets

SIZE = 512


def icon():
    p = common.Pic(SIZE, SIZE)
    S = SIZE
    r = S * 0.19
    clip = common.uid("c")
    p.defs.append(f'<clipPath id="{clip}"><rect x="0" y="0" width="{S}" height="{S}" rx="{r:.1f}"/></clipPath>')
    p.open(extra=f'clip-path="url(#{clip})"')
    p.rect(0, 0, S, S, p.lin([(0, "#1d2452"), (0.55, "#6a3f7a"), (1, "#f29a4a")]))
    # a low moon and a far ridge
    p.circle(S * 0.76, S * 0.24, S * 0.1, p.rad([(0, "#fff8d8"), (1, "#f2d890")]))
    p.path(f"M0,{S * 0.7} L{S * 0.18},{S * 0.58} L{S * 0.34},{S * 0.66} L{S * 0.55},{S * 0.54} "
           f"L{S * 0.78},{S * 0.64} L{S},{S * 0.56} L{S},{S} L0,{S} Z", "#2a1f3a")
    # the walkway
    p.rect(-10, S * 0.8, S + 20, S * 0.07, "#8a5226", sw=6)
    for i in range(6):
        p.line(S * (0.04 + i * 0.18), S * 0.8, S * (0.04 + i * 0.18), S * 0.87, common.OUT, 4)
    p.rect(-10, S * 0.87, S + 20, S * 0.2, "#140c18")
    # the hero, frame 1 of its run, feet on the walkway
    fw, fh = 150, 200
    k = S * 0.66 / fh
    p.open(f"translate({S * 0.5 - fw * k * 0.5:.2f},{S * 0.8 - fh * k:.2f}) scale({k:.4f})")
    sheets.ART["main_char_run"](p, 0, fw, fh)
    p.close()
    p.close()
    # a dark rim so the icon holds on light and dark panels alike
    p.rect(3, 3, S - 6, S - 6, "none", rx=r - 3, sw=6, stroke="#140c18")
    return p.text()
