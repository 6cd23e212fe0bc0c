"""map(..., refine=LEVELS): orbelle-cli map --refine's map cell for cell,
the full map where nothing changes, what a refined map says of itself
(and a plain one does not), and the progress over its levels. Its
options' errors are with the others' in test_errors.py, Dask's in
test_dask.py, Ctrl-C in test_threads.py."""

import json
import sys

import numpy as np
import pytest

import orbelle
from clitools import assert_frame_matches_csv, assert_same_bits, cli, needs_cli, options, read_csv

# orbelle-cli map's command line, the refine options, and the fixed
# parameters: a case of each measure, one with faults and empty zones, a
# class map whose pairs change within a class, a mean map whose tolerance
# fills cells.
REFINED = {
    "pair": (("M", "100", "140", "4", "MM", "140", "180", "4"), 2, {"measure": "pair"}, {}),
    "pair-faults-and-empty-zones": (("M", "-400", "180", "4", "MM", "90", "180", "3"), 2,
                                    {"measure": "pair"}, {"Imax": 400}),
    "class-pairs-within-a-class": (("pc", "20", "100", "4", "Imax", "400", "1200", "3"), 2,
                                   {"measure": "class"}, {}),
    "mean-tolerance-20": (("M", "100", "140", "5", "MM", "140", "180", "5"), 2,
                          {"measure": "mean", "refine_tolerance": 20.0}, {}),
    "mean-no-mean-region": (("Imax", "150", "210", "4", "MM", "140", "160", "3"), 2,
                            {"measure": "mean"}, {}),
    # An axis of one value stays one; the other is refined alone.
    "pair-one-value-axis": (("MM", "140", "180", "5", "M", "130", "130", "1"), 3,
                            {"measure": "pair"}, {}),
}


def cli_options(levels, refine_options):
    args = ["--refine", str(levels), "--measure", refine_options["measure"]]
    if "refine_tolerance" in refine_options:
        args += ["--refine-tolerance", repr(refine_options["refine_tolerance"])]
    return args


@needs_cli
@pytest.mark.filterwarnings("ignore::orbelle.DegenerateRunWarning")
@pytest.mark.parametrize("command, levels, refine_options, fixed", REFINED.values(),
                         ids=REFINED.keys())
def test_refined_map_equals_cli(command, levels, refine_options, fixed, tmp_path):
    x, y = command[0], command[4]
    cli("map", *command, *cli_options(levels, refine_options), "--csv", str(tmp_path / "m.csv"),
        "--json", str(tmp_path / "m.json"), *options(fixed))
    rows, header = read_csv(tmp_path / "m.csv")
    assert header[-1] == "run"
    with open(tmp_path / "m.json") as f:
        kinds = [(row["fault"] or {}).get("kind", "") for row in json.load(f)["rows"]]

    starts = [orbelle.spaced(float(command[k + 1]), float(command[k + 2]), int(command[k + 3]))
              for k in (0, 4)]
    grid = orbelle.map(x, starts[0], y, starts[1], refine=levels, **refine_options, **fixed)
    assert grid.refine == levels
    # The CLI's final values, which are a full map's of that count.
    xs = list(dict.fromkeys(float(row[x]) for row in rows))
    ys = list(dict.fromkeys(float(row[y]) for row in rows))
    for values, given, start, name in ((grid.xs, xs, starts[0], x), (grid.ys, ys, starts[1], y)):
        assert_same_bits(values, given, name)
        count = (len(start) - 1) * 2**levels + 1
        assert_same_bits(values, orbelle.spaced(start[0], start[-1], count), name)
    shape = (len(xs), len(ys))
    run = np.array([row["run"] == "1" for row in rows]).reshape(shape)
    assert 0 < run.sum() < run.size, "a case that runs some cells and fills others"
    np.testing.assert_array_equal(grid.run, run)

    frame = grid.to_pandas()
    assert list(frame.columns[-2:]) == ["fault_kind", "run"]
    assert frame["fault_kind"].tolist() == kinds
    np.testing.assert_array_equal(frame["run"].to_numpy(dtype=bool), run.ravel())
    # The CLI writes the mean a cell shows: none where it has no mean,
    # whatever the model computed.
    shown = frame.drop(columns=["run"]).assign(
        mean=np.where(grid.no_mean == "", grid.mean, np.nan).ravel())
    assert_frame_matches_csv(shown, [{k: v for k, v in row.items() if k != "run"} for row in rows],
                             header[:-1], "refined map", more=["fault_kind"])
    # The cells filled show the runs of cells run: the same values as one.
    bits = grid.mean.view(np.int64)
    cells = set(zip(bits[grid.run].tolist(), grid.pair[grid.run].tolist()))
    assert set(zip(bits[~grid.run].tolist(), grid.pair[~grid.run].tolist())) <= cells


