#pragma once

#include "textnumbers.h"

#include <QPointF>
#include <QStringView>

/// The centre of the cell at index along one side of a grid whose cells are cellSize long,
/// measured from the grid's first edge in the unit of cellSize (cm or pixels).
inline double cellCentre(int index, double cellSize)
{
    return index * cellSize + cellSize / 2;
}

/// Centre of the calibration square, the blind spot's place, in cm from the test area's
/// top-left corner: a quarter of the width to the tested eye's side (+1 right, -1 left) of the
/// centre, at half height.
inline QPointF blindSpotCentre(double widthCm, double heightCm, int side)
{
    return {widthCm / 2 + side * widthCm / 4, heightCm / 2};
}

/// Edge of the calibration square in cm, across and down alike: a fiftieth of the test area's
/// width (widthCm).
inline double calibrationSquareEdge(double widthCm)
{
    return widthCm / 50;
}

/// Reads the cell a miss line names: the column from characters 1-5 and the row from
/// characters 7-11, each a decimal integer after optional spaces and sign. Character 6 and
/// anything after character 11 are not read; a short line gives only the characters it has.
/// False when either field holds no integer.
///
/// Inline: the result picture reads tens of thousands of lines.
inline bool readMissText(QStringView line, int *column, int *row)
{
    return parseLeadingSpaceInt(line.mid(0, 5), column) &&
           parseLeadingSpaceInt(line.mid(6, 5), row);
}
