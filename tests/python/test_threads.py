"""Long runs, sweeps and maps release the GIL while they compute, and
Ctrl-C stops them at once.

Each call runs in a child process that says when it is inside the call:
from there on the child runs Python code on its main thread only in the
signal handlers that the call's poll for Ctrl-C runs, so a handler that
finds itself in orbelle's frame after the call was entered is that poll.
What happens next is the test's doing, never a matter of how long it
waited."""

import os
import signal
import time

import pytest

import callwatch
import orbelle

# Calls that would go on for many minutes even on a machine ten times
# faster than a developer's: every element's search tries candidates by the
# hundred million. None of them ends by itself while a test waits on it.
GIL_CALLS = {
    "run": "orbelle.run(stepsPerDegree=1e7)",
    "sweep": "orbelle.sweep('MM', [148, 149, 150, 151], stepsPerDegree=1e7, jobs=2)",
    "map": "orbelle.map('M', [126, 130, 134], 'MM', [146, 150, 154, 158], stepsPerDegree=1e7, "
           "jobs=2)",
    "map-refined": "orbelle.map('M', [126, 130, 134], 'MM', [146, 150, 154], refine=2, "
                   "stepsPerDegree=1e7, jobs=2)",
}
# The same on every core.
LONG_CALLS = {
    "run": "orbelle.run(stepsPerDegree=1e7)",
    "sweep": "orbelle.sweep('MM', [140 + k for k in range(32)], stepsPerDegree=1e7)",
    "map": "orbelle.map('M', [120 + k for k in range(16)], 'MM', [140 + k for k in range(16)], "
           "stepsPerDegree=1e7)",
    # A progress callable runs Python code on the waiting thread: Ctrl-C
    # may land in it, and must stop the runs all the same.
    "sweep-with-progress": "orbelle.sweep('MM', [140 + k for k in range(32)], stepsPerDegree=1e7, "
                           "progress=lambda done, total: None)",
    "map-with-progress": "orbelle.map('M', [120 + k for k in range(16)], 'MM', "
                         "[140 + k for k in range(16)], stepsPerDegree=1e7, "
                         "progress=lambda done, total: None)",
    # A refined map's levels are calls of their own, each watched.
    "map-refined": "orbelle.map('M', [120 + k for k in range(16)], 'MM', "
                   "[140 + k for k in range(16)], refine=1, stepsPerDegree=1e7)",
    "map-refined-with-progress": "orbelle.map('M', [120 + k for k in range(16)], 'MM', "
                                 "[140 + k for k in range(16)], refine=1, stepsPerDegree=1e7, "
                                 "progress=lambda done, total: None)",
}

# What another Python thread counts to while the call goes on: it could not
# if the call held the GIL.
COUNT = 200_000

CHILD = r"""
import time
import callwatch
import orbelle
from orbelle import _orbelle

callwatch.watch((_orbelle.grow, _orbelle.sweep, _orbelle.map, _orbelle.map_cells), {count})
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

# Generous upper bounds, in seconds: for the child to get inside the call,
# and for it to end once it is told to.
STARTING = 60
ENDING = 60


class Child(callwatch.Child):
    """The child calling `call`."""

    def __init__(self, call, count=0):
        super().__init__(CHILD.replace("{call}", call).replace("{count}", str(count)))

    def rest(self):
        """The lines to its end, and its exit status."""
        self.process.wait(timeout=ENDING)
        self.reader.join(timeout=ENDING)
        lines = []
        while (line := self.lines.get_nowait()) is not None:
            lines.append(line)
        return lines, self.process.returncode


@pytest.fixture
def child():
    children = []

    def start(call, count=0):
        children.append(Child(call, count))
        return children[-1]

    yield start
    for started in children:
        started.stop()


def after_line():
    return (f"after {orbelle.run(Imax=300).mean!r} "
            f"{orbelle.sweep('MM', [140, 150], Imax=300).mean.tolist()!r}")


@pytest.mark.parametrize("call", GIL_CALLS.values(), ids=GIL_CALLS.keys())
def test_other_threads_run_meanwhile(child, call):
    # A thread counts once the call is inside, then stops it with Ctrl-C:
    # were the GIL held, it could neither count nor stop the call.
    calling = child(call, count=COUNT)
    assert calling.line(STARTING) == "inside", \
        "no other thread could signal the call: it holds the GIL, or never polls"
    assert calling.line(ENDING) == f"counted {COUNT}", \
        "a Python thread could not count while the call ran"
    lines, status = calling.rest()
    assert lines[0].startswith("interrupted"), lines
    assert lines[1:] == [after_line()]
    assert status == 0


# The longest a call may take to stop after Ctrl-C: a few hundredths of a
# second here, far from the minutes it would take to end by itself. The
# child's monotonic clock is the parent's (CLOCK_MONOTONIC is one clock for
# the whole machine), so the delay is from the signal to the except clause,
# measured across the two processes.
BOUND = 10


@pytest.mark.parametrize("call", LONG_CALLS.values(), ids=LONG_CALLS.keys())
def test_ctrl_c_stops_within_a_moment(child, call):
    calling = child(call)
    assert calling.line(STARTING) == "inside", "no poll of the call heard a signal"
    sent = time.monotonic()
    os.kill(calling.process.pid, signal.SIGINT)
    lines, status = calling.rest()
    assert lines and lines[0].startswith("interrupted"), lines
    delay = float(lines[0].split()[1]) - sent
    assert 0 <= delay < BOUND, f"stopped {delay:.3f} s after Ctrl-C"
    assert lines[1:] == [after_line()]
    assert status == 0
