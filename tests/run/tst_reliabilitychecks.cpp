#include "results/reliability.h"
#include "run/checkplan.h"
#include "run/testrun.h"
#include "scriptedtest.h"
#include "testrunsetup.h"

#include <QtTest>

#include <algorithm>

namespace {

// When the user clicks, by what is on screen.
struct User
{
    int seenRows = 0;         // bit r set: the grid marks of row r are seen
    bool fixation = false;    // the mark in the blind spot
    bool blank = false;       // a tick that shows nothing
    bool reshown = false;     // a seen cell shown again
    int retest = 0;           // missed cells shown again: 0 none, 1 all, 2 those of even columns
    bool clicksEarly = false; // before the first tick

    bool seesRow(int row) const { return (seenRows >> row) & 1; }
    bool clicks(const TickOutcome &tick) const
    {
        switch (tick.kind) {
        case PresentationKind::Grid:
            return seesRow(tick.row);
        case PresentationKind::Fixation:
            return fixation;
        case PresentationKind::Blank:
            return blank;
        case PresentationKind::Reshown:
            return reshown;
        case PresentationKind::Retest:
            return retest == 1 || (retest == 2 && tick.column % 2 == 0);
        }
        return false;
    }
};

// A whole test with the checks on, to its end; every tick it showed. The user clicks 400 ms
// after a tick, the ticks come 2 s apart.
QList<TickOutcome> runWithChecks(TestRun &run, const TargetMask &mask, const User &user)
{
    FakeClock clock;
    clock.attachTo(run);
    TestStart setup = workedExampleStart();
    setup.randomOrder = true;
    setup.reliabilityChecks = true;
    run.start(mask, setup);
    if (user.clicksEarly)
        run.respond();
    QList<TickOutcome> ticks;
    for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
        ticks << tick;
        clock.advance(400);
        if (user.clicks(tick))
            run.respond();
        clock.advance(1600);
    }
    run.stop();
    return ticks;
}

// Every pair of ticks one after the other that shows the same place, or two fixation checks.
QStringList sameTwiceRunning(const QList<TickOutcome> &ticks)
{
    QStringList found;
    const auto showsCell = [](const TickOutcome &tick) {
        return tick.kind == PresentationKind::Grid || tick.kind == PresentationKind::Reshown ||
               tick.kind == PresentationKind::Retest;
    };
    for (int i = 1; i < ticks.size(); ++i) {
        const TickOutcome &before = ticks.at(i - 1);
        const TickOutcome &tick = ticks.at(i);
        if (before.kind == PresentationKind::Fixation && tick.kind == PresentationKind::Fixation)
            found << QStringLiteral("fixation twice at tick %1").arg(i);
        else if (showsCell(before) && showsCell(tick) && before.column == tick.column &&
                 before.row == tick.row)
            found << QStringLiteral("cell (%1, %2) twice at tick %3")
                         .arg(tick.column)
                         .arg(tick.row)
                         .arg(i);
    }
    return found;
}

QList<QPoint> cellsOf(const QList<TickOutcome> &ticks, PresentationKind kind)
{
    QList<QPoint> cells;
    for (const TickOutcome &tick : ticks)
        if (tick.kind == kind)
            cells << QPoint(tick.column, tick.row);
    return cells;
}

} // namespace

Q_DECLARE_METATYPE(User)

class TestReliabilityChecks : public QObject
{
    Q_OBJECT
private slots:
    void users_data();
    void users();
    void clickBeforeFirstTick_countsForNothing();
    void fixationMark_atCalibrationSquareCentre_data();
    void fixationMark_atCalibrationSquareCentre();
    void checksPerKind_data();
    void checksPerKind();
    void checks_spreadOverTheTest_data();
    void checks_spreadOverTheTest();
    void checks_fallOnEveryPlaceOfAStretch();
    void checks_neverShowTheTickBeforeAgain_data();
    void checks_neverShowTheTickBeforeAgain();
    void drawDistinct_neverRepeats_data();
    void drawDistinct_neverRepeats();
    void everyOfferedTest_reachesAVerdict_data();
    void everyOfferedTest_reachesAVerdict();
    void lateClicks_adviseALongerInterval();
    void lateClick_onTheLastGridMark_takesItsRetestBack();
};

