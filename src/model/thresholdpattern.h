#pragma once

#include <QList>
#include <QPointF>
#include <QString>

/// The grids of a threshold test.
enum class ThresholdGrid
{
    Central24_2, ///< 54 locations 6° apart within 24° (27° on the nasal side)
    Central10_2  ///< 68 locations 2° apart within 10°
};

/// One location of a threshold grid.
struct FieldLocation
{
    QPointF degrees;        ///< as the person sees it: x to the right, y up, in degrees
    bool blindSpot = false; ///< lies at the blind spot: tested and shown, left out of every index
};

/// The locations of a threshold test for one eye, row by row from the top, left to right as
/// the person sees them. The right eye's positive x is its temporal side, where the blind spot
/// lies; the left eye's locations are the right eye's mirrored left to right.
class ThresholdPattern
{
public:
    /// The grid's locations for side (+1 right eye, -1 left eye).
    ThresholdPattern(ThresholdGrid grid, int side);

    ThresholdGrid grid() const { return m_grid; }
    /// +1 for the right eye, -1 for the left eye.
    int side() const { return m_side; }
    /// The grid's usual name, "24-2" or "10-2".
    QString name() const;
    const QList<FieldLocation> &locations() const { return m_locations; }
    int size() const { return m_locations.size(); }
    const FieldLocation &at(int index) const { return m_locations.at(index); }

    /// Where the calibration square stands in degrees as the person sees it: 15° to the tested
    /// eye's temporal side on the horizontal, at the blind spot.
    QPointF blindSpotDegrees() const { return QPointF(15.0 * m_side, 0); }

private:
    ThresholdGrid m_grid;
    int m_side;
    QList<FieldLocation> m_locations;
};
