#include "pixelshapes.h"

#include <QColor>
#include <QPainter>

QRect penDot(QPoint p, int width)
{
    width = std::max(1, width);
    // An even width has no middle pixel: the extra one goes below and right.
    const int before = (width - 1) / 2;
    const int after = width / 2;
    return QRect(QPoint(p.x() - before, p.y() - before), QPoint(p.x() + after, p.y() + after));
}

// Filled rather than stroked, so that screen and printer follow the same pixel rule whatever
// a paint engine does with caps. The ends stay flat, so the end point is left out as with a thin
// pen; only across the line does the pen's width count.
QRect lineCoverage(QPoint from, QPoint to, int width)
{
    const QRect dot = penDot(from, width);
    if (from.y() == to.y() && from.x() != to.x()) {
        const int first = to.x() > from.x() ? from.x() : to.x() + 1;
        const int last = to.x() > from.x() ? to.x() - 1 : from.x();
        return QRect(QPoint(first, dot.top()), QPoint(last, dot.bottom()));
    }
    if (from.x() == to.x() && from.y() != to.y()) {
        const int first = to.y() > from.y() ? from.y() : to.y() + 1;
        const int last = to.y() > from.y() ? to.y() - 1 : from.y();
        return QRect(QPoint(dot.left(), first), QPoint(dot.right(), last));
    }
    return QRect();
}

QRect squareCoverage(int cx, int cy, int w, int h)
{
    w = std::max(w, 5);
    h = std::max(h, 5);
    // Both far edges are covered too, so the square is one pixel larger than asked each way.
    return QRect(cx - w / 2, cy - h / 2, w + 1, h + 1);
}

// Nothing is sent for an empty fill, so that a printout holds no drawing commands that draw
// nothing.
void paintFill(QPainter &painter, const Fill &fill)
{
    if (!fill.rect.isEmpty())
        painter.fillRect(fill.rect, QColor(fill.colour));
}
