#!/usr/bin/python3
"""Checks OVFX 0.5 files against the format's JSON Schema and the rules a schema cannot state.

    validate_ovfx.py SCHEMA FILE...            every file must be valid
    validate_ovfx.py --cases SCHEMA FILE...    every FILE must be valid, and each broken copy
                                               made by the table below must be refused; every
                                               row of the table must apply to one FILE at least

Besides the schema, every document is held to what the format's text says of its fields: a
catch trial is a mark in the blind spot, the fixation point lies on the screen, the reliability
counts cover at least the points that show them. A document that Pomerand wrote lists every
presentation judged, in order, and is held to that too: its counts and rates are those of its
points, and its screen block is the screen, the cross on it and the blind-spot step's factor.

Exits 0 when all is as expected, 1 otherwise, printing one line per finding.
"""
import copy
import datetime
import json
import math
import re
import sys

from jsonschema import Draft202012Validator

# RFC 3339 date-time: a full date, a full time and an offset (Z or +hh:mm / -hh:mm).
RFC3339 = re.compile(
    r"^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(\.\d+)?([Zz]|[+-](\d{2}):(\d{2}))$")

# Where a blind spot can be, in degrees from fixation: about 15.5 to the temporal side and 1.5
# below, some 5.5 wide and 7.5 high; the bounds leave room for people and set-ups.
BLIND_SPOT_TEMPORAL = (10.0, 21.0)
BLIND_SPOT_VERTICAL = 6.0

POMERAND_KINDS = {"grid", "fixation", "blank", "reshown", "retest"}


def date_time_problem(text):
    match = RFC3339.match(text) if isinstance(text, str) else None
    if not match:
        return "createdAt is no RFC 3339 date-time with an offset: %r" % (text,)
    year, month, day, hour, minute, second = (int(match.group(i)) for i in range(1, 7))
    try:
        # A leap second (60) is allowed by RFC 3339; the rest must be a real moment.
        datetime.datetime(year, month, day, hour, minute, min(second, 59))
    except ValueError as error:
        return "createdAt is no real date-time: %s" % error
    if second > 60:
        return "createdAt has second %d" % second
    if match.group(9) and (int(match.group(9)) > 23 or int(match.group(10)) > 59):
        return "createdAt has an impossible offset"
    return None


def number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def points_of(document):
    return [p for p in document.get("points", []) if isinstance(p, dict)]


def intensities(document):
    return {s.get("key"): s.get("intensity") for s in document.get("stimuli", [])
            if isinstance(s, dict)}


def shows_something(point, intensity):
    value = intensity.get(point.get("stimulusKey"))
    return not number(value) or value > 0


def close(a, b, relative=1e-9):
    return number(a) and number(b) and abs(a - b) <= relative * max(1.0, abs(a), abs(b))


def catch_trial_problems(document):
    """A catch trial is a mark shown in the blind spot: something shown, temporal of fixation."""
    found = []
    eye = document.get("test", {}).get("eye") if isinstance(document.get("test"), dict) else None
    intensity = intensities(document)
    for index, point in enumerate(document.get("points", [])):
        if not isinstance(point, dict) or point.get("catchTrial") is not True:
            continue
        if not shows_something(point, intensity):
            found.append("points/%d: a catch trial that shows nothing" % index)
        meridian, eccentricity = point.get("meridianDeg"), point.get("eccentricityDeg")
        if eye not in ("left", "right") or not (number(meridian) and number(eccentricity)):
            continue
        x = eccentricity * math.cos(math.radians(meridian))
        y = eccentricity * math.sin(math.radians(meridian))
        temporal = x if eye == "right" else -x
        if not (BLIND_SPOT_TEMPORAL[0] <= temporal <= BLIND_SPOT_TEMPORAL[1]
                and abs(y) <= BLIND_SPOT_VERTICAL):
            found.append("points/%d: a catch trial at %.3f degrees, meridian %.3f, is not in "
                         "the %s eye's blind spot" % (index, eccentricity, meridian, eye))
    return found


def counts_of(document):
    """Catch trials, those seen, clicks at nothing shown, and other stimuli seen, by the points."""
    intensity = intensities(document)
    counts = [0, 0, 0, 0]
    for point in points_of(document):
        seen = point.get("detected") is True
        if point.get("catchTrial") is True:
            counts[0] += 1
            counts[1] += seen
        elif not shows_something(point, intensity):
            counts[2] += seen
        else:
            counts[3] += seen
    return counts


