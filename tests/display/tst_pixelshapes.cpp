#include "display/colours.h"
#include "display/pixelshapes.h"

#include <QPainter>
#include <QSet>
#include <QtTest>

class TestPixelShapes : public QObject
{
    Q_OBJECT
private slots:
    void lineCoverage_data();
    void lineCoverage();
    void writerAndPainter_samePixels();
    void diagonalCross_data();
    void diagonalCross();
    void ring_data();
    void ring();
};

namespace {

// The pixels covered by rectangles, one point each.
QSet<QPoint> pixelsOf(const QList<QRect> &rects)
{
    QSet<QPoint> pixels;
    for (const QRect &rect : rects)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                pixels.insert(QPoint(x, y));
    return pixels;
}

} // namespace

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

void TestPixelShapes::diagonalCross_data()
{
    QTest::addColumn<int>("arm");
    QTest::addColumn<int>("width");
    QTest::newRow("arm 0, thin: the centre") << 0 << 1;
    QTest::newRow("arm 5, thin") << 5 << 1;
    QTest::newRow("arm 5, 2 wide") << 5 << 2;
    QTest::newRow("arm 18, 3 wide") << 18 << 3;
    QTest::newRow("arm 90, 17 wide") << 90 << 17;
    QTest::newRow("arm 2, wider than the arm") << 2 << 6;
}

// The rows a ✕ is handed over in cover exactly the pen's square at every point of both
// diagonals, ends included.
void TestPixelShapes::diagonalCross()
{
    QFETCH(int, arm);
    QFETCH(int, width);
    const QPoint c(40, 30);
    QList<QRect> rows;
    diagonalCrossRows(c.x(), c.y(), arm, width, [&rows](const QRect &row) {
        QCOMPARE(row.height(), 1);
        rows << row;
    });
    QList<QRect> dots;
    for (int i = -arm; i <= arm; ++i)
        dots << penDot(c + QPoint(i, i), width) << penDot(c + QPoint(i, -i), width);
    QCOMPARE(pixelsOf(rows), pixelsOf(dots));
    // Two rectangles a row at most.
    QVERIFY(rows.size() <= 2 * (2 * arm + width));
}

void TestPixelShapes::ring_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixels");
    // Radius 1: the centre's four neighbours and their corners, the centre left open.
    QTest::newRow("radius 1, thin") << 1 << 1 << 8;
    QTest::newRow("radius 0: the centre") << 0 << 1 << 1;
    QTest::newRow("radius 18, thin") << 18 << 1 << -1;
    QTest::newRow("radius 18, 3 wide") << 18 << 3 << -1;
    QTest::newRow("radius 90, 6 wide") << 90 << 6 << -1;
    QTest::newRow("radius 4, wider than it: a disc") << 4 << 9 << -1;
}

// The ring is the pixels whose centre lies within radius + 1/2 of the circle's and not within
// radius - width + 1/2, and it is open: not a disc unless as wide as its radius.
void TestPixelShapes::ring()
{
    QFETCH(int, radius);
    QFETCH(int, width);
    QFETCH(int, pixels);
    const QPoint c(100, 100);
    QList<QRect> rows;
    ringRows(c.x(), c.y(), radius, width, [&rows](const QRect &row) { rows << row; });
    const QSet<QPoint> got = pixelsOf(rows);
    QSet<QPoint> expected;
    const double outer = radius + 0.5;
    const double inner = radius - width + 0.5;
    for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
            const double distance = std::hypot(dx, dy);
            if (distance <= outer && !(inner > 0 && distance <= inner))
                expected.insert(c + QPoint(dx, dy));
        }
    QCOMPARE(got, expected);
    QCOMPARE(got.contains(c), width > radius);
    if (pixels >= 0)
        QCOMPARE(got.size(), pixels);
}

QTEST_MAIN(TestPixelShapes)
#include "tst_pixelshapes.moc"
