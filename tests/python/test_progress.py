"""progress= for sweeps and maps: a callable hears the count of runs done
on the calling thread, True draws a bar (tqdm's, or a text bar on standard
error without tqdm), and what the callable raises stops the runs."""

import sys
import threading

import numpy as np
import pytest

import orbelle

# Enough runs that they end a few at a time on two threads.
VALUES = [130 + 0.5 * k for k in range(40)]
XS, YS = [120 + 2 * k for k in range(6)], [140 + 2 * k for k in range(6)]

BATCHES = {
    "sweep": (lambda progress: orbelle.sweep("MM", VALUES, Imax=600, jobs=2, progress=progress),
              len(VALUES)),
    "map": (lambda progress: orbelle.map("M", XS, "MM", YS, Imax=600, jobs=2, progress=progress),
            len(XS) * len(YS)),
}


class Recorder:
    """A progress callable: what it was called with, and on which thread."""

    def __init__(self):
        self.calls = []
        self.threads = set()

    def __call__(self, done, total):
        self.calls.append((done, total))
        self.threads.add(threading.get_ident())


@pytest.mark.parametrize("batch, total", BATCHES.values(), ids=BATCHES.keys())
def test_callable_hears_the_runs_done(batch, total):
    recorder = Recorder()
    batch(recorder)
    done = [d for d, _ in recorder.calls]
    assert done, "never called"
    assert {t for _, t in recorder.calls} == {total}
    assert done == sorted(done), f"the count went back: {done}"
    assert len(set(done)) == len(done), f"a count reported twice: {done}"
    assert done[-1] == total
    assert recorder.threads == {threading.get_ident()}


@pytest.mark.parametrize("batch, total", BATCHES.values(), ids=BATCHES.keys())
def test_progress_leaves_the_results_as_they_are(batch, total):
    plain, reported = batch(None), batch(Recorder())
    np.testing.assert_array_equal(plain.mean, reported.mean)
    np.testing.assert_array_equal(plain.pair_class, reported.pair_class)


@pytest.mark.parametrize("batch, total", BATCHES.values(), ids=BATCHES.keys())
def test_text_bar_without_tqdm(batch, total, monkeypatch, capsys):
    monkeypatch.setitem(sys.modules, "tqdm", None)
    batch(True)
    out, err = capsys.readouterr()
    assert out == ""
    # Redrawn in place as runs end, full at the end, then the line ended.
    assert err.count("\r") >= 1
    last = err.split("\r")[-1]
    assert last.endswith(f" {total}/{total} runs\n"), repr(last)
    assert "[" + "#" * 30 + "]" in last


@pytest.mark.parametrize("batch, total", BATCHES.values(), ids=BATCHES.keys())
def test_tqdm_bar(batch, total, capsys):
    pytest.importorskip("tqdm")
    batch(True)
    out, err = capsys.readouterr()
    assert out == ""
    assert f"{total}/{total}" in err and "100%" in err


@pytest.mark.parametrize("progress", [None, False], ids=["none", "false"])
@pytest.mark.parametrize("batch, total", BATCHES.values(), ids=BATCHES.keys())
def test_no_progress_writes_nothing(batch, total, progress, monkeypatch, capsys):
    monkeypatch.setitem(sys.modules, "tqdm", None)
    batch(progress)
    assert capsys.readouterr() == ("", "")


class Enough(Exception):
    pass


def enough(done, total):
    raise Enough(f"stopped at {done} of {total}")


# Runs that would go on for many minutes: only the callable's exception
# ends them while the test waits.
ENDLESS = {
    "sweep": lambda: orbelle.sweep("MM", [148, 149, 150, 151], stepsPerDegree=1e7, jobs=2,
                                   progress=enough),
    "map": lambda: orbelle.map("M", [126, 130], "MM", [146, 150], stepsPerDegree=1e7, jobs=2,
                               progress=enough),
}


@pytest.mark.parametrize("call", ENDLESS.values(), ids=ENDLESS.keys())
def test_what_the_callable_raises_stops_the_runs(call):
    with pytest.raises(Enough, match=r"^stopped at 0 of 4$"):
        call()
    # The module goes on working after it.
    assert orbelle.sweep("MM", [140, 150], Imax=300, progress=Recorder()).mean.shape == (2,)
