"""Labelled results: to_pandas() and to_xarray() hold every array under its
name, with the parameters as coordinates; notebooks show small escaped
tables; and xarray is imported only when asked for."""

import html
import os
import re
import subprocess
import sys

import numpy as np
import pytest

import orbelle
import xarray
from clitools import assert_same_bits

FIXED = {"Imax": 400, "pc": 90}
# Faulted runs, runs with no mean (Imax below 161 is not varied here: an
# empty zone), straight rows and spirals.
MAP = ("M", [-400, 100, 150, 180], "MM", [90, 140, 150])
SWEEP = ("M", [-400, 120, 130, 160])

MAP_ARRAYS = ("mean", "no_mean", "m", "n", "pair", "pair_class", "rows", "arms", "share",
              "neighbour_share", "fault", "fault_kind")
SWEEP_ARRAYS = ("mean", "no_mean", "deviation", "last", "m", "n", "pair_class", "share", "fault",
                "fault_kind")


@pytest.fixture(scope="module")
def grid():
    with pytest.warns(orbelle.DegenerateRunWarning):
        return orbelle.map(*MAP, measure="class", mean_from=200, **FIXED)


@pytest.fixture(scope="module")
def swept():
    with pytest.warns(orbelle.DegenerateRunWarning):
        return orbelle.sweep(*SWEEP, mean_from=200, **FIXED)


def assert_same(actual, expected, name):
    if expected.dtype == np.float64:
        assert_same_bits(actual, expected, name)
    else:
        assert actual.dtype == expected.dtype, name
        np.testing.assert_array_equal(actual, expected, err_msg=name)


def test_the_cases_show_what_they_should(grid, swept):
    # Else the tables below would leave columns of one value untested.
    for result in (grid, swept):
        assert {"faulted", "empty zone", ""} <= set(result.no_mean.ravel())
        assert (result.fault_kind != "").any() and (result.m >= 1).any()
    assert (grid.rows > 0).any()


def test_map_dataset(grid):
    data = grid.to_xarray()
    assert isinstance(data, xarray.Dataset)
    assert data["mean"].dims == ("M", "MM")
    assert_same_bits(data["M"].values, grid.xs, "M")
    assert_same_bits(data["MM"].values, grid.ys, "MM")
    assert set(data.data_vars) == set(MAP_ARRAYS)
    for name in MAP_ARRAYS:
        assert_same(data[name].values, getattr(grid, name), name)
    # A cell by its two values.
    assert data["pair"].sel(M=150, MM=150).item() == grid.pair[2, 2]
    assert data.attrs == {"measure": "class", "mean_from": 200,
                          **{name: value for name, value in orbelle.DEFAULTS.items()
                             if name not in ("M", "MM")}, **FIXED}


def test_sweep_dataset(swept):
    data = swept.to_xarray()
    assert data["mean"].dims == ("M",)
    assert_same_bits(data["M"].values, swept.values, "M")
    assert set(data.data_vars) == set(SWEEP_ARRAYS)
    for name in SWEEP_ARRAYS:
        assert_same(data[name].values, getattr(swept, name), name)
    assert data.attrs == {"mean_from": 200,
                          **{name: value for name, value in orbelle.DEFAULTS.items()
                             if name != "M"}, **FIXED}


def test_frames_have_the_named_columns(grid, swept):
    frame = grid.to_pandas()
    assert list(frame.columns) == ["M", "MM", "mean", "no_mean", "m", "n", "pair_class", "rows",
                                   "arms", "share", "neighbour_share", "fault", "fault_kind"]
    for name in ("no_mean", "pair_class", "fault", "fault_kind"):
        assert frame[name].tolist() == getattr(grid, name).ravel().tolist(), name
    frame = swept.to_pandas()
    assert list(frame.columns) == ["M", "mean", "no_mean", "deviation", "last", "m", "n",
                                   "pair_class", "share", "fault", "fault_kind"]
    for name in ("no_mean", "fault_kind"):
        assert frame[name].tolist() == getattr(swept, name).tolist(), name


def test_import_leaves_xarray_out():
    script = ("import sys, orbelle; orbelle.map('M', [120], 'MM', [150], Imax=200)"
              ".to_pandas(); print('xarray' in sys.modules)")
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=os.environ, check=True).stdout
    assert out.strip() == "False"


def cells(table_html):
    """The rows of an HTML table's body, as lists of unescaped cell texts."""
    body = re.search(r"<tbody>(.*)</tbody>", table_html, re.S).group(1)
    return [[html.unescape(cell) for cell in re.findall(r"<td>(.*?)</td>", row, re.S)]
            for row in re.findall(r"<tr>(.*?)</tr>", body, re.S)]


def test_band_table_shows_its_bands():
    bands = orbelle.analyse(orbelle.run())
    rows = cells(bands._repr_html_())
    assert len(rows) == len(bands) == 12
    assert rows[-1][:3] == ["12", "1101", "1200"]
    assert rows[-1][5:7] == ["34/55", "Fibonacci"]
    assert rows[-1][-1] == "34/55/89"


def test_long_results_show_their_first_rows(swept):
    long = orbelle.sweep("MM", [140 + k for k in range(25)], Imax=300)
    shown = long._repr_html_()
    rows = cells(shown)
    assert [float(row[0]) for row in rows] == list(long.values[:10])
    assert "15 more" in shown and "25 values" in shown
    grid = orbelle.map("M", [120, 125, 130], "MM", [140, 145, 150, 155], Imax=300)
    rows = cells(grid._repr_html_())
    assert [(float(r[0]), float(r[1])) for r in rows] == \
        [(x, y) for x in grid.xs for y in grid.ys][:10]


def test_tables_escape_their_texts():
    # A fault message as a result could hold any text.
    text = "<script>alert('x & y')</script>"
    result = {"mean": [np.nan], "no_mean": ["faulted"], "deviation": [np.nan], "last": [np.nan],
              "m": [0], "n": [0], "pair_class": ["faulted"], "share": [np.nan], "fault": [text],
              "fault_kind": ["invalidArgument"], "status": ["faulted"]}
    shown = orbelle.Sweep("MM", [140.0], result)._repr_html_()
    assert "<script>" not in shown
    assert cells(shown)[0][-1] == text
