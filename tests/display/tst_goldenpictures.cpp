/*
 * Draws whole pictures from fixed inputs and compares a digest of their pixels with a stored one.
 * The screen cases build a TestArea, call rebuild with a pixel size, draw a result or a mask and
 * digest the area's image; the print cases paint a page into a QImage and digest the part with the
 * frame. Every row starts from a fresh area or page, so rows do not depend on one another. A
 * digest tells that something differs but not where.
 */
#include "display/testarea.h"
#include "imagedigest.h"
#include "model/targetmask.h"
#include "picturefixtures.h"
#include "results/printlayout.h"
#include "workedexample.h"

#include <QPainter>
#include <QtTest>

// Whole pictures against digests of the pictures as this program has drawn and printed them so
// far: any pixel that changes fails the row.

class TestGoldenPictures : public QObject
{
    Q_OBJECT
private slots:
    void resultPicture_data();
    void resultPicture();
    void maskView_data();
    void maskView();
    void rebuild_data();
    void rebuild();
};

// The result picture on the screen, or the picture print painted into an image at a printer's
// resolution. Of the print, the frame and all inside it are compared; the header and footer
// text are left out, as their glyphs depend on the fonts installed.
void TestGoldenPictures::resultPicture_data()
{
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QSize>("size"); // of the test area, or of the printable page
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("sizeIdx");
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<bool>("drawn");
    // Rows wrap the digest in QByteArray because a bare string literal would be streamed as a
    // QString, which does not fit this column.
    QTest::addColumn<QByteArray>("digest");

    // The grid is 20 by 15, so a cell is 40 pixels square and missLine(2, 3) has its centre at 2 ·
    // 40 + 20 = 100 across and 3 · 40 + 20 = 140 down.
    QTest::newRow("screen: 800x600, 20 columns, right eye")
        << false << QSize(800, 600) << QPoint(96, 96) << 0 << 20 << 20
        << QStringList{missLine(2, 3), missLine(19, 14), missLine(0, 0), missLine(10, 7)} << true
        << QByteArray("812c730547be70ec5588c500279cdc78f203121d");
    QTest::newRow("screen: 1141x856, 8 columns, left eye")
        << false << QSize(1141, 856) << QPoint(96, 96) << 1 << 8 << 8
        << QStringList{missLine(0, 0), missLine(7, 5), missLine(3, 2)} << true
        << QByteArray("4c85343bbb502e7e9e0b43ac001c4e75ea25c487");
    QTest::newRow("screen: 1141x856, every cell of 200 columns")
        << false << QSize(1141, 856) << QPoint(96, 96) << 0 << 200 << 200
        << everyCellScattered(200, 150) << true
        << QByteArray("f09fc3984e6a64f22d8f55f01006e2177c844e66");
    // Columns run from 0 to 39 and rows from 0 to 29, so the first three misses lie outside the
    // grid, yet the call must still return true. The last two lines both read as column 7, row 4:
    // leading zeros and text after the eleventh character do no harm.
    QTest::newRow("screen: 715x536 at 120x144, cells beyond the grid")
        << false << QSize(715, 536) << QPoint(120, 144) << 1 << 40 << 10
        << QStringList{missLine(40, 3), missLine(-1, 29), QStringLiteral("   -2,   31"),
                       QStringLiteral("00007,00004"), QStringLiteral("    7,    4 x")}
        << true << QByteArray("c4cee7592cffdf2dfde8bd4e71d1b6e17d7ac9b7");
    QTest::newRow("screen: 988x741, no misses, left eye")
        << false << QSize(988, 741) << QPoint(96, 96) << 1 << 100 << 50 << QStringList{} << true
        << QByteArray("7f990fe77314d6d0ee6528398af2cb030182aef1");
    // The second line has a letter for its column, so the call returns false. The picture is
    // compared all the same: it holds the first miss but not the third, readable as that is.
    QTest::newRow("screen: damaged line stops the crosses")
        << false << QSize(800, 600) << QPoint(96, 96) << 0 << 20 << 20
        << QStringList{missLine(2, 3), QStringLiteral("    a,    4"), missLine(10, 10)} << false
        << QByteArray("b42935f6a0417e2a2a3f1b33217a8ab3b1830fb3");
    QTest::newRow("print: 801x1000 at 300, 20 columns, right eye")
        << true << QSize(801, 1000) << QPoint(300, 300) << 0 << 20 << 40
        << QStringList{missLine(0, 0), missLine(5, 7), missLine(19, 14)} << true
        << QByteArray("527fbe899d988e9e8de02489c2b836dd394368b6");
    QTest::newRow("print: 801x1000 at 300x600, left eye")
        << true << QSize(801, 1000) << QPoint(300, 600) << 1 << 20 << 24
        << QStringList{missLine(19, 14), missLine(0, 0)} << true
        << QByteArray("7b1a90e84edbd6142b40a3d3e33871c6254fec07");
    QTest::newRow("print: landscape 1754x1240 at 150, every cell of 200 columns")
        << true << QSize(1754, 1240) << QPoint(150, 150) << 0 << 200 << 200
        << everyCellScattered(200, 150) << true
        << QByteArray("6a2b3a5340c2e172778896cf7be27eddd9f26272");
    QTest::newRow("print: portrait 1240x1754 at 150, cells beyond the grid")
        << true << QSize(1240, 1754) << QPoint(150, 150) << 1 << 8 << 8
        << QStringList{missLine(8, 3), missLine(-1, 5), missLine(7, 5)} << true
        << QByteArray("60645af188cfb01fabd03f98f44df61644a17e83");
    QTest::newRow("print: small page, no misses")
        << true << QSize(201, 400) << QPoint(300, 300) << 0 << 20 << 40 << QStringList{} << true
        << QByteArray("252c5681791bb18679ea307ba56fd64210913d80");
    QTest::newRow("print: damaged line stops the crosses")
        << true << QSize(801, 1000) << QPoint(300, 300) << 0 << 20 << 40
        << QStringList{missLine(2, 3), QStringLiteral("    7,"), missLine(10, 10)} << false
        << QByteArray("65460457a20af08fb0a5f683337ee5e38913f218");
}

