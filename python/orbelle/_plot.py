"""Patterns, sweeps, maps and bands drawn with Matplotlib, imported only
when asked for, in the colours and with the legends of orbelle-cli's
pictures (the colour table both read)."""

import math

import numpy as np
from matplotlib.collections import LineCollection, PatchCollection
from matplotlib.legend_handler import HandlerBase, HandlerTuple
from matplotlib.lines import Line2D
from matplotlib.patches import Circle, Patch, Rectangle

from . import _colours

# The marking colours as the window fills its circles, and its black pen.
_FILLS = {"none": "none", "red": (1.0, 0.0, 0.0), "green": (0.0, 1.0, 0.0),
          "blue": (0.0, 0.0, 1.0)}
# The frame of orbelle-cli's maps, round the cells, the scale and swatches.
_FRAME = "#606060"


def _axes(ax, size):
    if ax is None:
        import matplotlib.pyplot as plt
        _, ax = plt.subplots(figsize=size)
    return ax


def _pattern(pattern, ax, filled):
    circles = [Circle((x, y), r) for x, y, r in zip(pattern.x, pattern.y, pattern.radius)]
    faces = [_FILLS[f] for f in pattern.fill] if filled else "none"
    collection = PatchCollection(circles, facecolors=faces, edgecolors="black", linewidths=0.5)
    ax.add_collection(collection)
    ax.set_aspect("equal")
    ax.autoscale_view()
    # The canvas's y runs downward: so does the picture's.
    if not ax.yaxis_inverted():
        ax.invert_yaxis()
    ax.set_xlabel("x (pixels from the centre)")
    ax.set_ylabel("y (pixels from the centre, downward)")
    return collection


def plot(pattern, ax=None):
    ax = _axes(ax, (6, 6))
    _pattern(pattern, ax, filled=True)
    return ax


# Sweeps, as orbelle-cli's sweep chart draws them.

_MOST_Y_TICKS = 13


def _round_step(rough):
    power = 10.0 ** math.floor(math.log10(rough))
    for factor in (1.0, 2.0, 2.5, 5.0):
        if factor * power >= rough:
            return factor * power
    return 10 * power


def _nice_range(low, high):
    rough = (high - low) / (_MOST_Y_TICKS - 1)
    if not math.isfinite(rough) or not rough > 0:
        return low, high
    step = _round_step(rough)
    return math.floor(low / step) * step, math.ceil(high / step) * step


def _sweep_columns(values, count):
    """The x axis's ends, half a column past the first and last value, and
    each value's column of `count`."""
    lowest, highest = float(np.min(values)), float(np.max(values))
    if lowest == highest:
        left, right = lowest - 0.5, highest + 0.5
    else:
        half = (highest - lowest) / (2.0 * max(count - 1, 1))
        left, right = lowest - half, highest + half
    columns = np.clip(np.floor((np.asarray(values) - left) / (right - left) * count),
                      0, count - 1).astype(int)
    return left, right, columns


def _density_counts(sweep, bottom, top, size):
    """Divergences per pixel of a plot of `size` (columns, rows), row 0 at
    the top, each empty column showing its nearest value's (the left one of
    two as near)."""
    columns_count, rows_count = size
    table = sweep.divergences
    left, right, value_columns = _sweep_columns(sweep.values, columns_count)
    held = np.zeros(columns_count, dtype=bool)
    held[value_columns] = True
    d = np.asarray(table.divergence, dtype=float)
    keep = np.isfinite(d)
    d = d[keep]
    column = np.clip(np.floor((np.asarray(table.value)[keep] - left) / (right - left) * columns_count),
                     0, columns_count - 1).astype(int)
    row = np.floor((top - d) * (rows_count / (top - bottom))).astype(int)
    inside = (row >= 0) & (row < rows_count)
    counts = np.zeros((rows_count, columns_count), dtype=np.int64)
    np.add.at(counts, (row[inside], column[inside]), 1)
    nearest = np.full(columns_count, -1)
    previous = -1
    for c in range(columns_count):
        if held[c]:
            previous = c
        nearest[c] = previous
    following = -1
    for c in range(columns_count - 1, -1, -1):
        if held[c]:
            following = c
            continue
        if following >= 0 and (nearest[c] < 0 or following - c < c - nearest[c]):
            nearest[c] = following
    filled = nearest >= 0
    counts[:, filled] = counts[:, nearest[filled]]
    counts[:, ~filled] = 0
    return counts


