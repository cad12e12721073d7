#!/bin/bash
# Copies the game's fonts, with their licences, from Debian's font packages:
#   fonts-blankenburg  -> res/inner-sanctum.regular.ttf (the embossed captions)
#   fonts-dejavu-core  -> res/fonts/DejaVuSans.ttf, DejaVuSans-Bold.ttf (texts, scores)
# Usage: build_fonts.sh ROOT
set -euo pipefail
ROOT="$1"
BLK=/usr/share/fonts/truetype/blankenburg/Blankenburg_UNZ1A.ttf
DJV=/usr/share/fonts/truetype/dejavu
for f in "$BLK" "$DJV/DejaVuSans.ttf" "$DJV/DejaVuSans-Bold.ttf"; do
  [ -f "$f" ] || { echo "build_fonts: missing $f (apt-get install fonts-blankenburg fonts-dejavu-core)" >&2; exit 1; }
done
mkdir -p "$ROOT/res/fonts"
install -m 644 "$BLK" "$ROOT/res/inner-sanctum.regular.ttf"
install -m 644 /usr/share/doc/fonts-blankenburg/copyright "$ROOT/res/inner-sanctum.LICENSE"
install -m 644 "$DJV/DejaVuSans.ttf" "$DJV/DejaVuSans-Bold.ttf" "$ROOT/res/fonts/"
install -m 644 /usr/share/doc/fonts-dejavu-core/copyright "$ROOT/res/fonts/DejaVu.LICENSE"
