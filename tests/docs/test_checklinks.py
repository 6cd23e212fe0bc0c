"""The link checker itself: it must catch each kind of broken link, and
pass what GitHub renders as working."""

import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import checklinks  # noqa: E402

GUIDE = """# The guide

## Sweeps and maps: `--plot`

## Notes

## Notes

Some text.
"""


def tree(tmp_path, readme):
    (tmp_path / "docs").mkdir()
    (tmp_path / "docs" / "guide.md").write_text(GUIDE, encoding="utf-8")
    (tmp_path / "docs" / "picture.png").write_bytes(b"\x89PNG")
    (tmp_path / "README.md").write_text(readme, encoding="utf-8")
    return list(checklinks.problems(tmp_path))


BROKEN = [
    pytest.param("[guide](docs/gide.md)", "no such file", id="missing-page"),
    pytest.param("![a picture](docs/pictur.png)", "no such file", id="missing-image"),
    pytest.param('<img src="docs/none.svg" alt="x">', "no such file", id="missing-html-image"),
    pytest.param("[x](docs/guide.md#sweeps)", "no heading", id="anchor-cut-short"),
    pytest.param("[x](docs/guide.md#Notes)", "no heading", id="anchor-in-capitals"),
    pytest.param("[x](docs/guide.md#notes-2)", "no heading", id="third-of-two-headings"),
    pytest.param("[x](#nowhere)", "no heading", id="anchor-in-same-page"),
    pytest.param("[ref]: docs/missing.md\n\n[x][ref]", "no such file", id="reference-link"),
    pytest.param("[![badge](docs/picture.png)](docs/gone.md)", "no such file",
                 id="link-around-image"),
]


@pytest.mark.parametrize("readme, complaint", BROKEN)
def test_a_broken_link_is_reported_with_its_line(tmp_path, readme, complaint):
    found = tree(tmp_path, "# Title\n\n" + readme + "\n")
    assert len(found) == 1, found
    assert found[0].startswith("README.md:3:") and complaint in found[0]


WORKING = [
    pytest.param("[guide](docs/guide.md)", id="page"),
    pytest.param("![a picture](docs/picture.png)", id="image"),
    pytest.param('[x](docs/guide.md "the guide")', id="title"),
    pytest.param("[x](docs/guide.md#sweeps-and-maps---plot)", id="punctuation-dropped"),
    pytest.param("[x](docs/guide.md#notes-1)", id="repeated-heading"),
    pytest.param("[x](#title)", id="same-page"),
    pytest.param("[x](https://example.org/missing.md)", id="other-site"),
    pytest.param("`[x](docs/missing.md)`", id="code-span"),
    pytest.param("```\n[x](docs/missing.md)\n```", id="fenced-code"),
    pytest.param("text\n\n    [x](docs/missing.md)", id="indented-code"),
    pytest.param("[x](docs)", id="folder"),
]


@pytest.mark.parametrize("readme", WORKING)
def test_a_working_link_passes(tmp_path, readme):
    assert tree(tmp_path, "# Title\n\n" + readme + "\n") == []


def test_a_page_of_docs_links_relative_to_its_own_folder(tmp_path):
    tree(tmp_path, "# Title\n")
    (tmp_path / "docs" / "other.md").write_text(
        "[back](../README.md#title) [here](guide.md) [there](docs/guide.md)\n", encoding="utf-8")
    found = list(checklinks.problems(tmp_path))
    assert found == ["docs/other.md:1: docs/guide.md: no such file"]
