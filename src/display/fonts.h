#pragma once

#include <QFont>

/// The windows' font: Tahoma at the given character height in pixels, with Japanese fallbacks.
QFont windowFont(int pixelSize = 11);

/// The report's font: Tahoma at 10 points (13 pixels on a 96 pixels-per-inch screen).
QFont reportFont();
