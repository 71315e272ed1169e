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
QRect penDot(QPoint p, int width);

/// The pixels that a line running straight across or straight down, from `from` to `to`, covers
/// with a pen width pixels wide: the first point is covered and the second left out; a wide pen
/// lies around the thin line, one pixel more below and right for an even width, with flat ends.
/// An empty rectangle for a line of no length or a slanted one.
QRect lineCoverage(QPoint from, QPoint to, int width);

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
