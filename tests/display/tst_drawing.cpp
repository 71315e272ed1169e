/*
 * Checks the pictures TestArea draws, and the helpers markSize() and markTopLeft(), against
 * results worked out by hand. The usual drawing test makes an area of known pixel size, draws into
 * it, builds the wanted picture from coloured rectangles with picture() and lets firstDifference()
 * name the first wrong pixel; a few sample single pixels or compare two drawings instead.
 * Rectangles are listed in stacking order, so these tests also fix which mark covers which.
 * Functions ending in _data supply rows to the test of the same name, and each test builds its own
 * objects, so no drawing state passes between tests.
 */
#include "display/markgeometry.h"
#include "display/testarea.h"
#include "model/targetmask.h"

#include <QtTest>

namespace {

// A test area rebuilt at 96 pixels per inch, where 800 by 600 pixels give whole-pixel cells
// for grids of 4, 20, 100 and 200 columns.
struct Area
{
    explicit Area(const QSize &size) { area.rebuild(size); }
    Geometry geometry;
    // Must stay declared after geometry: members are constructed in declaration order, and this
    // initializer uses geometry.
    TestArea area{geometry};
};

// One filled rectangle of an expected picture. Position in the list matters, since a later patch
// overwrites an earlier one where they overlap.
struct Patch
{
    QRect rect;
    QRgb colour;
};

// A picture of ground colour with the patches painted over it in order, clipped to size.
QImage picture(const QSize &size, QRgb ground, const QList<Patch> &patches)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    for (const Patch &patch : patches) {
        // Clipping keeps setPixel() inside the image, so an expected mark may hang over an edge. A
        // patch wholly outside becomes an empty rectangle with its bottom above its top, and the
        // loops do not run.
        const QRect r = patch.rect & image.rect();
        // bottom() and right() of a QRect are the last row and column inside it, hence <=.
        // QRect(15, 16, 11, 9) fills columns 15 to 25 of rows 16 to 24.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                image.setPixel(x, y, patch.colour);
    }
    return image;
}

// The first pixel where the two pictures differ, or an empty text when they are equal.
QString firstDifference(const QImage &actual, const QImage &expected)
{
    // Must come before the loops, which take their bounds from actual and would read outside a
    // smaller expected picture.
    if (actual.size() != expected.size())
        return QStringLiteral("sizes differ");
    // Scans row by row, so the pixel reported is the leftmost one in the topmost differing row.
    // Colours are printed as eight hexadecimal digits, alpha first.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    return {};
}

// The red fixation cross of an 800 by 600 area: 3 pixels wide, 8-pixel arms around (400, 300).
QList<Patch> fixationCross800()
{
    // The bars span columns 393 to 407 and rows 293 to 307, which is 7 pixels either side of the
    // centre pixel.
    return {{QRect(393, 299, 15, 3), colours::Red}, {QRect(399, 293, 3, 15), colours::Red}};
}

// A thin cross with arms of arm pixels on each side of centre, centre pixel left out.
QList<Patch> thinCross(const QPoint &centre, int arm, QRgb colour)
{
    const int x = centre.x();
    const int y = centre.y();
    // Four separate patches, so whatever lies under the centre stays visible. With centre (100,
    // 140) and arm 20 the horizontal arms fill columns 80 to 99 and 101 to 120.
    return {{QRect(x - arm, y, arm, 1), colour},
            {QRect(x + 1, y, arm, 1), colour},
            {QRect(x, y - arm, 1, arm), colour},
            {QRect(x, y + 1, 1, arm), colour}};
}

QString missText(int column, int row)
{
    // Two right-aligned fields of five characters around a comma, 11 characters in all for numbers
    // that fit: column 2, row 3 gives "    2,    3".
    return QString::asprintf("%5d,%5d", column, row);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with _data first to fill the
// table for its test. A slot renamed without its partner loses its rows.
class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    void fillSquare_data();
    void fillSquare();
    void drawCross_data();
    void drawCross();
    void cellMarker_data();
    void cellMarker();

    void maskView_tinyGrid();
    void maskView_laterMarkersCoverEarlierDrawing_data();
    void maskView_laterMarkersCoverEarlierDrawing();
    void maskView_blackNeighboursCutWhiteMarker();
    void maskView_ignoresCellsBeyondGrid();
    void clearTestScreen_blackWithCross();

    void resultPicture_data();
    void resultPicture();
    void resultPicture_missArmLength_data();
    void resultPicture_missArmLength();
    void resultPicture_seenAgainGrey();
    void resultPicture_stopsAtMalformedLine_data();
    void resultPicture_stopsAtMalformedLine();

    void markSize_data();
    void markSize();
    void markTopLeft_data();
    void markTopLeft();
};

