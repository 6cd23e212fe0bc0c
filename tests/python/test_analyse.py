"""analyse(): the bands orbelle-cli analyse finds, to the bit."""

import math

import pytest

import orbelle
from clitools import (assert_frame_matches_csv, cli, module_column, needs_cli, number, options,
                      read_csv, same_float)

pytestmark = needs_cli

# Parameter sets and band counts (None: bands of 100) that between them show
# every kind of band: spirals of each class, disordered bands, straight
# rows, spiral arms, no pair at all, a short last band.
CASES = {
    "defaults": ({}, None),
    "defaults-7-bands": ({}, 7),
    "lucas-5-bands": ({"M": 95, "MM": 105}, 5),
    "distichous": ({"M": 180, "MM": 180, "Imax": 300}, None),
    "straight-rows": ({"M": 90, "MM": 90, "Imax": 300}, 3),
    "wide-zone": ({"M": 70, "MM": 200, "Imax": 400}, None),
    "seven-arms": ({"f1": 7.542833298578189, "f2": 1420.550237761032, "f3": 1350.7414311310556,
                    "M": 154.55885033396135, "MM": 184.55885033396135, "Imax": 300,
                    "stepsPerDegree": 5, "pc": 98.36688134633326}, None),
    "short-last-band": ({"Imax": 1234, "stepsPerDegree": 3}, None),
    "seeds-only": ({"Imax": 3}, 2),
    "a-band-per-element": ({"Imax": 12}, 12),
    "one-band": ({"MM": 180, "Imax": 300}, 1),
}


def optional_int(text):
    return None if text == "" else int(text)


def assert_band(band, row):
    for name in ("band", "first", "last", "rows", "arms", "contacts"):
        assert getattr(band, name) == int(row[name]), name
    for name in ("innerRadius", "outerRadius"):
        assert same_float(getattr(band, module_column(name)), float(row[name])), name
    assert band.m == optional_int(row["m"])
    assert band.n == optional_int(row["n"])
    assert band.pair_class == row["class"]
    for name in ("share", "neighbourShare", "mean"):
        expected = number(row[name])
        assert same_float(getattr(band, module_column(name)), None if math.isnan(expected) else expected), name
    marking = tuple(optional_int(row[c]) for c in "ABC")
    assert band.marking == (None if marking == (None, None, None) else marking)


@pytest.mark.parametrize("parameters, bands", CASES.values(), ids=CASES.keys())
def test_analyse_equals_cli(parameters, bands, tmp_path):
    path = tmp_path / "bands.csv"
    cli("analyse", "--csv", str(path), *([] if bands is None else ["--bands", str(bands)]),
        *options(parameters))
    rows, header = read_csv(path)

    table = orbelle.analyse(orbelle.run(**parameters), bands=bands)
    assert isinstance(table, list)
    assert len(table) == len(rows)
    for band, row in zip(table, rows):
        assert_band(band, row)
    assert_frame_matches_csv(table.to_pandas(), rows, header, "bands")
