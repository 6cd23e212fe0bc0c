#!/usr/bin/env python3
"""Checks the committed icons against the script that draws them.

Runs makeicon.py into a scratch folder and requires the committed folder
to hold exactly what it writes, byte for byte, so that nobody edits a
picture by hand or changes the drawing without committing its output.
Each PNG must also be a whole, square PNG of the size its name gives, and
the SVG well-formed with a square viewBox.

Usage: python3 checkicons.py MAKEICON_PY COMMITTED_DIR
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib

SVG_NAMESPACE = "{http://www.w3.org/2000/svg}"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_problems(data, size):
    """What is wrong with `data` as an indexed PNG of size x size pixels."""
    if not data.startswith(PNG_SIGNATURE):
        return ["no PNG signature"]
    chunks = []
    at = len(PNG_SIGNATURE)
    while at < len(data):
        if at + 8 > len(data):
            return ["cut off in a chunk header"]
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 4:at + 8 + length]
        crc = data[at + 8 + length:at + 12 + length]
        if len(crc) != 4:
            return ["cut off in the %s chunk" % kind.decode("latin-1")]
        if struct.unpack(">I", crc)[0] != zlib.crc32(body) & 0xFFFFFFFF:
            return ["bad CRC in the %s chunk" % kind.decode("latin-1")]
        chunks.append((kind, body[4:]))
        at += 12 + length
    kinds = [kind for kind, _ in chunks]
    if not kinds or kinds[0] != b"IHDR" or kinds[-1] != b"IEND":
        return ["chunks %s do not run from IHDR to IEND" % kinds]
    width, height, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
    problems = []
    if (width, height) != (size, size):
        problems.append("IHDR says %d x %d" % (width, height))
    if colour != 3:
        problems.append("colour type %d, not indexed" % colour)
    try:
        pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    except zlib.error as e:
        return problems + ["image data does not inflate: %s" % e]
    row = 1 + (width * depth + 7) // 8
    if len(pixels) != row * height:
        problems.append("%d bytes of rows, not %d" % (len(pixels), row * height))
    return problems


def svg_problems(data):
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as e:
        return ["not well-formed XML: %s" % e]
    if root.tag != SVG_NAMESPACE + "svg":
        return ["root element is %s, not an SVG one" % root.tag]
    box = root.get("viewBox")
    if box is None:
        return ["no viewBox"]
    try:
        _, _, width, height = [float(v) for v in box.replace(",", " ").split()]
    except ValueError:
        return ["viewBox %r is not four numbers" % box]
    if width <= 0 or width != height:
        return ["viewBox %r is not a square" % box]
    if not any(e.tag in (SVG_NAMESPACE + "path", SVG_NAMESPACE + "circle") for e in root.iter()):
        return ["draws nothing"]
    return []


def with_ihdr(data, width, height):
    """`data` with its IHDR giving another size, its CRC made right."""
    at = len(PNG_SIGNATURE)
    body = b"IHDR" + struct.pack(">II", width, height) + data[at + 16:at + 21]
    return (data[:at + 4] + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
            + data[at + 25:])


def faults_missed(png, size, svg):
    """Breaks a good PNG and SVG in ways a stray edit or a faulty drawing
    could, and names each fault the checks above let through."""
    cases = [
        ("PNG taken for another size", png_problems(png, size + 1)),
        ("PNG whose IHDR gives another size", png_problems(with_ihdr(png, size, size * 2), size)),
        ("PNG cut short", png_problems(png[:-20], size)),
        ("PNG without its signature", png_problems(png[8:], size)),
        ("PNG with a byte of its image data changed",
         png_problems(png[:-20] + bytes([png[-20] ^ 1]) + png[-19:], size)),
        ("SVG without viewBox", svg_problems(re.sub(rb' viewBox="[^"]*"', b"", svg))),
        ("SVG with an oblong viewBox", svg_problems(svg.replace(b'viewBox="0 0 ', b'viewBox="0 0 1', 1))),
        ("SVG cut in half", svg_problems(svg[:len(svg) // 2])),
        ("SVG outside the SVG namespace", svg_problems(svg.replace(b' xmlns="', b' xmlns:x="', 1))),
    ]
    return [name for name, found in cases if not found]


def main():
    makeicon, committed = sys.argv[1], sys.argv[2]
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        drawn = subprocess.run([sys.executable, makeicon, scratch],
                               stdout=subprocess.DEVNULL)
        if drawn.returncode != 0:
            sys.exit("makeicon.py failed: %d" % drawn.returncode)
        made = sorted(os.listdir(scratch))
        have = sorted(n for n in os.listdir(committed) if n.startswith("orbelle"))
        for name in sorted(set(made) - set(have)):
            problems.append("%s: drawn but not committed" % name)
        for name in sorted(set(have) - set(made)):
            problems.append("%s: committed but no longer drawn" % name)
        for name in sorted(set(made) & set(have)):
            with open(os.path.join(committed, name), "rb") as f:
                data = f.read()
            with open(os.path.join(scratch, name), "rb") as f:
                if f.read() != data:
                    problems.append("%s: differs from what makeicon.py draws" % name)
            size = re.fullmatch(r"orbelle-(\d+)\.png", name)
            if size:
                found = png_problems(data, int(size.group(1)))
            elif name.endswith(".svg"):
                found = svg_problems(data)
            else:
                found = ["neither orbelle-N.png nor an SVG"]
            problems += ["%s: %s" % (name, p) for p in found]
        if not made:
            problems.append("makeicon.py drew nothing")
        pngs = [n for n in made if re.fullmatch(r"orbelle-(\d+)\.png", n)]
        svgs = [n for n in made if n.endswith(".svg")]
        if pngs and svgs:
            with open(os.path.join(scratch, pngs[0]), "rb") as f:
                png = f.read()
            with open(os.path.join(scratch, svgs[0]), "rb") as f:
                svg = f.read()
            size = int(re.fullmatch(r"orbelle-(\d+)\.png", pngs[0]).group(1))
            problems += ["the checks let through: %s" % name
                         for name in faults_missed(png, size, svg)]
        else:
            problems.append("makeicon.py drew no PNG or no SVG")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print("%d icons match makeicon.py" % len(made))


if __name__ == "__main__":
    main()
