"""The Python module's maps against orbelle-cli's, and Dask's against local
threads: a 64 x 64 map (M 100 to 140 by MM 140 to 180), medians of
repeated runs.

    PYTHONPATH=build/python/package /usr/bin/python3 bench/python_map.py \\
        --cli build/cli/orbelle-cli [--repetitions 5] [--workers 2 4] [--refine 4]

Prints, for the same work: orbelle-cli on every core (the process as a
whole) and the module on every core, their ratio; then a LocalCluster of N
worker processes with the cores shared out among their threads, at several
block sizes, and the time each block adds to the local map's.

With --refine LEVELS, the pair map refined from 17 x 17 values instead:
orbelle-cli map --refine and orbelle.map(refine=...) on every core, then
on each LocalCluster with the default blocks.
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

import orbelle

X, X0, X1 = "M", 100.0, 140.0
Y, Y0, Y1 = "MM", 140.0, 180.0
SIDE = 64


def median_seconds(work, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", required=True, help="the orbelle-cli to compare with")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--workers", type=int, nargs="*", default=[2, 4])
    parser.add_argument("--blocks", type=int, nargs="*", default=[1, 16, 64, 256, 1024])
    parser.add_argument("--refine", type=int, default=0,
                        help="time the pair map refined this many times from 17 x 17 values")
    args = parser.parse_args()
    if args.refine:
        refined(args)
        return

    cores = len(os.sched_getaffinity(0))
    xs = orbelle.spaced(X0, X1, SIDE)
    ys = orbelle.spaced(Y0, Y1, SIDE)
    runs = SIDE * SIDE
    print(f"{SIDE} x {SIDE} map of {X} {X0:g}-{X1:g} by {Y} {Y0:g}-{Y1:g}, {cores} cores, "
          f"medians of {args.repetitions}")

    with tempfile.TemporaryDirectory() as folder:
        csv = os.path.join(folder, "map.csv")
        command = [args.cli, "map", X, str(X0), str(X1), str(SIDE), Y, str(Y0), str(Y1),
                   str(SIDE), "--csv", csv]
        cli = median_seconds(lambda: subprocess.run(command, check=True), args.repetitions)
    local = median_seconds(lambda: orbelle.map(X, xs, Y, ys), args.repetitions)
    print(f"orbelle-cli map, every core:   {cli:8.3f} s")
    print(f"orbelle.map, every core:       {local:8.3f} s   module / cli = {local / cli:.3f}")
    per_run = local / runs

    from distributed import Client, LocalCluster
    for workers in args.workers:
        threads = max(1, cores // workers)
        with LocalCluster(n_workers=workers, threads_per_worker=threads, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            # Workers start their interpreters and import the module once.
            orbelle.map(X, xs[:2], Y, ys[:2], client=client, block=1)
            print(f"LocalCluster of {workers} processes of {threads} threads:")
            for block in args.blocks + [None]:
                tasks = len(orbelle._distributed.blocks(SIDE, SIDE, block)) if block else None
                seconds = median_seconds(
                    lambda: orbelle.map(X, xs, Y, ys, client=client, block=block),
                    args.repetitions)
                if tasks is None:
                    tasks = len(orbelle._distributed.blocks(
                        SIDE, SIDE, orbelle._distributed._default_block(client, runs)))
                # The time the tasks add to the same runs made locally, per
                # task: the scheduler's handling of each, and for few large
                # blocks the threads left idle while the last ones finish.
                overhead = (seconds - local) / tasks
                name = "default" if block is None else str(block)
                print(f"  block {name:>7} ({tasks:4d} tasks): {seconds:8.3f} s   "
                      f"dask / local = {seconds / local:6.2f}   "
                      f"time added per block {overhead * 1e3:7.2f} ms")
    print(f"local time per run: {per_run * 1e3:.3f} ms ({runs} runs)")


REFINE_START = 17


def refined(args):
    cores = len(os.sched_getaffinity(0))
    xs = orbelle.spaced(X0, X1, REFINE_START)
    ys = orbelle.spaced(Y0, Y1, REFINE_START)
    options = {"measure": "pair", "refine": args.refine}
    grid = orbelle.map(X, xs, Y, ys, **options)
    runs = int(grid.run.sum())
    print(f"{grid.shape[0]} x {grid.shape[1]} pair map of {X} {X0:g}-{X1:g} by {Y} "
          f"{Y0:g}-{Y1:g} refined {args.refine} times from {REFINE_START} x {REFINE_START}, "
          f"{runs} runs, {cores} cores, medians of {args.repetitions}")
    with tempfile.TemporaryDirectory() as folder:
        csv = os.path.join(folder, "map.csv")
        command = [args.cli, "map", X, str(X0), str(X1), str(REFINE_START), Y, str(Y0), str(Y1),
                   str(REFINE_START), "--measure", "pair", "--refine", str(args.refine),
                   "--csv", csv]
        cli = median_seconds(lambda: subprocess.run(command, check=True), args.repetitions)
    local = median_seconds(lambda: orbelle.map(X, xs, Y, ys, **options), args.repetitions)
    print(f"orbelle-cli map --refine, every core:   {cli:8.3f} s")
    print(f"orbelle.map(refine=...), every core:    {local:8.3f} s   module / cli = "
          f"{local / cli:.3f}")

    from distributed import Client, LocalCluster
    for workers in args.workers:
        threads = max(1, cores // workers)
        with LocalCluster(n_workers=workers, threads_per_worker=threads, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            orbelle.map(X, xs[:2], Y, ys[:2], client=client, block=1)
            seconds = median_seconds(lambda: orbelle.map(X, xs, Y, ys, client=client, **options),
                                     args.repetitions)
            print(f"LocalCluster of {workers} processes of {threads} threads, default blocks: "
                  f"{seconds:8.3f} s   dask / local = {seconds / local:6.2f}")


if __name__ == "__main__":
    main()
