"""The game's music, written as MIDI: the looping theme, the fanfare of the
level-complete skull ("trumpet") and the harp of the completion screen.

A tune is a list of events (start beat, duration in beats, channel, note,
velocity); write_midi() turns it into a standard MIDI file that fluidsynth
renders with the General MIDI soundfont.
"""
import struct

PPQ = 480

# General MIDI programs (0-based)
RECORDER, FLUTE, OBOE, HARP, NYLON, CELLO, STRINGS, TRUMPET, FRENCH_HORN, TIMPANI = \
    74, 73, 68, 46, 24, 42, 48, 56, 60, 47
DRUMS = 9

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def n(name):
    """'D4' -> 62, 'F#3' -> 54."""
    pitch = NOTE[name[0]]
    rest = name[1:]
    if rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def _vlq(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


def write_midi(path, events, bpm, programs, volumes=None, total_beats=None):
    """events: (beat, beats, channel, note, velocity). programs: channel ->
    GM program. Writes a format-0 file."""
    msgs = []   # (tick, order, bytes)
    msgs.append((0, 0, b"\xff\x51\x03" + struct.pack(">I", int(60_000_000 / bpm))[1:]))
    for ch, prog in programs.items():
        msgs.append((0, 1, bytes([0xC0 | ch, prog])))
        vol = (volumes or {}).get(ch, 100)
        msgs.append((0, 1, bytes([0xB0 | ch, 7, vol])))
        msgs.append((0, 1, bytes([0xB0 | ch, 91, 50])))   # reverb send
    for beat, dur, ch, note, vel in events:
        on = int(round(beat * PPQ))
        off = int(round((beat + dur) * PPQ)) - 1
        msgs.append((on, 3, bytes([0x90 | ch, note, vel])))
        msgs.append((off, 2, bytes([0x80 | ch, note, 0])))
    end = int((total_beats if total_beats is not None else max(b + d for b, d, *_ in events)) * PPQ)
    msgs.sort(key=lambda m: (m[0], m[1]))
    data = b""
    last = 0
    for tick, _, m in msgs:
        data += _vlq(tick - last) + m
        last = tick
    data += _vlq(max(0, end - last)) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ))
        f.write(b"MTrk" + struct.pack(">I", len(data)) + data)


# ---------------------------------------------------------------- theme

# A tune in D dorian, in four-bar phrases: (note or None for a rest, beats).
A = [
    [("D4", 1), ("A4", 1), ("A4", .5), ("G4", .5), ("F4", .5), ("E4", .5)],
    [("D4", 1.5), ("E4", .5), ("F4", 1), ("G4", 1)],
    [("A4", 1), ("C5", 1), ("B4", .5), ("A4", .5), ("G4", 1)],
    [("A4", 3), (None, 1)],
    [("D5", 1), ("C5", .5), ("A4", .5), ("G4", 1), ("A4", 1)],
    [("F4", 1), ("G4", .5), ("F4", .5), ("E4", 1), ("C4", 1)],
    [("D4", 1), ("F4", 1), ("E4", .5), ("D4", .5), ("C4", 1)],
    [("D4", 3), (None, 1)],
]
B = [
    [("F4", 1), ("A4", 1), ("C5", 1), ("A4", 1)],
    [("D5", 1.5), ("C5", .5), ("A4", 2)],
    [("G4", 1), ("B4", 1), ("D5", 1), ("B4", 1)],
    [("C5", 1.5), ("B4", .5), ("A4", 2)],
    [("D5", 1), ("E5", .5), ("D5", .5), ("C5", 1), ("A4", 1)],
    [("G4", 1), ("A4", .5), ("G4", .5), ("F4", 1), ("E4", 1)],
    [("F4", 1), ("G4", 1), ("A4", .5), ("G4", .5), ("E4", 1)],
    [("D4", 3), (None, 1)],
]
CHORDS_A = ["Dm", "Dm", "Am", "Am", "Dm", "C", "Dm", "Dm"]
CHORDS_B = ["F", "Dm", "G", "Am", "Dm", "C", "Am", "Dm"]
CHORD = {"Dm": ("D3", "F3", "A3"), "Am": ("A2", "C3", "E3"), "C": ("C3", "E3", "G3"),
         "F": ("F2", "A2", "C3"), "G": ("G2", "B2", "D3")}

