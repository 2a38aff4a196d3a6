"""The sound effects, synthesised: 44.1 kHz, 16-bit mono WAV, short, soft-edged (no clicks at the ends)."""
import io
import wave

import numpy as np

from art_common import save_bytes

RATE = 44100


def t_axis(dur):
    return np.arange(int(dur * RATE)) / RATE


def midi_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def fade(x, fin=0.003, fout=0.02):
    n_in, n_out = int(fin * RATE), int(fout * RATE)
    x = x.copy()
    if n_in:
        x[:n_in] *= np.linspace(0, 1, n_in)
    if n_out:
        x[-n_out:] *= np.linspace(1, 0, n_out)
    return x


def lowpass(x, cutoff):
    """One-pole low-pass: takes the edge off noise and bright partials."""
    a = np.exp(-2 * np.pi * cutoff / RATE)
    y = np.zeros_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def bell(freq, dur, decay=0.35, bright=1.0):
    t = t_axis(dur)
    partials = [(1.0, 1.0, 1.0), (2.0, 0.45 * bright, 0.7), (3.01, 0.25 * bright, 0.5), (4.2, 0.14 * bright, 0.35),
                (5.43, 0.08 * bright, 0.25)]
    out = np.zeros_like(t)
    for ratio, amp, dk in partials:
        out += amp * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t / (decay * dk))
    return fade(out, 0.003, 0.03)


def marimba(freq, dur, decay=0.28):
    t = t_axis(dur)
    out = np.sin(2 * np.pi * freq * t) * np.exp(-t / decay)
    out += 0.35 * np.sin(2 * np.pi * freq * 3.93 * t) * np.exp(-t / (decay * 0.25))
    out += 0.12 * np.sin(2 * np.pi * freq * 9.2 * t) * np.exp(-t / (decay * 0.08))
    return fade(out, 0.003, 0.03)


def brass(freq, dur, vibrato=0.0, bright=7, attack=0.03, release=0.06, slide_to=None):
    """A soft brass-like tone: harmonics falling off, a swell at the start."""
    t = t_axis(dur)
    f = np.full_like(t, freq)
    if slide_to is not None:
        f = freq * (slide_to / freq) ** (t / dur)
    if vibrato:
        f = f * (1 + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.15, 0, 1))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    out = np.zeros_like(t)
    for h in range(1, bright + 1):
        out += np.sin(h * phase) / (h ** 1.3)
    env = np.clip(t / attack, 0, 1) * np.clip((dur - t) / release, 0, 1)
    env *= 0.85 + 0.15 * np.exp(-t / 0.08)
    return out * env


def place(total, pieces):
    """Mixes (start seconds, samples) into one buffer of total seconds."""
    out = np.zeros(int(total * RATE))
    for start, x in pieces:
        i = int(start * RATE)
        n = min(len(x), len(out) - i)
        out[i:i + n] += x[:n]
    return out


def echo(x, delay=0.07, gain=0.22, count=3):
    out = x.copy()
    d = int(delay * RATE)
    for k in range(1, count + 1):
        out[d * k:] += x[:-d * k] * gain ** k
    return out


def to_wav(x, peak):
    x = x / max(1e-9, np.max(np.abs(x))) * peak
    x = fade(x, 0.002, 0.01)
    pcm = np.round(x * 32767).astype("<i2")
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return buf.getvalue()


def click():
    """The move click: a soft wooden tick, short enough for fast slides."""
    t = t_axis(0.045)
    x = 0.8 * np.sin(2 * np.pi * 1250 * t) * np.exp(-t / 0.006)
    x += 0.35 * np.sin(2 * np.pi * 2900 * t) * np.exp(-t / 0.003)
    rnd = np.random.default_rng(1)
    noise = lowpass(lowpass(rnd.standard_normal(len(t)), 2500), 2500) * np.exp(-t / 0.002) * 0.8
    return fade(x + noise, 0.0005, 0.01)


