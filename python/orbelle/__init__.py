"""Orbelle's phyllotaxis growth, from Python.

The same core as the Orbelle window and orbelle-cli, to the bit: every
element of a pattern is placed where its circle has the most room, and the
numbers come back as NumPy arrays.

Sweeps and maps run on every core with the GIL released; Ctrl-C stops
them, ``progress=True`` shows how far they are,
``map(..., client=dask_client)`` spreads a map over a Dask cluster and
``map(..., refine=levels)`` runs a map only where it changes.

Examples
--------
>>> import orbelle
>>> pattern = orbelle.run(MM=150)
>>> pattern.mean
137.5096153846154
>>> orbelle.analyse(pattern)[-1].pair
'34/55'
>>> sweep = orbelle.sweep("MM", [140, 145, 150])
>>> sweep.pair_class.tolist()
['other', 'Fibonacci', 'Fibonacci']
>>> grid = orbelle.map("M", [120, 130], "MM", [140, 150], measure="pair")
>>> grid.values.tolist()
[['49/79', '66/78'], ['50/79', '34/55']]
"""

from __future__ import annotations

import difflib as _difflib
import functools as _functools
import html as _html
import inspect as _inspect
import math as _math
import numbers as _numbers
import os as _os
import sys as _sys
import time as _time
import warnings as _warnings
from collections.abc import Callable, Iterable, Mapping, Sequence
from typing import TYPE_CHECKING, Any, Literal, TypeVar, Union, cast

import numpy as _np
import numpy.typing as _npt

from . import _orbelle

if TYPE_CHECKING:
    import pandas
    import xarray

__all__ = [
    "PARAMETERS", "DEFAULTS", "Pattern", "RunFault", "DegenerateRunWarning", "Band", "BandTable", "Sweep", "SweepDivergences", "Map",
    "run", "analyse", "sweep", "map", "spaced", "stepped", "plot",
    "plot_sweep", "plot_map", "plot_bands",
]

__version__: str = _orbelle.VERSION

#: The eleven parameters, in the order a run reads them.
PARAMETERS: tuple[str, ...] = tuple(_orbelle.PARAMETERS)
#: Their defaults, the window's.
DEFAULTS: dict[str, float] = dict(zip(PARAMETERS, _orbelle.DEFAULTS))

_ELEMENT_COLUMNS = ("index", "angle", "divergence", "distance", "x", "y", "radius", "fill")

_Floats = _npt.NDArray[_np.float64]
_Wholes = _npt.NDArray[_np.int64]
_Texts = _npt.NDArray[_np.str_]
_Scalar = TypeVar("_Scalar", bound=_np.generic)
_Function = TypeVar("_Function", bound=Callable[..., Any])

#: What a map's `values` show: the mean, the pair 'm/n' or its class.
Measure = Literal["mean", "pair", "class"]
#: A batch's progress: True for a bar, a callable progress(done, total),
#: or None or False for none.
Progress = Union[bool, Callable[[int, int], object], None]


def _nearest(name: str, known: Sequence[str]) -> str | None:
    """The known name meant by a mistyped one: the same but for case,
    else the closest spelling, else None."""
    folded = {k.casefold(): k for k in known}
    if name.casefold() in folded:
        return folded[name.casefold()]
    close = _difflib.get_close_matches(name.casefold(), list(folded), n=1)
    return folded[close[0]] if close else None


def _checked_keywords(function: _Function) -> _Function:
    """Makes an unknown keyword a TypeError that names the one meant: a
    typo in a parameter's name must not pass unseen, where a run would
    grow from its default."""
    parameters = _inspect.signature(function).parameters.values()
    kinds = _inspect.Parameter
    known = [p.name for p in parameters if p.kind in (kinds.POSITIONAL_OR_KEYWORD, kinds.KEYWORD_ONLY)]
    if any(p.kind is kinds.VAR_KEYWORD for p in parameters):
        known += [name for name in PARAMETERS if name not in known]
    taken = frozenset(known)

    @_functools.wraps(function)
    def checked(*args: Any, **kwargs: Any) -> Any:
        for name in kwargs:
            if name not in taken:
                near = _nearest(name, known)
                hint = f"did you mean {near!r}?" if near else f"it takes {', '.join(known)}"
                raise TypeError(f"{function.__name__}() got an unexpected keyword argument "
                                f"{name!r}; {hint}")
        return function(*args, **kwargs)

    return cast(_Function, checked)


