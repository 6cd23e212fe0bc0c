"""The Python examples of README.md and docs/python.md run as written
against the module as built, so that a renamed attribute or keyword
cannot leave the guide behind."""

import pathlib
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BLOCK = re.compile(r"^```python\n(.*?)^```", re.M | re.S)


def blocks():
    for page in ("README.md", "docs/python.md"):
        text = (ROOT / page).read_text(encoding="utf-8")
        for number, match in enumerate(BLOCK.finditer(text), 1):
            code = match.group(1)
            line = text[:match.start()].count("\n") + 2
            # A Dask cluster's blocks need a cluster (and the first one
            # a thousand-by-thousand map): python-dask tests those calls.
            marks = [pytest.mark.skip(reason="needs a Dask cluster")] if "Client(" in code else []
            yield pytest.param(page, line, code, id=f"{page}-{number}", marks=marks)


@pytest.mark.parametrize("page, line, code", list(blocks()))
def test_example_runs(page, line, code):
    import matplotlib
    matplotlib.use("Agg")
    exec(compile("\n" * (line - 1) + code, str(ROOT / page), "exec"), {})


def test_the_pages_have_examples():
    assert [p for p in blocks() if not p.marks], "no Python example found to run"
