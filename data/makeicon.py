#!/usr/bin/env python3
"""Draws Orbelle's application icon: a flower head seen from above.

Writes icons/orbelle-N.png beside this script for every N in SIZES, as
indexed-colour PNGs (palette index 0 transparent, the rest opaque), and
icons/orbelle.svg, the same shapes as vector paths. The drawing is pure
geometry, so every run gives the same bytes; rerun after changing it and
commit what it writes.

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

# The sizes of the hicolor theme's usual folders.
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

GOLDEN_ANGLE = math.pi * (3.0 - math.sqrt(5.0))

PETALS = 12
DISC_RADIUS = 0.50
DISC_LIT_RADIUS = DISC_RADIUS - 0.08
PETAL_BASE = 0.42
FLANK = 0.55

# Light falls from the top left: the disc is shaded beyond this line.
LIGHT = (0.6, 0.8)
LIGHT_EDGE = 0.30
# Where the back petals curl under and show their pale backs.
CURL_Y = 0.50
CURL_R = 0.66
# The head's shadow: an ellipse, seen only below this line.
SHADOW_SQUASH = 1.04
SHADOW_Y = 0.10
SHADOW_R = 0.86
SHADOW_FROM = 0.35

# Florets drawn as round dots (the larger pictures and the SVG) rather
# than as single pixels: a Fibonacci number of them, so the spiral families
# come out whole.
FLORETS = 144
FLORET_RADIUS = 0.021
ROUND_FLORETS_FROM = 128

# The SVG's canvas: the 256-pixel picture's own coordinates.
SVG_SIZE = 256


def ragged(i):
    """Fixed per-petal length factor in [0, 1]; irregular but not random."""
    return (math.sin(i * 2.4 + 0.7) + math.sin(i * 5.3 + 1.9)) * 0.25 + 0.5


def front_petals():
    """(angle, inner, outer, half width) of each yellow petal, top first."""
    return [(2 * math.pi * i / PETALS - math.pi / 2 + 0.06 * math.sin(i * 3.1),
             PETAL_BASE, 0.80 + 0.20 * ragged(i), 0.15)
            for i in range(PETALS)]


def back_petals():
    """The orange petals showing between the yellow ones."""
    return [(2 * math.pi * (i + 0.5) / PETALS - math.pi / 2,
             PETAL_BASE, 0.76 + 0.16 * ragged(i + 7), 0.20)
            for i in range(PETALS)]


FRONT = front_petals()
BACK = back_petals()


def petal_width(t):
    """Half width of a petal, over its half width, at t along it (0 to 1).

    Narrow where it leaves the disc, widest past the middle, pointed at
    the tip: neighbours then stay apart and the petals read as petals."""
    return math.sin(math.pi * t ** 0.85)


def petal_hit(x, y, angle, inner, outer, half_width):
    """Whether (x, y) is inside a pointed petal lying along `angle`, and
    where across it: -1 at one flank, 0 on the midrib, 1 at the other."""
    c, s = math.cos(angle), math.sin(angle)
    u = x * c + y * s           # along the petal
    v = -x * s + y * c          # across it
    if u <= inner or u >= outer:
        return False, 0.0
    t = (u - inner) / (outer - inner)
    width = half_width * petal_width(t)
    if abs(v) >= width:
        return False, 0.0
    return True, v / width


def may_hit(theta, r, petal):
    """False when the point at angle theta and radius r surely lies outside
    the petal: inside it, a point is ahead of the centre and less than the
    half width off the midrib. Only saves time; never changes a hit."""
    angle, _, _, half_width = petal
    off = abs((theta - angle + math.pi) % (2 * math.pi) - math.pi)
    bound = math.asin(half_width / r) if half_width < r else math.pi / 2
    return off <= bound + 1e-9


def sample(x, y, simple=False):
    """Palette index of the scene at (x, y); the head has radius ~1.

    `simple` leaves out the curled petal backs and the shadow, which at
    the smallest size are only stray pixels."""
    r = math.hypot(x, y)

    if r < DISC_RADIUS:
        if r > DISC_LIT_RADIUS:
            return DISC_DARK
        if x * LIGHT[0] + y * LIGHT[1] > LIGHT_EDGE:
            return DISC_DARK
        return DISC

    theta = math.atan2(y, x)
    # Front ring: yellow petals, lengths uneven so the outline is ragged.
    for petal in FRONT:
        if not may_hit(theta, r, petal):
            continue
        hit, side = petal_hit(x, y, *petal)
        if hit:
            # One shaded flank gives the ring a slight turn and keeps
            # touching petals apart.
            return DEEP_ORANGE if side > FLANK else YELLOW

    for petal in BACK:
        if not may_hit(theta, r, petal):
            continue
        hit, _ = petal_hit(x, y, *petal)
        if hit:
            if not simple and y > CURL_Y and r > CURL_R:
                return CREAM
            return ORANGE

    if not simple and math.hypot(x * SHADOW_SQUASH, y - SHADOW_Y) < SHADOW_R \
            and y > SHADOW_FROM:
        return GREY
    return TRANSPARENT


def floret_centres():
    """The round florets' centres, on the golden-angle spiral."""
    inner = DISC_RADIUS - 0.10
    return [(inner * math.sqrt((k - 0.5) / FLORETS) * math.cos(k * GOLDEN_ANGLE),
             inner * math.sqrt((k - 0.5) / FLORETS) * math.sin(k * GOLDEN_ANGLE))
            for k in range(1, FLORETS + 1)]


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