void TestReliabilityChecks::users_data()
{
    QTest::addColumn<int>("cells"); // the first cells of the 8 by 6 grid, row by row
    QTest::addColumn<User>("user");
    QTest::addColumn<QStringList>("panel");
    const QString warning = UnreliableWarning.toString();
    const QString reliable = QStringLiteral("信頼性の問題は見つかりませんでした。");
    const QString seenAgain =
        QStringLiteral("結果の図では、再検査で見えた点を灰色の十字で示しています。");
    const int allRows = 0x3f;
    // 48 grid marks: ten of each kind of check.
    QTest::newRow("clicks every tick")
        << 48 << User{allRows, true, true, true, 1, true}
        << QStringList{"固視不良: 10 回中 10 回 (100 %)、3 回以上で不良 ← 限度に達しています",
                       "偽陽性: 10 回中 10 回 (100 %)、2 回以上で不良 ← 限度に達しています",
                       "偽陰性: 10 回中 0 回 (0 %)、4 回以上で不良",
                       "再検査で確認された見落とし: なし",
                       warning,
                       "テストの間は、中心の赤い十字から目を離さないで下さい。",
                       "印が本当に見えてから、クリックして下さい。"};
    QTest::newRow("clicks only marks")
        << 48 << User{allRows, false, false, true, 1, false}
        << QStringList{"固視不良: 10 回中 0 回 (0 %)、3 回以上で不良",
                       "偽陽性: 10 回中 0 回 (0 %)、2 回以上で不良",
                       "偽陰性: 10 回中 0 回 (0 %)、4 回以上で不良",
                       "再検査で確認された見落とし: なし", reliable};
    QTest::newRow("clicks no shown-again cell")
        << 48 << User{allRows, false, false, false, 0, false}
        << QStringList{"固視不良: 10 回中 0 回 (0 %)、3 回以上で不良",
                       "偽陽性: 10 回中 0 回 (0 %)、2 回以上で不良",
                       "偽陰性: 10 回中 10 回 (100 %)、4 回以上で不良 ← 限度に達しています",
                       "再検査で確認された見落とし: なし", warning};
    QTest::newRow("clicks nothing")
        << 48 << User{}
        << QStringList{"固視不良: 10 回中 0 回 (0 %)、3 回以上で不良",
                       "偽陽性: 10 回中 0 回 (0 %)、2 回以上で不良",
                       "偽陰性: なし (判定には 10 回以上必要です)",
                       "再検査で確認された見落とし: 48 点中 48 点",
                       "回数が足りないため、判定できないチェックがあります。"};
    // Row 2 missed, then its cells of even columns seen in the retest: the others are confirmed.
    QTest::newRow("misses a row, half of it again")
        << 48 << User{allRows & ~(1 << 2), false, false, true, 2, false}
        << QStringList{"固視不良: 10 回中 0 回 (0 %)、3 回以上で不良",
                       "偽陽性: 10 回中 0 回 (0 %)、2 回以上で不良",
                       "偽陰性: 10 回中 0 回 (0 %)、4 回以上で不良",
                       "再検査で確認された見落とし: 8 点中 4 点",
                       reliable,
                       seenAgain};
    // One cell answered, (0, 2): only that one can be shown again.
    QTest::newRow("answers fewer cells than checks")
        << 17 << User{1 << 2, false, false, false, 0, false}
        << QStringList{"固視不良: 10 回中 0 回 (0 %)、3 回以上で不良",
                       "偽陽性: 10 回中 0 回 (0 %)、2 回以上で不良",
                       "偽陰性: 1 回中 1 回 (判定には 10 回以上必要です)",
                       "再検査で確認された見落とし: 16 点中 16 点",
                       "回数が足りないため、判定できないチェックがあります。"};
}

