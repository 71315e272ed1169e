#include "display/colours.h"
#include "display/pixelshapes.h"

#include <QPainter>
#include <QtTest>

class TestPixelShapes : public QObject
{
    Q_OBJECT
private slots:
    void lineCoverage_data();
    void lineCoverage();
    void writerAndPainter_samePixels();
};

void TestPixelShapes::lineCoverage_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("covered");
    QTest::newRow("right, thin") << QPoint(2, 5) << QPoint(8, 5) << 1 << QRect(2, 5, 6, 1);
    QTest::newRow("left, thin") << QPoint(8, 5) << QPoint(2, 5) << 1 << QRect(3, 5, 6, 1);
    QTest::newRow("down, thin") << QPoint(5, 1) << QPoint(5, 9) << 1 << QRect(5, 1, 1, 8);
    QTest::newRow("up, thin") << QPoint(5, 9) << QPoint(5, 1) << 1 << QRect(5, 2, 1, 8);
    // Wider pens reach across the line only; its ends stay where a thin line's are.
    QTest::newRow("right, 3 wide") << QPoint(2, 5) << QPoint(8, 5) << 3 << QRect(2, 4, 6, 3);
    QTest::newRow("up, 3 wide") << QPoint(5, 9) << QPoint(5, 1) << 3 << QRect(4, 2, 3, 8);
    QTest::newRow("right, 2 wide: extra row below")
        << QPoint(2, 5) << QPoint(8, 5) << 2 << QRect(2, 5, 6, 2);
    QTest::newRow("down, 2 wide: extra column right")
        << QPoint(5, 1) << QPoint(5, 9) << 2 << QRect(5, 1, 2, 8);
    QTest::newRow("width 0 as 1") << QPoint(2, 5) << QPoint(8, 5) << 0 << QRect(2, 5, 6, 1);
    QTest::newRow("one pixel long") << QPoint(2, 5) << QPoint(1, 5) << 1 << QRect(2, 5, 1, 1);
    QTest::newRow("slanted") << QPoint(1, 1) << QPoint(7, 4) << 1 << QRect();
    QTest::newRow("point") << QPoint(4, 4) << QPoint(4, 4) << 3 << QRect();
}

void TestPixelShapes::lineCoverage()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    QFETCH(QRect, covered);
    QCOMPARE(::lineCoverage(from, to, width), covered);
}

// The screen writes fills into the picture itself and the printer paints them: both must set
// the same pixels, also where a fill reaches past the edge or covers nothing.
void TestPixelShapes::writerAndPainter_samePixels()
{
    const QList<Fill> fills{{QRect(3, 4, 10, 2), colours::Red},
                            {QRect(-5, -5, 8, 20), colours::Grey},
                            {QRect(35, 25, 10, 10), colours::Black},
                            {QRect(QPoint(20, 20), QPoint(19, 20)), colours::Black},
                            {QRect(50, 50, 3, 3), colours::Red},
                            {QRect(10, 0, 1, 30), colours::Black},
                            {QRect(12, 12, 1, 1), colours::Grey}};
    QImage written(40, 30, QImage::Format_RGB32);
    written.fill(colours::White);
    QImage painted = written.copy();
    PixelWriter writer(written);
    for (const Fill &fill : fills)
        writer.fill(fill);
    {
        QPainter painter(&painted);
        for (const Fill &fill : fills)
            paintFill(painter, fill);
    }
    QCOMPARE(written, painted);
    QCOMPARE(written.pixel(12, 12), colours::Grey);
    QCOMPARE(written.pixel(20, 20), colours::White);
    QCOMPARE(written.pixel(39, 29), colours::Black);
}

QTEST_MAIN(TestPixelShapes)
#include "tst_pixelshapes.moc"
