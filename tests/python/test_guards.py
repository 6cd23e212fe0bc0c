"""spaced() and stepped() release the GIL and hear Ctrl-C, and a count
whose result would not fit in the memory the process can have is refused
with the numbers, before anything is allocated; so is a sweep or a map of
too many runs.

Every call that could grow large runs in a child process whose address
space (or data segment) is capped a little above what it already has, so
that a guard that fails cannot eat the machine's memory."""

import os
import re
import signal
import subprocess
import sys

import pytest

import callwatch
import orbelle

# The child: it caps its own memory once NumPy and orbelle are loaded,
# RLIMIT_AS or RLIMIT_DATA at what it has of it now plus a headroom.
LIMITED = r"""
import resource, sys
import orbelle

def used(key):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(key):
                return int(line.split()[1]) * 1024

limit, headroom = sys.argv[1], int(sys.argv[2])
resource_id, key = {"RLIMIT_AS": (resource.RLIMIT_AS, "VmSize:"),
                    "RLIMIT_DATA": (resource.RLIMIT_DATA, "VmData:")}[limit]
{setup}
cap = used(key) + headroom
resource.setrlimit(resource_id, (cap, resource.getrlimit(resource_id)[1]))
print("headroom", headroom, flush=True)
try:
    result = {call}
except MemoryError as error:
    print("MemoryError", error, flush=True)
else:
    print("made", len(result), flush=True)
"""

MIB = 1 << 20
# The room the refusals are made in: far less than any of them needs.
HEADROOM = 64 * MIB
# Generous upper bound, in seconds, for a child that does little.
ENDING = 120


def limited(call, limit="RLIMIT_AS", headroom=HEADROOM, setup=""):
    """What the child calling `call` under the cap printed, line by line."""
    script = LIMITED.replace("{setup}", setup).replace("{call}", call)
    done = subprocess.run([sys.executable, "-c", script, limit, str(headroom)],
                          capture_output=True, text=True, timeout=ENDING, env=os.environ)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


NEEDS = re.compile(r"needs (\d+) bytes \([\d.]+ GiB\), more than the (\d+) bytes \([\d.]+ GiB\) "
                   r"this process can have \((\w+)\)$")

# Each call, the values (or the runs) it asks for, and the bytes its values
# take where that is known to the byte: eight per double.
REFUSED = {
    "spaced-largest-count": ("orbelle.spaced(0, 1, 2**31 - 1)", "", "spaced() of 2147483647 values",
                             8 * (2**31 - 1)),
    "spaced-descending": ("orbelle.spaced(5, -5, 10**9)", "", "spaced() of 1000000000 values",
                          8 * 10**9),
    # A sweep's results: several numbers and texts per run.
    "sweep-of-many-runs": ("orbelle.sweep('MM', values)",
                           "values = [140 + k * 1e-6 for k in range(200_000)]",
                           "a sweep of 200000 runs", None),
    # Few runs, but each keeps its thousand divergences.
    "sweep-with-divergences": ("orbelle.sweep('MM', values, divergences=True)",
                               "values = [140 + k * 1e-3 for k in range(5_000)]",
                               "a sweep of 5000 runs with their divergences", None),
    "map-of-many-runs": ("orbelle.map('M', xs, 'MM', ys)",
                         "xs = [120 + k * 1e-4 for k in range(1000)]\n"
                         "ys = [140 + k * 1e-4 for k in range(1000)]",
                         "a map of 1000000 runs", None),
}


@pytest.mark.parametrize("limit", ["RLIMIT_AS", "RLIMIT_DATA"])
@pytest.mark.parametrize("call, setup, what, values_bytes", REFUSED.values(), ids=REFUSED.keys())
def test_a_result_that_would_not_fit_is_refused_with_the_numbers(call, setup, what, values_bytes,
                                                                  limit):
    lines = limited(call, limit, setup=setup)
    assert lines[0] == f"headroom {HEADROOM}"
    # A bare std::bad_alloc, or the kernel's kill, would say nothing of it.
    assert lines[1].startswith(f"MemoryError {what} needs "), lines
    needs, room, source = NEEDS.search(lines[1]).groups()
    assert source == limit
    assert int(room) <= HEADROOM < int(needs)
    if values_bytes is not None:
        assert int(needs) == values_bytes
    assert lines[2:] == []


