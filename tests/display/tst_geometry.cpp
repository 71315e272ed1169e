#include "display/geometry.h"

#include <QtTest>

class TestGeometry : public QObject
{
    Q_OBJECT
private slots:
    void cmToPixels_data();
    void cmToPixels();
    void pixelsToCm();
    void usableResolution_zeroIs96();
    void fitMainWindow_data();
    void fitMainWindow();
    void frameForRefit_data();
    void frameForRefit();
};

static Geometry devices()
{
    Geometry g;
    g.MonitorResX = 96;
    g.MonitorResY = 72;
    g.PrinterResX = 600;
    g.PrinterResY = 300;
    return g;
}

void TestGeometry::cmToPixels_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<double>("pixels"); // the exact length wanted, converted to cm below
    QTest::addColumn<int>("expected");

    // Exact halves go to the even neighbour, on both devices and in both directions.
    QTest::newRow("screen x 2.5") << false << false << 2.5 << 2;
    QTest::newRow("screen x 3.5") << false << false << 3.5 << 4;
    QTest::newRow("screen y 2.5") << false << true << 2.5 << 2;
    QTest::newRow("screen y 3.5") << false << true << 3.5 << 4;
    QTest::newRow("printer x 2.5") << true << false << 2.5 << 2;
    QTest::newRow("printer y 3.5") << true << true << 3.5 << 4;
    QTest::newRow("screen x -2.5") << false << false << -2.5 << -2;
    QTest::newRow("screen x -3.5") << false << false << -3.5 << -4;
    QTest::newRow("printer y -2.5") << true << true << -2.5 << -2;
    QTest::newRow("screen x 2.6") << false << false << 2.6 << 3;
    QTest::newRow("printer x -7.4") << true << false << -7.4 << -7;
}

void TestGeometry::cmToPixels()
{
    QFETCH(bool, onPrinter);
    QFETCH(bool, vertical);
    QFETCH(double, pixels);
    QFETCH(int, expected);
    const Geometry g = devices();
    const int res = onPrinter ? (vertical ? g.PrinterResY : g.PrinterResX)
                              : (vertical ? g.MonitorResY : g.MonitorResX);
    // The length in centimetres that the device shows as exactly that many pixels.
    const double cm = pixels / res * 2.54;
    const int got = vertical ? g.CmToPixelsY(onPrinter, cm) : g.CmToPixelsX(onPrinter, cm);
    QCOMPARE(got, expected);
}

void TestGeometry::pixelsToCm()
{
    const Geometry g = devices();
    QCOMPARE(g.PixelsToCmX(96, false), 2.54);
    QCOMPARE(g.PixelsToCmY(72, false), 2.54);
    QCOMPARE(g.PixelsToCmX(600, true), 2.54);
    QCOMPARE(g.PixelsToCmY(-150, true), -1.27);
    QVERIFY(qAbs(g.PixelsToCmX(1141, false) - 30.189) < 0.001);
}

void TestGeometry::usableResolution_zeroIs96()
{
    QCOMPARE(usableResolution(0), 96);
    QCOMPARE(usableResolution(-5), 96);
    QCOMPARE(usableResolution(600), 600);
}

