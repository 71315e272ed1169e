#include "AboutU.h"
#include "Unit1.h"
#include "UnitGuide.h"
#include "qtplatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pomerand"));
    QApplication::setWindowIcon(TFormAbout::icon());

    // The windows are created in this order; the notice shows itself before the main window.
    QtPlatform platform;
    TFormMain FormMain(platform);
    FormMain.FormGuide = new TFormGuide(FormMain);
    FormMain.FormGuide->showNotice();
    FormMain.FormAbout = new TFormAbout(&FormMain);

    FormMain.show();
    return app.exec();
}
