/*
 * Checks how the text of a miss is read into a column and a row. Characters 1 to 5 hold the
 * column, character 6 is skipped and characters 7 to 11 hold the row; blanks may stand before a
 * number but not inside it, and a missing number fails the whole line.
 */
#include "model/gridcell.h"

#include <QtTest>

class TestGridCell : public QObject
{
    Q_OBJECT
private slots:
    void readMissText_data();
    void readMissText();
};

void TestGridCell::readMissText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("as written") << "    7,    4" << true << 7 << 4;
    QTest::newRow("largest grid") << "  199,  149" << true << 199 << 149;
    QTest::newRow("signs") << "   -1,   +4" << true << -1 << 4;
    QTest::newRow("zero padded") << "00007,00004" << true << 7 << 4;
    QTest::newRow("character 6 not read") << "    7x    4" << true << 7 << 4;
    QTest::newRow("text after character 11") << "    7,    4 x" << true << 7 << 4;
    // The row may have fewer than five characters, as long as a number is left.
    QTest::newRow("row cut short") << "    7,  4" << true << 7 << 4;
    QTest::newRow("letter in column") << "    a,    4" << false << 0 << 0;
    QTest::newRow("letter in row") << "    7,   4x" << false << 0 << 0;
    QTest::newRow("space inside column") << "  1 7,    4" << false << 0 << 0;
    QTest::newRow("blank row") << "    7,     " << false << 0 << 0;
    QTest::newRow("row missing") << "    7," << false << 0 << 0;
    QTest::newRow("too short") << "7,4" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
}

void TestGridCell::readMissText()
{
    QFETCH(QString, line);
    QFETCH(bool, read);
    QFETCH(int, column);
    QFETCH(int, row);
    int c = 0;
    int r = 0;
    QCOMPARE(::readMissText(line, &c, &r), read);
    // The numbers are compared only for lines that can be read; the zeros in the other rows are
    // never looked at.
    if (read) {
        QCOMPARE(c, column);
        QCOMPARE(r, row);
    }
}

QTEST_APPLESS_MAIN(TestGridCell)
#include "tst_gridcell.moc"
