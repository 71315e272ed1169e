// The yardstick of the start-up benchmark: a bare Qt main window with a Japanese label, shown
// at once, with nothing else built. Given WIDTHxHEIGHT, it is shown at that size, in pixels.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("視野のテスト")));
    const QStringList arguments = QApplication::arguments();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(arguments.value(1));
    if (size.hasMatch())
        window.resize(size.captured(1).toInt(), size.captured(2).toInt());
    window.show();
    return app.exec();
}