def _density_image(counts):
    highest = int(counts.max()) if counts.size else 0
    image = np.zeros(counts.shape + (4,))
    found, inverse = np.unique(counts, return_inverse=True)
    inverse = inverse.reshape(counts.shape)
    for k, count in enumerate(found):
        colour = _colours.density(int(count), highest)
        if colour is not None:
            image[inverse == k] = _colours.rgb(colour) + (1.0,)
    return image, highest


class _Gradient:
    """A legend swatch of the density's colours, palest to darkest."""

    def __init__(self, colours):
        self.colours = colours


class _GradientHandler(HandlerBase):
    def create_artists(self, legend, handle, xdescent, ydescent, width, height, fontsize,
                       trans):
        step = width / len(handle.colours)
        return [Rectangle((k * step - xdescent, -ydescent + height * 0.2), step, height * 0.6,
                          facecolor=colour, edgecolor="none", transform=trans)
                for k, colour in enumerate(handle.colours)]


def _shown_means(mean, no_mean):
    mean = np.asarray(mean, dtype=float)
    shown = np.isfinite(mean) & (np.asarray(no_mean) == "")
    return np.where(shown, mean, np.nan), shown


def plot_sweep(sweep, ax=None):
    colours = _colours.table()["sweep"]
    ax = _axes(ax, (10, 6.5))
    values = np.asarray(sweep.values, dtype=float)
    means, shown = _shown_means(sweep.mean, sweep.no_mean)
    divergences = sweep.divergences
    with_density = divergences is not None and len(divergences) > 0

    # The divergence axis fits the divergences counted and the means drawn;
    # the golden angle alone when there are neither.
    found = [means[shown]]
    if with_density:
        d = np.asarray(divergences.divergence, dtype=float)
        found.append(d[np.isfinite(d)])
    found = np.concatenate(found)
    golden = colours["references"][0]["angle"]
    low = float(found.min()) if found.size else golden
    high = float(found.max()) if found.size else golden
    margin = max((high - low) * 0.03, 0.5)
    bottom, top = _nice_range(low - margin, high + margin)
    # A count per pixel of the Axes as the figure lays them out, as the
    # chart counts per pixel of its plot.
    extent = ax.get_window_extent()
    size = (max(int(round(extent.width)), 2), max(int(round(extent.height)), 1))
    left, right, _ = _sweep_columns(values, size[0])

    handles = []
    density = colours["density"]
    if with_density:
        counts = _density_counts(sweep, bottom, top, size)
        image, highest = _density_image(counts)
        if highest > 0:
            ax.imshow(image, extent=(left, right, bottom, top), origin="upper", aspect="auto",
                      interpolation="nearest", zorder=1)
            first = int(np.min(divergences.element))
            steps = [_colours.rgb(_colours.viridis(density["palest"] * (1 - k / 8)))
                     for k in range(9)]
            handles.append((_Gradient(steps), density["label"].replace("%1", str(first))))
            if highest > 1:
                from matplotlib.cm import ScalarMappable
                from matplotlib.colors import ListedColormap, LogNorm
                ramp = [_colours.rgb(_colours.viridis(density["palest"] * (1 - p)))
                        for p in np.linspace(0, 1, 256)]
                bar = ScalarMappable(norm=LogNorm(vmin=1, vmax=highest),
                                     cmap=ListedColormap(ramp))
                ax.figure.colorbar(bar, cax=ax.inset_axes([1.015, 0, 0.02, 1]), label="count")

    mean = colours["mean"]
    colour = _colours.rgb(_colours.channels(mean["colour"]))
    if shown.any():
        line, = ax.plot(values, means, color=colour, linewidth=mean["width"],
                        solid_capstyle="round", solid_joinstyle="round", zorder=2)
        handles.append((line, mean["label"]))
        # A run with a mean between two without is a point of its own.
        before = np.concatenate([[False], shown[:-1]])
        after = np.concatenate([shown[1:], [False]])
        alone = shown & ~before & ~after
        if alone.any():
            ax.plot(values[alone], means[alone], linestyle="none", marker="o", markersize=3,
                    color=colour, zorder=2)
    for reference in colours["references"]:
        if bottom <= reference["angle"] <= top:
            line = ax.axhline(reference["angle"], linewidth=colours["referenceWidth"],
                              linestyle=(0, tuple(colours["referenceDashes"])),
                              color=_colours.rgb(_colours.channels(reference["colour"])),
                              zorder=3)
            handles.append((line, reference["label"]))

    ax.set_xlim(left, right)
    ax.set_ylim(bottom, top)
    ax.set_xlabel(sweep.parameter)
    ax.set_ylabel("divergence (°)")
    if with_density:
        first = int(np.min(divergences.element))
        title = f"Divergences from element {first} against {sweep.parameter}"
    else:
        title = f"Mean divergence against {sweep.parameter}"
    ax.set_title(title, pad=30)
    if handles:
        ax.legend([h for h, _ in handles], [label for _, label in handles],
                  handler_map={_Gradient: _GradientHandler()}, loc="lower center",
                  bbox_to_anchor=(0.5, 1.0), ncol=len(handles), frameon=False,
                  fontsize="small")
    return ax


