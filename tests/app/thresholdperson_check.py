#!/usr/bin/python3
"""Compares a threshold test kept by the program with the true sensitivities of the person who
took it (thresholdperson.c).

    thresholdperson_check.py TRUTHFILE KEPT

KEPT is the OVFX file of the test, or a folder below which the only threshold test kept lies.
Over the locations outside the blind spot whose true value lies within the screen's range, with
a decibel to spare at either end, the mean absolute error must be at most MAE_LIMIT dB: the
benchmark's mean absolute error over all in-range locations of its advanced field answered
without false answers (bench_threshold), the field the person's is most like. Every location
truly 5 dB or more below range must be reported below range, as the benchmark finds it always
is.
"""
import glob
import json
import os
import sys

FLOOR, CEILING = 11.2, 39.3
MAE_LIMIT = 2.93


def kept_test(path):
    if os.path.isfile(path):
        return path
    found = []
    for name in glob.glob(os.path.join(path, "**", "*.json"), recursive=True):
        with open(name) as f:
            try:
                document = json.load(f)
            except ValueError:
                continue
        if any("_xDeg" in point for point in document.get("points", [])):
            found.append(name)
    if len(found) != 1:
        sys.exit("expected one threshold test kept below %s, found %d" % (path, len(found)))
    return found[0]


def main():
    truth = {}
    with open(sys.argv[1]) as f:
        for line in f:
            x, y, t = line.split()
            truth[(int(x), int(y))] = float(t)
    path = kept_test(sys.argv[2])
    with open(path) as f:
        document = json.load(f)
    errors, below, reported, missed, falselyBelow = [], [], [], [], []
    for point in document["points"]:
        place = (round(point["_xDeg"]), round(point["_yDeg"]))
        t = truth[place]
        if point["_blindSpot"]:
            continue
        if t < FLOOR:
            below.append(place)
            if point["_belowRange"]:
                reported.append(place)
            elif t <= FLOOR - 5:
                missed.append(place)
        else:
            if point["_belowRange"]:
                falselyBelow.append(place)
            if FLOOR + 1 < t < CEILING - 1:
                errors.append(abs(point["sensitivityDb"] - t))
    mean = sum(errors) / len(errors)
    print("kept test: %s, %d points" % (os.path.basename(path), len(document["points"])))
    print("within range: %d locations, mean absolute error %.2f dB (limit %.2f)"
          % (len(errors), mean, MAE_LIMIT))
    print("below range: %d locations, %d reported below range; missed: %s; "
          "within range reported below: %s"
          % (len(below), len(reported), missed, falselyBelow))
    return 0 if mean <= MAE_LIMIT and not missed else 1


if __name__ == "__main__":
    sys.exit(main())
