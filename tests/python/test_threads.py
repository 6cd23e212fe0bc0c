"""Long runs, sweeps and maps release the GIL while they compute, and
Ctrl-C stops them at once."""

import os
import signal
import subprocess
import sys
import threading
import time

import pytest

import orbelle

# Each lasts a second or more on a fast machine; longer anywhere else.
GIL_CALLS = {
    "run": lambda: orbelle.run(stepsPerDegree=10000),
    "sweep": lambda: orbelle.sweep("MM", [148, 149, 150, 151], stepsPerDegree=5000, jobs=2),
    "map": lambda: orbelle.map("M", [126, 130, 134], "MM", [146, 150, 154, 158],
                               stepsPerDegree=2000, jobs=2),
}

# What a pure-Python loop counts to in a tenth of a second or so: far more
# than it could in the odd slices a call holding the GIL would leave it.
COUNT = 2_000_000


@pytest.mark.parametrize("call", GIL_CALLS.values(), ids=GIL_CALLS.keys())
def test_other_threads_run_meanwhile(call):
    calling = threading.Event()
    seen = {}

    def count():
        calling.wait()
        n = 0
        while n < COUNT:
            n += 1
        seen["during the call"] = calling.is_set()

    counter = threading.Thread(target=count)
    counter.start()
    calling.set()
    try:
        call()
    finally:
        calling.clear()
        counter.join()
    assert seen["during the call"], "a Python thread could not count while the call ran"


# Calls that would go on for minutes: a map and a sweep of heavy runs, and a
# run whose every element's search tries 200 million candidates.
LONG_CALLS = {
    "run": "orbelle.run(stepsPerDegree=1e7)",
    "sweep": "orbelle.sweep('MM', [140 + k for k in range(32)], stepsPerDegree=20000)",
    "map": "orbelle.map('M', [120 + k for k in range(16)], 'MM', [140 + k for k in range(16)], "
           "stepsPerDegree=20000)",
}

CHILD = r"""
import sys, time
import orbelle
print("ready", flush=True)
try:
    {call}
except KeyboardInterrupt:
    stopped = time.monotonic()
    print("interrupted", repr(stopped), flush=True)
    # The module goes on working after an interruption.
    print("after", repr(orbelle.run(Imax=300).mean),
          repr(orbelle.sweep("MM", [140, 150], Imax=300).mean.tolist()), flush=True)
else:
    print("finished", flush=True)
"""

# The child's monotonic clock is the parent's (CLOCK_MONOTONIC is one clock
# for the whole machine), so the delay is from the signal to the except
# clause, measured across the two processes.
BOUND = 0.2


@pytest.mark.parametrize("call", LONG_CALLS.values(), ids=LONG_CALLS.keys())
def test_ctrl_c_stops_within_a_moment(call):
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(call=call)],
                             stdout=subprocess.PIPE, text=True, env=os.environ)
    try:
        assert child.stdout.readline() == "ready\n"
        # Long enough to be well inside the call, far short of its end.
        time.sleep(0.5)
        sent = time.monotonic()
        os.kill(child.pid, signal.SIGINT)
        out, _ = child.communicate(timeout=60)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    lines = out.splitlines()
    assert lines and lines[0].startswith("interrupted"), out
    delay = float(lines[0].split()[1]) - sent
    assert 0 <= delay < BOUND, f"stopped {delay:.3f} s after Ctrl-C"
    expected_run = repr(orbelle.run(Imax=300).mean)
    expected_sweep = repr(orbelle.sweep("MM", [140, 150], Imax=300).mean.tolist())
    assert lines[1] == f"after {expected_run} {expected_sweep}"
    assert child.returncode == 0