# Maps, as orbelle-cli's map picture draws them.

def _pair_name(key):
    m, n, rows, pair_class, arms = key
    if pair_class == "rows":
        return f"{rows} rows"
    if pair_class == "arms":
        return f"{arms} arms"
    return f"{m}/{n} {pair_class}"


def _class_entry(entries, pair_class):
    for k, entry in enumerate(entries):
        if pair_class in entry["classes"]:
            return k
    return len(entries) - 1


class _MapCells:
    """What each cell of a map is drawn as: a category (a class, a pair or
    a reason for no mean) or its mean on the ramp, paler where its band is
    disordered; the categories and the legend's entries."""

    def __init__(self, grid):
        table = _colours.table()["map"]
        self.table = table
        share_threshold = table["disordered"]["share"]
        mean = np.asarray(grid.mean, dtype=float).ravel()
        no_mean = np.asarray(grid.no_mean).ravel()
        pair_class = np.asarray(grid.pair_class).ravel()
        share = np.asarray(grid.share, dtype=float).ravel()
        m, n = np.asarray(grid.m).ravel(), np.asarray(grid.n).ravel()
        rows, arms = np.asarray(grid.rows).ravel(), np.asarray(grid.arms).ravel()
        completed = pair_class != "faulted"
        shown = completed & (no_mean == "") & np.isfinite(mean)
        keys = [(int(m[k]), int(n[k]), int(rows[k]), str(pair_class[k]), int(arms[k]))
                for k in range(len(mean))]
        self.mean = mean
        self.lowest = float(mean[shown].min()) if shown.any() else None
        self.highest = float(mean[shown].max()) if shown.any() else None

        # Only ordered bands rank the pairs.
        counts = {}
        for k in np.flatnonzero(shown):
            if pair_class[k] != "none" and np.isfinite(share[k]) and share[k] >= share_threshold:
                counts[keys[k]] = counts.get(keys[k], 0) + 1
        ranked = sorted(counts, key=lambda key: (-counts[key], key[1], key[0], key[2]))
        named = []
        if grid.measure == "pair":
            named = sorted(ranked[:len(table["pairs"])], key=lambda key: (key[1], key[0], key[2]))

        def entry(label, colour):
            return label, _colours.channels(colour)

        if grid.measure == "pair":
            self.categories = [entry(_pair_name(key), table["pairs"][rank])
                               for rank, key in enumerate(named)]
            self.categories += [entry(table["otherPairs"]["label"], table["otherPairs"]["colour"]),
                                entry(table["noPair"]["label"], table["noPair"]["colour"])]
        elif grid.measure == "class":
            self.categories = [entry(e["label"], e["colour"]) for e in table["classes"]]
        else:
            self.categories = []
        self.first_absence = len(self.categories)
        self.categories += [entry(e["label"], e["colour"]) for e in table["noMean"]]
        absences = [e["label"] for e in table["noMean"]]
        faulted = absences.index("faulted")
        no_divergence = 0

        classes = table["classes"]
        other = _class_entry(classes, "other")
        row_entry = _class_entry(classes, "rows")
        self.category = np.full(len(mean), -1)
        self.pale = np.zeros(len(mean), dtype=bool)
        for k in range(len(mean)):
            # A run that did not complete is a fault, whatever it says.
            if not completed[k]:
                self.category[k] = self.first_absence + faulted
                continue
            if no_mean[k]:
                self.category[k] = self.first_absence + absences.index(str(no_mean[k]))
                continue
            if not np.isfinite(mean[k]):
                self.category[k] = self.first_absence + no_divergence
                continue
            self.pale[k] = np.isfinite(share[k]) and share[k] < share_threshold
            if grid.measure == "pair":
                if pair_class[k] == "none":
                    self.category[k] = len(named) + 1
                else:
                    self.category[k] = named.index(keys[k]) if keys[k] in named else len(named)
            elif grid.measure == "class":
                place = _class_entry(classes, str(pair_class[k]))
                self.category[k] = row_entry if rows[k] > 0 and place == other else place

    def mean_colour(self, mean):
        if self.lowest is None or not self.highest > self.lowest:
            return _colours.ramp(0.5)
        return _colours.ramp((mean - self.lowest) / (self.highest - self.lowest))

    def colour(self, k):
        if self.category[k] < 0:
            colour = self.mean_colour(self.mean[k])
        else:
            colour = self.categories[self.category[k]][1]
        return _colours.paler(colour) if self.pale[k] else colour

    def legend(self):
        """(label, colour, paler colour or None), top to bottom, as the
        picture's legend lists what is drawn."""
        full = [0] * len(self.categories)
        pale = [0] * len(self.categories)
        pale_ramp = None
        for k, category in enumerate(self.category):
            if category >= 0:
                (pale if self.pale[k] else full)[category] += 1
            elif self.pale[k] and pale_ramp is None:
                pale_ramp = self.mean_colour(self.mean[k])
        entries = []

        def add(k):
            if full[k] + pale[k] > 0:
                label, colour = self.categories[k]
                entries.append((label, colour if full[k] else _colours.paler(colour), None))

        for k in range(self.first_absence):
            add(k)
        most = max(range(len(pale)), key=lambda k: (pale[k], -k)) if pale else None
        if pale_ramp is not None or (most is not None and pale[most] > 0):
            shown = pale_ramp if pale_ramp is not None else self.categories[most][1]
            disordered = self.table["disordered"]
            label = disordered["label"].replace("%1", f"{disordered['share']:g}")
            entries.append((label, shown, _colours.paler(shown)))
        for k in range(self.first_absence, len(self.categories)):
            add(k)
        return entries


