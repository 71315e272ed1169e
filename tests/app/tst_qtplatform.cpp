#include "app/qtplatform.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <QtTest>

// The platform as the program meets it, where a test can look at it without a desktop.
class TestQtPlatform : public QObject
{
    Q_OBJECT
private slots:
    void printerResolution_readAheadAsDirectly();
    void frameMargins_noneWithoutWindowManager();
};

// Read on a thread of its own from the start, the default printer's resolution is the one a
// printer made here and now reports.
void TestQtPlatform::printerResolution_readAheadAsDirectly()
{
    QtPlatform platform;
    const QSize ahead = platform.printerResolution();
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const QSize direct(printer.logicalDpiX(), printer.logicalDpiY());
    QVERIFY(!direct.isEmpty());
    QCOMPARE(ahead, direct);
    // Asked again, it is read again.
    QCOMPARE(platform.printerResolution(), direct);
}

void TestQtPlatform::frameMargins_noneWithoutWindowManager()
{
    QtPlatform platform;
    QWidget window;
    platform.requestFrameMargins(&window);
    QCOMPARE(platform.frameMargins(&window), QMargins());
}

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
