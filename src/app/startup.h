#pragma once

#include <QLibraryInfo>
#include <QString>

#include <thread>

class TFormMain;

/// Reads the system's font configuration on a thread of its own, beside the making of the
/// application object: the first text laid out would otherwise wait for it. Join the thread
/// once the windows are built.
std::thread readFontConfigurationAhead();

/// Shows the main window, fitted into the work area, and then, once the main window is on
/// screen, the start-up notice above it, not modally.
void showAtStartUp(TFormMain &FormMain);

/// Installs Qt's own Japanese texts (qtbase_ja.qm from the folder) for the application's
/// dialogs and buttons, whatever the locale; false, with nothing installed, when the file is
/// missing or unreadable.
bool installQtTranslation(
    const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