def _extent(values):
    values = np.asarray(values, dtype=float)
    step = (values[-1] - values[0]) / (len(values) - 1) if len(values) > 1 else 1.0
    return values[0] - step / 2, values[-1] + step / 2


_MAP_TITLES = {"mean": "Mean divergence over {} and {}",
               "pair": "Parastichy pair of the outermost band over {} and {}",
               "class": "Parastichy class of the outermost band over {} and {}"}


def plot_map(grid, ax=None):
    cells = _MapCells(grid)
    ax = _axes(ax, (10, 7))
    columns, rows = len(grid.xs), len(grid.ys)
    image = np.zeros((rows, columns, 4))
    for i in range(columns):
        for j in range(rows):
            image[j, i] = _colours.rgb(cells.colour(i * rows + j)) + (1.0,)
    x0, x1 = _extent(grid.xs)
    y0, y1 = _extent(grid.ys)
    ax.imshow(image, extent=(x0, x1, y0, y1), origin="lower", aspect="auto",
              interpolation="nearest")
    for spine in ax.spines.values():
        spine.set_edgecolor(_FRAME)
    ax.set_xlabel(grid.x_parameter)
    ax.set_ylabel(grid.y_parameter)
    ax.set_title(_MAP_TITLES[grid.measure].format(grid.x_parameter, grid.y_parameter))

    if grid.measure == "mean" and cells.lowest is not None:
        _mean_scale(ax, cells)
    handles, labels = [], []
    for label, colour, paler in cells.legend():
        swatch = Patch(facecolor=_colours.rgb(colour), edgecolor=_FRAME)
        if paler is not None:
            swatch = (swatch, Patch(facecolor=_colours.rgb(paler), edgecolor=_FRAME))
        handles.append(swatch)
        labels.append(label)
    if handles:
        title = None if grid.measure == "mean" else cells.table["legendTitle"]
        anchor = (1.02, 0.3) if grid.measure == "mean" else (1.02, 1.0)
        ax.legend(handles, labels, title=title, loc="upper left", bbox_to_anchor=anchor,
                  handler_map={tuple: HandlerTuple(ndivide=None, pad=0)}, frameon=False,
                  fontsize="small")
    return ax


