#!/usr/bin/env python3
"""Writes the game's sounds: the title theme (a slow loop of soft chords over a bass line), the chime
heard when the title shows, the short confirm tick of the settings menu, and the editing cues (a tool
taking hold, a building placed or removed, the end of a brush stroke, a piece or a variant placed or
stepped). Synthesised here, so every run writes the same files; standard library only. Run from the repository root:

    python3 tools/content/generate_sounds.py

Each file is normalised to a stated peak (PEAKS below), which the end-to-end audio test relies on.
"""
import math
import os
import struct
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources", "Audio")
RATE = 48000

# Peak level of each file (full scale 1.0).
PEAKS = {
    "title_theme": 0.5,
    "title_chime": 0.6,
    "ui_confirm": 0.4,
    "tool_attach": 0.3,
    "building_place": 0.5,
    "object_remove": 0.45,
    "brush_stroke_end": 0.35,
    "piece_placed": 0.45,
    "piece_cycled": 0.3,
    "variant_placed": 0.45,
    "variant_cycled": 0.3,
}


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def write_wav(name, samples):
    peak = max(abs(s) for s in samples) or 1.0
    scale = PEAKS[name] / peak
    frames = bytearray()
    for s in samples:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(s * scale * 32767)))))
    os.makedirs(ROOT, exist_ok=True)
    with wave.open(os.path.join(ROOT, name + ".wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def voice(freq, t, length):
    """A soft electric-piano-like tone: a sine with a little second and third harmonic, struck and
    decaying, with a short release so consecutive notes do not click."""
    if t < 0.0 or t >= length:
        return 0.0
    attack = min(1.0, t / 0.01)
    release = min(1.0, (length - t) / 0.05)
    decay = math.exp(-2.5 * t / length)
    w = 2.0 * math.pi * freq * t
    return attack * release * decay * (math.sin(w) + 0.3 * math.sin(2 * w) + 0.1 * math.sin(3 * w))


def title_theme():
    # Four bars of one second: Am, F, C, G, with the bass on the root an octave down. The loop is a
    # whole number of bars, so it repeats without a seam.
    chords = [(0, 3, 7), (-4, 0, 3), (3, 7, 10), (-2, 2, 5)]  # semitones from A4 of each chord tone
    bar = 1.0
    total = int(RATE * bar * len(chords))
    samples = []
    for i in range(total):
        t = i / RATE
        index = int(t // bar)
        local = t - index * bar
        root = chords[index][0]
        s = 0.0
        for tone in chords[index]:
            s += 0.25 * voice(note(tone - 12), local, bar)
        s += 0.45 * voice(note(root - 24), local, bar)
        # A quiet arpeggio on the eighths lifts the loop.
        eighth = bar / 8
        step = int(local // eighth)
        tone = chords[index][step % 3] + (12 if step >= 4 else 0)
        s += 0.12 * voice(note(tone), local - step * eighth, eighth)
        samples.append(s)
    write_wav("title_theme", samples)


def title_chime():
    length = 0.9
    samples = []
    for i in range(int(RATE * length)):
        t = i / RATE
        s = voice(note(15), t, length) + 0.6 * voice(note(22), t - 0.08, length - 0.08)
        samples.append(s)
    write_wav("title_chime", samples)


def ui_confirm():
    length = 0.08
    samples = []
    for i in range(int(RATE * length)):
        t = i / RATE
        samples.append(voice(note(27), t, length))
    write_wav("ui_confirm", samples)


def render(length, sample):
    return [sample(i / RATE) for i in range(int(RATE * length))]


def knock(freq, t, length):
    """A short wooden knock: a low sine that drops a little in pitch and dies fast."""
    if t < 0.0 or t >= length:
        return 0.0
    bend = freq * (1.0 + 0.5 * math.exp(-t / 0.01))
    return math.exp(-t / (length * 0.25)) * math.sin(2.0 * math.pi * bend * t)


def noise(seed):
    """A fixed sequence of white noise, so the files come out the same every run."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % (1 << 31)
        yield state / float(1 << 30) - 1.0


def tool_attach():
    write_wav("tool_attach", render(0.06, lambda t: voice(note(31), t, 0.06)))


def building_place():
    def sample(t):
        return knock(90.0, t, 0.5) + 0.35 * voice(note(19), t - 0.05, 0.4) + 0.25 * voice(note(26), t - 0.1, 0.35)

    write_wav("building_place", render(0.5, sample))


def object_remove():
    # A falling pop: the pitch slides down an octave as it fades.
    length = 0.25

    def sample(t):
        phase = 2.0 * math.pi * 640.0 * length * (1.0 - 2.0 ** (-t / length)) / math.log(2.0)
        release = min(1.0, (length - t) / 0.03)
        return release * math.exp(-3.0 * t / length) * math.sin(phase)

    write_wav("object_remove", render(length, sample))


def brush_stroke_end():
    # A soft swish: noise through a one-pole low-pass, swelling and fading.
    length = 0.3
    source = noise(7)
    smooth = 0.0
    samples = []
    for i in range(int(RATE * length)):
        t = i / RATE
        smooth += 0.08 * (next(source) - smooth)
        envelope = math.sin(math.pi * t / length) ** 2
        samples.append(envelope * smooth)
    write_wav("brush_stroke_end", samples)


def placed(name, freq):
    write_wav(name, render(0.2, lambda t: knock(freq, t, 0.2) + 0.3 * voice(note(24), t - 0.02, 0.15)))


def cycled(name, semitones):
    def sample(t):
        return voice(note(semitones), t, 0.05) + 0.7 * voice(note(semitones + 7), t - 0.04, 0.05)

    write_wav(name, render(0.09, sample))


if __name__ == "__main__":
    title_theme()
    title_chime()
    ui_confirm()
    tool_attach()
    building_place()
    object_remove()
    brush_stroke_end()
    placed("piece_placed", 220.0)
    cycled("piece_cycled", 24)
    placed("variant_placed", 160.0)
    cycled("variant_cycled", 19)
