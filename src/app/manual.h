#pragma once

#include <QString>

/// Path of the HTML manual for a program that lies in programDir: in the installed layout
/// under share/pomerand/ next to bin/, in a build tree beside the program. When neither holds
/// it, the installed path, so that the caller reports a missing manual.
QString manualPath(const QString &programDir);
