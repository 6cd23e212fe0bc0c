"""The examples in the package's docstrings give what they say they give."""

import doctest

import pytest

import orbelle

FINDER = doctest.DocTestFinder()
EXAMPLES = [test for test in FINDER.find(orbelle, globs={"orbelle": orbelle}) if test.examples]


def test_every_public_name_has_an_example():
    shown = {test.name for test in EXAMPLES}
    assert {f"orbelle.{name}" for name in orbelle.__all__
            if callable(getattr(orbelle, name))} <= shown


@pytest.mark.parametrize("test", EXAMPLES, ids=[test.name for test in EXAMPLES])
def test_docstring_examples(test):
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.failures == 0, f"{runner.failures} of {runner.tries} examples of {test.name} failed"
