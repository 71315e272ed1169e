#pragma once

#include <QLibraryInfo>
#include <QString>

class TFormMain;

/// Shows the main window, fitted into the work area, and then the start-up notice above it,
/// not modally.
void showAtStartUp(TFormMain &FormMain);

/// Installs Qt's own Japanese texts (qtbase_ja.qm from the folder) for the application's
/// dialogs and buttons, whatever the locale; false, with nothing installed, when the file is
/// missing or unreadable.
bool installQtTranslation(
    const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