INDEX_NAMES = ["catchTrialsPresented", "catchTrialsFalsePositive", "falsePositiveIsiPresses",
               "truePositiveResponses"]


def indices_of(document):
    indices = document.get("reliabilityIndices")
    if not isinstance(indices, dict):
        return None
    values = [indices.get(name) for name in INDEX_NAMES]
    return values if all(number(v) for v in values) else None


def reliability_count_problems(document):
    """The counts may cover presentations that are no points, but never fewer than the points."""
    indices = indices_of(document)
    if indices is None:
        return []
    found = []
    for name, counted, stated in zip(INDEX_NAMES, counts_of(document), indices):
        if counted > stated:
            found.append("reliabilityIndices/%s is %s, but the points show %d"
                         % (name, stated, counted))
    if indices[1] > indices[0]:
        found.append("reliabilityIndices: more catch trials seen than presented")
    return found


def screen_of(document):
    try:
        screen = document["calibration"]["setup"]["screen"]
    except (KeyError, TypeError):
        return None
    return screen if isinstance(screen, dict) else None


def screen_problems(document):
    """The fixation point is on the screen: its offset from the centre is within half a width."""
    screen = screen_of(document)
    if screen is None:
        return []
    offset, width = screen.get("fixationOffsetPx"), screen.get("screenWidthPx")
    if number(offset) and number(width) and abs(offset) > width / 2:
        return ["calibration/setup/screen: fixationOffsetPx %s puts fixation off a screen %s "
                "pixels wide" % (offset, width)]
    return []


def pomerand_point_problems(document):
    """Every point is one presentation of a known kind, flagged as its kind is."""
    found = []
    shown_before = {}  # cell -> list of whether each earlier grid mark there was seen
    for index, point in enumerate(points_of(document)):
        kind = point.get("_kind")
        if kind not in POMERAND_KINDS:
            found.append("points/%d: _kind %r is no kind of presentation" % (index, kind))
            continue
        if point.get("catchTrial", False) != (kind == "fixation"):
            found.append("points/%d: a %s point with catchTrial %r; only a mark in the blind "
                         "spot is a catch trial" % (index, kind, point.get("catchTrial", False)))
        if point.get("repeat", False) != (kind == "retest"):
            found.append("points/%d: a %s point with repeat %r; only the retest of a missed "
                         "cell is a repeat" % (index, kind, point.get("repeat", False)))
        cell = (point.get("_column"), point.get("_row"))
        if kind == "grid":
            shown_before.setdefault(cell, []).append(point.get("detected") is True)
        elif kind == "retest" and False not in shown_before.get(cell, []):
            found.append("points/%d: retest of cell %s, which was not missed before"
                         % (index, cell))
        elif kind == "reshown" and True not in shown_before.get(cell, []):
            found.append("points/%d: cell %s shown again, which was not seen before"
                         % (index, cell))
    return found


def pomerand_reliability_problems(document, own):
    """The counts and rates are exactly those of the points."""
    found = []
    checks = own.get("reliabilityChecks") is True
    indices = indices_of(document)
    if checks != ("reliabilityIndices" in document) or checks != ("reliability" in document):
        found.append("reliability and reliabilityIndices must be there exactly when the "
                     "checks were on")
    if indices is not None and indices != counts_of(document):
        found.append("reliabilityIndices %s differ from the counts of the points %s"
                     % (indices, counts_of(document)))
    reliability = document.get("reliability")
    if not isinstance(reliability, dict):
        return found
    by_kind = {}
    for point in points_of(document):
        by_kind.setdefault(point.get("_kind"), []).append(point.get("detected") is True)
    rates = [("fixationLossRate", "fixation", True), ("falsePositiveRate", "blank", True),
             ("falseNegativeRate", "reshown", False)]
    for name, kind, failing in rates:
        judged = by_kind.get(kind, [])
        if not judged:
            if name in reliability:
                found.append("reliability/%s without any %s point" % (name, kind))
            continue
        expected = sum(1 for seen in judged if seen == failing) / len(judged)
        if not close(reliability.get(name), expected):
            found.append("reliability/%s is %r, but the %s points give %r"
                         % (name, reliability.get(name), kind, expected))
    return found


