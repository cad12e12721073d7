"""The game's short sound effects and looping ambiences, synthesised.

Every function returns a float array in [-1, 1] at RATE samples a second.
Randomness is seeded per sound so a rebuild gives the same files. Loops
are made seamless by cross-fading their tail into their head (loop()).
"""
import numpy as np

RATE = 44100


def t_of(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def env(n, attack, release, hold=None):
    """Linear attack, hold, exponential-ish release envelope of n samples."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    e = np.ones(n)
    e[:a] = np.linspace(0, 1, a)
    if r < n:
        e[-r:] *= np.linspace(1, 0, r) ** 2
    return e


def lowpass(x, cutoff):
    """One-pole low-pass; `cutoff` in Hz (scalar or per-sample array)."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def fast_lowpass(x, cutoff):
    """Low-pass by FFT (brick-wall with a soft shoulder), for long noise."""
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    X *= 1 / (1 + (f / cutoff) ** 4)
    return np.fft.irfft(X, len(x))


def bandpass(x, lo, hi):
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    X *= (1 / (1 + (f / hi) ** 4)) * (1 / (1 + (lo / np.maximum(f, 1)) ** 4))
    return np.fft.irfft(X, len(x))


def tone(freq, seconds, harmonics=(1.0,), phase=0.0):
    t = t_of(seconds)
    freq = np.broadcast_to(np.asarray(freq, dtype=float), t.shape)
    ph = 2 * np.pi * np.cumsum(freq) / RATE + phase
    return sum(a * np.sin((i + 1) * ph) for i, a in enumerate(harmonics))


def bell(freq, seconds, decay=3.0):
    t = t_of(seconds)
    parts = [(1, 1.0), (2.76, 0.45), (5.4, 0.25), (8.93, 0.12)]
    return sum(a * np.sin(2 * np.pi * freq * r * t) * np.exp(-t * decay * r ** 0.5) for r, a in parts)


def place(out, x, at):
    i = int(at * RATE)
    n = min(len(x), len(out) - i)
    if n > 0:
        out[i:i + n] += x[:n]
    return out


def reverb(x, seconds=1.2, mix=0.3, seed=0):
    """A small convolution reverb with a decaying noise tail."""
    rng = np.random.default_rng(seed)
    n = int(seconds * RATE)
    ir = rng.standard_normal(n) * np.exp(-np.linspace(0, 7, n))
    ir[0] = 0
    ir /= np.sqrt(np.sum(ir ** 2))
    size = len(x) + n
    wet = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)
    out = np.concatenate([x, np.zeros(n)]) * (1 - mix) + wet * mix
    return out


def loop(x, fade):
    """Makes x loop seamlessly: its last `fade` seconds are cross-faded into
    its start and then dropped, so the end runs straight into the start."""
    f = int(fade * RATE)
    body = x[:-f].copy()
    tail = x[-f:]
    w = np.linspace(0, 1, f)
    body[:f] = body[:f] * np.sqrt(w) + tail * np.sqrt(1 - w)
    return body


# ---------------------------------------------------------------- effects

def touch():
    t = t_of(0.12)
    x = tone(880 * (1 + 0.5 * np.exp(-t * 60)), 0.12, (1, 0.3)) * np.exp(-t * 35)
    return x


def release():
    t = t_of(0.18)
    x = tone(660 * np.exp(-t * 4), 0.18, (1, 0.25)) * env(len(t), 0.005, 0.14)
    return x * 0.8


def fire():
    rng = np.random.default_rng(3)
    s = 0.9
    t = t_of(s)
    noise = rng.standard_normal(len(t))
    whoosh = bandpass(noise, 200, 2500) * env(len(t), 0.08, 0.6)
    crackle = np.zeros(len(t))
    for at in rng.uniform(0.05, 0.75, 30):
        place(crackle, rng.standard_normal(200) * np.exp(-np.arange(200) / 30), at)
    roar = tone(70 + 40 * np.exp(-t * 3), s, (1, 0.5, 0.3)) * env(len(t), 0.05, 0.6) * 0.4
    return whoosh * 1.2 + crackle * 0.25 + roar


def coin():
    out = np.zeros(int(0.55 * RATE))
    place(out, bell(1318.5, 0.45, 6) * 0.6, 0)
    place(out, bell(1975.5, 0.45, 5) * 0.7, 0.07)
    return out


def creak():
    s = 1.1
    t = t_of(s)
    f = 180 + 60 * np.sin(2 * np.pi * 0.9 * t) + 30 * np.sin(2 * np.pi * 3.1 * t)
    # a stick-slip buzz: a pulse train at a wandering pitch, filtered woody
    ph = np.cumsum(f) / RATE
    pulses = (np.mod(ph, 1) < 0.08).astype(float) - 0.08
    x = bandpass(pulses, 250, 3000) * env(len(t), 0.1, 0.3)
    return x


