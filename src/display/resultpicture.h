#pragma once

#include "colours.h"
#include "geometry.h"
#include "model/gridcell.h"
#include "model/linelist.h"
#include "pixelshapes.h"

#include <QList>
#include <QPoint>
#include <QRectF>

#include <algorithm>
#include <array>
#include <vector>

class QImage;
class QPainter;

/// Where a picture is drawn: a test area widthCm by heightCm whose top-left corner lies at
/// origin, in pixels of the screen or, with onPrinter, of the printer.
struct PictureArea
{
    bool onPrinter = false;
    QPoint origin;
    double widthCm = 0;
    double heightCm = 0;
};

/// The red fixation cross at the centre of area, span cm across and high: four lines 3 pixels
/// wide from the centre outwards, to the left, up, to the right and down.
std::array<Fill, 4> fixationCross(const Geometry &geometry, const PictureArea &area, double span);

/// The blind-spot square of a test area widthCm by heightCm for side (0 right eye, 1 left eye),
/// in cm from the area's top-left corner: at the calibration square's place, a quarter of the
/// width to the side of the centre at half height, edge widthCm / 50 each way.
struct BlindSpotSquare
{
    double centreX; ///< cm
    double centreY; ///< cm
    double edge;    ///< cm, across and down alike
};
BlindSpotSquare blindSpotSquare(double widthCm, double heightCm, int side);

/// The blind spot's area for side (0 right eye, 1 left eye) on a test area widthCm by heightCm,
/// in cm from the area's top-left corner: 5.5 degrees wide and 7.5 degrees high, centred 15.5
/// degrees to the temporal side and 1.5 degrees below the horizontal, each edge at its angle
/// along its own axis from the viewing distance the blind-spot step sets (the calibration
/// square, a quarter of the width from the cross, taken at 15 degrees).
QRectF blindSpotArea(double widthCm, double heightCm, int side);

/// What a result picture is drawn from besides its miss lines.
struct ResultGrid
{
    int side;    ///< 0 right eye, 1 left eye: the side of the blind-spot square
    int columns; ///< grid columns, positive
    int rows;    ///< grid rows, positive
    int sizeIdx; ///< a mark's edge is the area's width divided by it, positive
};

/// The result picture as shapes in device pixels, for the screen or the printer, written into
/// an image or painted through a painter: the grey blind-spot square, the red fixation cross
/// and a thin black cross at the centre of every missed cell, in that order, over what lies
/// beneath.
class ResultPicture
{
public:
    /// The picture of the grid on area; the crosses' arms are half a mark's edge long. The
    /// geometry is kept by reference and must outlive the picture.
    ResultPicture(const Geometry &geometry, const PictureArea &area, const ResultGrid &grid);

    /// The grey blind-spot square.
    const Fill &blindSpot() const { return m_blindSpot; }
    /// The arms of the fixation cross.
    const std::array<Fill, 4> &fixationArms() const { return m_fixationArms; }
    /// The centre of the cross of a miss in column and row, in pixels; a cell beyond the grid is
    /// placed by the same rule as one inside it.
    QPoint missCentre(int column, int row) const
    {
        return QPoint(column >= 0 && column < m_columns ? m_centreXs[column] : centreX(column),
                      row >= 0 && row < m_rows ? m_centreYs[row] : centreY(row));
    }

    /// Calls visit with every fill of the picture in drawing order, reading the miss lines
    /// ("%5d,%5d" of column and row, see readMissText) one by one as their crosses come.
    /// Stops at the first line that names no cell, after the crosses of the lines before it:
    /// false, with the line's index (from 0) in badLine. A miss whose flag in seenAgain is set
    /// (seen when shown once more) gets a grey cross instead of a black one; lines beyond the
    /// flags are black.
    template <class Visit>
    bool forEachFill(const LineList &misses, Visit &&visit, int *badLine = nullptr,
                     const QList<bool> &seenAgain = {}) const
    {
        visit(m_blindSpot);
        for (const Fill &arm : m_fixationArms)
            visit(arm);
        for (qsizetype i = 0; i < misses.size(); ++i) {
            int column = 0;
            int row = 0;
            if (!readMissText(misses.at(i), &column, &row)) {
                if (badLine)
                    *badLine = static_cast<int>(i);
                return false;
            }
            const QPoint c = missCentre(column, row);
            const QRgb colour =
                i < seenAgain.size() && seenAgain.at(i) ? colours::Grey : colours::Black;
            thinCrossArms(c.x(), c.y(), m_missArm, m_missArm, [&visit, colour](const QRect &arm) {
                visit(Fill{arm, colour});
            });
        }
        return true;
    }

    /// Writes the picture straight into the pixels of image (format RGB32), clipped to it;
    /// returns as forEachFill.
    bool drawOn(QImage &image, const LineList &misses, int *badLine = nullptr,
                const QList<bool> &seenAgain = {}) const;
    /// Paints the picture through painter, in pixels of its device; returns as forEachFill.
    bool paintOn(QPainter &painter, const LineList &misses, int *badLine = nullptr,
                 const QList<bool> &seenAgain = {}) const;

private:
    int centreX(int column) const;
    int centreY(int row) const;

