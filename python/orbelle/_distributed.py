"""A map spread over a Dask cluster: the grid cut into blocks, each block
one task that runs the C++ map on a worker's cores. Each run depends on
its own two values alone, so the blocks put together are the local map to
the bit, however they are cut and wherever they run; a task whose worker
dies is run again elsewhere by the scheduler."""

import math
import os

import numpy as np

from . import _orbelle


def _task(x, xs, y, ys, settings, jobs, mean_from=161):
    """One block, on a worker, on `jobs` threads."""
    return _orbelle.map(x, xs, y, ys, settings, jobs, mean_from)


def blocks(nx, ny, block):
    """Rectangles (x range, y range) of about `block` cells each that tile
    the grid, x value after x value: whole rows of y values when a block
    holds one or more, else parts of one."""
    if block >= ny:
        rows = block // ny
        return [(range(i, min(i + rows, nx)), range(0, ny)) for i in range(0, nx, rows)]
    return [(range(i, i + 1), range(j, min(j + block, ny)))
            for i in range(nx) for j in range(0, ny, block)]


def _default_block(client, cells):
    # A few tasks for each worker thread, so that a slow or lost worker
    # holds back little of the map.
    threads = sum(client.nthreads().values())
    return max(1, math.ceil(cells / (4 * max(1, threads))))


def map(client, x, xs, y, ys, settings, jobs, block, mean_from=161):
    """The map's raw result, as the C++ map gives it for the whole grid;
    `jobs` and `block` are checked already."""
    from distributed import Client
    if not isinstance(client, Client):
        raise TypeError(f"client must be a dask.distributed Client, not {type(client).__name__}")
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
        results = client.gather(futures)
    except BaseException:
        client.cancel(futures)
        raise
    real = {name: np.empty((nx, ny)) for name in ("mean", "share", "neighbour_share")}
    whole = {name: np.empty((nx, ny), dtype=np.int64) for name in ("m", "n", "rows", "arms")}
    texts = {name: np.empty((nx, ny), dtype=object) for name in ("pair_class", "fault", "fault_kind", "no_mean", "status")}
    for (xr, yr), result in zip(pieces, results):
        area = (slice(xr.start, xr.stop), slice(yr.start, yr.stop))
        shape = (len(xr), len(yr))
        for name, array in {**real, **whole}.items():
            array[area] = np.asarray(result[name]).reshape(shape)
        for name, array in texts.items():
            array[area] = np.array(result[name], dtype=object).reshape(shape)
    out = {**real, **whole}
    out.update({name: list(array.ravel()) for name, array in texts.items()})
    return out
