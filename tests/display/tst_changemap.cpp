#include "display/resultpicture.h"
#include "picturefixtures.h"

#include <QPainter>
#include <QtTest>

namespace {

// A test area of size device pixels at origin, on the screen or the printer.
PictureArea areaOf(const Geometry &g, bool onPrinter, const QPoint &origin, const QSize &size)
{
    return {onPrinter, origin, g.PixelsToCmX(size.width(), onPrinter),
            g.PixelsToCmY(size.height(), onPrinter)};
}

QImage whiteImage(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colours::White);
    return image;
}

// One mark at cell (3, 4) of 8 by 6, the rest blank.
std::vector<ChangeMark> oneMark(ChangeMark mark)
{
    std::vector<ChangeMark> marks(48, ChangeMark::None);
    marks[3 + 4 * 8] = mark;
    return marks;
}

} // namespace

Q_DECLARE_METATYPE(ChangeMark)

class TestChangeMap : public QObject
{
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void shapes_data();
    void shapes();
    void blindSpotFrameAndCross_data();
    void blindSpotFrameAndCross();
    void imageAndPainter_samePixels_data();
    void imageAndPainter_samePixels();
};

void TestChangeMap::sizes_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("arm");
    QTest::addColumn<int>("bold");
    QTest::addColumn<int>("thin");
    QTest::addColumn<int>("box");
    // Cells of 60 pixels: arms of 18, pens of the 3 and 1 pixels least, the square 18 + 3.
    QTest::newRow("screen, 8 columns") << false << 96 << QSize(480, 360) << 8 << 18 << 3 << 1 << 21;
    // 0.7 mm and 0.25 mm at 600 pixels per inch.
    QTest::newRow("printer, 8 columns")
        << true << 600 << QSize(2400, 1800) << 8 << 90 << 17 << 6 << 107;
    // Cells of 10 pixels: the square keeps a pixel of the cell free on either side.
    QTest::newRow("screen, 40 columns") << false << 96 << QSize(400, 300) << 40 << 3 << 1 << 1 << 3;
    // Cells of 2 pixels: the pens narrow to what the arm allows.
    QTest::newRow("screen, 200 columns")
        << false << 96 << QSize(400, 300) << 200 << 1 << 1 << 1 << 1;
    QTest::newRow("printer, 200 columns")
        << true << 600 << QSize(2400, 1800) << 200 << 4 << 2 << 2 << 4;
}

void TestChangeMap::sizes()
{
    QFETCH(bool, onPrinter);
    QFETCH(int, resolution);
    QFETCH(QSize, size);
    QFETCH(int, columns);
    const Geometry g = resolutions(QPoint(resolution, resolution), QPoint(resolution, resolution));
    const ChangeMap map(g, areaOf(g, onPrinter, QPoint(0, 0), size), 0, columns, columns * 3 / 4);
    QTEST(map.sizes().arm, "arm");
    QTEST(map.sizes().bold, "bold");
    QTEST(map.sizes().thin, "thin");
    QTEST(map.sizes().box, "box");
}

void TestChangeMap::shapes_data()
{
    QTest::addColumn<ChangeMark>("mark");
    QTest::addColumn<QList<QPoint>>("offsets"); // from the cell centre
    QTest::addColumn<QList<QRgb>>("colours");
    // 480 by 360 pixels at 96 per inch: cell (3, 4) has its centre at (210, 270), the shapes
    // reach 18 pixels, the bold pen is 3 pixels wide and the thin one 1.
    const QRgb B = colours::Black;
    const QRgb G = colours::Grey;
    const QRgb W = colours::White;
    QTest::newRow("new miss: a bold ✕")
        << ChangeMark::NewMiss
        << QList<QPoint>{{0, 0},  {18, 18}, {-18, 18}, {18, -18}, {-18, -18}, {10, 10}, {11, 10},
                         {9, 10}, {19, 19}, {20, 20},  {10, 0},   {0, 10},    {10, 7}}
        << QList<QRgb>{B, B, B, B, B, B, B, B, B, W, W, W, W};
    QTest::newRow("persistent miss: a thin grey ✕")
        << ChangeMark::PersistentMiss
        << QList<QPoint>{{0, 0},   {18, 18}, {-18, 18}, {18, -18}, {-18, -18},
                         {10, 10}, {11, 10}, {19, 19},  {10, 0},   {0, 1}}
        << QList<QRgb>{G, G, G, G, G, G, W, W, W, W};
    QTest::newRow("recovered: an open circle")
        << ChangeMark::Recovered << QList<QPoint>{{18, 0}, {-18, 0}, {0, 18}, {0, -18}, {13, 13},
                                                  {0, 0},  {17, 0},  {19, 0}, {18, 18}}
        << QList<QRgb>{B, B, B, B, B, W, W, W, W};
    QTest::newRow("not compared: a dot")
        << ChangeMark::NotCompared
        << QList<QPoint>{{0, 0}, {1, 1}, {-1, -1}, {2, 0}, {0, -2}, {18, 18}}
        << QList<QRgb>{B, B, B, W, W, W};
    QTest::newRow("behind the verdict: a white ✕ on a black square")
        << ChangeMark::Repeated
        << QList<QPoint>{{0, 0},   {10, 10},   {18, 18}, {-18, 18}, {10, 0}, {0, -10}, {19, 19},
                         {21, 21}, {-21, -21}, {21, 0},  {-21, 5},  {22, 0}, {0, 22},  {-22, -22}}
        << QList<QRgb>{W, W, W, W, B, B, B, B, B, B, B, W, W, W};
    QTest::newRow("seen in both: nothing")
        << ChangeMark::None << QList<QPoint>{{0, 0}, {18, 18}, {18, 0}, {1, 1}}
        << QList<QRgb>{W, W, W, W};
}

