"""The reference's checks themselves: docs/reference's own settings, run on
a small stand-in for the module, must pass a fully documented name and
fail each kind of gap."""

import os
import pathlib
import shutil
import subprocess
import sys
import textwrap

import pytest

REFERENCE = pathlib.Path(__file__).resolve().parents[2] / "docs" / "reference"

GOOD = '''
def good(pattern, bands=None):
    """Reads a pattern's bands.

    Parameters
    ----------
    pattern : Pattern
        What to read.
    bands : int, optional
        How many bands.

    Returns
    -------
    list
        The bands.

    Examples
    --------
    >>> good(1)
    [1]
    """
    return [pattern]
'''

STAND_INS = {
    "undocumented": ("def undocumented(x):\n    return x\n", "has no docstring"),
    "parameter_missing": (GOOD.replace("good", "parameter_missing").replace(
        "    bands : int, optional\n        How many bands.\n", ""), "PR01"),
    "returns_missing": (GOOD.replace("good", "returns_missing").replace(
        "    Returns\n    -------\n    list\n        The bands.\n\n", ""), "RT01"),
    "example_missing": (GOOD.replace("good", "example_missing").split("    Examples")[0]
                        + '    """\n    return [pattern]\n', "EX01"),
    "unknown_parameter": (GOOD.replace("good", "unknown_parameter").replace(
        "def unknown_parameter(pattern, bands=None)", "def unknown_parameter(pattern)"),
        "PR02"),
    "ClassWithoutExample": ('class ClassWithoutExample:\n    """A thing."""\n', "EX01"),
    "MethodWithoutReturns": (textwrap.dedent('''
        class MethodWithoutReturns:
            """A thing.

            Examples
            --------
            >>> MethodWithoutReturns()
            """

            def to_pandas(self):
                """A table."""
                return 1
        '''), "RT01"),
}


def build(tmp_path, names, documented):
    package = tmp_path / "module" / "orbelle"
    package.mkdir(parents=True)
    source = "__version__ = '0'\n__all__ = %r\n" % (names,)
    source += GOOD + "".join(STAND_INS[name][0] for name in names if name in STAND_INS)
    (package / "__init__.py").write_text(source, encoding="utf-8")
    pages = tmp_path / "pages"
    pages.mkdir()
    for name in ("conf.py", "publicnames.py"):
        shutil.copy(REFERENCE / name, pages / name)
    directives = "".join(
        f".. auto{'class' if name[0].isupper() else 'function'}:: {name}\n\n"
        for name in documented)
    (pages / "index.rst").write_text(f"Stand-in\n========\n\n.. module:: orbelle\n\n{directives}",
                                     encoding="utf-8")
    environment = dict(os.environ, PYTHONPATH=str(tmp_path / "module"), PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run(
        [sys.executable, "-m", "sphinx", "-E", "-W", "--keep-going", "-n", "-q", "-b", "html",
         str(pages), str(tmp_path / "html")],
        env=environment, capture_output=True, text=True, timeout=120)


def test_a_fully_documented_name_passes(tmp_path):
    done = build(tmp_path, ["good"], ["good"])
    assert done.returncode == 0, done.stderr


@pytest.mark.parametrize("name", sorted(STAND_INS))
def test_a_gap_in_a_public_name_fails_the_build(tmp_path, name):
    done = build(tmp_path, ["good", name], ["good", name])
    assert done.returncode != 0
    complaint = STAND_INS[name][1]
    assert complaint in done.stderr and name in done.stderr, done.stderr
    assert "orbelle.good" not in done.stderr


def test_a_public_name_left_out_of_the_reference_fails_the_build(tmp_path):
    done = build(tmp_path, ["good", "undocumented"], ["good"])
    assert done.returncode != 0
    assert "orbelle.undocumented is in __all__ but not in the reference" in done.stderr
