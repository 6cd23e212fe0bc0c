"""Bad arguments: the error type, and a message that names the culprit."""

import math

import pytest

import orbelle

nan, inf = math.nan, math.inf
GRID = ([120, 130], [140, 150])


@pytest.fixture(scope="module")
def pattern():
    return orbelle.run(Imax=300)


CASES = {
    # run()
    "run-unknown-parameter": (lambda: orbelle.run(Q=1), TypeError, r"\bQ\b"),
    "run-text": (lambda: orbelle.run(M="130"), TypeError, r"\bM\b"),
    "run-none": (lambda: orbelle.run(MM=None), TypeError, r"\bMM\b"),
    "run-complex": (lambda: orbelle.run(pc=1j), TypeError, r"\bpc\b"),
    "run-list": (lambda: orbelle.run(Imax=[300]), TypeError, r"\bImax\b"),
    "run-nan": (lambda: orbelle.run(MM=nan), ValueError, r"\bMM\b"),
    "run-inf": (lambda: orbelle.run(f2=inf), ValueError, r"\bf2\b"),
    "run-minus-inf": (lambda: orbelle.run(stepsPerDegree=-inf), ValueError, r"\bstepsPerDegree\b"),
    "run-int-beyond-a-double": (lambda: orbelle.run(MM=10**400), ValueError, r"\bMM\b"),
    # sweep()
    "sweep-unknown-parameter": (lambda: orbelle.sweep("Q", [1, 2]), ValueError, r"\bQ\b"),
    "sweep-parameter-not-a-name": (lambda: orbelle.sweep(3, [1, 2]), TypeError, r"\b3\b|param"),
    "sweep-no-values": (lambda: orbelle.sweep("MM", []), ValueError, r"\bMM\b|values"),
    "sweep-nan-value": (lambda: orbelle.sweep("MM", [140, nan]), ValueError, r"\bMM\b"),
    "sweep-inf-value": (lambda: orbelle.sweep("MM", [inf]), ValueError, r"\bMM\b"),
    "sweep-text-value": (lambda: orbelle.sweep("MM", [140, "150"]), TypeError, r"\bMM\b"),
    "sweep-values-a-text": (lambda: orbelle.sweep("MM", "140"), TypeError, r"\bMM\b|values"),
    "sweep-nan-fixed": (lambda: orbelle.sweep("MM", [140], M=nan), ValueError, r"\bM\b"),
    "sweep-unknown-fixed": (lambda: orbelle.sweep("MM", [140], Q=1), TypeError, r"\bQ\b"),
    "sweep-fixes-its-own": (lambda: orbelle.sweep("MM", [140], MM=150), TypeError, r"\bMM\b"),
    "sweep-no-jobs": (lambda: orbelle.sweep("MM", [140], jobs=0), ValueError, r"\bjobs\b"),
    "sweep-negative-jobs": (lambda: orbelle.sweep("MM", [140], jobs=-2), ValueError, r"\bjobs\b"),
    "sweep-fractional-jobs": (lambda: orbelle.sweep("MM", [140], jobs=1.5), TypeError, r"\bjobs\b"),
    "sweep-too-many-jobs": (lambda: orbelle.sweep("MM", [140], jobs=2**31), ValueError, r"\bjobs\b"),
    # map()
    "map-unknown-x": (lambda: orbelle.map("Q", GRID[0], "MM", GRID[1]), ValueError, r"\bQ\b"),
    "map-unknown-y": (lambda: orbelle.map("M", GRID[0], "Q", GRID[1]), ValueError, r"\bQ\b"),
    "map-same-parameter": (lambda: orbelle.map("M", GRID[0], "M", GRID[1]), ValueError, r"\bM\b"),
    "map-no-x-values": (lambda: orbelle.map("M", [], "MM", GRID[1]), ValueError, r"\bM\b"),
    "map-no-y-values": (lambda: orbelle.map("M", GRID[0], "MM", []), ValueError, r"\bMM\b"),
    "map-nan-x": (lambda: orbelle.map("M", [nan], "MM", GRID[1]), ValueError, r"\bM\b"),
    "map-inf-y": (lambda: orbelle.map("M", GRID[0], "MM", [140, -inf]), ValueError, r"\bMM\b"),
    "map-inf-fixed": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], pc=inf), ValueError, r"\bpc\b"),
    "map-fixes-its-own": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], M=130), TypeError, r"\bM\b"),
    "map-unknown-fixed": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], Q=1), TypeError, r"\bQ\b"),
    "map-bad-measure": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], measure="median"),
                        ValueError, r"measure|median"),
    "map-no-jobs": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], jobs=0), ValueError, r"\bjobs\b"),
    # 46341² runs: more than one call counts, refused before anything runs.
    "map-too-many-runs": (lambda: orbelle.map("M", range(46341), "MM", range(46341)), ValueError,
                          r"\bruns\b"),
    "map-block-without-client": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], block=4),
                                 TypeError, r"\bblock\b"),
    "map-client-not-a-client": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1],
                                                    client="tcp://localhost:8786"),
                                TypeError, r"\bclient\b"),
    # refine= and refine_tolerance=, as orbelle-cli's --refine and
    # --refine-tolerance.
    "refine-negative": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine=-1), ValueError,
                        r"^refine must be from 0 to 10, not -1$"),
    "refine-past-ten": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine=11), ValueError,
                        r"\brefine\b.*\b11\b"),
    "refine-fractional": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine=1.5), TypeError,
                          r"\brefine\b"),
    "refine-bool": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine=True), TypeError,
                    r"\brefine\b"),
    # 3 values refined 10 times: 2049; 9 times gives 1025.
    "refine-beyond-1025-values": (lambda: orbelle.map("M", [1, 2, 3], "MM", [140], refine=10),
                                  ValueError,
                                  r"^refine=10 would give 2049 values of M; a refined map has at "
                                  r"most 1025 per axis: refine=9 at most here$"),
    "refine-the-smaller-axis-bounds": (lambda: orbelle.map("M", [1, 2], "MM", range(9), refine=8),
                                       ValueError, r"2049 values of MM.*refine=7 at most"),
    "refine-an-axis-too-long": (lambda: orbelle.map("M", range(1025), "MM", [140, 150], refine=1),
                                ValueError, r"2049 values of M.*: give fewer values to refine$"),
    "refine-one-cell": (lambda: orbelle.map("M", [120], "MM", [140], refine=1), ValueError,
                        r"\brefine\b.*2 values"),
    "refine-uneven-values": (lambda: orbelle.map("M", [120, 121, 130], "MM", GRID[1], refine=1),
                             ValueError, r"\bM\b.*evenly spaced"),
    "refine-decreasing-values": (lambda: orbelle.map("M", GRID[0], "MM", [150, 140], refine=1),
                                 ValueError, r"\bMM\b.*increasing"),
    "refine-tolerance-unrefined": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1],
                                                       refine_tolerance=2),
                                   TypeError, r"\brefine_tolerance\b.*\brefine\b"),
    "refine-tolerance-pair-map": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine=1,
                                                      measure="pair", refine_tolerance=2),
                                  TypeError, r"\brefine_tolerance\b.*'mean'"),
    "refine-tolerance-negative": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine=1,
                                                      refine_tolerance=-0.5),
                                  ValueError, r"\brefine_tolerance\b.*-0\.5"),
    "refine-tolerance-nan": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine=1,
                                                 refine_tolerance=nan),
                             ValueError, r"\brefine_tolerance\b"),
    "refine-tolerance-text": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine=1,
                                                  refine_tolerance="1"),
                              TypeError, r"\brefine_tolerance\b"),
    "refine-keyword-typo": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], refine_tolerence=1),
                            TypeError, r"'refine_tolerence'; did you mean 'refine_tolerance'\?$"),
    # Keywords: an unknown one names the nearest known one, the same but
    # for case first; the sweep's and the map's options are keyword-only.
    "run-keyword-case": (lambda: orbelle.run(imax=1000), TypeError,
                         r"^run\(\) got an unexpected keyword argument 'imax'; did you mean 'Imax'\?$"),
    "run-keyword-typo": (lambda: orbelle.run(stepsPerDgree=2), TypeError,
                         r"'stepsPerDgree'; did you mean 'stepsPerDegree'\?$"),
    "run-keyword-unlike-any": (lambda: orbelle.run(zzz=1), TypeError,
                               r"'zzz'; it takes f1, f2, f3, M, MM, .*, mean_from$"),
    "sweep-keyword-typo": (lambda: orbelle.sweep("MM", [140], jobz=2), TypeError,
                           r"^sweep\(\) got an unexpected keyword argument 'jobz'; did you mean 'jobs'\?$"),
    "sweep-keyword-camel": (lambda: orbelle.sweep("MM", [140], meanFrom=200), TypeError,
                            r"'meanFrom'; did you mean 'mean_from'\?$"),
    "sweep-keyword-parameter-case": (lambda: orbelle.sweep("MM", [140], PC=50), TypeError,
                                     r"'PC'; did you mean 'pc'\?$"),
    "sweep-jobs-positional": (lambda: orbelle.sweep("MM", [140], 2), TypeError, r"positional"),
    "sweep-parameter-case": (lambda: orbelle.sweep("mm", [140]), ValueError,
                             r"'mm': did you mean 'MM'\?$"),
    "map-keyword-case": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], imax=3), TypeError,
                         r"^map\(\) got an unexpected keyword argument 'imax'; did you mean 'Imax'\?$"),
    "map-keyword-option": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], measures="pair"),
                           TypeError, r"'measures'; did you mean 'measure'\?$"),
    "map-y-parameter-typo": (lambda: orbelle.map("M", GRID[0], "MMM", GRID[1]), ValueError,
                             r"'MMM': did you mean 'MM'\?$"),
    # progress=
    "sweep-progress-number": (lambda: orbelle.sweep("MM", [140], progress=3), TypeError,
                              r"\bprogress\b.*\bint\b"),
    "map-progress-text": (lambda: orbelle.map("M", GRID[0], "MM", GRID[1], progress="yes"),
                          TypeError, r"\bprogress\b.*\bstr\b"),
    # spaced() and stepped()
    "spaced-no-count": (lambda: orbelle.spaced(1, 2, 0), ValueError, r"\bcount\b"),
    "spaced-huge-count": (lambda: orbelle.spaced(1, 2, 2**40), ValueError, r"\bcount\b"),
    "stepped-nan-step": (lambda: orbelle.stepped(1, 2, nan), ValueError, r"\bstep\b"),
}


