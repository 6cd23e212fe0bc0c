"""The Python examples of README.md and docs/python.md run as written
against the module as built, so that a renamed attribute or keyword
cannot leave the guide behind."""

import pathlib
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BLOCK = re.compile(r"^```python\n(.*?)^```", re.M | re.S)
PAGES = ("README.md", "docs/python.md")


def blocks(page):
    """A page's Python blocks and the line each starts on. A Dask
    cluster's blocks are left out: they need a cluster (and the first one
    a thousand-by-thousand map), and python-dask tests those calls."""
    text = (ROOT / page).read_text(encoding="utf-8")
    for match in BLOCK.finditer(text):
        if "Client(" not in match.group(1):
            yield text[:match.start()].count("\n") + 2, match.group(1)


@pytest.mark.parametrize("page", PAGES)
def test_examples_run_in_the_order_they_are_read(page):
    import matplotlib
    matplotlib.use("Agg")
    found = list(blocks(page))
    assert found, f"no Python example found in {page}"
    # One namespace a page, as a reader going down it has one session.
    namespace = {}
    for line, code in found:
        exec(compile("\n" * (line - 1) + code, str(ROOT / page), "exec"), namespace)
