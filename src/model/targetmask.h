#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <array>

/// Largest grid the settings allow.
constexpr int MaxColumns = 200;
constexpr int MaxRows = 150;

/// The test range: one flag per grid cell, indexed [column][row]; only the cells of the
/// current grid have meaning.
using TargetMask = std::array<std::array<bool, MaxRows>, MaxColumns>;

/// An empty mask: no cell in the test range.
TargetMask emptyMask();

/// Puts every cell of a grid of columns by rows into the test range.
void CheckAllTargets(TargetMask &mask, int columns, int rows);

/// Whether thinning leaves the cell out: with thinning on, the cells whose column + row is even.
bool IsThinnedOut(int column, int row, bool thinning);

/// Rewrites every cell of the grid from a region preset (index into the region box, -1 for
/// none), the eye (0 right, 1 left) and thinning. Cells outside the grid stay as they are.
void ApplyRegionPreset(TargetMask &mask, int columns, int rows, int region, int side,
                       bool thinning);

/// The status word of a region index: "全面", "上側", "下側", "内側", else "外側".
QString regionWord(int region);

/// A rubber band in test-area pixels; left <= right and top <= bottom, edges inclusive.
struct Band
{
    int left;
    int top;
    int right;
    int bottom;
};

/// Sets (value true) or clears every cell whose truncated centre pixel lies inside the band,
/// on a test area of areaSize pixels. Returns whether any centre lay inside.
bool applyBand(TargetMask &mask, int columns, int rows, const QSize &areaSize, const Band &band,
               bool value);