def _number(name: str, value: object) -> float:
    """A parameter's value as a float: a finite real number."""
    if isinstance(value, (bool, _np.bool_)) or not isinstance(value, _numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    try:
        number = float(value)
    except OverflowError:
        raise ValueError(f"{name} is too large a number") from None
    if not _math.isfinite(number):
        raise ValueError(f"{name} must be finite, not {number!r}")
    return number


def _parameter(name: object, role: str = "parameter") -> int:
    if not isinstance(name, str):
        raise TypeError(f"the {role} must be a parameter name (str), not {type(name).__name__}")
    if name not in PARAMETERS:
        near = _nearest(name, PARAMETERS)
        hint = f"did you mean {near!r}?" if near else f"one of {', '.join(PARAMETERS)}"
        raise ValueError(f"unknown {role} {name!r}: {hint}")
    return PARAMETERS.index(name)


def _fixed(fixed: Mapping[str, object], varied: Sequence[str] = ()) -> dict[str, float]:
    """The eleven values: the defaults, with those given (whose names the
    keyword check has seen)."""
    values = dict(DEFAULTS)
    for name, value in fixed.items():
        if name in varied:
            raise TypeError(f"{name} is the parameter varied; it cannot also be fixed")
        values[name] = _number(name, value)
    return values


def _value_list(name: str, values: object) -> list[float]:
    if isinstance(values, (str, bytes)):
        raise TypeError(f"the values of {name} must be a sequence of numbers, not a string")
    try:
        items = list(cast(Iterable[object], values))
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


def _whole(name: str, value: object, least: int, most: int) -> int:
    if isinstance(value, (bool, _np.bool_)) or not isinstance(value, _numbers.Integral):
        raise TypeError(f"{name} must be a whole number, not {type(value).__name__}")
    number = int(value)
    if not least <= number <= most:
        raise ValueError(f"{name} must be from {least} to {most}, not {number}")
    return number


def _jobs(jobs: object, default: int | None = None) -> int:
    if jobs is None:
        return default if default is not None else max(1, len(_os.sched_getaffinity(0)))
    return _whole("jobs", jobs, 1, _MAX_JOBS)


def _runs(count: int, what: str) -> None:
    """Refuses `what` ('a sweep' or 'a map') of `count` runs that one call
    cannot count, or whose results would not fit in memory (MemoryError),
    before anything of it is made."""
    if count > _MAX_RUNS:
        raise ValueError(f"{what} of {count} runs is more than the {_MAX_RUNS} one call can make")
    _orbelle.require_batch_room(what.split()[-1], count)


def _frozen(array: _npt.NDArray[_Scalar]) -> _npt.NDArray[_Scalar]:
    array.flags.writeable = False
    return array


def _texts(values: Iterable[str]) -> _Texts:
    return _frozen(_np.array(list(values), dtype=_np.str_))


def _pandas() -> Any:
    try:
        import pandas
    except ImportError:
        raise ImportError("to_pandas() needs pandas (Debian's python3-pandas)") from None
    return pandas


def _xarray() -> Any:
    try:
        import xarray
    except ImportError:
        raise ImportError("to_xarray() needs xarray (Debian's python3-xarray)") from None
    return xarray


# What a table shown in a notebook holds at most: a glance, not the data.
_SHOWN_ROWS = 10
_SHOWN_BANDS = 60


def _shown(value: object) -> str:
    """A table cell as a notebook shows it: empty for a missing value."""
    if value is None:
        return ""
    if isinstance(value, (float, _np.floating)):
        return "" if _math.isnan(value) else f"{value:.6g}"
    return str(value)


def _html_table(caption: str, columns: Sequence[str], rows: Sequence[Sequence[object]],
                more: int = 0) -> str:
    """A small HTML table, every text escaped."""
    def escape(value: object) -> str:
        return _html.escape(_shown(value))

    head = "".join(f"<th>{escape(name)}</th>" for name in columns)
    body = "".join("<tr>" + "".join(f"<td>{escape(cell)}</td>" for cell in row) + "</tr>"
                   for row in rows)
    rest = f"<p>… and {more} more</p>" if more else ""
    return (f"<div><p>{escape(caption)}</p><table><thead><tr>{head}</tr></thead>"
            f"<tbody>{body}</tbody></table>{rest}</div>")


def _settings_text(parameters: dict[str, float]) -> str:
    return ", ".join(f"{name} {value:g}" for name, value in parameters.items())


class Pattern:
    """A grown pattern: one entry per element drawn, elements 1 to n.

    `run` makes one; its arrays are read-only. Positions are in canvas
    pixels from the pattern's centre, x to the right and y downward (the
    canvas draws at 350 + x, 350 + y).

    Parameters
    ----------
    grown : GrownPattern or None
        The compiled module's run; None for a pattern unpickled.
    parameters : dict of str to float
        The eleven values it grew from.
    columns : dict, optional
        Its arrays, where there is no run to read them from.
    mean : float, optional
        Its mean, likewise.
    mean_from : int
        The first element the mean counts.

    Examples
    --------
    >>> pattern = orbelle.run(Imax=300)
    >>> len(pattern), pattern.index[0], pattern.fill[0]
    (300, 1, 'none')
    >>> pattern.divergence[160:163].tolist()
    [139.0, 138.0, 135.0]
    """

    def __init__(self, grown: _orbelle.GrownPattern | None, parameters: dict[str, float],
                 columns: _orbelle.Columns | None = None, mean: float | None = None,
                 mean_from: int = 161) -> None:
        # A pattern unpickled has its arrays and no run behind them; the
        # run is made again only if an analysis asks for it.
        self._grown = grown
        self._parameters = dict(parameters)
        if columns is None:
            assert grown is not None
            columns = grown.columns()
        self._index = _frozen(_np.array(columns["index"], dtype=_np.int64))
        self._angle = _frozen(_np.array(columns["angle"], dtype=_np.float64))
        self._divergence = _frozen(_np.array(columns["divergence"], dtype=_np.float64))
        self._distance = _frozen(_np.array(columns["distance"], dtype=_np.float64))
        self._x = _frozen(_np.array(columns["x"], dtype=_np.float64))
        self._y = _frozen(_np.array(columns["y"], dtype=_np.float64))
        self._radius = _frozen(_np.array(columns["radius"], dtype=_np.float64))
        self._fill = _texts(columns["fill"])
        self._mean = grown.mean if grown is not None else mean
        self._mean_from = mean_from

    @property
    def index(self) -> _Wholes:
        """Each element's number, from 1."""
        return self._index

    @property
    def angle(self) -> _Floats:
        """Each element's angle, in degrees."""
        return self._angle

    @property
    def divergence(self) -> _Floats:
        """Each element's divergence from the one before, in degrees; NaN
        for the seeds and where none was found."""
        return self._divergence

    @property
    def distance(self) -> _Floats:
        """Each element's distance from the centre, in pixels."""
        return self._distance

    @property
    def x(self) -> _Floats:
        """Each element's x, in pixels from the centre, to the right."""
        return self._x

    @property
    def y(self) -> _Floats:
        """Each element's y, in pixels from the centre, downward."""
        return self._y

    @property
    def radius(self) -> _Floats:
        """Each element's circle's radius, in pixels."""
        return self._radius

    @property
    def fill(self) -> _Texts:
        """Each element's marking fill: 'none', 'red', 'green' or 'blue'."""
        return self._fill

    @property
    def mean(self) -> float | None:
        """The mean divergence from element `mean_from` on; None when the
        run faulted."""
        return self._mean

    @property
    def mean_from(self) -> int:
        """The first element the mean counts."""
        return self._mean_from

    @property
    def parameters(self) -> dict[str, float]:
        """The eleven values the pattern grew from (a copy)."""
        return dict(self._parameters)

    def _run(self) -> _orbelle.GrownPattern:
        """The run behind the arrays, grown again after unpickling."""
        if self._grown is None:
            self._grown = _grown(self._parameters, self._mean_from)
        return self._grown

    def __len__(self) -> int:
        return len(self._index)

    def __reduce__(self) -> tuple[Any, ...]:
        columns = {name: getattr(self, name) for name in _ELEMENT_COLUMNS}
        return _restored, (self._parameters, columns, self._mean, self._mean_from)

    def __repr__(self) -> str:
        mean = "faulted" if self._mean is None else repr(self._mean)
        return f"<orbelle.Pattern of {len(self)} elements, mean {mean}>"

    def to_pandas(self) -> pandas.DataFrame:
        """The elements as a table.

        Returns
        -------
        pandas.DataFrame
            One row per element, with orbelle-cli's element CSV columns:
            index, angle, divergence, distance, x, y, radius, fill.

        Examples
        --------
        >>> orbelle.run(Imax=300).to_pandas().columns.tolist()
        ['index', 'angle', 'divergence', 'distance', 'x', 'y', 'radius', 'fill']
        """
        return _pandas().DataFrame({name: getattr(self, name) for name in _ELEMENT_COLUMNS})

    def _repr_png_(self) -> bytes | None:
        """The pattern as a notebook shows it: the PNG `orbelle-cli --png`
        writes for its parameters (metadata included) where orbelle-cli's
        pictures module is installed, else drawn with Matplotlib."""
        from . import _pictures
        return _pictures.png(self, PARAMETERS, __version__)


def _grown(values: dict[str, float], mean_from: int = 161) -> _orbelle.GrownPattern:
    return _orbelle.grow([values[name] for name in PARAMETERS], mean_from)


def _mean_from(value: object) -> int:
    # As orbelle-cli's --mean-from: a whole number from 4 to the last element.
    if isinstance(value, _numbers.Real) and not isinstance(value, (_numbers.Integral, bool)):
        raise ValueError(f"mean_from must be a whole number from 4 to 2000, not {value!r}")
    return _whole("mean_from", value, 4, 2000)


def _restored(parameters: dict[str, float], columns: _orbelle.Columns, mean: float | None,
              mean_from: int = 161) -> Pattern:
    return Pattern(None, parameters, columns, mean, mean_from)


class RunFault(ValueError, ArithmeticError):
    """A run stopped on a fault.

    The values given make the model's arithmetic fail: a division by zero,
    an overflow, the square root of a negative candidate angle, an element
    past the last possible one. The pattern's arrays are on the exception
    too (``fault.angle``, ``fault.x``, …).

    Parameters
    ----------
    fault : dict
        The fault as the compiled module reports it: kind, cause, element
        and message.
    pattern : Pattern
        What grew before the fault.

    Attributes
    ----------
    kind, cause : str
        The fault's kind and cause, as orbelle-cli's JSON summary names them.
    element : int or None
        The element the fault names, if it names one.
    message : str
        The fault as orbelle-cli says it.
    pattern : Pattern
        What grew before the fault.

    Examples
    --------
    >>> try:
    ...     orbelle.run(Imax=2001)
    ... except orbelle.RunFault as fault:
    ...     print(fault.kind, fault.element, len(fault.pattern))
    indexOutOfRange 2001 2000
    """

    def __init__(self, fault: _orbelle.Fault, pattern: Pattern) -> None:
        super().__init__(fault["message"])
        self.kind: str = fault["kind"]
        self.cause: str = fault["cause"]
        self.element: int | None = fault["element"]
        self.message: str = fault["message"]
        self.pattern = pattern
        self._fault = fault
        for name in _ELEMENT_COLUMNS:
            setattr(self, name, getattr(pattern, name))

    def __reduce__(self) -> tuple[Any, ...]:
        return RunFault, (self._fault, self.pattern)


class DegenerateRunWarning(UserWarning):
    """Runs whose numbers are the model's degenerate values.

    As orbelle-cli warns of them: a zone so wide the run may not end (said
    before it), an empty zone or an Imax below 161 (no divergence enters
    the mean), an Imax that is not whole (the mean divides by Imax - 160,
    not by the count of divergences). The results stay what the model
    computes.

    Parameters
    ----------
    message : str
        The warning's text, orbelle-cli's.
    code : str
        Its short name.

    Attributes
    ----------
    code : str
        The short name orbelle-cli's JSON summary gives it: 'wideZone',
        'emptyZone', 'noDivergence' or 'fractionalImax'.

    Examples
    --------
    >>> import warnings
    >>> with warnings.catch_warnings(record=True) as caught:
    ...     warnings.simplefilter("always")
    ...     _ = orbelle.run(Imax=100)
    >>> caught[0].message.code
    'noDivergence'
    """

    def __init__(self, message: str, code: str) -> None:
        super().__init__(message)
        self.code = code

    def __reduce__(self) -> tuple[Any, ...]:
        return DegenerateRunWarning, (self.args[0], self.code)


def _warn(warnings: Iterable[tuple[str, str]]) -> None:
    # Called from a public function, itself called through the keyword
    # check: the warning names its caller's line.
    for code, text in warnings:
        _warnings.warn(DegenerateRunWarning(text, code), stacklevel=4)


@_checked_keywords
def run(f1: float = 360, f2: float = 840, f3: float = 1440, M: float = 130, MM: float = 150,
        A: float = 21, B: float = 34, C: float = 55, Imax: float = 1200,
        stepsPerDegree: float = 1, pc: float = 84, mean_from: int = 161) -> Pattern:
    """Grows one pattern, as the window's «Dessine» does.

    Parameters
    ----------
    f1, f2, f3 : float
        The three seeds' angles, in degrees.
    M, MM : float
        The zone the next element's divergence is looked for in, degrees.
    A, B, C : float
        The marking periods: every A-th, B-th and C-th element is filled
        red, green and blue.
    Imax : float
        The last element.
    stepsPerDegree : float
        The candidates tried per degree of the zone.
    pc : float
        Where the neighbour scan starts, in percent of the element's index.
    mean_from : int
        The first element the mean counts, as orbelle-cli's --mean-from.

    Returns
    -------
    Pattern
        The grown pattern.

    Raises
    ------
    RunFault
        Where the run faults; it holds what grew before.
    TypeError, ValueError
        For an unknown keyword (the message names the one meant) or a value
        that is not a finite real number.
    KeyboardInterrupt
        On Ctrl-C, which stops the run at once.

    Warns
    -----
    DegenerateRunWarning
        For the model's degenerate values.

    Examples
    --------
    >>> orbelle.run(MM=150).mean
    137.5096153846154
    >>> orbelle.run(Imax=500, mean_from=300).mean_from
    300
    >>> orbelle.run(imax=1000)
    Traceback (most recent call last):
    TypeError: run() got an unexpected keyword argument 'imax'; did you mean 'Imax'?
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
        fault = grown.fault
        assert fault is not None
        raise RunFault(fault, pattern)
    _warn(_orbelle.run_warnings(ordered, True))
    return pattern


class Band:
    """One band of a pattern's elements and its parastichies.

    `analyse` makes them.

    Parameters
    ----------
    **fields
        The attributes below, by name.

    Attributes
    ----------
    band : int
        Its number, from 1, inner to outer.
    first, last : int
        Its first and last elements.
    inner_radius, outer_radius : float
        Their distances from the centre, in pixels.
    m, n : int or None
        Its dominant parastichy pair m/n; None without one.
    pair_class : str
        The pair's class: 'Fibonacci', 'Lucas', 'multijugate',
        'distichous', 'other', 'disordered', 'rows', 'arms' or 'none'.
    rows : int
        Its straight rows.
    arms : int
        Its spiral arms with nothing across them.
    share : float or None
        The part of its contacts the pair explains; None without contacts.
    neighbour_share : float or None
        The share of the neighbouring band that continues its pair; None
        where none does.
    contacts : int
        The contacts between its elements.
    mean : float or None
        Its mean divergence, None without one.
    marking : tuple of int or None
        The periods (A, B, C) that draw its spirals, or None.

    Examples
    --------
    >>> band = orbelle.analyse(orbelle.run())[-1]
    >>> band.first, band.last, band.pair, band.pair_class, band.marking
    (1101, 1200, '34/55', 'Fibonacci', (34, 55, 89))
    """

    _FIELDS = ("band", "first", "last", "inner_radius", "outer_radius", "m", "n", "pair_class",
               "rows", "arms", "share", "neighbour_share", "contacts", "mean", "marking")
    __slots__ = _FIELDS

    band: int
    first: int
    last: int
    inner_radius: float
    outer_radius: float
    m: int | None
    n: int | None
    pair_class: str
    rows: int
    arms: int
    share: float | None
    neighbour_share: float | None
    contacts: int
    mean: float | None
    marking: tuple[int, int, int] | None

    def __init__(self, **fields: Any) -> None:
        for name in self._FIELDS:
            setattr(self, name, fields[name])

    @property
    def pair(self) -> str | None:
        """The pair as 'm/n', or None without a pair."""
        return None if self.m is None else f"{self.m}/{self.n}"

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Band) and all(
            getattr(self, f) == getattr(other, f) for f in self._FIELDS)

    def __repr__(self) -> str:
        pair = self.pair or "no pair"
        return (f"<orbelle.Band {self.band}: elements {self.first}-{self.last}, "
                f"{pair} {self.pair_class}>")

    def _row(self) -> dict[str, object]:
        row = {name: getattr(self, name) for name in self._FIELDS if name != "marking"}
        a, b, c = self.marking or (None, None, None)
        row.update(A=a, B=b, C=c)
        return row


class BandTable(list[Band]):
    """The bands of a pattern, inner to outer: a list of `Band`.

    Parameters
    ----------
    iterable : iterable of Band, optional
        The bands.

    Examples
    --------
    >>> table = orbelle.analyse(orbelle.run(Imax=300))
    >>> len(table), table[0].band
    (3, 1)
    """

    _COLUMNS = ("band", "first", "last", "inner_radius", "outer_radius", "m", "n", "pair_class",
                "rows", "arms", "share", "neighbour_share", "contacts", "mean", "A", "B", "C")

    def to_pandas(self) -> pandas.DataFrame:
        """The bands as a table.

        Returns
        -------
        pandas.DataFrame
            One row per band, columns band, first, last, inner_radius,
            outer_radius, m, n, pair_class, rows, arms, share,
            neighbour_share, contacts, mean, A, B, C (orbelle-cli analyse's
            CSV columns, in the module's names); missing values are NA.

        Examples
        --------
        >>> frame = orbelle.analyse(orbelle.run()).to_pandas()
        >>> frame.loc[11, ["m", "n", "pair_class"]].tolist()
        [34, 55, 'Fibonacci']
        """
        pandas = _pandas()
        frame = pandas.DataFrame([band._row() for band in self], columns=self._COLUMNS)
        for name in ("m", "n", "A", "B", "C"):
            frame[name] = frame[name].astype("Int64")
        for name in ("share", "neighbour_share", "mean"):
            frame[name] = frame[name].astype(float)
        return frame

    def _repr_html_(self) -> str:
        columns = ("band", "first", "last", "inner_radius", "outer_radius", "pair", "pair_class",
                   "rows", "arms", "share", "neighbour_share", "contacts", "mean", "marking")
        rows = [[band.band, band.first, band.last, band.inner_radius, band.outer_radius,
                 band.pair, band.pair_class, band.rows, band.arms, band.share,
                 band.neighbour_share, band.contacts, band.mean,
                 "/".join(f"{period}" for period in band.marking) if band.marking else None]
                for band in self[:_SHOWN_BANDS]]
        return _html_table(f"{len(self)} bands", columns, rows, max(0, len(self) - _SHOWN_BANDS))


def analyse(pattern: Pattern, bands: int | None = None) -> BandTable:
    """The parastichies of a pattern, band by band, as orbelle-cli analyse
    reads them.

    Parameters
    ----------
    pattern : Pattern
        The pattern to analyse.
    bands : int, optional
        How many bands of equal size to cut it into, from 1 to its count of
        elements; by default bands of 100 elements.

    Returns
    -------
    BandTable
        The bands, inner to outer.

    Examples
    --------
    >>> pattern = orbelle.run()
    >>> [band.pair for band in orbelle.analyse(pattern, bands=3)]
    ['21/34', '34/55', '34/55']
    """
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
    --divergences writes them: one row per element from 161 on that has a
    divergence, value by value.

    Parameters
    ----------
    parameter : str
        The parameter swept.
    table : dict
        The compiled module's columns.

    Attributes
    ----------
    parameter : str
        The parameter swept.
    value : numpy.ndarray of float
        Each row's value of the parameter.
    element : numpy.ndarray of int
        Each row's element.
    divergence : numpy.ndarray of float
        Each row's divergence, in degrees.

    Examples
    --------
    >>> table = orbelle.sweep("MM", [140, 150], Imax=300, divergences=True).divergences
    >>> len(table), table.element[0]
    (280, 161)
    """

    def __init__(self, parameter: str, table: _orbelle.DivergenceTable) -> None:
        self.parameter = parameter
        self.value: _Floats = _frozen(_np.array(table["value"], dtype=_np.float64))
        self.element: _Wholes = _frozen(_np.array(table["element"], dtype=_np.int64))
        self.divergence: _Floats = _frozen(_np.array(table["divergence"], dtype=_np.float64))

    def __len__(self) -> int:
        return len(self.value)

    def __repr__(self) -> str:
        return f"<orbelle.SweepDivergences of {self.parameter}, {len(self)} rows>"

    def to_pandas(self) -> pandas.DataFrame:
        """The divergences as a table.

        Returns
        -------
        pandas.DataFrame
            Columns <parameter>, element and divergence, as orbelle-cli
            sweep --divergences writes them.

        Examples
        --------
        >>> sweep = orbelle.sweep("MM", [140, 150], Imax=300, divergences=True)
        >>> sweep.divergences.to_pandas().columns.tolist()
        ['MM', 'element', 'divergence']
        """
        return _pandas().DataFrame({self.parameter: self.value, "element": self.element,
                                    "divergence": self.divergence})


# The long names of a sweep's and a map's arrays, for the labels of an
# xarray Dataset's plots.
_LONG_NAMES = {
    "mean": "mean divergence (degrees)",
    "no_mean": "why there is no mean",
    "deviation": "standard deviation of the divergences (degrees)",
    "last": "last divergence (degrees)",
    "m": "outermost band's parastichy m",
    "n": "outermost band's parastichy n",
    "pair": "outermost band's parastichy pair",
    "pair_class": "outermost band's pair class",
    "rows": "outermost band's straight rows",
    "arms": "outermost band's spiral arms",
    "share": "share of the contacts the pair explains",
    "neighbour_share": "share of the band inside that continues the pair",
    "fault": "fault",
    "fault_kind": "fault kind",
    "run": "cell run (not filled from the cell it lies in)",
}


def _paired(pandas: Any, array: _Wholes, keep: _npt.NDArray[_np.bool_]) -> Any:
    """A whole-number column, NA where `keep` is false."""
    return pandas.Series(array.ravel(), dtype="Int64").where(keep.ravel(), pandas.NA)


class Sweep:
    """One run per value of a parameter.

    `sweep` makes one. Every array has one entry per value, in the order of
    the values; all are read-only.

    Parameters
    ----------
    parameter : str
        The parameter swept.
    values : sequence of float
        Its values.
    result : dict
        The compiled module's result.
    mean_from : int
        The first element each mean counts.
    parameters : dict of str to float, optional
        The other parameters' values.

    Attributes
    ----------
    parameter : str
        The parameter swept.
    values : numpy.ndarray of float
        Its values.
    mean_from : int
        The first element each mean counts.
    parameters : dict of str to float
        The other ten parameters' values, the same for every run.
    mean : numpy.ndarray of float
        Each run's mean divergence, as the model computes it; NaN where the
        run faulted.
    no_mean : numpy.ndarray of str
        Why a run has no mean to show, as orbelle-cli's noMean column says
        it: 'faulted', 'empty zone' or 'no mean'; '' where it has one.
    deviation : numpy.ndarray of float
        The standard deviation of the divergences the mean counts.
    last : numpy.ndarray of float
        The last element's divergence (NaN where none).
    m, n : numpy.ndarray of int
        The outermost band's pair m/n, as a map has it; 0 without one.
    pair_class : numpy.ndarray of str
        Its class; 'faulted' where the run did not complete.
    share : numpy.ndarray of float
        The part of the outermost band's contacts its pair explains; NaN
        without contacts.
    fault : numpy.ndarray of str
        The fault's message; '' where none.
    fault_kind : numpy.ndarray of str
        The fault's kind, as orbelle-cli's JSON summary names it; '' where
        none.
    divergences : SweepDivergences or None
        The divergences behind the bifurcation diagram, when asked for.

    Examples
    --------
    >>> sweep = orbelle.sweep("Imax", [160, 300])
    >>> sweep.no_mean.tolist(), sweep.fault_kind.tolist()
    (['faulted', ''], ['divisionByZero', ''])
    """

    def __init__(self, parameter: str, values: Sequence[float], result: _orbelle.SweepResult,
                 mean_from: int = 161, parameters: dict[str, float] | None = None) -> None:
        self.parameter = parameter
        self.mean_from = mean_from
        self.parameters = {name: value for name, value in (parameters or {}).items()
                           if name != parameter}
        self.values: _Floats = _frozen(_np.array(values, dtype=_np.float64))
        self.mean: _Floats = _frozen(_np.array(result["mean"], dtype=_np.float64))
        self.no_mean = _texts(result["no_mean"])
        self.deviation: _Floats = _frozen(_np.array(result["deviation"], dtype=_np.float64))
        self.last: _Floats = _frozen(_np.array(result["last"], dtype=_np.float64))
        self.m: _Wholes = _frozen(_np.array(result["m"], dtype=_np.int64))
        self.n: _Wholes = _frozen(_np.array(result["n"], dtype=_np.int64))
        self.pair_class = _texts(result["pair_class"])
        self.share: _Floats = _frozen(_np.array(result["share"], dtype=_np.float64))
        self.fault = _texts(result["fault"])
        self.fault_kind = _texts(result["fault_kind"])
        table = result.get("divergences")
        self.divergences = SweepDivergences(parameter, table) if table is not None else None

    def __len__(self) -> int:
        return len(self.values)

    def __repr__(self) -> str:
        return f"<orbelle.Sweep of {self.parameter} over {len(self)} values>"

    def _arrays(self) -> dict[str, _npt.NDArray[Any]]:
        return {"mean": self.mean, "no_mean": self.no_mean, "deviation": self.deviation,
                "last": self.last, "m": self.m, "n": self.n, "pair_class": self.pair_class,
                "share": self.share, "fault": self.fault, "fault_kind": self.fault_kind}

    def to_pandas(self) -> pandas.DataFrame:
        """The runs as a table.

        Returns
        -------
        pandas.DataFrame
            One row per value, columns <parameter>, mean, no_mean,
            deviation, last, m, n, pair_class, share, fault, fault_kind
            (orbelle-cli sweep's CSV columns in the module's names, and the
            fault's kind); m and n are NA without a pair.

        Examples
        --------
        >>> frame = orbelle.sweep("MM", [140, 150], Imax=300).to_pandas()
        >>> frame.columns.tolist()[:4]
        ['MM', 'mean', 'no_mean', 'deviation']
        """
        pandas = _pandas()
        columns: dict[str, Any] = {self.parameter: self.values, **self._arrays()}
        paired = self.m >= 1
        columns["m"] = _paired(pandas, self.m, paired)
        columns["n"] = _paired(pandas, self.n, paired)
        return pandas.DataFrame(columns)

    def to_xarray(self) -> xarray.Dataset:
        """The runs as a labelled Dataset.

        Returns
        -------
        xarray.Dataset
            One dimension and coordinate named after the parameter, its
            values; a variable for each array (mean, no_mean, deviation,
            last, m, n, pair_class, share, fault, fault_kind); attrs
            'mean_from' and the other parameters' values.

        Examples
        --------
        >>> data = orbelle.sweep("MM", [140, 150], Imax=300).to_xarray()
        >>> data["mean"].sel(MM=150).item()
        137.55
        >>> data.attrs["mean_from"], data.attrs["M"]
        (161, 130.0)
        """
        xr = _xarray()
        variables = {name: ((self.parameter,), array, {"long_name": _LONG_NAMES[name]})
                     for name, array in self._arrays().items()}
        attrs: dict[str, object] = {"mean_from": self.mean_from, **self.parameters}
        data: xarray.Dataset = xr.Dataset(variables, coords={self.parameter: self.values},
                                              attrs=attrs)
        return data

    def _repr_html_(self) -> str:
        faulted = int((self.fault_kind != "").sum())
        caption = (f"Sweep of {self.parameter} over {len(self)} values, {faulted} faulted; "
                   f"mean from element {self.mean_from}; {_settings_text(self.parameters)}")
        columns = (self.parameter, "mean", "no_mean", "deviation", "last", "pair", "pair_class",
                   "share", "fault")
        rows = [[self.values[k], self.mean[k], self.no_mean[k], self.deviation[k], self.last[k],
                 f"{self.m[k]}/{self.n[k]}" if self.m[k] >= 1 else "", self.pair_class[k],
                 self.share[k], self.fault[k]] for k in range(min(len(self), _SHOWN_ROWS))]
        return _html_table(caption, columns, rows, max(0, len(self) - _SHOWN_ROWS))


def _stopped(status: Sequence[str]) -> None:
    # A run the module did not stop itself: only a signal stops them, and
    # its exception has been raised already.
    if "stopped" in status:
        raise KeyboardInterrupt


class _TextBar:
    """A progress bar on standard error, where tqdm is not to be had."""

    _WIDTH = 30
    # Runs that end by the thousand a second would flood the terminal.
    _INTERVAL = 0.1

    def __init__(self, label: str, unit: str) -> None:
        self._label, self._unit = label, unit
        self._drawn = False
        self._last = -_math.inf

    def update(self, done: int, total: int) -> None:
        now = _time.monotonic()
        if done < total and now - self._last < self._INTERVAL:
            return
        self._last = now
        filled = self._WIDTH * done // max(total, 1)
        bar = "#" * filled + "-" * (self._WIDTH - filled)
        _sys.stderr.write(f"\r{self._label} [{bar}] {done}/{total} {self._unit}")
        _sys.stderr.flush()
        self._drawn = True

    def close(self) -> None:
        if self._drawn:
            _sys.stderr.write("\n")
            _sys.stderr.flush()


class _Bar:
    """progress=True: a tqdm bar when tqdm is importable, else a text bar;
    made at the first report, when the total is known."""

    def __init__(self, label: str, unit: str) -> None:
        self._label, self._unit = label, unit
        self._tqdm: Any = None
        self._text: _TextBar | None = None

    def __call__(self, done: int, total: int) -> None:
        if self._tqdm is None and self._text is None:
            try:
                # Imported by the package's name, which a tqdm hidden after
                # its submodules were imported keeps hidden.
                import tqdm.auto
            except ImportError:
                self._text = _TextBar(self._label, self._unit)
            else:
                self._tqdm = tqdm.auto.tqdm(total=total, desc=self._label, unit=self._unit)
        if self._text is not None:
            self._text.update(done, total)
        else:
            # A refined map's total grows as its levels become known.
            if self._tqdm.total != total:
                self._tqdm.total = total
            self._tqdm.update(done - self._tqdm.n)

    def close(self) -> None:
        if self._tqdm is not None:
            self._tqdm.close()
        if self._text is not None:
            self._text.close()


def _progress(progress: object, label: str,
              unit: str = "runs") -> tuple[Callable[[int, int], object] | None, Callable[[], None]]:
    """The callable a batch reports to, and what ends its report."""
    if progress is None or (isinstance(progress, (bool, _np.bool_)) and not progress):
        return None, lambda: None
    if isinstance(progress, (bool, _np.bool_)):
        bar = _Bar(label, unit)
        return bar, bar.close
    if callable(progress):
        return cast(Callable[[int, int], object], progress), lambda: None
    raise TypeError("progress must be True, False, None or a callable progress(done, total), "
                    f"not {type(progress).__name__}")


@_checked_keywords
def sweep(parameter: str, values: Iterable[float], *, jobs: int | None = None,
          mean_from: int = 161, divergences: bool = False, progress: Progress = None,
          **fixed: float) -> Sweep:
    """One run per value of a parameter, on every core.

    Parameters
    ----------
    parameter : str
        The parameter swept, one of `PARAMETERS`.
    values : iterable of float
        Its values, in the order the results come in.
    jobs : int, optional
        The threads the runs share, from 1 to 1024; every core by default.
    mean_from : int
        The first element each mean counts, as orbelle-cli's --mean-from.
    divergences : bool
        Whether to keep every run's divergences too (`Sweep.divergences`),
        for a bifurcation diagram.
    progress : bool or callable, optional
        True shows a progress bar (tqdm's when it is installed, else a
        text bar on standard error); a callable is called as
        ``progress(done, total)`` with the count of runs done, on the
        calling thread, as runs end; None or False shows nothing.
    **fixed : float
        The other parameters' values, by name; the defaults otherwise.

    Returns
    -------
    Sweep
        The results in the order of `values`.

    Raises
    ------
    TypeError, ValueError
        For an unknown keyword or parameter (the message names the one
        meant), or a value out of its range.
    KeyboardInterrupt
        On Ctrl-C, which stops the runs at once.

    Warns
    -----
    DegenerateRunWarning
        For runs of the model's degenerate values, once for the sweep.

    Notes
    -----
    A sweep whose results would not fit in the memory the process can have
    is refused with MemoryError before its runs start. Ctrl-C stops the
    runs with KeyboardInterrupt, but Python hears it on its main thread
    only: a sweep called from another thread goes on to its end while the
    main thread gets the KeyboardInterrupt (and the interpreter, exiting,
    waits for that thread). Run a sweep you may want to stop from the main
    thread, or in a process of its own.

    Examples
    --------
    >>> sweep = orbelle.sweep("MM", [140, 145, 150], Imax=600)
    >>> sweep.values.tolist()
    [140.0, 145.0, 150.0]
    >>> seen = []
    >>> _ = orbelle.sweep("MM", [140, 150], Imax=300,
    ...                   progress=lambda done, total: seen.append((done, total)))
    >>> seen[-1]
    (2, 2)
    """
    index = _parameter(parameter)
    value_list = _value_list(parameter, values)
    _runs(len(value_list), "a sweep")
    settings = _fixed(fixed, varied=(parameter,))
    ordered = [settings[name] for name in PARAMETERS]
    _warn(_orbelle.sweep_warnings(index, value_list, ordered, _jobs(jobs), None))
    mean_from = _mean_from(mean_from)
    if not isinstance(divergences, (bool, _np.bool_)):
        raise TypeError(f"divergences must be True or False, not {type(divergences).__name__}")
    report, end = _progress(progress, f"sweep of {parameter}")
    try:
        result = _orbelle.sweep(index, value_list, ordered, _jobs(jobs), mean_from,
                                bool(divergences), report)
    finally:
        end()
    _stopped(result["status"])
    _warn(_orbelle.sweep_warnings(index, value_list, ordered, _jobs(jobs), list(result["status"])))
    return Sweep(parameter, value_list, result, mean_from, settings)


class Map:
    """One run per pair of values of two parameters.

    `map` makes one. Every array has the shape (len(xs), len(ys)): entry
    [i, j] is the run of xs[i] and ys[j]; all are read-only. A refined
    map (``map(..., refine=LEVELS)``) ran only some cells: each of the
    others shows the run of the cell it lies in, and `run` tells them
    apart.

    Parameters
    ----------
    x : str
        The first parameter.
    xs : sequence of float
        Its values.
    y : str
        The second parameter.
    ys : sequence of float
        Its values.
    measure : {'mean', 'pair', 'class'}
        What `values` shows.
    result : dict
        The compiled module's result.
    mean_from : int
        The first element each mean counts.
    parameters : dict of str to float, optional
        The other parameters' values.
    refine : int
        The levels it was refined, 0 for a plain map.
    refine_tolerance : float, optional
        A refined mean map's tolerance.

    Attributes
    ----------
    x_parameter, y_parameter : str
        The two parameters.
    xs, ys : numpy.ndarray of float
        Their values.
    measure : {'mean', 'pair', 'class'}
        What `values` shows.
    mean_from : int
        The first element each mean counts.
    parameters : dict of str to float
        The other nine parameters' values, the same for every run.
    mean : numpy.ndarray of float
        Each run's mean divergence as the model computes it; NaN where the
        run faulted.
    no_mean : numpy.ndarray of str
        Why a run has no mean to show, as orbelle-cli's noMean column says
        it: 'faulted', 'empty zone' or 'no mean'; '' where it has one.
    m, n : numpy.ndarray of int
        The outermost band's pair m/n; 0 without one.
    pair : numpy.ndarray of str
        The same as 'm/n'; '' without one.
    pair_class : numpy.ndarray of str
        Its class; 'faulted' where the run did not complete.
    rows, arms : numpy.ndarray of int
        The outermost band's straight rows and spiral arms; -1 where the
        run did not complete.
    share : numpy.ndarray of float
        The part of the outermost band's contacts its pair explains; NaN
        without contacts.
    neighbour_share : numpy.ndarray of float
        The share of the band inside it, where that band continues the
        pair; NaN where none does.
    fault : numpy.ndarray of str
        The fault's message; '' where none.
    fault_kind : numpy.ndarray of str
        The fault's kind, as orbelle-cli's JSON summary names it; '' where
        none.
    run : numpy.ndarray of bool
        True where the cell was run, False where it shows the run of the
        cell it lies in; True everywhere in a plain map.
    refine : int
        The levels it was refined, 0 for a plain map.
    refine_tolerance : float or None
        A refined mean map's tolerance, in degrees; None otherwise.

    Examples
    --------
    >>> grid = orbelle.map("M", [-400, 130], "MM", [150], Imax=400)
    >>> grid.shape, grid.fault_kind.tolist(), grid.pair.tolist()
    ((2, 1), [['invalidArgument'], ['']], [[''], ['21/34']])
    """

    def __init__(self, x: str, xs: Sequence[float], y: str, ys: Sequence[float],
                 measure: Measure, result: _orbelle.MapResult, mean_from: int = 161,
                 parameters: dict[str, float] | None = None, refine: int = 0,
                 refine_tolerance: float | None = None) -> None:
        self.x_parameter, self.y_parameter = x, y
        self.measure: Measure = measure
        self.mean_from = mean_from
        self.refine = refine
        self.refine_tolerance = refine_tolerance
        self.parameters = {name: value for name, value in (parameters or {}).items()
                           if name not in (x, y)}
        self.xs: _Floats = _frozen(_np.array(xs, dtype=_np.float64))
        self.ys: _Floats = _frozen(_np.array(ys, dtype=_np.float64))
        shape = (len(xs), len(ys))

        def real(name: Literal["mean", "share", "neighbour_share"]) -> _Floats:
            return _frozen(_np.array(result[name], dtype=_np.float64).reshape(shape))

        def whole(name: Literal["m", "n", "rows", "arms"]) -> _Wholes:
            return _frozen(_np.array(result[name], dtype=_np.int64).reshape(shape))

        def text(name: Literal["no_mean", "pair_class", "fault", "fault_kind"]) -> _Texts:
            return _frozen(_np.array(result[name], dtype=_np.str_).reshape(shape))

        self.mean = real("mean")
        self.no_mean = text("no_mean")
        self.m, self.n = whole("m"), whole("n")
        pairs = [f"{m}/{n}" if m >= 1 else "" for m, n in zip(self.m.ravel(), self.n.ravel())]
        self.pair: _Texts = _frozen(_np.array(pairs, dtype=_np.str_).reshape(shape))
        self.pair_class = text("pair_class")
        self.rows, self.arms = whole("rows"), whole("arms")
        self.share = real("share")
        self.neighbour_share = real("neighbour_share")
        self.fault = text("fault")
        self.fault_kind = text("fault_kind")
        run = result.get("run")
        self.run: _npt.NDArray[_np.bool_] = _frozen(
            _np.ones(shape, dtype=_np.bool_) if run is None
            else _np.array(run, dtype=_np.bool_).reshape(shape))

    @property
    def values(self) -> _npt.NDArray[Any]:
        """What `measure` says: `mean`, `pair` or `pair_class`."""
        return {"mean": self.mean, "pair": self.pair, "class": self.pair_class}[self.measure]

    @property
    def shape(self) -> tuple[int, int]:
        """(len(xs), len(ys))."""
        return len(self.xs), len(self.ys)

    def _size_text(self) -> str:
        """'17 × 17 runs', or a refined map's '17 × 17 cells refined 2
        times, 185 run'."""
        size = f"{self.shape[0]} × {self.shape[1]}"
        if not self.refine:
            return f"{size} runs"
        times = "once" if self.refine == 1 else f"{self.refine} times"
        return f"{size} cells refined {times}, {int(self.run.sum())} run"

    def __repr__(self) -> str:
        return f"<orbelle.Map of {self.x_parameter} × {self.y_parameter}, {self._size_text()}>"

    def _arrays(self) -> dict[str, _npt.NDArray[Any]]:
        return {"mean": self.mean, "no_mean": self.no_mean, "m": self.m, "n": self.n,
                "pair": self.pair, "pair_class": self.pair_class, "rows": self.rows,
                "arms": self.arms, "share": self.share, "neighbour_share": self.neighbour_share,
                "fault": self.fault, "fault_kind": self.fault_kind}

    def to_pandas(self) -> pandas.DataFrame:
        """The runs as a table, in orbelle-cli map's row order: x after x,
        every y within.

        Returns
        -------
        pandas.DataFrame
            One row per run, columns <x_parameter>, <y_parameter>, mean,
            no_mean, m, n, pair_class, rows, arms, share, neighbour_share,
            fault, fault_kind (orbelle-cli map's CSV columns in the module's
            names, and the fault's kind); m and n are NA without a pair,
            rows and arms where the run did not complete. A refined map's
            ends with run, its cells run (True) and filled (False).

        Examples
        --------
        >>> frame = orbelle.map("M", [120, 130], "MM", [140, 150], Imax=300).to_pandas()
        >>> frame[["M", "MM"]].values.tolist()
        [[120.0, 140.0], [120.0, 150.0], [130.0, 140.0], [130.0, 150.0]]
        """
        pandas = _pandas()
        columns: dict[str, Any] = {
            self.x_parameter: _np.repeat(self.xs, len(self.ys)),
            self.y_parameter: _np.tile(self.ys, len(self.xs))}
        for name, array in self._arrays().items():
            if name != "pair":
                columns[name] = array.ravel()
        for name, keep in (("m", self.m >= 1), ("n", self.m >= 1), ("rows", self.rows >= 0),
                           ("arms", self.rows >= 0)):
            columns[name] = _paired(pandas, getattr(self, name), keep)
        if self.refine:
            columns["run"] = self.run.ravel()
        return pandas.DataFrame(columns)

    def to_xarray(self) -> xarray.Dataset:
        """The runs as a labelled Dataset.

        Returns
        -------
        xarray.Dataset
            Two dimensions and coordinates named after the parameters, their
            values; a variable for each array (mean, no_mean, m, n, pair,
            pair_class, rows, arms, share, neighbour_share, fault,
            fault_kind); attrs 'measure', 'mean_from' and the other
            parameters' values. A refined map's has a variable run too,
            and attrs 'refine' and, for a mean map, 'refine_tolerance'.

        Examples
        --------
        >>> data = orbelle.map("M", [120, 130], "MM", [140, 150], Imax=300).to_xarray()
        >>> data["pair"].sel(M=130, MM=150).item()
        '21/34'
        >>> data.attrs["measure"]
        'mean'
        """
        xr = _xarray()
        dims = (self.x_parameter, self.y_parameter)
        arrays = self._arrays()
        refined: dict[str, object] = {}
        if self.refine:
            arrays["run"] = self.run
            refined["refine"] = self.refine
            if self.refine_tolerance is not None:
                refined["refine_tolerance"] = self.refine_tolerance
        variables = {name: (dims, array, {"long_name": _LONG_NAMES[name]})
                     for name, array in arrays.items()}
        attrs: dict[str, object] = {"measure": self.measure, "mean_from": self.mean_from,
                                    **refined, **self.parameters}
        data: xarray.Dataset = xr.Dataset(
            variables, coords={self.x_parameter: self.xs, self.y_parameter: self.ys}, attrs=attrs)
        return data

    def _repr_html_(self) -> str:
        cells = self.shape[0] * self.shape[1]
        faulted = int((self.fault_kind != "").sum())
        caption = (f"Map of {self.x_parameter} × {self.y_parameter}, {self._size_text()}, "
                   f"{faulted} faulted; measure {self.measure}; mean from element "
                   f"{self.mean_from}; {_settings_text(self.parameters)}")
        columns = (self.x_parameter, self.y_parameter, "mean", "no_mean", "pair", "pair_class",
                   "rows", "arms", "share", "fault") + (("run",) if self.refine else ())
        rows = []
        for k in range(min(cells, _SHOWN_ROWS)):
            i, j = divmod(k, self.shape[1])
            row: list[object] = [
                self.xs[i], self.ys[j], self.mean[i, j], self.no_mean[i, j], self.pair[i, j],
                self.pair_class[i, j], self.rows[i, j] if self.rows[i, j] >= 0 else None,
                self.arms[i, j] if self.rows[i, j] >= 0 else None, self.share[i, j],
                self.fault[i, j]]
            if self.refine:
                row.append("yes" if self.run[i, j] else "filled")
            rows.append(row)
        return _html_table(caption, columns, rows, max(0, cells - _SHOWN_ROWS))


_MEASURES = ("mean", "pair", "class")
# As orbelle-cli's --refine: more levels fit no axis of two values or more
# within the most values a refined axis has.
_MAX_REFINE = 10
# How far values given for a refined axis may be from spaced()'s: a
# millionth of a step takes numpy.linspace's and rejects any other spacing.
_EVEN_SPACING = 1e-6


def _refined_count(count: int, levels: int) -> int:
    return ((count - 1) << levels) + 1


def _refined_axes(x_parameter: str, x_values: list[float], y_parameter: str,
                  y_values: list[float], levels: int) -> tuple[list[float], list[float]]:
    """A refined map's final values, as orbelle-cli map --refine makes them
    from each axis's first and last values and count."""
    if len(x_values) == 1 and len(y_values) == 1:
        raise ValueError("refine splits cells: xs or ys needs 2 values at least")
    most = _orbelle.REFINED_MAX_VALUES
    for name, values in ((x_parameter, x_values), (y_parameter, y_values)):
        count = _refined_count(len(values), levels)
        if count > most:
            allowed = max((k for k in range(1, levels) if
                           _refined_count(len(x_values), k) <= most and
                           _refined_count(len(y_values), k) <= most), default=None)
            hint = (f"refine={allowed} at most here" if allowed is not None else
                    "give fewer values to refine")
            raise ValueError(f"refine={levels} would give {count} values of {name}; a refined "
                             f"map has at most {most} per axis: {hint}")
    finals: list[list[float]] = []
    for name, values in ((x_parameter, x_values), (y_parameter, y_values)):
        start, stop, count = values[0], values[-1], len(values)
        if count > 1:
            even = _orbelle.spaced(start, stop, count)
            step = (stop - start) / (count - 1)
            if not stop >= start or any(abs(v - e) > _EVEN_SPACING * step
                                        for v, e in zip(values, even)):
                raise ValueError(f"refine needs the values of {name} evenly spaced in increasing "
                                 "order, as orbelle.spaced(start, stop, count) makes them")
        finals.append(_orbelle.spaced(start, stop, _refined_count(count, levels)).tolist())
    return finals[0], finals[1]


def _refine_tolerance(tolerance: object, levels: int, measure: str) -> float | None:
    """A refined mean map's tolerance; None for any other map, which has
    none to take."""
    if tolerance is None:
        return _orbelle.REFINE_TOLERANCE if levels and measure == "mean" else None
    if not levels or measure != "mean":
        raise TypeError("refine_tolerance is for a mean map refined: give it with refine "
                        "of 1 or more and measure 'mean'")
    value = _number("refine_tolerance", tolerance)
    if value < 0:
        raise ValueError(f"refine_tolerance takes degrees, 0 or more, not {value!r}")
    return value


def _batch_report(report: Callable[[int, int], object] | None,
                  before: int) -> Callable[[int, int], object] | None:
    """A batch's report of its own runs, as counts over the whole map: the
    runs of the batches before, and this one's as they become known."""
    if report is None:
        return None
    whole: Callable[[int, int], object] = report
    return lambda done, total: whole(before + done, before + total)


def _refined_locally(refinement: _orbelle.Refinement, x: int, xs: list[float], y: int,
                     ys: list[float], settings: list[float], jobs: int, mean_from: int,
                     report: Callable[[int, int], object] | None) -> None:
    """Each batch of runs on every core, the GIL released, as a plain map's."""
    while not refinement.done:
        cells_x, cells_y = refinement.pending()
        runs = _orbelle.map_cells(x, xs, y, ys, cells_x, cells_y, settings, jobs, mean_from,
                                  _batch_report(report, refinement.run_count))
        refinement.accept([runs])


@_checked_keywords
def map(x_parameter: str, xs: Iterable[float], y_parameter: str, ys: Iterable[float], *,
        measure: Measure = "mean", refine: int = 0, refine_tolerance: float | None = None,
        jobs: int | None = None, client: Any = None, block: int | None = None,
        mean_from: int = 161, progress: Progress = None, **fixed: float) -> Map:
    """One run per pair of values of two parameters, on every core or over
    a Dask cluster; or, refined, runs only where the map changes.

    Parameters
    ----------
    x_parameter : str
        The first parameter, one of `PARAMETERS`: the rows of the arrays.
    xs : iterable of float
        Its values; refined, evenly spaced in increasing order (see
        `refine`).
    y_parameter : str
        The second parameter, another one: the columns.
    ys : iterable of float
        Its values, likewise.
    measure : {'mean', 'pair', 'class'}
        What `Map.values` shows, as orbelle-cli map's --measure: the mean
        divergence, the outermost band's pair 'm/n' or its class; refined,
        what tells cells apart too.
    refine : int
        As orbelle-cli map's --refine: refine the map this many times,
        from 0 (a plain map, the default) to 10. From the grid of xs by ys,
        each round halves along each axis the cells whose runs, or a
        neighbouring cell's, differ across it (in pair or class, or in mean
        by more than `refine_tolerance`) and runs only the new points. The
        map returned has (N - 1) 2^refine + 1 values along an axis of N,
        at most 1025: ``spaced(xs[0], xs[-1], (N - 1) * 2**refine + 1)``,
        orbelle-cli's values to the bit, of which the values given are
        every 2^refine-th (values within a millionth of a step of
        `spaced`'s, as numpy.linspace's, stand for them). Every cell not
        run shows the run of the cell it lies in (`Map.run` says which);
        a region that lies between the corners of the starting cells can
        be missed.
    refine_tolerance : float, optional
        With refine and measure 'mean': means this many degrees apart or
        closer count as alike (1 by default); a TypeError otherwise.
    jobs : int, optional
        Locally, the threads the runs share (every core by default); with
        a client, the threads each task runs on (1 by default).
    client : distributed.Client, optional
        A Dask client: the grid (refined, each round's new points) is cut
        into blocks, each a task a worker runs on its own cores; the
        result is the local one, to the bit.
    block : int, optional
        With a client, about how many runs a task holds.
    mean_from : int
        The first element each mean counts, as orbelle-cli's --mean-from.
    progress : bool or callable, optional
        True shows a progress bar (tqdm's when it is installed, else a
        text bar on standard error); a callable is called as
        ``progress(done, total)`` on the calling thread, with the count of
        runs done, or over Dask of blocks done; None or False shows
        nothing. Refined, the total grows round by round: it counts the
        runs (or blocks) of the rounds known so far, each round's once
        the round before has ended.
    **fixed : float
        The other parameters' values, by name; the defaults otherwise.

    Returns
    -------
    Map
        The results, entry [i, j] for xs[i] and ys[j] (the final values,
        refined).

    Raises
    ------
    TypeError, ValueError
        For an unknown keyword or parameter (the message names the one
        meant), or a value out of its range.
    KeyboardInterrupt
        On Ctrl-C, which stops the runs at once.

    Warns
    -----
    DegenerateRunWarning
        For runs of the model's degenerate values, once for the map (the
        runs made, refined).

    Notes
    -----
    A map whose results would not fit in the memory the process can have
    is refused with MemoryError before its runs start. Ctrl-C stops a local
    map with KeyboardInterrupt, but Python hears it on its main thread
    only: a map called from another thread goes on to its end while the
    main thread gets the KeyboardInterrupt (and the interpreter, exiting,
    waits for that thread). Run a map you may want to stop from the main
    thread, or in a process of its own.

    Examples
    --------
    >>> grid = orbelle.map("M", [120, 130], "MM", [140, 150], measure="class")
    >>> grid.values.tolist()
    [['other', 'disordered'], ['other', 'Fibonacci']]

    Refined twice, from 5 × 5 values to 17 × 17, run where the class
    changes:

    >>> grid = orbelle.map("M", orbelle.spaced(100, 140, 5), "MM", orbelle.spaced(140, 180, 5),
    ...                    refine=2, measure="class")
    >>> grid.shape, grid.xs[:3].tolist(), int(grid.run.sum())
    ((17, 17), [100.0, 102.5, 105.0], 185)
    """
    x, y = _parameter(x_parameter, "x parameter"), _parameter(y_parameter, "y parameter")
    mean_from = _mean_from(mean_from)
    if x == y:
        raise ValueError(f"a map needs two different parameters, not {x_parameter} twice")
    if not isinstance(measure, str) or measure not in _MEASURES:
        raise ValueError(f"measure must be 'mean', 'pair' or 'class', not {measure!r}")
    levels = _whole("refine", refine, 0, _MAX_REFINE)
    tolerance = _refine_tolerance(refine_tolerance, levels, measure)
    x_values, y_values = _value_list(x_parameter, xs), _value_list(y_parameter, ys)
    if levels:
        x_values, y_values = _refined_axes(x_parameter, x_values, y_parameter, y_values, levels)
    _runs(len(x_values) * len(y_values), "a map")
    settings = _fixed(fixed, varied=(x_parameter, y_parameter))
    ordered = [settings[name] for name in PARAMETERS]
    # Refined, the runs known before any is made are the starting grid's.
    step = 1 << levels
    _warn(_orbelle.map_warnings(x, x_values[::step], y, y_values[::step], ordered, _jobs(jobs),
                                None))
    label = f"map of {x_parameter} × {y_parameter}"
    refinement = (_orbelle.Refinement(len(x_values), len(y_values), levels, measure,
                                      tolerance or 0.0) if levels else None)
    if client is None:
        if block is not None:
            raise TypeError("block is the size of a Dask task: give it with a client")
        report, end = _progress(progress, label)
        try:
            if refinement is None:
                result = _orbelle.map(x, x_values, y, y_values, ordered, _jobs(jobs), mean_from,
                                      report)
            else:
                _refined_locally(refinement, x, x_values, y, y_values, ordered, _jobs(jobs),
                                 mean_from, report)
        finally:
            end()
    else:
        from . import _distributed
        if block is not None:
            block = _whole("block", block, 1, _MAX_RUNS)
        report, end = _progress(progress, label, "blocks")
        # A task runs on one of its worker's threads unless told otherwise:
        # the worker's threads are what Dask shares the cores out as.
        try:
            if refinement is None:
                result = _distributed.map(client, x, x_values, y, y_values, ordered,
                                          _jobs(jobs, default=1), block, mean_from, report)
            else:
                _distributed.refine(client, refinement, x, x_values, y, y_values, ordered,
                                    _jobs(jobs, default=1), block, mean_from, report)
        finally:
            end()
    if refinement is not None:
        result = refinement.result(x, x_values, y, y_values)
    _stopped(result["status"])
    _warn(_orbelle.map_warnings(x, x_values, y, y_values, ordered, _jobs(jobs),
                                list(result["status"]),
                                None if refinement is None else result["run"].ravel().tolist()))
    return Map(x_parameter, x_values, y_parameter, y_values, measure, result, mean_from, settings,
               levels, tolerance)


def spaced(start: float, stop: float, count: int) -> _Floats:
    """Values evenly spaced, exactly as orbelle-cli map spaces a
    parameter's values.

    Parameters
    ----------
    start, stop : float
        The first and last values, both included.
    count : int
        How many.

    Returns
    -------
    numpy.ndarray of float
        Value k is start + k (stop - start) / (count - 1), the last one
        stop exactly.

    Notes
    -----
    The values are made with the GIL released, so other Python threads run
    meanwhile, and Ctrl-C stops them with KeyboardInterrupt. A count whose
    array would not fit in the memory the process can have (its address
    space and data limits, its cgroup's limit, the memory the system has
    available) is refused with MemoryError, naming the bytes it needs and
    those there are, before anything is allocated.

    Python hears Ctrl-C on its main thread only: called from another
    thread, spaced() goes on to its end while the main thread gets the
    KeyboardInterrupt.

    Examples
    --------
    >>> orbelle.spaced(0, 1, 5).tolist()
    [0.0, 0.25, 0.5, 0.75, 1.0]
    """
    count = _whole("count", count, 1, _MAX_RUNS)
    # The module's own array: one copy, however many values.
    return _np.asarray(_orbelle.spaced(_number("start", start), _number("stop", stop), count),
                       dtype=_np.float64)


def stepped(start: float, stop: float, step: float) -> _Floats:
    """The values from start by step as long as they do not pass stop,
    exactly as orbelle-cli sweep makes them from the same numbers.

    Each is worked out from start and rounded to as many decimals as start
    and step are written with, so that 135 + 3 × 0.1 is 135.3.

    Parameters
    ----------
    start, stop : float
        The first value, and the one not to pass.
    step : float
        The step, towards stop.

    Returns
    -------
    numpy.ndarray of float
        The values.

    Raises
    ------
    ValueError
        Where the step leads away from stop, or to a million values or
        more.

    Notes
    -----
    As for spaced(): made with the GIL released, stopped by Ctrl-C, and
    refused with MemoryError before anything is allocated when the array
    would not fit; called from a thread other than the main one, it is not
    stopped by Ctrl-C.

    Examples
    --------
    >>> orbelle.stepped(135, 135.3, 0.1).tolist()
    [135.0, 135.1, 135.2, 135.3]
    """
    values = _orbelle.stepped(_number("start", start), _number("stop", stop),
                              _number("step", step))
    if values is None:
        raise ValueError(f"step {step!r} does not lead from {start!r} to {stop!r} in fewer than "
                         "a million values")
    return _np.asarray(values, dtype=_np.float64)


def plot(pattern: Pattern, ax: Any = None) -> Any:
    """Draws the pattern with Matplotlib, as the window paints it.

    Each element is a circle with a black outline, filled red, green or
    blue where the marking says.

    Parameters
    ----------
    pattern : Pattern
        The pattern to draw.
    ax : matplotlib.axes.Axes, optional
        Where to draw it; a new figure's by default.

    Returns
    -------
    matplotlib.axes.Axes
        The axes drawn on.

    Examples
    --------
    >>> ax = orbelle.plot(orbelle.run(Imax=300))
    """
    from . import _plot
    return _plot.plot(pattern, ax)


def plot_sweep(sweep: Sweep, ax: Any = None) -> Any:
    """Draws a sweep with Matplotlib as orbelle-cli's sweep chart does.

    With the divergences kept (``sweep(..., divergences=True)``), the
    density bifurcation diagram: the divergences from element 161 on
    counted per pixel, on a log scale in the chart's colours; over it the
    mean divergence, a line with a gap at each run without a mean, and the
    golden and Lucas angles where they lie on the axis. Without them, the
    mean and the angles alone. Needs Matplotlib.

    Parameters
    ----------
    sweep : Sweep
        The sweep to draw.
    ax : matplotlib.axes.Axes, optional
        Where to draw it; a new figure's by default.

    Returns
    -------
    matplotlib.axes.Axes
        The axes drawn on.

    Examples
    --------
    >>> sweep = orbelle.sweep("MM", [140, 145, 150], Imax=400, divergences=True)
    >>> ax = orbelle.plot_sweep(sweep)
    >>> ax.get_xlabel()
    'MM'
    """
    from . import _plot
    return _plot.plot_sweep(sweep, ax)


def plot_map(map: Map, ax: Any = None) -> Any:
    """Draws a map with Matplotlib as orbelle-cli's map picture does.

    Each run is a cell, coloured by its mean on the map's colour scale, or
    for measure 'pair' and 'class' by its outermost band's pair or class in
    the picture's colours and legend; a run without a mean in its reason's
    colour, outside the scale, and a disordered band's cell paler. The axes
    are the two parameters, at their values. Needs Matplotlib.

    Parameters
    ----------
    map : Map
        The map to draw.
    ax : matplotlib.axes.Axes, optional
        Where to draw it; a new figure's by default.

    Returns
    -------
    matplotlib.axes.Axes
        The axes drawn on.

    Examples
    --------
    >>> grid = orbelle.map("M", [120, 130], "MM", [140, 150], measure="pair", Imax=400)
    >>> ax = orbelle.plot_map(grid)
    >>> ax.get_xlabel(), ax.get_ylabel()
    ('M', 'MM')
    """
    from . import _plot
    return _plot.plot_map(map, ax)


def plot_bands(pattern: Pattern, bands: BandTable, ax: Any = None) -> Any:
    """Draws a pattern's bands and their parastichies with Matplotlib.

    As orbelle-cli's analysis picture does: the pattern in outlines, each
    band's two families of spirals over it, and their legend beside it.
    Neighbouring bands of one pair make one stretch; the four outermost
    stretches with spirals are drawn, each family in its colour: the joins
    from each element to those of its three nearest inner neighbours that
    lie m or n elements before it (its rows' or arms' multiples). Needs
    Matplotlib.

    Parameters
    ----------
    pattern : Pattern
        The pattern.
    bands : BandTable
        Its bands, as ``analyse(pattern)`` gives them.
    ax : matplotlib.axes.Axes, optional
        Where to draw it; a new figure's by default.

    Returns
    -------
    matplotlib.axes.Axes
        The axes drawn on.

    Examples
    --------
    >>> pattern = orbelle.run()
    >>> ax = orbelle.plot_bands(pattern, orbelle.analyse(pattern))
    """
    from . import _plot
    return _plot.plot_bands(pattern, bands, ax)
