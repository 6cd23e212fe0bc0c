"""Drawing a pattern with Matplotlib, imported only when asked for."""

from matplotlib.collections import PatchCollection
from matplotlib.patches import Circle

# The marking colours as the window fills its circles, and its black pen.
_FILLS = {"none": "none", "red": (1.0, 0.0, 0.0), "green": (0.0, 1.0, 0.0),
          "blue": (0.0, 0.0, 1.0)}


def plot(pattern, ax=None):
    if ax is None:
        import matplotlib.pyplot as plt
        _, ax = plt.subplots(figsize=(6, 6))
    circles = [Circle((x, y), r) for x, y, r in zip(pattern.x, pattern.y, pattern.radius)]
    collection = PatchCollection(circles, facecolors=[_FILLS[f] for f in pattern.fill],
                                 edgecolors="black", linewidths=0.5)
    ax.add_collection(collection)
    ax.set_aspect("equal")
    ax.autoscale_view()
    # The canvas's y runs downward: so does the picture's.
    if not ax.yaxis_inverted():
        ax.invert_yaxis()
    ax.set_xlabel("x (pixels from the centre)")
    ax.set_ylabel("y (pixels from the centre, downward)")
    return ax
