#include "thresholdpattern.h"

#include <cmath>

namespace {

// The right eye's 24-2 grid: rows 6° apart at ±3°, ±9°, ±15°, ±21°, each reaching a row's
// own span of x; the two rows beside the horizontal reach 27° on the nasal (negative) side.
QList<FieldLocation> rightEye24_2()
{
    struct Row
    {
        int y;
        int fromX;
        int toX;
    };
    const Row rows[] = {{21, -9, 9},   {15, -15, 15}, {9, -21, 21},   {3, -27, 21},
                        {-3, -27, 21}, {-9, -21, 21}, {-15, -15, 15}, {-21, -9, 9}};
    QList<FieldLocation> locations;
    for (const Row &row : rows)
        for (int x = row.fromX; x <= row.toX; x += 6)
            locations << FieldLocation{QPointF(x, row.y), x == 15 && std::abs(row.y) == 3};
    return locations;
}

// The 10-2 grid: odd x and y, 2° apart, within a circle of 82 square degrees; the blind spot
// lies outside it.
QList<FieldLocation> grid10_2()
{
    QList<FieldLocation> locations;
    for (int y = 9; y >= -9; y -= 2)
        for (int x = -9; x <= 9; x += 2)
            if (x * x + y * y <= 82)
                locations << FieldLocation{QPointF(x, y), false};
    return locations;
}

} // namespace

ThresholdPattern::ThresholdPattern(ThresholdGrid grid, int side)
    : m_grid(grid), m_side(side < 0 ? -1 : 1)
{
    m_locations = grid == ThresholdGrid::Central24_2 ? rightEye24_2() : grid10_2();
    if (m_side < 0) {
        // Mirrored rows are walked back to front, so that each row still runs left to right.
        QList<FieldLocation> mirrored;
        for (qsizetype first = 0; first < m_locations.size();) {
            qsizetype end = first;
            while (end < m_locations.size() &&
                   m_locations[end].degrees.y() == m_locations[first].degrees.y())
                ++end;
            for (qsizetype k = end - 1; k >= first; --k) {
                FieldLocation location = m_locations[k];
                location.degrees.setX(-location.degrees.x());
                mirrored << location;
            }
            first = end;
        }
        m_locations = mirrored;
    }
}

QString ThresholdPattern::name() const
{
    return m_grid == ThresholdGrid::Central24_2 ? QStringLiteral("24-2") : QStringLiteral("10-2");
}