# Under the same cap, what fits is made: the guard counts what a result
# takes, not more. A 32 MiB array in a 64 MiB headroom.
FITS = {
    "spaced-32-mib": ("orbelle.spaced(0, 1, 4 * 2**20)", 4 * 2**20),
    "stepped-million-less-one": ("orbelle.stepped(0, 999_998, 1)", 999_999),
    "sweep": ("orbelle.sweep('MM', [140, 150], Imax=300, jobs=1).mean", 2),
    "map": ("orbelle.map('M', [120, 130], 'MM', [140, 150], Imax=300, jobs=1).mean.ravel()", 4),
}


@pytest.mark.parametrize("limit", ["RLIMIT_AS", "RLIMIT_DATA"])
@pytest.mark.parametrize("call, count", FITS.values(), ids=FITS.keys())
def test_what_fits_is_made_under_the_same_cap(call, count, limit):
    assert limited(call, limit)[1:] == [f"made {count}"]


def test_values_come_as_one_writable_array():
    # Straight from the module, no list in between; still an ordinary array.
    values = orbelle.spaced(0, 1, 5)
    assert values.base is None and values.flags.owndata and values.flags.writeable
    assert values.tolist() == [0, 0.25, 0.5, 0.75, 1]
    stepped = orbelle.stepped(135, 135.3, 0.1)
    assert stepped.flags.owndata and stepped.tolist() == [135, 135.1, 135.2, 135.3]


# spaced() of so many values that filling them goes on long after a signal
# sent from its first polls (a second here, unloaded; polls come every
# 20 ms), even on a machine ten times faster: half a billion doubles, 4 GiB
# of address space (the child is capped a little above it), of which only
# what is filled before Ctrl-C is touched.
LONG_COUNT = 2**29

INTERRUPTED = r"""
import resource
import callwatch
import orbelle
from orbelle import _orbelle

with open("/proc/self/status") as status:
    size = next(int(l.split()[1]) * 1024 for l in status if l.startswith("VmSize:"))
resource.setrlimit(resource.RLIMIT_AS, (size + 8 * {count} + (512 << 20), resource.RLIM_INFINITY))

callwatch.watch((_orbelle.spaced,), 10_000 if {counting} else 0)
try:
    values = orbelle.spaced(0, 1, {count})
except KeyboardInterrupt:
    print("interrupted", flush=True)
    print("after", orbelle.spaced(0, 1, 3).tolist(), flush=True)
else:
    print("finished", len(values), flush=True)
"""

STARTING = 60


class Child(callwatch.Child):
    """The child filling spaced()."""

    def __init__(self, counting):
        super().__init__(INTERRUPTED.replace("{count}", str(LONG_COUNT))
                         .replace("{counting}", str(counting)))

    def line(self, timeout=ENDING):
        return super().line(timeout)


@pytest.fixture
def child():
    started = []

    def start(counting):
        started.append(Child(counting))
        return started[-1]

    yield start
    for process in started:
        process.stop()


def test_ctrl_c_stops_spaced(child):
    calling = child(counting=False)
    assert calling.line(STARTING) == "inside", "no poll of spaced() heard a signal (or it was " \
        "refused: this test needs 4 GiB free)"
    os.kill(calling.process.pid, signal.SIGINT)
    assert calling.line() == "interrupted"
    assert calling.line() == "after [0.0, 0.5, 1.0]"
    assert calling.process.wait(timeout=ENDING) == 0


def test_other_threads_run_while_spaced_fills(child):
    # A Python thread counts once the call is inside, then stops it: it
    # could do neither if spaced() held the GIL.
    calling = child(counting=True)
    assert calling.line(STARTING) == "inside", \
        "no other thread could signal spaced(): it holds the GIL"
    assert calling.line() == "counted 10000", "a Python thread could not count while spaced() ran"
    assert calling.line() == "interrupted"
    assert calling.line() == "after [0.0, 0.5, 1.0]"
    assert calling.process.wait(timeout=ENDING) == 0