void TestReliabilityChecks::users()
{
    QFETCH(int, cells);
    QFETCH(User, user);
    QList<QPoint> range;
    for (int i = 0; i < cells; ++i)
        range << QPoint(i % 8, i / 8);
    TestRun run;
    run.seed(3);
    const QList<TickOutcome> ticks = runWithChecks(run, maskOf(range), user);
    QTEST(reliabilityLines(summarizeChecks(run.record())), "panel");

    // The grid is judged as without the checks: exactly the cells not clicked are misses.
    QList<QPoint> missed;
    for (const QPoint &cell : cellsOf(ticks, PresentationKind::Grid))
        if (!user.seesRow(cell.y()))
            missed << cell;
    QCOMPARE(run.misses().size(), missed.size());
    // Every miss once more, in the order missed; missed again, it is confirmed.
    QCOMPARE(cellsOf(ticks, PresentationKind::Retest), missed);
    QList<QPoint> confirmed;
    for (const Presentation &shown : run.record().presentations)
        if (shown.kind == PresentationKind::Retest && !shown.answered)
            confirmed << QPoint(shown.column, shown.row);
    QList<QPoint> missedTwice;
    for (const QPoint &cell : missed)
        if (user.retest == 0 || (user.retest == 2 && cell.x() % 2 == 1))
            missedTwice << cell;
    QCOMPARE(confirmed, missedTwice);
    // Cells shown again were answered, each once.
    const QList<QPoint> reshown = cellsOf(ticks, PresentationKind::Reshown);
    for (const QPoint &cell : reshown) {
        QVERIFY(user.seesRow(cell.y()));
        QCOMPARE(reshown.count(cell), 1);
    }
    QCOMPARE(sameTwiceRunning(ticks), QStringList());
}

void TestReliabilityChecks::clickBeforeFirstTick_countsForNothing()
{
    // A generator whose first tick is a check: a click before it must not answer that check.
    for (quint32 seed = 1; seed < 100; ++seed) {
        TestRun run;
        run.seed(seed);
        const QList<TickOutcome> ticks =
            runWithChecks(run, wholeMask(8), User{0, false, false, false, 0, true});
        if (ticks.first().kind == PresentationKind::Grid)
            continue;
        const ReliabilitySummary summary = summarizeChecks(run.record());
        QCOMPARE(summary.fixationLosses.failed + summary.falsePositives.failed, 0);
        QVERIFY(!run.record().presentations.first().answered);
        return;
    }
    QFAIL("no seed with a check at the first tick");
}

void TestReliabilityChecks::fixationMark_atCalibrationSquareCentre_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("sizeIdx");
    QTest::addColumn<QSizeF>("area");    // at the ticks; 32 by 24 cm at the start
    QTest::addColumn<QPointF>("centre"); // of the mark in the blind spot, in cm
    QTest::addColumn<double>("edge");    // of the mark in the blind spot, in cm
    QTest::addColumn<QPointF>("cell");   // centre of cell (3, 2) of 8 by 6, in cm
    // The calibration square: a quarter of the width to the eye's side, at half height, a
    // fiftieth of the width each way, whatever the size of the test's marks.
    const QSizeF start(32, 24);
    QTest::newRow("right eye, 1/8")
        << 1 << 8 << start << QPointF(24, 12) << 0.64 << QPointF(14, 10);
    QTest::newRow("left eye, 1/8") << -1 << 8 << start << QPointF(8, 12) << 0.64 << QPointF(14, 10);
    QTest::newRow("right eye, 1/20")
        << 1 << 20 << start << QPointF(24, 12) << 0.64 << QPointF(14, 10);
    QTest::newRow("left eye, 1/100: larger than the test's mark")
        << -1 << 100 << start << QPointF(8, 12) << 0.64 << QPointF(14, 10);
    // After a resize the cross is at the new centre; the blind spot stays 8 cm beside it, the
    // marks keep their size and the cells stretch with the area.
    QTest::newRow("right eye, area resized")
        << 1 << 8 << QSizeF(40, 30) << QPointF(28, 15) << 0.64 << QPointF(17.5, 12.5);
    QTest::newRow("left eye, area resized")
        << -1 << 40 << QSizeF(40, 30) << QPointF(12, 15) << 0.64 << QPointF(17.5, 12.5);
}

