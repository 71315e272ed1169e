#pragma once

#include "model/gridcell.h"

#include "run/testrecord.h"

#include <QList>
#include <QPointF>

#include <random>

/// Grid marks in one block of the reliability checks; each block holds one fixation and one
/// blank tick besides them, and earns one re-shown cell at the end.
inline constexpr int CheckBlockSize = 10;

/// Blocks of CheckBlockSize grid marks that gridMarks make, the last one perhaps shorter.
int checkBlocks(int gridMarks);

/// The kind of every tick that shows gridMarks grid marks with the checks mixed in: each block
/// of grid marks with one Fixation and one Blank at random places among them.
QList<PresentationKind> mixInChecks(int gridMarks, std::mt19937 &random);

/// count distinct numbers from 0 to n - 1 in random order; all n when count is larger.
QList<int> drawDistinct(int count, int n, std::mt19937 &random);

/// Edge of the mark shown in the blind spot, in cm: the test's mark (the width divided by
/// sizeIdx), but no more than a twentieth of the width, so that it fits in the blind spot.
double fixationMarkEdge(double widthCm, int sizeIdx);
