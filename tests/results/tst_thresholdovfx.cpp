// Exports of simulated threshold tests: their content, and reading them back. Each export is
// also written to POMERAND_OVFX_DIR (a temporary folder without it) for CTest's validator.

#include "display/stimulusscale.h"
#include "results/thresholdovfx.h"
#include "run/simulatedperson.h"
#include "thresholdfixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

// A test scenario for exportAndReadBack. The defaults describe a complete right-eye 24-2 test with
// a normal field and no checks. The data rows fill it by position, so a field inserted in the
// middle or moved would shift the values given in those rows.
struct Case
{
    ThresholdGrid grid = ThresholdGrid::Central24_2;
    int side = 1;
    bool checks = false;
    SimulatedField field = SimulatedField::Normal;
    int stopAfter = -1; ///< presentations before a stop; -1 runs to the end
};

// Reads the presentation count and duration from the run as it stands, so call it only once the
// run has ended or been stopped. The date is fixed and carries its own offset, which keeps the
// export's createdAt independent of the clock and time zone of the machine.
ThresholdResultInfo infoFor(const ThresholdRun &run)
{
    ThresholdResultInfo info;
    info.eye = run.pattern().side() > 0 ? QStringLiteral("右目") : QStringLiteral("左目");
    info.when = QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27), Qt::OffsetFromUTC, 9 * 3600);
    info.distancePixels = blindSpotViewingDistance(800);
    info.presentations = run.testPresentations();
    info.durationMs = run.record().durationMs();
    return info;
}

const ThresholdScreen Screen{QSize(800, 600), 21.17};
const OvfxExportInfo ExportInfo{QStringLiteral("0b6f2a8e-4c1d-4e5f-9a7b-3c2d1e0f9a8b"),
                                QStringLiteral("1.0")};

} // namespace

// Lets QTest::addColumn and QFETCH carry a Case in a QVariant. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Case)

class TestThresholdOvfx : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportAndReadBack_data();
    void exportAndReadBack();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
    void keptThreshold_rebuildsTheReport_data();
    void keptThreshold_rebuildsTheReport();
    void keptThreshold_refusesValuesItsAnswersDoNotGive_data();
    void keptThreshold_refusesValuesItsAnswersDoNotGive();

private:
    // Deletes its folder when the test object is destroyed, so exports written there do not
    // outlast the run.
    QTemporaryDir m_fallback;
    QString m_folder;
};

// Qt Test calls this once before the other tests, so m_folder is set by the time an export is
// written. The fallback path applies only if the variable is unset. mkpath also succeeds for a
// folder that already exists.
void TestThresholdOvfx::initTestCase()
{
    m_folder = qEnvironmentVariable("POMERAND_OVFX_DIR", m_fallback.path());
    QVERIFY(QDir().mkpath(m_folder));
}

// The name column becomes the file name of the export, so it must differ between rows; a repeated
// name would overwrite the earlier row's file and leave the validator one export fewer.
void TestThresholdOvfx::exportAndReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Case>("scenario");
    QTest::newRow("24-2 right") << "threshold-24-2" << Case{};
    QTest::newRow("10-2 left, checks")
        << "threshold-10-2-checks" << Case{ThresholdGrid::Central10_2, -1, true};
    QTest::newRow("24-2 advanced, checks")
        << "threshold-advanced"
        << Case{ThresholdGrid::Central24_2, 1, true, SimulatedField::Advanced};
    QTest::newRow("24-2 stopped") << "threshold-stopped"
                                  << Case{ThresholdGrid::Central24_2, 1, false,
                                          SimulatedField::Normal, 30};
}

