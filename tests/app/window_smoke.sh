#!/bin/bash
# The windowed game on SDL's dummy video driver: it starts, runs its
# real-time loop, ends cleanly when asked to quit (SIGTERM becomes SDL's quit
# event), and its --record file is a script that replays headless, in a
# fresh data directory, to the state the session ended in; a script played
# in the window gives the states it gives headless. Without its assets it
# stops before opening a window.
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
# A script that reaches a bridge and a cave gives the same states in the
# window as headless, the memory block's texture figure included (it counts
# the pictures the scenes loaded, however far the window has drawn or
# decoded them ahead). With QM_GL_DISPLAY set, also in a real X window.
printf 'wait 3900\ngoto bridge\nwait 1500\nstate\ngoto cave\nwait 1500\nstate\nquit\n' >"$dir/play.qms"
compare_play() {   # NAME OUT_WINDOW OUT_HEADLESS
  python3 -c '
import json, sys
name, win, head = sys.argv[1], sys.argv[2], sys.argv[3]
def states(text):
    return [json.loads(l) for l in text.splitlines() if l.startswith("{")]
def texture(ss):
    return [c for s in ss for c in s["events"]["console"] if c.startswith("Texture Memory Used:")]
def plain(ss):   # the heap figure of a process is no part of the state
    for s in ss:
        s["events"]["console"] = [c for c in s["events"]["console"] if not c.startswith("System Memory Used:")]
    return ss
w, h = states(win), states(head)
assert len(w) == 2 and len(h) == 2, "%s: %d window states, %d headless" % (name, len(w), len(h))
assert [s["scene"] for s in h] == ["bridge", "cave"], [s["scene"] for s in h]
assert texture(h) and all(t != "Texture Memory Used: 0.000 Mb" for t in texture(h)), texture(h)
assert texture(w) == texture(h), "%s: window %s, headless %s" % (name, texture(w), texture(h))
assert plain(w) == plain(h), "%s: window\n%s\nheadless\n%s" % (name, w, h)
' "$@"
}
head_out=$("$exe" --headless --size 360x640 --data-dir "$dir/play-headless" --script "$dir/play.qms" \
  2>"$dir/err.txt") || fail "the play script fails headless"
win_out=$("$exe" --window --size 360x640 --data-dir "$dir/play-window" --script "$dir/play.qms" \
  2>"$dir/err.txt") || fail "the play script fails in the window"
compare_play dummy "$win_out" "$head_out" || fail "the window's play states differ from headless"
if [ -n "${QM_GL_DISPLAY:-}" ]; then
  # (The X and OpenGL drivers keep allocations LeakSanitizer cannot name once
  # they are unloaded; the game's own are checked by the runs above.)
  x_out=$(SDL_VIDEODRIVER=x11 DISPLAY=$QM_GL_DISPLAY \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" "$exe" --window --size 360x640 \
    --data-dir "$dir/play-x11" --script "$dir/play.qms" 2>"$dir/err.txt") ||
    fail "the play script fails in an X window"
  compare_play x11 "$x_out" "$head_out" || fail "the X window's play states differ from headless"
fi
# Without the game's files the window never opens: one line, status 1.
rc=0
bad=$("$exe" --assets / --data-dir "$dir/bad" 2>&1 </dev/null) || rc=$?
[ "$rc" -eq 1 ] || fail "started without its assets (status $rc)"
case "$bad" in
  "quillmarch: missing asset "*" (in /)") ;;
  *) fail "missing asset not named in one line: $bad" ;;
esac
echo "window_smoke: ok"
