"""mean_from= in run(), sweep() and map(), as orbelle-cli's --mean-from;
a sweep's outermost band pair as a map finds it; a sweep's divergences as
orbelle-cli sweep --divergences writes them."""


import numpy as np
import pytest

import orbelle
from clitools import assert_same_bits, cli, needs_cli, number, read_csv

STARTS = pytest.mark.parametrize("mean_from", [4, 161, 300, 500],
                                 ids=["first-grown", "default", "past-the-transient", "last"])


@needs_cli
@STARTS
def test_run_mean_is_the_clis(mean_from):
    pattern = orbelle.run(Imax=500, mean_from=mean_from)
    assert pattern.mean_from == mean_from
    shown = cli("--Imax", "500", "--mean-from", str(mean_from)).stdout.strip()
    assert_same_bits([pattern.mean], [float(shown)], "mean")
    # The sum of the pattern's own divergences from that element on.
    divergences = np.nan_to_num(pattern.divergence[mean_from - 1:], nan=0.0)
    total = 0.0
    for d in divergences.tolist():
        total += d
    assert_same_bits([pattern.mean], [total / (500 - (mean_from - 1))], "sum")


def test_element_161_is_the_default():
    assert_same_bits([orbelle.run(Imax=400).mean], [orbelle.run(Imax=400, mean_from=161).mean])
    plain = orbelle.sweep("MM", [140, 150], Imax=400)
    chosen = orbelle.sweep("MM", [140, 150], Imax=400, mean_from=161)
    for name in ("mean", "deviation"):
        assert_same_bits(getattr(plain, name), getattr(chosen, name), name)
    assert plain.mean_from == chosen.mean_from == 161


@needs_cli
@STARTS
def test_sweep_and_map_means_are_the_clis(mean_from, tmp_path):
    cli("sweep", "MM", "140", "160", "10", "--Imax", "500", "--mean-from", str(mean_from),
        "--csv", str(tmp_path / "s.csv"))
    rows, _ = read_csv(tmp_path / "s.csv")
    result = orbelle.sweep("MM", [140, 150, 160], Imax=500, mean_from=mean_from)
    for name in ("mean", "deviation"):
        assert_same_bits(getattr(result, name), [number(row[name]) for row in rows], name)
    cli("map", "MM", "140", "160", "3", "M", "130", "130", "1", "--Imax", "500",
        "--mean-from", str(mean_from), "--csv", str(tmp_path / "m.csv"))
    cells, _ = read_csv(tmp_path / "m.csv")
    grid = orbelle.map("MM", [140, 150, 160], "M", [130], Imax=500, mean_from=mean_from)
    assert_same_bits(grid.mean.ravel(), [number(row["mean"]) for row in cells], "map mean")


BAD_STARTS = {
    "a-seed": (3, ValueError),
    "past-the-table": (2001, ValueError),
    "a-fraction": (161.5, ValueError),
    "a-text": ("161", TypeError),
    "a-flag": (True, TypeError),
}


@pytest.mark.parametrize("value, error", BAD_STARTS.values(), ids=BAD_STARTS.keys())
@pytest.mark.parametrize("call", [
    lambda v: orbelle.run(Imax=200, mean_from=v),
    lambda v: orbelle.sweep("MM", [150], Imax=200, mean_from=v),
    lambda v: orbelle.map("MM", [150], "M", [130], Imax=200, mean_from=v),
], ids=["run", "sweep", "map"])
def test_mean_from_is_checked(call, value, error):
    with pytest.raises(error, match="mean_from"):
        call(value)


def test_the_sweeps_pair_is_the_map_cells():
    values = [140, 150, 158, 171.5]
    result = orbelle.sweep("MM", values, Imax=600)
    grid = orbelle.map("MM", values, "M", [130], Imax=600)
    np.testing.assert_array_equal(result.m, grid.m.ravel())
    np.testing.assert_array_equal(result.n, grid.n.ravel())
    np.testing.assert_array_equal(result.pair_class, grid.pair_class.ravel())
    np.testing.assert_array_equal(result.no_mean, grid.no_mean.ravel())
    np.testing.assert_array_equal(result.fault_kind, grid.fault_kind.ravel())
    assert_same_bits(result.share, grid.share.ravel(), "share")
    assert (result.m >= 1).any()


@needs_cli
@pytest.mark.parametrize("sweep, fixed", [
    (("MM", "140", "160", "10"), {"Imax": 400}),
    (("Imax", "150", "170", "10"), {}),
], ids=["mm", "imax-across-160"])
def test_divergences_are_the_clis(sweep, fixed, tmp_path):
    parameter, first, last, step = sweep
    args = [a for name, value in fixed.items() for a in (f"--{name}", str(value))]
    cli("sweep", *sweep, *args, "--divergences", str(tmp_path / "d.csv"))
    rows, header = read_csv(tmp_path / "d.csv")
    values = orbelle.stepped(float(first), float(last), float(step))
    result = orbelle.sweep(parameter, values, divergences=True, **fixed)
    table = result.divergences
    assert len(table) == len(rows) > 0
    assert_same_bits(table.value, [float(row[parameter]) for row in rows], "value")
    np.testing.assert_array_equal(table.element, [int(row["element"]) for row in rows])
    assert_same_bits(table.divergence, [float(row["divergence"]) for row in rows], "divergence")
    frame = table.to_pandas()
    assert list(frame.columns) == header
    assert orbelle.sweep(parameter, values, **fixed).divergences is None
