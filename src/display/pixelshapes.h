#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdlib>

class QPainter;

/// A solid rectangle of one colour; rect holds the pixels covered, both corners included, in
/// pixels of the device drawn on.
struct Fill
{
    QRect rect;
    QRgb colour;
};

/// The pixels that a pen width pixels wide covers at point p: a square around it, one pixel
/// more below and right for an even width.
inline QRect penDot(QPoint p, int width)
{
    width = std::max(1, width);
    // An even width has no middle pixel: the extra one goes below and right.
    const int before = (width - 1) / 2;
    const int after = width / 2;
    return QRect(QPoint(p.x() - before, p.y() - before), QPoint(p.x() + after, p.y() + after));
}

/// The pixels that a line running straight across or straight down, from `from` to `to`, covers
/// with a pen width pixels wide: the first point is covered and the second left out; a wide pen
/// lies around the thin line, one pixel more below and right for an even width, with flat ends.
/// An empty rectangle for a line of no length or a slanted one.
///
/// Inline: the mask view of a dense grid draws over a hundred thousand lines; called out of
/// line, it took a fifth longer.
inline QRect lineCoverage(QPoint from, QPoint to, int width)
{
    // Filled rather than stroked, so that screen and printer follow the same pixel rule whatever
    // a paint engine does with caps. The ends stay flat, so the end point is left out as with a
    // thin pen; only across the line does the pen's width count.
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

/// The pixels of a filled square centred on (cx, cy): w and h are each raised to 5, and the
/// (w + 1) by (h + 1) pixels from (cx - w div 2, cy - h div 2) are covered, both far edges too.
QRect squareCoverage(int cx, int cy, int w, int h);

/// Calls visit with the arms of a thin cross centred on (x, y), arms ax across and ay down:
/// left, up, right and down, each the pixels of a 1-pixel line from its tip to the centre, so
/// that the centre pixel is in none of them. An arm of length 0 is an empty rectangle.
template <class Visit> void thinCrossArms(int x, int y, int ax, int ay, Visit &&visit)
{
    // Handed over one by one: returned as an array, the arms made the result picture of a
    // dense grid about a fifth slower to draw.
    ax = std::abs(ax);
    ay = std::abs(ay);
    visit(QRect(QPoint(x - ax, y), QPoint(x - 1, y)));
    visit(QRect(QPoint(x, y - ay), QPoint(x, y - 1)));
    visit(QRect(QPoint(x + 1, y), QPoint(x + ax, y)));
    visit(QRect(QPoint(x, y + 1), QPoint(x, y + ay)));
}

/// Calls visit with the pixels of a ✕ centred on (x, y) whose two diagonals reach arm pixels
/// from the centre across and down, drawn with a pen width pixels wide (see penDot) at every
/// point of them, ends included: row by row, one rectangle per diagonal and row. Near the
/// centre the two rectangles of a row may overlap.
template <class Visit> void diagonalCrossRows(int x, int y, int arm, int width, Visit &&visit)
{
    arm = std::abs(arm);
    width = std::max(1, width);
    const int before = (width - 1) / 2;
    const int after = width / 2;
    for (int j = -arm - before; j <= arm + after; ++j) {
        // The falling diagonal covers row y + j with its points i from j - after to j + before,
        // the rising one with those from -j - before to -j + after; each within the arm.
        const int fallFirst = std::max(j - after, -arm);
        const int fallLast = std::min(j + before, arm);
        if (fallFirst <= fallLast)
            visit(
                QRect(QPoint(x + fallFirst - before, y + j), QPoint(x + fallLast + after, y + j)));
        const int riseFirst = std::max(-j - before, -arm);
        const int riseLast = std::min(-j + after, arm);
        if (riseFirst <= riseLast)
            visit(
                QRect(QPoint(x + riseFirst - before, y + j), QPoint(x + riseLast + after, y + j)));
    }
}

/// The largest whole number whose square is at most n, for n of 0 or more.
int wholeSquareRoot(qint64 n);

/// Calls visit with the pixels of an open circle centred on (x, y): those within radius
/// pixels of the centre but not within radius - width, a pixel counting as within r when
/// dx * dx + dy * dy <= r * r + r (its centre lies inside a circle of r + 1/2). Row by row,
/// one or two rectangles a row; a ring at least as wide as its radius is a filled disc.
template <class Visit> void ringRows(int x, int y, int radius, int width, Visit &&visit)
{
    radius = std::abs(radius);
    const int inner = radius - std::max(1, width);
    const qint64 outerReach = qint64(radius) * radius + radius;
    const qint64 innerReach = inner < 0 ? -1 : qint64(inner) * inner + inner;
    for (int dy = -radius; dy <= radius; ++dy) {
        const qint64 dy2 = qint64(dy) * dy;
        const int outerX = wholeSquareRoot(outerReach - dy2);
        if (innerReach < dy2) {
            visit(QRect(QPoint(x - outerX, y + dy), QPoint(x + outerX, y + dy)));
            continue;
        }
        const int innerX = wholeSquareRoot(innerReach - dy2);
        visit(QRect(QPoint(x - outerX, y + dy), QPoint(x - innerX - 1, y + dy)));
        visit(QRect(QPoint(x + innerX + 1, y + dy), QPoint(x + outerX, y + dy)));
    }
}

/// Writes pixels straight into a picture of format RGB32, clipped to it: the way the test area
/// puts tens of thousands of small fills on the screen. The picture must keep its size and
/// must not be copied while the writer is in use.
class PixelWriter
{
public:
    explicit PixelWriter(QImage &image)
        : m_bits(reinterpret_cast<QRgb *>(image.bits())),
          m_stride(image.bytesPerLine() / qsizetype(sizeof(QRgb))), m_width(image.width()),
          m_height(image.height())
    {
    }

    /// Sets the pixels of rect, both corners included, to colour; nothing for an empty rect.
    void fill(const QRect &rect, QRgb colour)
    {
        const int x0 = std::max(rect.left(), 0);
        const int y0 = std::max(rect.top(), 0);
        const int x1 = std::min(rect.right(), m_width - 1);
        const int y1 = std::min(rect.bottom(), m_height - 1);
        for (int y = y0; y <= y1; ++y) {
            QRgb *row = m_bits + y * m_stride;
            for (int x = x0; x <= x1; ++x)
                row[x] = colour;
        }
    }
    void fill(const Fill &f) { fill(f.rect, f.colour); }

private:
    QRgb *m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

/// Paints a fill through painter as a solid rectangle in the painter's device pixels; nothing
/// for an empty one.
void paintFill(QPainter &painter, const Fill &fill);