void TestReliabilityChecks::fixationMark_atCalibrationSquareCentre()
{
    QFETCH(int, side);
    QFETCH(int, sizeIdx);
    QFETCH(QSizeF, area);
    QFETCH(QPointF, centre);
    QFETCH(double, edge);
    QFETCH(QPointF, cell);
    if (area == QSizeF(32, 24)) {
        QCOMPARE(blindSpotCentre(32, 24, side), centre);
        QCOMPARE(calibrationSquareEdge(32), edge);
    }

    TestStart setup = workedExampleStart();
    setup.header.widthCm = 32;
    setup.header.heightCm = 24;
    setup.side = side;
    setup.sizeIdx = sizeIdx;
    setup.reliabilityChecks = true;
    TestRun run;
    run.start(maskOf({{3, 2}}), setup);
    QList<PresentationKind> kinds;
    for (TickOutcome tick = run.tick(area); !tick.ended; tick = run.tick(area)) {
        kinds << tick.kind;
        const Presentation &shown = run.record().presentations.last();
        QCOMPARE(shown.areaCm, area);
        if (tick.kind == PresentationKind::Fixation) {
            QCOMPARE(tick.placeCm, centre);
            QCOMPARE(tick.edgeCm, edge);
        } else if (tick.kind != PresentationKind::Blank) {
            QCOMPARE(tick.placeCm, cell);
            QCOMPARE(tick.edgeCm, 32.0 / sizeIdx);
        }
        QCOMPARE(shown.placeCm, tick.placeCm);
    }
    // Ten checks of each kind around the one grid mark, then the missed cell once more.
    QCOMPARE(kinds.count(PresentationKind::Fixation), 10);
    QCOMPARE(kinds.count(PresentationKind::Grid), 1);
    QCOMPARE(kinds.last(), PresentationKind::Retest);
}

void TestReliabilityChecks::checksPerKind_data()
{
    QTest::addColumn<int>("gridMarks");
    QTest::addColumn<int>("perKind");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("12, the thinned half of 8 by 6") << 12 << 10;
    QTest::newRow("48") << 48 << 10;
    QTest::newRow("300") << 300 << 10;
    QTest::newRow("449") << 449 << 10;
    QTest::newRow("450") << 450 << 20;
    QTest::newRow("749") << 749 << 20;
    QTest::newRow("750") << 750 << 30;
    QTest::newRow("1200") << 1200 << 40;
    QTest::newRow("30000") << 30000 << 1000;
}

void TestReliabilityChecks::checksPerKind()
{
    QFETCH(int, gridMarks);
    QTEST(::checksPerKind(gridMarks), "perKind");
}

void TestReliabilityChecks::checks_spreadOverTheTest_data()
{
    QTest::addColumn<int>("gridMarks"); // the first cells of a 40 by 30 grid, row by row
    QTest::addColumn<int>("perKind");
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("9") << 9 << 10;
    QTest::newRow("10") << 10 << 10;
    QTest::newRow("11") << 11 << 10;
    QTest::newRow("48") << 48 << 10;
    QTest::newRow("300") << 300 << 10;
    QTest::newRow("450") << 450 << 20;
    QTest::newRow("1200") << 1200 << 40;
}

