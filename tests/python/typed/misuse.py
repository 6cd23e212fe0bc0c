"""Wrong uses that mypy --strict must reject, each on a line that names
the error it must raise; a stub or hint that lost its types would let one
pass."""

import orbelle
from orbelle import _orbelle

pattern = orbelle.run(imax=1000)  # error: call-arg
text: str = orbelle.run().mean  # error: assignment
count: int = orbelle.run().fill  # error: assignment
orbelle.analyse(orbelle.sweep("MM", [140]))  # error: arg-type
orbelle.sweep("MM", [140], 2)  # error: misc
orbelle.sweep("MM", ["140"])  # error: list-item
orbelle.map("M", [1], "MM", [2], measure="median")  # error: arg-type
orbelle.map("M", [1], "MM", [2], progress=3)  # error: arg-type
name: int = orbelle.sweep("MM", [140]).parameter  # error: assignment
pair: int | None = orbelle.analyse(orbelle.run())[0].pair  # error: assignment
kind: int = orbelle.DegenerateRunWarning("text", "emptyZone").code  # error: assignment
frame: int = orbelle.map("M", [1], "MM", [2]).to_xarray()  # error: assignment
orbelle.map("M", [1], "MM", [2], refine="2")  # error: arg-type
orbelle.map("M", [1], "MM", [2], refine=1, refine_tolerance="1")  # error: arg-type
ran: int = orbelle.map("M", [1], "MM", [2]).run  # error: assignment
_orbelle.Refinement(3, 3, 1, "median", 1.0)  # error: arg-type
_orbelle.grow("f1")  # error: arg-type
status: int = _orbelle.grow([360.0] * 11).status  # error: assignment
classes: int = _orbelle.map(3, [1.0], 4, [2.0], [0.0] * 11, 1)["pair_class"]  # error: assignment
_orbelle.sweep(3, [1.0], [0.0] * 11, 1)["no_such_key"]  # error: typeddict-item
