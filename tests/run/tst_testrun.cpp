#include "linelisttesting.h"
#include "results/reliability.h"
#include "results/resultnotes.h"
#include "run/testrun.h"
#include "scriptedtest.h"
#include "testrunsetup.h"
#include "workedexample.h"

#include <QtTest>

Q_DECLARE_METATYPE(TargetMask)
Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {

// Grid ticks of a run to its end: what the status line and the mark would show, in order.
struct GridTicks
{
    QStringList shown; // "remaining column,row" per grid tick
    int checkTicks = 0;
};

// The user clicks every other grid mark, from the second on, and every check tick when asked,
// 400 ms after the tick; the ticks come 2 s apart on the clock.
GridTicks runClickingEveryOtherMark(TestRun &run, FakeClock &clock, bool clickChecks)
{
    GridTicks seen;
    int gridMarks = 0;
    for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
        clock.advance(400);
        if (tick.kind != PresentationKind::Grid) {
            ++seen.checkTicks;
            if (clickChecks)
                run.respond();
            clock.advance(1600);
            continue;
        }
        seen.shown << QStringLiteral("%1 %2,%3").arg(tick.remaining).arg(tick.column).arg(tick.row);
        if (gridMarks++ % 2 == 1)
            run.respond();
        clock.advance(1600);
    }
    run.stop();
    run.writeSummary();
    return seen;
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
    void checks_leaveTheResultAlone_data();
    void checks_leaveTheResultAlone();
    void record_keepsTheTestAndItsTimes();
    void record_stoppedTest_endsAtTheLastTickShown_data();
    void record_stoppedTest_endsAtTheLastTickShown();
    void record_systemClockSet_timesStayTrue_data();
    void record_systemClockSet_timesStayTrue();
    void lateClick_answersTheMarkBefore_data();
    void lateClick_answersTheMarkBefore();
    void lateClicks_missOnlyTheMarksNeverSeen();
    void stoppedTest_saysHowFarItCame_data();
    void stoppedTest_saysHowFarItCame();
};

void TestTestRun::workedExample_reportAndMisses()
{
    TestRun run;
    FakeClock clock;
    clock.attachTo(run);
    run.start(maskOf({{0, 0}, {3, 2}, {7, 5}}), workedExampleStart());
    QVERIFY(run.isPresenting());
    QCOMPARE(run.report().size(), 7);

    QList<TickOutcome> ticks;
    ticks << run.tick(); // (0, 0) shown, not clicked
    ticks << run.tick(); // (3, 2) shown
    clock.advance(400);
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
    FakeClock clock;
    clock.attachTo(run);
    run.start(maskOf({{0, 0}, {1, 0}}), workedExampleStart());
    for (int clicks : clicksBeforeTick) {
        clock.advance(400);
        for (int i = 0; i < clicks; ++i)
            run.respond();
        clock.advance(1600);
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

    // A loaded result holds only misses: the record of the last test is not its record.
    QVERIFY(!run.record().isEmpty());
    run.takeMisses(LineList({QStringLiteral("    0,    0")}));
    QVERIFY(run.record().isEmpty());
    run.start(emptyMask(), workedExampleStart());
    QVERIFY(!run.record().isEmpty());
    run.takeReport(LineList(workedExampleReport()));
    QVERIFY(run.record().isEmpty());
}

// Orders recorded from the first version of the random order (the same rows stand in
// tst_presentationlist): a test run seeded alike must show its marks in just this order, also
// after earlier tests drew from the same generator, and whether the checks are mixed in or not.
void TestTestRun::randomOrder_keepsRecordedOrders_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("earlierTests");
    QTest::addColumn<QString>("order"); // row-order indices of the 8 by 6 cells
    QTest::addColumn<bool>("checks");
    const QString seed1 = "20 47 34 43 0 6 14 46 7 12 4 21 10 22 18 33 23 44 28 39 19 15 32 27 8 "
                          "25 41 9 1 30 36 42 17 24 29 16 3 45 5 38 37 35 40 31 11 2 26 13";
    const QString seed12345Fourth =
        "16 37 33 15 24 3 10 43 11 38 39 32 22 20 45 34 46 28 21 13 8 17 31 29 12 1 23 2 7 4 19 "
        "41 35 0 18 9 42 6 40 36 44 5 47 25 14 27 30 26";
    QTest::newRow("seed 1") << 1u << 0 << seed1 << false;
    QTest::newRow("seed 1, checks") << 1u << 0 << seed1 << true;
    QTest::newRow("seed 12345, fourth test") << 12345u << 3 << seed12345Fourth << false;
    QTest::newRow("seed 12345, fourth test, checks") << 12345u << 3 << seed12345Fourth << true;
}

