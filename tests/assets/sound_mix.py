#!/usr/bin/python3
"""The shipped mix, measured as a player's decoder would play it: every
sound's integrated loudness within its kind's band and its true peak under
the limit (tools/assets/loudness.py states both), and every loop's last and
first 10 ms joining without a gap or a step larger than the loop's ordinary
sample-to-sample change. MP3s are decoded with libmad (madplay), which
ignores gapless tags, Ogg Vorbis with oggdec. Also checks the meter itself
on signals of known loudness.
Needs python3-numpy, madplay, vorbis-tools (tools/install-deps).
Usage: sound_mix.py [RES_DIR]"""
import os
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))
import loudness  # noqa: E402

RATE = 44100
results = []


def check(ok, what):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + what)


def sine(freq, dbfs, seconds, channels=1):
    t = np.arange(int(seconds * RATE)) / RATE
    return np.vstack([10 ** (dbfs / 20) * np.sin(2 * np.pi * freq * t)] * channels)


def meter():
    """Reference signals: (signal, expected LUFS or dBTP, tolerance, what)."""
    # ungated, the pause in the middle would take 1.8 dB off
    pause = np.concatenate([sine(997, -20, 5), np.zeros((1, 5 * RATE)), sine(997, -20, 5)], axis=1)
    loud_ends = np.concatenate([np.zeros((1, RATE // 10)), sine(997, -20, 0.2), np.zeros((1, RATE // 10))],
                               axis=1)
    cases = [
        (loudness.integrated(sine(997, -20, 5), RATE), -23.01, 0.05, "997 Hz at -20 dBFS, mono"),
        (loudness.integrated(sine(997, -20, 5, 2), RATE), -20.0, 0.05, "997 Hz at -20 dBFS, stereo"),
        (loudness.integrated(pause, RATE), -23.1, 0.1, "a 5 s pause gated out"),
        (loudness.integrated(loud_ends, RATE), -23.01, 0.1, "short, silent ends not counted"),
        # a sine at a quarter of the rate, sampled 45 degrees off its crests
        (loudness.true_peak(0.5 * np.sin(np.pi / 2 * np.arange(4000) + np.pi / 4)), -6.02, 0.2,
         "true peak between samples"),
    ]
    for got, want, tol, what in cases:
        check(abs(got - want) <= tol, f"meter: {what}: {got:.2f} (want {want:.2f})")


def join(x):
    """(step across the join, ordinary step, quietest edge's level relative
    to the loop's) for x (channels x samples)."""
    edge = int(0.010 * RATE)
    diffs = np.abs(np.diff(x, axis=1))
    ordinary = float(np.percentile(diffs, 99.5))
    seam = np.concatenate([x[:, -edge:], x[:, :edge]], axis=1)
    step = float(np.max(np.abs(np.diff(seam, axis=1))))
    rms = lambda y: float(np.sqrt(np.mean(y ** 2)) + 1e-12)  # noqa: E731
    quietest = min(rms(x[:, :edge]), rms(x[:, -edge:])) / rms(x)
    return step, ordinary, 20 * np.log10(quietest)


def shipped(res):
    with tempfile.TemporaryDirectory() as tmp:
        for name, kind in sorted(loudness.KIND.items()):
            path = os.path.join(res, "sfx", name + ".mp3")
            if not os.path.exists(path):
                check(False, f"{name}: missing {path}")
                continue
            x, rate = loudness.decode(path, os.path.join(tmp, name + ".wav"))
            lufs, peak = loudness.integrated(x, rate), loudness.true_peak(x, rate)
            lo, hi = loudness.TARGET[kind] - loudness.BAND, loudness.TARGET[kind] + loudness.BAND
            check(lo <= lufs <= hi and peak <= loudness.TRUE_PEAK,
                  f"{name} ({kind}): {lufs:.1f} LUFS in [{lo:.0f}, {hi:.0f}], {peak:.1f} dBTP"
                  f" <= {loudness.TRUE_PEAK:.0f}")
            if name in loudness.LOOPS:
                step, ordinary, edge_db = join(x)
                check(step <= ordinary and edge_db > -20,
                      f"{name} loops: step {step:.4f} at the join, ordinary {ordinary:.4f};"
                      f" quietest end {edge_db:.1f} dB from the loop's level (> -20)")


def main():
    meter()
    shipped(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "res"))
    failed = results.count(False)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
