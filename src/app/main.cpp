/*
 * Sets up the application and its main window, then runs the event loop.
 */
#include "AboutU.h"
#include "Unit1.h"
#include "qtplatform.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    std::thread fontConfiguration = readFontConfigurationAhead();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pomerand"));
    QApplication::setDesktopFileName(QStringLiteral(POMERAND_APP_ID));
    QApplication::setWindowIcon(TFormAbout::icon());
    installQtTranslation();

    // Declared before FormMain, so it is destroyed after it.
    QtPlatform platform;
    TFormMain FormMain(platform);
    // A std::thread destroyed while still joinable terminates the program.
    fontConfiguration.join();
    showAtStartUp(FormMain);
    return app.exec();
}