def _mean_scale(ax, cells):
    """The mean's colour scale right of the map, lowest at the bottom, and
    the disordered cells' paler one beside it where they are drawn by it."""
    samples = np.linspace(0, 1, 256)
    ramp = [_colours.ramp(f) for f in samples]
    low, high = cells.lowest, cells.highest
    span = (low - 0.5, high + 0.5) if not high > low else (low, high)
    bars = [ramp]
    if any(cells.pale[k] and cells.category[k] < 0 for k in range(len(cells.mean))):
        bars.append([_colours.paler(c) for c in ramp])
    for k, colours in enumerate(bars):
        bar = ax.inset_axes([1.03 + 0.045 * k, 0.4, 0.04, 0.55])
        bar.imshow(np.array([[_colours.rgb(c)] for c in colours]), origin="lower",
                   extent=(0, 1, span[0], span[1]), aspect="auto", interpolation="nearest")
        bar.set_xticks([])
        for spine in bar.spines.values():
            spine.set_edgecolor(_FRAME)
        if k == len(bars) - 1:
            bar.yaxis.tick_right()
        else:
            bar.set_yticks([])
        if k == 0:
            bar.set_title(cells.table["scaleTitle"], fontsize="small", loc="left")


# Bands, as orbelle-cli's analysis picture draws their parastichies.

_FIRST_GROWN = 4
_NEIGHBOURS = 3
_MOST_DRAWN = 4


def _whole(value):
    return 0 if value is None else int(value)


def _pair_text(band):
    m, rows, arms = _whole(band.m), _whole(band.rows), _whole(band.arms)
    if band.pair_class == "none" or m + rows + arms == 0:
        return "no pair"
    if rows > 0 and band.pair_class != "distichous":
        return f"{rows} row{'' if rows == 1 else 's'}"
    if arms > 0:
        return f"{arms} arm{'' if arms == 1 else 's'}"
    return f"{m}/{_whole(band.n)} {band.pair_class}"


def _family_labels(band):
    if _whole(band.rows) > 0 or _whole(band.arms) > 0:
        return ["rows" if _whole(band.rows) > 0 else "arms"]
    # A band without a pair has the one family of its closest joins.
    if not _whole(band.m):
        return ["0"]
    return [str(band.m), str(band.n)]


def _legend_rows(bands):
    """The stretches of consecutive bands of one pair, inner to outer:
    [bands, text, drawn place or None], the outermost four with lines drawn
    (any band with contacts has some)."""
    rows = []
    previous = None
    for band in bands:
        pair = _pair_text(band)
        if not rows or pair != previous:
            previous = pair
            rows.append({"bands": [], "first": band.first, "pair": pair, "drawn": None})
        rows[-1]["bands"].append(band)
        rows[-1]["last"] = band.last
    drawn = 0
    for row in reversed(rows):
        if drawn == _MOST_DRAWN:
            break
        if any(_whole(band.contacts) > 0 for band in row["bands"]):
            row["drawn"] = drawn
            drawn += 1
    for row in rows:
        row["text"] = f"{row['first']}–{row['last']}  {row['pair']}"
    return rows