def gate():
    rng = np.random.default_rng(8)
    out = np.zeros(int(1.3 * RATE))
    for i, at in enumerate((0.0, 0.05, 0.12)):
        clang = sum(np.sin(2 * np.pi * f * t_of(1.0)) * np.exp(-t_of(1.0) * d)
                    for f, d in ((212, 4), (537, 6), (1130, 9), (1720, 12)))
        place(out, clang * (0.6 if i else 1.0), at)
    chain = np.zeros(len(out))
    for at in np.linspace(0.2, 0.9, 14) + rng.uniform(0, 0.03, 14):
        place(chain, bell(rng.uniform(2500, 4000), 0.08, 40) * 0.3, at)
    thud = tone(60, 1.3) * np.exp(-t_of(1.3) * 8)
    return out * 0.5 + chain + thud * 0.6


def key():
    rng = np.random.default_rng(5)
    out = np.zeros(int(0.6 * RATE))
    for at in (0.0, 0.06, 0.11, 0.2, 0.26):
        place(out, bell(rng.uniform(3000, 4600), 0.25, 18) * rng.uniform(0.5, 1), at)
    return out


def crunch():
    rng = np.random.default_rng(6)
    out = np.zeros(int(0.35 * RATE))
    for i, at in enumerate(np.linspace(0, 0.14, 7)):
        n = int(rng.uniform(0.02, 0.05) * RATE)
        burst = rng.standard_normal(n) * np.exp(-np.arange(n) / (n / 4))
        place(out, bandpass(burst, 800, 7000) * rng.uniform(0.5, 1), at)
    return out


def squish():
    rng = np.random.default_rng(7)
    s = 0.3
    t = t_of(s)
    noise = rng.standard_normal(len(t))
    cutoff = 300 + 2500 * np.exp(-t * 14)
    wet = lowpass(noise, cutoff) * env(len(t), 0.01, 0.2)
    blob = tone(220 * np.exp(-t * 5), s) * env(len(t), 0.005, 0.2) * 0.5
    return wet * 1.5 + blob


def ding():
    x = bell(1760, 1.2, 2.5) * 0.8 + bell(2637, 1.2, 3.0) * 0.3
    # the bell still rings at 1.2 s: fade its last 0.2 s out rather than cut it
    f = int(0.2 * RATE)
    x[-f:] *= np.linspace(1, 0, f) ** 2
    return x


def die():
    out = np.zeros(int(1.4 * RATE))
    for i, (f, at) in enumerate(((392, 0), (370, 0.22), (349, 0.44), (262, 0.66))):
        dur = 0.7 if i == 3 else 0.24
        t = t_of(dur)
        vib = 1 + 0.01 * np.sin(2 * np.pi * 6 * t) * (i == 3)
        x = tone(f * vib * (1 - 0.15 * t * (i == 3)), dur, (1, 0.6, 0.35, 0.2, 0.1)) * env(len(t), 0.01, dur * 0.5)
        place(out, x, at)
    return out


def skrell():
    """The hen's squawk."""
    s = 0.7
    t = t_of(s)
    f = 900 + 500 * np.sin(np.pi * t / s) + 150 * np.sin(2 * np.pi * 28 * t)
    mod = np.sin(2 * np.pi * np.cumsum(f * 1.5) / RATE) * 3
    x = np.sin(2 * np.pi * np.cumsum(f) / RATE + mod)
    am = 0.6 + 0.4 * np.sign(np.sin(2 * np.pi * 14 * t))
    return bandpass(x * am, 400, 5000) * env(len(t), 0.02, 0.25)


# ---------------------------------------------------------------- ambiences

def _wind(seconds, seed, lo=150, hi=900, gust=0.12):
    rng = np.random.default_rng(seed)
    n = int(seconds * RATE)
    noise = rng.standard_normal(n)
    base = bandpass(noise, lo, hi)
    t = np.arange(n) / RATE
    # gusts: slow periodic swells whose periods divide the loop length
    g = (0.55 + 0.25 * np.sin(2 * np.pi * t * 2 / seconds) + 0.2 * np.sin(2 * np.pi * t * 5 / seconds + 1.3)
         + gust * np.sin(2 * np.pi * t * 11 / seconds + 0.4))
    whistle = bandpass(noise, 700, 1200) * (0.5 + 0.5 * np.sin(2 * np.pi * t * 3 / seconds)) ** 3 * 0.5
    return base * g + whistle


def windy():
    return loop(_wind(17, 11), 1.0)


