"""Orbelle's phyllotaxis growth, from Python.

The same core as the Orbelle window and orbelle-cli, to the bit: every
element of a pattern is placed where its circle has the most room, and the
numbers come back as NumPy arrays.

    >>> import orbelle
    >>> pattern = orbelle.run(MM=150)
    >>> pattern.mean
    137.5096153846154
    >>> bands = orbelle.analyse(pattern)
    >>> sweep = orbelle.sweep("MM", [140, 145, 150])
    >>> grid = orbelle.map("M", [120, 130], "MM", [140, 150], measure="pair")

Sweeps and maps run on every core with the GIL released; Ctrl-C stops
them. `map(..., client=dask_client)` spreads a map over a Dask cluster.
"""

import numbers as _numbers
import os as _os
import warnings as _warnings

import numpy as _np

from . import _orbelle

__all__ = [
    "PARAMETERS", "DEFAULTS", "Pattern", "RunFault", "DegenerateRunWarning", "Band", "BandTable", "Sweep", "SweepDivergences", "Map",
    "run", "analyse", "sweep", "map", "spaced", "stepped", "plot",
    "plot_sweep", "plot_map", "plot_bands",
]

__version__ = _orbelle.VERSION

#: The eleven parameters, in the order a run reads them.
PARAMETERS = tuple(_orbelle.PARAMETERS)
#: Their defaults, the window's.
DEFAULTS = dict(zip(PARAMETERS, _orbelle.DEFAULTS))

_ELEMENT_COLUMNS = ("index", "angle", "divergence", "distance", "x", "y", "radius", "fill")


