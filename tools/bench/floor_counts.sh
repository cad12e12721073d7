#!/bin/bash
# Instructions per step of the level-34 bridge and cave updates against their
# replayed Box2D floors, over the same 600 steps (callgrind: stable counts,
# unlike time on a shared machine).
#
# Usage: tools/bench/floor_counts.sh [BUILD_DIR]   (a Release build with qm_bench;
#        default build-release)
#
# The game: the inclusive cost of qm::Engine::step per call made by the
# benchmark's own loop (the set-up's steps are left out). The floor: the
# inclusive cost of b2World::Step per call made by the replaying loop (the
# recording's steps of the game's world are left out).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build-release}"
bench="$build/qm_bench"
[ -x "$bench" ] || { echo "floor_counts: no $bench (build the Release benchmarks first)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "floor_counts: valgrind is not installed" >&2; exit 2; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# count NAME FILTER TOGGLE TARGET CALLER: prints NAME and thousands of instructions per call.
count() {
  local f="$out/$1.out"
  valgrind --tool=callgrind --callgrind-out-file="$f" --toggle-collect="$3" "$bench" \
    --benchmark_filter="$2" >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --tree=caller "$f" 2>/dev/null |
    awk -v t="$4" '/^$/ {blk = ""; next}
                   { if ($0 ~ /\*  /) { if ($0 ~ t) printf "%s", blk; blk = "" } else blk = blk $0 "\n" }' |
    grep -E "$5" | head -1 |
    awk -v n="$1" '{ gsub(",", "", $1); c = $0; sub(/.*\(/, "", c); sub(/x\).*/, "", c);
                     printf "%-13s %8.2f k instructions/step (%s steps)\n", n, $1 / c / 1000, c }'
}
count bridge-game '^BM_BridgeStep_NoDraw/iterations:600$' 'qm::Engine::step()' 'qm::Engine::step\(\)' 'BM_BridgeStep_NoDraw' &
count bridge-floor '^BM_BridgeBox2DReplayedStep/iterations:600$' 'b2World::Step*' 'b2World::Step' 'BM_BridgeBox2DReplayedStep' &
count cave-game '^BM_CaveStep_NoDraw/iterations:600$' 'qm::Engine::step()' 'qm::Engine::step\(\)' '::run\(benchmark::State&, bool\)' &
count cave-floor '^BM_CaveBox2DReplayedStep/iterations:600$' 'b2World::Step*' 'b2World::Step' 'BM_CaveBox2DReplayedStep' &
wait
