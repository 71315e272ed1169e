/*
 * Checks where a result picture puts its crosses and that its ways of drawing agree. A
 * ResultPicture is built from a Geometry, an area in device pixels turned into cm, and the side,
 * columns, rows and size index. missCentre then gives a cell's centre in pixels, drawOn writes
 * into an image, paintOn goes through a QPainter, and forEachFill hands over the single
 * rectangles. Misses come in as text lines, and one that cannot be read ends the drawing.
 */
#include "display/resultpicture.h"
#include "picturefixtures.h"

#include <QPainter>
#include <QtTest>

namespace {

// A test area of size device pixels at origin, on the screen or the printer.
PictureArea areaOf(const Geometry &g, bool onPrinter, const QPoint &origin, const QSize &size)
{
    // The area's size is kept in cm, so it must be converted for the same device the picture is
    // drawn on; the other device's resolution would scale every cell.
    return {onPrinter, origin, g.PixelsToCmX(size.width(), onPrinter),
            g.PixelsToCmY(size.height(), onPrinter)};
}

} // namespace

class TestResultPicture : public QObject
{
    Q_OBJECT
private slots:
    void missCentre_data();
    void missCentre();
    void imageAndPainter_samePixels_data();
    void imageAndPainter_samePixels();
    void stopsAtDamagedLine();
};

void TestResultPicture::missCentre_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QPoint>("centre");
    // 800 by 600 pixels of 20 by 15 cells: 40 pixels square.
    QTest::newRow("screen, first cell") << false << QPoint(96, 96) << QPoint(0, 0)
                                        << QSize(800, 600) << QPoint(0, 0) << QPoint(20, 20);
    QTest::newRow("screen, last cell") << false << QPoint(96, 96) << QPoint(0, 0) << QSize(800, 600)
                                       << QPoint(19, 14) << QPoint(780, 580);
    QTest::newRow("screen, column beyond the grid")
        << false << QPoint(96, 96) << QPoint(0, 0) << QSize(800, 600) << QPoint(20, 3)
        << QPoint(820, 140);
    // Cells outside the grid are neither refused nor moved to its edge: column -1 gives -1 · 40 +
    // 20 = -20.
    QTest::newRow("screen, negative column")
        << false << QPoint(96, 96) << QPoint(0, 0) << QSize(800, 600) << QPoint(-1, 14)
        << QPoint(-20, 580);
    QTest::newRow("screen, row beyond the grid")
        << false << QPoint(96, 96) << QPoint(0, 0) << QSize(800, 600) << QPoint(3, 15)
        << QPoint(140, 620);
    // 57.05 by 57.07 pixels a cell: centres rounded from cm.
    QTest::newRow("screen, 1141 by 856") << false << QPoint(96, 96) << QPoint(0, 0)
                                         << QSize(1141, 856) << QPoint(5, 3) << QPoint(314, 200);
    // The origin is added after scaling: 5 · 40 + 20 = 220 across, and 7 · 40 + 20 + 132 = 432
    // down.
    QTest::newRow("printer, below the header")
        << true << QPoint(300, 300) << QPoint(0, 132) << QSize(800, 600) << QPoint(5, 7)
        << QPoint(220, 432);
    // The size is given in device pixels, so cells stay 40 by 40 pixels although the resolution
    // differs across and down.
    QTest::newRow("printer, taller resolution")
        << true << QPoint(300, 600) << QPoint(0, 132) << QSize(800, 600) << QPoint(0, 0)
        << QPoint(20, 152);
}

void TestResultPicture::missCentre()
{
    QFETCH(bool, onPrinter);
    QFETCH(QPoint, resolution);
    QFETCH(QPoint, origin);
    QFETCH(QSize, size);
    QFETCH(QPoint, cell);
    QFETCH(QPoint, centre);
    // The other device's resolution must not count.
    const Geometry g = onPrinter ? resolutions(QPoint(72, 150), resolution)
                                 : resolutions(resolution, QPoint(1200, 600));
    // The values are side, columns, rows and size index: every row of the table uses a grid of 20
    // by 15.
    const ResultPicture picture(g, areaOf(g, onPrinter, origin, size), {0, 20, 15, 20});
    QCOMPARE(picture.missCentre(cell.x(), cell.y()), centre);
}

