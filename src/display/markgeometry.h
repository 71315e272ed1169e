#pragma once

#include "geometry.h"

#include <QPoint>
#include <QSize>

/// Pixel size of the mark image for a mark of widthCm by heightCm, on the screen (or the
/// printer); each side at least 5 pixels.
QSize markSize(const Geometry &geometry, bool onPrinter, double widthCm, double heightCm);

/// Top-left corner of a mark of markSize pixels centred on (xCm, yCm), in pixels from the test
/// area's top-left corner; an even size puts the centre half a pixel above and left of the point.
QPoint markTopLeft(const Geometry &geometry, bool onPrinter, double xCm, double yCm,
                   const QSize &markSize);
