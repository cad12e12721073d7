#!/bin/bash
# Prints "SIZE PATH" for each icon the web app manifest lists: the game's own
# icon at the hicolor sizes a home screen uses.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for s in 128 256 512; do
  p="$root/res/icons/hicolor/${s}x${s}/apps/quillmarch.png"
  if [ -f "$p" ]; then echo "$s $p"; else echo "web/icons.sh: missing $p" >&2; exit 1; fi
done
