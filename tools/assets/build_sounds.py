#!/usr/bin/python3
"""Builds the 21 sounds into res/sfx/*.mp3: the effects and ambiences are
synthesised (assets/sound/effects.py), the theme, the fanfare and the harp
written as MIDI (assets/sound/music.py) and rendered with fluidsynth and the
General MIDI soundfont. Each is mastered to its kind's loudness
(tools/assets/loudness.py) under a peak limit; the loops are encoded as
Ogg Vorbis, the rest as MP3, all under the .mp3 names the game loads.
Usage: build_sounds.py ROOT [NAME...]"""
import os
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ThreadPoolExecutor

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "assets", "sound"))
import effects  # noqa: E402
import music  # noqa: E402

sys.path.insert(0, HERE)
import loudness  # noqa: E402

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
JOBS = 4
# Sample peak the limiter holds the masters under, dBFS: with the
# oversampled peak and what the encoders add, the decoded files stay under
# loudness.TRUE_PEAK.
CEILING = -2.5


def _limit(x, ceiling):
    """Gain riding that keeps |x| under `ceiling` (linear): the gain each
    sample needs, the least of it over 2 ms either side, smoothed over 1 ms
    so it never rises above what any sample in reach needs."""
    need = np.minimum(1.0, ceiling / np.maximum(np.max(np.abs(x), axis=0), 1e-12))
    w = int(0.002 * effects.RATE)
    padded = np.pad(need, (w, w), mode="edge")
    least = np.lib.stride_tricks.sliding_window_view(padded, 2 * w + 1).min(axis=1)
    k = w // 2
    smooth = np.convolve(np.pad(least, (k, k), mode="edge"), np.ones(2 * k + 1) / (2 * k + 1), mode="valid")
    return x * smooth


def master(x, kind, rate=effects.RATE):
    """x (channels x samples) brought to its kind's loudness, the peaks
    limited under CEILING."""
    x = np.atleast_2d(np.asarray(x, dtype=float))
    target, ceiling = loudness.TARGET[kind], 10 ** (CEILING / 20)
    for _ in range(6):
        x = x * 10 ** ((target - loudness.integrated(x, rate)) / 20)
        if np.max(np.abs(x)) > ceiling:
            x = _limit(x, ceiling)
        if abs(loudness.integrated(x, rate) - target) < 0.2:
            break
    return x


def write_wav(path, x, rate=effects.RATE):
    x = np.atleast_2d(np.clip(x, -1, 1))
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.round(x.T * 32767).astype("<i2").tobytes())


def encode_mastered(wav, out, name, kind):
    """Encodes and measures the file as decoded; an encoder that shifted
    the loudness (the MP3 low-pass takes the top off noisy effects) gets
    the difference made up and encodes again."""
    for _ in range(3):
        encode(wav, out, name)
        got = loudness.integrated(*loudness.decode(out, wav + ".check.wav"))
        off = loudness.TARGET[kind] - got
        if abs(off) < 0.3:
            break
        x, rate = loudness.read_wav(wav)
        write_wav(wav, x * 10 ** (off / 20), rate)
    os.unlink(wav + ".check.wav")


def encode(wav, out, name):
    """MP3 for the effects; Ogg Vorbis for the loops, under the same name
    (the game loads by content): a Vorbis stream records its exact length,
    so even a decoder that ignores MP3's gapless tags plays it without the
    encoder's silence at the start, which would put a gap in every loop."""
    stereo = loudness.read_wav(wav)[0].shape[0] == 2
    tmp = out + ".tmp"
    if name in loudness.LOOPS:
        subprocess.run(["oggenc", "-Q", "--serial", "1", "-q", "4" if stereo else "2", "-o", tmp, wav],
                       check=True)
    else:
        br = ["-b", "128"] if stereo else ["-m", "m", "-b", "96"]
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-q", "2", *br, "--resample", "44.1", wav, tmp],
                       check=True)
    os.replace(tmp, out)


def render_midi(mid, wav):
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.6", "-r", "44100", "-F", wav, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def build_synth(args):
    name, fn, kind, out_dir, tmp = args
    wav = os.path.join(tmp, name + ".wav")
    write_wav(wav, master(fn(), loudness.KIND[name]))
    encode_mastered(wav, os.path.join(out_dir, name + ".mp3"), name, loudness.KIND[name])


def build_midi(args):
    name, writer, out_dir, tmp = args
    mid, wav = os.path.join(tmp, name + ".mid"), os.path.join(tmp, name + ".wav")
    writer(mid)
    render_midi(mid, wav)
    cut = wav + ".cut.wav"
    if name == "theme":
        # The tune is rendered twice in a row and the second pass is kept, so
        # its start already carries the reverb and ringing of the end: the
        # file loops without a seam.
        L = music.theme_loop_seconds()
        subprocess.run(["sox", "-D", wav, "-b", "16", cut, "trim", f"{L:.6f}", f"{L:.6f}"], check=True)
    else:   # drop the silence fluidsynth leaves after the last note
        subprocess.run(["sox", "-D", wav, "-b", "16", cut, "reverse", "silence", "1", "0.01", "0.05%",
                        "reverse"], check=True)
    x, rate = loudness.read_wav(cut)
    write_wav(wav, master(x, loudness.KIND[name], rate), rate)
    encode_mastered(wav, os.path.join(out_dir, name + ".mp3"), name, loudness.KIND[name])


def main():
    root = sys.argv[1]
    only = set(sys.argv[2:])
    out_dir = os.path.join(root, "res", "sfx")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        synth = [(n, f, None, out_dir, tmp) for n, f in effects.EFFECTS.items()]
        synth += [(n, f, None, out_dir, tmp) for n, f in effects.AMBIENCES.items()]
        midi = [("theme", music.theme, out_dir, tmp), ("trumpet", music.trumpet, out_dir, tmp),
                ("harp", music.harp, out_dir, tmp)]
        synth = [s for s in synth if not only or s[0] in only]
        midi = [m for m in midi if not only or m[0] in only]
        with ThreadPoolExecutor(JOBS) as ex:
            futs = [ex.submit(build_midi, m) for m in midi] + [ex.submit(build_synth, s) for s in synth]
            for f in futs:
                f.result()


if __name__ == "__main__":
    main()
