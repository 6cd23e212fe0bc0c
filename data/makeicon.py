#!/usr/bin/env python3
"""Draws Orbelle's application icon: a flower head seen from above.

Writes icons/orbelle-32.png and icons/orbelle-48.png beside this script as
indexed-colour PNGs (palette index 0 transparent, the rest opaque). The
drawing is pure geometry, so every run gives the same bytes; rerun after
changing it and commit the PNGs.

Usage: python3 makeicon.py [OUTPUT_DIR]
"""

import math
import os
import struct
import sys
import zlib

TRANSPARENT = 0
YELLOW = 1
ORANGE = 2
DISC = 3
SPECK = 4
CREAM = 5
GREY = 6
DEEP_ORANGE = 7
DISC_DARK = 8

PALETTE = [
    (0, 0, 0),          # transparent
    (244, 204, 9),      # golden-yellow petals
    (217, 145, 23),     # orange petals behind
    (122, 67, 32),      # dark-brown disc
    (157, 92, 34),      # brown florets on the disc
    (240, 230, 190),    # cream: petal backs on the lower rim
    (128, 128, 128),    # grey: shadow under the lower rim
    (176, 104, 18),     # deep orange: shaded flank of each yellow petal
    (84, 45, 22),       # darkest brown: disc rim, shading
]

GOLDEN_ANGLE = math.pi * (3.0 - math.sqrt(5.0))

PETALS = 12
DISC_RADIUS = 0.50


def ragged(i):
    """Fixed per-petal length factor in [0, 1]; irregular but not random."""
    return (math.sin(i * 2.4 + 0.7) + math.sin(i * 5.3 + 1.9)) * 0.25 + 0.5


def petal_hit(x, y, angle, inner, outer, half_width):
    """Whether (x, y) is inside a pointed petal lying along `angle`, and
    where across it: -1 at one flank, 0 on the midrib, 1 at the other."""
    c, s = math.cos(angle), math.sin(angle)
    u = x * c + y * s           # along the petal
    v = -x * s + y * c          # across it
    if u <= inner or u >= outer:
        return False, 0.0
    t = (u - inner) / (outer - inner)
    # Narrow where it leaves the disc, widest past the middle, pointed at
    # the tip: neighbours then stay apart and the petals read as petals.
    width = half_width * math.sin(math.pi * t ** 0.85)
    if abs(v) >= width:
        return False, 0.0
    return True, v / width


def sample(x, y):
    """Palette index of the scene at (x, y); the head has radius ~1."""
    r = math.hypot(x, y)

    if r < DISC_RADIUS:
        if r > DISC_RADIUS - 0.08:
            return DISC_DARK
        # Light falls from the top left: shade the lower right of the disc.
        if x * 0.6 + y * 0.8 > 0.30:
            return DISC_DARK
        return DISC

    # Front ring: yellow petals, lengths uneven so the outline is ragged.
    for i in range(PETALS):
        a = 2 * math.pi * i / PETALS - math.pi / 2 + 0.06 * math.sin(i * 3.1)
        outer = 0.80 + 0.20 * ragged(i)
        hit, side = petal_hit(x, y, a, 0.42, outer, 0.15)
        if hit:
            # One shaded flank gives the ring a slight turn and keeps
            # touching petals apart.
            return DEEP_ORANGE if side > 0.55 else YELLOW

    # Back ring: orange petals showing between the yellow ones.
    for i in range(PETALS):
        a = 2 * math.pi * (i + 0.5) / PETALS - math.pi / 2
        outer = 0.76 + 0.16 * ragged(i + 7)
        hit, _ = petal_hit(x, y, a, 0.42, outer, 0.20)
        if hit:
            # Along the lower rim these petals curl under and show their
            # pale backs.
            if y > 0.50 and r > 0.66:
                return CREAM
            return ORANGE

    # The head's shadow, seen only below it.
    if math.hypot(x * 1.04, y - 0.10) < 0.86 and y > 0.35:
        return GREY
    return TRANSPARENT


def add_florets(rows, scale):
    """Dots the disc with florets on the golden-angle spiral.

    Each floret is one pixel, placed after the vote: anything sampled
    that small would flicker in and out."""
    size = len(rows)
    inner = (DISC_RADIUS - 0.10) * scale
    count = int(math.pi * inner * inner / 4.5)
    for k in range(1, count + 1):
        fr = inner * math.sqrt((k - 0.5) / count)
        fa = k * GOLDEN_ANGLE
        px = int(math.floor(size / 2.0 + fr * math.cos(fa)))
        py = int(math.floor(size / 2.0 + fr * math.sin(fa)))
        if rows[py][px] in (DISC, DISC_DARK):
            rows[py][px] = SPECK


def render(size, samples=5):
    """Rows of palette indices; each pixel takes the commonest sample.

    Only index 0 is transparent, so there is no partial alpha to smooth
    edges with; a majority vote keeps outlines crisp instead of inventing
    in-between colours."""
    margin = 0.5
    scale = size / 2.0 - margin
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            votes = [0] * len(PALETTE)
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples - size / 2.0) / scale
                    y = (py + (sy + 0.5) / samples - size / 2.0) / scale
                    votes[sample(x, y)] += 1
            # Ties go to the lower index, which keeps the image stable.
            row.append(max(range(len(votes)), key=lambda c: (votes[c], -c)))
        rows.append(row)
    add_florets(rows, scale)
    return rows


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(rows):
    """Indexed-colour PNG, 4 bits a pixel."""
    height, width = len(rows), len(rows[0])
    assert len(PALETTE) <= 16
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        padded = row + [0] * (len(row) % 2)
        for a, b in zip(padded[0::2], padded[1::2]):
            raw.append((a << 4) | b)
    header = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    plte = b"".join(struct.pack("BBB", *c) for c in PALETTE)
    trns = bytes([0] + [255] * (len(PALETTE) - 1))
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", header)
            + png_chunk(b"PLTE", plte)
            + png_chunk(b"tRNS", trns)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "icons")
    os.makedirs(out, exist_ok=True)
    for size in (32, 48):
        path = os.path.join(out, "orbelle-%d.png" % size)
        with open(path, "wb") as f:
            f.write(encode_png(render(size)))
        print(path)


if __name__ == "__main__":
    main()
