#!/usr/bin/env python3
# Writes Sightvantage2004.ico (16 and 32 pixels, 32-bit): an eye on a blue
# disc, for the installer and the list of programs.  make-icon.py OUT.ico
import math
import struct
import sys


def pixel(x, y, size):
    c = (size - 1) / 2.0
    dx, dy = (x - c) / (size / 2.0), (y - c) / (size / 2.0)
    r = math.hypot(dx, dy)
    if r > 1.0:
        return (0, 0, 0, 0)
    # The eye: an almond of white with a dark pupil.
    if abs(dy) < 0.45 * (1 - dx * dx) and abs(dx) < 0.85:
        if math.hypot(dx, dy) < 0.22:
            return (20, 20, 30, 255)
        return (250, 250, 250, 255)
    return (200, 110, 30, 255)  # BGRA: a blue disc


def image(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        rows.append(b"".join(struct.pack("4B", *pixel(x, y, size)) for x in range(size)))
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def main():
    sizes = [16, 32]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


main()
