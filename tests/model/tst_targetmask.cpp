/*
 * Checks the operations that set and clear cells of a target mask: region presets, checkerboard
 * thinning, and a band dragged over a drawing area. The preset and thinning tests measure the
 * resulting mask with bounds, which gives both the enclosing rectangle and the cell count, and
 * compare these with tables for the supported grid sizes. The band test compares the grid cell by
 * cell. Masks are indexed column first and are larger than the grid in use, so column and row
 * counts are passed along with them.
 */
#include "model/targetmask.h"

#include <QtTest>

// Lets a Band travel through the test data table, which stores its values as QVariant.
Q_DECLARE_METATYPE(Band)

namespace {

// First and last column, then first and last row, both ends included.
struct Range
{
    int c0, c1, r0, r1;
};

// The smallest rectangle holding every set cell of the grid, and the number of set cells.
Range bounds(const TargetMask &mask, int columns, int rows, int *count)
{
    // Starts inside out, so the first set cell fixes all four edges. An empty mask keeps these
    // values and a count of 0; for 8 by 6 the area formula used below then gives (-8) * (-6) = 48,
    // so an empty mask cannot pass as a full rectangle.
    Range r{columns, -1, rows, -1};
    *count = 0;
    for (int c = 0; c < columns; ++c)
        for (int row = 0; row < rows; ++row)
            if (mask[c][row]) {
                ++*count;
                r.c0 = std::min(r.c0, c);
                r.c1 = std::max(r.c1, c);
                r.r0 = std::min(r.r0, row);
                r.r1 = std::max(r.r1, row);
            }
    return r;
}

} // namespace

class TestTargetMask : public QObject
{
    Q_OBJECT
private slots:
    void presets_data();
    void presets();
    void presets_leaveCellsOutsideGrid();
    void thinning_data();
    void thinning();
    void band_data();
    void band();
};

void TestTargetMask::presets_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("upper"); // last row of the upper part
    QTest::addColumn<int>("lower"); // first row of the lower part
    QTest::addColumn<int>("left");  // last column of the left part
    QTest::addColumn<int>("right"); // first column of the right part
    // Opposite parts overlap in the middle. The column counts are even, so left and right share
    // two columns: 3 and 4 of 8. An even row count shares two rows as well, 2 and 3 of 6, while an
    // odd one shares the single middle row, 7 of 15.
    const QList<QList<int>> table{
        {8, 3, 2, 4, 3},       {12, 4, 4, 6, 5},      {16, 6, 5, 8, 7},      {20, 7, 7, 10, 9},
        {40, 15, 14, 20, 19},  {60, 22, 22, 30, 29},  {80, 30, 29, 40, 39},  {100, 37, 37, 50, 49},
        {120, 45, 44, 60, 59}, {160, 60, 59, 80, 79}, {200, 75, 74, 100, 99}};
    for (const QList<int> &row : table)
        QTest::addRow("%d columns", row[0]) << row[0] << row[1] << row[2] << row[3] << row[4];
}

void TestTargetMask::presets()
{
    QFETCH(int, columns);
    QFETCH(int, upper);
    QFETCH(int, lower);
    QFETCH(int, left);
    QFETCH(int, right);
    const int rows = columns * 3 / 4;
    const int lastC = columns - 1;
    const int lastR = rows - 1;

    struct Case
    {
        int region, side;
        Range expected;
    };
    // Regions 0 and -1 both give the whole grid, and the side does not matter for the upper and
    // lower parts 1 and 2. Regions 3 and 4 swap with the side: 3 is the left part for side 0 and
    // the right part for side 1, and 4 is the reverse.
    const QList<Case> cases{
        {0, 0, {0, lastC, 0, lastR}},     {-1, 1, {0, lastC, 0, lastR}},
        {1, 0, {0, lastC, 0, upper}},     {1, 1, {0, lastC, 0, upper}},
        {2, 0, {0, lastC, lower, lastR}}, {2, 1, {0, lastC, lower, lastR}},
        {3, 0, {0, left, 0, lastR}},      {3, 1, {right, lastC, 0, lastR}},
        {4, 0, {right, lastC, 0, lastR}}, {4, 1, {0, left, 0, lastR}},
    };
    for (const Case &k : cases) {
        TargetMask mask = emptyMask();
        ApplyRegionPreset(mask, columns, rows, k.region, k.side, false);
        int count = 0;
        const Range got = bounds(mask, columns, rows, &count);
        // The cases run in a loop within one data row, so the message has to name the one that
        // failed.
        const QString what = QStringLiteral("region %1 side %2").arg(k.region).arg(k.side);
        QVERIFY2(got.c0 == k.expected.c0 && got.c1 == k.expected.c1 && got.r0 == k.expected.r0 &&
                     got.r1 == k.expected.r1,
                 qPrintable(what));
        // The part is a full rectangle.
        QCOMPARE(count, (got.c1 - got.c0 + 1) * (got.r1 - got.r0 + 1));
    }
}

