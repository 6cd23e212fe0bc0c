"""Degenerate runs warn, once a call, with orbelle-cli's codes and texts;
their results stay what the model computes."""

import warnings

import pytest

import orbelle
from clitools import cli, needs_cli, options

RUNS = {
    "empty-zone": ({"M": 150, "MM": 130}, "emptyZone", r"^the zone is empty \(M 150 is above MM 130"),
    "empty-zone-negative-step": ({"stepsPerDegree": -1}, "emptyZone",
                                 r"^the zone is empty \(M 130 is below MM 150"),
    "imax-below-161": ({"Imax": 100}, "noDivergence", r"^Imax 100 is below 161"),
    "imax-not-whole": ({"Imax": 300.5}, "fractionalImax",
                       r"^Imax 300.5 is not whole: the mean divides by Imax - 160 = 140.5"),
}


def degenerate(record):
    return [w.message for w in record if issubclass(w.category, orbelle.DegenerateRunWarning)]


@pytest.mark.parametrize("kwargs, code, text", RUNS.values(), ids=RUNS.keys())
def test_run_warns_once(kwargs, code, text):
    with pytest.warns(orbelle.DegenerateRunWarning, match=text) as record:
        pattern = orbelle.run(**kwargs)
    messages = degenerate(record)
    assert [m.code for m in messages] == [code]
    assert isinstance(messages[0], UserWarning)
    # The warning names the caller's line, not the module's.
    assert record[0].filename == __file__
    assert pattern.mean is not None


@needs_cli
@pytest.mark.parametrize("kwargs, code, text", RUNS.values(), ids=RUNS.keys())
def test_run_warns_as_the_tool_does(kwargs, code, text):
    err = cli(*options(kwargs)).stderr
    with pytest.warns(orbelle.DegenerateRunWarning) as record:
        orbelle.run(**kwargs)
    assert err == "".join(f"orbelle-cli: warning: {m}\n" for m in degenerate(record))


def test_mean_stays_the_models():
    # No divergence enters it: the sum, 0, divided, as before.
    with pytest.warns(orbelle.DegenerateRunWarning):
        assert orbelle.run(M=150, MM=130).mean == 0.0


def test_default_run_is_silent():
    with warnings.catch_warnings():
        warnings.simplefilter("error", orbelle.DegenerateRunWarning)
        orbelle.run(Imax=300)
        orbelle.sweep("MM", [140, 150], Imax=300)
        orbelle.map("M", [120, 130], "MM", [140, 150], Imax=300)


BATCHES = {
    "sweep-empty-zones": (lambda: orbelle.sweep("MM", [120, 125, 130, 135, 140], Imax=300),
                          "emptyZone", r"^2 of 5 runs have an empty zone"),
    "sweep-imax": (lambda: orbelle.sweep("Imax", [100, 150, 200]),
                   "noDivergence", r"^2 of 3 runs have Imax below 161"),
    "map-empty-zones": (lambda: orbelle.map("M", [140, 150], "MM", [130, 145], Imax=300),
                        "emptyZone", r"^3 of 4 runs have an empty zone"),
}


@pytest.mark.parametrize("call, code, text", BATCHES.values(), ids=BATCHES.keys())
def test_batch_warns_once_with_its_count(call, code, text):
    with pytest.warns(orbelle.DegenerateRunWarning, match=text) as record:
        call()
    assert [m.code for m in degenerate(record)] == [code]


WIDE = {
    "run": lambda: orbelle.run(MM=1e17),
    "sweep": lambda: orbelle.sweep("MM", [1e17, 2e17]),
    "map": lambda: orbelle.map("M", [130, 131], "MM", [1e12, 2e12]),
}


@pytest.mark.parametrize("call", WIDE.values(), ids=WIDE.keys())
def test_wide_zone_warns_before_the_run(call):
    # Raised as an error, the warning stops the call before any run: were
    # it said after, the call would not return for years.
    with warnings.catch_warnings():
        warnings.simplefilter("error", orbelle.DegenerateRunWarning)
        with pytest.raises(orbelle.DegenerateRunWarning, match="Ctrl-C stops it") as caught:
            call()
    assert caught.value.code == "wideZone"
    assert "(an estimate)" in str(caught.value)
