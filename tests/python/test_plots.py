"""plot_map(), plot_sweep() and plot_bands() against orbelle-cli's pictures
of the same runs and the colour table both read; Pattern._repr_png_ as
orbelle-cli's PNG, or Matplotlib's without the pictures module."""

import html
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

import orbelle
from orbelle import _colours, _pictures
from clitools import CLI, cli, needs_cli

matplotlib = pytest.importorskip("matplotlib")
matplotlib.use("Agg")
import matplotlib.axes  # noqa: E402
import matplotlib.image  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.collections import LineCollection  # noqa: E402
from PIL import Image  # noqa: E402

SOURCE_TABLE = Path(__file__).resolve().parents[2] / "data" / "colours.json"
TABLE = json.loads(SOURCE_TABLE.read_text(encoding="utf-8"))

# orbelle-cli's map layout at its default 1000 pixels: where the cells go.
MAP_PLOT = (100, 84, 640, 606)  # left, top, width, height


def hex_channels(colour):
    return tuple(int(colour[k:k + 2], 16) for k in (1, 3, 5))


def channels(rgba):
    return tuple(int(round(c * 255)) for c in rgba[:3])


@pytest.fixture
def axes():
    figure = plt.figure()
    yield figure.add_subplot()
    plt.close(figure)


def legend_labels(ax):
    return [text.get_text() for text in ax.get_legend().get_texts()]


def cli_png_text(path):
    with Image.open(path) as image:
        return dict(image.text)


def svg_texts(path):
    text = Path(path).read_text(encoding="utf-8")
    return [html.unescape(t.strip()) for t in re.findall(r"<text[^>]*>([^<]*)</text>", text, re.S)]


def test_package_table_is_the_source():
    # The copy the package reads is the file the pictures are built from.
    installed = Path(_colours.__file__).with_name("colours.json")
    assert installed.read_bytes() == SOURCE_TABLE.read_bytes()
    assert _colours.table() == TABLE


# A map with ordered and disordered cells, runs with an empty zone (M past
# MM) and without a divergence to average (Imax under 161).
MAP_AXES = ("M", [100, 112, 124, 136, 148, 160], "Imax", [150, 300, 450, 600])
MAP_FIXED = {"MM": 150}


@pytest.fixture(scope="module", params=["mean", "pair", "class"])
def maps(request, tmp_path_factory):
    import warnings
    x, xs, y, ys = MAP_AXES
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", orbelle.DegenerateRunWarning)
        grid = orbelle.map(x, xs, y, ys, measure=request.param, **MAP_FIXED)
    pictures = None
    if CLI is not None:
        folder = tmp_path_factory.mktemp("map")
        png, svg = folder / "map.png", folder / "map.svg"
        cli("map", x, str(xs[0]), str(xs[-1]), str(len(xs)), y, str(ys[0]), str(ys[-1]),
            str(len(ys)), "--MM", "150", "--measure", request.param, "--png", str(png),
            "--svg", str(svg))
        pictures = (png, svg)
    return grid, pictures


