#include "startup.h"

#include "AboutU.h"
#include "Unit1.h"
#include "UnitGuide.h"
#include "results/ReportU.h"

#include <QCoreApplication>
#include <QTranslator>

void createWindows(TFormMain &FormMain)
{
    FormMain.FormGuide = new TFormGuide(FormMain);
    FormMain.FormGuide->showNotice();
    FormMain.FormReport = new TFormReport(FormMain);
    FormMain.FormAbout = new TFormAbout(&FormMain);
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