void TestTargetMask::presets_leaveCellsOutsideGrid()
{
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, 200, 150);
    // The four cells checked below are chosen to separate the causes. Cells (8,0) and (0,6) have
    // even sums, so thinning would clear them if it ran past the grid. Cell (0,5) has an odd sum
    // and would survive thinning; it goes only because the upper part ends at row 3.
    ApplyRegionPreset(mask, 8, 6, 1, 0, true);
    QVERIFY(mask[8][0]);  // beyond the 8 columns: as it was
    QVERIFY(mask[0][6]);  // beyond the 6 rows: as it was
    QVERIFY(!mask[0][0]); // thinned out
    QVERIFY(!mask[0][5]); // below the upper part
}

void TestTargetMask::thinning_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("cells");
    QTest::newRow("20x15 whole") << 20 << 0 << 0 << 150;
    QTest::newRow("8x6 upper") << 8 << 1 << 0 << 16;
    QTest::newRow("20x15 upper") << 20 << 1 << 0 << 80;
    // Columns 0 to 10 by 15 rows make 165 cells, an odd number. Since the top-left corner is left
    // out, the smaller share stays: 8 rows of 5 and 7 rows of 6, together 82.
    QTest::newRow("20x15 inner right eye") << 20 << 3 << 0 << 82;
}

void TestTargetMask::thinning()
{
    QFETCH(int, columns);
    QFETCH(int, region);
    QFETCH(int, side);
    const int rows = columns * 3 / 4;
    TargetMask mask = emptyMask();
    ApplyRegionPreset(mask, columns, rows, region, side, true);
    int count = 0;
    bounds(mask, columns, rows, &count);
    QTEST(count, "cells");
    // The checkerboard leaves the top-left cell out and keeps its neighbours.
    QVERIFY(IsThinnedOut(0, 0, true) && IsThinnedOut(1, 1, true));
    QVERIFY(!IsThinnedOut(1, 0, true) && !IsThinnedOut(0, 1, true));
    QVERIFY(!IsThinnedOut(0, 0, false));
    // Only the whole-grid preset is probed at single cells; the other rows rely on the count.
    if (region == 0)
        QVERIFY(!mask[0][0] && !mask[1][1] && mask[1][0] && mask[0][1]);

    // Thinning off again brings back every cell of the preset: a full rectangle.
    ApplyRegionPreset(mask, columns, rows, region, side, false);
    const Range part = bounds(mask, columns, rows, &count);
    QCOMPARE(count, (part.c1 - part.c0 + 1) * (part.r1 - part.r0 + 1));
    // Holds because each region in the table includes the top-left cell; a row for the lower or
    // right part would fail here.
    QVERIFY(mask[0][0]);
}

void TestTargetMask::band_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<Band>("band");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QList<QPoint>>("changed");

    // On 800 by 600, 20 by 15 cells: centres at 20, 60, 100, 140...
    QTest::newRow("800x600 example")
        << QSize(800, 600) << Band{50, 50, 130, 90} << true << QList<QPoint>{{1, 1}, {2, 1}};
    QTest::newRow("edges inclusive")
        << QSize(800, 600) << Band{60, 60, 100, 60} << true << QList<QPoint>{{1, 1}, {2, 1}};
    QTest::newRow("clears") << QSize(800, 600) << Band{0, 0, 60, 20} << false
                            << QList<QPoint>{{0, 0}, {1, 0}};
    // 715 wide: centres of columns 0..3 truncate to 17, 53, 89, 125.
    QTest::newRow("715 truncated centres")
        << QSize(715, 536) << Band{53, 0, 125, 17} << true << QList<QPoint>{{1, 0}, {2, 0}, {3, 0}};
    QTest::newRow("715 just past a centre")
        << QSize(715, 536) << Band{18, 0, 52, 17} << true << QList<QPoint>{};
    // A click without a drag still selects a cell, but only when it lands exactly on the centre.
    QTest::newRow("zero size on a centre")
        << QSize(800, 600) << Band{60, 100, 60, 100} << true << QList<QPoint>{{1, 2}};
    QTest::newRow("zero size off centres")
        << QSize(800, 600) << Band{61, 100, 61, 100} << true << QList<QPoint>{};
    // Edges outside the area are accepted: the centres 700, 740 and 780 lie in the band, and there
    // are no columns past 19 to touch.
    QTest::newRow("beyond the area") << QSize(800, 600) << Band{700, -50, 900, 20} << true
                                     << QList<QPoint>{{17, 0}, {18, 0}, {19, 0}};
}

void TestTargetMask::band()
{
    QFETCH(QSize, area);
    QFETCH(Band, band);
    QFETCH(bool, value);
    QFETCH(QList<QPoint>, changed);
    TargetMask mask = emptyMask();
    // The mask starts as the opposite of the value to be written, so each cell the band writes is
    // visible as a change.
    if (!value)
        CheckAllTargets(mask, 20, 15);
    const bool hit = applyBand(mask, 20, 15, area, band, value);
    QCOMPARE(hit, !changed.isEmpty());
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 15; ++r)
            QCOMPARE(mask[c][r], changed.contains(QPoint(c, r)) ? value : !value);
}

QTEST_APPLESS_MAIN(TestTargetMask)
#include "tst_targetmask.moc"