def _chirp(f0, f1, dur, seed):
    t = t_of(dur)
    f = f0 + (f1 - f0) * t / dur
    return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.sin(np.pi * t / dur) ** 2


def jungle():
    s = 16
    rng = np.random.default_rng(12)
    bed = _wind(s + 1, 13, 300, 3000, 0.05) * 0.35
    t = np.arange(len(bed)) / RATE
    insects = bandpass(rng.standard_normal(len(bed)), 4500, 6500) * (0.5 + 0.5 * np.sin(2 * np.pi * 31 * t)) * 0.25
    birds = np.zeros(len(bed))
    for at in rng.uniform(0.2, s - 0.5, 18):
        f = rng.uniform(1800, 3400)
        for j in range(rng.integers(2, 5)):
            place(birds, _chirp(f, f * rng.uniform(1.2, 1.6), 0.09, 0) * 0.5, at + j * 0.13)
    for at in rng.uniform(1, s - 2, 3):   # a distant hooting call
        for j in range(3):
            place(birds, tone(420 - j * 30, 0.25) * env(int(0.25 * RATE), 0.05, 0.15) * 0.35, at + j * 0.3)
    return loop(reverb(bed + insects + birds, 0.8, 0.25, 1)[:len(bed)], 1.0)


def desert():
    s = 16
    rng = np.random.default_rng(14)
    bed = _wind(s + 1, 15, 100, 600, 0.2) * 0.8
    sand = bandpass(rng.standard_normal(len(bed)), 3000, 8000) * 0.06
    hawk = np.zeros(len(bed))
    for at in (4.0, 11.5):
        place(hawk, _chirp(2800, 1900, 1.1, 0) * 0.25, at)
    return loop(reverb(bed + sand + hawk, 1.5, 0.3, 2)[:len(bed)], 1.0)


def _caw(seed):
    rng = np.random.default_rng(seed)
    d = 0.28
    t = t_of(d)
    f = 520 + 80 * np.sin(np.pi * t / d)
    x = np.sign(np.sin(2 * np.pi * np.cumsum(f) / RATE)) * 0.5 + rng.standard_normal(len(t)) * 0.3
    return bandpass(x, 500, 2500) * np.sin(np.pi * t / d) ** 0.5


def crows():
    s = 16
    rng = np.random.default_rng(16)
    bed = _wind(s + 1, 17, 120, 700) * 0.6
    caws = np.zeros(len(bed))
    for i, at in enumerate((1.5, 5.2, 8.8, 12.4)):
        for j in range(rng.integers(2, 4)):
            place(caws, _caw(i * 7 + j) * 0.55, at + j * 0.38)
    return loop(reverb(bed + caws, 1.8, 0.35, 3)[:len(bed)], 1.0)


def lava():
    s = 14
    rng = np.random.default_rng(18)
    n = int((s + 1) * RATE)
    t = np.arange(n) / RATE
    rumble = fast_lowpass(rng.standard_normal(n), 120) * 3 * (0.8 + 0.2 * np.sin(2 * np.pi * t * 3 / (s + 1)))
    hiss = bandpass(rng.standard_normal(n), 2000, 7000) * 0.05
    pops = np.zeros(n)
    for at in rng.uniform(0.1, s, 26):
        d = rng.uniform(0.05, 0.12)
        tt = t_of(d)
        f = rng.uniform(90, 240) * (1 + 3 * tt / d)
        place(pops, np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.sin(np.pi * tt / d) * rng.uniform(0.3, 0.7), at)
    return loop(rumble + hiss + pops, 1.0)


def cave():
    s = 12
    rng = np.random.default_rng(20)
    n = int((s + 1) * RATE)
    t = np.arange(n) / RATE
    hum = fast_lowpass(rng.standard_normal(n), 90) * 2.0
    drone = (np.sin(2 * np.pi * 55 * t) * 0.05 + np.sin(2 * np.pi * 82.5 * t) * 0.03)
    drips = np.zeros(n)
    for at in rng.uniform(0.2, s, 9):
        d = 0.12
        tt = t_of(d)
        f = rng.uniform(900, 1600) * (1 + 1.5 * tt / d)
        place(drips, np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-tt * 40) * 0.6, at)
    x = hum + drone + reverb(drips, 2.0, 0.5, 4)[:n]
    return loop(x, 1.0)


EFFECTS = {
    "touch": touch, "release": release, "fire": fire, "coin": coin, "creak": creak,
    "gate": gate, "key": key, "crunch": crunch, "squish": squish, "ding": ding, "die": die,
    "skrell": skrell,
}
AMBIENCES = {
    "windy": windy, "jungle": jungle, "desert": desert, "crows": crows, "lava": lava, "cave": cave,
}
