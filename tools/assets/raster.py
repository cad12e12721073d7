"""Rasterising helpers: SVG text to PNG with rsvg-convert, PNG pixels in and
out through ImageMagick (no Python imaging library needed)."""
import os
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np

# At most four rasterisers at once: the machine is shared.
JOBS = int(os.environ.get("QM_ASSET_JOBS", "4"))


def svg_to_png(svg_text, out_png, width=None, height=None):
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        tmp = f.name
    try:
        cmd = ["rsvg-convert", "-f", "png", "-o", out_png + ".tmp"]
        if width:
            cmd += ["-w", str(width)]
        if height:
            cmd += ["-h", str(height)]
        subprocess.run(cmd + [tmp], check=True)
        optimise(out_png + ".tmp")
        os.replace(out_png + ".tmp", out_png)
    finally:
        os.unlink(tmp)


def optimise(png):
    """Rewrites a PNG with the strongest zlib setting and no metadata, so the
    committed files stay small and byte-stable between runs."""
    subprocess.run(["convert", png, "-strip", "-define", "png:compression-level=9",
                    "-define", "png:exclude-chunks=date,time", "PNG32:" + png], check=True)


def render_all(jobs):
    """jobs: list of (svg_text, out_png[, w, h]); runs JOBS at a time."""
    with ThreadPoolExecutor(max_workers=JOBS) as ex:
        list(ex.map(lambda j: svg_to_png(*j), jobs))


def read_rgba(png):
    """Returns an (h, w, 4) uint8 array of the PNG's pixels."""
    out = subprocess.run(["identify", "-format", "%w %h", png], check=True,
                         capture_output=True, text=True).stdout.split()
    w, h = int(out[0]), int(out[1])
    raw = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    return np.frombuffer(raw, dtype=np.uint8).reshape(h, w, 4)


def alpha_bbox(rgba, x, y, w, h, threshold=2):
    """Tight box (x, y, w, h) of the pixels with alpha above `threshold`
    inside the given rectangle, or None when it is empty."""
    a = rgba[y:y + h, x:x + w, 3] > threshold
    rows = np.where(a.any(axis=1))[0]
    cols = np.where(a.any(axis=0))[0]
    if rows.size == 0:
        return None
    return (x + int(cols[0]), y + int(rows[0]),
            int(cols[-1] - cols[0] + 1), int(rows[-1] - rows[0] + 1))
