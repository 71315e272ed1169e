#include "resultpicture.h"

#include "model/gridcell.h"

#include <QImage>

#include <cmath>

std::array<Fill, 4> fixationCross(const Geometry &geometry, const PictureArea &area, double span)
{
    const bool p = area.onPrinter;
    const QPoint c(geometry.CmToPixelsX(p, area.widthCm / 2) + area.origin.x(),
                   geometry.CmToPixelsY(p, area.heightCm / 2) + area.origin.y());
    const int a = geometry.CmToPixelsX(p, span / 2);
    const int b = geometry.CmToPixelsY(p, span / 2);
    const auto arm = [&](const QPoint &tip) { return Fill{lineCoverage(c, tip, 3), colours::Red}; };
    return {arm(c - QPoint(a, 0)), arm(c - QPoint(0, b)), arm(c + QPoint(a, 0)),
            arm(c + QPoint(0, b))};
}

BlindSpotSquare blindSpotSquare(double widthCm, double heightCm, int side)
{
    // side is the eye box's item here: 0 right eye, 1 left eye. Both sides of the square
    // derive from the width, so that it is square in centimetres.
    const QPointF centre = blindSpotCentre(widthCm, heightCm, side == 0 ? 1 : -1);
    return {centre.x(), centre.y(), calibrationSquareEdge(widthCm)};
}

QRectF blindSpotArea(double widthCm, double heightCm, int side)
{
    constexpr double Pi = 3.14159265358979323846;
    const auto tangent = [Pi](double degrees) { return std::tan(degrees * Pi / 180); };
    const double distance = widthCm / 4 / tangent(15);
    // Temporal is to the right for the right eye; below is down the area.
    const double nearX = distance * tangent(15.5 - 5.5 / 2);
    const double farX = distance * tangent(15.5 + 5.5 / 2);
    const double top = heightCm / 2 + distance * tangent(1.5 - 7.5 / 2);
    const double bottom = heightCm / 2 + distance * tangent(1.5 + 7.5 / 2);
    const double left = side == 0 ? widthCm / 2 + nearX : widthCm / 2 - farX;
    return QRectF(QPointF(left, top), QSizeF(farX - nearX, bottom - top));
}

ResultPicture::ResultPicture(const Geometry &geometry, const PictureArea &area,
                             const ResultGrid &grid)
    : m_geometry(geometry), m_area(area), m_columns(grid.columns), m_rows(grid.rows),
      m_cellWidth(area.widthCm / grid.columns), m_cellHeight(area.heightCm / grid.rows)
{
    const bool p = area.onPrinter;
    const double w = area.widthCm;
    const BlindSpotSquare square = blindSpotSquare(w, area.heightCm, grid.side);
    m_blindSpot = {squareCoverage(geometry.CmToPixelsX(p, square.centreX) + area.origin.x(),
                                  geometry.CmToPixelsY(p, square.centreY) + area.origin.y(),
                                  geometry.CmToPixelsX(p, square.edge),
                                  geometry.CmToPixelsY(p, square.edge)),
                   colours::Grey};
    m_fixationArms = fixationCross(geometry, area, w / 50);
    // Half the mark's edge before its 5-pixel minimum, the same number of pixels both ways.
    m_missArm = geometry.CmToPixelsX(p, w / grid.sizeIdx) / 2;

    // Worked out once: a dense grid has tens of thousands of misses.
    m_centreXs.resize(static_cast<size_t>(grid.columns));
    m_centreYs.resize(static_cast<size_t>(grid.rows));
    for (int c = 0; c < grid.columns; ++c)
        m_centreXs[c] = centreX(c);
    for (int r = 0; r < grid.rows; ++r)
        m_centreYs[r] = centreY(r);
}

int ResultPicture::centreX(int column) const
{
    return m_geometry.CmToPixelsX(m_area.onPrinter, cellCentre(column, m_cellWidth)) +
           m_area.origin.x();
}

int ResultPicture::centreY(int row) const
{
    return m_geometry.CmToPixelsY(m_area.onPrinter, cellCentre(row, m_cellHeight)) +
           m_area.origin.y();
}

// Each cross is written as soon as its line is read: reading every line first and drawing
// after made the picture of a dense grid in random order about a quarter slower, its scattered
// writes then waiting on memory one after another.
bool ResultPicture::drawOn(QImage &image, const LineList &misses, int *badLine,
                           const QList<bool> &seenAgain) const
{
    PixelWriter out(image);
    return forEachFill(
        misses, [&out](const Fill &fill) { out.fill(fill); }, badLine, seenAgain);
}

bool ResultPicture::paintOn(QPainter &painter, const LineList &misses, int *badLine,
                            const QList<bool> &seenAgain) const
{
    return forEachFill(
        misses, [&painter](const Fill &fill) { paintFill(painter, fill); }, badLine, seenAgain);
}

// The miss crosses of the picture are never drawn here, so the mark size it is given (one per
// column) does not matter.
ChangeMap::ChangeMap(const Geometry &geometry, const PictureArea &area, int side, int columns,
                     int rows)
    : m_picture(geometry, area, {side, columns, rows, columns}), m_columns(columns), m_rows(rows)
{
    const bool p = area.onPrinter;
    const int arm = geometry.CmToPixelsX(p, area.widthCm / columns * 3 / 10);
    // Pens in real lengths, so that a printout shows the bold and the thin apart as the screen
    // does; on a dense grid the bold pen narrows to keep the ✕ a ✕.
    const int bold = std::min(std::max(3, geometry.CmToPixelsX(p, 0.07)), std::max(1, arm / 2));
    const int thin = std::max(1, std::min(geometry.CmToPixelsX(p, 0.025), bold));
    // The square of a cell behind the verdict stands out most, yet leaves the cell's edge free,
    // so that two such cells side by side stay two.
    const int cell = geometry.CmToPixelsX(p, area.widthCm / columns);
    const int box = std::max(arm, std::min(arm + bold, (cell - 1) / 2 - 1));
    m_sizes = {arm, bold, thin, box};

    // The frame lies inside the area's edges, with the thin pen twice over, so that it is
    // seen on the screen and on paper yet is taken for no ✕.
    const QRectF spot = blindSpotArea(area.widthCm, area.heightCm, side);
    const QRect r(QPoint(geometry.CmToPixelsX(p, spot.left()) + area.origin.x(),
                         geometry.CmToPixelsY(p, spot.top()) + area.origin.y()),
                  QPoint(geometry.CmToPixelsX(p, spot.right()) + area.origin.x() - 1,
                         geometry.CmToPixelsY(p, spot.bottom()) + area.origin.y() - 1));
    const int w = std::min(2 * thin, bold);
    m_blindSpotFrame = {Fill{QRect(r.left(), r.top(), r.width(), w), colours::Grey},
                        Fill{QRect(r.left(), r.bottom() - w + 1, r.width(), w), colours::Grey},
                        Fill{QRect(r.left(), r.top(), w, r.height()), colours::Grey},
                        Fill{QRect(r.right() - w + 1, r.top(), w, r.height()), colours::Grey}};
}

void ChangeMap::drawOn(QImage &image, const std::vector<ChangeMark> &marks) const
{
    PixelWriter out(image);
    forEachFill(marks, [&out](const Fill &fill) { out.fill(fill); });
}

void ChangeMap::paintOn(QPainter &painter, const std::vector<ChangeMark> &marks) const
{
    forEachFill(marks, [&painter](const Fill &fill) { paintFill(painter, fill); });
}
