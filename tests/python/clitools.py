"""orbelle-cli as the reference the module is held to, and exact comparisons.

orbelle-cli writes every number as the shortest text that reads back to its
double, so float() of a CSV field or a JSON number is the very value it
computed; the comparisons below are to the bit. A zero is the exception: it
writes as 0 whatever its sign, and the core's own bits (CoreRun) hold the
sign.
"""

import csv
import json
import math
import os
import re
import struct
import subprocess

import numpy as np
import pytest

CLI = os.environ.get("ORBELLE_CLI") or None

needs_cli = pytest.mark.skipif(CLI is None, reason="ORBELLE_CLI is not set (orbelle-cli not built)")

ELEMENT_BITS = os.environ.get("ORBELLE_ELEMENT_BITS") or None

needs_element_bits = pytest.mark.skipif(ELEMENT_BITS is None,
                                        reason="ORBELLE_ELEMENT_BITS is not set")

ELEMENT_COLUMNS = ["index", "angle", "divergence", "distance", "x", "y", "radius", "fill"]
FLOAT_ELEMENT_COLUMNS = ["angle", "divergence", "distance", "x", "y", "radius"]

# The last element a pattern can hold.
LAST_POSSIBLE = 2000


def options(parameters):
    """The CLI options for parameters; repr() is the shortest round-trip text."""
    args = []
    for name, value in parameters.items():
        args += [f"--{name}", repr(float(value))]
    return args


def cli(*args, expect=(0,)):
    result = subprocess.run([CLI, *args], capture_output=True, text=True, timeout=120)
    assert result.returncode in expect, (args, result.returncode, result.stderr)
    return result


def read_csv(path):
    """The rows of a CSV file as dicts of text, and its header."""
    with open(path, newline="") as f:
        reader = csv.DictReader(f)
        return list(reader), reader.fieldnames


def number(text):
    """A CSV field: NaN where empty (none)."""
    return math.nan if text == "" else float(text)


def element_arrays(rows):
    arrays = {"index": np.array([int(r["index"]) for r in rows], dtype=np.int64),
              "fill": np.array([r["fill"] for r in rows])}
    for name in FLOAT_ELEMENT_COLUMNS:
        arrays[name] = np.array([number(r[name]) for r in rows], dtype=np.float64)
    return arrays


def assert_same_bits(actual, expected, what=""):
    """Equal to the bit (so 0.0 and -0.0 differ), NaN where NaN."""
    actual = np.asarray(actual)
    expected = np.asarray(expected, dtype=np.float64)
    assert actual.dtype == np.float64, what
    assert actual.shape == expected.shape, what
    nan = np.isnan(expected)
    np.testing.assert_array_equal(np.isnan(actual), nan, err_msg=f"{what}: NaN places")
    a = actual[~nan].view(np.int64)
    e = expected[~nan].view(np.int64)
    if not np.array_equal(a, e):
        first = int(np.flatnonzero(a != e)[0])
        pytest.fail(f"{what}: differs at {first}: {actual[~nan][first]!r} "
                    f"!= {expected[~nan][first]!r}")


def same_float(actual, expected):
    """One number to the bit; None stands for no number."""
    if expected is None or actual is None:
        return actual is expected
    return struct.pack("<d", float(actual)) == struct.pack("<d", float(expected))


def element_named(message):
    """The element a fault message names, if it names one."""
    found = re.search(r"\belement (\d+)", message)
    return int(found.group(1)) if found else None


def grown_count(parameters):
    """How many elements a run grows before it stops: the seeds, then one
    progress line per element whose divergence was found (the last of them
    may be one the table has no room for)."""
    out = cli("--progress", *options(parameters), expect=(0, 1)).stdout
    indices = [int(m.group(1)) for m in re.finditer(r"^(\d+)\s+\S+$", out, re.M)]
    return min(indices[-1], LAST_POSSIBLE) if indices else 3


