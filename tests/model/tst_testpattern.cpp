/*
 * Checks the settings of a test pattern: its start values, the texts offered in the selection
 * boxes and their conversion to numbers, and the fill images for marks. The central rule is the
 * coupling of grid and mark size, where a pick in one box may pull the other along so that a mark
 * fits its cell. chooseColumns and chooseSize update the pattern in place and return the new box
 * positions, together with a flag for a changed grid.
 */
#include "model/testpattern.h"

#include <QtTest>

using namespace options;

class TestTestPattern : public QObject
{
    Q_OBJECT
private slots:
    void startupValues();
    void itemValues();
    void coupling_data();
    void coupling();
    void markPatterns_data();
    void markPatterns();
};

void TestTestPattern::startupValues()
{
    const TTestPattern p;
    QVERIFY(p.fExec);
    QCOMPARE(p.R_num, 20);
    QCOMPARE(p.L_num, 15);
    QCOMPARE(p.SizeIdx, 50);
    QCOMPARE(p.MarkType, 1);
    QCOMPARE(p.msec_Interval, 2000);
    QCOMPARE(p.Region, 0);
    // The box defaults are checked apart from the pattern's own fields, because they need not
    // agree: SizeIdx starts at 50, while the default size item reads 1/20.
    QCOMPARE(columnsItems().at(DefaultColumns), QStringLiteral("20"));
    QCOMPARE(sizeItems().at(DefaultSize), QStringLiteral("1/20"));
    QCOMPARE(intervalItems().at(DefaultInterval), QStringLiteral("2"));
    // The hint takes the number of rows, not of columns: 15 belongs to the 20-column grid.
    QCOMPARE(columnsHint(15), QStringLiteral("縦15分割"));
}

void TestTestPattern::itemValues()
{
    // Columns and size items are aligned index by index; rows are three quarters.
    QCOMPARE(columnsItems().size(), 11);
    // The coupling compares positions in the two boxes, which works only while equal indices stand
    // for equal numbers. Adding an item to one list alone would break it.
    QCOMPARE(sizeItems().size(), 11);
    const QList<int> rows{6, 9, 12, 15, 30, 45, 60, 75, 90, 120, 150};
    for (int i = 0; i < columnsItems().size(); ++i) {
        QCOMPARE(sizeItems().at(i), QStringLiteral("1/") + columnsItems().at(i));
        QCOMPARE(sizeValue(sizeItems().at(i)), columnsValue(columnsItems().at(i)));
        QCOMPARE(rowsForColumns(columnsValue(columnsItems().at(i))), rows.at(i));
    }
    QCOMPARE(sizeValue(QStringLiteral("1/200")), 200);
    QCOMPARE(intervalMsec(QStringLiteral("10")), 10000);
    QCOMPARE(columnsHint(6), QStringLiteral("縦6分割"));
    QCOMPARE(columnsHint(150), QStringLiteral("縦150分割"));
}

void TestTestPattern::coupling_data()
{
    QTest::addColumn<bool>("sizeBox");     // the user picked in the size box, else columns
    QTest::addColumn<int>("columnsIndex"); // boxes as they stand after the user's pick
    QTest::addColumn<int>("sizeIndex");
    QTest::addColumn<int>("expColumnsIndex");
    QTest::addColumn<int>("expSizeIndex");
    QTest::addColumn<bool>("gridChanged");
    QTest::addColumn<int>("R_num");
    QTest::addColumn<int>("L_num");
    QTest::addColumn<int>("SizeIdx");

    // Pattern before each row: 20 columns, SizeIdx 20.
    QTest::newRow("200 columns pulls size to 1/200")
        << false << 10 << 3 << 10 << 10 << true << 200 << 150 << 200;
    QTest::newRow("8 columns leaves size") << false << 0 << 3 << 0 << 3 << true << 8 << 6 << 20;
    // Picking the columns box reports a changed grid even when the number stays the same.
    QTest::newRow("same columns again rebuilds")
        << false << 3 << 3 << 3 << 3 << true << 20 << 15 << 20;
    // From the size box the pull goes the other way: 1/8 is wider than a cell of 20 columns, so
    // the columns drop to 8 and the grid changes with them.
    QTest::newRow("1/8 pulls columns to 8") << true << 3 << 0 << 0 << 0 << true << 8 << 6 << 8;
    QTest::newRow("1/40 changes only the size")
        << true << 3 << 4 << 3 << 4 << false << 20 << 15 << 40;
    // The boxes already fit each other, so only SizeIdx is written. The pattern keeps its 20 by 15
    // grid although the columns box shows 200: a size pick takes over the columns only when it has
    // to move them.
    QTest::newRow("1/200 with 200 columns")
        << true << 10 << 10 << 10 << 10 << false << 20 << 15 << 200;
}

void TestTestPattern::coupling()
{
    QFETCH(bool, sizeBox);
    QFETCH(int, columnsIndex);
    QFETCH(int, sizeIndex);
    TTestPattern pattern;
    // Replaces the start value of 50, so that the rows expecting an untouched size can look for
    // 20.
    pattern.SizeIdx = 20;
    const GridChoice boxes{columnsIndex, sizeIndex};
    const GridChange change = sizeBox ? chooseSize(pattern, boxes) : chooseColumns(pattern, boxes);
    QTEST(change.boxes.columnsIndex, "expColumnsIndex");
    QTEST(change.boxes.sizeIndex, "expSizeIndex");
    QTEST(change.gridChanged, "gridChanged");
    QTEST(pattern.R_num, "R_num");
    QTEST(pattern.L_num, "L_num");
    QTEST(pattern.SizeIdx, "SizeIdx");
    // Whatever was picked, a mark never ends up wider than a cell.
    QVERIFY(change.boxes.sizeIndex >= change.boxes.columnsIndex);
}

void TestTestPattern::markPatterns_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("stripe");
    QTest::newRow("白") << 0 << qRgb(255, 255, 255);
    QTest::newRow("灰１") << 1 << qRgb(192, 192, 192);
    QTest::newRow("灰２") << 2 << qRgb(128, 128, 128);
}

void TestTestPattern::markPatterns()
{
    QFETCH(int, index);
    QFETCH(QRgb, stripe);
    const QImage pattern = markPattern(index);
    QCOMPARE(pattern.size(), QSize(8, 8));
    // Even columns are black and odd ones take the given shade in each row, which makes vertical
    // lines one pixel wide.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(pattern.pixel(x, y), x % 2 ? stripe : qRgb(0, 0, 0));
}

QTEST_APPLESS_MAIN(TestTestPattern)
#include "tst_testpattern.moc"