def _number(name, value):
    """A parameter's value as a float: a finite real number."""
    if isinstance(value, (bool, _np.bool_)) or not isinstance(value, _numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    try:
        number = float(value)
    except OverflowError:
        raise ValueError(f"{name} is too large a number") from None
    if not _np.isfinite(number):
        raise ValueError(f"{name} must be finite, not {number!r}")
    return number


def _parameter(name, role="parameter"):
    if not isinstance(name, str):
        raise TypeError(f"the {role} must be a parameter name (str), not {type(name).__name__}")
    if name not in PARAMETERS:
        raise ValueError(f"unknown {role} {name!r}: one of {', '.join(PARAMETERS)}")
    return PARAMETERS.index(name)


def _fixed(fixed, varied=()):
    """The eleven values: the defaults, with those given."""
    values = dict(DEFAULTS)
    for name, value in fixed.items():
        if name not in DEFAULTS:
            raise TypeError(f"unknown parameter {name!r}: one of {', '.join(PARAMETERS)}")
        if name in varied:
            raise TypeError(f"{name} is the parameter varied; it cannot also be fixed")
        values[name] = _number(name, value)
    return values


def _value_list(name, values):
    if isinstance(values, (str, bytes)):
        raise TypeError(f"the values of {name} must be a sequence of numbers, not a string")
    try:
        items = list(values)
    except TypeError:
        raise TypeError(f"the values of {name} must be a sequence of numbers, "
                        f"not {type(values).__name__}") from None
    if not items:
        raise ValueError(f"the values of {name} are empty: give at least one")
    return [_number(f"a value of {name}", v) for v in items]


# As many threads as orbelle-cli's --jobs allows.
_MAX_JOBS = 1024
# The runs of one sweep or map are counted in a C int.
_MAX_RUNS = 2**31 - 1


def _whole(name, value, least, most):
    if isinstance(value, (bool, _np.bool_)) or not isinstance(value, _numbers.Integral):
        raise TypeError(f"{name} must be a whole number, not {type(value).__name__}")
    if not least <= value <= most:
        raise ValueError(f"{name} must be from {least} to {most}, not {value}")
    return int(value)


def _jobs(jobs, default=None):
    if jobs is None:
        return default if default is not None else max(1, len(_os.sched_getaffinity(0)))
    return _whole("jobs", jobs, 1, _MAX_JOBS)


def _runs(count, what):
    if count > _MAX_RUNS:
        raise ValueError(f"{what} of {count} runs is more than the {_MAX_RUNS} one call can make")


def _frozen(array):
    array = _np.asarray(array)
    array.flags.writeable = False
    return array


def _pandas():
    try:
        import pandas
    except ImportError:
        raise ImportError("to_pandas() needs pandas (Debian's python3-pandas)") from None
    return pandas


class Pattern:
    """A grown pattern: one entry per element drawn, elements 1 to n.

    Arrays (read-only): `index`; `angle` and `divergence` in degrees
    (`divergence` is NaN for the seeds and while unset); `distance`, `x`,
    `y` and `radius` in canvas pixels from the pattern centre, x to the
    right and y downward (the canvas draws at 350 + x, 350 + y); `fill`,
    'none', 'red', 'green' or 'blue'. `mean` is the mean divergence from
    element `mean_from` on (None when the run faulted); `parameters` the
    eleven values it grew from.
    """

    def __init__(self, grown, parameters, columns=None, mean=None, mean_from=161):
        # A pattern unpickled has its arrays and no run behind them; the
        # run is made again only if an analysis asks for it.
        self._grown = grown
        self._parameters = dict(parameters)
        columns = grown.columns() if columns is None else columns
        for name in _ELEMENT_COLUMNS:
            setattr(self, "_" + name, _frozen(_np.array(columns[name])))
        self._mean = grown.mean if grown is not None else mean
        self._mean_from = mean_from

    index = property(lambda self: self._index)
    angle = property(lambda self: self._angle)
    divergence = property(lambda self: self._divergence)
    distance = property(lambda self: self._distance)
    x = property(lambda self: self._x)
    y = property(lambda self: self._y)
    radius = property(lambda self: self._radius)
    fill = property(lambda self: self._fill)
    mean = property(lambda self: self._mean)
    mean_from = property(lambda self: self._mean_from)

    @property
    def parameters(self):
        return dict(self._parameters)

    def _run(self):
        """The run behind the arrays, grown again after unpickling."""
        if self._grown is None:
            self._grown = _grown(self._parameters, self._mean_from)
        return self._grown

    def __len__(self):
        return len(self._index)

    def __reduce__(self):
        columns = {name: getattr(self, name) for name in _ELEMENT_COLUMNS}
        return _restored, (self._parameters, columns, self._mean, self._mean_from)

    def __repr__(self):
        mean = "faulted" if self._mean is None else repr(self._mean)
        return f"<orbelle.Pattern of {len(self)} elements, mean {mean}>"

    def to_pandas(self):
        """A DataFrame with orbelle-cli's element CSV columns."""
        return _pandas().DataFrame({name: getattr(self, name) for name in _ELEMENT_COLUMNS})

    def _repr_png_(self):
        """The pattern as a notebook shows it: the PNG `orbelle-cli --png`
        writes for its parameters (metadata included) where orbelle-cli's
        pictures module is installed, else drawn with Matplotlib."""
        from . import _pictures
        return _pictures.png(self, PARAMETERS, __version__)


def _grown(values, mean_from=161):
    return _orbelle.grow([values[name] for name in PARAMETERS], mean_from)


def _mean_from(value):
    # As orbelle-cli's --mean-from: a whole number from 4 to the last element.
    if isinstance(value, _numbers.Real) and not isinstance(value, (_numbers.Integral, bool)):
        raise ValueError(f"mean_from must be a whole number from 4 to 2000, not {value!r}")
    return _whole("mean_from", value, 4, 2000)


def _restored(parameters, columns, mean, mean_from=161):
    return Pattern(None, parameters, columns, mean, mean_from)


class RunFault(ValueError, ArithmeticError):
    """A run stopped on a fault: the values given make the model's
    arithmetic fail (a division by zero, an overflow, the square root of a
    negative candidate angle, an element past the last possible one).

    `kind` and `cause` name it as orbelle-cli's JSON summary does, `element`
    is the element it names (or None), `message` says it as orbelle-cli
    does. `pattern` holds what grew before it, and its arrays are on the
    exception too (`fault.angle`, `fault.x`, …).
    """

    def __init__(self, fault, pattern):
        super().__init__(fault["message"])
        self.kind = fault["kind"]
        self.cause = fault["cause"]
        self.element = fault["element"]
        self.message = fault["message"]
        self.pattern = pattern
        self._fault = dict(fault)
        for name in _ELEMENT_COLUMNS:
            setattr(self, name, getattr(pattern, name))

    def __reduce__(self):
        return RunFault, (self._fault, self.pattern)


class DegenerateRunWarning(UserWarning):
    """Runs whose numbers are the model's degenerate values, as orbelle-cli
    warns of them: a zone so wide the run may not end (said before it), an
    empty zone or an Imax below 161 (no divergence enters the mean), an
    Imax that is not whole (the mean divides by Imax - 160, not by the
    count of divergences). The results stay what the model computes.

    `code` is the short name orbelle-cli's JSON summary gives it:
    'wideZone', 'emptyZone', 'noDivergence' or 'fractionalImax'.
    """

    def __init__(self, message, code):
        super().__init__(message)
        self.code = code

    def __reduce__(self):
        return DegenerateRunWarning, (self.args[0], self.code)


def _warn(warnings):
    # Called from a public function: the warning names its caller's line.
    for code, text in warnings:
        _warnings.warn(DegenerateRunWarning(text, code), stacklevel=3)


def run(f1=360, f2=840, f3=1440, M=130, MM=150, A=21, B=34, C=55, Imax=1200,
        stepsPerDegree=1, pc=84, mean_from=161):
    """Grows one pattern, as the window's «Dessine» does; returns a Pattern.
    Its mean counts elements `mean_from` to Imax, as orbelle-cli's
    --mean-from does.

    Raises RunFault where the run faults, KeyboardInterrupt on Ctrl-C.
    """
    given = dict(f1=f1, f2=f2, f3=f3, M=M, MM=MM, A=A, B=B, C=C, Imax=Imax,
                 stepsPerDegree=stepsPerDegree, pc=pc)
    values = _fixed(given)
    ordered = [values[name] for name in PARAMETERS]
    mean_from = _mean_from(mean_from)
    _warn(_orbelle.run_warnings(ordered, None))
    grown = _grown(values, mean_from)
    pattern = Pattern(grown, values, mean_from=mean_from)
    if grown.status == "faulted":
        raise RunFault(grown.fault, pattern)
    _warn(_orbelle.run_warnings(ordered, True))
    return pattern


class Band:
    """One band of a pattern's elements and its parastichies.

    `band` numbers it from 1; `first` and `last` are its elements,
    `inner_radius` and `outer_radius` their distances from the centre in
    pixels. `m` and `n` are its dominant parastichy pair m/n (None without
    one), `pair_class` its class ('Fibonacci', 'Lucas', 'multijugate',
    'distichous', 'other', 'disordered', 'rows', 'arms' or 'none'), `share`
    the part of its `contacts` the pair explains (None without contacts),
    `neighbour_share` the share of the neighbouring band that continues its
    pair (None where none does), `rows` its straight rows, `arms` its
    spiral arms with nothing across them,
    `mean` its mean divergence (None without one), and `marking` the
    periods (A, B, C) that draw its spirals, or None.
    """

    _FIELDS = ("band", "first", "last", "inner_radius", "outer_radius", "m", "n", "pair_class",
               "rows", "arms", "share", "neighbour_share", "contacts", "mean", "marking")
    __slots__ = _FIELDS

    def __init__(self, **fields):
        for name in self._FIELDS:
            setattr(self, name, fields[name])

    @property
    def pair(self):
        """'m/n', or None without a pair."""
        return None if self.m is None else f"{self.m}/{self.n}"

    def __eq__(self, other):
        return isinstance(other, Band) and all(
            getattr(self, f) == getattr(other, f) for f in self._FIELDS)

    def __repr__(self):
        pair = self.pair or "no pair"
        return (f"<orbelle.Band {self.band}: elements {self.first}-{self.last}, "
                f"{pair} {self.pair_class}>")

    def _row(self):
        row = {name: getattr(self, name) for name in self._FIELDS if name != "marking"}
        a, b, c = self.marking or (None, None, None)
        row.update(A=a, B=b, C=c)
        return row


class BandTable(list):
    """The bands of a pattern, inner to outer."""

    _COLUMNS = ("band", "first", "last", "inner_radius", "outer_radius", "m", "n", "pair_class",
                "rows", "arms", "share", "neighbour_share", "contacts", "mean", "A", "B", "C")

    def to_pandas(self):
        """A DataFrame with orbelle-cli's analysis CSV columns; missing values are NA."""
        pandas = _pandas()
        frame = pandas.DataFrame([band._row() for band in self], columns=self._COLUMNS)
        for name in ("m", "n", "A", "B", "C"):
            frame[name] = frame[name].astype("Int64")
        for name in ("share", "neighbour_share", "mean"):
            frame[name] = frame[name].astype(float)
        return frame


def analyse(pattern, bands=None):
    """The parastichies of a pattern, band by band, as orbelle-cli analyse
    reads them: bands of 100 elements, or `bands` bands of equal size."""
    if not isinstance(pattern, Pattern):
        raise TypeError(f"analyse() takes a Pattern, not {type(pattern).__name__}")
    count = 0
    if bands is not None:
        if isinstance(bands, bool) or not isinstance(bands, _numbers.Integral):
            raise TypeError(f"bands must be a whole number, not {type(bands).__name__}")
        if not 1 <= bands <= len(pattern):
            raise ValueError(f"bands must be from 1 to the pattern's {len(pattern)} elements, "
                             f"not {bands}")
        count = int(bands)
    if len(pattern) < 1:
        raise ValueError("the pattern has no element to analyse")
    return BandTable(Band(**record) for record in pattern._run().bands(count))


class SweepDivergences:
    """A sweep's divergences in long form, as orbelle-cli sweep
    --divergences writes them: per element from 161 on that has one, its
    `value` of the parameter, `element` and `divergence`, value by value."""

    def __init__(self, parameter, table):
        self.parameter = parameter
        self.value = _frozen(_np.asarray(table["value"]))
        self.element = _frozen(_np.asarray(table["element"]))
        self.divergence = _frozen(_np.asarray(table["divergence"]))

    def __len__(self):
        return len(self.value)

    def __repr__(self):
        return f"<orbelle.SweepDivergences of {self.parameter}, {len(self)} rows>"

    def to_pandas(self):
        """A DataFrame with orbelle-cli sweep --divergences' columns."""
        return _pandas().DataFrame({self.parameter: self.value, "element": self.element,
                                    "divergence": self.divergence})


class Sweep:
    """One run per value of a parameter: `values`, and per value the `mean`
    divergence, the standard `deviation` of the divergences it counts (from
    element `mean_from` on) and the `last` divergence (NaN where none), the
    outermost band's pair `m`/`n` (0 without one), `pair_class` ('faulted'
    where the run did not complete) and `share` (NaN without contacts), as
    a map has them, the `fault` message and `fault_kind` ('' where none).
    `divergences` is a SweepDivergences when asked for, else None."""

    def __init__(self, parameter, values, result, mean_from=161):
        self.parameter = parameter
        self.mean_from = mean_from
        self.values = _frozen(_np.array(values, dtype=float))
        for name in ("mean", "deviation", "last", "m", "n", "share"):
            setattr(self, name, _frozen(_np.asarray(result[name])))
        self.pair_class = _frozen(_np.array(result["pair_class"], dtype=object).astype(str))
        self.divergences = (SweepDivergences(parameter, result["divergences"])
                            if "divergences" in result else None)
        self.fault = _frozen(_np.array(result["fault"], dtype=object).astype(str))
        self.fault_kind = _frozen(_np.array(result["fault_kind"], dtype=object).astype(str))
        self.no_mean = _frozen(_np.array(result["no_mean"], dtype=object).astype(str))

    def __len__(self):
        return len(self.values)

    def __repr__(self):
        return f"<orbelle.Sweep of {self.parameter} over {len(self)} values>"

    def to_pandas(self):
        """A DataFrame with orbelle-cli sweep's CSV columns."""
        pandas = _pandas()
        paired = self.m >= 1

        def whole(array):
            return pandas.Series(array, dtype="Int64").where(paired, pandas.NA)

        return pandas.DataFrame({self.parameter: self.values, "mean": self.mean,
                                 "no_mean": self.no_mean, "deviation": self.deviation, "last": self.last,
                                 "m": whole(self.m), "n": whole(self.n), "pair_class": self.pair_class,
                                 "share": self.share, "fault": self.fault,
                                 "fault_kind": self.fault_kind})


def _stopped(status):
    # A run the module did not stop itself: only a signal stops them, and
    # its exception has been raised already.
    if "stopped" in status:
        raise KeyboardInterrupt


def sweep(parameter, values, *, jobs=None, mean_from=161, divergences=False, **fixed):
    """One run per value of `parameter`, the other parameters as given (or
    their defaults), on `jobs` threads (every core by default); returns a
    Sweep with the results in the order of `values`. Each mean counts
    elements `mean_from` to Imax; with `divergences` the Sweep keeps the
    divergences behind the bifurcation diagram too."""
    index = _parameter(parameter)
    values = _value_list(parameter, values)
    _runs(len(values), "a sweep")
    settings = _fixed(fixed, varied=(parameter,))
    ordered = [settings[name] for name in PARAMETERS]
    _warn(_orbelle.sweep_warnings(index, values, ordered, _jobs(jobs), None))
    mean_from = _mean_from(mean_from)
    if not isinstance(divergences, (bool, _np.bool_)):
        raise TypeError(f"divergences must be True or False, not {type(divergences).__name__}")
    result = _orbelle.sweep(index, values, ordered, _jobs(jobs), mean_from, bool(divergences))
    _stopped(result["status"])
    _warn(_orbelle.sweep_warnings(index, values, ordered, _jobs(jobs), list(result["status"])))
    return Sweep(parameter, values, result, mean_from)


class Map:
    """One run per pair of values: `xs` of `x_parameter` by `ys` of
    `y_parameter`. Arrays of shape (len(xs), len(ys)): `mean` (NaN where
    none), the outermost band's pair `m`/`n` (0 without one) and
    `pair_class` ('faulted' where the run did not complete), its straight
    `rows` and spiral `arms` (-1 where the run did not complete), the
    `share` of its contacts the pair explains and the `neighbour_share` of
    the band inside it where that one continues the pair (NaN where none),
    the `fault` message ('' where none). `values` is `mean` or
    `pair_class`, as `measure` says."""

    _ARRAYS = ("mean", "m", "n", "rows", "arms", "share", "neighbour_share")

    def __init__(self, x, xs, y, ys, measure, result):
        self.x_parameter, self.y_parameter, self.measure = x, y, measure
        self.xs = _frozen(_np.array(xs, dtype=float))
        self.ys = _frozen(_np.array(ys, dtype=float))
        shape = (len(xs), len(ys))
        for name in self._ARRAYS:
            setattr(self, name, _frozen(_np.asarray(result[name]).reshape(shape)))
        for name in ("pair_class", "fault", "fault_kind", "no_mean"):
            array = _np.array(result[name], dtype=object).astype(str).reshape(shape)
            setattr(self, name, _frozen(array))
        pairs = [f"{m}/{n}" if m >= 1 else "" for m, n in zip(self.m.ravel(), self.n.ravel())]
        self.pair = _frozen(_np.array(pairs, dtype=str).reshape(shape))

    @property
    def values(self):
        return {"mean": self.mean, "pair": self.pair, "class": self.pair_class}[self.measure]

    @property
    def shape(self):
        return self.mean.shape

    def __repr__(self):
        return (f"<orbelle.Map of {self.x_parameter} × {self.y_parameter}, "
                f"{self.shape[0]} × {self.shape[1]} runs>")

    def to_pandas(self):
        """A DataFrame with orbelle-cli map's CSV columns, in its row order."""
        pandas = _pandas()
        xs = _np.repeat(self.xs, len(self.ys))
        ys = _np.tile(self.ys, len(self.xs))
        paired = self.m.ravel() >= 1
        completed = self.rows.ravel() >= 0

        def whole(array, keep):
            return pandas.Series(array.ravel(), dtype="Int64").where(keep, pandas.NA)

        return pandas.DataFrame({
            self.x_parameter: xs, self.y_parameter: ys, "mean": self.mean.ravel(),
            "no_mean": self.no_mean.ravel(),
            "m": whole(self.m, paired), "n": whole(self.n, paired),
            "pair_class": self.pair_class.ravel(), "rows": whole(self.rows, completed),
            "arms": whole(self.arms, completed), "share": self.share.ravel(),
            "neighbour_share": self.neighbour_share.ravel(), "fault": self.fault.ravel(),
            "fault_kind": self.fault_kind.ravel()})


_MEASURES = ("mean", "pair", "class")


def _map_block(x, xs, y, ys, settings, jobs):
    """One block of a map, as a Dask worker runs it: the raw result."""
    return _orbelle.map(x, xs, y, ys, settings, jobs)


def map(x_parameter, xs, y_parameter, ys, *, measure="mean", jobs=None, client=None, block=None,
        mean_from=161, **fixed):
    """One run per pair of values of `x_parameter` and `y_parameter`, the other parameters as
    given (or their defaults); returns a Map, in the order of the values.

    Locally it runs on `jobs` threads (every core by default). With a
    `client` (a dask.distributed Client) the grid is cut into blocks of
    about `block` runs, each one task that a worker runs on its own cores;
    the result is the same, to the bit. Each mean counts elements
    `mean_from` to Imax.
    """
    x, y = _parameter(x_parameter, "x parameter"), _parameter(y_parameter, "y parameter")
    mean_from = _mean_from(mean_from)
    if x == y:
        raise ValueError(f"a map needs two different parameters, not {x_parameter} twice")
    if not isinstance(measure, str) or measure not in _MEASURES:
        raise ValueError(f"measure must be 'mean', 'pair' or 'class', not {measure!r}")
    xs, ys = _value_list(x_parameter, xs), _value_list(y_parameter, ys)
    _runs(len(xs) * len(ys), "a map")
    settings = _fixed(fixed, varied=(x_parameter, y_parameter))
    ordered = [settings[name] for name in PARAMETERS]
    _warn(_orbelle.map_warnings(x, xs, y, ys, ordered, _jobs(jobs), None))
    if client is None:
        if block is not None:
            raise TypeError("block is the size of a Dask task: give it with a client")
        result = _orbelle.map(x, xs, y, ys, ordered, _jobs(jobs), mean_from)
    else:
        from . import _distributed
        if block is not None:
            block = _whole("block", block, 1, _MAX_RUNS)
        # A task runs on one of its worker's threads unless told otherwise:
        # the worker's threads are what Dask shares the cores out as.
        result = _distributed.map(client, x, xs, y, ys, ordered, _jobs(jobs, default=1), block,
                                  mean_from)
    _stopped(result["status"])
    _warn(_orbelle.map_warnings(x, xs, y, ys, ordered, _jobs(jobs), list(result["status"])))
    return Map(x_parameter, xs, y_parameter, ys, measure, result)


def spaced(start, stop, count):
    """`count` values evenly spaced from start to stop, both included,
    exactly as `orbelle-cli map` spaces a parameter's values."""
    count = _whole("count", count, 1, _MAX_RUNS)
    return _np.array(_orbelle.spaced(_number("start", start), _number("stop", stop), count))


def stepped(start, stop, step):
    """The values from start by step as long as they do not pass stop,
    exactly as `orbelle-cli sweep PARAM START STOP STEP` makes them from
    the same numbers: each is worked out from start, and rounded to as many
    decimals as start and step are written with, so that 135 + 3 × 0.1 is
    135.3."""
    values = _orbelle.stepped(_number("start", start), _number("stop", stop),
                              _number("step", step))
    if values is None:
        raise ValueError(f"step {step!r} does not lead from {start!r} to {stop!r} in fewer than "
                         "a million values")
    return _np.array(values)


def plot(pattern, ax=None):
    """Draws the pattern with Matplotlib, as the window paints it: each
    element a circle with a black outline, filled red, green or blue where
    the marking says; returns the Axes. Needs Matplotlib."""
    from . import _plot
    return _plot.plot(pattern, ax)


def plot_sweep(sweep, ax=None):
    """Draws a sweep with Matplotlib as orbelle-cli's sweep chart does;
    returns the Axes. With the divergences kept (`sweep(...,
    divergences=True)`), the density bifurcation diagram: the divergences
    from element 161 on counted per pixel, on a log scale in the chart's
    colours; over it the mean divergence, a line with a gap at each run
    without a mean, and the golden and Lucas angles where they lie on the
    axis. Without them, the mean and the angles alone. Needs Matplotlib."""
    from . import _plot
    return _plot.plot_sweep(sweep, ax)


def plot_map(map, ax=None):
    """Draws a map with Matplotlib as orbelle-cli's map picture does;
    returns the Axes. Each run a cell, coloured by its mean on the map's
    colour scale, or for measure 'pair' and 'class' by its outermost band's
    pair or class in the picture's colours and legend; a run without a mean
    in its reason's colour, outside the scale, and a disordered band's cell
    paler. The axes are the two parameters, at their values. Needs
    Matplotlib."""
    from . import _plot
    return _plot.plot_map(map, ax)


def plot_bands(pattern, bands, ax=None):
    """Draws the pattern in outlines with its bands' parastichies over it,
    as orbelle-cli's analysis picture does, and their legend beside it;
    returns the Axes. `bands` are analyse(pattern)'s. Neighbouring bands of
    one pair make one stretch; the four outermost stretches with spirals
    are drawn, each family in its colour: the joins from each element to
    those of its three nearest inner neighbours that lie m or n elements
    before it (its rows' or arms' multiples). Needs Matplotlib."""
    from . import _plot
    return _plot.plot_bands(pattern, bands, ax)
