#!/usr/bin/env python3
"""Draws the enemy's three face textures (default, ragdoll, wounded) into assets/textures/faces.

The face material covers the head's chart of the humanoid's texture layout; this script lays the charts
out as content/HumanoidMesh.cpp does (same bones, same shelves) and paints the face's features at the
front of the head's chart (u at the middle, v from the lower pole up). Run it again after a change of
the skeleton or of the layout.
"""
import math
import os
import struct
import sys
import zlib

ATLAS, GUTTER, SIZE = 1024.0, 4.0, 512
# name, length, radius (content/HumanoidSkeleton.cpp), in table order.
BONES = [("Hips", 0.18, 0.14), ("Spine", 0.15, 0.13), ("Chest", 0.2, 0.15), ("Head", 0.1, 0.12),
         ("UpperArmL", 0.27, 0.055), ("LowerArmL", 0.25, 0.05), ("UpperArmR", 0.27, 0.055),
         ("LowerArmR", 0.25, 0.05), ("UpperLegL", 0.42, 0.075), ("LowerLegL", 0.43, 0.065),
         ("UpperLegR", 0.42, 0.075), ("LowerLegR", 0.43, 0.065)]


def inset(length, radius):
    return min(0.5 * radius, 0.25 * length)


def profile(length, radius):
    return math.pi * radius + length - 2 * inset(length, radius)


def pack(charts):
    order = sorted(range(len(charts)), key=lambda i: -charts[i][1])
    x = y = GUTTER
    shelf = 0.0
    placed = [None] * len(charts)
    for i in order:
        w, h = charts[i]
        if x + w + GUTTER > ATLAS:
            x, y, shelf = GUTTER, y + shelf + GUTTER, 0.0
        if x + w + GUTTER > ATLAS or y + h + GUTTER > ATLAS:
            return None
        placed[i] = (x, y, w, h)
        x += w + GUTTER
        shelf = max(shelf, h)
    return placed


def layout():
    low, high = 1.0, ATLAS * 4.0
    for _ in range(30):
        d = 0.5 * (low + high)
        charts = [(math.floor(2 * math.pi * r * d), math.floor(profile(l, r) * d)) for _, l, r in BONES]
        if pack(charts):
            low = d
        else:
            high = d
    return pack([(math.floor(2 * math.pi * r * low), math.floor(profile(l, r) * low)) for _, l, r in BONES])


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(sum((list(p) for p in row), [])) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def draw(features, skin):
    x, y, w, h = layout()[3]
    _, length, radius = BONES[3]
    prof = profile(length, radius)
    # Texture space of the face: s across the front (-1..1 is a quarter turn each side), t along the head
    # from the chin's pole (0) to the crown (1).
    pixels = []
    for row in range(SIZE):
        v = 1.0 - (row + 0.5) / SIZE  # files hold the top row first
        line = []
        for col in range(SIZE):
            u = (col + 0.5) / SIZE
            s = ((u * ATLAS - x) / w - 0.5) * 4.0
            t = (v * ATLAS - y) / h
            colour = skin
            for f in features:
                c = f(s, t * prof / radius)
                if c:
                    colour = c
            line.append(colour)
        pixels.append(line)
    return pixels


def ellipse(cs, ct, rs, rt, colour):
    return lambda s, t: colour if ((s - cs) / rs) ** 2 + ((t - ct) / rt) ** 2 <= 1 else None


def cross(cs, ct, size, width, colour):
    def f(s, t):
        a, b = s - cs, t - ct
        if abs(a) > size or abs(b) > size:
            return None
        return colour if abs(a - b) < width or abs(a + b) < width else None
    return f


def arc(cs, ct, rs, rt, width, colour, upper):
    """Half an ellipse's outline: a smile (lower half) or a frown (upper half)."""
    def f(s, t):
        d = ((s - cs) / rs) ** 2 + ((t - ct) / rt) ** 2
        if abs(math.sqrt(d) - 1) > width:
            return None
        return colour if (t > ct) == upper else None
    return f


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "assets", "textures", "faces")
    os.makedirs(out, exist_ok=True)
    skin, ink, white = (250, 200, 168, 255), (40, 30, 36, 255), (255, 255, 255, 255)
    blush, tear = (240, 120, 130, 255), (90, 170, 240, 255)
    # t in head radii from the chin's pole: the equator of the lower cap is at 1, the crown near 3.6.
    eyes = [ellipse(-0.32, 2.15, 0.17, 0.3, white), ellipse(0.32, 2.15, 0.17, 0.3, white),
            ellipse(-0.3, 2.1, 0.08, 0.15, ink), ellipse(0.3, 2.1, 0.08, 0.15, ink)]
    brows = [lambda s, t: ink if abs(t - (2.65 - 0.25 * abs(s))) < 0.07 and 0.12 < abs(s) < 0.5 else None]
    faces = {
        "EnemyDefault": eyes + brows + [arc(0, 1.35, 0.3, 0.25, 0.12, ink, upper=False)],
        "EnemyRagdoll": [cross(-0.32, 2.15, 0.17, 0.06, ink), cross(0.32, 2.15, 0.17, 0.06, ink),
                         ellipse(0, 1.25, 0.16, 0.2, ink), ellipse(0, 1.2, 0.1, 0.1, blush)],
        "EnemyWounded": eyes + [ellipse(0.45, 1.75, 0.07, 0.16, tear),
                                lambda s, t: ink if abs(t - (2.5 + 0.3 * abs(s))) < 0.07 and 0.12 < abs(s) < 0.5
                                else None,
                                arc(0, 1.05, 0.28, 0.22, 0.12, ink, upper=True)],
    }
    for name, features in faces.items():
        write_png(os.path.join(out, name + ".png"), draw(features, skin))
    return 0


if __name__ == "__main__":
    sys.exit(main())
