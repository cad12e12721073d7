#!/usr/bin/env python3
"""Writes the package's machine-readable copyright file.

  make_copyright.py RES_DIR OUT [PROJECT_LICENSE]

The game's own work (code, pictures, sounds, music) comes first. Then every
font shipped in RES_DIR, with the licence that travels beside it: a font
FILE.ttf or FILE.otf is covered by the STEM.LICENSE in its directory whose
stem begins its name (DejaVu.LICENSE covers DejaVuSans-Bold.ttf). Those
licence files are the copyright files of the Debian packages the fonts come
from; their upstream stanza ("Files: *") gives the copyright and licence,
and their stand-alone licence texts are copied. Last, the sound font the
music was rendered with. A font without a licence file stops the build.
"""
import os
import re
import sys

HEADER = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quillmarch
Upstream-Contact: Quillmarch maintainers <maintainers@quillmarch.example>
Source: https://quillmarch.example
"""

OWN = """Files: *
Copyright: 2026 the Quillmarch authors
License: {lic}
Comment: The game's code and every picture, sprite sheet, sound effect and
 piece of music it ships are the project's own, made from its sources by its
 asset pipeline.
"""

OWN_TEXT = {
    "LicenseRef-proprietary": "License: LicenseRef-proprietary\n"
    " Copyright 2026 the Quillmarch authors. All rights reserved. No licence to\n"
    " copy, change or redistribute the game's own work has been granted yet.\n",
}

SOUNDFONT = """Files: res/sfx/theme.mp3 res/sfx/trumpet.mp3 res/sfx/harp.mp3
Copyright: 2026 the Quillmarch authors (the music)
 2000-2002, 2008 Frank Wen (the FluidR3_GM sound font it was rendered with)
License: {lic} and Expat
Comment: The theme, the trumpet and the harp are written as MIDI by the
 project and rendered with fluidsynth and the FluidR3_GM General MIDI sound
 font of Debian's package fluid-soundfont-gm, released by its author under
 the MIT licence.

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining a copy
 of this software and associated documentation files (the "Software"), to
 deal in the Software without restriction, including without limitation the
 rights to use, copy, modify, merge, publish, distribute, sublicense, and/or
 sell copies of the Software, and to permit persons to whom the Software is
 furnished to do so, subject to the following conditions:
 .
 The above copyright notice and this permission notice shall be included in
 all copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
 OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN
 THE SOFTWARE.
"""


def paragraphs(text):
    return [p.strip("\n") for p in re.split(r"\n\s*\n", text) if p.strip()]


def field(par, name):
    """The value of field `name` in a paragraph, continuation lines kept."""
    lines = par.split("\n")
    for i, line in enumerate(lines):
        if line.startswith(name + ":"):
            out = [line[len(name) + 1:].strip()]
            for cont in lines[i + 1:]:
                if not cont.startswith((" ", "\t")):
                    break
                out.append(cont.strip())
            return out
    return None


def font_stanzas(res):
    fonts, licences = {}, {}
    for d, _, names in os.walk(res):
        for n in sorted(names):
            rel = os.path.relpath(os.path.join(d, n), res)
            if n.lower().endswith((".ttf", ".otf")):
                fonts[rel] = d
            elif n.endswith(".LICENSE"):
                licences.setdefault(d, []).append(n[: -len(".LICENSE")])
    groups = {}
    for rel, d in sorted(fonts.items()):
        base = os.path.basename(rel)
        stems = [s for s in licences.get(d, []) if base.startswith(s)]
        if not stems:
            sys.exit("make_copyright: the font %s has no licence file beside it" % rel)
        stem = max(stems, key=len)
        groups.setdefault(os.path.join(d, stem + ".LICENSE"), []).append(rel)
    stanzas, texts = [], {}
    for lic_path, rels in groups.items():
        pars = paragraphs(open(lic_path, encoding="utf-8").read())
        upstream = next((p for p in pars if (field(p, "Files") or [""])[0] == "*"), None)
        if not upstream:
            sys.exit("make_copyright: %s has no upstream (Files: *) stanza" % lic_path)
        cr = field(upstream, "Copyright") or ["unknown"]
        lic = (field(upstream, "License") or ["unknown"])[0]
        upstream_name = next((field(p, "Upstream-Name")[0] for p in pars if field(p, "Upstream-Name")), "")
        s = "Files: " + " ".join("res/" + r for r in rels) + "\n"
        s += "Copyright: " + cr[0] + "".join("\n " + c for c in cr[1:]) + "\n"
        s += "License: " + lic + "\n"
        s += "Comment: " + ("From Debian's package " + upstream_name + "; its" if upstream_name else "Its")
        s += " copyright file is\n kept beside the font as res/" + os.path.relpath(lic_path, res) + ".\n"
        stanzas.append(s)
        inline = field(upstream, "License")
        if inline and len(inline) > 1:   # the text given in the stanza itself
            body = upstream[upstream.index("\nLicense:") + 1:]
            texts.setdefault(lic, "\n".join(l for l in body.split("\n")
                                             if l.startswith(("License:", " ", "\t"))) + "\n")
        for p in pars:
            if not field(p, "Files") and field(p, "License") and "\n" in p:
                name = field(p, "License")[0]
                if name in lic.replace(",", " ").split() or name == lic:
                    texts.setdefault(name, p + "\n")
    return stanzas, texts


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    res, out = sys.argv[1], sys.argv[2]
    lic = sys.argv[3] if len(sys.argv) == 4 else "LicenseRef-proprietary"
    stanzas, texts = font_stanzas(res)
    parts = [HEADER, OWN.format(lic=lic)] + stanzas + [SOUNDFONT.format(lic=lic)]
    if lic in OWN_TEXT:
        parts.append(OWN_TEXT[lic])
    parts += [texts[k] for k in sorted(texts)]
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(p.rstrip("\n") + "\n" for p in parts))
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