// Runs a simulated test, writes its export, then checks the same bytes twice: as plain JSON
// against the run, and through readThresholdOvfx. Going by the JSON first means that an error
// shared by writer and reader does not cancel itself out.
void TestThresholdOvfx::exportAndReadBack()
{
    QFETCH(QString, name);
    QFETCH(Case, scenario);
    const ThresholdPattern pattern(scenario.grid, scenario.side);
    // Fixed seeds, here and for the run below, give the same simulated field and course each time,
    // so a failure can be repeated.
    std::mt19937 random(5);
    PersonTraits traits;
    traits.sensitivityDb = simulatedField(scenario.field, pattern, random);
    SimulatedPerson person(traits, 9);
    ThresholdRun run(person);
    run.seed(3);
    ThresholdOptions options;
    options.reliabilityChecks = scenario.checks;
    run.start(pattern, options, 1000);
    if (scenario.stopAfter < 0) {
        runWithPerson(run, person);
    } else {
        // Drives the run by hand up to the chosen count. Each pass hands over the presses that
        // come before the next onset and only then advances to that onset, so the run receives
        // events in order of time. With stopAfter 30 the loop ends once the record holds 30
        // presentations.
        while (run.record().presentations.size() < scenario.stopAfter) {
            const qint64 at = run.nextOnsetMs();
            for (const qint64 press : person.pressesBefore(at))
                run.press(press);
            run.advance(at);
        }
        // The stop comes 100 ms before the next onset, so it falls ahead of the presentation that
        // would have followed.
        run.stop(run.nextOnsetMs() - 100);
    }
    // Taken after the run has ended, because it copies the final count and duration.
    const ThresholdResultInfo info = infoFor(run);
    const QByteArray bytes = thresholdOvfxExport(run, info, Screen, ExportInfo);
    // Written and closed before the checks below: a failing QCOMPARE returns from the function at
    // once, and the file should be there for the validator even then.
    QFile file(QDir(m_folder).filePath(name + QStringLiteral(".ovfx.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(root.value("ovfxVersion").toString(), QStringLiteral("0.5.0"));
    const QJsonObject test = root.value("test").toObject();
    QCOMPARE(test.value("strategy").toString(), QStringLiteral("ZEST"));
    QCOMPARE(test.value("pattern").toString(), pattern.name());
    QCOMPARE(test.value("eye").toString(),
             scenario.side > 0 ? QStringLiteral("right") : QStringLiteral("left"));
    QCOMPARE(test.value("stimulusDurationMs").toInt(), SpotDurationMs);
    // The local time is written with its offset, not converted to UTC: 9 * 3600 seconds in infoFor
    // become +09:00.
    QCOMPARE(root.value("createdAt").toString(), QStringLiteral("2024-04-15T14:03:27+09:00"));
    const QJsonArray stimuli = root.value("stimuli").toArray();
    QCOMPARE(stimuli.size(), 1);
    QCOMPARE(stimuli.at(0).toObject().value("sizeDeg").toDouble(), SpotDiameterDegrees);
    const QJsonArray points = root.value("points").toArray();
    QCOMPARE(points.size(), pattern.size());
    const QList<LocationResult> results = run.results();
    int below = 0;
    // Points are matched by index, so this also requires the export to list the locations in the
    // pattern's order.
    for (int i = 0; i < pattern.size(); ++i) {
        const QJsonObject point = points.at(i).toObject();
        const LocationResult &result = results.at(i);
        QCOMPARE(point.value("_belowRange").toBool(), result.belowRange);
        QCOMPARE(point.value("_blindSpot").toBool(), pattern.at(i).blindSpot);
        const double db = point.value("sensitivityDb").toDouble();
        if (result.belowRange) {
            ++below;
            // A location below the range has no measured value to report; the export gives the
            // brightest level instead, rounded to a tenth. A level of 3.27 dB, for example, would
            // give 32.7, then 33, then 3.3.
            QCOMPARE(db, std::round(brightestDecibels() * 10) / 10);
        } else {
            // Half of the last written digit: 27.34 dB written as 27.3 is 0.04 off, and rounding
            // to a tenth can never be off by more than 0.05.
            QVERIFY(std::abs(db - result.estimateDb) <= 0.05);
        }
        // The direction the person sees the location in: 0° to the right, 90° up.
        const QPointF d = pattern.at(i).degrees;
        // The file holds polar coordinates and the pattern x and y, so they are converted back
        // before comparing. A meridian of 180° with an eccentricity of 3° gives x = -3 and y = 0.
        const double meridian = point.value("meridianDeg").toDouble() * 3.14159265358979 / 180;
        const double eccentricity = point.value("eccentricityDeg").toDouble();
        QVERIFY(std::abs(eccentricity * std::cos(meridian) - d.x()) < 0.01);
        QVERIFY(std::abs(eccentricity * std::sin(meridian) - d.y()) < 0.01);
    }
    // Makes sure that this row really reached the below-range branch above; without such a
    // location the row would pass without testing it.
    if (scenario.field == SimulatedField::Advanced)
        QVERIFY(below > 0);
    // With checks off the member must be absent, not present with zero counts.
    QCOMPARE(root.contains("reliability"), scenario.checks);
    const QJsonObject own = root.value("extensions").toObject().value("org.pomerand").toObject();
    QCOMPARE(own.value("stopped").toBool(), scenario.stopAfter >= 0);
    QCOMPARE(own.value("presentations").toArray().size(), run.record().presentations.size());
    QCOMPARE(own.value("pressesMs").toArray().size(), run.record().presses.size());

    // Read back: what the trend of threshold tests takes.
    QString error;
    const std::optional<ThresholdFile> read = readThresholdOvfx(bytes, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->side, scenario.side);
    QCOMPARE(read->pattern, pattern.name());
    QCOMPARE(read->stopped, scenario.stopAfter >= 0);
    // Compares the moment only; the offset of the time read is not checked here.
    QCOMPARE(read->test.start, info.when);
    QCOMPARE(int(read->test.values.size()), pattern.size());
    for (int i = 0; i < pattern.size(); ++i) {
        const ThresholdValue &v = read->test.values.at(size_t(i));
        QCOMPARE(QPointF(v.xDeg, v.yDeg), pattern.at(i).degrees);
        QCOMPARE(v.belowFloor, results.at(i).belowRange);
        QCOMPARE(v.blindSpot, pattern.at(i).blindSpot);
        // Skipped below the floor, where the file holds the brightest level and not the estimate.
        if (!v.belowFloor)
            QVERIFY(std::abs(v.db - results.at(i).estimateDb) <= 0.05);
    }
    const ReliabilitySummary summary = run.reliability();
    QCOMPARE(read->reliability.checksOn, scenario.checks);
    QCOMPARE(read->reliability.fixationLosses.judged, summary.fixationLosses.judged);
    QCOMPARE(read->reliability.falsePositives.failed, summary.falsePositives.failed);
    QCOMPARE(read->reliability.falseNegatives.judged, summary.falseNegatives.judged);
    // Usable has to follow the reliability checks alone, in the stopped row too; that a test was
    // stopped is reported separately in read->stopped.
    QCOMPARE(read->test.usable, !checksFailed(summary));
}

// Texts that must all be refused. From "no points" on, the rows name a threshold test in testKind
// and ZEST as the strategy, so the kind of test is not what sets them apart from a real export.
void TestThresholdOvfx::refusesOtherFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("{ points: ");
    QTest::newRow("screening export") << QByteArray(
        R"({"ovfxVersion":"0.5.0","test":{"type":"static","eye":"right","strategy":"screening"},
                         "points":[],"extensions":{"org.pomerand":{"formatVersion":1}}})");
    QTest::newRow("no points") << QByteArray(
        R"({"createdAt":"2024-04-15T14:03:27+09:00","test":{"eye":"right","pattern":"24-2","strategy":"ZEST"},
                         "points":[],"extensions":{"org.pomerand":{"testKind":"threshold"}}})");
    QTest::newRow("point without place") << QByteArray(
        R"({"createdAt":"2024-04-15T14:03:27+09:00","test":{"eye":"right","pattern":"24-2","strategy":"ZEST"},
                         "points":[{"sensitivityDb":30}],"extensions":{"org.pomerand":{"testKind":"threshold"}}})");
    QTest::newRow("unknown pattern") << QByteArray(
        R"({"createdAt":"2024-04-15T14:03:27+09:00","test":{"eye":"right","pattern":"30-2","strategy":"ZEST"},
                         "points":[{"sensitivityDb":30,"_xDeg":3,"_yDeg":3}],"extensions":{"org.pomerand":{"testKind":"threshold"}}})");
    QTest::newRow("both eyes") << QByteArray(
        R"({"createdAt":"2024-04-15T14:03:27+09:00","test":{"eye":"both","pattern":"24-2","strategy":"ZEST"},
                         "points":[{"sensitivityDb":30,"_xDeg":3,"_yDeg":3}],"extensions":{"org.pomerand":{"testKind":"threshold"}}})");
}