// The grid marks fall into perKind stretches, stretch k from grid mark k * n / perKind on
// (rounded down); the k-th fixation and the k-th blank tick come within stretch k. Every grid
// mark seen and every cell shown again answered: perKind of them, no retest.
void TestReliabilityChecks::checks_spreadOverTheTest()
{
    QFETCH(int, gridMarks);
    QFETCH(int, perKind);
    QList<QPoint> cells;
    for (int i = 0; i < gridMarks; ++i)
        cells << QPoint(i % 40, i / 40);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        TestRun run;
        run.seed(seed);
        FakeClock clock;
        clock.attachTo(run);
        TestStart setup = workedExampleStart();
        setup.columns = 40;
        setup.rows = 30;
        setup.reliabilityChecks = true;
        run.start(maskOf(cells), setup);
        QList<int> fixationsAfter; // grid marks shown before each fixation tick
        QList<int> blanksAfter;
        QList<QPoint> grid;
        QList<PresentationKind> endKinds;
        QList<TickOutcome> ticks;
        for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
            ticks << tick;
            if (tick.kind == PresentationKind::Fixation)
                fixationsAfter << int(grid.size());
            else if (tick.kind == PresentationKind::Blank)
                blanksAfter << int(grid.size());
            else if (tick.kind == PresentationKind::Grid)
                grid << QPoint(tick.column, tick.row);
            else
                endKinds << tick.kind;
            clock.advance(500);
            if (tick.kind == PresentationKind::Grid || tick.kind == PresentationKind::Reshown)
                run.respond();
            clock.advance(1500);
        }
        const QString where = QStringLiteral("seed %1").arg(seed);
        QCOMPARE(grid, cells); // row order kept
        // A one-cell test whose grid mark came last gets one tick more that shows nothing, so
        // that its cell shown again does not follow it straight away.
        if (gridMarks == 1 && blanksAfter.size() == perKind + 1 &&
            ticks.at(ticks.size() - 3).kind == PresentationKind::Grid)
            blanksAfter.removeLast();
        QCOMPARE(fixationsAfter.size(), perKind);
        QCOMPARE(blanksAfter.size(), perKind);
        for (int k = 0; k < perKind; ++k) {
            const int first = k * gridMarks / perKind;
            const int next = (k + 1) * gridMarks / perKind;
            QVERIFY2(fixationsAfter.at(k) >= first && fixationsAfter.at(k) <= next,
                     qPrintable(where + QStringLiteral(", stretch %1").arg(k)));
            QVERIFY2(blanksAfter.at(k) >= first && blanksAfter.at(k) <= next,
                     qPrintable(where + QStringLiteral(", stretch %1").arg(k)));
        }
        QCOMPARE(endKinds,
                 QList<PresentationKind>(std::min(perKind, gridMarks), PresentationKind::Reshown));
        QVERIFY2(sameTwiceRunning(ticks).isEmpty(), qPrintable(where));
    }
}

// Over many stretches of ten grid marks, each check falls on each of the twelve ticks about
// equally often.
void TestReliabilityChecks::checks_fallOnEveryPlaceOfAStretch()
{
    std::mt19937 random(7);
    QList<int> fixationAt(12, 0);
    QList<int> blankAt(12, 0);
    // 100 grid marks get ten checks of each kind: ten stretches of ten.
    for (int i = 0; i < 120; ++i) {
        const QList<PresentationKind> kinds = mixInChecks(100, random);
        QCOMPARE(kinds.size(), 120);
        for (int stretch = 0; stretch < 10; ++stretch) {
            const QList<PresentationKind> ticks = kinds.mid(12 * stretch, 12);
            QCOMPARE(ticks.count(PresentationKind::Grid), 10);
            ++fixationAt[ticks.indexOf(PresentationKind::Fixation)];
            ++blankAt[ticks.indexOf(PresentationKind::Blank)];
        }
    }
    for (int place = 0; place < 12; ++place) {
        // 100 expected, standard deviation about 9.6.
        QVERIFY2(
            fixationAt.at(place) > 60 && fixationAt.at(place) < 140,
            qPrintable(QStringLiteral("fixation at %1: %2").arg(place).arg(fixationAt.at(place))));
        QVERIFY2(blankAt.at(place) > 60 && blankAt.at(place) < 140,
                 qPrintable(QStringLiteral("blank at %1: %2").arg(place).arg(blankAt.at(place))));
    }
}

