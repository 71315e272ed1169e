// The comparison reads what the export writes: whole scripted tests, exported as the program
// exports them, read back cell by cell and compared.

#include "model/presentationlist.h"
#include "results/comparison.h"
#include "scriptedexports.h"

#include <QSet>
#include <QtTest>

namespace {

QSet<QPoint> cellsIn(const ComparedResult &result, ComparedResult::Cell state)
{
    QSet<QPoint> cells;
    for (int r = 0; r < result.rows; ++r)
        for (int c = 0; c < result.columns; ++c)
            if (result.at(c, r) == state)
                cells.insert(QPoint(c, r));
    return cells;
}

} // namespace

Q_DECLARE_METATYPE(TestStart)
Q_DECLARE_METATYPE(Script)

class TestComparisonExports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsWhatWasShown_data();
    void readsWhatWasShown();
    void growingCluster();
};

void TestComparisonExports::initTestCase()
{
    // The tests are dated in Japanese local time, which the export writes with its offset.
    qputenv("TZ", "Asia/Tokyo");
}

void TestComparisonExports::readsWhatWasShown_data()
{
    QTest::addColumn<TestStart>("setup");
    QTest::addColumn<bool>("outerHalf"); // the outer half of the field, thinned, else all cells
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("checksFailed");

    QTest::newRow("worked example")
        << workedExampleStart() << false << missingCells({{0, 0}, {7, 5}}) << 0 << false;

    TestStart stopped = workedExampleStart();
    stopped.randomOrder = true;
    Script stopping = missingCells({{1, 1}, {6, 2}, {2, 4}});
    stopping.stopAfter = 20;
    QTest::newRow("stopped, random order") << stopped << false << stopping << 0 << false;

    TestStart left = workedExampleStart();
    left.side = -1;
    left.header.eye = QStringLiteral("左目");
    left.columns = left.header.columns = 16;
    left.rows = left.header.rows = 12;
    left.sizeIdx = 40;
    left.region = QStringLiteral("外側");
    left.thinning = true;
    QTest::newRow("left eye, outer half thinned")
        << left << true << missingCells({{1, 2}, {0, 5}}) << 1 << false;

    // Clicking at every check makes the fixation losses and false positives cross their
    // cut-offs on a grid with enough blocks for them to be judged.
    TestStart checks = workedExampleStart();
    checks.columns = checks.header.columns = 12;
    checks.rows = checks.header.rows = 9;
    checks.sizeIdx = 12;
    checks.randomOrder = true;
    checks.reliabilityChecks = true;
    QTest::newRow("checks on, failed")
        << checks << false << missingCells({{2, 1}, {3, 1}}, true) << 0 << true;
    QTest::newRow("checks on, passed")
        << checks << false << missingCells({{2, 1}, {3, 1}}, false) << 0 << false;
}

void TestComparisonExports::readsWhatWasShown()
{
    QFETCH(TestStart, setup);
    QFETCH(bool, outerHalf);
    QFETCH(Script, script);
    QFETCH(int, side);
    TargetMask mask = wholeMask(setup.columns);
    if (outerHalf)
        ApplyRegionPreset(mask, setup.columns, setup.rows, 4, setup.side == 1 ? 0 : 1, true);
    const QDateTime start(QDate(2026, 12, 15), QTime(14, 3, 27));
    const ScriptedExport exported = exportScriptedTest(setup, mask, start, script);

    const ReadResult read = parseComparedResult(exported.bytes, QStringLiteral("t.ovfx.json"));
    QVERIFY2(read.result, qPrintable(read.refusal));
    const ComparedResult &r = *read.result;
    QCOMPARE(r.side, side);
    QCOMPARE(r.columns, setup.columns);
    QCOMPARE(r.rows, setup.rows);
    QCOMPARE(r.start, start);
    QCOMPARE(r.start.offsetFromUtc(), 9 * 3600);
    QTEST(exported.checksFailed, "checksFailed");
    QCOMPARE(r.reliabilityFailed, exported.checksFailed);

    const QSet<QPoint> shown(exported.shown.begin(), exported.shown.end());
    const QSet<QPoint> missed(exported.missed.begin(), exported.missed.end());
    QVERIFY(!shown.isEmpty());
    QCOMPARE(cellsIn(r, ComparedResult::Missed), missed);
    QCOMPARE(cellsIn(r, ComparedResult::Seen), shown - missed);
    QCOMPARE(cellsIn(r, ComparedResult::Untested).size(),
             setup.columns * setup.rows - shown.size());

    // A stopped test says so, and how many of its grid marks were shown: the mark the stop
    // took off the screen too.
    const bool stopped = script.stopAfter >= 0;
    QCOMPARE(r.stopped, stopped);
    QCOMPARE(r.shownMarks, int(exported.shown.size()) + (stopped ? 1 : 0));
    QCOMPARE(r.plannedMarks,
             stopped ? int(candidateEntries(mask, setup.columns, setup.rows).size()) : 0);
    if (stopped)
        QCOMPARE(r.plannedMarks, 48);
}

void TestComparisonExports::growingCluster()
{
    std::vector<ComparedResult> results;
    for (const ScriptedExport &exported : growingClusterExports()) {
        ReadResult read = parseComparedResult(exported.bytes, QStringLiteral("t.ovfx.json"));
        QVERIFY2(read.result, qPrintable(read.refusal));
        results.push_back(std::move(*read.result));
    }
    const Comparison c = compareResults(std::move(results));
    QCOMPARE(c.newMisses, 3);
    QCOMPARE(c.persistentMisses, 1);
    QCOMPARE(c.recovered, 1);
    // Three results are too few for the rule: the first two are the baseline.
    QCOMPARE(c.verdict, Verdict::TooFew);
    QCOMPARE(c.trend.size(), size_t(3));
    QCOMPARE(c.trend[2].missed, 4);
    QCOMPARE(c.trend[2].tested, 44);
}

QTEST_MAIN(TestComparisonExports)
#include "tst_comparisonexports.moc"
