"""A map spread over a Dask cluster: the grid cut into blocks, each block
one task that runs the C++ map on a worker's cores. Each run depends on
its own two values alone, so the blocks put together are the local map to
the bit, however they are cut and wherever they run; a task whose worker
dies is run again elsewhere by the scheduler. A refined map is cut round
by round: each round's new points in blocks, their runs sent back whole
to the refinement on this side, which plans the next round from them as
a local map's does."""

from __future__ import annotations

import importlib
import math
import os
from collections.abc import Callable
from typing import Any, cast

import numpy as np
import numpy.typing as npt

from . import _orbelle

_REAL = ("mean", "share", "neighbour_share")
_WHOLE = ("m", "n", "rows", "arms")
_TEXT = ("pair_class", "fault", "fault_kind", "no_mean", "status")


def _task(x: int, xs: list[float], y: int, ys: list[float], settings: list[float], jobs: int,
          mean_from: int = 161) -> _orbelle.MapResult:
    """One block, on a worker, on `jobs` threads."""
    return _orbelle.map(x, xs, y, ys, settings, jobs, mean_from)


def _cells_task(x: int, xs: list[float], y: int, ys: list[float], settings: list[float],
                jobs: int, mean_from: int) -> _orbelle.CellRuns:
    """One block of a refinement's round, on a worker, on `jobs` threads:
    the run of (xs[k], ys[k]) for each k, each cell's own values sent
    rather than the whole grid's."""
    cells = list(range(len(xs)))
    return _orbelle.map_cells(x, xs, y, ys, cells, cells, settings, jobs, mean_from)


def blocks(nx: int, ny: int, block: int) -> list[tuple[range, range]]:
    """Rectangles (x range, y range) of about `block` cells each that tile
    the grid, x value after x value: whole rows of y values when a block
    holds one or more, else parts of one."""
    if block >= ny:
        rows = block // ny
        return [(range(i, min(i + rows, nx)), range(0, ny)) for i in range(0, nx, rows)]
    return [(range(i, i + 1), range(j, min(j + block, ny)))
            for i in range(nx) for j in range(0, ny, block)]


def _default_block(client: Any, cells: int) -> int:
    # A few tasks for each worker thread, so that a slow or lost worker
    # holds back little of the map.
    threads = int(sum(client.nthreads().values()))
    return max(1, math.ceil(cells / (4 * max(1, threads))))


def _distributed(client: Any) -> Any:
    """Dask's distributed module, once the client is seen to be one of its
    clients."""
    # Dask's functions are untyped: the module is used as Any.
    distributed: Any = importlib.import_module("distributed")
    if not isinstance(client, distributed.Client):
        raise TypeError(f"client must be a dask.distributed Client, not {type(client).__name__}")
    return distributed


def map(client: Any, x: int, xs: list[float], y: int, ys: list[float], settings: list[float],
        jobs: int, block: int | None, mean_from: int = 161,
        progress: Callable[[int, int], object] | None = None) -> _orbelle.MapResult:
    """The map's raw result, as the C++ map gives it for the whole grid;
    `jobs` and `block` are checked already. `progress(done, total)` hears
    of the blocks as they finish, on this thread."""
    distributed = _distributed(client)
    nx, ny = len(xs), len(ys)
    if block is None:
        block = _default_block(client, nx * ny)
    pieces = blocks(nx, ny, block)
    # Named for the dashboard; unique, so that two maps never share a task.
    token = os.urandom(8).hex()
    futures = client.map(_task, [x] * len(pieces), [[xs[i] for i in xr] for xr, _ in pieces],
                         [y] * len(pieces), [[ys[j] for j in yr] for _, yr in pieces],
                         [settings] * len(pieces), [jobs] * len(pieces),
                         [mean_from] * len(pieces), pure=False,
                         key=[f"orbelle-map-block-{k}-{token}" for k in range(len(pieces))])
    try:
        if progress is not None:
            progress(0, len(futures))
            for done, _ in enumerate(distributed.as_completed(futures), start=1):
                progress(done, len(futures))
        results: list[_orbelle.MapResult] = client.gather(futures)
    except BaseException:
        client.cancel(futures)
        raise
    real = {name: np.empty((nx, ny)) for name in _REAL}
    whole = {name: np.empty((nx, ny), dtype=np.int64) for name in _WHOLE}
    texts = {name: np.empty((nx, ny), dtype=object) for name in _TEXT}
    numbers: dict[str, npt.NDArray[Any]] = {**real, **whole}
    for (xr, yr), result in zip(pieces, results):
        area = (slice(xr.start, xr.stop), slice(yr.start, yr.stop))
        shape = (len(xr), len(yr))
        raw = cast(dict[str, Any], result)
        for name, array in numbers.items():
            array[area] = np.asarray(raw[name]).reshape(shape)
        for name, array in texts.items():
            array[area] = np.array(raw[name], dtype=object).reshape(shape)
    out: dict[str, Any] = dict(numbers)
    out.update({name: list(array.ravel()) for name, array in texts.items()})
    return cast("_orbelle.MapResult", out)


def refine(client: Any, refinement: _orbelle.Refinement, x: int, xs: list[float], y: int,
           ys: list[float], settings: list[float], jobs: int, block: int | None,
           mean_from: int = 161, progress: Callable[[int, int], object] | None = None) -> None:
    """Runs the refinement to its end, each round's pending cells in blocks
    of about `block` runs (a few per worker thread by default) in their
    order. `progress(done, total)` hears of the blocks as they finish, the
    total growing by each round's as it becomes known."""
    distributed = _distributed(client)
    token = os.urandom(8).hex()
    finished = 0
    # Keys count the rounds' batches.
    batch = 0
    while not refinement.done:
        cells_x, cells_y = refinement.pending()
        cell_xs, cell_ys = [xs[i] for i in cells_x], [ys[j] for j in cells_y]
        size = block if block is not None else _default_block(client, len(cell_xs))
        starts = range(0, len(cell_xs), size)
        futures = client.map(
            _cells_task, [x] * len(starts), [cell_xs[k:k + size] for k in starts],
            [y] * len(starts), [cell_ys[k:k + size] for k in starts], [settings] * len(starts),
            [jobs] * len(starts), [mean_from] * len(starts), pure=False,
            key=[f"orbelle-refine-{batch}-block-{k}-{token}" for k in range(len(starts))])
        batch += 1
        try:
            if progress is not None:
                total = finished + len(futures)
                progress(finished, total)
                for done, _ in enumerate(distributed.as_completed(futures), start=finished + 1):
                    progress(done, total)
            pieces: list[_orbelle.CellRuns] = client.gather(futures)
        except BaseException:
            client.cancel(futures)
            raise
        finished += len(futures)
        refinement.accept(pieces)
