/*
 * Checks the places of the 24-2 and 10-2 visual field grids for either eye, with side 1 for the
 * right and -1 for the left. Positions are in degrees with y pointing up, and their order in the
 * list is part of what is tested. The tests build on each other: counts rules out duplicates, the
 * row tests fix order and extent for the right eye, and the mirror test carries places and blind
 * spot marks over to the left.
 */
#include "model/thresholdpattern.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(ThresholdGrid)

namespace {

// Copies the positions out in the pattern's own order, so the result stays valid after a temporary
// pattern is gone, and comparing two such lists compares order as well.
QList<QPointF> placesOf(const ThresholdPattern &pattern)
{
    QList<QPointF> places;
    for (const FieldLocation &location : pattern.locations())
        places << location.degrees;
    return places;
}

} // namespace

class TestThresholdPattern : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void rowsRunTopToBottomLeftToRight_data();
    void rowsRunTopToBottomLeftToRight();
    void rightEye24_2_rowSpans_data();
    void rightEye24_2_rowSpans();
    void blindSpot_data();
    void blindSpot();
    void leftEyeMirrorsRightEye_data();
    void leftEyeMirrorsRightEye();
    void grid10_2_isEveryOddPlaceWithinTheCircle();
};

void TestThresholdPattern::counts_data()
{
    QTest::addColumn<ThresholdGrid>("grid");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("name");
    // The 54 places are the sum of the row lengths, 4 + 6 + 8 + 9 above the horizontal line and
    // the same below it.
    QTest::newRow("24-2 right") << ThresholdGrid::Central24_2 << 1 << 54 << "24-2";
    QTest::newRow("24-2 left") << ThresholdGrid::Central24_2 << -1 << 54 << "24-2";
    QTest::newRow("10-2 right") << ThresholdGrid::Central10_2 << 1 << 68 << "10-2";
    QTest::newRow("10-2 left") << ThresholdGrid::Central10_2 << -1 << 68 << "10-2";
}

void TestThresholdPattern::counts()
{
    QFETCH(ThresholdGrid, grid);
    QFETCH(int, side);
    QFETCH(int, count);
    QFETCH(QString, name);
    const ThresholdPattern pattern(grid, side);
    QCOMPARE(pattern.size(), count);
    QCOMPARE(pattern.name(), name);
    QCOMPARE(pattern.side(), side);
    const QList<QPointF> places = placesOf(pattern);
    // indexOf returns the first match, so a repeated place would give an index smaller than k.
    for (int k = 0; k < places.size(); ++k)
        QCOMPARE(places.indexOf(places[k]), k); // no place twice
}

void TestThresholdPattern::rowsRunTopToBottomLeftToRight_data()
{
    // Shares the table of counts; the columns that this test does not fetch are simply left
    // unread.
    counts_data();
}

void TestThresholdPattern::rowsRunTopToBottomLeftToRight()
{
    QFETCH(ThresholdGrid, grid);
    QFETCH(int, side);
    const QList<QPointF> places = placesOf(ThresholdPattern(grid, side));
    // Checking neighbours is enough, as the order then holds for any two places. An equal
    // neighbour fails too, because x must grow strictly within a row.
    for (int k = 1; k < places.size(); ++k) {
        const QPointF a = places[k - 1];
        const QPointF b = places[k];
        QVERIFY2(a.y() > b.y() || (a.y() == b.y() && a.x() < b.x()),
                 qPrintable(QStringLiteral("%1: (%2, %3) then (%4, %5)")
                                .arg(k)
                                .arg(a.x())
                                .arg(a.y())
                                .arg(b.x())
                                .arg(b.y())));
    }
}

void TestThresholdPattern::rightEye24_2_rowSpans_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("fromX");
    QTest::addColumn<int>("toX");
    QTest::newRow("21") << 21 << -9 << 9;
    QTest::newRow("15") << 15 << -15 << 15;
    QTest::newRow("9") << 9 << -21 << 21;
    // Only the two rows next to the horizontal line are lopsided: for the right eye they run from
    // -27 to 21 in steps of 6, nine places instead of eight.
    QTest::newRow("3: nasal side reaches 27") << 3 << -27 << 21;
    QTest::newRow("-3: nasal side reaches 27") << -3 << -27 << 21;
    QTest::newRow("-9") << -9 << -21 << 21;
    QTest::newRow("-15") << -15 << -15 << 15;
    QTest::newRow("-21") << -21 << -9 << 9;
}

