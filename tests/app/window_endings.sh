#!/bin/bash
# Every way a windowed session can end finishes it as a quit does: the
# --record file gets its closing lines (the remaining frames, the live
# state, a state query) and replays headless to that state, and the
# settings on disk are the session's. Ended by the window manager's close
# (WM_DELETE_WINDOW), by the X server dropping the client (xdotool
# windowkill), by another client destroying the window (xdotool
# windowclose, also while the window is hidden), and by SIGTERM and SIGHUP (SIGINT is SDL's as SIGTERM is, but a
# background job of a script has it ignored). Needs an X display
# (QM_GL_DISPLAY; .ci/run starts Xvfb for it) and xdotool; without them it
# is skipped (under CI that is a failure).
# Usage: window_endings.sh EXE
set -euo pipefail
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if [ -z "${QM_GL_DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
  [ -n "${CI:-}" ] && { echo "window_endings: CI runs this with an X display and xdotool"; exit 1; }
  echo "window_endings: no QM_GL_DISPLAY or xdotool; skipped"
  exit 0
fi
export DISPLAY=$QM_GL_DISPLAY
fail() { echo "window_endings: $*"; [ -f "$dir/err.txt" ] && tail -20 "$dir/err.txt"; exit 1; }

# Sends the window manager's close request (what a title bar's close
# button makes a window manager send) to window $1.
wm_close() {
  python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):   # XEvent is 24 longs
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
ev = Event()
ev.xclient.type = 33   # ClientMessage
ev.xclient.window = int(sys.argv[1])
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
EOF
}

end_by() {   # end_by HOW: a recorded session with progress of its own, ended that way
  local how=$1 data="$dir/$1" rec="$dir/$1.qms"
  mkdir -p "$data"
  echo '{"muted": true, "level": 5, "on_deck": 4, "total": 321}' >"$data/settings.json"
  # (The X and OpenGL drivers keep allocations LeakSanitizer cannot name once
  # they are unloaded; the game's own are checked by the headless tests.)
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
    "$exe" --size 360x640 --data-dir "$data" --record "$rec" --frame-stats "$dir/$how.frames" 2>"$dir/err.txt" &
  local pid=$! wid=""
  for _ in $(seq 1 200); do
    wid=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && [ -s "$rec" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$wid" ] || { kill -9 "$pid" 2>/dev/null || true; fail "$how: no window"; }
  # The splash plays and steps go by. The end is made only once the loop has
  # stepped: the frame-times file (written in blocks as the loop turns) shows
  # a turn with steps in it. A sanitizer build on a busy machine can take
  # several seconds to get there, so the wait is for that, not for a time.
  local turns=0
  while [ "$turns" -lt 600 ] && kill -0 "$pid" 2>/dev/null &&
    ! awk -F'\t' 'NR > 1 && $3 > 0 { found = 1; exit } END { exit !found }' "$dir/$how.frames" 2>/dev/null; do
    sleep 0.05
    turns=$((turns + 1))
  done
  sleep 0.5
  case "$how" in
    wm-close) wm_close "$wid" ;;
    windowkill | windowclose) xdotool "$how" "$wid" ;;
    # Destroyed while hidden (SDL reads it as minimised: the game is
    # suspended and draws nothing, so no request of its own fails).
    windowclose-hidden) xdotool windowunmap "$wid"; sleep 0.5; xdotool windowclose "$wid" ;;
    *) kill "-$how" "$pid" ;;
  esac
  local rc=0 waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 200 ]; do sleep 0.05; waited=$((waited + 1)); done
  kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "$how: the game did not end"; }
  wait "$pid" || rc=$?
  [ "$rc" -le 1 ] || fail "$how: exit status $rc"
  [ "$(tail -n 1 "$rec")" = state ] || fail "$how: the recording has no closing lines: $(tail -n 2 "$rec")"
  grep -q '^frames ' "$rec" || fail "$how: the recording counts no steps"
  local epoch args
  epoch=$(sed -n 's/^#epoch //p' "$rec")
  args=$(sed -n 's/^#args //p' "$rec")
  # shellcheck disable=SC2086
  "$exe" --headless --size 360x640 --epoch "$epoch" $args --data-dir "$dir/$how-replay" \
    --script "$rec" >"$dir/replay.txt" 2>/dev/null || fail "$how: the recording does not replay"
  python3 - "$rec" "$dir/replay.txt" "$data/settings.json" <<'EOF' || fail "$how: see above"
import json, sys
rec, replay_file, settings_file = sys.argv[1:]
live = next(json.loads(l[len("# live state: "):]) for l in open(rec) if l.startswith("# live state: "))
replay = json.loads(open(replay_file).read())
def plain(s):   # the heap figure of a process is no part of the state
    s["events"]["console"] = [c for c in s["events"]["console"] if not c.startswith("System Memory Used:")]
    return s
assert plain(replay) == plain(live), "replay %s\nlive   %s" % (replay, live)
on_disk = json.load(open(settings_file))
assert on_disk == live["settings"], "on disk %s, live %s" % (on_disk, live["settings"])
assert on_disk["total"] == 321, on_disk
EOF
}

for how in wm-close windowkill windowclose windowclose-hidden TERM HUP; do end_by "$how"; done
echo "window_endings: ok"
