#pragma once

#include "colours.h"
#include "geometry.h"
#include "model/gridcell.h"
#include "model/linelist.h"
#include "pixelshapes.h"

#include <QPoint>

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
    /// Half width and half height of every miss's cross, in pixels.
    int missArm() const { return m_missArm; }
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
    /// false, with the line's index (from 0) in badLine.
    template <class Visit>
    bool forEachFill(const LineList &misses, Visit &&visit, int *badLine = nullptr) const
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
            thinCrossArms(c.x(), c.y(), m_missArm, m_missArm, [&visit](const QRect &arm) {
                visit(Fill{arm, colours::Black});
            });
        }
        return true;
    }

    /// Writes the picture straight into the pixels of image (format RGB32), clipped to it;
    /// returns as forEachFill.
    bool drawOn(QImage &image, const LineList &misses, int *badLine = nullptr) const;
    /// Paints the picture through painter, in pixels of its device; returns as forEachFill.
    bool paintOn(QPainter &painter, const LineList &misses, int *badLine = nullptr) const;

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