def pomerand_screen_problems(document, own):
    """The screen block: the whole screen, the cross on it, and the blind-spot step's factor."""
    screen = screen_of(document)
    if screen is None:
        return ["calibration/setup/screen missing"]
    found = []
    width_cm = own.get("areaWidthCm")
    ppi = own.get("screenResolutionPpi")
    area = (own.get("areaWidthPx"), own.get("areaHeightPx"))
    cross = own.get("fixationOnScreenPx")
    if not (number(width_cm) and isinstance(ppi, list) and len(ppi) == 2
            and all(number(v) for v in ppi) and all(number(v) for v in area)
            and isinstance(cross, list) and len(cross) == 2 and all(number(v) for v in cross)):
        return ["extensions/org.pomerand lacks the test area or the cross on the screen"]
    distance = width_cm / 4 / math.tan(math.radians(15))
    if not close(screen.get("viewingDistanceCm"), distance):
        found.append("viewingDistanceCm %r is not the blind-spot step's %r"
                     % (screen.get("viewingDistanceCm"), distance))
    # The blind-spot step sets a quarter of the test area's width at 15 degrees.
    factor = width_cm / 4 * ppi[0] / 2.54 / 15
    if not close(screen.get("pixelsPerDegree"), factor):
        found.append("pixelsPerDegree %r is not the blind-spot step's %r"
                     % (screen.get("pixelsPerDegree"), factor))
    if abs(area[0] - width_cm * ppi[0] / 2.54) > 1:
        found.append("areaWidthPx %r does not match areaWidthCm at the screen's resolution"
                     % (area[0],))
    size = (screen.get("screenWidthPx"), screen.get("screenHeightPx"))
    if all(number(v) for v in size):
        if not close(screen.get("fixationOffsetPx"), cross[0] - size[0] / 2):
            found.append("fixationOffsetPx %r is not the cross's offset %r from the screen's "
                         "centre" % (screen.get("fixationOffsetPx"), cross[0] - size[0] / 2))
        if not (0 <= cross[0] <= size[0] and 0 <= cross[1] <= size[1]):
            found.append("the cross %r lies off the screen %r" % (cross, size))
    return found


def pomerand_problems(document):
    extensions = document.get("extensions")
    own = extensions.get("org.pomerand") if isinstance(extensions, dict) else None
    if not isinstance(own, dict):
        return ["extensions/org.pomerand missing from a document of Pomerand"]
    return (pomerand_point_problems(document) + pomerand_reliability_problems(document, own)
            + pomerand_screen_problems(document, own))


def problems(validator, document):
    found = ["%s: %s" % ("/".join(str(p) for p in error.absolute_path) or "(top)", error.message)
             for error in validator.iter_errors(document)]
    if not isinstance(document, dict):
        return found
    if "createdAt" in document:
        problem = date_time_problem(document["createdAt"])
        if problem:
            found.append(problem)
    keys = {s.get("key") for s in document.get("stimuli", []) if isinstance(s, dict)}
    for index, point in enumerate(document.get("points", [])):
        if isinstance(point, dict) and point.get("stimulusKey") not in keys:
            found.append("points/%d: stimulusKey %r names no stimulus"
                         % (index, point.get("stimulusKey")))
    if found:
        # The cross-checks below read a document whose form is sound.
        return found
    found += catch_trial_problems(document)
    found += reliability_count_problems(document)
    found += screen_problems(document)
    software = document.get("software")
    # The screening test lists every mark with its kind; a threshold test (ZEST) keeps its
    # presentations in its own extension and is held to the format's checks only.
    test = document.get("test")
    threshold = isinstance(test, dict) and test.get("strategy") == "ZEST"
    if isinstance(software, dict) and software.get("name") == "Pomerand" and not threshold:
        found += pomerand_problems(document)
    return found


# Ways of breaking a valid export. Each takes the document and changes it in place, returning
# False when the document has nothing it could break (so that another file must serve).

def first_point(document):
    return document["points"][0]


def first_of_kind(document, kind):
    for point in document["points"]:
        if point.get("_kind") == kind:
            return point
    return None


def flag_first(kind, field):
    def breaking(document):
        point = first_of_kind(document, kind)
        if point is None:
            return False
        point[field] = True
        return True
    return breaking


def unflag_retest(document):
    point = first_of_kind(document, "retest")
    if point is None:
        return False
    point.pop("repeat", None)
    return True


def screen_block(document):
    return document["calibration"]["setup"]["screen"]


def own_block(document):
    return document["extensions"]["org.pomerand"]