class CliRun:
    """orbelle-cli's single run: its JSON summary and its element rows.

    A faulted run writes no CSV, so its rows are read from a run of the same
    parameters stopped by Imax just before the fault (an element's place
    does not depend on Imax)."""

    def __init__(self, parameters, tmp_path):
        summary_path = tmp_path / "run.json"
        csv_path = tmp_path / "run.csv"
        result = cli("--json", str(summary_path), "--csv", str(csv_path), *options(parameters),
                     expect=(0, 1))
        with open(summary_path) as f:
            self.summary = json.load(f)
        self.fault = self.summary["fault"]
        self.mean = self.summary["mean"]
        if self.summary.get("noMean"):
            # The summary's mean is null where no divergence entered it; the
            # model's number is still what the plain run prints.
            assert self.mean is None
            self.mean = float(cli(*options(parameters)).stdout)
        assert (result.returncode == 1) == (self.fault is not None)
        if self.fault is None:
            rows, self.header = read_csv(csv_path)
        else:
            assert not csv_path.exists()
            count = grown_count(parameters)
            # Imax 160 is itself a fault: grow one more and leave it out.
            stop = count + 1 if count == 160 else count
            shorter = dict(parameters, Imax=stop)
            cli("--csv", str(csv_path), *options(shorter))
            rows, self.header = read_csv(csv_path)
            rows = rows[:count]
        self.rows = rows
        self.arrays = element_arrays(rows)


def missing(value):
    import pandas
    if value is None or value is pandas.NA:
        return True
    if isinstance(value, (float, np.floating)):
        return math.isnan(value)
    return isinstance(value, str) and value == ""


# The module's names for orbelle-cli's CSV columns, where they differ:
# snake_case, and the class as the pair's. The parameters keep theirs.
MODULE_COLUMNS = {"class": "pair_class", "noMean": "no_mean", "innerRadius": "inner_radius",
                  "outerRadius": "outer_radius", "neighbourShare": "neighbour_share"}


def module_column(name):
    return MODULE_COLUMNS.get(name, name)


def assert_frame_matches_csv(frame, rows, header, what="", more=()):
    """A DataFrame holds a CSV's columns under the module's names, in its
    order, then the module's own columns `more`, and the CSV's rows in
    order: numbers to the bit, empty fields as missing values."""
    assert list(frame.columns) == [module_column(name) for name in header] + list(more), what
    assert len(frame) == len(rows), what
    for name in header:
        column = frame[module_column(name)].tolist()
        for i, row in enumerate(rows):
            text, value = row[name], column[i]
            where = f"{what} row {i} column {name}"
            if text == "":
                assert missing(value), f"{where}: {value!r} for an empty field"
                continue
            try:
                expected = float(text)
            except ValueError:
                assert value == text, where
            else:
                assert isinstance(value, (int, float, np.integer, np.floating)), f"{where}: {value!r}"
                assert same_float(value, expected), f"{where}: {value!r} != {text}"


# The bits CoreRun reads for a divergence that is unset.
NAN_BITS = 0x7FF8000000000000


class CoreRun:
    """The core's run of the texts orbelle-cli reads for `parameters` (the
    others at `defaults`), its elements' numbers as their raw bits: what
    orbelle-cli computes, zeros' signs included."""

    def __init__(self, parameters, defaults):
        texts = [repr(float(parameters.get(name, value))) for name, value in defaults.items()]
        result = subprocess.run([ELEMENT_BITS, *texts], capture_output=True, text=True,
                                timeout=120)
        assert result.returncode in (0, 1), (texts, result.returncode, result.stderr)
        self.faulted = result.returncode == 1
        lines = [line.split() for line in result.stdout.splitlines()]
        self.arrays = {"index": np.array([int(line[0]) for line in lines], dtype=np.int64)}
        for k, name in enumerate(FLOAT_ELEMENT_COLUMNS, start=1):
            bits = [int(line[k], 16) if line[k] != "-" else NAN_BITS for line in lines]
            self.arrays[name] = np.array(bits, dtype=np.uint64).view(np.float64)