@pytest.mark.parametrize("call, error, culprit", CASES.values(), ids=CASES.keys())
def test_bad_argument(call, error, culprit):
    with pytest.raises(error, match=culprit) as caught:
        call()
    assert not isinstance(caught.value, orbelle.RunFault)


BANDS = {
    "zero": (0, ValueError),
    "negative": (-1, ValueError),
    "more-than-elements": (301, ValueError),
    "fractional": (2.5, TypeError),
    "text": ("3", TypeError),
    "float-whole": (3.0, TypeError),
}


@pytest.mark.parametrize("bands, error", BANDS.values(), ids=BANDS.keys())
def test_bad_bands(pattern, bands, error):
    with pytest.raises(error, match=r"\bbands\b"):
        orbelle.analyse(pattern, bands=bands)


@pytest.mark.parametrize("function", [orbelle.run, orbelle.sweep, orbelle.map],
                         ids=["run", "sweep", "map"])
def test_checked_functions_keep_their_signature(function):
    """The keyword check leaves the signature that help() and the
    reference show."""
    import inspect
    names = list(inspect.signature(function).parameters)
    assert "mean_from" in names
    assert names[-1] == ("mean_from" if function is orbelle.run else "fixed")


def test_bands_at_the_limits(pattern):
    """1 and len(pattern) bands are allowed, the last band by band."""
    assert len(orbelle.analyse(pattern, bands=1)) == 1
    table = orbelle.analyse(pattern, bands=len(pattern))
    assert [(b.first, b.last) for b in table] == [(i, i) for i in range(1, len(pattern) + 1)]
