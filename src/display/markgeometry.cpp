/*
 * Sizes and places a mark in whole device pixels, each axis by its own resolution.
 */
#include "markgeometry.h"

#include <algorithm>

QSize markSize(const Geometry &geometry, bool onPrinter, double widthCm, double heightCm)
{
    return QSize(std::max(geometry.CmToPixelsX(onPrinter, widthCm), 5),
                 std::max(geometry.CmToPixelsY(onPrinter, heightCm), 5));
}

QPoint markTopLeft(const Geometry &geometry, bool onPrinter, double xCm, double yCm,
                   const QSize &markSize)
{
    const int px = geometry.CmToPixelsX(onPrinter, xCm);
    const int py = geometry.CmToPixelsY(onPrinter, yCm);
    // The halves round down: 5 pixels centred on 100 start at 98 and end at 102.
    return QPoint(px - markSize.width() / 2, py - markSize.height() / 2);
}
