"""Small SVG toolkit shared by the picture and sprite sources.

Every drawing is plain SVG text: a picture function returns the body of an
<svg> element sized in pixels. Shapes carry a dark outline and a soft
gradient, which is what gives the whole game its storybook look.
"""
import math

OUT = "#2b1a12"          # outline ink used everywhere

_gid = [0]


def uid(prefix="g"):
    _gid[0] += 1
    return f"{prefix}{_gid[0]}"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>')


def lin(stops, x1=0, y1=0, x2=0, y2=1, gid=None):
    """Linear gradient; returns (id, defs)."""
    gid = gid or uid("l")
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>'
                for o, c, a in _stops(stops))
    return gid, (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
                 f'{s}</linearGradient>')


def rad(stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, gid=None):
    gid = gid or uid("r")
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>'
                for o, c, a in _stops(stops))
    return gid, (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}" fx="{fx}" fy="{fy}">'
                 f'{s}</radialGradient>')


def _stops(stops):
    for st in stops:
        if len(st) == 2:
            yield st[0], st[1], 1
        else:
            yield st


class Pic:
    """Accumulates defs and body for one SVG document."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []

    def add(self, s):
        self.body.append(s)
        return self

    def lin(self, stops, **kw):
        gid, d = lin(stops, **kw)
        self.defs.append(d)
        return f"url(#{gid})"

    def rad(self, stops, **kw):
        gid, d = rad(stops, **kw)
        self.defs.append(d)
        return f"url(#{gid})"

    def blur(self, sd):
        fid = uid("f")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{sd}"/></filter>')
        return f"url(#{fid})"

    def text(self):
        return svg(self.w, self.h, "".join(self.body), "".join(self.defs))

    # shapes -------------------------------------------------------------
    def path(self, d, fill="none", sw=0, stroke=OUT, extra=""):
        st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if sw else ""
        return self.add(f'<path d="{d}" fill="{fill}"{st} {extra}/>')

    def circle(self, cx, cy, r, fill, sw=0, stroke=OUT, extra=""):
        st = f' stroke="{stroke}" stroke-width="{sw}"' if sw else ""
        return self.add(f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" fill="{fill}"{st} {extra}/>')

    def ellipse(self, cx, cy, rx, ry, fill, sw=0, stroke=OUT, extra=""):
        st = f' stroke="{stroke}" stroke-width="{sw}"' if sw else ""
        return self.add(f'<ellipse cx="{cx:.2f}" cy="{cy:.2f}" rx="{rx:.2f}" ry="{ry:.2f}" fill="{fill}"{st} {extra}/>')

    def rect(self, x, y, w, h, fill, rx=0, sw=0, stroke=OUT, extra=""):
        st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if sw else ""
        return self.add(f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{rx}" fill="{fill}"{st} {extra}/>')

    def line(self, x1, y1, x2, y2, color, sw, outline=0, extra=""):
        """A stroked segment; with outline > 0 it gets a dark rim first."""
        if outline:
            self.add(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke="{OUT}" '
                     f'stroke-width="{sw + 2 * outline:.2f}" stroke-linecap="round" {extra}/>')
        return self.add(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke="{color}" '
                        f'stroke-width="{sw:.2f}" stroke-linecap="round" {extra}/>')

    def poly(self, pts, fill, sw=0, stroke=OUT, extra="", close=True):
        d = "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in pts) + (" Z" if close else "")
        return self.path(d, fill, sw, stroke, extra)

    def group(self, transform, inner_fn):
        self.add(f'<g transform="{transform}">')
        inner_fn()
        return self.add("</g>")

    def open(self, transform="", extra=""):
        t = f' transform="{transform}"' if transform else ""
        return self.add(f"<g{t} {extra}>")

    def close(self):
        return self.add("</g>")


def limb(p, x, y, length, angle_deg, width, color, outline=1.5):
    """Draws a limb from (x, y) pointing at angle (0 = down, positive =
    forward/right); returns its end point."""
    a = math.radians(angle_deg)
    ex, ey = x + math.sin(a) * length, y + math.cos(a) * length
    p.line(x, y, ex, ey, color, width, outline)
    return ex, ey


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle(p, cx, cy, r, alpha=1.0):
    """A four-point glint."""
    pts = star(cx, cy, r, r * 0.22, 4, -90)
    p.poly(pts, "#ffffff", extra=f'opacity="{alpha:.2f}"')
    p.circle(cx, cy, r * 0.25, "#ffffff", extra=f'opacity="{alpha:.2f}"')


def shade(hex_color, f):
    """Lighten (f > 0) or darken (f < 0) a #rrggbb colour."""
    h = hex_color.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if f >= 0:
        r, g, b = (int(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + f)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"
