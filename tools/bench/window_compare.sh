#!/bin/bash
# The window's draw path against its naive floor (tools/bench/window_bench.cpp),
# in turns: each round runs the game's and the floor's benchmark of each pair
# in a process of its own, then the pair in one process (the game's frames
# and the floor's in turns), on a virtual X display of its own, the
# benchmark and the X server pinned to the same two cores. Prints, per pair,
# the median process CPU per frame of each side, their ratio, and the X
# server's CPU per frame beside it (the same work on both sides, if all is
# well); then the in-turns ratio's median, the steadier figure on a shared
# machine.
#
#   tools/bench/window_compare.sh [QM_BENCH] [ROUNDS] [DISPLAY_NUMBER] [CORES]
#
# QM_BENCH defaults to build-bench/qm_bench (a Release build with
# -DQM_BENCH=ON), ROUNDS to 5, DISPLAY_NUMBER to 94, CORES to 0,1. Needs
# Xvfb (Debian: xvfb), taskset and python3; installs nothing. Each
# benchmark draws 600 frames; a round takes about a minute.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
bench=${1:-$here/build-bench/qm_bench}
rounds=${2:-5}
disp=${3:-94}
cores=${4:-0,1}
for tool in Xvfb taskset python3; do
  command -v "$tool" >/dev/null || { echo "window_compare: needs $tool" >&2; exit 2; }
done
[ -x "$bench" ] || { echo "window_compare: no benchmark program at $bench (build it first)" >&2; exit 2; }
if [ -e "/tmp/.X11-unix/X$disp" ]; then
  echo "window_compare: display :$disp is taken; give another number" >&2
  exit 2
fi
work=$(mktemp -d)
xpid=
cleanup() {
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
[ -e "/tmp/.X11-unix/X$disp" ] || { echo "window_compare: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# The X server's CPU so far, in clock ticks (user + system).
xticks() { awk '{print $14 + $15}' "/proc/$xpid/stat"; }

pairs="Held Play"
for r in $(seq "$rounds"); do
  for p in $pairs; do
    for side in Game Floor; do
      name=BM_Window${side}_$p
      before=$(xticks)
      DISPLAY=":$disp" SDL_VIDEODRIVER=x11 taskset -c "$cores" "$bench" \
        --benchmark_filter="^$name/" --benchmark_format=json >"$work/$name.$r.json" 2>"$work/stderr" || {
        echo "window_compare: $name failed:" >&2
        cat "$work/stderr" >&2
        exit 1
      }
      echo "$(($(xticks) - before))" >"$work/$name.$r.xticks"
    done
    DISPLAY=":$disp" SDL_VIDEODRIVER=x11 taskset -c "$cores" "$bench" \
      --benchmark_filter="^BM_WindowPair_$p/" --benchmark_format=json >"$work/BM_WindowPair_$p.$r.json" \
      2>"$work/stderr" || {
      echo "window_compare: BM_WindowPair_$p failed:" >&2
      cat "$work/stderr" >&2
      exit 1
    }
  done
  echo "round $r of $rounds done" >&2
done

python3 - "$work" "$rounds" "$(getconf CLK_TCK)" $pairs <<'EOF'
import json, statistics, sys
work, rounds, tick = sys.argv[1], int(sys.argv[2]), 1000.0 / float(sys.argv[3])
label = None
for p in sys.argv[4:]:
    cpu, wall, xcpu, ratios = {}, {}, {}, []
    for side in ("Game", "Floor"):
        cpu[side], wall[side], xcpu[side] = [], [], []
        for r in range(1, rounds + 1):
            name = f"BM_Window{side}_{p}"
            b = json.load(open(f"{work}/{name}.{r}.json"))["benchmarks"][0]
            if b.get("error_occurred"):
                sys.exit(f"window_compare: {name}: {b.get('error_message')}")
            label = b.get("label", label)
            n = b["iterations"]
            cpu[side].append(b["cpu_time"])   # ms per frame (the benchmarks' unit)
            wall[side].append(b["real_time"])
            # The X server ran through the benchmark's set-up too: an upper bound.
            xcpu[side].append(int(open(f"{work}/{name}.{r}.xticks").read()) * tick / n)
    ratios = [g / f for g, f in zip(cpu["Game"], cpu["Floor"])]
    med = {s: statistics.median(cpu[s]) for s in cpu}
    print(f"{p}: process CPU per frame, median of {rounds}: game {med['Game']:.2f} ms, "
          f"floor {med['Floor']:.2f} ms, ratio {med['Game'] / med['Floor']:.3f} "
          f"(per round: {', '.join(f'{x:.3f}' for x in ratios)})")
    print(f"      wall per frame: game {statistics.median(wall['Game']):.2f} ms, "
          f"floor {statistics.median(wall['Floor']):.2f} ms; X server CPU per frame (set-up included): "
          f"game {statistics.median(xcpu['Game']):.2f} ms, floor {statistics.median(xcpu['Floor']):.2f} ms")
    pair = [json.load(open(f"{work}/BM_WindowPair_{p}.{r}.json"))["benchmarks"][0] for r in range(1, rounds + 1)]
    for b in pair:
        if b.get("error_occurred"):
            sys.exit(f"window_compare: BM_WindowPair_{p}: {b.get('error_message')}")
    med = lambda k: statistics.median(b[k] for b in pair)
    each = ", ".join("%.3f" % b["ratio"] for b in pair)
    print(f"      in turns, one process: game {med('game_cpu_ms'):.2f} ms, floor {med('floor_cpu_ms'):.2f} ms, "
          f"ratio {med('ratio'):.3f} (per round: {each})")
print(f"renderer: {label}")
EOF
