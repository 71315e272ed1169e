/*
 * Fills and edits the flags that decide which grid cells can become queue entries. A preset
 * rewrites the whole grid, while a band sets or clears just the cells it catches, so applying a
 * preset again discards earlier band edits. No state is kept between calls, and columns and rows
 * must stay within MaxColumns and MaxRows, as nothing here checks them.
 */
#include "targetmask.h"

#include "gridcell.h"

TargetMask emptyMask()
{
    TargetMask mask{};
    return mask;
}

void CheckAllTargets(TargetMask &mask, int columns, int rows)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            mask[c][r] = true;
}

bool IsThinnedOut(int column, int row, bool thinning)
{
    return thinning && (column + row) % 2 == 0;
}

void ApplyRegionPreset(TargetMask &mask, int columns, int rows, int region, int side, bool thinning)
{
    // The halves overlap in the middle: 20 columns give 0-10 on the left and 9-19 on the right,
    // and 15 rows give 0-7 and 7-14, sharing row 7.
    const int half = columns / 2;
    const int halfRows = rows / 2;
    // The parts of the grid as inclusive ranges; lower and right mirror upper and left.
    int c0 = 0, c1 = columns - 1, r0 = 0, r1 = rows - 1;
    // Inner (3) is the left half for the right eye and the right half for the left eye; outer (4)
    // is the reverse. A region outside 1-4 leaves the full ranges.
    const bool leftPart = (region == 3 && side == 0) || (region == 4 && side != 0);
    const bool rightPart = (region == 3 && side != 0) || (region == 4 && side == 0);
    if (region == 1)
        r1 = halfRows;
    else if (region == 2)
        r0 = rows - 1 - halfRows;
    else if (leftPart)
        c1 = half;
    else if (rightPart)
        c0 = columns - 1 - half;

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const bool inPart = c >= c0 && c <= c1 && r >= r0 && r <= r1;
            mask[c][r] = inPart && !IsThinnedOut(c, r, thinning);
        }
}

QString regionWord(int region)
{
    switch (region) {
    case 0:
        return QStringLiteral("全面");
    case 1:
        return QStringLiteral("上側");
    case 2:
        return QStringLiteral("下側");
    case 3:
        return QStringLiteral("内側");
    default:
        return QStringLiteral("外側");
    }
}

bool applyBand(TargetMask &mask, int columns, int rows, const QSize &areaSize, const Band &band,
               bool value)
{
    const double cw = static_cast<double>(areaSize.width()) / columns;
    const double ch = static_cast<double>(areaSize.height()) / rows;
    bool hit = false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Centres are truncated toward zero, as the integer conversion does.
            const int x = static_cast<int>(cellCentre(c, cw));
            const int y = static_cast<int>(cellCentre(r, ch));
            // With 200 columns on 640 pixels, cell 1 has its centre at 4.8, truncated to 4, so a
            // band starting at 5 misses it.
            if (band.left <= x && x <= band.right && band.top <= y && y <= band.bottom) {
                mask[c][r] = value;
                hit = true;
            }
        }
    return hit;
}
