"""sweep() and map(): the rows orbelle-cli sweep and orbelle-cli map write,
to the bit, whatever the number of jobs."""

import json

import numpy as np
import pytest

import orbelle
from clitools import (assert_frame_matches_csv, assert_same_bits, cli, needs_cli, number,
                      options, read_csv)

JOBS = pytest.mark.parametrize("jobs", [None, 1, 4], ids=["every-core", "jobs1", "jobs4"])

SWEEPS = {
    # Across the mean's zero divisor: no mean below 161, a fault at 160.
    "imax-across-160": (("Imax", "150", "169", "1"), {}),
    "mm-fractional": (("MM", "140", "150", "0.5"), {"stepsPerDegree": 3, "Imax": 600}),
    "m-downward-into-faults": (("M", "20", "-600", "-40"), {"Imax": 300}),
}


@needs_cli
@pytest.mark.parametrize("command, fixed", SWEEPS.values(), ids=SWEEPS.keys())
@JOBS
def test_sweep_equals_cli(command, fixed, jobs, tmp_path):
    parameter = command[0]
    cli("sweep", *command, "--csv", str(tmp_path / "s.csv"), "--json", str(tmp_path / "s.json"),
        *options(fixed))
    rows, header = read_csv(tmp_path / "s.csv")
    with open(tmp_path / "s.json") as f:
        kinds = [(row["fault"] or {}).get("kind", "") for row in json.load(f)["rows"]]
    values = [float(row[parameter]) for row in rows]

    result = orbelle.sweep(parameter, values, jobs=jobs, **fixed)
    assert result.parameter == parameter
    assert_same_bits(result.values, values, "values")
    assert [row["noMean"] == "faulted" for row in rows] == [row["fault"] != "" for row in rows]
    # The CSV leaves empty the mean of a completed run that has none to
    # show; the module keeps what the model computed, which a single run of
    # the same value prints.
    computed = [dict(row, mean=cli(f"--{parameter}", row[parameter], *options(fixed)).stdout.strip())
                if row["noMean"] not in ("", "faulted") else row for row in rows]
    assert all(row["mean"] != "" for row in computed if row["noMean"] != "faulted")
    for name in ("mean", "deviation", "last"):
        assert_same_bits(getattr(result, name), [number(row[name]) for row in computed], name)
    np.testing.assert_array_equal(result.fault, [row["fault"] for row in rows])
    np.testing.assert_array_equal(result.fault_kind, kinds)
    np.testing.assert_array_equal(result.no_mean, [row["noMean"] for row in rows])
    frame = result.to_pandas()
    assert_frame_matches_csv(frame, computed, header, "sweep", more=["fault_kind"])
    assert frame["fault_kind"].tolist() == kinds


MAPS = {
    "m-mm": (("M", "100", "140", "6", "MM", "140", "180", "5"), {"stepsPerDegree": 2}),
    "faults-and-rows": (("M", "-400", "180", "3", "MM", "90", "180", "3"), {"Imax": 400}),
    "imax-by-pc": (("Imax", "150", "170", "3", "pc", "0", "100", "2"), {}),
}


