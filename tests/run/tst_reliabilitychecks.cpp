#include "results/reliability.h"
#include "run/checkplan.h"
#include "run/testrun.h"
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

// A whole test with the checks on, to its end; every tick it showed.
QList<TickOutcome> runWithChecks(TestRun &run, const TargetMask &mask, const User &user)
{
    TestStart setup = workedExampleStart();
    setup.randomOrder = true;
    setup.reliabilityChecks = true;
    run.start(mask, setup);
    if (user.clicksEarly)
        run.respond();
    QList<TickOutcome> ticks;
    for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
        ticks << tick;
        if (user.clicks(tick))
            run.respond();
    }
    run.stop();
    return ticks;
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
    void checks_oneOfEachPerBlock_data();
    void checks_oneOfEachPerBlock();
    void checks_fallOnEveryPlaceOfABlock();
};

void TestReliabilityChecks::users_data()
{
    QTest::addColumn<int>("cells"); // the first cells of the 8 by 6 grid, row by row
    QTest::addColumn<User>("user");
    QTest::addColumn<QStringList>("panel");
    const QString warning = UnreliableWarning.toString();
    const int allRows = 0x3f;
    // 48 grid marks in five blocks.
    QTest::newRow("clicks every tick") << 48 << User{allRows, true, true, true, 1, true}
                                       << QStringList{"固視不良 5/5", "偽陽性 5/5", "偽陰性 0/5",
                                                      "再検査で確認された見落とし 0/0", warning};
    QTest::newRow("clicks only marks") << 48 << User{allRows, false, false, true, 1, false}
                                       << QStringList{"固視不良 0/5", "偽陽性 0/5", "偽陰性 0/5",
                                                      "再検査で確認された見落とし 0/0"};
    QTest::newRow("clicks no shown-again cell")
        << 48 << User{allRows, false, false, false, 0, false}
        << QStringList{"固視不良 0/5", "偽陽性 0/5", "偽陰性 5/5", "再検査で確認された見落とし 0/0",
                       warning};
    QTest::newRow("clicks nothing") << 48 << User{}
                                    << QStringList{"固視不良 0/5", "偽陽性 0/5", "偽陰性 0/0",
                                                   "再検査で確認された見落とし 48/48"};
    // Row 2 missed, then its cells of even columns seen in the retest: the others are confirmed.
    QTest::newRow("misses a row, half of it again")
        << 48 << User{allRows & ~(1 << 2), false, false, true, 2, false}
        << QStringList{"固視不良 0/5", "偽陽性 0/5", "偽陰性 0/5",
                       "再検査で確認された見落とし 4/8"};
    // Two blocks, but one cell answered, (0, 2): only that one can be shown again.
    QTest::newRow("answers fewer cells than blocks")
        << 17 << User{1 << 2, false, false, false, 0, false}
        << QStringList{"固視不良 0/2", "偽陽性 0/2", "偽陰性 1/1",
                       "再検査で確認された見落とし 16/16"};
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
    // The calibration square: a quarter of the width to the eye's side, at half height.
    const QSizeF start(32, 24);
    QTest::newRow("right eye, 1/8: edge capped")
        << 1 << 8 << start << QPointF(24, 12) << 1.6 << QPointF(14, 10);
    QTest::newRow("left eye, 1/8: edge capped")
        << -1 << 8 << start << QPointF(8, 12) << 1.6 << QPointF(14, 10);
    QTest::newRow("right eye, 1/20")
        << 1 << 20 << start << QPointF(24, 12) << 1.6 << QPointF(14, 10);
    QTest::newRow("left eye, 1/40: the test's mark")
        << -1 << 40 << start << QPointF(8, 12) << 0.8 << QPointF(14, 10);
    // After a resize the cross is at the new centre; the blind spot stays 8 cm beside it, the
    // marks keep their size and the cells stretch with the area.
    QTest::newRow("right eye, area resized")
        << 1 << 8 << QSizeF(40, 30) << QPointF(28, 15) << 1.6 << QPointF(17.5, 12.5);
    QTest::newRow("left eye, area resized")
        << -1 << 40 << QSizeF(40, 30) << QPointF(12, 15) << 0.8 << QPointF(17.5, 12.5);
}

