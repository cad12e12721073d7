#!/bin/bash
# Kills the game with SIGKILL at random moments while it rewrites
# settings.json, and checks after every kill that the file left behind parses
# as one JSON object of settings.
#
#   tests/game/services/settings_kill9.sh build/quillmarch [rounds]
#
# Each round starts a headless game on a fresh data directory, fed a script
# of thousands of `set` commands (each one a whole-file rewrite), kills it
# after a random 0..1500 ms, then parses what is on disk. Exit status 0 when
# every round left a parsable file (or none yet), 1 otherwise.
set -u
game=${1:?usage: settings_kill9.sh path/to/quillmarch [rounds]}
rounds=${2:-100}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

script="$work/writes.qms"
{
  for k in $(seq 1 30); do echo "set padding_$k $((k * 1000003))"; done
  for i in $(seq 1 20000); do echo "set total $i"; done
} >"$script"

bad=0 parsed=0 none=0 totals=""
for r in $(seq 1 "$rounds"); do
  data="$work/data$r"
  mkdir -p "$data"
  "$game" --headless --data-dir "$data" --script "$script" >/dev/null 2>&1 &
  pid=$!
  ms=$((RANDOM % 1500))
  sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  f="$data/settings.json"
  if [ ! -e "$f" ]; then
    none=$((none + 1))
  elif t=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert isinstance(d, dict); print(d.get("total", "-"))' "$f" 2>/dev/null); then
    parsed=$((parsed + 1))
    totals="$totals $t"
  else
    bad=$((bad + 1))
    echo "round $r: unparsable settings.json:"; head -c 300 "$f"; echo
  fi
  rm -rf "$data"
done
echo "settings_kill9: last total seen after each kill:$totals"
echo "settings_kill9: $rounds rounds: $parsed parsable, $none not written yet, $bad unparsable"
[ "$bad" -eq 0 ]
