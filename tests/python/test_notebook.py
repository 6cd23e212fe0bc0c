"""The worked example in docs/ runs from top to bottom as a reader's
Jupyter runs it, its checks of the textbook facts hold, and every figure
and picture it makes reaches the notebook."""

import os
import subprocess
import sys
from pathlib import Path

import nbformat
import pytest

NOTEBOOK = Path(__file__).resolve().parents[2] / "docs" / "orbelle.ipynb"


@pytest.fixture(scope="module")
def executed(tmp_path_factory):
    out = tmp_path_factory.mktemp("notebook")
    env = dict(os.environ)
    # Jupyter's own inline backend shows the figures; Agg would swallow them.
    env.pop("MPLBACKEND", None)
    env["PYTHONPATH"] = os.path.abspath(env["PYTHONPATH"])
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    result = subprocess.run(
        [sys.executable, "-m", "jupyter", "nbconvert", "--to", "notebook", "--execute",
         "--ExecutePreprocessor.timeout=600", "--ExecutePreprocessor.kernel_name=python3",
         "--output-dir", str(out), str(NOTEBOOK)],
        capture_output=True, text=True, env=env, timeout=900)
    assert result.returncode == 0, result.stderr[-4000:]
    return nbformat.read(out / NOTEBOOK.name, as_version=4)


def outputs(cell, kind):
    return [o for o in cell.get("outputs", []) if kind in o.get("data", {})]


def test_the_stored_notebook_has_no_outputs():
    # Outputs are made by running it, never kept in the repository.
    stored = nbformat.read(NOTEBOOK, as_version=4)
    assert all(not cell.get("outputs") for cell in stored.cells if cell.cell_type == "code")


def test_every_cell_runs_without_an_error(executed):
    errors = [o for cell in executed.cells for o in cell.get("outputs", [])
              if o.get("output_type") == "error"]
    assert errors == []


@pytest.mark.parametrize("call", ["\npattern", "ax.semilogy", "orbelle.plot_bands",
                                  "orbelle.plot_sweep", "orbelle.plot_map"],
                         ids=["pattern", "running-mean", "bands", "sweep", "map"])
def test_each_picture_reaches_the_notebook(executed, call):
    # A pattern left last in its cell shows itself; the plots show their figure.
    cells = [cell for cell in executed.cells if cell.cell_type == "code"
             and (cell.source.endswith(call) if call == "\npattern" else call in cell.source)]
    assert cells and all(outputs(cell, "image/png") for cell in cells)


@pytest.mark.parametrize("shown", ["\nbands", "\nsweep", "\ncells"],
                         ids=["band-table", "sweep", "map-dataset"])
def test_each_table_shows_as_html(executed, shown):
    cells = [cell for cell in executed.cells
             if cell.cell_type == "code" and cell.source.endswith(shown)]
    assert cells and all(outputs(cell, "text/html") for cell in cells)
