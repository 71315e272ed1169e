#include "degreegeometry.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * Pi / 180;
}

} // namespace

double blindSpotViewingDistance(double width)
{
    return width / 4 / std::tan(radians(15));
}

DegreeGeometry::DegreeGeometry(const QSize &area)
    : m_area(area), m_cross(area.width() / 2, area.height() / 2),
      m_distance(blindSpotViewingDistance(area.width()))
{
}

QPointF DegreeGeometry::place(const QPointF &degrees) const
{
    const double e = std::hypot(degrees.x(), degrees.y());
    if (e == 0)
        return QPointF(m_cross);
    const double r = m_distance * std::tan(radians(e));
    // Screen rows grow downwards, the field's y upwards.
    return QPointF(m_cross.x() + r * degrees.x() / e, m_cross.y() - r * degrees.y() / e);
}

// A spot seen off the line of sight is farther from the eye than the screen's centre, so it
// is drawn larger by 1 / cos e to keep its size in degrees across its radius. Along the
// radius the screen is also seen at a slant, which shrinks the spot by a further cos e; a
// round spot cannot make up for both, and at the 24-2 grid's 27° the leftover is 11 %.
double DegreeGeometry::spotDiameter(const QPointF &degrees) const
{
    const double e = radians(std::hypot(degrees.x(), degrees.y()));
    return 2 * m_distance / std::cos(e) * std::tan(radians(SpotDiameterDegrees / 2));
}

QRect DegreeGeometry::spotBounds(const QPointF &degrees) const
{
    const QPointF c = place(degrees);
    const double r = spotDiameter(degrees) / 2;
    return QRect(QPoint(int(std::ceil(c.x() - r)), int(std::ceil(c.y() - r))),
                 QPoint(int(std::floor(c.x() + r)), int(std::floor(c.y() + r))));
}

bool DegreeGeometry::inSpot(const QPointF &degrees, const QPoint &pixel) const
{
    const QPointF c = place(degrees);
    const double r = spotDiameter(degrees) / 2;
    return std::hypot(pixel.x() - c.x(), pixel.y() - c.y()) <= r;
}