void TestReliabilityChecks::checks_neverShowTheTickBeforeAgain_data()
{
    QTest::addColumn<int>("cells"); // the first cells of the 8 by 6 grid, row by row
    QTest::addColumn<User>("user");
    const int allRows = 0x3f;
    QTest::newRow("one cell, seen") << 1 << User{allRows, false, false, true, 1, false};
    QTest::newRow("one cell, missed") << 1 << User{};
    QTest::newRow("two cells, seen") << 2 << User{allRows, false, false, true, 1, false};
    QTest::newRow("two cells, missed") << 2 << User{};
    QTest::newRow("a row seen, the next missed") << 16 << User{1, false, false, true, 0, false};
    QTest::newRow("48 cells, row 5 missed")
        << 48 << User{allRows & ~(1 << 5), false, false, true, 0, false};
}

// No cell comes right after itself, as a grid mark followed by its showing again or its retest,
// and no fixation check right after another, whatever the seed.
void TestReliabilityChecks::checks_neverShowTheTickBeforeAgain()
{
    QFETCH(int, cells);
    QFETCH(User, user);
    QList<QPoint> range;
    for (int i = 0; i < cells; ++i)
        range << QPoint(i % 8, i / 8);
    for (quint32 seed = 1; seed <= 200; ++seed) {
        TestRun run;
        run.seed(seed);
        const QList<TickOutcome> ticks = runWithChecks(run, maskOf(range), user);
        const QStringList found = sameTwiceRunning(ticks);
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("seed %1: ").arg(seed) + found.join(", ")));
    }
}

void TestReliabilityChecks::drawDistinct_neverRepeats_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("drawn");
    QTest::newRow("none of none") << 10 << 0 << 0;
    QTest::newRow("one of one") << 10 << 1 << 1;
    QTest::newRow("two of two") << 10 << 2 << 2;
    QTest::newRow("all of ten") << 10 << 10 << 10;
    QTest::newRow("ten of eleven") << 10 << 11 << 10;
    QTest::newRow("ten of 48") << 10 << 48 << 10;
    QTest::newRow("20 of 25") << 20 << 25 << 20;
    QTest::newRow("40 of 1200") << 40 << 1200 << 40;
    QTest::newRow("none asked") << 0 << 30 << 0;
}

// Over many seeds, the numbers drawn are in range and no number comes twice.
void TestReliabilityChecks::drawDistinct_neverRepeats()
{
    QFETCH(int, count);
    QFETCH(int, n);
    QFETCH(int, drawn);
    for (quint32 seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        const QList<int> picks = drawDistinct(count, n, random);
        QCOMPARE(picks.size(), drawn);
        QList<int> sorted = picks;
        std::sort(sorted.begin(), sorted.end());
        QVERIFY2(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
                 qPrintable(QStringLiteral("seed %1").arg(seed)));
        for (int pick : picks)
            QVERIFY(pick >= 0 && pick < n);
    }
}

void TestReliabilityChecks::everyOfferedTest_reachesAVerdict_data()
{
    QTest::addColumn<int>("region"); // index into the region box
    QTest::addColumn<bool>("thinning");
    // The smallest grid, 8 by 6, where the ranges are shortest: the thinned halves hold 12.
    for (int region = 0; region < 5; ++region)
        for (bool thinning : {false, true})
            QTest::newRow(qPrintable(
                QStringLiteral("region %1%2").arg(region).arg(thinning ? ", thinned" : "")))
                << region << thinning;
}

