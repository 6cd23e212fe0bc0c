"""run(): the same pattern as orbelle-cli grows, to the bit, faults included."""

import fractions
import json
import pickle
import random

import numpy as np
import pytest

import orbelle
from clitools import (ELEMENT_COLUMNS, FLOAT_ELEMENT_COLUMNS, CliRun, CoreRun,
                      assert_frame_matches_csv, assert_same_bits, cli, element_named, needs_cli,
                      needs_element_bits, same_float)

NAMED = {
    "defaults": {},
    "lucas": {"M": 95, "MM": 105},
    "steps7": {"stepsPerDegree": 7},
    "pc50": {"pc": 50},
    "imax300": {"Imax": 300},
    "imax2000": {"Imax": 2000},
    "seeds-only": {"Imax": 3},
    "seed-angles": {"f1": 100, "f2": 250.5, "f3": 1000},
    "fractional": {"M": 129.75, "MM": 150.25, "Imax": 700.5},
    "fast-marking": {"A": 2, "B": 3, "C": 5, "Imax": 400},
    "wide-zone": {"M": 60, "MM": 200, "stepsPerDegree": 0.5},
    # Faults: the mean's divisor, the step, the table's end, a negative
    # candidate angle, an overflow, a step too small to move on.
    "fault-imax160": {"Imax": 160},
    "fault-steps0": {"stepsPerDegree": 0},
    "fault-imax2001": {"Imax": 2001},
    "fault-negative": {"M": -400},
    "fault-overflow": {"pc": 1e308},
    "fault-tinystep": {"stepsPerDegree": 1e300},
}


