/*
 * Checks how a mask of chosen grid cells becomes a queue of text entries, either in row order or
 * shuffled by a caller-owned generator. Masks are built first, candidateEntries lists their cells
 * row by row, and CopyPointsInOrder or ShufflePoints then moves that list into a queue, leaving
 * the candidates empty. The shuffle tests compare against recorded orders, so they pin both the
 * result and the amount of random numbers used. The remaining tests cover the text form of an
 * entry and the parsing of space-padded integers.
 */
#include "model/presentationlist.h"
#include "model/textnumbers.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

// An irregular test range on a 12 by 9 grid, drawn row by row: '#' for a cell in the range.
const char *const DrawnRange[] = {
    "##.#...####.", //
    "#..##.#....#", //
    "..#.###.#.#.", //
    "#......##..#", //
    ".#.##.#...#.", //
    "##...#..##..", //
    "..#.#.##...#", //
    "#.#....#.#..", //
    ".###.#...##.", //
};

// Turns a mask name from the data table into a mask, so that the table can hold plain text. An
// unknown name ends the run through qFatal instead of testing an empty mask. "drawn" reads
// DrawnRange without a bounds check, so it needs a grid of at most 12 by 9. The mask is indexed
// column first and the drawing row first, hence the swapped subscripts.
TargetMask maskNamed(const QString &name, int columns, int rows)
{
    TargetMask mask = emptyMask();
    if (name == QLatin1String("whole"))
        CheckAllTargets(mask, columns, rows);
    else if (name == QLatin1String("thinned"))
        ApplyRegionPreset(mask, columns, rows, 0, 0, true);
    else if (name == QLatin1String("inner left, thinned"))
        ApplyRegionPreset(mask, columns, rows, 3, 1, true);
    else if (name == QLatin1String("drawn"))
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                mask[c][r] = DrawnRange[r][c] == '#';
    else
        qFatal("no mask named %s", qPrintable(name));
    return mask;
}

// The first count entries of an order as their indices in the row order, space separated.
QString orderHead(const QStringList &order, const QStringList &rowOrder, int count)
{
    // Indices count only the cells in the mask: in the drawn range the first row holds 7 cells, so
    // index 7 is the first cell of the second row. An entry that is not in the row order shows up
    // as -1, and a count above the order's size is cut to that size.
    QStringList indices;
    for (int i = 0; i < std::min<int>(count, int(order.size())); ++i)
        indices << QString::number(rowOrder.indexOf(order.at(i)));
    return indices.join(u' ');
}

// Stands for the whole order of a large grid.
QString orderDigest(const QStringList &order)
{
    // The separator keeps entry borders in the hashed text, and the position of each entry counts,
    // so two swapped entries change the digest. Sixteen hex digits are the first 8 of the 20 SHA-1
    // bytes. Changing the separator or the length invalidates each recorded digest.
    return QString::fromLatin1(
        QCryptographicHash::hash(order.join(u'|').toLatin1(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

} // namespace

class TestPresentationList : public QObject
{
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void rowOrder_wholeSmallGrid();
    void rowOrder_thinned();
    void shuffle_isPermutation();
    void shuffle_keepsRecordedOrders_data();
    void shuffle_keepsRecordedOrders();
    void emptyMask_givesEmptyQueue();
    void numbers_data();
    void numbers();
};

void TestPresentationList::entries_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    // Each number is right-aligned in four characters, column before row, which makes these
    // entries eight characters long.
    QTest::newRow("3,12") << 3 << 12 << "   3  12";
    QTest::newRow("0,0") << 0 << 0 << "   0   0";
    QTest::newRow("199,149") << 199 << 149 << " 199 149";
}

void TestPresentationList::entries()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, entry);
    QCOMPARE(queueEntry(column, row), entry);
    // Starting at -1, which no row expects, exposes a parser that reports success without writing
    // its results.
    int c = -1, r = -1;
    QVERIFY(parseQueueEntry(entry, &c, &r));
    QCOMPARE(c, column);
    QCOMPARE(r, row);
}

void TestPresentationList::rowOrder_wholeSmallGrid()
{
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, 8, 6);
    mask[8][0] = true; // beyond the grid: never listed
    QStringList candidates = candidateEntries(mask, 8, 6);
    // The old entry must vanish: the copy replaces the queue's content, otherwise the size would
    // be 49 instead of 48.
    QStringList queue{"stale"};
    CopyPointsInOrder(candidates, queue);
    QCOMPARE(queue.size(), 48);
    QCOMPARE(queue.first(), queueEntry(0, 0));
    QCOMPARE(queue.at(7), queueEntry(7, 0));
    // Eight columns put indices 0 to 7 in row 0, so index 8 starts row 1 at column 0. This tells
    // row order from column order, where index 7 would already be in the second column.
    QCOMPARE(queue.at(8), queueEntry(0, 1));
    QCOMPARE(queue.last(), queueEntry(7, 5));
    QVERIFY(candidates.isEmpty());
}

