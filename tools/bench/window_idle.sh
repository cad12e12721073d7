#!/bin/bash
# What an idle screen costs in the real window: the game started on a
# virtual X display, pinned to two cores, played by fake mouse presses
# (the X test extension), and measured from outside:
#
#   1. the still main menu, 10 s: share of a core, frames drawn;
#   2. the first bridge in play, 5 s (for comparison);
#   3. the same bridge with the window's focus taken away (the game
#      suspended, as a phone's app in the background), 10 s;
#   4. the focus given back: whether the first turn that steps draws.
#
#   tools/bench/window_idle.sh [GAME] [DISPLAY_NUMBER] [CORES]
#
# GAME defaults to build-release/quillmarch, DISPLAY_NUMBER to 95, CORES to
# 0,1. Needs Xvfb (Debian: xvfb), taskset, python3 and the X test
# extension's library (libxtst6); installs nothing.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build-release/quillmarch}
disp=${2:-95}
cores=${3:-0,1}
for tool in Xvfb taskset python3; do
  command -v "$tool" >/dev/null || { echo "window_idle: needs $tool" >&2; exit 2; }
done
[ -x "$game" ] || { echo "window_idle: no game at $game (build it first)" >&2; exit 2; }
if [ -e "/tmp/.X11-unix/X$disp" ]; then
  echo "window_idle: display :$disp is taken; give another number" >&2
  exit 2
fi
work=$(mktemp -d)
xpid=
gpid=
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

taskset -c "$cores" Xvfb ":$disp" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$disp" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$disp" ] || { echo "window_idle: Xvfb did not start" >&2; exit 1; }

DISPLAY=":$disp" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy taskset -c "$cores" \
  "$game" --size 540x960 --data-dir "$work/data" --frame-stats "$work/frames.tsv" \
  >/dev/null 2>"$work/stderr" &
gpid=$!

python3 - ":$disp" "$gpid" "$work/frames.tsv" "$(getconf CLK_TCK)" <<'EOF'
import csv, ctypes, os, signal, sys, time

disp, pid, stats, hz = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
for f in ("XFlush", "XSync", "XMapWindow", "XDestroyWindow", "XSetInputFocus", "XQueryTree",
          "XGetGeometry", "XDefaultRootWindow", "XCreateSimpleWindow", "XFree"):
    getattr(x11, f).argtypes = None
d = ctypes.c_void_p(x11.XOpenDisplay(disp.encode()))
if not d:
    sys.exit("window_idle: cannot open " + disp)
root = ctypes.c_ulong(x11.XDefaultRootWindow(d))

def game_window():
    """The game's top-level window: the 540 x 960 child of the root."""
    r, p, kids, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(d, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(kids), ctypes.byref(n))
    found = None
    for i in range(n.value):
        gr, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, b, dep = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        x11.XGetGeometry(d, ctypes.c_ulong(kids[i]), ctypes.byref(gr), ctypes.byref(x), ctypes.byref(y),
                         ctypes.byref(w), ctypes.byref(h), ctypes.byref(b), ctypes.byref(dep))
        if w.value == 540 and h.value == 960:
            found = (kids[i], x.value, y.value)
    if n.value:
        x11.XFree(kids)
    return found

def ticks():
    with open(f"/proc/{pid}/stat") as f:
        v = f.read().rsplit(")", 1)[1].split()
    return int(v[11]) + int(v[12])   # utime + stime

def measure(what, seconds):
    t0, c0 = time.monotonic(), ticks()
    time.sleep(seconds)
    t1, c1 = time.monotonic(), ticks()
    share = (c1 - c0) / hz / (t1 - t0) * 100
    print(f"{what}: {share:.1f}% of a core over {t1 - t0:.1f} s")
    return t0, t1

win = None
for _ in range(100):
    win = game_window()
    if win:
        break
    time.sleep(0.1)
if not win:
    sys.exit("window_idle: the game's window did not appear")
wid, wx, wy = win
scale = 540 / 320   # content units to pixels at 540 x 960

def tap(cx, cy):
    xtst.XTestFakeMotionEvent(d, -1, int(wx + cx * scale), int(wy + cy * scale), 0)
    x11.XFlush(d)
    time.sleep(0.05)
    xtst.XTestFakeButtonEvent(d, 1, 1, 0)
    x11.XFlush(d)
    time.sleep(0.08)
    xtst.XTestFakeButtonEvent(d, 1, 0, 0)
    x11.XFlush(d)

def focus(w):
    x11.XSetInputFocus(d, ctypes.c_ulong(w), 1, 0)   # RevertToPointerRoot, CurrentTime
    x11.XSync(d, 0)

start = time.monotonic()
focus(wid)
time.sleep(6)   # the splash (3 s), the menu's entrance and its decorations' fade
marks = {"menu": measure("still main menu", 10)}
tap(160, 307)   # the play button
time.sleep(1.5)
tap(89, 239)    # the first stage of the picker
time.sleep(3)   # the cross-fade and the hero's entrance
marks["play"] = measure("first bridge in play", 5)
other = x11.XCreateSimpleWindow(d, root, 0, 0, 50, 50, 0, 0, 0)
x11.XMapWindow(d, ctypes.c_ulong(other))
x11.XSync(d, 0)
time.sleep(0.2)
focus(other)
time.sleep(0.5)
marks["away"] = measure("the bridge without the focus (suspended)", 10)
back = time.monotonic()
focus(wid)
time.sleep(1)
x11.XDestroyWindow(d, ctypes.c_ulong(other))
x11.XSync(d, 0)
os.kill(pid, signal.SIGTERM)
for _ in range(100):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        break
    time.sleep(0.05)

# The frame stats' times count from the loop's start; line them up with
# ours by the first turn (the loop starts within a fraction of a second of
# the window appearing, which is all the margins below need).
rows = list(csv.DictReader(open(stats), delimiter="\t"))
if not rows:
    sys.exit("window_idle: no frame stats written")
def rows_in(t0, t1):
    a, b = (t0 - start) * 1000, (t1 - start) * 1000
    return [r for r in rows if a <= float(r["start_ms"]) < b]
m = rows_in(*marks["menu"])
print(f"still main menu: {sum(r['drew'] == '1' for r in m)} of {len(m)} loop turns drew"
      f" (scenes: {sorted(set(r['scene'] for r in m))})")
p = rows_in(*marks["play"])
print(f"first bridge in play: {sum(r['drew'] == '1' for r in p)} of {len(p)} loop turns drew"
      f" (scenes: {sorted(set(r['scene'] for r in p))})")
a = rows_in(*marks["away"])
print(f"suspended: {len(a)} loop turns stepped or drew")
after = [r for r in rows if float(r["start_ms"]) >= (back - start) * 1000]
if after:
    print(f"focus back: the first loop turn that stepped drew: {'yes' if after[0]['drew'] == '1' else 'no'}"
          f" (scene {after[0]['scene']})")
else:
    print("focus back: no loop turn ran after it")
EOF
