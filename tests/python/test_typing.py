"""The package's type hints and the compiled module's stub, held to Debian's
mypy --strict: a typed script of the public API passes, every wrong use in
another is rejected with the error its line names, and the script runs."""

import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

TYPED = Path(__file__).parent / "typed"


def mypy(script, cache):
    """mypy --strict on one script, the package from the build tree checked
    with it (as a package of one's own, not as one installed, whose errors
    mypy keeps quiet): its error lines."""
    env = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    env["MYPYPATH"] = os.environ["PYTHONPATH"]
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--config-file", str(TYPED / "mypy.ini"),
         "--cache-dir", str(cache), "--show-error-codes", "--no-error-summary",
         "--no-color-output", str(TYPED / script)],
        capture_output=True, text=True, env=env, timeout=280)
    assert result.returncode in (0, 1), result.stderr
    return [line for line in result.stdout.splitlines() if ": error: " in line]


@pytest.fixture(scope="module")
def cache(tmp_path_factory):
    return tmp_path_factory.mktemp("mypy-cache")


def test_typed_uses_pass(cache):
    assert mypy("uses.py", cache) == []


def test_wrong_uses_are_rejected(cache):
    expected = set()
    for number, line in enumerate((TYPED / "misuse.py").read_text().splitlines(), start=1):
        if found := re.search(r"# error: ([\w-]+)$", line):
            expected.add((number, found.group(1)))
    assert len(expected) >= 10
    reported = set()
    for line in mypy("misuse.py", cache):
        found = re.match(r"(.*?):(\d+): error: .*\[([\w-]+)\]$", line)
        assert found and Path(found.group(1)).name == "misuse.py", f"outside the script: {line}"
        reported.add((int(found.group(2)), found.group(3)))
    assert reported == expected


def test_typed_uses_run():
    subprocess.run([sys.executable, str(TYPED / "uses.py")], check=True, capture_output=True,
                   env=os.environ, timeout=120)