void TestPresentationList::rowOrder_thinned()
{
    TargetMask mask = emptyMask();
    ApplyRegionPreset(mask, 20, 15, 0, 0, true);
    QStringList candidates = candidateEntries(mask, 20, 15);
    QStringList queue;
    CopyPointsInOrder(candidates, queue);
    QCOMPARE(queue.size(), 150);
    // Thinning keeps the cells whose column and row add up to an odd number. Row 0 therefore lists
    // columns 1, 3, 5 up to 19, ten entries, and row 1 starts again at column 0 from index 10.
    // Fifteen rows of ten give the 150.
    QCOMPARE(queue.mid(0, 3), QStringList({queueEntry(1, 0), queueEntry(3, 0), queueEntry(5, 0)}));
    QCOMPARE(queue.at(9), queueEntry(19, 0));
    QCOMPARE(queue.mid(10, 2), QStringList({queueEntry(0, 1), queueEntry(2, 1)}));
}

void TestPresentationList::shuffle_isPermutation()
{
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, 20, 15);
    const QStringList rowOrder = candidateEntries(mask, 20, 15);
    // A fixed seed makes the two inequality checks below repeatable; with a random seed they could
    // fail by chance, as a shuffle may return its input order.
    std::mt19937 random(12345);
    QStringList candidates = rowOrder;
    QStringList first;
    ShufflePoints(candidates, first, random);
    QVERIFY(candidates.isEmpty());
    QCOMPARE(first.size(), rowOrder.size());
    // Sorting both lists as text removes the order and leaves the content, so a lost, doubled or
    // invented entry shows up as a difference.
    QStringList sorted = first;
    sorted.sort();
    QStringList expected = rowOrder;
    expected.sort();
    QCOMPARE(sorted, expected);
    QVERIFY(first != rowOrder);

    // The generator goes on: the next test start draws another order.
    candidates = rowOrder;
    QStringList second;
    ShufflePoints(candidates, second, random);
    QVERIFY(second != first);
}

// Orders drawn by the first version, which deleted each drawn entry from the candidate list: a
// given generator state must keep giving the same order, with the same numbers drawn from it.
// An order of up to 48 cells is listed whole; a longer one by its first 12 cells and a digest.
void TestPresentationList::shuffle_keepsRecordedOrders_data()
{
    // The values streamed into a row must have exactly the column's type, which is why the seeds
    // carry a u suffix: quint32 is unsigned, and some seeds exceed the signed range.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("earlierOrders"); // drawn before from the same generator
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("digest");

    QTest::newRow("8x6, seed 1")
        << 1u << 8 << "whole" << 0 << 48
        << "20 47 34 43 0 6 14 46 7 12 4 21 10 22 18 33 23 44 28 39 19 15 32 27 8 25 41 9 1 30 "
           "36 42 17 24 29 16 3 45 5 38 37 35 40 31 11 2 26 13"
        << "ecc7b7a9d0bdb8b0";
    QTest::newRow("8x6, seed 12345")
        << 12345u << 8 << "whole" << 0 << 48
        << "44 41 14 5 9 1 11 38 27 25 29 46 45 21 31 42 33 16 28 6 34 40 43 0 2 13 7 19 15 36 "
           "26 24 35 39 37 20 47 30 22 3 18 23 17 32 8 10 4 12"
        << "8f6c0ae91d99a4d7";
    QTest::newRow("8x6, largest seed")
        << 4294967295u << 8 << "whole" << 0 << 48
        << "4 6 43 27 37 24 36 35 0 14 46 22 28 32 7 33 44 9 23 29 47 39 16 34 12 18 5 11 42 17 "
           "38 20 41 40 15 10 3 25 45 30 2 21 19 8 31 26 13 1"
        << "14eafb819e1e72ec";
    // Three orders are drawn and dropped before the compared one. A shuffle that gives the right
    // first order but uses more or fewer generator values would pass the plain seed 12345 row and
    // fail here.
    QTest::newRow("8x6, seed 12345, fourth order")
        << 12345u << 8 << "whole" << 3 << 48
        << "16 37 33 15 24 3 10 43 11 38 39 32 22 20 45 34 46 28 21 13 8 17 31 29 12 1 23 2 7 4 "
           "19 41 35 0 18 9 42 6 40 36 44 5 47 25 14 27 30 26"
        << "ff86887482259b71";
    QTest::newRow("12x9 drawn, seed 1")
        << 1u << 12 << "drawn" << 0 << 47
        << "19 46 33 43 0 6 14 45 7 11 4 21 10 22 18 32 23 42 27 38 20 15 34 26 8 24 40 9 1 29 "
           "35 41 17 25 30 16 3 44 5 37 36 31 39 28 2 12 13"
        << "85c0130f08be7255";
    QTest::newRow("12x9 drawn, seed 20240415")
        << 20240415u << 12 << "drawn" << 0 << 47
        << "39 3 32 31 28 38 2 5 14 22 16 27 35 4 45 11 12 44 8 25 6 18 20 43 7 23 30 36 13 15 "
           "21 42 26 10 46 29 37 19 40 34 33 41 17 0 9 24 1"
        << "5c67e9a732c4da44";
    QTest::newRow("12x9 drawn, seed 20240415, second order")
        << 20240415u << 12 << "drawn" << 1 << 47
        << "4 7 30 23 11 8 27 26 35 16 37 21 43 13 14 25 45 22 3 0 18 6 34 15 38 28 33 19 9 32 "
           "5 39 1 41 12 44 20 42 24 31 2 40 36 17 29 10 46"
        << "81190ee2087341f1";
    QTest::newRow("20x15, seed 12345")
        << 12345u << 20 << "whole" << 0 << 300 << "278 266 94 38 55 11 63 247 170 159 179 287"
        << "fb848c641a396360";
    QTest::newRow("20x15, seed 12345, second order")
        << 12345u << 20 << "whole" << 1 << 300 << "264 265 206 274 82 66 18 126 58 49 280 63"
        << "dc0bafff45601fa8";
    QTest::newRow("20x15 thinned, seed 99")
        << 99u << 20 << "thinned" << 0 << 150 << "100 108 72 125 123 109 4 103 120 28 82 146"
        << "e578630047d13ad7";
    QTest::newRow("200x150, seed 7")
        << 7u << 200 << "whole" << 0 << 30000
        << "2289 6820 23398 9570 13153 29346 21703 13668 29338 9239 16155 7915"
        << "3522e84abac8ee27";
    // The half holds columns 99 to 199, that is 101 columns by 150 rows. Thinning leaves 51 cells
    // in even rows and 50 in odd ones, so 75 pairs of rows give 7575.
    QTest::newRow("200x150 inner left thinned, seed 3141592653")
        << 3141592653u << 200 << "inner left, thinned" << 0 << 7575
        << "4599 6889 2495 2465 5374 3670 4513 2467 3720 488 4032 1701"
        << "bc808c51d0567f12";
}