def add_round_florets(rows, scale, samples=5):
    """Paints the florets as dots several pixels wide, each pixel taking
    the floret colour when most of its samples fall inside a dot."""
    size = len(rows)
    reach = FLORET_RADIUS * scale
    for fx, fy in floret_centres():
        cx = size / 2.0 + fx * scale
        cy = size / 2.0 + fy * scale
        for py in range(int(math.floor(cy - reach)), int(math.ceil(cy + reach))):
            for px in range(int(math.floor(cx - reach)), int(math.ceil(cx + reach))):
                inside = 0
                for sy in range(samples):
                    for sx in range(samples):
                        dx = px + (sx + 0.5) / samples - cx
                        dy = py + (sy + 0.5) / samples - cy
                        inside += dx * dx + dy * dy < reach * reach
                if 2 * inside > samples * samples and rows[py][px] in (DISC, DISC_DARK):
                    rows[py][px] = SPECK


def render(size):
    """Rows of palette indices; each pixel takes the commonest sample.

    Only index 0 is transparent, so there is no partial alpha to smooth
    edges with; a majority vote keeps outlines crisp instead of inventing
    in-between colours."""
    # Past 64 pixels a petal edge crosses few pixels, and fewer samples
    # keep the largest picture quick to make.
    samples = 5 if size <= 64 else 3
    simple = size < 20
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
                    votes[sample(x, y, simple)] += 1
            # Ties go to the lower index, which keeps the image stable.
            row.append(max(range(len(votes)), key=lambda c: (votes[c], -c)))
        rows.append(row)
    if size >= ROUND_FLORETS_FROM:
        add_round_florets(rows, scale)
    else:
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


# The SVG: the same shapes, painted back to front where the pictures
# above let the first shape found win.

def petal_outline(petal, across_from=-1.0, across_to=1.0, steps=32):
    """Points of the strip of a petal between two fractions of its width
    (-1 to 1), in the head's coordinates: out along one edge, back along
    the other."""
    angle, inner, outer, half_width = petal
    c, s = math.cos(angle), math.sin(angle)
    ts = [i / steps for i in range(steps + 1)]

    def point(t, across):
        u = inner + t * (outer - inner)
        v = across * half_width * petal_width(t)
        return (u * c - v * s, u * s + v * c)

    return ([point(t, across_to) for t in ts]
            + [point(t, across_from) for t in reversed(ts)])


def clip(points, inside, cross):
    """The piece of a polygon on one side of a line (Sutherland-Hodgman):
    `inside(p)` tells the side, `cross(p, q)` where an edge meets the line."""
    out = []
    for i, q in enumerate(points):
        p = points[i - 1]
        if inside(q):
            if not inside(p):
                out.append(cross(p, q))
            out.append(q)
        elif inside(p):
            out.append(cross(p, q))
    return out


def clip_below(points, y0):
    """The piece of a polygon below the line y = y0 (y grows downwards)."""
    def cross(p, q):
        f = (y0 - p[1]) / (q[1] - p[1])
        return (p[0] + f * (q[0] - p[0]), y0)
    return clip(points, lambda p: p[1] > y0, cross)


