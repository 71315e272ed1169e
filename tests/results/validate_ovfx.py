#!/usr/bin/python3
"""Checks OVFX 0.5 files against the format's JSON Schema and the rules a schema cannot state.

    validate_ovfx.py SCHEMA FILE...            every file must be valid
    validate_ovfx.py --cases SCHEMA FILE       FILE must be valid, and each broken copy made
                                               from it by the table below must be refused

Exits 0 when all is as expected, 1 otherwise, printing one line per finding.
"""
import copy
import datetime
import json
import re
import sys

from jsonschema import Draft202012Validator

# RFC 3339 date-time: a full date, a full time and an offset (Z or +hh:mm / -hh:mm).
RFC3339 = re.compile(
    r"^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(\.\d+)?([Zz]|[+-](\d{2}):(\d{2}))$")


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


def problems(validator, document):
    found = ["%s: %s" % ("/".join(str(p) for p in error.absolute_path) or "(top)", error.message)
             for error in validator.iter_errors(document)]
    if isinstance(document, dict):
        if "createdAt" in document:
            problem = date_time_problem(document["createdAt"])
            if problem:
                found.append(problem)
        keys = {s.get("key") for s in document.get("stimuli", []) if isinstance(s, dict)}
        for index, point in enumerate(document.get("points", [])):
            if isinstance(point, dict) and point.get("stimulusKey") not in keys:
                found.append("points/%d: stimulusKey %r names no stimulus"
                             % (index, point.get("stimulusKey")))
    return found


def first_point(document):
    return document["points"][0]


# Broken copies of a valid export, each of which the checks must refuse.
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
            breaking(broken)
            if problems(validator, broken):
                print("%s: refused as it should be: %s" % (path, name))
            else:
                print("%s: ACCEPTED, though broken: %s" % (path, name))
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