void TestPresentationList::shuffle_keepsRecordedOrders()
{
    QFETCH(quint32, seed);
    QFETCH(int, columns);
    QFETCH(QString, mask);
    QFETCH(int, earlierOrders);
    QFETCH(int, size);
    QFETCH(QString, head);
    QFETCH(QString, digest);
    // The same three-quarter ratio as in the product's grid: 8 columns give 6 rows, 12 give 9 and
    // 200 give 150.
    const int rows = columns * 3 / 4;
    const QStringList rowOrder = candidateEntries(maskNamed(mask, columns, rows), columns, rows);
    // Checked before shuffling, so that a wrong mask or listing is not mistaken for a changed
    // shuffle.
    QCOMPARE(rowOrder.size(), size);
    std::mt19937 random(seed);
    QStringList order;
    for (int k = 0; k <= earlierOrders; ++k) {
        // Each pass needs a fresh copy, because the shuffle empties the list it is given. The
        // generator and the order live outside the loop: the generator's state carries over, while
        // each order replaces the one before.
        QStringList candidates = rowOrder;
        ShufflePoints(candidates, order, random);
        QVERIFY(candidates.isEmpty());
    }
    QCOMPARE(order.size(), size);
    // The readable head comes before the digest, so a failure shows where the orders part when
    // that is within the listed cells.
    QCOMPARE(orderHead(order, rowOrder, size <= 48 ? size : 12), head);
    QCOMPARE(orderDigest(order), digest);
}

void TestPresentationList::emptyMask_givesEmptyQueue()
{
    QStringList candidates = candidateEntries(emptyMask(), 200, 150);
    QVERIFY(candidates.isEmpty());
    // With nothing to draw from, the shuffle must still clear what the queue held.
    QStringList queue{"stale"};
    std::mt19937 random(1);
    ShufflePoints(candidates, queue, random);
    QVERIFY(queue.isEmpty());
}

void TestPresentationList::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("spaces") << "   12" << true << 12;
    QTest::newRow("no spaces") << "199" << true << 199;
    QTest::newRow("sign") << "  -7" << true << -7;
    QTest::newRow("plus") << "+30000" << true << 30000;
    // Spaces are accepted in front only. One after or between the digits makes the whole text
    // invalid, as does text without a digit.
    QTest::newRow("trailing space") << "12 " << false << 0;
    QTest::newRow("inner space") << "1 2" << false << 0;
    QTest::newRow("only spaces") << "    " << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign alone") << " -" << false << 0;
    QTest::newRow("letters") << "  zz" << false << 0;
    QTest::newRow("full-width digit") << QString::fromUtf8("１２") << false << 0;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int and the minus sign would be
    // applied only afterwards.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("too large") << "2147483648" << false << 0;
    // Twenty digits exceed even 64 bits, so a parser that collects digits in a wider type and
    // checks the range at the end would be caught here.
    QTest::newRow("far too large") << "99999999999999999999" << false << 0;
}

void TestPresentationList::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    int value = 0;
    // The parsed number is compared only on success; the zeros in the failing rows are fillers and
    // say nothing about the output value after a failure.
    QCOMPARE(parseLeadingSpaceInt(text, &value), ok);
    if (ok)
        QTEST(value, "value");
}

// Runs the slots without creating an application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestPresentationList)
#include "tst_presentationlist.moc"
