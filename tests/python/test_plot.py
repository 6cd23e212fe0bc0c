"""plot(): one circle per element, at its place, of its size, in its fill;
and Matplotlib only on demand."""

import os
import subprocess
import sys

import numpy as np
import pytest

import orbelle

matplotlib = pytest.importorskip("matplotlib")
matplotlib.use("Agg")
import matplotlib.axes  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.patches import Circle  # noqa: E402

FILL_COLOURS = {"red": (1, 0, 0, 1), "green": (0, 1, 0, 1), "blue": (0, 0, 1, 1)}


def drawn_circles(ax):
    """Centre, radius, face and edge colour of every circle drawn, as
    patches or within collections, in data coordinates."""
    circles = []
    for patch in ax.patches:
        if isinstance(patch, Circle):
            fill = patch.get_facecolor() if patch.get_fill() else (0, 0, 0, 0)
            circles.append((*patch.center, patch.radius, tuple(fill), tuple(patch.get_edgecolor())))
    for collection in ax.collections:
        paths = collection.get_paths()
        faces = np.broadcast_to(collection.get_facecolor(), (len(paths), 4)) \
            if len(collection.get_facecolor()) else np.zeros((len(paths), 4))
        edges = np.broadcast_to(collection.get_edgecolor(), (len(paths), 4))
        for path, face, edge in zip(paths, faces, edges):
            (x0, y0), (x1, y1) = path.vertices.min(axis=0), path.vertices.max(axis=0)
            circles.append(((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, tuple(face), tuple(edge)))
    return circles


@pytest.fixture(scope="module")
def pattern():
    # Short marking periods, so that every fill shows many times.
    return orbelle.run(Imax=400, A=3, B=5, C=7)


@pytest.mark.parametrize("given", [False, True], ids=["new-axes", "given-axes"])
def test_plot_draws_each_element(pattern, given):
    ax = plt.figure().add_subplot() if given else None
    drawn = orbelle.plot(pattern, ax=ax)
    try:
        assert isinstance(drawn, matplotlib.axes.Axes)
        if given:
            assert drawn is ax
        circles = drawn_circles(drawn)
        assert len(circles) == len(pattern)
        x, y, radius, faces, edges = zip(*circles)
        # The canvas's coordinates, or the same from its centre at 350, 350.
        offset = 350 if abs(x[0] - pattern.x[0]) > 1 else 0
        np.testing.assert_allclose(x, pattern.x + offset, rtol=1e-9, atol=1e-9)
        np.testing.assert_allclose(y, pattern.y + offset, rtol=1e-9, atol=1e-9)
        np.testing.assert_allclose(radius, pattern.radius, rtol=1e-9)
        assert set(pattern.fill) == {"none", "red", "green", "blue"}
        for fill, face, edge in zip(pattern.fill, faces, edges):
            if fill == "none":
                assert face[3] == 0, "an unmarked element is drawn filled"
            else:
                assert face == FILL_COLOURS[fill], fill
            assert edge[:3] == (0, 0, 0) and edge[3] > 0, "outlines are black"
        # y runs downward, as on the canvas, so the picture is not mirrored.
        assert drawn.yaxis_inverted()
    finally:
        plt.close(drawn.figure)


def test_import_leaves_matplotlib_out():
    script = "import sys, orbelle; orbelle.run(Imax=200); print('matplotlib' in sys.modules)"
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=os.environ, check=True).stdout
    assert out.strip() == "False"