// The same message is expected whatever the reason, so a caller cannot tell from it which part of
// the file was at fault.
void TestThresholdOvfx::refusesOtherFiles()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!readThresholdOvfx(bytes, &error));
    QCOMPARE(error, ThresholdFileRefusal.toString());
}

void TestThresholdOvfx::keptThreshold_rebuildsTheReport_data()
{
    QTest::addColumn<ThresholdCase>("scenario");
    QTest::addColumn<QDateTime>("when");
    const QDateTime tokyo(QDate(2024, 4, 15), QTime(14, 3, 27), QTimeZone(9 * 3600));
    ThresholdCase ten;
    ten.grid = ThresholdGrid::Central10_2;
    ThresholdCase left;
    left.side = -1;
    left.field = SimulatedField::EarlyArcuate;
    ThresholdCase stopped;
    stopped.stopAfter = 120;
    ThresholdCase checks;
    checks.checks = true;
    checks.field = SimulatedField::Advanced;
    // Together with the checks switched on, this gives the reliability lines something to show;
    // the test requires at least one judged fixation check.
    checks.fixationLossRate = 0.3;
    ThresholdCase tenLeftChecks{ThresholdGrid::Central10_2, -1, true, SimulatedField::Normal};
    tenLeftChecks.seed = 17;
    QTest::newRow("24-2 normal") << ThresholdCase() << tokyo;
    QTest::newRow("10-2") << ten << tokyo;
    QTest::newRow("left eye, early arcuate") << left << tokyo;
    QTest::newRow("stopped") << stopped << tokyo;
    QTest::newRow("checks on, advanced field") << checks << tokyo;
    // In UTC this moment is 04:59:59 on 1 January 2025, so a start time converted on the way would
    // show another day and year in the report.
    QTest::newRow("10-2 left, checks on, west of UTC")
        << tenLeftChecks << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone(-5 * 3600));
}