def ding():
    """A cleared row: a bright bell with its octave just after it."""
    x = place(0.75, [(0.0, bell(midi_hz(88), 0.75, 0.32)), (0.05, 0.5 * bell(midi_hz(95), 0.7, 0.25))])
    return echo(x, 0.06, 0.18)


def thud():
    """A landing: a soft low knock."""
    t = t_axis(0.2)
    f = 55 + 95 * np.exp(-t / 0.03)
    phase = 2 * np.pi * np.cumsum(f) / RATE
    x = np.sin(phase) * np.exp(-t / 0.055)
    rnd = np.random.default_rng(2)
    x += lowpass(lowpass(lowpass(rnd.standard_normal(len(t)), 500), 500), 500) * np.exp(-t / 0.012) * 4.0
    return fade(x, 0.001, 0.04)


def fanfare_new_level():
    """A new level: a quick rising arpeggio and a held chord, about a second."""
    notes = [(0.0, 72, 0.14), (0.11, 76, 0.14), (0.22, 79, 0.14), (0.33, 84, 0.62)]
    pieces = [(s, brass(midi_hz(n), d, vibrato=0.004 if d > 0.5 else 0)) for s, n, d in notes]
    pieces += [(0.33, 0.35 * brass(midi_hz(n), 0.62)) for n in (64, 67, 72)]
    pieces += [(0.33, 0.25 * bell(midi_hz(96), 0.6, 0.2))]
    return echo(place(1.0, pieces), 0.08, 0.2)


def round_over():
    """The end of a round: a gentle falling phrase coming home."""
    notes = [(0.0, 79, 0.3), (0.16, 76, 0.3), (0.32, 72, 0.3), (0.5, 74, 0.3), (0.68, 72, 0.6)]
    pieces = [(s, marimba(midi_hz(n), d)) for s, n, d in notes]
    pieces += [(0.68, 0.45 * marimba(midi_hz(n), 0.6)) for n in (60, 64, 67)]
    return echo(place(1.3, pieces), 0.09, 0.25)


def match_over():
    """The end of a match: a victory fanfare with a sparkle on top."""
    notes = [(0.0, 67, 0.12), (0.1, 72, 0.12), (0.2, 76, 0.12), (0.3, 79, 0.25), (0.52, 76, 0.12), (0.62, 79, 0.14),
             (0.74, 84, 1.0)]
    pieces = [(s, brass(midi_hz(n), d, vibrato=0.005 if d > 0.5 else 0)) for s, n, d in notes]
    pieces += [(0.74, 0.35 * brass(midi_hz(n), 1.0)) for n in (60, 64, 67, 72)]
    pieces += [(0.74 + k * 0.07, 0.22 * bell(midi_hz(n), 0.5, 0.15)) for k, n in enumerate((91, 96, 100, 103))]
    return echo(place(1.95, pieces), 0.09, 0.22)


def bad():
    """No place: a good-natured "wah-wah", low and muted, not a buzzer."""
    pieces = [
        (0.0, brass(midi_hz(55), 0.26, bright=5, release=0.08)),
        (0.27, brass(midi_hz(54), 0.26, bright=5, release=0.08)),
        (0.54, brass(midi_hz(53), 0.5, vibrato=0.012, bright=5, release=0.15, slide_to=midi_hz(52))),
    ]
    x = place(1.06, pieces)
    return lowpass(x, 1800)


def make():
    save_bytes(to_wav(click(), 0.35), "sounds", "WavClck", "wav", "move and menu click")
    save_bytes(to_wav(ding(), 0.55), "sounds", "WavDing", "wav", "rows cleared")
    save_bytes(to_wav(thud(), 0.7), "sounds", "WavDown", "wav", "landing")
    save_bytes(to_wav(fanfare_new_level(), 0.6), "sounds", "WavNewL", "wav", "new level; the game waits for it")
    save_bytes(to_wav(round_over(), 0.6), "sounds", "WavGut1", "wav", "round over, place in the top ten")
    save_bytes(to_wav(match_over(), 0.65), "sounds", "WavGut2", "wav", "match won")
    save_bytes(to_wav(bad(), 0.55), "sounds", "WavBads", "wav", "no place")
