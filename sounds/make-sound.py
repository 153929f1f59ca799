#!/usr/bin/env python3
"""Writes the game's sounds as WAV files: made here, from sine tones, so that
every byte the game plays is our own and the same on every build.

Usage: make-sound.py NAME OUT.wav
  times-up   three falling bell tones, the countdown's end (1.2 s)
"""
import math
import struct
import sys
import wave

RATE = 44100


def bell(frequency, start, length, peak):
    """A struck tone: a 5 ms rise, then a fall to silence over `length`,
    with two quieter overtones for a bell's colour."""
    def sample(t):
        t -= start
        if t < 0 or t >= length:
            return 0.0
        rise = min(1.0, t / 0.005)
        fall = math.exp(-4.0 * t / length) * (1.0 - t / length)
        tone = (math.sin(2 * math.pi * frequency * t)
                + 0.35 * math.sin(2 * math.pi * 2 * frequency * t)
                + 0.12 * math.sin(2 * math.pi * 3 * frequency * t)) / 1.47
        return peak * rise * fall * tone
    return sample


SOUNDS = {
    # E6, C6, G5: each struck 0.22 s after the last; the last rings longest.
    "times-up": (1.2, [bell(1318.51, 0.00, 0.45, 0.6), bell(1046.50, 0.22, 0.45, 0.6),
                       bell(783.99, 0.44, 0.76, 0.7)]),
}


def write(name, path):
    seconds, voices = SOUNDS[name]
    frames = int(seconds * RATE)
    data = bytearray()
    for i in range(frames):
        t = i / RATE
        value = sum(voice(t) for voice in voices)
        # The last 50 ms fade out, so that the end makes no click.
        value *= min(1.0, (frames - i) / (0.05 * RATE))
        data += struct.pack("<h", max(-32767, min(32767, round(value * 32767))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(data))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in SOUNDS:
        sys.exit(__doc__)
    write(sys.argv[1], sys.argv[2])
