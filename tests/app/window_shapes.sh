#!/bin/bash
# The windowed game in a real X window (the display QM_GL_DISPLAY names;
# .ci/run starts Xvfb for it): a landscape window and fullscreen on a
# landscape screen both lay the game out for a portrait screen (content
# 320 x 569, the visible box that screen), read from the session's final
# state in its --record file. Without the game's display it refuses to
# start: one line, status 1. Without QM_GL_DISPLAY the X half is skipped
# (under CI that is a failure).
# Usage: window_shapes.sh EXE
set -euo pipefail
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "window_shapes: $*"; [ -f "$dir/err.txt" ] && tail -20 "$dir/err.txt"; exit 1; }

# No display at all, no driver asked for: one line, status 1, no window.
rc=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  "$exe" --data-dir "$dir/nodisplay" 2>&1 </dev/null) || rc=$?
[ "$rc" -eq 1 ] || fail "started without a display (status $rc)"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "more than one line without a display: $out"
case "$out" in "quillmarch: no display to open a window on"*) ;; *) fail "unexpected: $out" ;; esac

if [ -z "${QM_GL_DISPLAY:-}" ]; then
  [ -n "${CI:-}" ] && fail "CI runs this with an X display (QM_GL_DISPLAY)"
  echo "window_shapes: no QM_GL_DISPLAY; the X window half skipped"
  exit 0
fi
run() {   # run NAME ARGS...: a short windowed session recorded to NAME.qms
  local name=$1; shift
  # (The X and OpenGL drivers keep allocations LeakSanitizer cannot name once
  # they are unloaded; the game's own are checked by the headless tests.)
  DISPLAY=$QM_GL_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
    "$exe" "$@" --data-dir "$dir/$name" --record "$dir/$name.qms" 2>"$dir/err.txt" &
  local pid=$!
  for _ in $(seq 1 200); do
    [ -s "$dir/$name.qms" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  sleep 1
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || fail "$name: exit status $?"
  python3 -c '
import json, sys
live = next(json.loads(l[len("# live state: "):]) for l in open(sys.argv[1]) if l.startswith("# live state: "))
c = live["content"]
assert (c["W"], c["H"]) == (320, 569), c
assert -0.5 < c["xMin"] <= 0 and 320 <= c["xMax"] < 320.5, c
' "$dir/$name.qms" || fail "$name: not laid out for a portrait screen"
}
run landscape --size 1280x720
run fullscreen --fullscreen
echo "window_shapes: ok"
