#!/bin/bash
# Plays a scripted level in a real window on a virtual X display, the game
# pinned to two cores, and prints its frame times: p50, p99 and the longest
# frame, the longest frame around each scene change, frames per second and
# the process's CPU per frame.
#
#   tools/bench/window_frames.sh [GAME] [SCRIPT] [DISPLAY_NUMBER]
#
# GAME defaults to build-release/quillmarch (build it Release first), SCRIPT
# to level 1 played through, its bridge then its cave (made from the two
# scenario scripts); "world:N" walks every level of world N, each bridge and
# cave entered directly for two seconds. DISPLAY_NUMBER defaults to 94. Needs Xvfb (Debian: xvfb) and
# taskset; installs nothing. A frame's time is its update, draw and present;
# "around a scene change" is from 3 frames before the first frame of the new
# scene to 10 after it. Environment: QM_FRAMES_SIZE (window size, default
# 540x960; the virtual screen is made big enough for it), QM_FRAMES_KEEP (a
# file to copy the per-frame table to).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build-release/quillmarch}
script=${2:-}
disp=${3:-94}
for tool in Xvfb taskset python3; do
  command -v "$tool" >/dev/null || { echo "window_frames: needs $tool" >&2; exit 2; }
done
[ -x "$game" ] || { echo "window_frames: no game at $game (build it first)" >&2; exit 2; }
work=$(mktemp -d)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

case "$script" in
  world:[1-5])
    # Every level of a world: its bridge, then its cave, two seconds each.
    w=${script#world:}
    script=$work/world$w.qms
    for level in $(seq $((7 * w - 6)) $((7 * w))); do
      echo "set on_deck $level"
      echo "set level $level"
      echo "goto bridge"
      echo "wait 2000"
      if [ $((level % 7)) -ne 0 ]; then
        echo "goto cave"
        echo "wait 2000"
      fi
    done >"$script"
    ;;
esac
if [ -z "$script" ]; then
  script=$work/level1.qms
  scen=$here/tests/scenarios
  { grep -v '^#' "$scen/bridge_level1_run.qms" | grep -v '^quit'
    # the cave's moves, from where the bridge's slide has brought us
    awk 'f{print} /^goto cave/{f=1}' "$scen/cave_level1_exit.qms" | grep -v '^#'
  } >"$script"
fi

size=${QM_FRAMES_SIZE:-540x960}
sw=$(( ${size%x*} + 200 )); sh=$(( ${size#*x} + 200 ))
[ "$sw" -lt 1280 ] && sw=1280
[ "$sh" -lt 1024 ] && sh=1024
Xvfb ":$disp" -screen 0 "${sw}x${sh}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$disp" ] && break
  sleep 0.1
done

stats=$work/frames.tsv
DISPLAY=":$disp" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  taskset -c 0,1 /usr/bin/time -f "%U %S %e %M" -o "$work/time" \
  "$game" --script "$script" --window --size "$size" --data-dir "$work/data" \
  --frame-stats "$stats" >/dev/null 2>"$work/stderr" || {
  echo "window_frames: the game failed:" >&2
  cat "$work/stderr" >&2
  exit 1
}
[ -n "${QM_FRAMES_KEEP:-}" ] && cp "$stats" "$QM_FRAMES_KEEP"

python3 - "$stats" "$work/time" <<'EOF'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1]), delimiter='\t'))
user, system, wall, peak_kb = (float(x) for x in open(sys.argv[2]).read().split())
work = [float(r['update_ms']) + float(r['draw_ms']) + float(r['present_ms']) for r in rows]
drawn = sum(1 for r in rows if r['drew'] == '1')
def pct(v, p):
    s = sorted(v)
    return s[min(len(s) - 1, int(p / 100 * len(s)))]
steady = work[1:]   # the first frame includes the renderer's own start-up
print(f"frames: {len(rows)} ({drawn} drawn) in {wall:.2f} s: {len(rows) / wall:.1f} per second")
print(f"frame time (update + draw + present), ms: p50 {pct(steady, 50):.2f}  p99 {pct(steady, 99):.2f}"
      f"  longest {max(steady):.2f} (frame {steady.index(max(steady)) + 1})  first frame {work[0]:.2f}")
print(f"process CPU per frame: {(user + system) * 1000 / max(1, len(rows)):.2f} ms"
      f" (user {user:.2f} s, system {system:.2f} s)")
print(f"peak resident memory: {peak_kb / 1024:.1f} MB")
for i, r in enumerate(rows):
    if r['change'] == '1':
        lo, hi = max(1, i - 3), min(len(rows), i + 11)
        j = max(range(lo, hi), key=lambda k: work[k])
        print(f"scene change to {r['scene']} at frame {i}: longest frame around it {work[j]:.2f} ms"
              f" (frame {j}: update {float(rows[j]['update_ms']):.2f}, draw {float(rows[j]['draw_ms']):.2f},"
              f" present {float(rows[j]['present_ms']):.2f})")
EOF
