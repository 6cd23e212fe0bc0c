# Sphinx's settings for the Python module's reference. The module is read
# as built: CMake's docs-reference test puts the build tree's package on
# PYTHONPATH, so that the reference documents what the build made.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import orbelle  # noqa: E402

project = "Orbelle"
author = "the Orbelle developers"
copyright = "2026, the Orbelle developers"
version = release = orbelle.__version__

extensions = ["sphinx.ext.autodoc", "numpydoc", "publicnames"]
exclude_patterns = ["_build"]
# No network here: the theme that ships with Sphinx, and no intersphinx.
html_theme = "alabaster"
html_static_path = []

autodoc_member_order = "bysource"
autodoc_default_options = {"members": True}
# The module's names are documented where index.rst places them; the class
# members autodoc lists, numpydoc need not list again.
numpydoc_show_class_members = False
numpydoc_class_members_toctree = False

# Checks that hold for every documented object, public names and their
# members: a summary, no parameter documented that does not exist, a
# Returns section where something is returned, and a docstring at all.
# publicnames.py adds the checks that depend on the kind of object.
numpydoc_validation_checks = {"GL08", "SS01", "PR02", "RT01"}

# Every reference must resolve, except to the libraries the module hands
# its results over to, whose own references cannot be fetched offline.
nitpicky = True
nitpick_ignore_regex = [
    (r"py:.*", r"(numpy|np|pandas|pd|xarray|xr|matplotlib|distributed|dask|tqdm)(\..*)?"),
    # Python's own, whose inventory is not here either.
    (r"py:.*", r"(collections|typing|os|numbers)\..*"),
    (r"py:.*", r"(int|float|str|bool|bytes|tuple|list|dict|set|object|callable|None|"
               r"sequence|iterable|array_like|array-like|optional|default|"
               r"[A-Z][A-Za-z]*(Error|Warning|Exception|Interrupt))"),
]
