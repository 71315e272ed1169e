#include "testarea.h"

#include "model/textnumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

TestArea::TestArea(const Geometry &geometry) : m_geometry(geometry) {}

void TestArea::ResetMainBitmap(const QSize &size)
{
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(colours::White);
}

void TestArea::FillScreen(QRgb colour)
{
    m_image.fill(colour);
}

void TestArea::setPen(QRgb colour, int width)
{
    m_penColour = colour;
    m_penWidth = std::max(1, width);
}

// The picture is detached once per drawing operation rather than once per row: drawing tens of
// thousands of short lines is what the mask view and the result picture of a dense grid do.
void TestArea::beginDrawing()
{
    m_bits = reinterpret_cast<QRgb *>(m_image.bits());
    m_stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    m_width = m_image.width();
    m_height = m_image.height();
}

void TestArea::DrawLine(int x1, int y1, int x2, int y2)
{
    beginDrawing();
    line(x1, y1, x2, y2);
}

// A wide pen is laid symmetrically around the 1-pixel line, one pixel more below and right
// for an even width; its ends stay flat, so the end point is left out as with a thin pen.
void TestArea::line(int x1, int y1, int x2, int y2)
{
    const int before = (m_penWidth - 1) / 2;
    const int after = m_penWidth / 2;
    if (y1 == y2 && x1 != x2) {
        const int from = x2 > x1 ? x1 : x2 + 1;
        const int to = x2 > x1 ? x2 - 1 : x1;
        fillPixels(from, y1 - before, to, y1 + after, m_penColour);
        return;
    }
    if (x1 == x2 && y1 != y2) {
        const int from = y2 > y1 ? y1 : y2 + 1;
        const int to = y2 > y1 ? y2 - 1 : y1;
        fillPixels(x1 - before, from, x1 + after, to, m_penColour);
        return;
    }
    // Slanted lines: Bresenham's walk, stopping before the second point.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        fillPixels(x - before, y - before, x + after, y + after, m_penColour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TestArea::DrawFixationCross(double size)
{
    const int cx = m_geometry.CmToPixelsX(false, ImageWidth / 2);
    const int cy = m_geometry.CmToPixelsY(false, ImageHeight / 2);
    const int ax = m_geometry.CmToPixelsX(false, size / 2);
    const int ay = m_geometry.CmToPixelsY(false, size / 2);
    setPen(colours::Red, 3);
    DrawLine(cx, cy, cx - ax, cy);
    DrawLine(cx, cy, cx, cy - ay);
    DrawLine(cx, cy, cx + ax, cy);
    DrawLine(cx, cy, cx, cy + ay);
}

void TestArea::rebuild(const QSize &size)
{
    ResetMainBitmap(size);
    FillScreen(colours::Black);
    CenterPos = QPoint(size.width() / 2, size.height() / 2);
    ImageWidth = m_geometry.PixelsToCmX(size.width(), false);
    ImageHeight = m_geometry.PixelsToCmY(size.height(), false);
    DrawFixationCross(ImageWidth / 50);
    drawTicks();
}

// Each tick position is truncated on its own, so neighbouring ticks are 37 or 38 pixels apart
// at 96 pixels per inch rather than drifting. The last tick each way lies on or past the edge.
void TestArea::drawTicks()
{
    const int w = width();
    const int h = height();
    setPen(colours::Grey, 1);
    const double px = m_geometry.MonitorResX / 2.54;
    const double py = m_geometry.MonitorResY / 2.54;
    auto vertical = [&](int x) {
        DrawLine(x, 0, x, 5);
        DrawLine(x, h - 1, x, h - 6);
    };
    auto horizontal = [&](int y) {
        DrawLine(0, y, 5, y);
        DrawLine(w - 1, y, w - 6, y);
    };
    for (int k = 0;; ++k) {
        const int x = CenterPos.x() - static_cast<int>(std::trunc(k * px));
        vertical(x);
        if (x <= 0)
            break;
    }
    for (int k = 1;; ++k) {
        const int x = CenterPos.x() + static_cast<int>(std::trunc(k * px));
        vertical(x);
        if (x >= w - 1)
            break;
    }
    for (int k = 0;; ++k) {
        const int y = CenterPos.y() - static_cast<int>(std::trunc(k * py));
        horizontal(y);
        if (y <= 0)
            break;
    }
    for (int k = 1;; ++k) {
        const int y = CenterPos.y() + static_cast<int>(std::trunc(k * py));
        horizontal(y);
        if (y >= h - 1)
            break;
    }
}

void TestArea::FillSquare(int cx, int cy, int w, int h, QRgb colour)
{
    beginDrawing();
    w = std::max(w, 5);
    h = std::max(h, 5);
    const int left = cx - w / 2;
    const int top = cy - h / 2;
    // Both far edges are filled too, so the square is one pixel larger than asked each way.
    fillPixels(left, top, left + w, top + h, colour);
}

// Each arm runs from its tip towards the centre, so the centre pixel is covered by none.
void TestArea::DrawCross(int x, int y, int ax, int ay, QRgb colour)
{
    beginDrawing();
    cross(x, y, ax, ay, colour);
}

// Four thin lines drawn towards the centre, each leaving out its end point, which is the centre.
// Written straight into the picture: the result picture of a dense grid has tens of thousands.
void TestArea::cross(int x, int y, int ax, int ay, QRgb colour)
{
    setPen(colour, 1);
    ax = std::abs(ax);
    ay = std::abs(ay);
    fillPixels(x - ax, y, x - 1, y, colour);
    fillPixels(x + 1, y, x + ax, y, colour);
    fillPixels(x, y - ay, x, y - 1, colour);
    fillPixels(x, y + 1, x, y + ay, colour);
}

void TestArea::DrawCellMarker(bool inRange, double x, double y)
{
    beginDrawing();
    cellMarker(inRange, x, y);
}

void TestArea::cellMarker(bool inRange, double x, double y)
{
    const int cx = m_geometry.CmToPixelsX(false, x);
    const int cy = m_geometry.CmToPixelsY(false, y);
    const int ax = m_geometry.CmToPixelsX(false, ImageWidth / 100 / 2);
    const int ay = m_geometry.CmToPixelsY(false, ImageHeight / 100 / 2);
    if (inRange)
        setPen(colours::White, 1);
    else
        setPen(colours::Black, 3);
    line(cx, cy, cx - ax, cy);
    line(cx, cy, cx, cy - ay);
    line(cx, cy, cx + ax, cy);
    line(cx, cy, cx, cy + ay);
}

// Markers come after the fixation cross and row by row, so a black marker of a cell outside
// the range cuts into the cross and into the markers drawn before it.
void TestArea::ViewCheckedTargets(const TargetMask &mask, int columns, int rows)
{
    FillScreen(colours::Black);
    DrawFixationCross(ImageWidth / 50);
    beginDrawing();
    columns = std::clamp(columns, 0, MaxColumns);
    rows = std::clamp(rows, 0, MaxRows);
    const double cw = ImageWidth / columns;
    const double rh = ImageHeight / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cellMarker(mask[c][r], c * cw + cw / 2, r * rh + rh / 2);
}

void TestArea::ClearTestScreen()
{
    FillScreen(colours::Black);
    DrawFixationCross(ImageWidth / 50);
}

bool TestArea::DrawResultPicture(int side, int columns, int rows, int sizeIdx,
                                 const LineList &misses, int *badLine)
{
    FillScreen(colours::White);
    const double bx = side == 0 ? ImageWidth / 2 + ImageWidth / 4 : ImageWidth / 2 - ImageWidth / 4;
    const double by = ImageHeight / 2;
    // Both sides of the square derive from the width, so that it is square in centimetres.
    const int sw = m_geometry.CmToPixelsX(false, ImageWidth / 50);
    const int sh = m_geometry.CmToPixelsY(false, ImageWidth / 50);
    FillSquare(m_geometry.CmToPixelsX(false, bx), m_geometry.CmToPixelsY(false, by), sw, sh,
               colours::Grey);
    DrawFixationCross(ImageWidth / 50);

    beginDrawing();
    const double cw = ImageWidth / columns;
    const double rh = ImageHeight / rows;
    // Half the mark's width before its 5-pixel minimum.
    const int m = m_geometry.CmToPixelsX(false, ImageWidth / sizeIdx) / 2;
    // The cell centres of the grid, worked out once; a line may name a cell beyond the grid,
    // which is placed by the same rule.
    const auto centreX = [&](int column) {
        return m_geometry.CmToPixelsX(false, column * cw + cw / 2);
    };
    const auto centreY = [&](int row) { return m_geometry.CmToPixelsY(false, row * rh + rh / 2); };
    std::vector<int> xs(static_cast<size_t>(columns));
    std::vector<int> ys(static_cast<size_t>(rows));
    for (int c = 0; c < columns; ++c)
        xs[c] = centreX(c);
    for (int r = 0; r < rows; ++r)
        ys[r] = centreY(r);
    for (int i = 0; i < misses.size(); ++i) {
        int column = 0;
        int row = 0;
        // Characters 1-5 and 7-11; character 6 is not read, and a short line gives only the
        // characters it has.
        const QStringView line(misses.at(i));
        if (!parseLeadingSpaceInt(line.mid(0, 5), &column) ||
            !parseLeadingSpaceInt(line.mid(6, 5), &row)) {
            if (badLine)
                *badLine = i;
            return false;
        }
        const int px = column >= 0 && column < columns ? xs[column] : centreX(column);
        const int py = row >= 0 && row < rows ? ys[row] : centreY(row);
        cross(px, py, m, m, colours::Black);
    }
    return true;
}
