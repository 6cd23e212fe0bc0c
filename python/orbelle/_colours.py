"""The colour table orbelle-cli's pictures are drawn with (data/colours.json,
a copy of which is installed beside this file), and the colours its
pictures work out from it, to the same 8-bit channels."""

import functools
import json
import math
from importlib import resources


@functools.lru_cache(maxsize=None)
def table():
    text = resources.files(__package__).joinpath("colours.json").read_text(encoding="utf-8")
    return json.loads(text)


def channels(colour):
    """'#rrggbb' as three whole channels, 0 to 255."""
    return tuple(int(colour[k:k + 2], 16) for k in (1, 3, 5))


def rgb(channels_):
    """Three whole channels as Matplotlib's 0-to-1 fractions."""
    return tuple(c / 255 for c in channels_)


def _lround(value):
    # C's lround: halves away from zero (the channels are never negative).
    return int(math.floor(value + 0.5))


def _to_linear(channel):
    c = channel / 255.0
    return c / 12.92 if c <= 0.04045 else math.pow((c + 0.055) / 1.055, 2.4)


def _from_linear(value):
    c = value * 12.92 if value <= 0.0031308 else 1.055 * math.pow(value, 1 / 2.4) - 0.055
    return min(max(_lround(c * 255), 0), 255)


def ramp(fraction):
    """The map's mean ramp at a fraction from 0 to 1: its anchors evenly
    spaced, linear light mixed between them (NaN at the middle)."""
    anchors = [channels(c) for c in table()["map"]["ramp"]]
    f = 0.5 if math.isnan(fraction) else min(max(fraction, 0.0), 1.0)
    position = f * (len(anchors) - 1)
    below = min(int(position), len(anchors) - 2)
    t = position - below
    return tuple(_from_linear(_to_linear(a) * (1 - t) + _to_linear(b) * t)
                 for a, b in zip(anchors[below], anchors[below + 1]))


def paler(colour):
    """A disordered cell's colour: the same hue, towards white."""
    paleness = table()["map"]["disordered"]["paleness"]
    return tuple(_lround(c + (255 - c) * paleness) for c in colour)


def viridis(position):
    """The sweep chart's viridis, its anchors evenly spaced, mixed
    channel by channel."""
    anchors = [channels(c) for c in table()["sweep"]["density"]["viridis"]]
    steps = len(anchors) - 1
    at = min(max(position, 0.0), 1.0) * steps
    k = min(int(at), steps - 1)
    f = at - k
    return tuple(_lround(a * (1 - f) + b * f) for a, b in zip(anchors[k], anchors[k + 1]))


def density(count, highest):
    """A density pixel's colour for its count, on the log scale from one
    (the palest) to the highest (the darkest); None for no count."""
    if count == 0:
        return None
    scale = 1.0 if highest <= 1 else math.log(count) / math.log(highest)
    return viridis(table()["sweep"]["density"]["palest"] * (1 - scale))
