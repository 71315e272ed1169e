#include "startup.h"

#include "Unit1.h"

#include <QCoreApplication>
#include <QTranslator>

void showAtStartUp(TFormMain &FormMain)
{
    // The notice belongs to the main window, and a window manager keeps it above its owner
    // only if the owner is on screen when the notice comes: the main window is shown first.
    FormMain.show();
    FormMain.showNotice();
}

bool installQtTranslation(const QString &folder)
{
    // Named outright rather than chosen by the locale: the whole interface is Japanese
    // whatever language the desktop speaks. Dates keep following the locale.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
