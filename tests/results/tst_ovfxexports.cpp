// Runs whole scripted tests and writes their exports into the folder named by
// POMERAND_OVFX_DIR (a temporary folder without it), where CTest's validator reads them.

#include "model/product.h"
#include "model/targetmask.h"
#include "results/ovfxexport.h"
#include "run/testrun.h"
#include "scriptedtest.h"
#include "testrunsetup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// One scripted test: how it is set, which cells it tests and what the user does.
struct Scenario
{
    TestStart setup;
    TargetMask mask = emptyMask();
    Script script;
    quint32 seed = std::mt19937::default_seed;
};

// Misses the listed cells; answers every other tick after a time that varies a little.
Script missing(const QList<QPoint> &cells)
{
    Script script;
    script.clicks = [cells](const TickOutcome &tick) {
        return tick.kind != PresentationKind::Grid || !cells.contains({tick.column, tick.row});
    };
    script.responseMs = [](int tick) { return 380 + (tick * 53) % 240; };
    return script;
}

} // namespace

Q_DECLARE_METATYPE(Scenario)

class TestOvfxExports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writeExport_data();
    void writeExport();

private:
    QTemporaryDir m_fallback;
    QString m_folder;
};

void TestOvfxExports::initTestCase()
{
    // The worked example's moment is Japanese local time.
    qputenv("TZ", "Asia/Tokyo");
    m_folder = qEnvironmentVariable("POMERAND_OVFX_DIR", m_fallback.path());
    QVERIFY(QDir().mkpath(m_folder));
}

void TestOvfxExports::writeExport_data()
{
    QTest::addColumn<Scenario>("scenario");

    // The worked example of the report: every cell of 8 by 6 in row order, (0, 0) and (7, 5)
    // missed.
    Scenario worked;
    worked.setup = workedExampleStart();
    worked.setup.screenPixels = QRect(0, 0, 1920, 1080);
    worked.setup.areaOnScreen = QPoint(384, 96);
    worked.mask = wholeMask(8);
    worked.script = missing({{0, 0}, {7, 5}});
    QTest::newRow("worked-example") << worked;

    // The system clock is set back two minutes during the eleventh mark, and the user
    // answers it after that.
    Scenario setBack = worked;
    setBack.script.systemClockSetMs = [](int tick) { return tick == 10 ? -120000 : 0; };
    QTest::newRow("clock-set-back") << setBack;

    Scenario stopped = worked;
    stopped.setup.randomOrder = true;
    stopped.script = missing({{1, 1}, {6, 2}, {2, 4}, {5, 5}});
    stopped.script.stopAfter = 20;
    QTest::newRow("stopped") << stopped;

    Scenario clean;
    clean.setup = workedExampleStart();
    clean.setup.columns = 12;
    clean.setup.rows = 9;
    clean.setup.header.columns = 12;
    clean.setup.header.rows = 9;
    clean.setup.header.brightness = QStringLiteral("白");
    clean.setup.header.size = QStringLiteral("1/20");
    clean.setup.sizeIdx = 20;
    clean.setup.randomOrder = true;
    clean.setup.intervalMs = 1000;
    clean.setup.screenPixels = QRect(1600, 0, 1600, 900);
    clean.setup.areaOnScreen = QPoint(1640, 20);
    clean.mask = wholeMask(12);
    clean.script = missing({});
    QTest::newRow("no-misses") << clean;

    // The outer half of the left eye's field, thinned, as the region box sets it.
    Scenario left;
    left.setup = workedExampleStart();
    left.setup.header.eye = QStringLiteral("左目");
    left.setup.side = -1;
    left.setup.columns = 16;
    left.setup.rows = 12;
    left.setup.header.columns = 16;
    left.setup.header.rows = 12;
    left.setup.header.brightness = QStringLiteral("灰２");
    left.setup.header.size = QStringLiteral("1/40");
    left.setup.sizeIdx = 40;
    left.setup.region = QStringLiteral("外側");
    left.setup.thinning = true;
    left.setup.randomOrder = true;
    left.setup.intervalMs = 1000;
    left.setup.screenResolution = QSize(110, 110);
    left.setup.areaPixels = QSize(1320, 990);
    left.setup.screenPixels = QRect(0, 0, 2560, 1440);
    left.setup.areaOnScreen = QPoint(1000, 300);
    ApplyRegionPreset(left.mask, 16, 12, 4, 1, true);
    left.script = missing({{1, 2}, {0, 5}, {2, 5}, {1, 6}, {3, 6}, {0, 9}});
    QTest::newRow("left-eye") << left;

    Scenario checks = worked;
    checks.setup.randomOrder = true;
    checks.setup.reliabilityChecks = true;
    checks.seed = 7;
    checks.script = missing({{2, 1}, {3, 1}, {4, 4}});
    const Script base = checks.script;
    // Keeps the eye on the cross and clicks at no blank; (3, 1) is missed again at its retest.
    checks.script.clicks = [base](const TickOutcome &tick) {
        switch (tick.kind) {
        case PresentationKind::Fixation:
        case PresentationKind::Blank:
            return false;
        case PresentationKind::Retest:
            return tick.column != 3;
        default:
            return base.clicks(tick);
        }
    };
    QTest::newRow("checks-on") << checks;
}

void TestOvfxExports::writeExport()
{
    QFETCH(Scenario, scenario);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    TestRun run;
    run.seed(scenario.seed);
    FakeClock clock;
    QList<TickOutcome> ticks =
        runScripted(run, clock, scenario.mask, scenario.setup, scenario.script);
    const TestRecord &record = run.record();
    if (record.dropped)
        ticks.removeLast();

    // Fixed ids, so that the same run writes the same file.
    const QUuid id = QUuid::createUuidV5(QUuid("6f1d4c2e-8a37-4b59-9e0d-3c5a7b91f248"), name);
    const QByteArray bytes =
        ovfxExport(record, {id.toString(QUuid::WithoutBraces), productVersion()});
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".ovfx.json"));
    QFile::remove(path);
    QString error;
    QVERIFY2(saveOvfxFile(path, bytes, &error), qPrintable(error));

    // The points are exactly the grid cells shown, and not detected exactly where missed.
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const GridPoints grid = gridPointsOf(exportObject(written.readAll()));
    QCOMPARE(grid.cells, gridCellsOf(ticks));
    QCOMPARE(grid.missed, cellsOfMisses(run.misses()));
    QVERIFY(!grid.cells.isEmpty());
}

QTEST_MAIN(TestOvfxExports)
#include "tst_ovfxexports.moc"
