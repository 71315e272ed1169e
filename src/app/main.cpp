#include "AboutU.h"
#include "Unit1.h"
#include "qtplatform.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pomerand"));
    QApplication::setDesktopFileName(QStringLiteral(POMERAND_APP_ID));
    QApplication::setWindowIcon(TFormAbout::icon());

    QtPlatform platform;
    TFormMain FormMain(platform);
    showStartupNotice(FormMain);
    FormMain.show();
    return app.exec();
}
