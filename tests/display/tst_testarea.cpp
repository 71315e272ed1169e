/*
 * Checks the picture a TestArea holds after rebuild, and the pixels its lines cover. rebuild takes
 * a size in pixels and sets the image, its centre, its size in cm, the tick marks along the edges
 * and the red cross. The line test goes round rebuild: it makes a small bitmap, fills it, sets a
 * pen and only then draws, so that nothing but the line is white.
 */
#include "display/testarea.h"

#include <QtTest>

class TestTestArea : public QObject
{
    Q_OBJECT
private slots:
    void rebuild_setsSizeInCm();
    void ticks_data();
    void ticks();
    void ticks_oddWidthCrossCentre();
    void drawLine_leavesOutSecondPoint_data();
    void drawLine_leavesOutSecondPoint();

private:
    static QList<int> tickColumns(const QImage &image, int row);
};

// The x positions whose pixel in the given row is tick grey.
QList<int> TestTestArea::tickColumns(const QImage &image, int row)
{
    QList<int> xs;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, row) == colours::Grey)
            xs << x;
    return xs;
}

void TestTestArea::rebuild_setsSizeInCm()
{
    Geometry g;
    TestArea area(g);
    area.rebuild(QSize(1141, 856));
    QCOMPARE(area.image().size(), QSize(1141, 856));
    QCOMPARE(area.CenterPos, QPoint(570, 428));
    // At 96 pixels an inch, 1141 · 2.54 / 96 = 30.19 cm and 856 · 2.54 / 96 = 22.65 cm.
    QVERIFY(qAbs(area.ImageWidth - 30.19) < 0.005);
    QVERIFY(qAbs(area.ImageHeight - 22.65) < 0.005);
    QCOMPARE(area.image().pixel(300, 300), colours::Black);
}

void TestTestArea::ticks_data()
{
    QTest::addColumn<int>("row");
    QTest::addRow("top edge") << 0;
    QTest::addRow("top, innermost") << 4;
    QTest::addRow("bottom edge") << 855;
    QTest::addRow("bottom, innermost") << 851;
}

void TestTestArea::ticks()
{
    QFETCH(int, row);
    Geometry g;
    TestArea area(g);
    area.rebuild(QSize(1141, 856));
    // Ticks stand 1 cm or 37.8 pixels apart, counted outwards from the centre 570 with each
    // distance cut to whole pixels. The first is at 570 ± 37, the second at 570 ± 75 and the
    // fifteenth at 570 ± 566, which gives 4 and 1136; a sixteenth would fall outside.
    const QList<int> expected{4,   41,  79,  117, 155, 193,  230,  268,  306, 344, 382,
                              419, 457, 495, 533, 570, 607,  645,  683,  721, 758, 796,
                              834, 872, 910, 947, 985, 1023, 1061, 1099, 1136};
    // Rows 0-4 are tick rows at the top and 851-855 at the bottom; row 5 and 850 are not.
    QCOMPARE(tickColumns(area.image(), row), expected);
    QVERIFY(tickColumns(area.image(), row == 0 || row == 4 ? 5 : 850).isEmpty());
}

void TestTestArea::ticks_oddWidthCrossCentre()
{
    Geometry g;
    TestArea area(g);
    area.rebuild(QSize(715, 536));
    // 715 / 2 is cut to 357. The ticks are counted from that column, while the cross is centred
    // one column further right.
    QCOMPARE(area.CenterPos.x(), 357);
    const QList<int> ticks = tickColumns(area.image(), 0);
    QVERIFY(ticks.contains(357));
    QVERIFY(!ticks.contains(358));
    QVERIFY(ticks.contains(357 + 37));
    // The cross's vertical arm is 3 pixels wide around its centre column, 358.
    const int y = 268 - 5; // on the upper arm, clear of the horizontal arm
    QCOMPARE(area.image().pixel(357, y), colours::Red);
    QCOMPARE(area.image().pixel(358, y), colours::Red);
    QCOMPARE(area.image().pixel(359, y), colours::Red);
    QCOMPARE(area.image().pixel(356, y), colours::Black);
    QCOMPARE(area.image().pixel(360, y), colours::Black);
}

void TestTestArea::drawLine_leavesOutSecondPoint_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("covered");
    QTest::newRow("right") << QPoint(2, 5) << QPoint(8, 5) << 6;
    QTest::newRow("left") << QPoint(8, 5) << QPoint(2, 5) << 6;
    QTest::newRow("down") << QPoint(5, 1) << QPoint(5, 9) << 8;
    QTest::newRow("up") << QPoint(5, 9) << QPoint(5, 1) << 8;
    QTest::newRow("slanted") << QPoint(1, 1) << QPoint(7, 4) << 6;
    // The line covers columns -4 to 2, of which only 0, 1 and 2 are in the image.
    QTest::newRow("clipped") << QPoint(-4, 3) << QPoint(3, 3) << 3;
    QTest::newRow("point") << QPoint(4, 4) << QPoint(4, 4) << 0;
}

void TestTestArea::drawLine_leavesOutSecondPoint()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, covered);
    Geometry g;
    TestArea area(g);
    area.ResetMainBitmap(QSize(12, 12));
    area.FillScreen(colours::Black);
    area.setPen(colours::White, 1);
    area.DrawLine(from.x(), from.y(), to.x(), to.y());
    int count = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            count += area.image().pixel(x, y) == colours::White;
    QCOMPARE(count, covered);
    // Holds for the point too, where nothing is drawn at all. The first point is checked only if
    // there is a line and it starts inside the image, as pixel() needs a position within it.
    QCOMPARE(area.image().pixel(to), colours::Black);
    if (covered > 0 && from.x() >= 0)
        QCOMPARE(area.image().pixel(from), colours::White);
}

QTEST_APPLESS_MAIN(TestTestArea)
#include "tst_testarea.moc"
