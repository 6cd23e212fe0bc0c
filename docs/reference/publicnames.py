"""The reference documents every public name of `orbelle`, each fully.

On top of numpydoc's checks for every object (conf.py), it warns, so that
`sphinx-build -W` fails:

- for a name of `orbelle.__all__` that the reference does not document, or
  documents without a docstring;
- for a function or method whose parameters are not all documented (a
  class's own constructor is the module's business: its users get its
  objects from run, analyse, sweep and map, and catch its exceptions, so
  the reference shows no constructor signature either);
- for a public function or class without an Examples section.
"""

from numpydoc.docscrape import get_doc_object
from numpydoc.validate import validate
from sphinx.util import logging

logger = logging.getLogger(__name__)

MODULE = "orbelle"


def _public():
    import orbelle
    return list(orbelle.__all__)


def _checked(app, what, name, obj, options, lines):
    top = name.startswith(MODULE + ".") and name[len(MODULE) + 1:] in _public()
    if top and not any(line.strip() for line in lines):
        logger.warning(f"{name} is public and has no docstring")
        return
    if what not in ("function", "method", "class", "exception"):
        return
    # The raw docstring, before numpydoc turns it into reST.
    doc = get_doc_object(obj, what, "\n".join(lines), config={})
    wanted = set()
    if what in ("function", "method"):
        wanted.add("PR01")
    if top:
        wanted.add("EX01")
    errors = [(code, text) for code, text in validate(doc)["errors"] if code in wanted]
    if errors:
        logger.warning(f"{name}: " + "; ".join(f"{code}: {text}" for code, text in errors))


def _covered(app, env):
    documented = env.get_domain("py").objects
    for name in _public():
        if f"{MODULE}.{name}" not in documented:
            logger.warning(f"{MODULE}.{name} is in __all__ but not in the reference")


def _unsigned(app, what, name, obj, options, signature, return_annotation):
    # A class's constructor is the module's own: it takes the compiled
    # side's results, which are no part of the interface.
    if what in ("class", "exception") and name.startswith(MODULE + "."):
        return "", None
    return None


def setup(app):
    app.connect("autodoc-process-signature", _unsigned)
    # Before numpydoc's handler (priority 500), which rewrites the lines.
    app.connect("autodoc-process-docstring", _checked, priority=400)
    app.connect("env-check-consistency", _covered)
    return {"parallel_read_safe": True, "parallel_write_safe": True}
