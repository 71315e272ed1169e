#!/usr/bin/python3
"""Compares a threshold test's export with the true sensitivities of the person who took it.

    thresholdperson_check.py TRUTHFILE EXPORTFILE
"""
import json
import sys

FLOOR, CEILING = 11.2, 39.3


def main():
    truth = {}
    with open(sys.argv[1]) as f:
        for line in f:
            x, y, t = line.split()
            truth[(int(x), int(y))] = float(t)
    with open(sys.argv[2]) as f:
        document = json.load(f)
    errors, missed = [], []
    for point in document["points"]:
        place = (round(point["_xDeg"]), round(point["_yDeg"]))
        t = truth[place]
        if point["_blindSpot"]:
            continue
        if t < FLOOR:
            if not point["_belowRange"]:
                missed.append(place)
        elif FLOOR + 1 < t < CEILING - 1:
            errors.append(abs(point["sensitivityDb"] - t))
    mean = sum(errors) / len(errors)
    print("locations compared: %d, mean absolute error %.2f dB, below range missed: %s"
          % (len(errors), mean, missed))
    return 0 if mean <= 2.5 and not missed else 1


if __name__ == "__main__":
    sys.exit(main())
