#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

/// The viewing distance that the blind-spot step sets for a test area width wide, in the unit
/// of width (cm or pixels): the calibration square a quarter of the width beside the cross is
/// taken to lie at 15 degrees.
double blindSpotViewingDistance(double width);

/// Diameter of a threshold test's spot, in degrees (Goldmann size III).
inline constexpr double SpotDiameterDegrees = 0.43;

/// Places in degrees of the visual field as pixels of the test area, for a person whose eye
/// looks square-on at the fixation cross from the distance the blind-spot step sets.
/// Pixel (i, j) is the one in column i and row j; a place is given in the same unit, so that
/// a place with whole coordinates is the centre of that pixel.
class DegreeGeometry
{
public:
    /// A test area of size pixels with the cross at (width / 2, height / 2), whole pixels
    /// rounded down, where the test area draws it.
    explicit DegreeGeometry(const QSize &area);

    /// Size of the test area, in pixels.
    QSize area() const { return m_area; }
    /// The pixel the fixation cross is centred on.
    QPoint cross() const { return m_cross; }
    /// Distance from the eye to the screen, in pixels: (width / 4) / tan 15°.
    double viewingDistance() const { return m_distance; }

    /// Centre of the place at degrees as the person sees it (x to the right, y up), in pixels:
    /// at eccentricity e = √(x² + y²) along its direction, distance·tan e from the cross.
    QPointF place(const QPointF &degrees) const;
    /// Diameter in pixels of a spot at degrees that the eye sees SpotDiameterDegrees across:
    /// the spot is distance / cos e from the eye, and seen across its radius square-on.
    double spotDiameter(const QPointF &degrees) const;
    /// The pixels a spot at degrees covers: those whose centres lie within its circle.
    /// Their bounding rectangle, in pixels.
    QRect spotBounds(const QPointF &degrees) const;
    /// Whether pixel lies within the spot at degrees (its centre within the circle).
    bool inSpot(const QPointF &degrees, const QPoint &pixel) const;

private:
    QSize m_area;
    QPoint m_cross;
    double m_distance;
};
