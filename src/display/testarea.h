#pragma once

#include "colours.h"
#include "geometry.h"
#include "model/linelist.h"
#include "model/targetmask.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>

class PixelWriter;
struct PictureArea;

/// The test area's picture, W by H screen pixels, with its size in centimetres and the
/// drawing operations that work on it. The widget that shows it only copies the image.
class TestArea
{
public:
    explicit TestArea(const Geometry &geometry);

    /// The picture, exactly W by H pixels after a rebuild.
    const QImage &image() const { return m_image; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    /// Replaces the picture by a new one of size W by H pixels.
    void ResetMainBitmap(const QSize &size);
    /// Fills the whole picture with one colour.
    void FillScreen(QRgb colour);
    /// Sets the pen for the lines that follow: colour and width in pixels.
    void setPen(QRgb colour, int width);
    /// Line from (x1, y1) to (x2, y2) in test-area pixels; the second point itself is left out.
    void DrawLine(int x1, int y1, int x2, int y2);
    /// The red fixation cross at the centre, size cm across and high.
    void DrawFixationCross(double size);
    /// Rebuilds the picture for a new size in pixels: black, cross, centimetre ticks, and
    /// ImageWidth, ImageHeight and CenterPos.
    void rebuild(const QSize &size);

    /// Filled rectangle centred on (cx, cy), all in pixels: each side raised to 5, then
    /// (w + 1) by (h + 1) pixels with the far edges included.
    void FillSquare(int cx, int cy, int w, int h, QRgb colour);
    /// Thin cross centred on (x, y), arms of ax and ay pixels; the centre pixel is left as it was.
    void DrawCross(int x, int y, int ax, int ay, QRgb colour);
    /// Marker of one grid cell centred on (x, y) in cm: white 1 pixel for a cell in the test
    /// range, black 3 pixels for one outside, arms of 1/200 of the area's width and height.
    void DrawCellMarker(bool inRange, double x, double y);
    /// The mask view: black, fixation cross, then one marker per cell of a grid of columns by
    /// rows cells; cells of the mask beyond that grid are ignored.
    void ViewCheckedTargets(const TargetMask &mask, int columns, int rows);
    /// The cleared screen of a test: black with the fixation cross.
    void ClearTestScreen();
    /// The screen of a threshold test: uniform BackgroundGrey with the fixation cross.
    void ClearThresholdScreen();
    /// A threshold test's round spot of grey level grey at degrees as the person sees it
    /// (x to the right, y up); the background's grey level erases it, the cross drawn again.
    void DrawSpot(const QPointF &degrees, int grey);
    /// The result picture: white, grey blind-spot square for side (0 right eye, 1 left eye),
    /// fixation cross, and a black cross per miss line ("%5d,%5d" of column and row) on a grid
    /// of columns by rows cells, arms half a mark of 1/sizeIdx of the width (all three positive;
    /// columns and rows as the grid options give them, at most a few hundred).
    /// Stops at a miss line that does not hold two decimal integers, returning false and its
    /// index (from 0) in badLine; the lines before it are drawn. A miss whose flag in
    /// seenAgain is set, seen when shown once more, gets a grey cross.
    bool DrawResultPicture(int side, int columns, int rows, int sizeIdx, const LineList &misses,
                           int *badLine = nullptr, const QList<bool> &seenAgain = {});

    double ImageWidth = 0;  ///< width in cm
    double ImageHeight = 0; ///< height in cm
    QPoint CenterPos;       ///< origin of the ticks, in pixels (W div 2, H div 2)

private:
    /// The whole test area as the place the result picture and the fixation cross are drawn on.
    PictureArea screenArea() const;
    void line(PixelWriter &out, int x1, int y1, int x2, int y2);
    void cellMarker(PixelWriter &out, bool inRange, double x, double y);
    void drawTicks();

    const Geometry &m_geometry;
    QImage m_image;
    QRgb m_penColour = colours::Black;
    int m_penWidth = 1;
};
