#include "Unit1.h"
#include "qtplatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pomerand"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pomerand"));

    QtPlatform platform;
    TFormMain FormMain(platform);
    FormMain.show();
    return app.exec();
}