void TestReliabilityChecks::fixationMark_atCalibrationSquareCentre()
{
    QFETCH(int, side);
    QFETCH(int, sizeIdx);
    QFETCH(QSizeF, area);
    QFETCH(QPointF, centre);
    QFETCH(double, edge);
    QFETCH(QPointF, cell);
    if (area == QSizeF(32, 24))
        QCOMPARE(blindSpotCentre(32, 24, side), centre);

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
    // One block with its two checks, then the missed cell once more.
    QCOMPARE(kinds.count(PresentationKind::Fixation), 1);
    QCOMPARE(kinds.count(PresentationKind::Grid), 1);
    QCOMPARE(kinds.last(), PresentationKind::Retest);
}

void TestReliabilityChecks::checks_oneOfEachPerBlock_data()
{
    QTest::addColumn<int>("gridMarks"); // the first cells of a 20 by 15 grid, row by row
    QTest::addColumn<int>("blocks");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("9") << 9 << 1;
    QTest::newRow("10") << 10 << 1;
    QTest::newRow("11") << 11 << 2;
    QTest::newRow("48") << 48 << 5;
    QTest::newRow("300") << 300 << 30;
}

// In block k (grid marks 10k to 10k + 9, or fewer in the last), the k-th fixation and the k-th
// blank tick each come after at least 10k and at most 10k + (marks of the block) grid marks.
void TestReliabilityChecks::checks_oneOfEachPerBlock()
{
    QFETCH(int, gridMarks);
    QFETCH(int, blocks);
    QList<QPoint> cells;
    for (int i = 0; i < gridMarks; ++i)
        cells << QPoint(i % 20, i / 20);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        TestRun run;
        run.seed(seed);
        TestStart setup = workedExampleStart();
        setup.columns = 20;
        setup.rows = 15;
        setup.reliabilityChecks = true;
        run.start(maskOf(cells), setup);
        QList<int> fixationsAfter; // grid marks shown before each fixation tick
        QList<int> blanksAfter;
        QList<QPoint> grid;
        QList<PresentationKind> endKinds;
        for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick()) {
            if (tick.kind == PresentationKind::Fixation)
                fixationsAfter << int(grid.size());
            else if (tick.kind == PresentationKind::Blank)
                blanksAfter << int(grid.size());
            else if (tick.kind == PresentationKind::Grid)
                grid << QPoint(tick.column, tick.row);
            else
                endKinds << tick.kind;
            // Every grid mark seen, none missed: one re-shown cell a block, no retest.
            if (tick.kind == PresentationKind::Grid || tick.kind == PresentationKind::Reshown)
                run.respond();
        }
        QCOMPARE(grid, cells); // row order kept
        QCOMPARE(fixationsAfter.size(), blocks);
        QCOMPARE(blanksAfter.size(), blocks);
        for (int k = 0; k < blocks; ++k) {
            const int first = k * CheckBlockSize;
            const int marks = std::min(CheckBlockSize, gridMarks - first);
            QVERIFY2(fixationsAfter.at(k) >= first && fixationsAfter.at(k) <= first + marks,
                     qPrintable(QStringLiteral("seed %1, block %2").arg(seed).arg(k)));
            QVERIFY2(blanksAfter.at(k) >= first && blanksAfter.at(k) <= first + marks,
                     qPrintable(QStringLiteral("seed %1, block %2").arg(seed).arg(k)));
        }
        QCOMPARE(endKinds, QList<PresentationKind>(blocks, PresentationKind::Reshown));
    }
}

// Over many blocks of ten, each check falls on each of the twelve ticks about equally often.
void TestReliabilityChecks::checks_fallOnEveryPlaceOfABlock()
{
    std::mt19937 random(7);
    const int draws = 1200;
    QList<int> fixationAt(12, 0);
    QList<int> blankAt(12, 0);
    for (int i = 0; i < draws; ++i) {
        const QList<PresentationKind> block = mixInChecks(10, random);
        QCOMPARE(block.size(), 12);
        ++fixationAt[block.indexOf(PresentationKind::Fixation)];
        ++blankAt[block.indexOf(PresentationKind::Blank)];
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

QTEST_MAIN(TestReliabilityChecks)
#include "tst_reliabilitychecks.moc"