BPM = 100
BARS = 32            # A A B A: 32 bars of 4 beats, 76.8 s at 100 beats a minute


def theme_events(passes=2):
    ev = []
    form = [(A, CHORDS_A, 0), (A, CHORDS_A, 1), (B, CHORDS_B, 2), (A, CHORDS_A, 3)]
    beat = 0.0
    for _ in range(passes):
        for melody, chords, part in form:
            for bar, chord in zip(melody, chords):
                b = beat
                for note, dur in bar:
                    if note:
                        vel = 92 if part != 2 else 98
                        ev.append((b, dur * 0.95, 0, n(note), vel))
                        if part == 3:   # the last A is doubled an octave up by the flute
                            ev.append((b, dur * 0.95, 3, n(note) + 12, 70))
                        if part == 2:
                            ev.append((b, dur * 0.95, 4, n(note) - 12, 64))
                    b += dur
                root, third, fifth = (n(x) for x in CHORD[chord])
                # harp arpeggio, eighth notes
                pattern = [root, fifth, third + 12, fifth, root + 12, fifth, third + 12, fifth]
                for i, p in enumerate(pattern):
                    ev.append((beat + i * 0.5, 0.9, 1, p, 70 if i % 2 == 0 else 58))
                # cello: long root, and a fifth on beat 3
                ev.append((beat, 1.9, 2, root - 12, 78))
                ev.append((beat + 2, 1.9, 2, fifth - 12, 70))
                if part >= 1:   # strings pad from the second phrase on
                    for p in (root, third, fifth):
                        ev.append((beat, 3.95, 5, p + 12, 46 if part != 2 else 54))
                if part >= 1:   # frame drum and tambourine
                    for i in range(4):
                        ev.append((beat + i, 0.4, DRUMS, 45 if i % 2 == 0 else 47, 62 if i == 0 else 46))
                    for i in (1, 3):
                        ev.append((beat + i, 0.3, DRUMS, 54, 40))
                beat += 4
    return ev


def theme(path):
    write_midi(path, theme_events(2), BPM,
               {0: RECORDER, 1: HARP, 2: CELLO, 3: FLUTE, 4: OBOE, 5: STRINGS},
               volumes={0: 110, 1: 88, 2: 84, 3: 72, 4: 80, 5: 70, DRUMS: 70},
               total_beats=BARS * 4 * 2 + 8)


def theme_loop_seconds():
    return BARS * 4 * 60.0 / BPM


# ---------------------------------------------------------------- short pieces

def trumpet(path):
    """A short fanfare: a call on the tonic triad and a held high note."""
    notes = [("G4", 0, .33), ("G4", .33, .33), ("G4", .66, .34), ("C5", 1, .66), ("G4", 1.66, .34),
             ("C5", 2, .5), ("E5", 2.5, .5), ("G5", 3, 2)]
    ev = [(b, d * 0.95, 0, n(x), 110) for x, b, d in notes]
    ev += [(b, d * 0.95, 1, n(x) - 12, 80) for x, b, d in notes[3:]]
    ev += [(3, 2, 2, n("C3"), 90), (0, 0.3, DRUMS, 47, 90), (3, 0.3, DRUMS, 49, 80)]
    write_midi(path, ev, 132, {0: TRUMPET, 1: FRENCH_HORN, 2: TIMPANI}, total_beats=6.5)


def harp(path):
    """A rising glissando over a C major chord and a soft closing chord."""
    scale = ["C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"]
    ev = [(i * 0.125, 3.0, 0, n(x), 70 + i) for i, x in enumerate(scale)]
    ev += [(2.0, 3.5, 0, n(x), 80) for x in ("C4", "E4", "G4", "C5", "E5")]
    write_midi(path, ev, 100, {0: HARP}, total_beats=7)