void TestTestRun::randomOrder_keepsRecordedOrders()
{
    QFETCH(quint32, seed);
    QFETCH(int, earlierTests);
    QFETCH(bool, checks);
    TestStart setup = workedExampleStart();
    setup.randomOrder = true;
    setup.reliabilityChecks = checks;
    TestRun run;
    run.seed(seed);
    for (int k = 0; k < earlierTests; ++k) {
        run.start(wholeMask(8), setup);
        for (int t = 0; t < 20; ++t)
            run.tick();
        run.stop();
    }
    run.start(wholeMask(8), setup);
    QStringList order;
    int checkTicks = 0;
    for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
        if (tick.kind != PresentationKind::Grid) {
            ++checkTicks;
            continue;
        }
        // The status count goes by grid marks alone.
        QCOMPARE(tick.remaining, 48 - int(order.size()));
        order << QString::number(tick.row * 8 + tick.column);
    }
    QTEST(order.join(u' '), "order");
    QCOMPARE(run.misses().size(), 48);
    // Ten fixation and ten blank ticks, and all 48 misses shown again.
    QCOMPARE(checkTicks, checks ? 20 + 48 : 0);
}

// The same user, clicking the same grid marks, gets the same ticks of the grid, report and misses
// whether the checks are off, on and never clicked, or on and clicked every time.
void TestTestRun::checks_leaveTheResultAlone_data()
{
    QTest::addColumn<TargetMask>("mask");
    QTest::addColumn<bool>("randomOrder");
    QTest::addColumn<QStringList>("report"); // with checks off; empty: not known beforehand
    QTest::newRow("worked example")
        << maskOf({{0, 0}, {3, 2}, {7, 5}}) << false << workedExampleReport();
    QStringList noMisses = workedExampleReport().mid(0, 7);
    noMisses << QStringLiteral("認識できなかった点はありません.");
    QTest::newRow("empty range") << emptyMask() << true << noMisses;
    QTest::newRow("8x6, random") << wholeMask(8) << true << QStringList();
    TargetMask thinned = emptyMask();
    ApplyRegionPreset(thinned, 20, 15, 0, 0, true);
    QTest::newRow("20x15 thinned, random") << thinned << true << QStringList();
}

void TestTestRun::checks_leaveTheResultAlone()
{
    QFETCH(TargetMask, mask);
    QFETCH(bool, randomOrder);
    QFETCH(QStringList, report);
    TestStart setup = workedExampleStart();
    setup.randomOrder = randomOrder;

    QList<GridTicks> ticks;
    QList<LineList> reports;
    QList<LineList> misses;
    for (int variant = 0; variant < 3; ++variant) {
        setup.reliabilityChecks = variant > 0;
        TestRun run;
        run.seed(20240415);
        FakeClock clock;
        clock.attachTo(run);
        run.start(mask, setup);
        ticks << runClickingEveryOtherMark(run, clock, variant == 2);
        reports << run.report();
        misses << run.misses();
    }
    if (!report.isEmpty())
        QCOMPARE(reports.at(0), LineList(report));
    for (int variant = 1; variant < 3; ++variant) {
        QCOMPARE(ticks.at(variant).shown, ticks.at(0).shown);
        QCOMPARE(reports.at(variant), reports.at(0));
        QCOMPARE(misses.at(variant), misses.at(0));
    }
    QCOMPARE(ticks.at(0).checkTicks, 0);
    QCOMPARE(ticks.at(1).checkTicks > 0, !ticks.at(0).shown.isEmpty());
}

