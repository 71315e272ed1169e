#include "linelisttesting.h"
#include "run/testrun.h"
#include "workedexample.h"

#include <QtTest>

namespace {

// The worked example's test: a right-eye test on 8 by 6 cells, in row order.
TestStart workedExampleStart()
{
    TestStart setup;
    setup.columns = 8;
    setup.rows = 6;
    setup.randomOrder = false;
    setup.header = {QStringLiteral("右目"),
                    QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
                    30.48,
                    22.86,
                    8,
                    6,
                    QStringLiteral("灰１"),
                    QStringLiteral("1/8")};
    setup.formats = {QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};
    return setup;
}

TargetMask maskOf(const QList<QPoint> &cells)
{
    TargetMask mask = emptyMask();
    for (const QPoint &cell : cells)
        mask[cell.x()][cell.y()] = true;
    return mask;
}

} // namespace

class TestTestRun : public QObject
{
    Q_OBJECT
private slots:
    void workedExample_reportAndMisses();
    void clicks_countForTheMarkOnScreen_data();
    void clicks_countForTheMarkOnScreen();
    void stop_dropsTheMarkOnScreen();
    void start_clearsTheResultOnShow();
    void randomOrder_keepsRecordedOrders_data();
    void randomOrder_keepsRecordedOrders();
};

void TestTestRun::workedExample_reportAndMisses()
{
    TestRun run;
    run.start(maskOf({{0, 0}, {3, 2}, {7, 5}}), workedExampleStart());
    QVERIFY(run.isPresenting());
    QCOMPARE(run.report().size(), 7);

    QList<TickOutcome> ticks;
    ticks << run.tick(); // (0, 0) shown, not clicked
    ticks << run.tick(); // (3, 2) shown
    run.respond();
    ticks << run.tick(); // (7, 5) shown, not clicked
    ticks << run.tick(); // queue empty
    QCOMPARE(ticks.at(0).remaining, 3);
    QCOMPARE(QPoint(ticks.at(1).column, ticks.at(1).row), QPoint(3, 2));
    QCOMPARE(ticks.at(2).remaining, 1);
    QVERIFY(!ticks.at(2).ended);
    QVERIFY(ticks.at(3).ended);

    run.stop();
    run.writeSummary();
    QVERIFY(!run.isPresenting());
    QCOMPARE(run.report(), LineList(workedExampleReport()));
    QCOMPARE(run.misses(),
             LineList({QStringLiteral("    0,    0"), QStringLiteral("    7,    5")}));
}

void TestTestRun::clicks_countForTheMarkOnScreen_data()
{
    QTest::addColumn<QList<int>>("clicksBeforeTick"); // clicks made before each tick
    QTest::addColumn<QStringList>("misses");
    // A click before the first tick finds no mark; the first mark is still judged alone.
    QTest::newRow("click before first tick")
        << QList<int>{1, 0, 0} << QStringList{"    0,    0", "    1,    0"};
    QTest::newRow("two clicks count once") << QList<int>{0, 2, 0} << QStringList{"    1,    0"};
    QTest::newRow("every mark clicked") << QList<int>{0, 1, 1} << QStringList{};
}

void TestTestRun::clicks_countForTheMarkOnScreen()
{
    QFETCH(QList<int>, clicksBeforeTick);
    TestRun run;
    run.start(maskOf({{0, 0}, {1, 0}}), workedExampleStart());
    for (int clicks : clicksBeforeTick) {
        for (int i = 0; i < clicks; ++i)
            run.respond();
        run.tick();
    }
    QTEST(run.misses().toStringList(), "misses");
}

void TestTestRun::stop_dropsTheMarkOnScreen()
{
    TestRun run;
    run.start(maskOf({{0, 0}, {1, 0}, {2, 0}}), workedExampleStart());
    run.tick();
    run.tick(); // (0, 0) missed, (1, 0) on screen
    QCOMPARE(run.markOnScreen(), QStringLiteral("    1,    0"));
    run.stop();
    run.writeSummary();
    QCOMPARE(run.misses().toStringList(), QStringList{"    0,    0"});
    QCOMPARE(run.report().last(), QStringLiteral("    1 個の点が認識できませんでした"));
    QCOMPARE(run.queue(), QStringList{"   2   0"});
}

void TestTestRun::start_clearsTheResultOnShow()
{
    TestRun run;
    run.takeReport(LineList(workedExampleReport()));
    run.takeMisses(LineList({QStringLiteral("    0,    0")}));
    run.start(emptyMask(), workedExampleStart());
    QVERIFY(run.misses().isEmpty());
    QCOMPARE(run.report().size(), 7);
    QVERIFY(run.tick().ended);
    run.stop();
    run.writeSummary();
    QCOMPARE(run.report().last(), QStringLiteral("認識できなかった点はありません."));
}

// Orders recorded from the first version of the random order (the same rows stand in
// tst_presentationlist): a test run seeded alike must show its marks in just this order, also
// after earlier tests drew from the same generator.
void TestTestRun::randomOrder_keepsRecordedOrders_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("earlierTests");
    QTest::addColumn<QString>("order"); // row-order indices of the 8 by 6 cells
    QTest::newRow("seed 1") << 1u << 0
                            << "20 47 34 43 0 6 14 46 7 12 4 21 10 22 18 33 23 44 28 39 19 15 32 "
                               "27 8 25 41 9 1 30 36 42 17 24 29 16 3 45 5 38 37 35 40 31 11 2 26 "
                               "13";
    QTest::newRow("seed 12345, fourth test")
        << 12345u << 3
        << "16 37 33 15 24 3 10 43 11 38 39 32 22 20 45 34 46 28 21 13 8 17 31 29 12 1 23 2 7 4 "
           "19 41 35 0 18 9 42 6 40 36 44 5 47 25 14 27 30 26";
}

void TestTestRun::randomOrder_keepsRecordedOrders()
{
    QFETCH(quint32, seed);
    QFETCH(int, earlierTests);
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, 8, 6);
    TestStart setup = workedExampleStart();
    setup.randomOrder = true;
    TestRun run;
    run.seed(seed);
    for (int k = 0; k < earlierTests; ++k) {
        run.start(mask, setup);
        run.stop();
    }
    run.start(mask, setup);
    QStringList order;
    int ticks = 0;
    for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
        QCOMPARE(tick.remaining, 48 - ticks);
        order << QString::number(tick.row * 8 + tick.column);
        ++ticks;
    }
    QTEST(order.join(u' '), "order");
    QCOMPARE(run.misses().size(), 48);
}

QTEST_MAIN(TestTestRun)
#include "tst_testrun.moc"