// Every range the region box and thinning offer gives each kind of check enough ticks for a
// verdict: a careful user is judged reliable, one who clicks at every tick is not.
void TestReliabilityChecks::everyOfferedTest_reachesAVerdict()
{
    QFETCH(int, region);
    QFETCH(bool, thinning);
    TargetMask mask = emptyMask();
    ApplyRegionPreset(mask, 8, 6, region, 0, thinning);
    const int allRows = 0x3f;
    TestRun careful;
    careful.seed(5);
    runWithChecks(careful, mask, User{allRows, false, false, true, 1, false});
    const ReliabilitySummary summary = summarizeChecks(careful.record());
    QVERIFY(summary.fixationLosses.judged >= MinimumJudgedChecks);
    QVERIFY(summary.falsePositives.judged >= MinimumJudgedChecks);
    QVERIFY(summary.falseNegatives.judged >= MinimumJudgedChecks);
    QVERIFY(
        reliabilityLines(summary).contains(QStringLiteral("信頼性の問題は見つかりませんでした。")));

    TestRun clicker;
    clicker.seed(5);
    runWithChecks(clicker, mask, User{allRows, true, true, true, 1, true});
    QVERIFY(checksFailed(summarizeChecks(clicker.record())));
}

// A user who clicks 1.15 s after every mark at the 1-second interval: each click comes in the
// first 150 ms of the next tick and answers the mark it was meant for, and the panel says to
// choose a longer interval.
void TestReliabilityChecks::lateClicks_adviseALongerInterval()
{
    TestRun run;
    run.seed(11);
    FakeClock clock;
    clock.attachTo(run);
    TestStart setup = workedExampleStart();
    setup.intervalMs = 1000;
    setup.reliabilityChecks = true;
    run.start(wholeMask(8), setup);
    QList<TickOutcome> ticks;
    for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
        // The click for the tick before, if that one called for one.
        clock.advance(150);
        if (!ticks.isEmpty() && (ticks.last().kind == PresentationKind::Grid ||
                                 ticks.last().kind == PresentationKind::Reshown))
            run.respond();
        clock.advance(850);
        ticks << tick;
    }
    run.stop();
    // The last tick's click would come after the end: only its mark counts as missed.
    QCOMPARE(run.misses().size(), ticks.last().kind == PresentationKind::Grid ? 1 : 0);
    const ReliabilitySummary summary = summarizeChecks(run.record());
    QCOMPARE(summary.fixationLosses.failed, 0);
    QCOMPARE(summary.falsePositives.failed, 0);
    QVERIFY(summary.lateAnswers >= 48);
    QVERIFY(reliabilityLines(summary).contains(
        QStringLiteral("クリックが遅れて次の印の時間に入ることがよくあります。"
                       "表示間隔を長くして下さい。")));
}

// The retest of the last grid mark is planned once that mark is judged missed; a late click in
// the next tick's first 150 ms answers it after all, and the retest is taken back.
void TestReliabilityChecks::lateClick_onTheLastGridMark_takesItsRetestBack()
{
    for (quint32 seed = 1; seed <= 100; ++seed) {
        TestRun run;
        run.seed(seed);
        FakeClock clock;
        clock.attachTo(run);
        TestStart setup = workedExampleStart();
        setup.reliabilityChecks = true;
        run.start(maskOf({{0, 0}, {1, 0}}), setup);
        QList<TickOutcome> ticks;
        bool lateClicked = false;
        for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
            // The last grid mark came last before the cells shown again: its retest is
            // planned, and this tick shows the first of them.
            const bool lastGridBefore = !ticks.isEmpty() &&
                                        ticks.last().kind == PresentationKind::Grid &&
                                        tick.kind == PresentationKind::Retest;
            clock.advance(100);
            if (lastGridBefore) {
                run.respond(); // late for the last grid mark
                lateClicked = true;
            }
            clock.advance(1900);
            ticks << tick;
        }
        run.stop();
        if (!lateClicked)
            continue;
        const QList<QPoint> retested = cellsOf(ticks, PresentationKind::Retest);
        QCOMPARE(retested.size(), 1); // the first grid mark, missed; the second was answered
        QCOMPARE(cellsOfMisses(run.misses()), retested);
        return;
    }
    QFAIL("no seed shows the last grid mark right before the retests");
}

QTEST_MAIN(TestReliabilityChecks)
#include "tst_reliabilitychecks.moc"