void TestTestRun::record_keepsTheTestAndItsTimes()
{
    // The record must say the local time of the test and its offset from UTC.
    qputenv("TZ", "Asia/Tokyo");
    FakeClock clock;
    clock.now = QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27));
    TestStart setup = workedExampleStart();
    setup.header.eye = QStringLiteral("左目");
    setup.header.when = clock.now;
    setup.header.brightness = QStringLiteral("灰２");
    setup.header.size = QStringLiteral("1/20");
    setup.header.widthCm = 32.17;
    setup.header.heightCm = 24.13;
    setup.side = -1;
    setup.sizeIdx = 20;
    setup.region = QStringLiteral("内側");
    setup.thinning = true;
    setup.intervalMs = 3000;
    setup.areaPixels = QSize(1216, 912);
    setup.screenResolution = QSize(96, 110);
    TestRun run;
    clock.attachTo(run);
    run.start(maskOf({{0, 0}, {1, 0}}), setup);

    clock.advance(500);
    run.respond(); // nothing on screen yet
    clock.advance(2500);
    run.tick(); // (0, 0)
    clock.advance(350);
    run.respond();
    clock.advance(400);
    run.respond(); // a second click changes nothing
    clock.advance(2250);
    run.tick(); // (1, 0), not clicked
    clock.advance(3000);
    QVERIFY(run.tick().ended);
    run.stop();
    clock.advance(5000);
    run.respond(); // on the mark image, outside a test: no answer to any presentation

    const TestRecord &record = run.record();
    const TestSettings &settings = record.settings;
    QCOMPARE(settings.eye, QStringLiteral("左目"));
    QCOMPARE(settings.side, -1);
    QCOMPARE(QSize(settings.columns, settings.rows), QSize(8, 6));
    QCOMPARE(settings.size, QStringLiteral("1/20"));
    QCOMPARE(settings.sizeIdx, 20);
    QCOMPARE(settings.brightness, QStringLiteral("灰２"));
    QCOMPARE(settings.region, QStringLiteral("内側"));
    QVERIFY(settings.thinning);
    QVERIFY(!settings.randomOrder);
    QCOMPARE(settings.intervalMs, 3000);
    QVERIFY(!settings.reliabilityChecks);
    QCOMPARE(record.areaPixels, QSize(1216, 912));
    QCOMPARE(record.widthCm, 32.17);
    QCOMPARE(record.heightCm, 24.13);
    QCOMPARE(record.screenResolution, QSize(96, 110));

    QCOMPARE(record.start.toString(Qt::ISODate), QStringLiteral("2024-04-15T14:03:27+09:00"));
    QCOMPARE(record.presentations.size(), 2);
    const Presentation &first = record.presentations.at(0);
    QCOMPARE(QPoint(first.column, first.row), QPoint(0, 0));
    QCOMPARE(first.shownAt.toString(Qt::ISODateWithMs),
             QStringLiteral("2024-04-15T14:03:30.000+09:00"));
    QVERIFY(first.answered);
    QCOMPARE(first.responseMs, std::optional<qint64>(350));
    const Presentation &second = record.presentations.at(1);
    QCOMPARE(QPoint(second.column, second.row), QPoint(1, 0));
    QCOMPARE(record.start.msecsTo(second.shownAt), 6000);
    QVERIFY(!second.answered);
    QVERIFY(!second.responseMs);
    QCOMPARE(record.ending, TestEnding::Completed);
    QVERIFY(!record.dropped);
    QCOMPARE(record.durationMs(), 9000);
}

void TestTestRun::record_stoppedTest_endsAtTheLastTickShown_data()
{
    QTest::addColumn<bool>("checks");
    QTest::addColumn<int>("ticks"); // before the stop; -1: up to the first check tick
    QTest::newRow("before the first tick") << false << 0;
    QTest::newRow("during the second mark") << false << 2;
    QTest::newRow("during the last mark") << false << 48;
    QTest::newRow("during the first check") << true << -1;
}

void TestTestRun::record_stoppedTest_endsAtTheLastTickShown()
{
    QFETCH(bool, checks);
    QFETCH(int, ticks);
    FakeClock clock;
    TestStart setup = workedExampleStart();
    setup.header.when = clock.now;
    setup.reliabilityChecks = checks;
    TestRun run;
    clock.attachTo(run);
    run.start(wholeMask(8), setup);
    TickOutcome last;
    int shown = 0;
    // Each tick is clicked 400 ms after it comes.
    while (shown != ticks) {
        clock.advance(shown == 0 ? 2000 : 1600);
        last = run.tick();
        ++shown;
        clock.advance(400);
        run.respond();
        if (ticks < 0 && last.kind != PresentationKind::Grid)
            break;
    }
    clock.advance(shown == 0 ? 1234 : 834);
    run.stop();

    const TestRecord &record = run.record();
    QCOMPARE(record.ending, TestEnding::Stopped);
    QCOMPARE(record.durationMs(), 2000 * shown + 1234);
    QCOMPARE(record.presentations.size(), shown);
    if (shown == 0) {
        QVERIFY(!record.dropped);
        return;
    }
    QCOMPARE(record.dropped, std::optional<int>(shown - 1));
    const Presentation &dropped = record.presentations.at(shown - 1);
    QCOMPARE(dropped.kind, last.kind);
    QCOMPARE(QPoint(dropped.column, dropped.row),
             last.kind == PresentationKind::Grid ? QPoint(last.column, last.row) : QPoint(-1, -1));
    // Clicked but never judged: the dropped mark is neither seen nor missed, and a dropped check
    // is not counted.
    QVERIFY(run.misses().isEmpty());
    const ReliabilitySummary summary = summarizeChecks(record);
    QCOMPARE(summary.fixationLosses.judged + summary.falsePositives.judged, 0);
}

