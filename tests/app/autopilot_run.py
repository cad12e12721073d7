#!/usr/bin/env python3
"""The autopilot plays levels A to B headless in a fresh data directory and
its report is checked against what the game must show a player:

- the run finished and ended where it should: on the completion screen after
  level 35 (where `level` and `on_deck` are back at 1, as that screen stores
  them), else on the bridge of the level after B;
- every exit tally was read exactly once (a bridge and a cave on stages 1 to
  6, none on stage 7), and its arithmetic holds: points = carried x world,
  the total shown = the total before + the points;
- the stored total equals the sum of all the tallies' points (the run starts
  from nothing);
- no screen needed more than MAX_TRIES tries;
- the copies of the game the autopilot looks ahead with foretold every move
  (the game is deterministic);
- the table it prints has a line per level.

Usage: autopilot_run.py EXE [A-B] [MAX_TRIES]
"""
import json
import os
import subprocess
import sys
import tempfile


def main(argv):
    exe = argv[1]
    first, last = 1, 35
    if len(argv) > 2:
        a, _, b = argv[2].partition("-")
        first, last = int(a), int(b or a)
    max_tries = int(argv[3]) if len(argv) > 3 else 12
    problems = []

    with tempfile.TemporaryDirectory() as d:
        report_path = os.path.join(d, "report.json")
        cmd = [exe, "--headless", "--autopilot", "--levels", f"{first}-{last}",
               "--data-dir", os.path.join(d, "data"), "--report", report_path]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        run = subprocess.run(cmd, capture_output=True, text=True, env=env)
        print(run.stdout)
        if run.returncode != 0:
            problems.append(f"exit status {run.returncode}; stderr: {run.stderr[-2000:]}")
        try:
            with open(report_path, encoding="utf-8") as f:
                r = json.load(f)
        except (OSError, ValueError) as e:
            print(f"autopilot_run: no report: {e}")
            return 1
        with open(os.path.join(d, "data", "settings.json"), encoding="utf-8") as f:
            stored = json.load(f)

    if not r["finished"]:
        problems.append(f"not finished: {r['failure']}")
    final = r["final_settings"]
    if last == 35:
        if r["end_scene"] != "hooray":
            problems.append(f"ended on {r['end_scene']}, not the completion screen")
        for key in ("level", "on_deck"):
            if final.get(key) != 1 or stored.get(key) != 1:
                problems.append(f"{key} is {final.get(key)} (stored {stored.get(key)}), "
                                "not reset to 1 by the completion screen")
    else:
        if r["end_scene"] != "bridge" and not (last % 7 == 0 and r["end_scene"] == "picker"):
            problems.append(f"ended on {r['end_scene']}")
        if final.get("on_deck") != last + 1:
            problems.append(f"on_deck is {final.get('on_deck')}, not {last + 1}")

    # Every exit's tally seen once, its arithmetic right.
    seen = {}
    for t in r["tallies"]:
        k = (t["level"], t["scene"])
        seen[k] = seen.get(k, 0) + 1
        if not t["arithmetic_ok"]:
            problems.append(f"tally of level {t['level']} {t['scene']} does not add up: {t}")
        world = (t["level"] - 1) // 7 + 1
        if t["bonus"] != world or t["points"] != t["carrying"] * world:
            problems.append(f"tally of level {t['level']} {t['scene']}: {t}")
    for lv in range(first, last + 1):
        for scene in ("bridge", "cave"):
            want = 0 if lv % 7 == 0 else 1
            if seen.get((lv, scene), 0) != want:
                problems.append(f"level {lv} {scene}: {seen.get((lv, scene), 0)} tallies seen, want {want}")
    total = sum(t["points"] for t in r["tallies"])
    if total != r["tally_sum"] or final.get("total") != total or stored.get("total") != total:
        problems.append(f"stored total {stored.get('total')} (state {final.get('total')}) "
                        f"is not the sum of the tallies {total}")

    levels = [l["level"] for l in r["levels"]]
    if levels != list(range(first, last + 1)):
        problems.append(f"levels played {levels}")
    for l in r["levels"]:
        if not l["finished"]:
            problems.append(f"level {l['level']} not finished")
        for scene in ("bridge", "cave"):
            if l[f"{scene}_tries"] > max_tries:
                problems.append(f"level {l['level']} {scene} took {l[f'{scene}_tries']} tries "
                                f"(bound {max_tries})")
    if r["forecast_misses"]:
        problems.append(f"{r['forecast_misses']} moves did not go as the look-ahead copies played them")
    table_lines = [ln for ln in run.stdout.splitlines() if ln[:5].strip().isdigit()]
    if len(table_lines) != last - first + 1:
        problems.append(f"the table has {len(table_lines)} level lines")

    for p in problems:
        print("autopilot_run:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