def random_sets(seed=20261222, count=15):
    """Sensible parameter sets, every third one pushed into a fault."""
    rng = random.Random(seed)
    faults = [{"Imax": 160}, {"stepsPerDegree": 0}, {"Imax": 2001},
              {"M": -rng.uniform(300, 600)}, {"pc": -1e308}]
    sets = {}
    for i in range(count):
        M = rng.uniform(60, 200)
        parameters = {
            "f1": rng.uniform(0, 1500), "f2": rng.uniform(0, 1500), "f3": rng.uniform(0, 1500),
            "M": M, "MM": M + rng.uniform(0, 60),
            "A": rng.randint(1, 90), "B": rng.randint(1, 90), "C": rng.randint(1, 90),
            "Imax": rng.uniform(100, 900), "stepsPerDegree": rng.uniform(0.25, 4),
            "pc": rng.uniform(0, 100),
        }
        if i % 3 == 2:
            parameters.update(faults[(i // 3) % len(faults)])
        sets[f"random{i}"] = parameters
    return sets


CASES = {**NAMED, **random_sets()}


def grow(parameters):
    """The module's pattern, and the fault if the run faulted."""
    try:
        return orbelle.run(**parameters), None
    except orbelle.RunFault as fault:
        return fault.pattern, fault


def assert_elements(pattern, arrays):
    assert len(pattern) == len(arrays["index"])
    assert pattern.index.dtype == np.int64
    np.testing.assert_array_equal(pattern.index, arrays["index"])
    for name in FLOAT_ELEMENT_COLUMNS:
        assert_same_bits(getattr(pattern, name), arrays[name], name)
    assert pattern.fill.dtype.kind == "U"
    np.testing.assert_array_equal(pattern.fill, arrays["fill"])


@needs_cli
@pytest.mark.parametrize("parameters", CASES.values(), ids=CASES.keys())
def test_run_equals_cli(parameters, tmp_path):
    reference = CliRun(parameters, tmp_path)
    pattern, fault = grow(parameters)
    assert_elements(pattern, reference.arrays)
    assert pattern.parameters == reference.summary["parameters"]
    if reference.fault is None:
        assert fault is None
        assert same_float(pattern.mean, reference.mean), (pattern.mean, reference.mean)
    else:
        assert fault is not None, f"the CLI faulted: {reference.fault['message']}"
        assert fault.kind == reference.fault["kind"]
        assert fault.cause == reference.fault["cause"]
        assert fault.message == reference.fault["message"] == str(fault)
        assert fault.element == element_named(reference.fault["message"])
        assert pattern.mean is None


# Zeros of either sign, and the elements whose angle is a negative zero:
# a seed's angle is its parameter, a grown one starts its search at the
# previous angle plus M, and IEEE arithmetic keeps -0 + -0 negative.
SIGNED_ZEROS = {
    "seeds-and-zone": ({"f1": -0.0, "f3": -0.0, "M": -0.0, "MM": 10, "Imax": 5}, [1, 3, 4, 5]),
    "seeds": ({"f1": -0.0, "f2": -0.0, "f3": -0.0, "Imax": 300}, [1, 2, 3]),
    "second-seed-empty-zone": ({"f2": -0.0, "M": -0.0, "MM": -0.0, "Imax": 200}, [2]),
    "faulted": ({"f1": -0.0, "f2": -0.0, "f3": -0.0, "Imax": 160}, [1, 2, 3]),
    "positive-zeros": ({"f1": 0.0, "f3": 0.0, "M": 0.0, "MM": 10, "Imax": 5}, []),
}


@needs_cli
@needs_element_bits
@pytest.mark.parametrize("parameters, negative", SIGNED_ZEROS.values(), ids=SIGNED_ZEROS.keys())
def test_zero_keeps_its_sign(parameters, negative, tmp_path):
    """A zero given grows as the core grows it from the text orbelle-cli
    reads: every bit, the sign of each zero included."""
    core = CoreRun(parameters, orbelle.DEFAULTS)
    reference = CliRun(parameters, tmp_path)
    # The core's run is orbelle-cli's, whose CSV writes either zero as 0.
    np.testing.assert_array_equal(core.arrays["index"], reference.arrays["index"])
    for name in FLOAT_ELEMENT_COLUMNS:
        assert_same_bits(core.arrays[name] + 0.0, reference.arrays[name], f"core {name}")
    angle = core.arrays["angle"]
    assert list(np.flatnonzero((angle == 0) & np.signbit(angle)) + 1) == negative
    assert core.faulted == (reference.fault is not None)

    pattern, fault = grow(parameters)
    assert (fault is not None) == core.faulted
    np.testing.assert_array_equal(pattern.index, core.arrays["index"])
    for name in FLOAT_ELEMENT_COLUMNS:
        assert_same_bits(getattr(pattern, name), core.arrays[name], name)
    for name, value in parameters.items():
        assert same_float(pattern.parameters[name], value), name


def test_defaults_mean():
    assert orbelle.run().mean == 137.5096153846154


@needs_cli
def test_defaults_are_the_cli_defaults(tmp_path):
    cli("--json", str(tmp_path / "run.json"), "--Imax", "200")
    with open(tmp_path / "run.json") as f:
        parameters = json.load(f)["parameters"]
    assert orbelle.DEFAULTS == dict(parameters, Imax=1200)
    assert orbelle.PARAMETERS == ("f1", "f2", "f3", "M", "MM", "A", "B", "C", "Imax",
                                  "stepsPerDegree", "pc")
    assert list(orbelle.DEFAULTS) == list(orbelle.PARAMETERS)
    assert orbelle.run(Imax=200).parameters == dict(orbelle.DEFAULTS, Imax=200)


NUMBER_KINDS = {
    "int": 150,
    "numpy-int": np.int32(150),
    "numpy-float32": np.float32(150.25),
    "numpy-float64": np.float64(150.25),
    "fraction": fractions.Fraction(601, 4),
}


@pytest.mark.parametrize("value", NUMBER_KINDS.values(), ids=NUMBER_KINDS.keys())
def test_any_real_number_is_its_float(value):
    """A real number of any type grows as the float it converts to."""
    pattern = orbelle.run(MM=value, Imax=300)
    plain = orbelle.run(MM=float(value), Imax=300)
    assert pattern.parameters["MM"] == float(value)
    assert type(pattern.parameters["MM"]) is float
    assert_same_bits(pattern.angle, plain.angle, "angle")
    assert same_float(pattern.mean, plain.mean)


@pytest.fixture(scope="module")
def pattern():
    return orbelle.run(Imax=300)


@pytest.mark.parametrize("name", ELEMENT_COLUMNS)
def test_arrays_are_read_only(pattern, name):
    array = getattr(pattern, name)
    kept = array.copy()
    with pytest.raises(ValueError):
        array[0] = array[1]
    with pytest.raises(ValueError):
        array[:] = array[::-1].copy()
    np.testing.assert_array_equal(getattr(pattern, name), kept)


def test_pattern_is_read_only(pattern):
    with pytest.raises(AttributeError):
        pattern.mean = 0
    pattern.parameters["MM"] = 0
    assert pattern.parameters["MM"] == 150


# What a Dask worker or a multiprocessing pool sends back: the same
# arrays, read-only still, and a pattern that analyses as the original.
@pytest.mark.parametrize("parameters", [{"Imax": 300}, {"M": -400}], ids=["completed", "faulted"])
def test_pattern_pickles(parameters):
    pattern = grow(parameters)[0]
    copy = pickle.loads(pickle.dumps(pattern))
    assert copy.parameters == pattern.parameters
    assert copy.mean_from == pattern.mean_from
    assert same_float(copy.mean, pattern.mean)
    for name in FLOAT_ELEMENT_COLUMNS:
        assert_same_bits(getattr(copy, name), getattr(pattern, name), name)
    for name in ("index", "fill"):
        assert getattr(copy, name).dtype == getattr(pattern, name).dtype, name
        np.testing.assert_array_equal(getattr(copy, name), getattr(pattern, name), name)
    for name in ELEMENT_COLUMNS:
        assert not getattr(copy, name).flags.writeable, name
    assert orbelle.analyse(copy) == orbelle.analyse(pattern)


def test_fault_pickles():
    with pytest.raises(orbelle.RunFault) as caught:
        orbelle.run(Imax=2001)
    copy = pickle.loads(pickle.dumps(caught.value))
    assert (copy.kind, copy.cause, copy.element, str(copy)) == \
        (caught.value.kind, caught.value.cause, caught.value.element, str(caught.value))
    assert len(copy.pattern) == len(caught.value.pattern)


def test_fault_is_a_value_and_arithmetic_error():
    assert issubclass(orbelle.RunFault, ValueError)
    assert issubclass(orbelle.RunFault, ArithmeticError)
    with pytest.raises(ArithmeticError):
        orbelle.run(Imax=160)
    with pytest.raises(ValueError):
        orbelle.run(stepsPerDegree=0)


def test_fault_carries_its_arrays():
    with pytest.raises(orbelle.RunFault) as caught:
        orbelle.run(M=-400)
    fault = caught.value
    assert fault.pattern.mean is None
    for name in ELEMENT_COLUMNS:
        np.testing.assert_array_equal(getattr(fault, name), getattr(fault.pattern, name))
    assert len(fault.pattern) == fault.element - 1


@needs_cli
@pytest.mark.parametrize("parameters", [{"Imax": 250, "A": 3, "B": 5, "C": 7}, {"M": -400}],
                         ids=["completed", "faulted"])
def test_to_pandas_has_the_csv_columns(parameters, tmp_path):
    reference = CliRun(parameters, tmp_path)
    pattern, _ = grow(parameters)
    frame = pattern.to_pandas()
    assert_frame_matches_csv(frame, reference.rows, reference.header, "elements")
    assert frame["index"].dtype == np.int64
