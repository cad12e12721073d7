#!/bin/bash
# Builds the game's fonts, with their licence, from Debian's fonts-junicode
# (SIL Open Font License 1.1), cut down to Latin-1 and renamed by
# tools/assets/widen_font.py (python3-fontforge):
#   Junicode Bold, widened 1.6x       -> res/inner-sanctum.regular.ttf (the
#        embossed captions: the screens draw them at 0.4 to 0.6 of their height)
#   Junicode Regular and Bold         -> res/fonts/Text-Regular.ttf,
#        Text-Bold.ttf (the plain texts: numbers, scores, credits)
# Usage: build_fonts.sh ROOT
set -euo pipefail
ROOT="$1"
J=/usr/share/fonts/opentype/junicode
REG="$J/JunicodeTwoBeta-Regular.otf"
BOLD="$J/JunicodeTwoBeta-Bold.otf"
LIC=/usr/share/doc/fonts-junicode/copyright
for f in "$REG" "$BOLD" "$LIC"; do
  [ -f "$f" ] || { echo "build_fonts: missing $f (apt-get install fonts-junicode python3-fontforge)" >&2; exit 1; }
done
# How much wider the captions' glyphs are than the face's: the Play and
# completion buttons draw theirs at 0.3 x 0.6, the tally's at 0.35 x 0.85
# and 0.5 x 1, the stage numbers at 0.6 x 1; the tagline and the level
# label at 1 x 1 still fit their places.
CAPTION_WIDEN=1.6
# A fixed date in the fonts' headers, so a rebuild writes the same bytes.
export SOURCE_DATE_EPOCH=1700000000
W="/usr/bin/python3 $ROOT/tools/assets/widen_font.py"
mkdir -p "$ROOT/res/fonts"
rm -f "$ROOT"/res/fonts/*.ttf "$ROOT"/res/fonts/*.LICENSE
$W "$BOLD" "$ROOT/res/inner-sanctum.regular.ttf" "$CAPTION_WIDEN" "Inner Sanctum" 2>/dev/null
$W "$REG" "$ROOT/res/fonts/Text-Regular.ttf" 1 "Quillmarch Text" 2>/dev/null
$W "$BOLD" "$ROOT/res/fonts/Text-Bold.ttf" 1 "Quillmarch Text Bold" 2>/dev/null
{
  echo "res/inner-sanctum.regular.ttf is Junicode Bold with every glyph but the"
  echo "word space widened ${CAPTION_WIDEN}x; res/fonts/Text-Regular.ttf and Text-Bold.ttf"
  echo "are Junicode Regular and Bold. All three are cut down to Latin-1, renamed"
  echo "(Modified Versions under the licence below) and converted to TrueType by"
  echo "tools/assets/widen_font.py, from the Debian package fonts-junicode, whose"
  echo "copyright file follows."
  echo
  cat "$LIC"
} >"$ROOT/res/inner-sanctum.LICENSE"
install -m 644 "$ROOT/res/inner-sanctum.LICENSE" "$ROOT/res/fonts/Text.LICENSE"
