#!/usr/bin/env python3
"""Writes the game's sounds: 16-bit mono PCM WAV files synthesised from shaped
noise bursts, low thumps and clicks.

    generate.py OUTPUT_FOLDER          (writes OUTPUT_FOLDER/sounds/*.wav)
    generate.py --list                 (the files it writes, one a line)

Noise comes from a generator of our own with a fixed seed per sound, so every
run writes the same bytes.
"""

import math
import os
import struct
import sys

RATE = 44100


class Noise:
    """A 32-bit linear congruential generator: the same numbers everywhere."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0  # -1 .. 1


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(into, sound, at_seconds, gain=1.0):
    start = int(at_seconds * RATE)
    if len(into) < start + len(sound):
        into.extend([0.0] * (start + len(sound) - len(into)))
    for index, value in enumerate(sound):
        into[start + index] += gain * value
    return into


def low_pass(samples, cutoff):
    """One-pole low-pass filter; cutoff in hertz."""
    alpha = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    out = []
    state = 0.0
    for value in samples:
        state += alpha * (value - state)
        out.append(state)
    return out


def burst(seed, seconds, decay, cutoff, attack=0.002):
    """Noise under a fast attack and an exponential decay (decay: seconds to 1/e)."""
    noise = Noise(seed)
    count = int(seconds * RATE)
    raw = [noise.next() for _ in range(count)]
    shaped = low_pass(raw, cutoff)
    out = []
    for index, value in enumerate(shaped):
        t = index / RATE
        envelope = min(1.0, t / attack) * math.exp(-t / decay)
        out.append(value * envelope)
    return out


def thump(frequency, seconds, decay, drop=0.5):
    """A low sine whose pitch falls by `drop` over its length."""
    out = []
    phase = 0.0
    count = int(seconds * RATE)
    for index in range(count):
        t = index / RATE
        pitch = frequency * (1.0 - drop * t / seconds)
        phase += 2.0 * math.pi * pitch / RATE
        out.append(math.sin(phase) * math.exp(-t / decay))
    return out


def click(seed, cutoff=6000.0, seconds=0.03):
    return burst(seed, seconds, 0.006, cutoff, attack=0.0005)


def finish(samples, peak=0.8, fade=0.005):
    """Scaled to the peak, with short fades so that nothing starts or stops with a pop."""
    largest = max(abs(v) for v in samples) or 1.0
    scale = peak / largest
    count = len(samples)
    fade_count = max(1, int(fade * RATE))
    out = []
    for index, value in enumerate(samples):
        edge = min(1.0, index / fade_count, (count - 1 - index) / fade_count)
        out.append(value * scale * edge)
    return out


def gunshot(seed, body_cutoff, thump_hz, length, decay):
    shot = burst(seed, length, decay, body_cutoff)
    mix(shot, burst(seed + 7, 0.02, 0.004, 9000.0, attack=0.0003), 0.0, 0.6)  # the crack
    mix(shot, thump(thump_hz, length, decay * 1.5), 0.0, 0.5)
    return finish(shot)


def reload(seed, clicks):
    sound = silence(0.05)
    for index, (at, cutoff, gain) in enumerate(clicks):
        mix(sound, click(seed + index, cutoff), at, gain)
    mix(sound, silence(0.1), len(sound) / RATE)
    return finish(sound, peak=0.6)


SOUNDS = {
    "sounds/pistol01.wav": lambda: gunshot(101, 3200.0, 95.0, 0.35, 0.06),
    "sounds/pistol02.wav": lambda: gunshot(102, 3000.0, 90.0, 0.35, 0.065),
    "sounds/pistol03.wav": lambda: gunshot(103, 3500.0, 100.0, 0.35, 0.055),
    "sounds/arfire.wav": lambda: gunshot(201, 2400.0, 70.0, 0.25, 0.045),
    "sounds/arfire02.wav": lambda: gunshot(202, 2200.0, 68.0, 0.25, 0.05),
    "sounds/arfire03.wav": lambda: gunshot(203, 2600.0, 74.0, 0.25, 0.042),
    "sounds/pistol-reload.wav": lambda: reload(301, [(0.0, 5000.0, 0.8), (0.45, 4000.0, 1.0), (0.8, 7000.0, 0.9)]),
    "sounds/ar-reload.wav": lambda: reload(401, [(0.0, 4500.0, 0.8), (0.6, 3500.0, 1.0), (1.1, 6000.0, 1.0),
                                                  (1.2, 8000.0, 0.7)]),
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE"
    # PCM, mono, 16 bits.
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(frames))
    with open(path, "wb") as out:
        out.write(header + frames)


def main(arguments):
    if arguments == ["--list"]:
        for name in sorted(SOUNDS):
            print(name)
        return 0
    if len(arguments) != 1:
        sys.stderr.write(__doc__)
        return 2
    for name, make in sorted(SOUNDS.items()):
        path = os.path.join(arguments[0], name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_wav(path, make())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
