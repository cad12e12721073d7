#!/usr/bin/python3
"""Prints (or, with --write, records) the hash of every asset source: the
files under assets/ and tools/assets/ that the runtime assets are built
from. tests/assets checks the recorded value against the sources, so a
source changed without rebuilding res/ fails the tests.

The hash is 64-bit FNV-1a over, for each file in sorted path order, its
path relative to the repository, a zero byte, its bytes and a zero byte.
"""
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RECORD = os.path.join("tools", "assets", "sources.hash")
SKIP = {RECORD, os.path.join("tools", "assets", "generated_layouts.json")}


def sources(root=ROOT):
    out = []
    for top in ("assets", os.path.join("tools", "assets")):
        for d, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [x for x in dirs if x != "__pycache__"]
            for f in files:
                rel = os.path.relpath(os.path.join(d, f), root)
                if rel not in SKIP and not f.endswith(".pyc"):
                    out.append(rel)
    return sorted(out)


def fnv1a(root=ROOT):
    h = 0xcbf29ce484222325
    for rel in sources(root):
        data = rel.encode() + b"\0" + open(os.path.join(root, rel), "rb").read() + b"\0"
        for b in data:
            h ^= b
            h = (h * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


if __name__ == "__main__":
    value = fnv1a()
    if "--write" in sys.argv:
        with open(os.path.join(ROOT, RECORD), "w") as f:
            f.write(value + "\n")
    print(value)
