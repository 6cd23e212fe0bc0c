"""A pattern as a PNG for a notebook: the file `orbelle-cli --png` writes,
painted by orbelle-cli's pictures module (orbelle-pictures.so) where it
can be loaded, else drawn with Matplotlib.

The module brings Qt, which the compiled Python module must stay free of:
it is loaded with dlopen (ctypes) only when a picture is asked for, from
the one place _modules.PICTURES names relative to this package's folder
(fixed when the package is built or installed); never from the
environment nor the current folder.

`_use_module` is a private switch: False paints with Matplotlib even where
the module is found (the tests force the fallback with it).
"""

from __future__ import annotations

import ctypes
import io
import os
import threading
from collections.abc import Sequence
from typing import TYPE_CHECKING, Any, Literal

if TYPE_CHECKING:
    from . import Pattern

from . import _modules

_use_module = True

# The side orbelle-cli gives a pattern without --size: the window's canvas.
DEFAULT_SIDE = 702
# The first element a mean counts when orbelle-cli is not told otherwise.
_DEFAULT_MEAN_FROM = 161

_lock = threading.Lock()
# The module's library and its painting handle once loaded; False once
# loading failed, so that it is tried once.
_loaded: tuple[Any, Any, Any, Any] | Literal[False] | None = None


def module_path() -> str | None:
    """Where the pictures module would be, or None for a package built
    without it."""
    if _modules.PICTURES is None:
        return None
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, _modules.PICTURES))


def _load() -> tuple[Any, Any, Any, Any] | None:
    global _loaded
    if _loaded is None:
        _loaded = False
        path = module_path()
        if path is not None and os.path.isfile(path):
            try:
                library = ctypes.CDLL(path, mode=os.RTLD_NOW | os.RTLD_LOCAL)
                open_ = library.orbellePatternPngOpen1
                paint = library.orbellePatternPng1
                free = library.orbellePatternPngFree1
            except (OSError, AttributeError):
                return None
            open_.restype = ctypes.c_void_p
            open_.argtypes = []
            paint.restype = ctypes.c_int
            paint.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double), ctypes.c_int,
                              ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p,
                              ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte)),
                              ctypes.POINTER(ctypes.c_size_t)]
            free.restype = None
            free.argtypes = [ctypes.POINTER(ctypes.c_ubyte)]
            handle = open_()
            if handle:
                _loaded = (library, handle, paint, free)
    return _loaded or None


def _number_text(value: float) -> str:
    value = float(value)
    if value.is_integer() and abs(value) < 1e15:
        return "-0" if value == 0 and str(value).startswith("-") else str(int(value))
    return repr(value)


def command(pattern: Pattern, names: Sequence[str], side: int = DEFAULT_SIDE) -> str:
    """The orbelle-cli command line that writes the same PNG to its
    standard output, every parameter spelled out."""
    words = ["orbelle-cli"]
    parameters = pattern.parameters
    for name in names:
        words += [f"--{name}", _number_text(parameters[name])]
    if pattern.mean_from != _DEFAULT_MEAN_FROM:
        words += ["--mean-from", str(pattern.mean_from)]
    if side != DEFAULT_SIDE:
        words += ["--size", str(side)]
    return " ".join(words + ["--png", "-"])


def module_png(pattern: Pattern, names: Sequence[str], version: str,
               side: int = DEFAULT_SIDE) -> bytes | None:
    """The PNG bytes from the pictures module, or None without it."""
    loaded = _load() if _use_module else None
    if loaded is None:
        return None
    _, handle, paint, free = loaded
    values = (ctypes.c_double * len(names))(*(pattern.parameters[name] for name in names))
    png = ctypes.POINTER(ctypes.c_ubyte)()
    size = ctypes.c_size_t()
    with _lock:
        status = paint(handle, values, pattern.mean_from, side,
                       f"orbelle-cli {version}".encode(),
                       command(pattern, names, side).encode(), ctypes.byref(png),
                       ctypes.byref(size))
    if status != 0:
        return None
    try:
        return ctypes.string_at(png, size.value)
    finally:
        free(png)


def matplotlib_png(pattern: Pattern, side: int = DEFAULT_SIDE) -> bytes | None:
    """The pattern drawn with Matplotlib (without pyplot), side × side
    pixels; None without Matplotlib."""
    try:
        from matplotlib.backends.backend_agg import FigureCanvasAgg
        from matplotlib.figure import Figure
    except ImportError:
        return None
    from . import _plot
    dpi = 100
    figure = Figure(figsize=(side / dpi, side / dpi), dpi=dpi)
    FigureCanvasAgg(figure)
    _plot.plot(pattern, figure.add_subplot())
    out = io.BytesIO()
    figure.savefig(out, format="png", dpi=dpi)
    return out.getvalue()


def png(pattern: Pattern, names: Sequence[str], version: str,
        side: int = DEFAULT_SIDE) -> bytes | None:
    made = module_png(pattern, names, version, side)
    return made if made is not None else matplotlib_png(pattern, side)
