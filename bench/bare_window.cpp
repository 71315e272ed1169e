// The yardstick of the start-up benchmark: a bare Qt main window with a Japanese label, shown
// at once, with nothing else built.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("視野のテスト")));
    window.show();
    return app.exec();
}