// What the report window showed at a test's end, built again from the test's export alone.
void TestThresholdOvfx::keptThreshold_rebuildsTheReport()
{
    QFETCH(ThresholdCase, scenario);
    QFETCH(QDateTime, when);
    const SimulatedThreshold test(scenario, when);
    const ThresholdRun &run = test.run();
    QString error;
    const std::optional<KeptThreshold> kept = readKeptThreshold(test.bytes(), &error);
    QVERIFY2(kept, qPrintable(error));
    // A successful read must leave the error text untouched.
    QVERIFY(error.isEmpty());

    const DateTimeFormats formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};
    // Both sides use the same formats and functions, so a difference in the lines can only come
    // from the data that was read back.
    QCOMPARE(thresholdReportLines(kept->info, kept->pattern, kept->results, formats),
             thresholdReportLines(test.info(), run.pattern(), run.results(), formats));
    QCOMPARE(thresholdReliabilityLines(kept->reliability),
             thresholdReliabilityLines(run.reliability()));
    QCOMPARE(thresholdResultImage(QSize(420, 210), kept->pattern, kept->results),
             thresholdResultImage(QSize(420, 210), run.pattern(), run.results()));
    // To the last bit, not only as far as the report rounds.
    const QList<LocationResult> results = run.results();
    QCOMPARE(kept->results.size(), results.size());
    for (int i = 0; i < results.size(); ++i) {
        // The sensitivityDb of a point may be up to 0.05 dB off the estimate, so agreement this
        // close cannot come from that rounded value alone.
        QCOMPARE(kept->results.at(i).estimateDb, results.at(i).estimateDb);
        QCOMPARE(kept->results.at(i).sdDb, results.at(i).sdDb);
        QCOMPARE(kept->results.at(i).presentations, results.at(i).presentations);
        QCOMPARE(kept->results.at(i).belowRange, results.at(i).belowRange);
        QCOMPARE(kept->results.at(i).finished, results.at(i).finished);
    }
    QCOMPARE(kept->pattern.grid(), run.pattern().grid());
    QCOMPARE(kept->pattern.side(), run.pattern().side());
    QCOMPARE(kept->info.eye, test.info().eye);
    QCOMPARE(kept->info.distancePixels, test.info().distancePixels);
    QCOMPARE(kept->info.presentations, test.info().presentations);
    QCOMPARE(kept->info.durationMs, test.info().durationMs);
    QCOMPARE(kept->start, when);
    // QDateTime's equality ignores the offset: 14:03:27+09:00 equals 05:03:27 UTC. The report
    // shows local time, so the offset is compared as well.
    QCOMPARE(kept->start.offsetFromUtc(), when.offsetFromUtc());
    QCOMPARE(kept->stopped, scenario.stopAfter >= 0);
    QCOMPARE(kept->reliability.checksOn, scenario.checks);
    // Keeps the comparison of the reliability lines from passing on counts that are all zero.
    if (scenario.checks)
        QVERIFY(kept->reliability.fixationLosses.judged > 0);
}

