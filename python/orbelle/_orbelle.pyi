"""The compiled side of the orbelle package: growth, analysis and batch
runs, the GIL released while they compute."""

from collections.abc import Callable, Sequence
from typing import Literal, NotRequired, TypedDict

import numpy as np
import numpy.typing as npt

_Floats = npt.NDArray[np.float64]
_Wholes = npt.NDArray[np.int64]
_Status = Literal["completed", "faulted", "stopped"]
_Progress = Callable[[int, int], object] | None

PARAMETERS: tuple[str, ...]
DEFAULTS: tuple[float, ...]
VERSION: str
REFINED_MAX_VALUES: int
REFINE_TOLERANCE: float

class Fault(TypedDict):
    kind: str
    cause: str
    element: int | None
    message: str

class Columns(TypedDict):
    index: _Wholes
    angle: _Floats
    divergence: _Floats
    distance: _Floats
    x: _Floats
    y: _Floats
    radius: _Floats
    fill: list[str]

class BandRecord(TypedDict):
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

class DivergenceTable(TypedDict):
    value: _Floats
    element: _Wholes
    divergence: _Floats

class SweepResult(TypedDict):
    mean: _Floats
    no_mean: list[str]
    deviation: _Floats
    last: _Floats
    fault: list[str]
    fault_kind: list[str]
    status: list[_Status]
    m: _Wholes
    n: _Wholes
    pair_class: list[str]
    share: _Floats
    divergences: NotRequired[DivergenceTable]

class MapResult(TypedDict):
    mean: _Floats
    no_mean: list[str]
    m: _Wholes
    n: _Wholes
    rows: _Wholes
    arms: _Wholes
    share: _Floats
    neighbour_share: _Floats
    pair_class: list[str]
    fault: list[str]
    fault_kind: list[str]
    status: list[_Status]
    run: NotRequired[npt.NDArray[np.bool_]]

class GrownPattern:
    @property
    def status(self) -> _Status: ...
    @property
    def mean(self) -> float | None: ...
    @property
    def fault(self) -> Fault | None: ...
    @property
    def elements(self) -> int: ...
    def columns(self) -> Columns: ...
    def bands(self, count: int) -> list[BandRecord]: ...

def grow(values: Sequence[float], mean_from: int = 161) -> GrownPattern: ...
def sweep(parameter: int, values: Sequence[float], fixed: Sequence[float], jobs: int,
          mean_from: int = 161, divergences: bool = False,
          progress: _Progress = None) -> SweepResult: ...
def map(x_parameter: int, xs: Sequence[float], y_parameter: int, ys: Sequence[float],
        fixed: Sequence[float], jobs: int, mean_from: int = 161,
        progress: _Progress = None) -> MapResult: ...
class CellRuns:
    def __len__(self) -> int: ...

def map_cells(x_parameter: int, xs: Sequence[float], y_parameter: int, ys: Sequence[float],
              cells_x: Sequence[int] | _Wholes, cells_y: Sequence[int] | _Wholes,
              fixed: Sequence[float],
              jobs: int, mean_from: int = 161, progress: _Progress = None) -> CellRuns: ...

class Refinement:
    def __init__(self, x_count: int, y_count: int, levels: int,
                 measure: Literal["mean", "pair", "class"], tolerance: float) -> None: ...
    def pending(self) -> tuple[_Wholes, _Wholes]: ...
    def accept(self, pieces: Sequence[CellRuns]) -> None: ...
    @property
    def done(self) -> bool: ...
    @property
    def run_count(self) -> int: ...
    def result(self, x_parameter: int, xs: Sequence[float], y_parameter: int,
               ys: Sequence[float]) -> MapResult: ...

def run_warnings(values: Sequence[float], completed: bool | None) -> list[tuple[str, str]]: ...
def sweep_warnings(parameter: int, values: Sequence[float], fixed: Sequence[float], jobs: int,
                   statuses: Sequence[str] | None) -> list[tuple[str, str]]: ...
def map_warnings(x_parameter: int, xs: Sequence[float], y_parameter: int, ys: Sequence[float],
                 fixed: Sequence[float], jobs: int, statuses: Sequence[str] | None,
                 ran: Sequence[bool] | None = None) -> list[tuple[str, str]]: ...
def spaced(start: float, stop: float, count: int) -> _Floats: ...
def stepped(start: float, stop: float, step: float) -> _Floats | None: ...
def require_batch_room(kind: str, runs: int) -> None: ...