void TestGoldenPictures::resultPicture()
{
    QFETCH(bool, printed);
    QFETCH(QSize, size);
    QFETCH(QPoint, resolution);
    QFETCH(int, side);
    QFETCH(int, columns);
    QFETCH(int, sizeIdx);
    QFETCH(QStringList, misses);
    QFETCH(bool, drawn);
    QFETCH(QByteArray, digest);
    // Every column count in the rows divides by 4, so the division loses nothing: 20 gives 15, 8
    // gives 6.
    const int rows = columns * 3 / 4;
    if (!printed) {
        const Geometry g = resolutions(resolution, QPoint(96, 96));
        TestArea area(g);
        area.rebuild(size);
        // A failed QCOMPARE returns from the function, so the digest is compared only when the
        // return value was right.
        QCOMPARE(area.DrawResultPicture(side, columns, rows, sizeIdx, misses), drawn);
        QCOMPARE(imageDigest(area.image()), digest);
        return;
    }
    // This time the row's resolution is the printer's, the second argument, and the screen keeps
    // 96.
    const Geometry g = resolutions(QPoint(96, 96), resolution);
    QImage page(size, QImage::Format_RGB32);
    // The pixels of a new QImage are undefined; without the fill the digest could change from run
    // to run.
    page.fill(colours::White);
    PictureLayout layout;
    {
        // The painter has its own block so that it has finished with the page before the digest
        // reads it.
        QPainter painter(&page);
        QCOMPARE(drawResultPicturePage(painter, size, g, QFont(), workedExampleReport(), misses,
                                       side, columns, rows, sizeIdx, &layout),
                 drawn);
    }
    // The frame's lines are 2 pixels wide, so its right line reaches to w + 1; the footer
    // begins on its bottom line.
    const QRect frameAndMarks(0, layout.org.y(), layout.w + 2, layout.h);
    // With w = 800 this compares columns 0 to 801. Starting at org.y() leaves out the header above
    // the frame.
    QCOMPARE(imageDigest(page, frameAndMarks), digest);
}

void TestGoldenPictures::maskView_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("region");
    QTest::addColumn<bool>("thinning");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("800x600, 20 columns, whole field")
        << QSize(800, 600) << QPoint(96, 96) << 20 << 0 << false
        << QByteArray("3347f9dd19066fd80a9e5fee12e19b34e8a32ee4");
    QTest::newRow("1141x856, 200 columns, thinned")
        << QSize(1141, 856) << QPoint(96, 96) << 200 << 0 << true
        << QByteArray("360bd920b9f9be523a150d0192fe50fb6a5d0af2");
    QTest::newRow("715x536 at 120x144, 100 columns, upper half")
        << QSize(715, 536) << QPoint(120, 144) << 100 << 1 << false
        << QByteArray("fb778bc95df71d9b1dc9f023e54093efe53a3aaa");
}

void TestGoldenPictures::maskView()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, resolution);
    QFETCH(int, columns);
    QFETCH(int, region);
    QFETCH(bool, thinning);
    QFETCH(QByteArray, digest);
    const Geometry g = resolutions(resolution, QPoint(96, 96));
    TestArea area(g);
    area.rebuild(size);
    // The preset alone fills the empty mask, so the digest covers both steps: a preset that picks
    // other cells fails here just as changed drawing does.
    TargetMask mask = emptyMask();
    ApplyRegionPreset(mask, columns, columns * 3 / 4, region, 0, thinning);
    area.ViewCheckedTargets(mask, columns, columns * 3 / 4);
    QCOMPARE(imageDigest(area.image()), digest);
}

void TestGoldenPictures::rebuild_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("resolution");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("1141x856") << QSize(1141, 856) << QPoint(96, 96)
                              << QByteArray("48307389cd2042bab3a3677329d162683ad334e6");
    QTest::newRow("715x536 at 120x144") << QSize(715, 536) << QPoint(120, 144)
                                        << QByteArray("44eed5ce561a6024c08f496908a8f722421b3118");
}

void TestGoldenPictures::rebuild()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, resolution);
    QFETCH(QByteArray, digest);
    const Geometry g = resolutions(resolution, QPoint(96, 96));
    TestArea area(g);
    area.rebuild(size);
    // Nothing is drawn after rebuild. Both rows use sizes and resolutions that the other screen
    // tests use too, so if this fails together with them, look at rebuild first.
    QCOMPARE(imageDigest(area.image()), digest);
}

// The page is painted with a QFont, and fonts need the application object that QTEST_MAIN creates.
QTEST_MAIN(TestGoldenPictures)
#include "tst_goldenpictures.moc"
