#!/bin/bash
# The windowed game on SDL's dummy video driver: it starts, runs its
# real-time loop, ends cleanly when asked to quit (SIGTERM becomes SDL's quit
# event), and its --record file is a script that replays headless.
# Usage: window_smoke.sh EXE
set -euo pipefail
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$exe" --size 360x640 --data-dir "$dir/data" --record "$dir/rec.qms" 2>"$dir/err.txt" &
pid=$!
# The recording's header is written once the engine is up; let it run a little.
for _ in $(seq 1 200); do
  [ -s "$dir/rec.qms" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
sleep 0.5
kill -TERM "$pid" 2>/dev/null || true
rc=0
wait "$pid" || rc=$?
fail() { echo "window_smoke: $*"; echo "--- stderr:"; tail -20 "$dir/err.txt"; echo "--- recording:"; cat "$dir/rec.qms" 2>/dev/null; exit 1; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
[ -s "$dir/rec.qms" ] || fail "no recording written"
grep -q '^#size 360x640$' "$dir/rec.qms" || fail "recording has no #size line"
[ "$(tail -n 1 "$dir/rec.qms")" = state ] || fail "recording does not end with a state query"
out=$("$exe" --headless --size 360x640 --data-dir "$dir/replay" --script "$dir/rec.qms" 2>/dev/null) ||
  fail "the recording does not replay"
echo "$out" | python3 -c 'import json,sys; s=json.loads(sys.stdin.read()); assert s["content"]["W"]==320 and s["content"]["H"]==569, s["content"]' ||
  fail "replay state is wrong"
echo "window_smoke: ok"
