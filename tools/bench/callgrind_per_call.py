#!/usr/bin/env python3
"""Instructions per call of the functions a callgrind run collected.

Usage: callgrind_per_call.py CALLGRIND_OUT [NAME_SUBSTRING ...]

Reads a callgrind output file (one event, Ir) written with --toggle-collect
and prints, for every function whose name contains one of the substrings
(default: qmbench::measured), its call count, its inclusive instructions
and the instructions per call. With --top N it also lists the N costliest
callees (inclusive, per call of the measured functions) under them.
"""
import re
import subprocess
import sys


def main():
    args = sys.argv[1:]
    top = 0
    if "--top" in args:
        i = args.index("--top")
        top = int(args[i + 1])
        del args[i:i + 2]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, names = args[0], args[1:] or ["qmbench::measured"]
    # Function names are compressed: "fn=(12) name" once, then "fn=(12)".
    ids = {}
    calls = {}
    cur_cfn = None

    def name_of(tok):
        m = re.match(r"\((\d+)\)(?: (.*))?", tok)
        if not m:
            return tok
        if m.group(2):
            ids[m.group(1)] = m.group(2)
        return ids.get(m.group(1), tok)

    with open(path) as f:
        for line in f:
            if line.startswith("fn="):
                name_of(line[3:].strip())
            elif line.startswith("cfn="):
                cur_cfn = name_of(line[4:].strip())
            elif line.startswith("calls=") and cur_cfn is not None:
                n = int(line[6:].split()[0])
                calls[cur_cfn] = calls.get(cur_cfn, 0) + n
    out = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", path],
                         capture_output=True, text=True, check=True).stdout
    incl = {}
    for line in out.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+\S*?:(.*) \[", line)
        if m:
            incl[m.group(2)] = int(m.group(1).replace(",", ""))
    total_calls = 0
    for fn, n in sorted(calls.items()):
        if any(s in fn for s in names):
            ir = incl.get(fn, 0)
            total_calls += n
            print(f"{fn}: {n} calls, {ir} Ir, {ir / n:.0f} Ir/call")
    if top and total_calls:
        ranked = sorted(incl.items(), key=lambda kv: -kv[1])
        shown = 0
        for fn, ir in ranked:
            if shown >= top:
                break
            print(f"  {ir / total_calls:10.0f}  {fn}")
            shown += 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
