#!/usr/bin/python3
"""The mix: what kind each sound is, the loudness each kind is mastered to,
and the meter that measures it (integrated loudness after ITU-R BS.1770-4,
in LUFS, and true peak in dBTP). Used by build_sounds.py to master the
sounds and by tests/assets/sound_mix.py to check the shipped files.

Usage: loudness.py FILE.wav...   prints integrated LUFS and true peak."""
import subprocess
import sys
import wave

import numpy as np

# Integrated loudness each kind is mastered to, LUFS: effects clear on top,
# the music 6 dB under them, the ambience loops 4 dB under the music that
# plays beside them on the bridges (10 dB under the effects) so they are
# heard as a bed. The fanfare and the harp are short tunes played as
# effects, between the two.
TARGET = {"effect": -16.0, "jingle": -18.0, "music": -22.0, "ambience": -26.0}
BAND = 1.0          # LU either side of the target a shipped file may measure
TRUE_PEAK = -1.0    # dBTP no shipped file may exceed
SILENCE = 10 ** (-60 / 20)   # sample level under which a file's ends are silent

KIND = {
    "touch": "effect", "release": "effect", "fire": "effect", "coin": "effect",
    "creak": "effect", "gate": "effect", "key": "effect", "crunch": "effect",
    "squish": "effect", "ding": "effect", "die": "effect", "skrell": "effect",
    "trumpet": "jingle", "harp": "jingle", "theme": "music",
    "windy": "ambience", "jungle": "ambience", "desert": "ambience", "crows": "ambience",
    "lava": "ambience", "cave": "ambience",
}
# The sounds the game plays in a loop: stored as Ogg Vorbis (under the
# names the game loads), whose stream says exactly how many samples it
# holds, so no decoder adds a gap at either end.
LOOPS = ("theme", "windy", "jungle", "desert", "crows", "lava", "cave")


def _biquad_response(b, a, w):
    z = np.exp(-1j * w)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def _k_weighting(rate, w):
    """Frequency response of the K-weighting (a high shelf, then a high
    pass) at `rate` Hz, at angular frequencies `w` (radians per sample)."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf_b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    shelf_a = [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    hp_b = [1, -2, 1]
    hp_a = [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return _biquad_response(shelf_b, shelf_a, w) * _biquad_response(hp_b, hp_a, w)


def k_weighted(x, rate):
    """x (channels x samples) through the K-weighting, by FFT over the whole
    signal with a second of silence after it for the filters' tails."""
    n = x.shape[1] + rate
    w = 2 * np.pi * np.fft.rfftfreq(n)
    h = _k_weighting(rate, w)
    return np.fft.irfft(np.fft.rfft(x, n, axis=1) * h, n, axis=1)[:, :x.shape[1]]


def integrated(x, rate):
    """Integrated loudness in LUFS of x (channels x samples, full scale 1):
    400 ms blocks every 100 ms, gated at -70 LUFS and 10 LU under the mean
    of the blocks above that. Silence at either end (a decoder's padding)
    does not count, and a sound shorter than a block is measured as one
    block of its own length."""
    x = np.atleast_2d(np.asarray(x, dtype=float))
    sounding = np.nonzero(np.max(np.abs(x), axis=0) > SILENCE)[0]
    if sounding.size == 0:
        return -70.0
    x = x[:, sounding[0]:sounding[-1] + 1]
    y = k_weighted(x, rate) ** 2
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if y.shape[1] <= block:
        power = np.array([y.mean(axis=1).sum()])
    else:
        c = np.concatenate([np.zeros((y.shape[0], 1)), np.cumsum(y, axis=1)], axis=1)
        starts = np.arange(0, y.shape[1] - block + 1, hop)
        power = ((c[:, starts + block] - c[:, starts]) / block).sum(axis=0)
    lufs = lambda p: -0.691 + 10 * np.log10(np.maximum(p, 1e-20))  # noqa: E731
    power = power[lufs(power) > -70]
    if power.size == 0:
        return -70.0
    power = power[lufs(power) > lufs(power.mean()) - 10]
    return float(lufs(power.mean()))


def true_peak(x, rate=None):
    """Peak in dBTP of x (channels x samples), 4 times oversampled with a
    windowed-sinc interpolator."""
    x = np.atleast_2d(np.asarray(x, dtype=float))
    taps = 48
    m = np.arange(-taps // 2, taps // 2)
    peak = float(np.max(np.abs(x))) if x.size else 0.0
    for phase in (0.25, 0.5, 0.75):
        h = np.sinc(m - phase) * np.kaiser(taps, 8)
        h /= h.sum()
        for ch in x:
            peak = max(peak, float(np.max(np.abs(np.convolve(ch, h, mode="same")))))
    return 20 * np.log10(max(peak, 1e-10))


def read_wav(path):
    """(channels x samples floats, rate) of a 16-bit PCM WAV file."""
    with wave.open(path, "rb") as w:
        n, ch, rate = w.getnframes(), w.getnchannels(), w.getframerate()
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: not 16-bit PCM")
        data = np.frombuffer(w.readframes(n), dtype="<i2").astype(float) / 32768
    return data.reshape(-1, ch).T, rate


def decode(path, wav):
    """(channels x samples, rate) of a shipped sound, decoded into `wav` the
    plain way: Ogg Vorbis with oggdec, MP3 with madplay, whose decoder
    (libmad) ignores gapless tags and plays every sample the frames hold."""
    with open(path, "rb") as f:
        ogg = f.read(4) == b"OggS"
    cmd = ["oggdec", "-Q", "-o", wav, path] if ogg else ["madplay", "-Q", "-o", "wave:" + wav, path]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav(wav)


if __name__ == "__main__":
    for p in sys.argv[1:]:
        x, r = read_wav(p)
        print(f"{p}: {integrated(x, r):.1f} LUFS, {true_peak(x, r):.1f} dBTP")
