#include "model/presentationlist.h"
#include "model/textnumbers.h"

#include <QtTest>

class TestPresentationList : public QObject
{
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void rowOrder_wholeSmallGrid();
    void rowOrder_thinned();
    void shuffle_isPermutation();
    void emptyMask_givesEmptyQueue();
    void numbers_data();
    void numbers();
};

void TestPresentationList::entries_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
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
    QStringList queue{"stale"};
    CopyPointsInOrder(candidates, queue);
    QCOMPARE(queue.size(), 48);
    QCOMPARE(queue.first(), queueEntry(0, 0));
    QCOMPARE(queue.at(7), queueEntry(7, 0));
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
    QCOMPARE(queue.mid(0, 3), QStringList({queueEntry(1, 0), queueEntry(3, 0), queueEntry(5, 0)}));
    QCOMPARE(queue.at(9), queueEntry(19, 0));
    QCOMPARE(queue.mid(10, 2), QStringList({queueEntry(0, 1), queueEntry(2, 1)}));
}

void TestPresentationList::shuffle_isPermutation()
{
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, 20, 15);
    const QStringList rowOrder = candidateEntries(mask, 20, 15);
    std::mt19937 random(12345);
    QStringList candidates = rowOrder;
    QStringList first;
    ShufflePoints(candidates, first, random);
    QVERIFY(candidates.isEmpty());
    QCOMPARE(first.size(), rowOrder.size());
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

void TestPresentationList::emptyMask_givesEmptyQueue()
{
    QStringList candidates = candidateEntries(emptyMask(), 200, 150);
    QVERIFY(candidates.isEmpty());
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
    QTest::newRow("trailing space") << "12 " << false << 0;
    QTest::newRow("inner space") << "1 2" << false << 0;
    QTest::newRow("only spaces") << "    " << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign alone") << " -" << false << 0;
    QTest::newRow("letters") << "  zz" << false << 0;
    QTest::newRow("full-width digit") << QString::fromUtf8("１２") << false << 0;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("far too large") << "99999999999999999999" << false << 0;
}

void TestPresentationList::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    int value = 0;
    QCOMPARE(parseLeadingSpaceInt(text, &value), ok);
    if (ok)
        QTEST(value, "value");
}

QTEST_APPLESS_MAIN(TestPresentationList)
#include "tst_presentationlist.moc"
