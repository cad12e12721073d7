#!/usr/bin/env python3
"""tools/difficulty-chart: a small report becomes an SVG with every level,
the five worlds and the hazards that appear; a level the run did not finish
is crossed out; a missing, malformed or foreign report gets one clear line
and no chart (nothing half written).

Usage: difficulty_chart_test.py TOOL
"""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"


def run(tool, *args):
    return subprocess.run([sys.executable, tool, *args], capture_output=True, text=True)


def main(argv):
    tool = argv[1]
    problems = []
    report = {
        "finished": False,
        "levels": [
            {"level": 1, "deaths_by_hazard": {}, "futures_tried": 10,
             "deadly_futures_by_hazard": {"spider": 4}, "seconds": 20.5, "finished": True},
            {"level": 18, "deaths_by_hazard": {"spike": 3, "fireball": 1}, "futures_tried": 0,
             "deadly_futures_by_hazard": {}, "seconds": 95.0, "finished": True},
            {"level": 26, "deaths_by_hazard": {"slug": 2}, "futures_tried": 8,
             "deadly_futures_by_hazard": {"slug": 8}, "seconds": 40.0, "finished": False},
        ],
    }
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "r.json")
        out = os.path.join(d, "c.svg")
        with open(src, "w") as f:
            json.dump(report, f)
        r = run(tool, src, out)
        if r.returncode != 0:
            problems.append(f"good report: exit {r.returncode}: {r.stderr}")
        else:
            root = ET.parse(out).getroot()
            texts = [t.text or "" for t in root.iter(NS + "text")]
            for w in range(1, 6):
                if f"world {w}" not in texts:
                    problems.append(f"world {w} not marked")
            for lv in (1, 17, 35):
                if texts.count(str(lv)) < 3:   # a label under each of the three panels
                    problems.append(f"level {lv} labelled {texts.count(str(lv))} times")
            for hazard in ("spike", "fireball", "slug", "spider"):
                if hazard not in texts:
                    problems.append(f"hazard {hazard} missing from the legend")
            titles = [t.text or "" for t in root.iter(NS + "title")]
            if "level 18: spike 3" not in titles:
                problems.append(f"level 18's spike deaths not drawn: {titles}")
            if "level 1: spider 40" not in titles:
                problems.append(f"level 1's deadly futures not drawn as a share: {titles}")
            crosses = [p for p in root.iter(NS + "path") if p.get("stroke") == "red"]
            if len(crosses) != 3:   # level 26, once per panel
                problems.append(f"{len(crosses)} crosses for the one unfinished level")

        bad = {
            "missing": None,
            "not json": "{levels: [",
            "no levels": json.dumps({"finished": True}),
            "no level number": json.dumps({"levels": [{"seconds": 3}]}),
        }
        for name, text in bad.items():
            path = os.path.join(d, name.replace(" ", "_") + ".json")
            if text is not None:
                with open(path, "w") as f:
                    f.write(text)
            target = os.path.join(d, "bad.svg")
            r = run(tool, path, target)
            lines = r.stderr.strip().splitlines()
            if r.returncode == 0 or len(lines) != 1 or not lines[0].startswith("difficulty-chart: "):
                problems.append(f"{name}: exit {r.returncode}, stderr {r.stderr!r}")
            if os.path.exists(target):
                problems.append(f"{name}: a chart was written")
    for p in problems:
        print("difficulty_chart_test:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