    const Geometry &m_geometry;
    PictureArea m_area;
    int m_columns;
    int m_rows;
    double m_cellWidth;
    double m_cellHeight;
    std::vector<int> m_centreXs;
    std::vector<int> m_centreYs;
    Fill m_blindSpot;
    std::array<Fill, 4> m_fixationArms;
    int m_missArm;
};

/// The shape a cell is given on a change map.
enum class ChangeMark : unsigned char
{
    None,           ///< nothing drawn
    NewMiss,        ///< a bold black ✕
    PersistentMiss, ///< a thin grey ✕
    Recovered,      ///< a thin black open circle
    NotCompared,    ///< a small black dot
    Repeated,       ///< a cell behind the verdict: a white ✕ on a black square
};

/// Sizes of a change map's shapes in device pixels.
struct ChangeMarkSizes
{
    int arm;  ///< how far a ✕ reaches from the cell centre across and down; a circle's radius
    int bold; ///< pen width of the bold ✕; edge of the dot
    int thin; ///< pen width of the grey ✕ and of the circle
    int box;  ///< how far the black square of a cell behind the verdict reaches from its centre
};

/// A change map: a grey frame round the blind spot's area (blindSpotArea) and the result
/// picture's red fixation cross, then one shape per cell of the grid (ChangeMark), black, grey
/// and white only apart from the cross so that it prints. Written into an image or painted
/// through a painter, pixel for pixel alike.
class ChangeMap
{
public:
    /// The map of a grid of columns by rows cells for side (0 right eye, 1 left eye) on area.
    /// The geometry is kept by reference and must outlive the map.
    ChangeMap(const Geometry &geometry, const PictureArea &area, int side, int columns, int rows);

    /// The centre of the cell in column and row, in device pixels.
    QPoint cellCentre(int column, int row) const { return m_picture.missCentre(column, row); }
    /// The sizes of the shapes: the arm 3/10 of a cell's width, the pens about 0.7 mm and
    /// 0.25 mm wide but at least 3 and 1 pixels, the bold pen no wider than half the arm; the
    /// square the arm and the bold pen, but within the cell.
    const ChangeMarkSizes &sizes() const { return m_sizes; }
    /// The frame round the blind spot's area: top, bottom, left and right, in device pixels.
    const std::array<Fill, 4> &blindSpotFrame() const { return m_blindSpotFrame; }

    /// Calls visit with every fill of the map in drawing order: the blind spot's frame, the
    /// cross, then the shapes of marks (one per cell, column + row * columns), row by row,
    /// each left to right. Cells beyond marks get nothing.
    template <class Visit>
    void forEachFill(const std::vector<ChangeMark> &marks, Visit &&visit) const
    {
        for (const Fill &side : m_blindSpotFrame)
            visit(side);
        for (const Fill &arm : m_picture.fixationArms())
            visit(arm);
        const qsizetype cells =
            std::min<qsizetype>(qsizetype(marks.size()), qsizetype(m_columns) * m_rows);
        for (qsizetype i = 0; i < cells; ++i) {
            const ChangeMark mark = marks[size_t(i)];
            if (mark == ChangeMark::None)
                continue;
            const QPoint c = cellCentre(int(i % m_columns), int(i / m_columns));
            const auto in = [&visit](QRgb colour) {
                return [&visit, colour](const QRect &rect) { visit(Fill{rect, colour}); };
            };
            switch (mark) {
            case ChangeMark::NewMiss:
                diagonalCrossRows(c.x(), c.y(), m_sizes.arm, m_sizes.bold, in(colours::Black));
                break;
            case ChangeMark::PersistentMiss:
                diagonalCrossRows(c.x(), c.y(), m_sizes.arm, m_sizes.thin, in(colours::Grey));
                break;
            case ChangeMark::Recovered:
                ringRows(c.x(), c.y(), m_sizes.arm, m_sizes.thin, in(colours::Black));
                break;
            case ChangeMark::NotCompared:
                visit(Fill{penDot(c, m_sizes.bold), colours::Black});
                break;
            case ChangeMark::Repeated:
                visit(Fill{QRect(c - QPoint(m_sizes.box, m_sizes.box),
                                 c + QPoint(m_sizes.box, m_sizes.box)),
                           colours::Black});
                diagonalCrossRows(c.x(), c.y(), m_sizes.arm, m_sizes.thin, in(colours::White));
                break;
            case ChangeMark::None:
                break;
            }
        }
    }

    /// Writes the map straight into the pixels of image (format RGB32), clipped to it.
    void drawOn(QImage &image, const std::vector<ChangeMark> &marks) const;
    /// Paints the map through painter, in pixels of its device.
    void paintOn(QPainter &painter, const std::vector<ChangeMark> &marks) const;

private:
    // The fixation cross and the cell centres of the result picture; its blind-spot square and
    // miss crosses are not drawn.
    ResultPicture m_picture;
    int m_columns;
    int m_rows;
    ChangeMarkSizes m_sizes;
    std::array<Fill, 4> m_blindSpotFrame;
};
