#!/bin/bash
# The windowed game on SDL's dummy video driver: it starts, runs its
# real-time loop, ends cleanly when asked to quit (SIGTERM becomes SDL's quit
# event), and its --record file is a script that replays headless, in a
# fresh data directory, to the state the session ended in. Without its
# assets it stops before opening a window.
# Usage: window_smoke.sh EXE
set -euo pipefail
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The session starts from progress of its own.
mkdir -p "$dir/data"
echo '{"muted": true, "level": 5, "on_deck": 4, "total": 321}' >"$dir/data/settings.json"
"$exe" --size 360x640 --platform android --data-dir "$dir/data" --record "$dir/rec.qms" 2>"$dir/err.txt" &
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
grep -q '^# live state: ' "$dir/rec.qms" || fail "recording has no live state"
epoch=$(sed -n 's/^#epoch //p' "$dir/rec.qms")
args=$(sed -n 's/^#args //p' "$dir/rec.qms")
[ "$args" = "--seed 1 --platform android" ] || fail "recording's #args are \"$args\""
[ -n "$epoch" ] || fail "recording has no #epoch"
# shellcheck disable=SC2086
out=$("$exe" --headless --size 360x640 --epoch "$epoch" $args --data-dir "$dir/replay" \
  --script "$dir/rec.qms" 2>/dev/null) || fail "the recording does not replay"
echo "$out" | python3 -c '
import json, sys
replay = json.loads(sys.stdin.read())
live = next(json.loads(l[len("# live state: "):]) for l in open(sys.argv[1]) if l.startswith("# live state: "))
def plain(s):   # the heap figure of a process is no part of the state
    s["events"]["console"] = [c for c in s["events"]["console"] if not c.startswith("System Memory Used:")]
    return s
assert replay["content"]["W"] == 320 and replay["content"]["H"] == 569, replay["content"]
assert replay["settings"]["total"] == 321 and replay["settings"]["muted"] is True, replay["settings"]
assert plain(replay) == plain(live), "replay %s\nlive   %s" % (replay, live)
' "$dir/rec.qms" || fail "replay state differs from the session's"
# Without the game's files the window never opens: one line, status 1.
rc=0
bad=$("$exe" --assets / --data-dir "$dir/bad" 2>&1 </dev/null) || rc=$?
[ "$rc" -eq 1 ] || fail "started without its assets (status $rc)"
case "$bad" in
  "quillmarch: missing asset "*" (in /)") ;;
  *) fail "missing asset not named in one line: $bad" ;;
esac
echo "window_smoke: ok"