def _undrawn_note(rows):
    stretches = []
    open_ = None
    for row in rows:
        if row["drawn"] is not None:
            if open_:
                stretches.append(f"{open_[0]}–{open_[1]}")
            open_ = None
        elif open_:
            open_[1] = row["last"]
        else:
            open_ = [row["first"], row["last"]]
    if open_:
        stretches.append(f"{open_[0]}–{open_[1]}")
    if not stretches:
        return ""
    none = all(row["drawn"] is None for row in rows)
    lead = "No parastichies to draw" if none else "Not drawn"
    return f"{lead}: elements {', '.join(stretches)}; the table lists every band."


def _nearest_inner(pattern, first, last):
    """For each element from `first` to `last`, its three nearest elements
    before it, nearest first (the lower index of two as near), as the
    analysis joins them."""
    x = np.asarray(pattern.x, dtype=float)
    y = np.asarray(pattern.y, dtype=float)
    nearest = {}
    for i in range(max(first, _FIRST_GROWN), last + 1):
        dx = x[:i - 1] - x[i - 1]
        dy = y[:i - 1] - y[i - 1]
        squared = dx * dx + dy * dy
        order = np.lexsort((np.arange(1, i), squared))[:_NEIGHBOURS]
        nearest[i] = order + 1
    return nearest


def _joins(pattern, band):
    """The band's joins by family, (inner, outer) elements: those of its
    three nearest inner neighbours that lie m or n elements before it (its
    rows' or arms' multiples), as the analysis joins a band whose spirals
    each have one difference. A band without a pair, rows or arms has none
    drawn."""
    rows, arms = _whole(band.rows), _whole(band.arms)
    m, n = _whole(band.m), _whole(band.n)
    families = ([], [])
    if band.pair_class == "none" or m + rows + arms == 0:
        return families
    last = min(band.last, len(pattern))
    for i, inner in _nearest_inner(pattern, band.first, last).items():
        for j in inner:
            d = i - int(j)
            if rows > 0 or arms > 0:
                q = rows if rows > 0 else arms
                if d % q == 0:
                    families[0].append((int(j), i))
            elif d == n:
                families[1].append((int(j), i))
            elif d == m:
                families[0].append((int(j), i))
    return families


def plot_bands(pattern, bands, ax=None):
    table = _colours.table()["analysis"]
    ax = _axes(ax, (9.5, 6))
    _pattern(pattern, ax, filled=False)
    rows = _legend_rows(bands)
    x = np.asarray(pattern.x, dtype=float)
    y = np.asarray(pattern.y, dtype=float)
    handles, labels = [Line2D([], [], linestyle="none")], [table["key"]]
    for row in rows:
        if row["drawn"] is None:
            continue
        colours = table["families"][row["drawn"] % len(table["families"])]
        family_colours = [_colours.rgb(_colours.channels(colours[f])) for f in ("m", "n")]
        for band in row["bands"]:
            for joins, colour in zip(_joins(pattern, band), family_colours):
                if joins:
                    segments = [((x[a - 1], y[a - 1]), (x[b - 1], y[b - 1])) for a, b in joins]
                    ax.add_collection(LineCollection(segments, colors=[colour],
                                                     linewidths=table["lineWidth"]))
        handles.append(Line2D([], [], linestyle="none"))
        labels.append(row["text"])
        for label, colour in zip(_family_labels(row["bands"][0]), family_colours):
            handles.append(Line2D([], [], color=colour, linewidth=3))
            labels.append(label)
    note = _undrawn_note(rows)
    if note:
        handles.append(Line2D([], [], linestyle="none"))
        labels.append(note)
    ax.legend(handles, labels, title=table["heading"], loc="upper left",
              bbox_to_anchor=(1.02, 1.0), frameon=False, fontsize="small", handlelength=1.6)
    return ax
