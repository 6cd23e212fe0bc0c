"""map(client=...): a map spread over a real Dask cluster of worker
processes is the local map, however it is cut into blocks, and even when a
worker dies under it."""

import logging
import os
import signal

import numpy as np
import pytest

import orbelle
from clitools import assert_same_bits

distributed = pytest.importorskip("distributed")

# A light grid with faulted runs, runs with straight rows and spirals.
LIGHT = ("M", [-400, 100, 130, 150, 180], "MM", [90, 140, 150, 180])
LIGHT_FIXED = {"Imax": 400}
# Runs of about 0.3 s each, so that a block is well under way on a worker.
HEAVY = ("M", [120, 124, 128, 132, 136, 140], "MM", [145, 148, 151, 154, 157])
HEAVY_FIXED = {"stepsPerDegree": 2000, "Imax": 1200}


@pytest.fixture(scope="module")
def cluster():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=":0", silence_logs=logging.CRITICAL) as cluster:
        yield cluster


@pytest.fixture(scope="module")
def client(cluster):
    with distributed.Client(cluster) as client:
        yield client


def assert_same_map(actual, expected):
    assert (actual.x_parameter, actual.y_parameter, actual.measure) == \
        (expected.x_parameter, expected.y_parameter, expected.measure)
    assert_same_bits(actual.xs, expected.xs, "xs")
    assert_same_bits(actual.ys, expected.ys, "ys")
    for name in ("mean", "share", "neighbour_share"):
        assert_same_bits(getattr(actual, name), getattr(expected, name), name)
    for name in ("m", "n", "rows", "arms", "pair", "pair_class", "no_mean", "fault", "fault_kind"):
        assert getattr(actual, name).dtype == getattr(expected, name).dtype, name
        np.testing.assert_array_equal(getattr(actual, name), getattr(expected, name), err_msg=name)


@pytest.fixture(scope="module")
def light_local():
    return {measure: orbelle.map(*LIGHT, measure=measure, **LIGHT_FIXED) for measure in ("mean", "pair")}


# Cells: 5 × 4 = 20. Blocks of one cell, of part of a row, of more than a
# row but not whole rows, of whole rows, and one block for the whole grid.
@pytest.mark.parametrize("block", [None, 1, 3, 5, 8, 1000],
                         ids=["default", "one-cell", "part-row", "row-and-a-bit", "two-rows", "whole-grid"])
@pytest.mark.parametrize("measure", ["mean", "pair"])
def test_distributed_map_equals_local(client, light_local, block, measure):
    grid = orbelle.map(*LIGHT, measure=measure, client=client, block=block, **LIGHT_FIXED)
    assert_same_map(grid, light_local[measure])
    if measure == "pair":
        np.testing.assert_array_equal(grid.values, light_local[measure].pair)


def test_a_client_by_scheduler_address(cluster, light_local):
    # As a client on another machine reaches a scheduler: by its address.
    assert cluster.scheduler_address.startswith("tcp://")
    with distributed.Client(cluster.scheduler_address) as remote:
        grid = orbelle.map(*LIGHT, client=remote, block=4, **LIGHT_FIXED)
    assert_same_map(grid, light_local["mean"])


def test_distributed_map_survives_a_killed_worker(client):
    expected = orbelle.map(*HEAVY, **HEAVY_FIXED)
    pids = client.run(os.getpid)
    assert len(pids) == 2
    victim = pids[min(pids)]

    class DiesAtItsFirstBlock(distributed.WorkerPlugin):
        """The victim's process dies as it starts a block of the map: under
        the map, with that block unfinished, whatever the machine's pace."""

        def transition(self, key, start, finish, **kwargs):
            if (finish == "executing" and str(key).startswith("orbelle-map-block-")
                    and os.getpid() == victim):
                os.kill(victim, signal.SIGKILL)

    client.register_worker_plugin(DiesAtItsFirstBlock(), name="dies-at-its-first-block")
    try:
        grid = orbelle.map(*HEAVY, client=client, block=2, jobs=1, **HEAVY_FIXED)
    finally:
        client.unregister_worker_plugin("dies-at-its-first-block")
    assert_same_map(grid, expected)
    # The worker really died: a new process stands in its place.
    client.wait_for_workers(2)
    assert victim not in client.run(os.getpid).values()


@pytest.mark.parametrize("block", [0, -3, 2.5], ids=["zero", "negative", "fractional"])
def test_bad_block(client, block):
    with pytest.raises((ValueError, TypeError), match=r"\bblock\b"):
        orbelle.map(*LIGHT, client=client, block=block, **LIGHT_FIXED)


def test_distributed_progress_counts_blocks(client, light_local):
    calls = []
    # 20 cells in blocks of whole rows of 4: five tasks.
    grid = orbelle.map(*LIGHT, client=client, block=4, progress=lambda d, t: calls.append((d, t)),
                       **LIGHT_FIXED)
    assert_same_map(grid, light_local["mean"])
    assert calls == [(k, 5) for k in range(6)]


# A refined map over faults, empty zones, rows and spirals: 17 × 17 cells
# from 5 × 5, some run and some filled at each level.
REFINED = ("M", orbelle.spaced(-400, 180, 5), "MM", orbelle.spaced(90, 180, 5))
REFINED_FIXED = {"Imax": 400, "refine": 2}


def assert_same_refined_map(actual, expected):
    assert_same_map(actual, expected)
    assert (actual.refine, actual.refine_tolerance) == (expected.refine, expected.refine_tolerance)
    np.testing.assert_array_equal(actual.run, expected.run)


@pytest.fixture(scope="module")
def refined_local():
    with pytest.warns(orbelle.DegenerateRunWarning):
        return {measure: orbelle.map(*REFINED, measure=measure, **REFINED_FIXED)
                for measure in ("mean", "pair")}


# Each level's new points in blocks of one run, of a few, and one block
# for a whole level.
@pytest.mark.filterwarnings("ignore::orbelle.DegenerateRunWarning")
@pytest.mark.parametrize("block", [None, 1, 7, 1000],
                         ids=["default", "one-run", "seven-runs", "whole-level"])
@pytest.mark.parametrize("measure", ["mean", "pair"])
def test_distributed_refined_map_equals_local(client, refined_local, block, measure):
    grid = orbelle.map(*REFINED, measure=measure, client=client, block=block, **REFINED_FIXED)
    assert 0 < grid.run.sum() < grid.run.size
    assert_same_refined_map(grid, refined_local[measure])


@pytest.mark.filterwarnings("ignore::orbelle.DegenerateRunWarning")
def test_distributed_refined_progress_counts_blocks_over_the_levels(client, refined_local):
    calls = []
    grid = orbelle.map(*REFINED, client=client, block=10,
                       progress=lambda d, t: calls.append((d, t)), **REFINED_FIXED)
    assert_same_refined_map(grid, refined_local["mean"])
    # Each level's blocks counted from 0 as it starts, on top of the
    # levels' before: the starting grid's 25 runs in three, then the two
    # levels'.
    totals = sorted({t for _, t in calls})
    assert len(totals) == 3 and totals[0] == 3, calls
    expected = [(before + k, total) for before, total in zip([0] + totals, totals)
                for k in range(total - before + 1)]
    assert calls == expected