// Each row edits the text of a good export at the first place where from occurs. The patterns
// include the space after the colon, so they depend on the export being written as indented JSON.
void TestThresholdOvfx::keptThreshold_refusesValuesItsAnswersDoNotGive_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("stillThreshold");
    // Puts a 1 before the first value, so 27.3 would become 127.3, which the recorded answers do
    // not lead to.
    QTest::newRow("a value changed")
        << QByteArray("\"sensitivityDb\": ") << QByteArray("\"sensitivityDb\": 1") << true;
    // Renaming the key hides the first recorded response while the text stays valid JSON.
    QTest::newRow("an answer taken away")
        << QByteArray("\"responseMs\": ") << QByteArray("\"_responseMs\": ") << true;
    // Puts a 9 before the index: 0 becomes 90 and 12 becomes 912, both past the 54 locations of
    // the 24-2 pattern.
    QTest::newRow("a location beyond the pattern")
        << QByteArray("\"location\": ") << QByteArray("\"location\": 9") << true;
    QTest::newRow("a grey below the background")
        << QByteArray("\"grey\": ") << QByteArray("\"grey\": -") << true;
    // Drops the minus sign, which mirrors the first location left of centre to the right: -9
    // becomes 9.
    QTest::newRow("a location's place")
        << QByteArray("\"_xDeg\": -") << QByteArray("\"_xDeg\": ") << true;
    QTest::newRow("a blind spot moved")
        << QByteArray("\"_blindSpot\": false") << QByteArray("\"_blindSpot\": true ") << true;
    QTest::newRow("no viewing distance")
        << QByteArray("\"viewingDistancePx\"") << QByteArray("\"viewingDistance\"") << true;
    // The only row in which isThresholdExport must say no as well.
    QTest::newRow("another kind of test") << QByteArray("\"testKind\": \"threshold\"")
                                          << QByteArray("\"testKind\": \"screening\"") << false;
}

void TestThresholdOvfx::keptThreshold_refusesValuesItsAnswersDoNotGive()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, stillThreshold);
    const SimulatedThreshold test({});
    QByteArray bytes = test.bytes();
    const qsizetype at = bytes.indexOf(from);
    // Guards against a row that no longer matches the export's text; the edit would then have no
    // valid position.
    QVERIFY(at >= 0);
    bytes.replace(at, from.size(), to);
    QString error;
    QVERIFY(!readKeptThreshold(bytes, &error));
    QCOMPARE(error, ThresholdFileRefusal.toString());
    // Recognising the kind of test is separate from accepting it: an export with altered values
    // still counts as a threshold test, although readKeptThreshold refuses it.
    QCOMPARE(isThresholdExport(bytes), stillThreshold);
    // The unedited bytes must still be read, which shows that the edit caused the refusal. It also
    // covers a call without an error string.
    QVERIFY(readKeptThreshold(test.bytes(), nullptr));
}

QTEST_MAIN(TestThresholdOvfx)
#include "tst_thresholdovfx.moc"