void TestThresholdPattern::rightEye24_2_rowSpans()
{
    QFETCH(int, y);
    QFETCH(int, fromX);
    QFETCH(int, toX);
    QList<double> expected;
    // Places within a row are 6 degrees apart; y = 21 gives -9, -3, 3 and 9.
    for (int x = fromX; x <= toX; x += 6)
        expected << x;
    QList<double> found;
    for (const QPointF &place : placesOf(ThresholdPattern(ThresholdGrid::Central24_2, 1)))
        if (place.y() == y)
            found << place.x();
    // Both lists run from left to right, so a gap, an extra place or a wrong order in the row
    // fails the comparison.
    QCOMPARE(found, expected);
}

void TestThresholdPattern::blindSpot_data()
{
    QTest::addColumn<ThresholdGrid>("grid");
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<QPointF>>("blindSpot");
    QTest::addColumn<QPointF>("calibrationSquare");
    QTest::newRow("24-2 right: temporal is +x")
        << ThresholdGrid::Central24_2 << 1 << QList<QPointF>{{15, 3}, {15, -3}} << QPointF(15, 0);
    QTest::newRow("24-2 left: temporal is -x")
        << ThresholdGrid::Central24_2 << -1 << QList<QPointF>{{-15, 3}, {-15, -3}}
        << QPointF(-15, 0);
    QTest::newRow("10-2 right: none")
        << ThresholdGrid::Central10_2 << 1 << QList<QPointF>{} << QPointF(15, 0);
    QTest::newRow("10-2 left: none")
        << ThresholdGrid::Central10_2 << -1 << QList<QPointF>{} << QPointF(-15, 0);
}

void TestThresholdPattern::blindSpot()
{
    QFETCH(ThresholdGrid, grid);
    QFETCH(int, side);
    QFETCH(QList<QPointF>, blindSpot);
    QFETCH(QPointF, calibrationSquare);
    const ThresholdPattern pattern(grid, side);
    QList<QPointF> found;
    for (const FieldLocation &location : pattern.locations())
        if (location.blindSpot)
            found << location.degrees;
    QCOMPARE(found, blindSpot);
    QCOMPARE(pattern.blindSpotDegrees(), calibrationSquare);
}

void TestThresholdPattern::leftEyeMirrorsRightEye_data()
{
    QTest::addColumn<ThresholdGrid>("grid");
    QTest::newRow("24-2") << ThresholdGrid::Central24_2;
    QTest::newRow("10-2") << ThresholdGrid::Central10_2;
}

void TestThresholdPattern::leftEyeMirrorsRightEye()
{
    QFETCH(ThresholdGrid, grid);
    const ThresholdPattern right(grid, 1);
    const ThresholdPattern left(grid, -1);
    QCOMPARE(left.size(), right.size());
    for (const FieldLocation &l : left.locations()) {
        // Only x changes sign. Mirroring reverses each row, so the partner has to be searched by
        // position; the same index would be a different place.
        const QPointF mirrored(-l.degrees.x(), l.degrees.y());
        const QList<QPointF> places = placesOf(right);
        const int k = int(places.indexOf(mirrored));
        QVERIFY2(k >= 0,
                 qPrintable(QStringLiteral("(%1, %2)").arg(l.degrees.x()).arg(l.degrees.y())));
        // Marks must move with the places: (-15, 3) on the left is marked just as (15, 3) is on
        // the right. Equal sizes and the absence of duplicates make the match one to one.
        QCOMPARE(right.at(k).blindSpot, l.blindSpot);
    }
}

void TestThresholdPattern::grid10_2_isEveryOddPlaceWithinTheCircle()
{
    QList<QPointF> expected;
    // Builds the expected list from the rule alone, in the same top to bottom, left to right order
    // as the pattern. The loops start at 11, one odd step beyond the outermost place, to show that
    // nothing lies out there.
    for (int y = 11; y >= -11; --y)
        for (int x = -11; x <= 11; ++x)
            if (std::abs(x) % 2 == 1 && std::abs(y) % 2 == 1 && x * x + y * y <= 82)
                expected << QPointF(x, y);
    QCOMPARE(placesOf(ThresholdPattern(ThresholdGrid::Central10_2, 1)), expected);
    // The grid is symmetric about the vertical axis, so both eyes share one list, order included.
    QCOMPARE(placesOf(ThresholdPattern(ThresholdGrid::Central10_2, -1)), expected);
}

// This runner creates an application object before the slots run.
QTEST_MAIN(TestThresholdPattern)
#include "tst_thresholdpattern.moc"