void TestDrawing::fillSquare_data()
{
    // Column names and types must match the QFETCH lines of the test, which look the values up by
    // name at run time.
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRect>("covered");
    // The filled area is one pixel larger than the side asked for and starts half a side, rounded
    // down, before the centre. Width 10 at x 20 fills columns 15 to 25; width 7 starts at 20 - 3 =
    // 17 and fills 17 to 24.
    QTest::newRow("even sides") << QPoint(20, 20) << 10 << 8 << QRect(15, 16, 11, 9);
    QTest::newRow("odd sides") << QPoint(20, 20) << 7 << 9 << QRect(17, 16, 8, 10);
    QTest::newRow("exactly 5") << QPoint(20, 20) << 5 << 5 << QRect(18, 18, 6, 6);
    // Each side below 5 is raised to 5 by itself, so 3 by 0 covers the same 6 by 6 pixels as 5 by
    // 5, while 4 by 12 changes only in width.
    QTest::newRow("both below 5") << QPoint(20, 20) << 3 << 0 << QRect(18, 18, 6, 6);
    QTest::newRow("width below 5") << QPoint(20, 20) << 4 << 12 << QRect(18, 14, 6, 13);
    // The rectangle is given unclipped; picture() cuts it to columns 0 to 7 and rows 34 to 39 of
    // the 40 by 40 image.
    QTest::newRow("clipped at corner") << QPoint(2, 38) << 10 << 8 << QRect(-3, 34, 11, 9);
}

void TestDrawing::fillSquare()
{
    QFETCH(QPoint, centre);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QRect, covered);
    Geometry g;
    TestArea area(g);
    area.ResetMainBitmap(QSize(40, 40));
    area.FillScreen(colours::Black);
    area.FillSquare(centre.x(), centre.y(), w, h, colours::Grey);
    const QString diff = firstDifference(
        area.image(), picture(QSize(40, 40), colours::Black, {{covered, colours::Grey}}));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestDrawing::drawCross_data()
{
    QTest::addColumn<int>("ax");
    QTest::addColumn<int>("ay");
    QTest::addColumn<QList<QRect>>("covered");
    // Arms count pixels beyond the centre: 3 across from x 10 gives columns 7 to 9 and 11 to 13.
    // An arm length of 0 draws nothing in that direction.
    QTest::newRow("arms 3 and 2") << 3 << 2
                                  << QList<QRect>{QRect(7, 10, 3, 1), QRect(11, 10, 3, 1),
                                                  QRect(10, 8, 1, 2), QRect(10, 11, 1, 2)};
    QTest::newRow("arms 1") << 1 << 1
                            << QList<QRect>{QRect(9, 10, 1, 1), QRect(11, 10, 1, 1),
                                            QRect(10, 9, 1, 1), QRect(10, 11, 1, 1)};
    QTest::newRow("no horizontal arms")
        << 0 << 4 << QList<QRect>{QRect(10, 6, 1, 4), QRect(10, 11, 1, 4)};
}

void TestDrawing::drawCross()
{
    QFETCH(int, ax);
    QFETCH(int, ay);
    QFETCH(QList<QRect>, covered);
    Geometry g;
    TestArea area(g);
    area.ResetMainBitmap(QSize(21, 21));
    area.FillScreen(colours::White);
    // An earlier mark under the centre must show through.
    area.FillSquare(10, 10, 0, 0, colours::Grey);
    area.DrawCross(10, 10, ax, ay, colours::Black);
    // Sides of 0 are raised to 5, so the grey mark fills 6 by 6 pixels from (8, 8). It reaches
    // past the arms' inner ends, and the black patches therefore have to follow it.
    QList<Patch> patches{{QRect(8, 8, 6, 6), colours::Grey}};
    for (const QRect &r : covered)
        patches.append({r, colours::Black});
    const QString diff =
        firstDifference(area.image(), picture(QSize(21, 21), colours::White, patches));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // States the open centre outright, apart from the expected picture.
    QCOMPARE(area.image().pixel(10, 10), colours::Grey);
}