UNIFORM_START = orbelle.spaced(1, 33, 5)
UNIFORM_FULL = orbelle.spaced(1, 33, 33)
UNIFORM_FIXED = {"Imax": 300}


@pytest.fixture(scope="module")
def uniform_full():
    # The marking periods colour the circles and change no run.
    return orbelle.map("A", UNIFORM_FULL, "B", UNIFORM_FULL, **UNIFORM_FIXED)


ARRAYS = ("mean", "share", "neighbour_share", "m", "n", "rows", "arms", "pair", "pair_class",
          "no_mean", "fault", "fault_kind")


@pytest.mark.parametrize("measure", ["mean", "pair", "class"])
def test_a_uniform_map_runs_its_start_and_equals_the_full_map(uniform_full, measure):
    grid = orbelle.map("A", UNIFORM_START, "B", UNIFORM_START, refine=3, measure=measure,
                       **UNIFORM_FIXED)
    assert grid.shape == (33, 33)
    assert_same_bits(grid.xs, UNIFORM_FULL, "xs")
    assert_same_bits(grid.ys, UNIFORM_FULL, "ys")
    expected_run = np.zeros((33, 33), dtype=bool)
    expected_run[::8, ::8] = True
    np.testing.assert_array_equal(grid.run, expected_run)
    for name in ARRAYS:
        actual, expected = getattr(grid, name), getattr(uniform_full, name)
        if actual.dtype == np.float64:
            assert_same_bits(actual, expected, name)
        else:
            np.testing.assert_array_equal(actual, expected, err_msg=name)


def test_a_plain_map_has_no_run_column():
    grid = orbelle.map("M", [120, 130], "MM", [140, 150], Imax=300)
    assert grid.refine == 0 and grid.refine_tolerance is None
    assert grid.run.all() and grid.run.shape == (2, 2)
    assert "run" not in grid.to_pandas().columns
    data = grid.to_xarray()
    assert "run" not in data and "refine" not in data.attrs
    assert "refined" not in grid._repr_html_() and "refined" not in repr(grid)


def test_a_refined_map_says_so():
    grid = orbelle.map("M", [100, 110, 120, 130, 140], "MM", [140, 150, 160, 170, 180], refine=2,
                       refine_tolerance=20)
    runs = int(grid.run.sum())
    assert repr(grid) == f"<orbelle.Map of M × MM, 17 × 17 cells refined 2 times, {runs} run>"
    assert f"17 × 17 cells refined 2 times, {runs} run" in grid._repr_html_()
    assert grid._repr_html_().count("<th>run</th>") == 1
    data = grid.to_xarray()
    np.testing.assert_array_equal(data["run"].values, grid.run)
    assert (data.attrs["refine"], data.attrs["refine_tolerance"]) == (2, 20.0)
    assert "refine_tolerance" not in orbelle.map("M", [120, 130], "MM", [140, 150], refine=1,
                                                 measure="pair", Imax=300).to_xarray().attrs


def test_values_as_linspace_gives_them_stand_for_spaced():
    grid = orbelle.map("M", np.linspace(100, 140, 5), "MM", np.linspace(140, 180, 5), refine=1,
                       measure="class", Imax=300)
    assert_same_bits(grid.xs, orbelle.spaced(100, 140, 9), "xs")
    assert_same_bits(grid.ys, orbelle.spaced(140, 180, 9), "ys")


def test_progress_counts_the_runs_over_the_levels():
    calls = []
    grid = orbelle.map("M", [100, 110, 120, 130, 140], "MM", [140, 150, 160, 170, 180], refine=2,
                       measure="pair", jobs=2, progress=lambda d, t: calls.append((d, t)))
    runs = int(grid.run.sum())
    done, totals = [d for d, _ in calls], [t for _, t in calls]
    assert calls[-1] == (runs, runs)
    assert done == sorted(done) and totals == sorted(totals), calls
    assert len(set(calls)) == len(calls), f"a count reported twice: {calls}"
    assert all(d <= t for d, t in calls)
    # The starting grid's 25 runs first, then one total more per batch, a
    # batch at least for each level.
    assert totals[0] == 25 and len(set(totals)) >= 3, calls


@pytest.mark.parametrize("bar", ["text", "tqdm"])
def test_a_bar_ends_at_the_runs_made(bar, monkeypatch, capsys):
    if bar == "text":
        monkeypatch.setitem(sys.modules, "tqdm", None)
    else:
        pytest.importorskip("tqdm")
    grid = orbelle.map("M", [100, 110, 120, 130, 140], "MM", [140, 150, 160, 170, 180], refine=2,
                       measure="pair", progress=True)
    runs = int(grid.run.sum())
    out, err = capsys.readouterr()
    assert out == ""
    last = err.split("\r")[-1]
    assert f"{runs}/{runs}" in last, repr(err)
    if bar == "text":
        assert last.endswith(f" {runs}/{runs} runs\n") and "[" + "#" * 30 + "]" in last
    else:
        assert "100%" in last