void TestResultPicture::imageAndPainter_samePixels_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("sizeIdx");
    QTest::addColumn<QStringList>("misses");
    // Cells are 20 pixels square here, so columns 20 and -1 have their centres at 410 and -10,
    // outside the image. Both ways of drawing must clip them alike.
    QTest::newRow("screen, crosses past the edges")
        << false << QPoint(96, 96) << QSize(400, 300) << QPoint(0, 0) << QSize(400, 300) << 0 << 20
        << 20
        << QStringList{missLine(0, 0), missLine(19, 14), missLine(20, 3), missLine(-1, 14),
                       missLine(10, 7)};
    // Cells are 50 by 100 pixels, which is square on paper at 300 by 600. The image is 20 pixels
    // wider than the area and goes on 40 below it, so strokes that leave the area are compared
    // too.
    QTest::newRow("printer, area below a header")
        << true << QPoint(300, 600) << QSize(420, 700) << QPoint(0, 60) << QSize(400, 600) << 1 << 8
        << 8 << QStringList{missLine(0, 0), missLine(7, 5), missLine(3, 2)};
    QTest::newRow("tiny area, smallest square, arms of 0")
        << false << QPoint(96, 96) << QSize(60, 45) << QPoint(0, 0) << QSize(60, 45) << 1 << 200
        << 200 << QStringList{missLine(0, 0), missLine(199, 149), missLine(100, 75)};
}

// The screen writes the picture into its pixels, the printer paints it: the same pixels either
// way, so the printout shows what the screen showed.
void TestResultPicture::imageAndPainter_samePixels()
{
    QFETCH(bool, onPrinter);
    QFETCH(QPoint, resolution);
    QFETCH(QSize, image);
    QFETCH(QPoint, origin);
    QFETCH(QSize, size);
    QFETCH(int, side);
    QFETCH(int, columns);
    QFETCH(int, sizeIdx);
    QFETCH(QStringList, misses);
    const Geometry g = resolutions(resolution, resolution);
    const ResultPicture picture(g, areaOf(g, onPrinter, origin, size),
                                {side, columns, columns * 3 / 4, sizeIdx});

    QImage blank(image, QImage::Format_RGB32);
    blank.fill(colours::White);
    QImage written = blank.copy();
    QVERIFY(picture.drawOn(written, misses));
    QImage painted = blank.copy();
    {
        QPainter painter(&painted);
        QVERIFY(picture.paintOn(painter, misses));
    }
    // Without this check the test would pass if neither way drew anything.
    QVERIFY(written != blank);
    QCOMPARE(written, painted);
}

void TestResultPicture::stopsAtDamagedLine()
{
    const Geometry g;
    const ResultPicture picture(g, areaOf(g, false, QPoint(0, 0), QSize(800, 600)),
                                {0, 20, 15, 20});
    QList<Fill> fills;
    int badLine = -1;
    QVERIFY(!picture.forEachFill(
        {missLine(2, 3), QStringLiteral("    a,    4"), missLine(10, 10)},
        [&fills](const Fill &fill) { fills << fill; }, &badLine));
    // Lines are counted from 0, so the damaged second line is 1. Had the third line been drawn as
    // well, there would be 13 fills instead of 9.
    QCOMPARE(badLine, 1);
    // The square, the four arms of the fixation cross and the cross of the line before.
    QCOMPARE(fills.size(), 1 + 4 + 4);
    QRect cross;
    // The first five fills are the square and the fixation cross. Uniting the rest, starting from
    // a null rectangle that adds nothing, gives the bounds of the one miss: 20 pixels each way
    // from (100, 140), 41 with the centre.
    for (qsizetype i = 5; i < fills.size(); ++i) {
        QCOMPARE(fills.at(i).colour, colours::Black);
        cross |= fills.at(i).rect;
    }
    QCOMPARE(cross, QRect(100 - 20, 140 - 20, 41, 41));
}

QTEST_MAIN(TestResultPicture)
#include "tst_resultpicture.moc"
