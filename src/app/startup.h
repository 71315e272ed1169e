#pragma once

#include <QLibraryInfo>
#include <QString>

class TFormMain;

/// Creates the notice window, the report window and the about box, in this order, after the
/// main window; they belong to the main window. Then shows the main window, fitted into the
/// work area, and the notice above it, not modally.
void createWindows(TFormMain &FormMain);

/// Installs Qt's own Japanese texts (qtbase_ja.qm from the folder) for the application's
/// dialogs and buttons, whatever the locale; false, with nothing installed, when the file is
/// missing or unreadable.
bool installQtTranslation(
    const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
