#!/usr/bin/env python3
"""Writes the interface's white, tintable sprite images under assets/ui (anti-aliased shapes)."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "ui")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x + 0.5, height - y - 0.5))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(distance):
    # distance < 0 inside; one texel of soft edge
    return max(0.0, min(1.0, 0.5 - distance))


def rounded(size, radius):
    half = size / 2.0
    def d(x, y):
        qx = abs(x - half) - (half - radius)
        qy = abs(y - half) - (half - radius)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def ring(size, outer, width):
    c = size / 2.0
    return lambda x, y: abs(math.hypot(x - c, y - c) - (outer - width / 2.0)) - width / 2.0


def white(d):
    return lambda x, y: (255, 255, 255, int(round(255 * coverage(d(x, y)))))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "rounded.png"), 96, 96, white(rounded(96, 40)))
    write_png(os.path.join(OUT, "circle.png"), 128, 128, white(lambda x, y: math.hypot(x - 64, y - 64) - 62))
    write_png(os.path.join(OUT, "ring.png"), 128, 128, white(ring(128, 62, 10)))
    # A paint drop: a circle with a point on top.
    def drop(x, y):
        c = math.hypot(x - 64, y - 52) - 38
        # the cone from the circle up to the tip at (64, 122)
        t = (y - 52) / 70.0
        cone = abs(x - 64) - 38 * (1 - t) if 0 <= t <= 1 else 1e9
        return min(c, max(cone, 52 - y))
    write_png(os.path.join(OUT, "drop.png"), 128, 128, white(drop))


if __name__ == "__main__":
    main()