def clip_to_circle(points, radius, sides=256):
    """The piece of a polygon inside a circle about the centre, the circle
    taken as the polygon of its tangents, fine enough not to show."""
    for k in range(sides):
        a = 2 * math.pi * (k + 0.5) / sides
        nx, ny = math.cos(a), math.sin(a)

        def inside(p, nx=nx, ny=ny):
            return p[0] * nx + p[1] * ny < radius

        def cross(p, q, nx=nx, ny=ny):
            dp = p[0] * nx + p[1] * ny - radius
            dq = q[0] * nx + q[1] * ny - radius
            f = dp / (dp - dq)
            return (p[0] + f * (q[0] - p[0]), p[1] + f * (q[1] - p[1]))

        points = clip(points, inside, cross)
        if not points:
            break
    return points


def svg_number(value):
    text = "%.2f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def svg_point(p, scale, centre):
    return "%s %s" % (svg_number(centre + p[0] * scale), svg_number(centre + p[1] * scale))


def svg_polygon(points, scale, centre):
    return ("M" + " L".join(svg_point(p, scale, centre) for p in points) + " Z")


def hex_colour(index):
    return "#%02x%02x%02x" % PALETTE[index]


def svg_icon():
    """The icon as SVG text, on the 256-pixel picture's canvas."""
    centre = SVG_SIZE / 2.0
    scale = SVG_SIZE / 2.0 - 0.5
    num = svg_number

    def path(d, colour):
        return '  <path fill="%s" d="%s"/>' % (hex_colour(colour), d)

    def circle(x, y, radius, colour):
        return '  <circle fill="%s" cx="%s" cy="%s" r="%s"/>' % (
            hex_colour(colour), num(centre + x * scale), num(centre + y * scale),
            num(radius * scale))

    def arc_segment(start, end, rx, ry, large, sweep):
        return "M%s A%s %s 0 %d %d %s Z" % (
            svg_point(start, scale, centre), num(rx * scale), num(ry * scale),
            large, sweep, svg_point(end, scale, centre))

    shapes = []
    # The shadow: the ellipse below its chord at y = SHADOW_FROM.
    rx, ry = SHADOW_R / SHADOW_SQUASH, SHADOW_R
    half = math.sqrt(1.0 - ((SHADOW_FROM - SHADOW_Y) / ry) ** 2) * rx
    shapes.append(path(arc_segment((half, SHADOW_FROM), (-half, SHADOW_FROM),
                                   rx, ry, 0, 1), GREY))

    # Back petals orange, their curled backs cream, then orange again
    # wherever those backs come within CURL_R of the centre.
    outlines = [petal_outline(p) for p in BACK]
    for points in outlines:
        shapes.append(path(svg_polygon(points, scale, centre), ORANGE))
    for points in outlines:
        curl = clip_below(points, CURL_Y)
        if curl:
            shapes.append(path(svg_polygon(curl, scale, centre), CREAM))
    for points in outlines:
        curl = clip_below(points, CURL_Y)
        near = clip_to_circle(curl, CURL_R) if curl else []
        if near:
            shapes.append(path(svg_polygon(near, scale, centre), ORANGE))

    # Front petals, the first on top as it wins in the pictures.
    for petal in reversed(FRONT):
        shapes.append(path(svg_polygon(petal_outline(petal), scale, centre), YELLOW))
        shapes.append(path(svg_polygon(petal_outline(petal, FLANK, 1.0), scale, centre),
                           DEEP_ORANGE))

    # The disc: dark all over, lit up to the shading line.
    shapes.append(circle(0.0, 0.0, DISC_RADIUS, DISC_DARK))
    lx, ly = LIGHT
    half = math.sqrt(DISC_LIT_RADIUS ** 2 - LIGHT_EDGE ** 2)
    foot = (LIGHT_EDGE * lx, LIGHT_EDGE * ly)
    one = (foot[0] + half * ly, foot[1] - half * lx)
    other = (foot[0] - half * ly, foot[1] + half * lx)
    shapes.append(path(arc_segment(one, other, DISC_LIT_RADIUS, DISC_LIT_RADIUS, 1, 0), DISC))

    for fx, fy in floret_centres():
        shapes.append(circle(fx, fy, FLORET_RADIUS, SPECK))

    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">\n'
            '  <title>Orbelle</title>\n'
            '%s\n'
            '</svg>\n') % (SVG_SIZE, SVG_SIZE, SVG_SIZE, SVG_SIZE, "\n".join(shapes))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out, "orbelle-%d.png" % size)
        with open(path, "wb") as f:
            f.write(encode_png(render(size)))
        print(path)
    path = os.path.join(out, "orbelle.svg")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(svg_icon())
    print(path)


if __name__ == "__main__":
    main()
