"""The menu tune "MidiSong": a General MIDI file, composed here note by note.

C major, 126 beats a minute, 48 bars of 4/4 (about a minute and a half): theme, answer, a calmer middle
in A minor, the theme again with strings, a playful bridge, and the theme once more, whose last bar is a
dominant seventh with a pick-up into the first note, so that the tune runs straight back into its start.
Every note ends within the last bar, and the file ends exactly on the bar line: no tail of silence.
"""
import struct

from art_common import save_bytes

PPQ = 480
EIGHTH = PPQ // 2
BAR = 4 * PPQ
TEMPO_BPM = 126

NOTE_NAMES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
              "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def pitch(name):
    for n in (2, 1):
        if name[:n] in NOTE_NAMES and name[n:].lstrip("-").isdigit():
            return 12 * (int(name[n:]) + 1) + NOTE_NAMES[name[:n]]
    raise ValueError(name)


# Melody bars: "note eighths" pairs; "r" is a rest. Each bar is 8 eighths.
THEME = [
    "E5 2 G5 1 E5 1 C5 2 D5 1 E5 1",
    "C5 2 A4 2 A4 1 C5 1 E5 2",
    "F5 2 E5 1 D5 1 C5 2 A4 2",
    "B4 2 D5 1 G5 1 G5 4",
    "E5 2 G5 1 E5 1 C6 2 B5 1 A5 1",
    "A5 2 E5 2 C5 1 D5 1 E5 2",
    "F5 1 E5 1 D5 1 F5 1 B4 2 D5 2",
    "C5 4 r 2 G4 1 B4 1",
]
ANSWER = [
    "C5 2 E5 1 G5 1 C6 2 G5 2",
    "A5 1 G5 1 E5 2 C5 2 E5 2",
    "F5 2 A5 2 C6 1 A5 1 F5 2",
    "G5 3 F5 1 E5 2 D5 2",
    "E5 2 B4 2 E5 1 G5 1 B5 2",
    "A5 3 G5 1 E5 2 C5 2",
    "D5 2 F5 2 A5 2 F5 2",
    "G5 2 F5 1 E5 1 D5 4",
]
MIDDLE = [
    "E5 3 D5 1 C5 2 B4 2",
    "B4 2 G4 2 B4 2 E5 2",
    "A4 3 C5 1 F5 2 E5 2",
    "E5 4 G5 2 E5 2",
    "F5 3 E5 1 D5 2 A4 2",
    "B4 2 D5 2 G5 2 F5 2",
    "E5 2 G5 2 C#5 2 E5 2",
    "D5 2 F5 2 B4 2 G4 2",
]
BRIDGE = [
    "A5 1 r 1 A5 1 G5 1 F5 1 r 1 C5 2",
    "E5 1 r 1 E5 1 F5 1 G5 2 C5 2",
    "A5 1 r 1 A5 1 C6 1 A5 1 F5 1 C5 2",
    "G5 2 E5 1 C5 1 G4 4",
    "F5 1 r 1 F5 1 E5 1 D5 2 A4 2",
    "G5 1 r 1 G5 1 F5 1 E5 2 B4 2",
    "A5 2 G5 1 F5 1 C5 2 A4 2",
    "G5 2 F5 1 E5 1 D5 2 G4 1 B4 1",
]
# The last theme ends on the dominant and climbs into the first bar's E.
CLOSING = THEME[:6] + [
    "F5 1 E5 1 D5 1 F5 1 A5 2 G5 2",
    "F5 2 D5 1 B4 1 G4 2 C5 1 D5 1",
]

# Chords per bar: one or two (then half a bar each).
CH_THEME = ["C", "Am", "F", "G", "C", "Am", "Dm G", "C"]
CH_ANSWER = ["C", "Am", "F", "G", "Em", "Am", "Dm", "G"]
CH_MIDDLE = ["Am", "Em", "F", "C", "Dm", "G", "Em A7", "Dm G"]
CH_BRIDGE = ["F", "C", "F", "C", "Dm", "Em", "F", "G"]
CH_CLOSING = ["C", "Am", "F", "G", "C", "Am", "Dm", "G7"]

CHORDS = {
    "C": ["C", "E", "G"], "Am": ["A", "C", "E"], "F": ["F", "A", "C"], "G": ["G", "B", "D"],
    "Dm": ["D", "F", "A"], "Em": ["E", "G", "B"], "A7": ["A", "C#", "E", "G"], "G7": ["G", "B", "D", "F"],
}

SECTIONS = [  # melody, chords, style
    (THEME, CH_THEME, "theme"),
    (ANSWER, CH_ANSWER, "theme"),
    (MIDDLE, CH_MIDDLE, "calm"),
    (THEME, CH_THEME, "strings"),
    (BRIDGE, CH_BRIDGE, "bridge"),
    (CLOSING, CH_CLOSING, "theme"),
]

# channel, program (0-based General MIDI), volume, pan
MELODY = (0, 12, 100, 70)      # marimba
FLUTE = (1, 73, 84, 58)        # flute, doubling the melody an octave up in the strings section
KEYS = (2, 4, 72, 44)          # electric piano
BASS = (3, 33, 104, 64)        # fingered bass
STRINGS = (4, 48, 64, 84)      # string ensemble
DRUMS = 9

KICK, SNARE, RIM, CLAP, HAT, OPEN_HAT, CRASH, TOM_LO, TOM_MID, TOM_HI = 36, 38, 37, 39, 42, 46, 49, 45, 47, 50


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes)

    def note(self, ch, key, start, length, vel):
        self.events.append((start, 1, bytes([0x90 | ch, key, vel])))
        self.events.append((start + length, 0, bytes([0x80 | ch, key, 0])))

    def raw(self, tick, data, order=0):
        self.events.append((tick, order, data))

    def encode(self, end_tick):
        out = bytearray()
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            if tick > end_tick:
                raise SystemExit("a note outlasts the tune")
            out += varlen(tick - last) + data
            last = tick
        out += varlen(end_tick - last) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(out)) + bytes(out)


