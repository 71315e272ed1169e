#pragma once

#include "model/gridcell.h"

#include "run/testrecord.h"

#include <QList>
#include <QPointF>

#include <random>

/// Fewest checks of one kind for a verdict on it; every test of at least one grid mark gets
/// this many fixation and blank checks, and this many cells shown again when the user answered
/// that many.
inline constexpr int MinimumJudgedChecks = 10;

/// Checks of each kind, fixation and blank, that a test of gridMarks grid marks gets, and the
/// most cells shown again at its end: ten for every 300 grid marks, rounded to the nearest, but
/// never fewer than ten; none without a grid mark.
int checksPerKind(int gridMarks);

/// The kind of every tick that shows gridMarks grid marks with the checks mixed in: the grid
/// marks cut into checksPerKind(gridMarks) stretches as even as can be, each with one Fixation
/// and one Blank at random places among its marks. Two Fixation ticks never follow each other.
QList<PresentationKind> mixInChecks(int gridMarks, std::mt19937 &random);

/// count distinct numbers from 0 to n - 1 in random order; all n when count is larger.
QList<int> drawDistinct(int count, int n, std::mt19937 &random);

/// Edge of the mark shown in the blind spot, in cm: that of the calibration square the user made
/// vanish, a fiftieth of the test area's width (widthCm).
double fixationMarkEdge(double widthCm);
