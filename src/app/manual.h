#pragma once

#include <QString>

/// Path of the HTML manual for a program that lies in programDir: in the installed layout
/// under share/pomerand/ next to bin/, in a build tree beside the program. When neither holds
/// it, the installed path, so that the caller reports a missing manual.
QString manualPath(const QString &programDir);

/// The message shown when the manual at path is there but no program would open it: where it
/// lies, so that the user can open it by hand.
QString manualNotOpenedMessage(const QString &path);