def screen_as_test_area(document):
    # What the export once wrote: the test area as the screen, the cross at its centre.
    own, screen = own_block(document), screen_block(document)
    screen["screenWidthPx"] = own["areaWidthPx"]
    screen["screenHeightPx"] = own["areaHeightPx"]
    screen["fixationOffsetPx"] = 0
    return True


def factor_at_the_centre(document):
    # What the export once wrote: the pixels one degree spans next to the cross.
    screen = screen_block(document)
    ppi = own_block(document)["screenResolutionPpi"][0]
    screen["pixelsPerDegree"] = (ppi / 2.54 * screen["viewingDistanceCm"]
                                 * math.tan(math.radians(1)))
    return True


def only_grid_marks_true_positive(document):
    # What the export once counted: clicked grid marks, not cells shown again or retests.
    if "reliabilityIndices" not in document:
        return False
    again = sum(1 for p in document["points"]
                if p.get("_kind") in ("reshown", "retest") and p.get("detected"))
    if again == 0:
        return False
    document["reliabilityIndices"]["truePositiveResponses"] -= again
    return True


def one_catch_trial_more(document):
    if "reliabilityIndices" not in document:
        return False
    document["reliabilityIndices"]["catchTrialsPresented"] += 1
    return True


def first_response(document, value):
    for point in document["points"]:
        if "responseTimeMs" in point:
            point["responseTimeMs"] = value
            return True
    return False


BROKEN = [
    ("Japanese eye name", lambda d: d["test"].__setitem__("eye", "右目")),
    ("meridian of 360", lambda d: first_point(d).__setitem__("meridianDeg", 360)),
    ("own point field without _", lambda d: first_point(d).__setitem__(
        "column", first_point(d).get("_column", 0))),
    ("local date without offset",
     lambda d: d.__setitem__("createdAt", d["createdAt"][:19])),
    ("date in the locale's words", lambda d: d.__setitem__("createdAt", "2024/04/15 14:03:27")),
    ("stimulus key naming nothing", lambda d: first_point(d).__setitem__("stimulusKey", "none")),
    ("negative eccentricity", lambda d: first_point(d).__setitem__("eccentricityDeg", -1)),
    ("unknown version", lambda d: d.__setitem__("ovfxVersion", "1.0.0")),
    ("no points field", lambda d: d.pop("points")),
    # Faults the export once had.
    ("blank tick as a catch trial", flag_first("blank", "catchTrial")),
    ("cell shown again as a catch trial", flag_first("reshown", "catchTrial")),
    ("cell shown again as a repeat", flag_first("reshown", "repeat")),
    ("grid mark as a repeat", flag_first("grid", "repeat")),
    ("retest as no repeat", unflag_retest),
    ("true positives of grid marks only", only_grid_marks_true_positive),
    ("a catch trial counted that is no point", one_catch_trial_more),
    ("screen size and fixation offset of the test area", screen_as_test_area),
    ("pixelsPerDegree at the centre", factor_at_the_centre),
    ("fixation off the screen", lambda d: screen_block(d).__setitem__(
        "fixationOffsetPx", screen_block(d)["screenWidthPx"])),
    ("response time from a clock turned back", lambda d: first_response(d, -119939)),
    ("duration from a clock turned back",
     lambda d: d["test"].__setitem__("durationSeconds", -70.997)),
]


def main(argv):
    cases = argv[1:2] == ["--cases"]
    args = argv[2:] if cases else argv[1:]
    if len(args) < 2:
        print(__doc__.strip())
        return 2
    with open(args[0], encoding="utf-8") as f:
        schema = json.load(f)
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    failed = False
    applied = set()
    for path in args[1:]:
        with open(path, "rb") as f:
            raw = f.read()
        try:
            document = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as error:
            print("%s: not UTF-8 JSON: %s" % (path, error))
            failed = True
            continue
        found = problems(validator, document)
        for problem in found:
            print("%s: %s" % (path, problem))
        failed = failed or bool(found)
        if not cases or found:
            continue
        for name, breaking in BROKEN:
            broken = copy.deepcopy(document)
            if breaking(broken) is False:
                continue
            applied.add(name)
            if problems(validator, broken):
                print("%s: refused as it should be: %s" % (path, name))
            else:
                print("%s: ACCEPTED, though broken: %s" % (path, name))
                failed = True
    if cases:
        for name, _ in BROKEN:
            if name not in applied:
                print("no file to break this way: %s" % name)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
