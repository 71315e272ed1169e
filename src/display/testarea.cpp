/*
 * Keeps one RGB32 image in memory and draws a test's screens into it. A rebuild must come first,
 * because it sets the pixel size together with the centimetre size and centre that the crosses,
 * markers and ticks are placed by. Each full view then starts by filling the image and draws its
 * shapes on top, so later shapes cover earlier ones. Lines take their colour and width from a
 * shared pen, while fills, spots and the fixation cross bring their own colours.
 */
#include "testarea.h"

#include "degreegeometry.h"
#include "model/gridcell.h"
#include "pixelshapes.h"
#include "resultpicture.h"
#include "stimulusscale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The geometry is kept by reference, so it must outlive the test area.
TestArea::TestArea(const Geometry &geometry) : m_geometry(geometry) {}

// Changes the pixels only: ImageWidth, ImageHeight and CenterPos keep their values from the last
// rebuild. The fill is needed because a new QImage starts with undefined contents.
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

// The centimetre sizes are those of the last rebuild, and 0 before the first one.
PictureArea TestArea::screenArea() const
{
    return {false, QPoint(0, 0), ImageWidth, ImageHeight};
}

void TestArea::DrawLine(int x1, int y1, int x2, int y2)
{
    PixelWriter out(m_image);
    line(out, x1, y1, x2, y2);
}

void TestArea::line(PixelWriter &out, int x1, int y1, int x2, int y2)
{
    const QRect straight = lineCoverage(QPoint(x1, y1), QPoint(x2, y2), m_penWidth);
    if (!straight.isEmpty()) {
        out.fill(straight, m_penColour);
        return;
    }
    // Slanted lines: Bresenham's walk, stopping before the second point.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // From (0, 0) to (3, 1), dx is 3, dy is -1 and err starts at 2. The dots fall on (0, 0), (1,
    // 0) and (2, 1), and the walk ends on reaching (3, 1) without drawing it.
    int err = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        out.fill(penDot(QPoint(x, y), m_penWidth), m_penColour);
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
    PixelWriter out(m_image);
    for (const Fill &arm : fixationCross(m_geometry, screenArea(), size))
        out.fill(arm);
}

void TestArea::rebuild(const QSize &size)
{
    // A new picture, black at once: filled white first, as a new bitmap is, it would be
    // filled twice, which tells at the size of a screen.
    m_image = QImage(size, QImage::Format_RGB32);
    FillScreen(colours::Black);
    // These three must be set before the cross and the ticks, which are placed by them.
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
    // Pixels per centimetre, which must be positive: with a step of zero the loops below would
    // never reach the edge.
    const double px = m_geometry.MonitorResX / 2.54;
    const double py = m_geometry.MonitorResY / 2.54;
    auto vertical = [&](int x) {
        // As the second point is left out, each tick is 5 pixels long: rows 0 to 4 here, and h - 1
        // to h - 5 at the bottom.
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
        // Tested after drawing. With 800 pixels at 96 per inch the centre is 400; k = 10 gives 23,
        // k = 11 gives -15, and the loop stops there.
        if (x <= 0)
            break;
    }
    // Starts at 1 because the loop before has drawn the centre tick.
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
    PixelWriter(m_image).fill(squareCoverage(cx, cy, w, h), colour);
}

void TestArea::DrawCross(int x, int y, int ax, int ay, QRgb colour)
{
    PixelWriter out(m_image);
    thinCrossArms(x, y, ax, ay, [&](const QRect &arm) { out.fill(arm, colour); });
}

void TestArea::DrawCellMarker(bool inRange, double x, double y)
{
    PixelWriter out(m_image);
    cellMarker(out, inRange, x, y);
}

// Changes the shared pen and leaves it changed, so a DrawLine that follows needs its own setPen.
void TestArea::cellMarker(PixelWriter &out, bool inRange, double x, double y)
{
    const int cx = m_geometry.CmToPixelsX(false, x);
    const int cy = m_geometry.CmToPixelsY(false, y);
    const int ax = m_geometry.CmToPixelsX(false, ImageWidth / 100 / 2);
    const int ay = m_geometry.CmToPixelsY(false, ImageHeight / 100 / 2);
    if (inRange)
        setPen(colours::White, 1);
    else
        setPen(colours::Black, 3);
    line(out, cx, cy, cx - ax, cy);
    line(out, cx, cy, cx, cy - ay);
    line(out, cx, cy, cx + ax, cy);
    line(out, cx, cy, cx, cy + ay);
}

// Markers come after the fixation cross and row by row, so a black marker of a cell outside
// the range cuts into the cross and into the markers drawn before it.
void TestArea::ViewCheckedTargets(const TargetMask &mask, int columns, int rows)
{
    FillScreen(colours::Black);
    DrawFixationCross(ImageWidth / 50);
    PixelWriter out(m_image);
    // Keeps the indices within the mask. With 0 columns or rows the division below yields no
    // usable size, but then no cell is visited either.
    columns = std::clamp(columns, 0, MaxColumns);
    rows = std::clamp(rows, 0, MaxRows);
    const double cw = ImageWidth / columns;
    const double rh = ImageHeight / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cellMarker(out, mask[c][r], cellCentre(c, cw), cellCentre(r, rh));
}

void TestArea::ClearTestScreen()
{
    FillScreen(colours::Black);
    DrawFixationCross(ImageWidth / 50);
}

void TestArea::ClearThresholdScreen()
{
    FillScreen(qRgb(BackgroundGrey, BackgroundGrey, BackgroundGrey));
    DrawFixationCross(ImageWidth / 50);
}

void TestArea::DrawSpot(const QPointF &degrees, int grey)
{
    const DegreeGeometry geometry(m_image.size());
    // Clipping keeps setPixel inside the image; a spot wholly outside gives an empty rectangle and
    // the loops do nothing.
    const QRect bounds = geometry.spotBounds(degrees).intersected(m_image.rect());
    const QRgb colour = qRgb(grey, grey, grey);
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        for (int x = bounds.left(); x <= bounds.right(); ++x)
            if (geometry.inSpot(degrees, QPoint(x, y)))
                m_image.setPixel(x, y, colour);
    // Erasing a spot that overlapped the cross would otherwise leave a hole in it.
    if (grey == BackgroundGrey)
        DrawFixationCross(ImageWidth / 50);
}

bool TestArea::DrawResultPicture(int side, int columns, int rows, int sizeIdx,
                                 const LineList &misses, int *badLine, const QList<bool> &seenAgain)
{
    // The old picture is gone even when a bad miss line makes the result false.
    FillScreen(colours::White);
    const ResultPicture picture(m_geometry, screenArea(), {side, columns, rows, sizeIdx});
    return picture.drawOn(m_image, misses, badLine, seenAgain);
}
