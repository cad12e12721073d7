#!/bin/bash
# The windowed game in a real X window (the display QM_GL_DISPLAY names;
# .ci/run starts Xvfb for it): a landscape window and fullscreen on a
# landscape screen both lay the game out for a portrait screen (content
# 320 x 569, the visible box that screen), read from the session's final
# state in its --record file. Without the game's display it refuses to
# start: one line, status 1. F11 where no window manager makes the window
# fullscreen leaves the picture fitting the window. Without QM_GL_DISPLAY
# (or Xvfb and xdotool for F11) the X halves are skipped (under CI that is
# a failure).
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

# F11 on an X server with no window manager (one of our own, so no other
# test's window covers ours): nothing makes the window fullscreen, and the
# picture must still fit the window as it is, after F11 and after F11 again
# (it once stayed laid out for the whole screen, a cut strip on black).
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  [ -n "${CI:-}" ] && fail "CI runs this with Xvfb and xdotool"
  echo "window_shapes: no Xvfb or xdotool; the fullscreen toggle half skipped"
  echo "window_shapes: ok"
  exit 0
fi
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/xvfb.fd" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 1 100); do [ -s "$dir/xvfb.fd" ] && break; sleep 0.1; done
[ -s "$dir/xvfb.fd" ] || fail "toggle: Xvfb did not start"
bare=":$(head -n 1 "$dir/xvfb.fd")"
DISPLAY=$bare SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
  "$exe" --size 540x960 --data-dir "$dir/toggle" 2>"$dir/err.txt" &
game=$!
wid=
for _ in $(seq 1 200); do
  wid=$(DISPLAY=$bare xdotool search --name '^Quillmarch$' 2>/dev/null | head -n 1) || true
  [ -n "$wid" ] && break
  kill -0 "$game" 2>/dev/null || fail "toggle: the game ended"
  sleep 0.05
done
[ -n "$wid" ] || fail "toggle: no window"
# The game's picture covers the whole window (the visible box reaches the
# screen's edges), so a picture that fits has next to no black in it.
black() {   # black NAME: the share of the window's pixels that are black
  import -display "$bare" -window "$wid" "$dir/$1.png" || fail "toggle: no screenshot"
  convert "$dir/$1.png" -fuzz 2% -fill white +opaque black -format '%[fx:1-mean]' info:
}
fits() { python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < 0.05 else 1)' "${1:-1}"; }
# The keys go where the pointer is (no window manager gives the focus).
DISPLAY=$bare xdotool mousemove --window "$wid" 270 480 || fail "toggle: xdotool failed"
sleep 2
b=$(black start)
fits "$b" || fail "toggle: before F11 the picture does not fill the window (black $b)"
for name in toggled toggled_back; do
  DISPLAY=$bare xdotool key F11 || fail "toggle: xdotool failed"
  sleep 2   # the window's own size is waited for before fullscreen is given up
  # A few tries: a scene change may fade through black for a moment.
  ok=
  for _ in 1 2 3 4 5 6; do
    b=$(black "$name")
    if fits "$b"; then ok=1; break; fi
    sleep 1
  done
  [ -n "$ok" ] || fail "toggle: after F11 ($name) the picture does not fit the window (black $b)"
done
kill -TERM "$game" 2>/dev/null || true
wait "$game" || fail "toggle: exit status $?"
echo "window_shapes: ok"