void TestDrawing::cellMarker_data()
{
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<QRgb>("ground");
    QTest::addColumn<QRgb>("ink");
    QTest::addColumn<QList<QRect>>("covered");
    // On 800 by 600 pixels the arms are 4 pixels across and 3 high; lines leave out their tips.
    QTest::newRow("in range: white, 1 pixel")
        << true << colours::Black << colours::White
        << QList<QRect>{QRect(97, 80, 7, 1), QRect(100, 78, 1, 5)};
    QTest::newRow("outside: black, 3 pixels")
        << false << colours::White << colours::Black
        << QList<QRect>{QRect(97, 79, 7, 3), QRect(99, 78, 3, 5)};
}

void TestDrawing::cellMarker()
{
    QFETCH(bool, inRange);
    QFETCH(QRgb, ground);
    QFETCH(QRgb, ink);
    QFETCH(QList<QRect>, covered);
    Area a(QSize(800, 600));
    a.area.FillScreen(ground);
    // The marker is placed in centimetres, so the wanted pixel is converted first; drawing has to
    // round it back to exactly (100, 80).
    a.area.DrawCellMarker(inRange, a.geometry.PixelsToCmX(100, false),
                          a.geometry.PixelsToCmY(80, false));
    QList<Patch> patches;
    for (const QRect &r : covered)
        patches.append({r, ink});
    const QString diff = firstDifference(a.area.image(), picture(QSize(800, 600), ground, patches));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestDrawing::maskView_tinyGrid()
{
    Area a(QSize(800, 600));
    TargetMask mask = emptyMask();
    // The first index is the column, the second the row. Cell [2][1] is centred at (2 * 200 + 100,
    // 1 * 200 + 100) = (500, 300).
    mask[0][0] = true;
    mask[2][1] = true;
    mask[3][2] = true;
    mask[4][0] = true; // beyond the 4 by 3 grid
    mask[0][3] = true;
    a.area.ViewCheckedTargets(mask, 4, 3);

    // Cells are 200 pixels square; markers have arms of 4 across and 3 high.
    QList<Patch> expected = fixationCross800();
    // Only the three cells inside the grid appear. Unset cells get black markers, which cannot be
    // seen on the black ground.
    for (const QPoint &centre : {QPoint(100, 100), QPoint(500, 300), QPoint(700, 500)}) {
        expected.append({QRect(centre.x() - 3, centre.y(), 7, 1), colours::White});
        expected.append({QRect(centre.x(), centre.y() - 2, 1, 5), colours::White});
    }
    // No ticks either: the view starts from a black area.
    const QString diff =
        firstDifference(a.area.image(), picture(QSize(800, 600), colours::Black, expected));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestDrawing::maskView_laterMarkersCoverEarlierDrawing_data()
{
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<QRgb>("onMarkerArm");
    QTest::addColumn<QRgb>("besideWhiteArm");
    // Cell (49, 37) of a 100 by 75 grid is centred at (396, 300), on the cross's left arm.
    QTest::newRow("white marker over cross") << true << colours::White << colours::Red;
    QTest::newRow("black marker cuts cross") << false << colours::Black << colours::Black;
}

void TestDrawing::maskView_laterMarkersCoverEarlierDrawing()
{
    QFETCH(bool, inRange);
    QFETCH(QRgb, onMarkerArm);
    QFETCH(QRgb, besideWhiteArm);
    Area a(QSize(800, 600));
    TargetMask mask = emptyMask();
    mask[49][37] = inRange;
    a.area.ViewCheckedTargets(mask, 100, 75);
    // Column 397 lies on the marker's right arm, and both rows sampled belong to the cross's left
    // bar. The colours therefore show that markers are drawn after the cross.
    QCOMPARE(a.area.image().pixel(397, 300), onMarkerArm);
    QCOMPARE(a.area.image().pixel(397, 299), besideWhiteArm);
    // The cross's upper arm between the marker rows stays red.
    QCOMPARE(a.area.image().pixel(400, 296), colours::Red);
}

void TestDrawing::maskView_blackNeighboursCutWhiteMarker()
{
    Area a(QSize(800, 600));
    TargetMask mask = emptyMask();
    mask[10][10] = true;
    a.area.ViewCheckedTargets(mask, 200, 150);
    // Cells are 4 pixels square, the white marker is centred at (42, 42) with arms 4 across and
    // 3 high. The black marker to its right cuts its right arm, the one below its lower tip;
    // the black markers to its left and above came first and lie under it.
    const QList<Patch> expected{{QRect(39, 42, 4, 1), colours::White},
                                {QRect(42, 40, 1, 4), colours::White}};
    // The window ends at pixel 64 both ways, well away from the red cross at the centre, so black
    // is the only other colour expected in it.
    const QRect window(20, 20, 45, 45);
    const QImage actual = a.area.image().copy(window);
    QList<Patch> shifted;
    // copy() puts the window's corner at (0, 0), so the patches move with it: the marker centre
    // (42, 42) becomes (22, 22).
    for (const Patch &p : expected)
        shifted.append({p.rect.translated(-window.topLeft()), p.colour});
    const QString diff = firstDifference(actual, picture(window.size(), colours::Black, shifted));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestDrawing::maskView_ignoresCellsBeyondGrid()
{
    const int columns = 199;
    const int rows = 149;
    Area a(QSize(800, 600));
    // The markers of column 199 and row 149 would reach into the area if they were drawn.
    const double cw = a.area.ImageWidth / columns;
    const int ax = a.geometry.CmToPixelsX(false, a.area.ImageWidth / 200);
    // Guards the test against passing for nothing. A cell is 800 / 199, about 4.02 pixels wide, so
    // column 199 would be centred near 802 and its arm of 4 would reach back to 798, inside the
    // area.
    QVERIFY(a.geometry.CmToPixelsX(false, columns * cw + cw / 2) - ax < 800);

    TargetMask inGrid = emptyMask();
    ApplyRegionPreset(inGrid, columns, rows, 0, 0, true);
    TargetMask withOutside = inGrid;
    // Index 199 is the first column past the grid and 149 the first row past it. They are set over
    // the whole length of the mask, so the two masks differ only outside the grid.
    for (int r = 0; r < MaxRows; ++r)
        withOutside[columns][r] = true;
    for (int c = 0; c < MaxColumns; ++c)
        withOutside[c][rows] = true;

    a.area.ViewCheckedTargets(inGrid, columns, rows);
    // A deep copy, so that the second call can redraw the area without touching the picture kept
    // for comparison.
    const QImage expected = a.area.image().copy();
    a.area.ViewCheckedTargets(withOutside, columns, rows);
    const QString diff = firstDifference(a.area.image(), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestDrawing::clearTestScreen_blackWithCross()
{
    Area a(QSize(800, 600));
    // Leaves a white ground, a grey square and a black cross behind, so the test fails if clearing
    // keeps anything of the earlier picture.
    a.area.DrawResultPicture(0, 20, 15, 20, {missText(1, 1)});
    a.area.ClearTestScreen();
    const QString diff = firstDifference(
        a.area.image(), picture(QSize(800, 600), colours::Black, fixationCross800()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestDrawing::resultPicture_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<QPoint>("squareCentre");
    QTest::addColumn<QList<QPoint>>("crossCentres");
    // 800 by 600 pixels, 20 by 15 cells of 40 pixels; the square is 16 pixels (17 filled).
    QTest::newRow("right eye, no misses")
        << 0 << QStringList{} << QPoint(600, 300) << QList<QPoint>{};
    QTest::newRow("left eye, no misses")
        << 1 << QStringList{} << QPoint(200, 300) << QList<QPoint>{};
    QTest::newRow("right eye, two misses")
        << 0 << QStringList{missText(2, 3), missText(19, 14)} << QPoint(600, 300)
        << QList<QPoint>{QPoint(100, 140), QPoint(780, 580)};
    QTest::newRow("left eye, miss on the square")
        << 1 << QStringList{missText(5, 7)} << QPoint(200, 300) << QList<QPoint>{QPoint(220, 300)};
    // A file may name cells beyond the grid: placed by the same rule and clipped to the picture.
    QTest::newRow("cells beyond the grid")
        << 0 << QStringList{missText(20, 3), missText(-1, 14), QStringLiteral("    3,   15")}
        << QPoint(600, 300) << QList<QPoint>{QPoint(820, 140), QPoint(-20, 580), QPoint(140, 620)};
}

void TestDrawing::resultPicture()
{
    QFETCH(int, side);
    QFETCH(QStringList, misses);
    QFETCH(QPoint, squareCentre);
    QFETCH(QList<QPoint>, crossCentres);
    Area a(QSize(800, 600));
    QVERIFY(a.area.DrawResultPicture(side, 20, 15, 20, misses));

    // The order is square, fixation cross, then misses. In the row with a miss on the square, the
    // left arm covers columns 200 to 219 and must show black over the grey up to column 208.
    QList<Patch> expected{{QRect(squareCentre - QPoint(8, 8), QSize(17, 17)), colours::Grey}};
    expected += fixationCross800();
    // A mark is 1/20 of 800 pixels, so the arms are 20 pixels.
    for (const QPoint &centre : crossCentres)
        expected += thinCross(centre, 20, colours::Black);
    const QString diff =
        firstDifference(a.area.image(), picture(QSize(800, 600), colours::White, expected));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestDrawing::resultPicture_missArmLength_data()
{
    QTest::addColumn<QPoint>("direction");
    QTest::newRow("left") << QPoint(-1, 0);
    QTest::newRow("right") << QPoint(1, 0);
    QTest::newRow("up") << QPoint(0, -1);
    QTest::newRow("down") << QPoint(0, 1);
}

void TestDrawing::resultPicture_missArmLength()
{
    QFETCH(QPoint, direction);
    // About 30.19 cm wide: a mark of 1/20 is 57 pixels, so the arms are 28 pixels.
    Area a(QSize(1141, 856));
    QVERIFY(a.area.DrawResultPicture(0, 20, 15, 20, {missText(5, 3)}));
    // Cells are about 57.05 by 57.07 pixels, so cell (5, 3) has its centre at 5.5 * 57.05 = 313.8
    // and 3.5 * 57.07 = 199.7, rounded to (314, 200).
    const QPoint centre(314, 200);
    QCOMPARE(a.area.image().pixel(centre), colours::White);
    QCOMPARE(a.area.image().pixel(centre + direction), colours::Black);
    // Half of 57 is rounded down, so pixel 28 is the last black one and pixel 29 is ground again.
    // Each direction has its own row, which would expose arms of unequal length.
    QCOMPARE(a.area.image().pixel(centre + 28 * direction), colours::Black);
    QCOMPARE(a.area.image().pixel(centre + 29 * direction), colours::White);
}

// Misses flagged as seen when shown once more get grey crosses; lines beyond the flags and
// unflagged ones black, over the grey square where they cross it.
void TestDrawing::resultPicture_seenAgainGrey()
{
    Area a(QSize(800, 600));
    // Flags match the misses by position: the first is false, the second true, and the third miss
    // has none and counts as not seen.
    QVERIFY(a.area.DrawResultPicture(0, 20, 15, 20,
                                     {missText(2, 3), missText(15, 7), missText(19, 14)}, nullptr,
                                     {false, true}));
    QList<Patch> expected{{QRect(QPoint(592, 292), QSize(17, 17)), colours::Grey}};
    expected += fixationCross800();
    expected += thinCross(QPoint(100, 140), 20, colours::Black);
    expected += thinCross(QPoint(620, 300), 20, colours::Grey);
    expected += thinCross(QPoint(780, 580), 20, colours::Black);
    const QString diff =
        firstDifference(a.area.image(), picture(QSize(800, 600), colours::White, expected));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestDrawing::resultPicture_stopsAtMalformedLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    // The column is read from characters 1 to 5 and the row from 7 to 11. Spaces or zeros may pad
    // a number in front and a sign may precede it, but a space inside or after the digits makes
    // the line malformed.
    QTest::newRow("padded") << "    7,    4" << true;
    QTest::newRow("signs") << "   -1,   +4" << true;
    QTest::newRow("zero padded") << "00007,00004" << true;
    QTest::newRow("text after character 11") << "    7,    4 x" << true;
    QTest::newRow("letter in column") << "    a,    4" << false;
    QTest::newRow("letter in row") << "    7,   4x" << false;
    QTest::newRow("blank row") << "    7,     " << false;
    QTest::newRow("space inside column") << "  1 7,    4" << false;
    QTest::newRow("trailing space in column") << "   7 ,    4" << false;
    QTest::newRow("sign alone") << "    -,    4" << false;
    QTest::newRow("too short") << "7,4" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDrawing::resultPicture_stopsAtMalformedLine()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    Area a(QSize(800, 600));
    // Starts at a value that cannot pass for the expected index, so the comparison fails if the
    // call does not set it.
    int badLine = -1;
    const bool ok =
        a.area.DrawResultPicture(0, 20, 15, 20, {missText(2, 3), line, missText(10, 10)}, &badLine);
    // Indexes count from 0, so the middle line is 1. Drawing keeps the miss before a malformed
    // line and leaves out the one after it.
    QCOMPARE(ok, valid);
    if (!valid)
        QCOMPARE(badLine, 1);
    // Crosses of cells (2, 3) and (10, 10), centred at (100, 140) and (420, 420).
    QCOMPARE(a.area.image().pixel(101, 140), colours::Black);
    QCOMPARE(a.area.image().pixel(421, 420), valid ? colours::Black : colours::White);
}

void TestDrawing::markSize_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::addColumn<double>("widthCm");
    QTest::addColumn<double>("heightCm");
    QTest::addColumn<QSize>("expected");
    // Screen 96 by 96 pixels per inch, printer 600 by 300.
    QTest::newRow("tiny") << false << 0.05 << 0.05 << QSize(5, 5);
    QTest::newRow("height below 5") << false << 1.0 << 0.1 << QSize(38, 5);
    QTest::newRow("1/20 of 1141 pixels")
        << false << 1141 * 2.54 / 96 / 20 << 1141 * 2.54 / 96 / 20 << QSize(57, 57);
    // The two printer directions differ: 600 / 2.54 gives 236 across and 300 / 2.54 gives 118
    // down, so swapped resolutions would be noticed.
    QTest::newRow("printer") << true << 1.0 << 1.0 << QSize(236, 118);
    QTest::newRow("printer, tiny") << true << 0.01 << 0.01 << QSize(5, 5);
}

void TestDrawing::markSize()
{
    QFETCH(bool, onPrinter);
    QFETCH(double, widthCm);
    QFETCH(double, heightCm);
    QFETCH(QSize, expected);
    Geometry g;
    g.PrinterResX = 600;
    g.PrinterResY = 300;
    // The leading :: is needed, since inside this class the plain name means the test slot itself.
    QCOMPARE(::markSize(g, onPrinter, widthCm, heightCm), expected);
}

void TestDrawing::markTopLeft_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::addColumn<double>("xCm");
    QTest::addColumn<double>("yCm");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    // (100, 80) screen pixels; on the printer (236, 118).
    const double x = 100 * 2.54 / 96;
    const double y = 80 * 2.54 / 96;
    // The corner is the centre pixel minus half the size, rounded down: 100 - 2 = 98 and 80 - 3 =
    // 77. With an even width of 6 the mark fills columns 97 to 102, so three pixels lie before the
    // centre pixel and two after it.
    QTest::newRow("odd size") << false << x << y << QSize(5, 7) << QPoint(98, 77);
    QTest::newRow("even size: centre above-left")
        << false << x << y << QSize(6, 4) << QPoint(97, 78);
    QTest::newRow("printer") << true << 1.0 << 1.0 << QSize(10, 9) << QPoint(231, 114);
}

void TestDrawing::markTopLeft()
{
    QFETCH(bool, onPrinter);
    QFETCH(double, xCm);
    QFETCH(double, yCm);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    Geometry g;
    g.PrinterResX = 600;
    g.PrinterResY = 300;
    QCOMPARE(::markTopLeft(g, onPrinter, xCm, yCm, size), expected);
}

// Runs without an application object, so code reached from these tests must not need one, as
// QPixmap does.
QTEST_APPLESS_MAIN(TestDrawing)
#include "tst_drawing.moc"
