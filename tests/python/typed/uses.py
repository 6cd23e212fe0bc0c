"""The public API as a typed script uses it; mypy --strict passes it, and
it runs."""

import numpy as np
import numpy.typing as npt

import orbelle


def outermost(pattern: orbelle.Pattern) -> str:
    band: orbelle.Band = orbelle.analyse(pattern)[-1]
    return f"{band.pair or 'no pair'} {band.pair_class} from {band.first}"


def progress(done: int, total: int) -> None:
    assert 0 <= done <= total


def main() -> None:
    pattern = orbelle.run(Imax=300, mean_from=200)
    mean: float | None = pattern.mean
    angles: npt.NDArray[np.float64] = pattern.angle
    print(mean, pattern.mean_from, angles[:3], outermost(pattern))
    bands: orbelle.BandTable = orbelle.analyse(pattern, bands=3)
    print(bands.to_pandas().shape)
    try:
        orbelle.run(Imax=2001)
    except orbelle.RunFault as fault:
        element: int | None = fault.element
        print(fault.kind, element)

    values = orbelle.stepped(140, 150, 5)
    sweep = orbelle.sweep("MM", values, Imax=300, jobs=2, progress=progress, divergences=True)
    reasons: npt.NDArray[np.str_] = sweep.no_mean
    print(sweep.parameter, sweep.mean_from, reasons, sweep.to_pandas().columns)
    if sweep.divergences is not None:
        print(len(sweep.divergences), sweep.divergences.to_pandas().shape)
    print(sweep.to_xarray().sizes)

    grid: orbelle.Map = orbelle.map("M", orbelle.spaced(120, 130, 2), "MM", [140.0, 150.0],
                                    measure="pair", Imax=300, progress=False)
    shape: tuple[int, int] = grid.shape
    print(grid.x_parameter, grid.y_parameter, shape, grid.values, grid.pair, grid.fault_kind)
    print(grid.to_pandas().shape, grid.to_xarray()["pair"].dims)
    refined = orbelle.map("M", orbelle.spaced(120, 130, 3), "MM", [140.0, 150.0], refine=1,
                          refine_tolerance=2.0, Imax=300, progress=progress)
    run: npt.NDArray[np.bool_] = refined.run
    levels: int = refined.refine
    tolerance: float | None = refined.refine_tolerance
    print(refined.shape, run.sum(), levels, tolerance, refined.to_pandas()["run"].sum())
    defaults: dict[str, float] = orbelle.DEFAULTS
    print(orbelle.PARAMETERS[0], defaults["Imax"])


if __name__ == "__main__":
    main()