@needs_cli
@pytest.mark.parametrize("command, fixed", MAPS.values(), ids=MAPS.keys())
@pytest.mark.parametrize("measure", ["mean", "pair", "class"])
@JOBS
def test_map_equals_cli(command, fixed, measure, jobs, tmp_path):
    x, y = command[0], command[4]
    cli("map", *command, "--measure", measure, "--csv", str(tmp_path / "m.csv"),
        "--json", str(tmp_path / "m.json"), *options(fixed))
    rows, header = read_csv(tmp_path / "m.csv")
    with open(tmp_path / "m.json") as f:
        summary = json.load(f)
    assert summary["map"]["measure"] == measure
    kinds = [(row["fault"] or {}).get("kind", "") for row in summary["rows"]]
    # The CLI's own values, x after x with every y within.
    xs = list(dict.fromkeys(float(row[x]) for row in rows))
    ys = list(dict.fromkeys(float(row[y]) for row in rows))
    assert len(rows) == len(xs) * len(ys)

    grid = orbelle.map(x, xs, y, ys, measure=measure, jobs=jobs, **fixed)
    assert (grid.x_parameter, grid.y_parameter, grid.measure) == (x, y, measure)
    assert_same_bits(grid.xs, xs, "xs")
    assert_same_bits(grid.ys, ys, "ys")
    shape = (len(xs), len(ys))
    faulted = np.array([row["class"] == "faulted" for row in rows]).reshape(shape)
    assert np.array_equal(np.array([row["noMean"] == "faulted" for row in rows]).reshape(shape),
                          faulted)
    # The CSV leaves empty the mean of a completed run that has none to
    # show; the module keeps what the model computed, which a single run of
    # the same values prints.
    computed = [dict(row, mean=computed_mean(x, row[x], y, row[y], fixed))
                if row["noMean"] not in ("", "faulted") else row for row in rows]
    assert all(row["mean"] != "" for row in computed if row["class"] != "faulted")
    expect = {
        "mean": np.array([number(row["mean"]) for row in computed]).reshape(shape),
        "m": np.array([int(row["m"] or 0) for row in rows]).reshape(shape),
        "n": np.array([int(row["n"] or 0) for row in rows]).reshape(shape),
        "pair_class": np.array([row["class"] for row in rows]).reshape(shape),
        "pair": np.array([f"{row['m']}/{row['n']}" if row["m"] else "" for row in rows]).reshape(shape),
        "no_mean": np.array([row["noMean"] for row in rows]).reshape(shape),
        "fault_kind": np.array(kinds).reshape(shape),
        "rows": np.array([-1 if row["rows"] == "" else int(row["rows"]) for row in rows]).reshape(shape),
        "arms": np.array([-1 if row["arms"] == "" else int(row["arms"]) for row in rows]).reshape(shape),
        "share": np.array([number(row["share"]) for row in rows]).reshape(shape),
        "neighbour_share": np.array([number(row["neighbourShare"]) for row in rows]).reshape(shape),
        "fault": np.array([row["fault"] for row in rows]).reshape(shape),
    }
    assert np.array_equal(expect["rows"] == -1, faulted)
    assert_same_bits(grid.mean, expect["mean"], "mean")
    for name in ("share", "neighbour_share"):
        assert_same_bits(getattr(grid, name), expect[name], name)
    for name in ("m", "n", "rows", "arms"):
        assert getattr(grid, name).dtype == np.int64, name
        np.testing.assert_array_equal(getattr(grid, name), expect[name], err_msg=name)
    for name in ("pair_class", "pair", "no_mean", "fault", "fault_kind"):
        assert getattr(grid, name).shape == shape, name
        np.testing.assert_array_equal(getattr(grid, name), expect[name], err_msg=name)
    if measure == "mean":
        assert_same_bits(grid.values, expect["mean"], "values")
    else:
        np.testing.assert_array_equal(grid.values, expect["pair" if measure == "pair" else "pair_class"])
    frame = grid.to_pandas()
    assert_frame_matches_csv(frame, computed, header, "map", more=["fault_kind"])
    assert frame["fault_kind"].tolist() == kinds


def computed_mean(x, x_text, y, y_text, fixed):
    """The mean a single run of the two values computes, as it prints it."""
    return cli(f"--{x}", x_text, f"--{y}", y_text, *options(fixed)).stdout.strip()


@needs_cli
@pytest.mark.parametrize("command, fixed", MAPS.values(), ids=MAPS.keys())
def test_spaced_values_are_the_cli_maps(command, fixed, tmp_path):
    cli("map", *command, "--csv", str(tmp_path / "m.csv"), *options(fixed))
    rows, _ = read_csv(tmp_path / "m.csv")
    for name, start, stop, count in (command[0:4], command[4:8]):
        expected = list(dict.fromkeys(float(row[name]) for row in rows))
        assert_same_bits(orbelle.spaced(float(start), float(stop), int(count)), expected, name)


# Steps that a plain running sum or np.arange gets wrong in the last bits.
STEPPED = {
    "tenths": ("MM", "135", "180", "0.1"),
    "downward-quarters": ("M", "140", "100", "-0.25"),
    "exponent-step": ("MM", "140", "141", "1e-1"),
    "one-value": ("pc", "84", "84", "1"),
}


@needs_cli
@pytest.mark.parametrize("command", STEPPED.values(), ids=STEPPED.keys())
def test_stepped_values_are_the_cli_sweeps(command, tmp_path):
    # Imax 4: the runs end at once; only the values are compared.
    cli("sweep", *command, "--csv", str(tmp_path / "s.csv"), "--Imax", "4")
    rows, _ = read_csv(tmp_path / "s.csv")
    name, start, stop, step = command
    expected = [float(row[name]) for row in rows]
    assert_same_bits(orbelle.stepped(float(start), float(stop), float(step)), expected, name)


def test_stepped_refuses_a_step_that_leads_nowhere():
    with pytest.raises(ValueError, match=r"step"):
        orbelle.stepped(140, 150, -1)


VALUE_KINDS = {
    "numpy-array": lambda values: np.array(values),
    "tuple": tuple,
    "generator": lambda values: (v for v in values),
    "ints": lambda values: [int(v) for v in values],
}


@pytest.mark.parametrize("kind", VALUE_KINDS.values(), ids=VALUE_KINDS.keys())
def test_values_of_any_sequence(kind):
    values = [140.0, 150.0, 160.0]
    expected = orbelle.sweep("MM", values, Imax=300)
    swept = orbelle.sweep("MM", kind(values), Imax=300)
    assert_same_bits(swept.values, values, "values")
    assert_same_bits(swept.mean, expected.mean, "mean")
    grid = orbelle.map("MM", kind(values), "M", kind([120.0, 130.0]), Imax=300)
    assert_same_bits(grid.xs, values, "xs")
    assert_same_bits(grid.ys, [120.0, 130.0], "ys")