void TestChangeMap::shapes()
{
    QFETCH(ChangeMark, mark);
    QFETCH(QList<QPoint>, offsets);
    QFETCH(QList<QRgb>, colours);
    const Geometry g;
    const ChangeMap map(g, areaOf(g, false, QPoint(0, 0), QSize(480, 360)), 0, 8, 6);
    const QPoint centre = map.cellCentre(3, 4);
    QCOMPARE(centre, QPoint(210, 270));
    QImage image = whiteImage(QSize(480, 360));
    map.drawOn(image, oneMark(mark));
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        const QPoint p = centre + offsets.at(i);
        QVERIFY2(image.pixel(p) == colours.at(i),
                 qPrintable(QStringLiteral("pixel at offset (%1, %2) is %3")
                                .arg(offsets.at(i).x())
                                .arg(offsets.at(i).y())
                                .arg(image.pixel(p), 8, 16)));
    }
    // The shape keeps to its own cell: the cell's edges stay white.
    for (int i = 0; i < 60; ++i) {
        QCOMPARE(image.pixel(180 + i, 240), colours::White);
        QCOMPARE(image.pixel(180, 240 + i), colours::White);
    }
}

void TestChangeMap::blindSpotFrameAndCross_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("frame"); // the blind spot's area in pixels, both corners included
    // 1200 by 900 pixels from (0, 90): 31.75 cm wide, seen from 29.62 cm; the area from
    // 0.711 to 0.808 of the width and from 0.451 to 0.614 of the height.
    QTest::newRow("screen, right eye") << false << 0 << QRect(QPoint(853, 496), QPoint(968, 642));
    QTest::newRow("screen, left eye") << false << 1 << QRect(QPoint(231, 496), QPoint(346, 642));
    QTest::newRow("printer, left eye") << true << 1 << QRect(QPoint(231, 496), QPoint(346, 642));
}

// The map marks the blind spot with a grey frame round its area, and the fixation with the
// result picture's own cross.
void TestChangeMap::blindSpotFrameAndCross()
{
    QFETCH(bool, onPrinter);
    QFETCH(int, side);
    QFETCH(QRect, frame);
    const Geometry g = resolutions(QPoint(96, 96), QPoint(96, 96));
    const PictureArea area = areaOf(g, onPrinter, QPoint(0, 90), QSize(1200, 900));
    const ChangeMap map(g, area, side, 8, 6);
    const ResultPicture picture(g, area, {side, 8, 6, 8});
    QList<Fill> mapFills;
    map.forEachFill({}, [&mapFills](const Fill &fill) { mapFills << fill; });
    QList<Fill> pictureFills;
    picture.forEachFill({}, [&pictureFills](const Fill &fill) { pictureFills << fill; });
    QCOMPARE(mapFills.size(), 8);
    QRect outline;
    for (qsizetype i = 0; i < 4; ++i) {
        QCOMPARE(mapFills.at(i).colour, colours::Grey);
        outline |= mapFills.at(i).rect;
    }
    QCOMPARE(outline, frame);
    // Two pixels of the thin pen, inside the area's edges: the middle stays open.
    QCOMPARE(mapFills.at(0).rect.height(), 2);
    QCOMPARE(mapFills.at(2).rect.width(), 2);
    for (qsizetype i = 0; i < 4; ++i) {
        QCOMPARE(mapFills.at(4 + i).rect, pictureFills.at(1 + i).rect);
        QCOMPARE(mapFills.at(4 + i).colour, colours::Red);
    }
}

void TestChangeMap::imageAndPainter_samePixels_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("size");
    QTest::newRow("screen, 8 columns") << false << 8 << QSize(480, 360);
    QTest::newRow("printer, 8 columns") << true << 8 << QSize(1200, 900);
    QTest::newRow("screen, 40 columns, shapes past the edge") << false << 40 << QSize(400, 300);
}

// The window writes the map into its pixels and the printout paints it: the same pixels.
void TestChangeMap::imageAndPainter_samePixels()
{
    QFETCH(bool, onPrinter);
    QFETCH(int, columns);
    QFETCH(QSize, size);
    const Geometry g = resolutions(QPoint(96, 96), QPoint(300, 300));
    const int rows = columns * 3 / 4;
    const ChangeMap map(g, areaOf(g, onPrinter, QPoint(-3, -2), size), 1, columns, rows);
    std::vector<ChangeMark> marks(size_t(columns * rows));
    for (size_t i = 0; i < marks.size(); ++i)
        marks[i] = ChangeMark(i % 6);
    QImage written = whiteImage(size);
    map.drawOn(written, marks);
    QImage painted = whiteImage(size);
    {
        QPainter painter(&painted);
        map.paintOn(painter, marks);
    }
    QVERIFY(written != whiteImage(size));
    QCOMPARE(written, painted);
}

QTEST_MAIN(TestChangeMap)
#include "tst_changemap.moc"
