// Exports of simulated threshold tests: their content, and reading them back. Each export is
// also written to POMERAND_OVFX_DIR (a temporary folder without it) for CTest's validator.

#include "display/stimulusscale.h"
#include "results/thresholdovfx.h"
#include "run/simulatedperson.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Case
{
    ThresholdGrid grid = ThresholdGrid::Central24_2;
    int side = 1;
    bool checks = false;
    SimulatedField field = SimulatedField::Normal;
    int stopAfter = -1; ///< presentations before a stop; -1 runs to the end
};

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

private:
    QTemporaryDir m_fallback;
    QString m_folder;
};

void TestThresholdOvfx::initTestCase()
{
    m_folder = qEnvironmentVariable("POMERAND_OVFX_DIR", m_fallback.path());
    QVERIFY(QDir().mkpath(m_folder));
}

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

void TestThresholdOvfx::exportAndReadBack()
{
    QFETCH(QString, name);
    QFETCH(Case, scenario);
    const ThresholdPattern pattern(scenario.grid, scenario.side);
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
        while (run.record().presentations.size() < scenario.stopAfter) {
            const qint64 at = run.nextOnsetMs();
            for (const qint64 press : person.pressesBefore(at))
                run.press(press);
            run.advance(at);
        }
        run.stop(run.nextOnsetMs() - 100);
    }
    const ThresholdResultInfo info = infoFor(run);
    const QByteArray bytes = thresholdOvfxExport(run, info, Screen, ExportInfo);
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
    QCOMPARE(root.value("createdAt").toString(), QStringLiteral("2024-04-15T14:03:27+09:00"));
    const QJsonArray stimuli = root.value("stimuli").toArray();
    QCOMPARE(stimuli.size(), 1);
    QCOMPARE(stimuli.at(0).toObject().value("sizeDeg").toDouble(), SpotDiameterDegrees);
    const QJsonArray points = root.value("points").toArray();
    QCOMPARE(points.size(), pattern.size());
    const QList<LocationResult> results = run.results();
    int below = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QJsonObject point = points.at(i).toObject();
        const LocationResult &result = results.at(i);
        QCOMPARE(point.value("_belowRange").toBool(), result.belowRange);
        QCOMPARE(point.value("_blindSpot").toBool(), pattern.at(i).blindSpot);
        const double db = point.value("sensitivityDb").toDouble();
        if (result.belowRange) {
            ++below;
            QCOMPARE(db, std::round(brightestDecibels() * 10) / 10);
        } else {
            QVERIFY(std::abs(db - result.estimateDb) <= 0.05);
        }
        // The direction the person sees the location in: 0° to the right, 90° up.
        const QPointF d = pattern.at(i).degrees;
        const double meridian = point.value("meridianDeg").toDouble() * 3.14159265358979 / 180;
        const double eccentricity = point.value("eccentricityDeg").toDouble();
        QVERIFY(std::abs(eccentricity * std::cos(meridian) - d.x()) < 0.01);
        QVERIFY(std::abs(eccentricity * std::sin(meridian) - d.y()) < 0.01);
    }
    if (scenario.field == SimulatedField::Advanced)
        QVERIFY(below > 0);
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
    QCOMPARE(read->test.start, info.when);
    QCOMPARE(int(read->test.values.size()), pattern.size());
    for (int i = 0; i < pattern.size(); ++i) {
        const ThresholdValue &v = read->test.values.at(size_t(i));
        QCOMPARE(QPointF(v.xDeg, v.yDeg), pattern.at(i).degrees);
        QCOMPARE(v.belowFloor, results.at(i).belowRange);
        QCOMPARE(v.blindSpot, pattern.at(i).blindSpot);
        if (!v.belowFloor)
            QVERIFY(std::abs(v.db - results.at(i).estimateDb) <= 0.05);
    }
    const ReliabilitySummary summary = run.reliability();
    QCOMPARE(read->reliability.checksOn, scenario.checks);
    QCOMPARE(read->reliability.fixationLosses.judged, summary.fixationLosses.judged);
    QCOMPARE(read->reliability.falsePositives.failed, summary.falsePositives.failed);
    QCOMPARE(read->reliability.falseNegatives.judged, summary.falseNegatives.judged);
    QCOMPARE(read->test.usable, !checksFailed(summary));
}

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

void TestThresholdOvfx::refusesOtherFiles()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!readThresholdOvfx(bytes, &error));
    QCOMPARE(error, ThresholdFileRefusal.toString());
}

QTEST_MAIN(TestThresholdOvfx)
#include "tst_thresholdovfx.moc"