@needs_cli
def test_map_cells_and_legend_are_cli_s(maps, axes):
    grid, (png, svg) = maps
    drawn = orbelle.plot_map(grid, ax=axes)
    assert drawn is axes
    assert (drawn.get_xlabel(), drawn.get_ylabel()) == (grid.x_parameter, grid.y_parameter)
    image = drawn.images[0].get_array()
    columns, rows = grid.shape
    assert image.shape[:2] == (rows, columns)
    # Each cell's colour where orbelle-cli's picture has that cell.
    picture = np.asarray(Image.open(png).convert("RGB"))
    left, top, width, height = MAP_PLOT
    for i in range(columns):
        for j in range(rows):
            x0, x1 = left + i * width // columns, left + (i + 1) * width // columns
            y1 = top + height - j * height // rows
            y0 = top + height - (j + 1) * height // rows
            expected = tuple(int(c) for c in picture[(y0 + y1) // 2, (x0 + x1) // 2])
            assert channels(image[j, i]) == expected, (grid.xs[i], grid.ys[j])
    # The legend is the picture's: its last texts, after the legend's
    # title or the scale's last tick.
    labels = legend_labels(drawn)
    texts = svg_texts(svg)
    assert labels == texts[-len(labels):]
    before = texts[-len(labels) - 1]
    if grid.measure == "mean":
        float(before)
    else:
        assert before == TABLE["map"]["legendTitle"]
    assert set(grid.no_mean.ravel()) >= {"", "empty zone", "no mean"}


@pytest.mark.filterwarnings("ignore::orbelle.DegenerateRunWarning")
def test_class_map_cells_are_the_table_s(axes):
    grid = orbelle.map("M", [110, 130, 150], "MM", [140, 150, 160], measure="class", Imax=400)
    image = orbelle.plot_map(grid, ax=axes).images[0].get_array()
    table = TABLE["map"]
    for i in range(len(grid.xs)):
        for j in range(len(grid.ys)):
            entry = next(e for e in table["classes"] if grid.pair_class[i, j] in e["classes"])
            if grid.rows[i, j] > 0 and "other" in entry["classes"]:
                entry = next(e for e in table["classes"] if "rows" in e["classes"])
            colour = hex_channels(entry["colour"])
            if grid.no_mean[i, j]:
                colour = hex_channels(next(e["colour"] for e in table["noMean"]
                                           if e["label"] == grid.no_mean[i, j]))
            elif grid.share[i, j] < table["disordered"]["share"]:
                colour = tuple(int(math.floor(c + (255 - c) * table["disordered"]["paleness"]
                                              + 0.5)) for c in colour)
            assert channels(image[j, i]) == colour, (grid.xs[i], grid.ys[j])


# A sweep through an empty zone (MM under M = 130) and ordered runs, as
# orbelle-cli sweep MM 120 160 4 makes it.
SWEEP_STEPS = ("120", "160", "4")
SWEEP_VALUES = orbelle.stepped(*map(float, SWEEP_STEPS))


@pytest.fixture(scope="module")
def sweeps():
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", orbelle.DegenerateRunWarning)
        return {kept: orbelle.sweep("MM", SWEEP_VALUES, Imax=600, divergences=kept)
                for kept in (False, True)}


@pytest.fixture(scope="module")
def cli_sweep_legend(tmp_path_factory):
    if CLI is None:
        return None
    png = tmp_path_factory.mktemp("sweep") / "sweep.png"
    cli("sweep", "MM", *SWEEP_STEPS, "--Imax", "600", "--plot", str(png))
    description = cli_png_text(png)["Description"].split("; ")
    # The title, then the legend's names, then the notes (sentences).
    legends = []
    for part in description[1:]:
        if part.endswith("."):
            break
        legends.append(part)
    return legends


@pytest.mark.parametrize("kept", [True, False], ids=["with-divergences", "mean-only"])
def test_sweep_mean_line_and_references(sweeps, kept, axes):
    sweep = sweeps[kept]
    drawn = orbelle.plot_sweep(sweep, ax=axes)
    assert drawn is axes
    table = TABLE["sweep"]
    mean_colour = tuple(c / 255 for c in hex_channels(table["mean"]["colour"]))
    line = next(line for line in drawn.lines
                if line.get_color() == mean_colour and line.get_linestyle() == "-")
    x, y = line.get_xdata(), line.get_ydata()
    np.testing.assert_array_equal(x, sweep.values)
    gaps = sweep.no_mean != ""
    assert gaps.any() and not gaps.all()
    assert np.isnan(y[gaps]).all()
    np.testing.assert_array_equal(y[~gaps], sweep.mean[~gaps])
    low, high = drawn.get_ylim()
    for reference in table["references"]:
        found = [line for line in drawn.lines if list(line.get_ydata()) == [reference["angle"]] * 2]
        assert bool(found) == (low <= reference["angle"] <= high), reference["label"]
        for line in found:
            assert channels(line.get_color()) == hex_channels(reference["colour"])
    assert bool(drawn.images) == kept


@needs_cli
@pytest.mark.parametrize("kept", [True, False], ids=["with-divergences", "mean-only"])
def test_sweep_legend_is_cli_s(sweeps, cli_sweep_legend, kept, axes):
    labels = legend_labels(orbelle.plot_sweep(sweeps[kept], ax=axes))
    density = TABLE["sweep"]["density"]["label"].replace("%1", "161")
    assert cli_sweep_legend[0] == density
    assert labels == (cli_sweep_legend if kept else cli_sweep_legend[1:])


def test_sweep_density_in_the_chart_s_colours(sweeps, axes):
    image = orbelle.plot_sweep(sweeps[True], ax=axes).images[0].get_array()
    drawn = image[..., 3] > 0
    assert drawn.any() and not drawn.all()
    colours = {channels(pixel) for pixel in image[drawn]}
    viridis = [hex_channels(c) for c in TABLE["sweep"]["density"]["viridis"]]
    palest = TABLE["sweep"]["density"]["palest"]
    # The densest pixel is viridis's darkest, a lone divergence its palest
    # in use; every colour is one of the log scale's.
    assert viridis[0] in colours
    assert viridis[round(palest * (len(viridis) - 1))] in colours
    scale = [_colours.viridis(p) for p in np.linspace(0, palest, 4001)]
    assert all(any(max(abs(a - b) for a, b in zip(colour, s)) <= 1 for s in scale)
               for colour in colours)


# Ordered spirals; another class; a short run; disordered outer bands with
# inner ones left undrawn; rows (an empty zone).
PATTERNS = {"Fibonacci": {}, "other": {"M": 140, "MM": 160}, "short": {"Imax": 250},
            "undrawn": {"M": 100, "MM": 170}, "rows": {"M": 150, "MM": 140},
            "no-pair": {"Imax": 4}, "seeds-only": {"Imax": 3}}


@needs_cli
@pytest.mark.filterwarnings("ignore::orbelle.DegenerateRunWarning")
@pytest.mark.parametrize("name", PATTERNS, ids=list(PATTERNS))
def test_bands_drawn_as_cli_s_analysis(name, axes, tmp_path):
    parameters = PATTERNS[name]
    pattern = orbelle.run(**parameters)
    bands = orbelle.analyse(pattern)
    drawn = orbelle.plot_bands(pattern, bands, ax=axes)
    assert drawn is axes
    png, svg = tmp_path / "analysis.png", tmp_path / "analysis.svg"
    args = [a for k, v in parameters.items() for a in (f"--{k}", str(v))]
    cli("analyse", *args, "--png", str(png), "--svg", str(svg))
    description = cli_png_text(png)["Description"]
    drawn_part, _, note = description.split("drawn: ", 1)[1].partition(". ")
    drawn_rows = [] if drawn_part == "none" else drawn_part.split("; ")
    table = TABLE["analysis"]
    labels = legend_labels(drawn)
    assert drawn.get_legend().get_title().get_text() == table["heading"]
    assert labels[0] == table["key"]
    rows = [label for label in labels if "–" in label and "elements" not in label]
    assert rows == drawn_rows
    assert (labels[-1] == note) if note else not labels[-1].startswith("Not drawn")
    # The legend's texts as the picture's, each family's label beside its
    # stretch (the note aside, which the picture wraps).
    texts = svg_texts(svg)
    heading = texts.index(table["heading"])
    shown = labels[:-1] if note else labels
    assert shown == texts[heading + 1:heading + 1 + len(shown)]
    after = texts[heading + 1 + len(shown):]
    assert after[0].startswith(note.split(":")[0]) if note else not after
    # Each stretch's families in its colours, outermost first: each join
    # m or n elements long, within its stretch.
    collections = [c for c in drawn.collections if isinstance(c, LineCollection)]
    assert bool(collections) == any(band.m or band.rows or band.arms for band in bands)
    families = [tuple(hex_channels(f[k]) for k in ("m", "n")) for f in table["families"]]
    by_band = {(band.first, band.last): band for band in bands}
    x, y = pattern.x, pattern.y
    for collection in collections:
        colour = channels(collection.get_colors()[0])
        place, family = next((p, f.index(colour)) for p, f in enumerate(families) if colour in f)
        assert place < len(rows)
        for (x0, y0), (x1, y1) in collection.get_segments():
            inner = int(np.flatnonzero((x == x0) & (y == y0))[0]) + 1
            outer = int(np.flatnonzero((x == x1) & (y == y1))[0]) + 1
            band = next(b for (first, last), b in by_band.items() if first <= outer <= last)
            step = outer - inner
            if band.rows or band.arms:
                assert step % (band.rows or band.arms) == 0
            else:
                assert step == (band.m, band.n)[family]


PNG_RUNS = {"defaults": {}, "fractional": {"MM": 150.5, "Imax": 500},
            "mean-from": {"M": 128, "mean_from": 300}}


@needs_cli
@pytest.mark.parametrize("name", PNG_RUNS, ids=list(PNG_RUNS))
def test_repr_png_is_cli_s_png(name):
    assert os.path.isfile(_pictures.module_path())
    pattern = orbelle.run(**PNG_RUNS[name])
    made = pattern._repr_png_()
    command = _pictures.command(pattern, orbelle.PARAMETERS)
    written = subprocess.run([CLI, *command.split()[1:]], capture_output=True, timeout=120,
                             check=True).stdout
    assert made == written
    assert cli_png_text(io.BytesIO(made))["Parameters"] == command


def test_repr_png_falls_back_to_matplotlib(monkeypatch):
    monkeypatch.setattr(_pictures, "_use_module", False)
    pattern = orbelle.run(Imax=300)
    made = pattern._repr_png_()
    with Image.open(io.BytesIO(made)) as image:
        assert image.format == "PNG"
        assert image.size == (_pictures.DEFAULT_SIDE, _pictures.DEFAULT_SIDE)
        assert "Parameters" not in image.text


def test_package_without_the_module_draws_with_matplotlib(tmp_path):
    # A copy of the package: the module's place, relative to it, is empty.
    copy = tmp_path / "orbelle"
    shutil.copytree(Path(orbelle.__file__).parent, copy)
    script = ("import io, orbelle, sys; from orbelle import _pictures\n"
              "from PIL import Image\n"
              "png = orbelle.run(Imax=300)._repr_png_()\n"
              "maps = open('/proc/self/maps').read()\n"
              "print(_pictures._load() is None, 'libQt6Gui' in maps,"
              " Image.open(io.BytesIO(png)).size)\n")
    env = dict(os.environ, PYTHONPATH=str(tmp_path), MPLBACKEND="Agg")
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env,
                         check=True, timeout=120).stdout
    assert out.split("\n")[0] == f"True False {(_pictures.DEFAULT_SIDE,) * 2}"


@needs_cli
def test_qt_loaded_only_for_a_picture():
    script = ("import orbelle\n"
              "pattern = orbelle.run(Imax=200)\n"
              "def qt(): return 'libQt6Gui' in open('/proc/self/maps').read()\n"
              "before = qt(); pattern._repr_png_(); print(before, qt())\n")
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=os.environ, check=True, timeout=120).stdout
    assert out.split() == ["False", "True"]