void TestTestRun::record_systemClockSet_timesStayTrue_data()
{
    QTest::addColumn<int>("tick"); // the clock is set while this tick's mark is on screen
    QTest::addColumn<qint64>("byMs");
    QTest::addColumn<bool>("stop"); // the user stops the test during the last mark
    QTest::newRow("set back 120 s during the second mark") << 1 << qint64(-120000) << false;
    QTest::newRow("set back a day during the last mark") << 5 << qint64(-86400000) << false;
    QTest::newRow("set forward an hour during the first mark") << 0 << qint64(3600000) << false;
    QTest::newRow("set back, then stopped") << 3 << qint64(-120000) << true;
}

void TestTestRun::record_systemClockSet_timesStayTrue()
{
    QFETCH(int, tick);
    QFETCH(qint64, byMs);
    QFETCH(bool, stop);
    Script script;
    script.responseMs = [](int shown) { return 300 + 100 * shown; };
    script.systemClockSetMs = [=](int shown) { return shown == tick ? byMs : 0; };
    script.stopAfter = stop ? 6 : -1;
    TestRun run;
    FakeClock clock;
    const QDateTime started = clock.now;
    const QList<TickOutcome> ticks =
        runScripted(run, clock, maskOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}),
                    workedExampleStart(), script);
    QCOMPARE(ticks.size(), 6);

    // The start is the moment on the system clock when the test began; every time after it is
    // measured, whatever the system clock was set to meanwhile.
    const TestRecord &record = run.record();
    QCOMPARE(record.start, withFixedOffset(started));
    QCOMPARE(record.presentations.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const Presentation &shown = record.presentations.at(i);
        QCOMPARE(record.start.msecsTo(shown.shownAt), 2000 * (i + 1));
        QCOMPARE(shown.responseMs, std::optional<qint64>(300 + 100 * i));
    }
    // Six marks and the tick that found none left, or the stop halfway through the sixth.
    QCOMPARE(record.durationMs(), stop ? 13000 : 14000);
}

void TestTestRun::lateClick_answersTheMarkBefore_data()
{
    QTest::addColumn<QList<QList<int>>>("clicks"); // ms after each of the three marks appeared
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<QList<int>>("late"); // marks answered in the next mark's first 150 ms
    const QString m0 = QStringLiteral("    0,    0");
    const QString m1 = QStringLiteral("    1,    0");
    const QString m2 = QStringLiteral("    2,    0");
    QTest::newRow("no click") << QList<QList<int>>{{}, {}, {}} << QStringList{m0, m1, m2}
                              << QList<int>{};
    QTest::newRow("on time") << QList<QList<int>>{{400}, {1999}, {151}} << QStringList{}
                             << QList<int>{};
    QTest::newRow("150 ms into the next mark answers the one before")
        << QList<QList<int>>{{}, {150}, {}} << QStringList{m1, m2} << QList<int>{0};
    QTest::newRow("151 ms into the next mark answers it")
        << QList<QList<int>>{{}, {151}, {}} << QStringList{m0, m2} << QList<int>{};
    QTest::newRow("at once, on the first mark: nothing before it")
        << QList<QList<int>>{{0}, {}, {}} << QStringList{m0, m1, m2} << QList<int>{};
    QTest::newRow("at once, the mark before answered already: counts for nothing")
        << QList<QList<int>>{{400}, {100}, {}} << QStringList{m1, m2} << QList<int>{};
    QTest::newRow("late for one, then on time for the next")
        << QList<QList<int>>{{}, {100, 700}, {}} << QStringList{m2} << QList<int>{0};
    QTest::newRow("late twice in a row")
        << QList<QList<int>>{{}, {0}, {120}} << QStringList{m2} << QList<int>{0, 1};
}

