#pragma once

#include <QFont>
#include <QStringList>

/// The font families the windows and the report ask for, given the installed ones: Tahoma
/// followed by the IPA Gothic faces for the Japanese characters, or, without Tahoma, the first
/// IPA Gothic face that is installed, alone; all three when none is installed.
QStringList fontFamilies(const QStringList &installed);

/// The windows' font: Tahoma at the given character height in pixels, with Japanese fallbacks.
QFont windowFont(int pixelSize = 11);

/// The report's font: Tahoma at 10 points (13 pixels on a 96 pixels-per-inch screen).
QFont reportFont();
