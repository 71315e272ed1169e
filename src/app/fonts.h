#pragma once

#include <QFont>

/// The windows' font: Tahoma at the given character height in pixels, with Japanese fallbacks.
QFont windowFont(int pixelSize = 11);
