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

QTEST_MAIN(TestTestRun)
#include "tst_testrun.moc"