// Nobody answers a mark within 150 ms of its appearing: a click then is a late answer to the
// mark before, whose miss is taken back from the report and the miss list.
void TestTestRun::lateClick_answersTheMarkBefore()
{
    QFETCH(QList<QList<int>>, clicks);
    QFETCH(QStringList, misses);
    QFETCH(QList<int>, late);
    TestRun run;
    FakeClock clock;
    clock.attachTo(run);
    run.start(maskOf({{0, 0}, {1, 0}, {2, 0}}), workedExampleStart());
    clock.advance(2000);
    for (const QList<int> &at : clicks) {
        QVERIFY(!run.tick().ended);
        int elapsed = 0;
        for (int ms : at) {
            clock.advance(ms - elapsed);
            elapsed = ms;
            run.respond();
        }
        clock.advance(2000 - elapsed);
    }
    QVERIFY(run.tick().ended);
    run.stop();
    run.writeSummary();
    QCOMPARE(run.misses().toStringList(), misses);
    QStringList report = workedExampleReport().mid(0, 7) << misses;
    report << (misses.isEmpty()
                   ? QStringLiteral("認識できなかった点はありません.")
                   : QStringLiteral("%1 個の点が認識できませんでした").arg(misses.size(), 5));
    QCOMPARE(run.report().toStringList(), report);
    QList<int> lateMarks;
    for (int i = 0; i < run.record().presentations.size(); ++i) {
        const Presentation &shown = run.record().presentations.at(i);
        QCOMPARE(shown.answered, !misses.contains(missText(shown.column, shown.row)));
        if (shown.late) {
            lateMarks << i;
            // Its response time runs from its own appearing, past the next tick.
            QVERIFY(shown.responseMs.value_or(0) >= 2000);
        }
    }
    QCOMPARE(lateMarks, late);
}

// A user who clicks 1.15 s after each mark seen, at the 1-second interval, and never sees three
// of the 48 cells, the last one shown among them: the misses are those three.
void TestTestRun::lateClicks_missOnlyTheMarksNeverSeen()
{
    TestRun run;
    FakeClock clock;
    clock.attachTo(run);
    TestStart setup = workedExampleStart();
    setup.intervalMs = 1000;
    run.start(wholeMask(8), setup);
    const QList<QPoint> unseen{{3, 1}, {5, 4}, {7, 5}};
    clock.advance(1000);
    bool clickDue = false;
    for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
        clock.advance(150);
        if (clickDue)
            run.respond();
        clickDue = !unseen.contains(QPoint(tick.column, tick.row));
        clock.advance(850);
    }
    run.stop();
    QCOMPARE(run.misses().toStringList(),
             QStringList({"    3,    1", "    5,    4", "    7,    5"}));
}

void TestTestRun::stoppedTest_saysHowFarItCame_data()
{
    QTest::addColumn<bool>("checks");
    QTest::addColumn<int>("ticks"); // before the stop; -1 runs the test to its end
    QTest::addColumn<QString>("line");
    const QString line =
        QStringLiteral("途中で停止したテストです。予定の 48 個の点のうち %1 個を表示し、"
                       "%2 個を判定しました。");
    QTest::newRow("to its end") << false << -1 << QString();
    QTest::newRow("before the first tick") << false << 0 << line.arg(0).arg(0);
    QTest::newRow("during the first mark") << false << 1 << line.arg(1).arg(0);
    QTest::newRow("after 6 of 48") << false << 6 << line.arg(6).arg(5);
    QTest::newRow("during the last mark") << false << 48 << line.arg(48).arg(47);
    QTest::newRow("checks, to its end") << true << -1 << QString();
    // 48 grid marks and 20 checks among them, then the 48 misses once more.
    QTest::newRow("checks, during the retest") << true << 70 << line.arg(48).arg(48);
}

void TestTestRun::stoppedTest_saysHowFarItCame()
{
    QFETCH(bool, checks);
    QFETCH(int, ticks);
    TestStart setup = workedExampleStart();
    setup.reliabilityChecks = checks;
    TestRun run;
    run.start(wholeMask(8), setup);
    for (int shown = 0; shown != ticks; ++shown)
        if (run.tick().ended)
            break;
    run.stop();
    QTEST(stoppedTestLine(run.record()), "line");
    QCOMPARE(resultNotes(run.record()).contains(stoppedTestLine(run.record())), ticks >= 0);
    // Nothing of it goes into the report.
    for (QStringView reportLine : run.report())
        QVERIFY(!reportLine.contains(u"停止"));
}

QTEST_MAIN(TestTestRun)
#include "tst_testrun.moc"
