#!/usr/bin/python3
"""Builds the 21 sounds into res/sfx/*.mp3: the effects and ambiences are
synthesised (assets/sound/effects.py), the theme, the fanfare and the harp
written as MIDI (assets/sound/music.py) and rendered with fluidsynth and the
General MIDI soundfont. Levels are normalised with sox so nothing clips.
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

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
JOBS = 4

# Peak level of each kind, dBFS: effects loud and clear, ambiences a bed
# under the music, the theme full.
PEAK = {"effect": -1.0, "ambience": -6.0, "music": -1.0}
# Loudness (RMS over the sounding part, dBFS) the synthesised sounds are
# brought to, so that no effect jumps out above the others; the peak limit
# above still wins.
LOUDNESS = {"effect": -15.0, "ambience": -23.0}


def balance(x, kind):
    x = np.asarray(x, dtype=float)
    loud = np.abs(x) > np.max(np.abs(x)) * 0.05
    rms = np.sqrt(np.mean(x[loud] ** 2)) if loud.any() else 1.0
    x = x * (10 ** (LOUDNESS[kind] / 20) / rms)
    peak = np.max(np.abs(x))
    limit = 10 ** (PEAK[kind] / 20)
    return x * (limit / peak) if peak > limit else x


def write_wav(path, x, rate=effects.RATE):
    x = np.clip(x, -1, 1)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes((x * 32000).astype("<i2").tobytes())


def encode(wav, mp3, peak_db, stereo=False, loop_trim=None):
    """Normalises to `peak_db` and encodes; `loop_trim` = (start, length) in
    seconds cuts one seamless pass out of a longer render."""
    tmp = wav + ".norm.wav"
    cmd = ["sox", "-D", wav, "-b", "16", tmp]
    if loop_trim:
        cmd += ["trim", f"{loop_trim[0]:.6f}", f"{loop_trim[1]:.6f}"]
    if peak_db is not None:
        cmd += ["gain", "-n", str(peak_db)]
    subprocess.run(cmd, check=True, stderr=subprocess.DEVNULL)
    br = ["-b", "128"] if stereo else ["-m", "m", "-b", "96"]
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-q", "2", *br, "--resample", "44.1", tmp,
                    mp3 + ".tmp"], check=True)
    os.replace(mp3 + ".tmp", mp3)
    os.unlink(tmp)


def render_midi(mid, wav):
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.6", "-r", "44100", "-F", wav, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def build_synth(args):
    name, fn, kind, out_dir, tmp = args
    wav = os.path.join(tmp, name + ".wav")
    write_wav(wav, balance(fn(), kind))
    encode(wav, os.path.join(out_dir, name + ".mp3"), None)


def build_midi(args):
    name, writer, out_dir, tmp = args
    mid, wav = os.path.join(tmp, name + ".mid"), os.path.join(tmp, name + ".wav")
    writer(mid)
    render_midi(mid, wav)
    trim = None
    if name != "theme":   # drop the silence fluidsynth leaves after the last note
        cut = wav + ".cut.wav"
        subprocess.run(["sox", "-D", wav, cut, "reverse", "silence", "1", "0.01", "0.05%", "reverse"], check=True)
        os.replace(cut, wav)
    if name == "theme":
        # The tune is rendered twice in a row and the second pass is kept, so
        # its start already carries the reverb and ringing of the end: the
        # file loops without a seam.
        L = music.theme_loop_seconds()
        trim = (L, L)
    encode(wav, os.path.join(out_dir, name + ".mp3"), PEAK["music"], stereo=True, loop_trim=trim)


def main():
    root = sys.argv[1]
    only = set(sys.argv[2:])
    out_dir = os.path.join(root, "res", "sfx")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        synth = [(n, f, "effect", out_dir, tmp) for n, f in effects.EFFECTS.items()]
        synth += [(n, f, "ambience", out_dir, tmp) for n, f in effects.AMBIENCES.items()]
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