def varlen(v):
    b = [v & 0x7F]
    v >>= 7
    while v:
        b.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(b))


def setup(track, ch, program, volume, pan):
    track.raw(0, bytes([0xC0 | ch, program]))
    track.raw(0, bytes([0xB0 | ch, 7, volume]))
    track.raw(0, bytes([0xB0 | ch, 10, pan]))
    track.raw(0, bytes([0xB0 | ch, 91, 40]))  # a little reverb


def parse_bar(text):
    items = text.split()
    out, pos = [], 0
    for i in range(0, len(items), 2):
        name, eighths = items[i], int(items[i + 1])
        if name != "r":
            out.append((pos, eighths, pitch(name)))
        pos += eighths
    if pos != 8:
        raise SystemExit(f"bar {text!r} has {pos} eighths")
    return out


def chord_notes(name, octave):
    root = None
    keys = []
    for n in CHORDS[name]:
        k = pitch(f"{n}{octave}")
        if root is not None and k < root:
            k += 12
        if root is None:
            root = k
        keys.append(k)
    return keys


def compose():
    melody, flute, keys, bass, strings, drums = (Track() for _ in range(6))
    setup(melody, *MELODY)
    setup(flute, *FLUTE)
    setup(keys, *KEYS)
    setup(bass, *BASS)
    setup(strings, *STRINGS)
    drums.raw(0, bytes([0xB0 | DRUMS, 7, 92]))
    bar_no = 0
    for mel, chords, style in SECTIONS:
        for b in range(8):
            start = bar_no * BAR
            last_bar_of_section = b == 7
            # melody
            for pos, length, key in parse_bar(mel[b]):
                t0 = start + pos * EIGHTH
                dur = length * EIGHTH - (EIGHTH // 4 if style == "bridge" else EIGHTH // 8)
                accent = 100 if pos % 4 == 0 else 88
                melody.note(MELODY[0], key, t0, dur, accent)
                if style == "strings":
                    flute.note(FLUTE[0], key + 12, t0, dur, 70)
            # harmony
            parts = chords[b].split()
            half = BAR // len(parts)
            for j, ch_name in enumerate(parts):
                t0 = start + j * half
                root = pitch(f"{CHORDS[ch_name][0]}2")
                if root > pitch("E2"):
                    root -= 12
                fifth = root + 7
                steps = [(0, root), (PPQ, fifth), (2 * PPQ, root + 12), (3 * PPQ, fifth)]
                for off, k in steps:
                    if off < half:
                        vel = 96 if off == 0 else 80
                        if style == "calm" and off % (2 * PPQ):
                            continue
                        length = (2 * PPQ if style == "calm" else PPQ) - 30
                        bass.note(BASS[0], k, t0 + off, min(length, half - off - 10), vel)
                voicing = chord_notes(ch_name, 4)
                if style == "calm":
                    for k in voicing:
                        keys.note(KEYS[0], k, t0, half - 20, 58)
                else:
                    # off-beat stabs: the "and" of each beat
                    for off in range(EIGHTH, half, PPQ):
                        for k in voicing:
                            keys.note(KEYS[0], k, t0 + off, EIGHTH - 40, 60)
                if style in ("strings", "calm"):
                    for k in chord_notes(ch_name, 3):
                        strings.note(STRINGS[0], k + 12, t0, half - 20, 52 if style == "calm" else 60)
            # drums
            first_of_section = b == 0
            if first_of_section and bar_no > 0:
                drums.note(DRUMS, CRASH, start, EIGHTH, 84)
            for beat in range(4):
                t0 = start + beat * PPQ
                if last_bar_of_section and beat == 3:
                    for k, tom in enumerate((TOM_HI, TOM_MID, TOM_LO, TOM_LO)):
                        drums.note(DRUMS, tom, t0 + k * (PPQ // 4), PPQ // 4 - 10, 90 - k * 4)
                    continue
                if style == "calm":
                    if beat in (0, 2):
                        drums.note(DRUMS, KICK, t0, EIGHTH, 80)
                    if beat in (1, 3):
                        drums.note(DRUMS, RIM, t0, EIGHTH, 64)
                    drums.note(DRUMS, HAT, t0, EIGHTH - 20, 50)
                    continue
                if beat in (0, 2):
                    drums.note(DRUMS, KICK, t0, EIGHTH, 100)
                if style == "bridge" and beat == 1:
                    drums.note(DRUMS, KICK, t0 + EIGHTH, EIGHTH, 84)
                if beat in (1, 3):
                    drums.note(DRUMS, CLAP if style == "bridge" else SNARE, t0, EIGHTH, 92)
                drums.note(DRUMS, HAT, t0, EIGHTH - 20, 70)
                drums.note(DRUMS, OPEN_HAT if (style == "bridge" and beat == 3) else HAT, t0 + EIGHTH,
                           EIGHTH - 20, 56)
            bar_no += 1
    end = bar_no * BAR
    conductor = Track()
    tempo = 60_000_000 // TEMPO_BPM
    conductor.raw(0, b"\xff\x51\x03" + tempo.to_bytes(3, "big"))
    conductor.raw(0, b"\xff\x58\x04\x04\x02\x18\x08")
    conductor.raw(0, b"\xff\x03\x05Theme")
    tracks = [conductor, melody, flute, keys, bass, strings, drums]
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return head + b"".join(t.encode(end) for t in tracks)


def make():
    save_bytes(compose(), "music", "MidiSong", "mid", "menu tune, 48 bars at 126 a minute, loops")
