#include "AboutU.h"
#include "Unit1.h"
#include "qtplatform.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pomerand"));
    QApplication::setWindowIcon(TFormAbout::icon());
    installQtTranslation();

    QtPlatform platform;
    TFormMain FormMain(platform);
    createWindows(FormMain);
    return app.exec();
}
