#include "pixelshapes.h"

#include <QColor>
#include <QPainter>

#include <cmath>

QRect squareCoverage(int cx, int cy, int w, int h)
{
    w = std::max(w, 5);
    h = std::max(h, 5);
    // Both far edges are covered too, so the square is one pixel larger than asked each way.
    return QRect(cx - w / 2, cy - h / 2, w + 1, h + 1);
}

int wholeSquareRoot(qint64 n)
{
    // The floating-point root may be one off for large n; the whole numbers settle it.
    auto root = static_cast<qint64>(std::sqrt(static_cast<double>(n)));
    while (root * root > n)
        --root;
    while ((root + 1) * (root + 1) <= n)
        ++root;
    return static_cast<int>(root);
}

// Nothing is sent for an empty fill, so that a printout holds no drawing commands that draw
// nothing.
void paintFill(QPainter &painter, const Fill &fill)
{
    if (!fill.rect.isEmpty())
        painter.fillRect(fill.rect, QColor(fill.colour));
}