void TestGeometry::fitMainWindow_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QSize>("initSize");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("byWidth");
    QTest::addColumn<bool>("fourByThree"); // false where a side kept its minimum

    const QSize init(16, 118);
    // Exactly 4:3 available: fitted by width (by height it would be 1202 by 1008).
    QTest::newRow("exactly 4:3") << QRect(0, 0, 1216, 1018) << init << QRect(10, 7, 1196, 1003)
                                 << true << true;
    QTest::newRow("wide") << QRect(0, 0, 1280, 984) << init << QRect(61, 5, 1157, 974) << false
                          << true;
    QTest::newRow("tall") << QRect(0, 0, 1024, 1240) << init << QRect(10, 190, 1004, 859) << true
                          << true;
    QTest::newRow("offset work area")
        << QRect(100, 40, 1280, 984) << init << QRect(161, 45, 1157, 974) << false << true;
    // Just room for the smallest window, 656 by 598: it keeps its minimum.
    QTest::newRow("room for the minimum")
        << QRect(0, 0, 656, 598) << init << QRect(0, 0, 656, 598) << true << true;
    QTest::newRow("room for the minimum, offset")
        << QRect(30, 20, 660, 600) << init << QRect(32, 21, 656, 598) << false << true;
    // No room for a side of it: that side is given up and the window stays within the work
    // area; the other side keeps its minimum.
    QTest::newRow("too small, wide")
        << QRect(0, 0, 600, 500) << init << QRect(44, 5, 512, 490) << false << true;
    QTest::newRow("too small, tall")
        << QRect(0, 0, 600, 700) << init << QRect(10, 51, 580, 598) << true << false;
    QTest::newRow("too narrow by one")
        << QRect(0, 0, 655, 598) << init << QRect(10, 0, 635, 598) << true << false;
    QTest::newRow("too low by one")
        << QRect(0, 0, 800, 597) << init << QRect(72, 5, 656, 587) << false << false;
    // 1024 by 768 pixels at scale factors 1.5 and 2, in the program's pixels.
    QTest::newRow("1024x768 at 1.5")
        << QRect(0, 0, 683, 512) << init << QRect(13, 5, 656, 502) << false << false;
    QTest::newRow("1024x768 at 1.5, task bar on top")
        << QRect(0, 27, 683, 485) << init << QRect(13, 32, 656, 475) << false << false;
    QTest::newRow("1024x768 at 2")
        << QRect(0, 0, 512, 384) << init << QRect(77, 5, 357, 374) << false << true;
}

void TestGeometry::fitMainWindow()
{
    QFETCH(QRect, workArea);
    QFETCH(QSize, initSize);
    QFETCH(QRect, expected);
    QFETCH(bool, byWidth);
    QFETCH(bool, fourByThree);
    const QSize minimumOuter = initSize + QSize(640, 480);
    const WindowFit fit = ::fitMainWindow(workArea, initSize, minimumOuter);
    QCOMPARE(fit.frame, expected);
    QCOMPARE(fit.byWidth, byWidth);
    QVERIFY(workArea.contains(fit.frame));
    // The test area inside is 4:3, its second side truncated from the first, unless a side
    // was held at its minimum.
    const QSize area = fit.frame.size() - initSize;
    if (!fourByThree)
        QVERIFY(area.width() == 640 || area.height() == 480);
    else if (byWidth)
        QCOMPARE(area.height(), area.width() * 3 / 4);
    else
        QCOMPARE(area.width(), area.height() * 4 / 3);
}

void TestGeometry::frameForRefit_data()
{
    QTest::addColumn<QMargins>("fittedWith");
    QTest::addColumn<QMargins>("reported");
    QTest::addColumn<bool>("refit");

    const QMargins none;
    const QMargins titled(1, 20, 1, 5);
    QTest::newRow("no window manager") << none << none << false;
    QTest::newRow("frame as announced") << titled << titled << false;
    // Mapped, but not yet framed: fitting again with no frame would make the window jump
    // and then reach beyond the work area once framed.
    QTest::newRow("not framed yet") << titled << none << false;
    QTest::newRow("announced nothing, then framed") << none << titled << true;
    QTest::newRow("framed otherwise than announced") << titled << QMargins(4, 24, 4, 4) << true;
    // Measured against a frame window that still has its first, tiny size: a window of
    // 1249 by 1014 in a frame of 1 by 1 pixel. Fitting with that made the window twice the
    // size of the screen.
    QTest::newRow("frame window not sized yet") << none << QMargins(1, 20, -1249, -1033) << false;
    QTest::newRow("one side negative") << none << QMargins(-1, 20, 1, 5) << false;
}

void TestGeometry::frameForRefit()
{
    QFETCH(QMargins, fittedWith);
    QFETCH(QMargins, reported);
    QFETCH(bool, refit);
    const std::optional<QMargins> frame = ::frameForRefit(fittedWith, reported);
    QCOMPARE(frame.has_value(), refit);
    if (refit)
        QCOMPARE(*frame, reported);
}

QTEST_APPLESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
