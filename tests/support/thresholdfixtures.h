#pragma once

// Threshold tests for the tests of what is kept of them and of their comparison: tests run in
// the core with a simulated person, with their exports, and exports made by hand.

#include "display/degreegeometry.h"
#include "results/thresholdovfx.h"
#include "run/simulatedperson.h"

#include <QDateTime>
#include <QMetaType>
#include <QTimeZone>

#include <memory>
#include <random>

/// What kind of threshold test to run.
struct ThresholdCase
{
    ThresholdGrid grid = ThresholdGrid::Central24_2;
    int side = 1; ///< +1 right eye, -1 left eye
    bool checks = false;
    SimulatedField field = SimulatedField::Normal;
    int stopAfter = -1; ///< presentations before a stop; -1 runs to the end
    /// Chance that the eye is off the cross at a fixation check: high fails the checks.
    double fixationLossRate = 0;
    unsigned seed = 5;
};

Q_DECLARE_METATYPE(ThresholdCase)

/// One threshold test of a simulated person, ended, with what its result states.
class SimulatedThreshold
{
public:
    explicit SimulatedThreshold(const ThresholdCase &scenario,
                                const QDateTime &when = QDateTime(QDate(2024, 4, 15),
                                                                  QTime(14, 3, 27),
                                                                  QTimeZone(9 * 3600)))
        : m_person(traitsFor(scenario), scenario.seed + 1), m_run(m_person)
    {
        const ThresholdPattern pattern(scenario.grid, scenario.side);
        m_run.seed(scenario.seed + 2);
        ThresholdOptions options;
        options.reliabilityChecks = scenario.checks;
        m_run.start(pattern, options, 1000);
        if (scenario.stopAfter < 0) {
            runWithPerson(m_run, m_person);
        } else {
            while (m_run.record().presentations.size() < scenario.stopAfter) {
                const qint64 at = m_run.nextOnsetMs();
                for (const qint64 press : m_person.pressesBefore(at))
                    m_run.press(press);
                m_run.advance(at);
            }
            m_run.stop(m_run.nextOnsetMs() - 100);
        }
        m_info.eye = scenario.side > 0 ? QStringLiteral("右目") : QStringLiteral("左目");
        m_info.when = when;
        m_info.distancePixels = DegreeGeometry(QSize(800, 600)).viewingDistance();
        m_info.presentations = m_run.testPresentations();
        m_info.durationMs = m_run.record().durationMs();
    }

    // The run shows its spots to this object's person: a copy would show them to another's.
    SimulatedThreshold(const SimulatedThreshold &) = delete;
    SimulatedThreshold &operator=(const SimulatedThreshold &) = delete;

    const ThresholdRun &run() const { return m_run; }
    const ThresholdResultInfo &info() const { return m_info; }

    /// The export as the program writes it.
    QByteArray bytes() const
    {
        return thresholdOvfxExport(
            m_run, m_info, {QSize(800, 600), 21.17},
            {QStringLiteral("0b6f2a8e-4c1d-4e5f-9a7b-3c2d1e0f9a8b"), QStringLiteral("1.0")});
    }

private:
    static PersonTraits traitsFor(const ThresholdCase &scenario)
    {
        std::mt19937 random(scenario.seed);
        PersonTraits traits;
        traits.sensitivityDb =
            simulatedField(scenario.field, ThresholdPattern(scenario.grid, scenario.side), random);
        traits.fixationLossRate = scenario.fixationLossRate;
        return traits;
    }

    SimulatedPerson m_person;
    ThresholdRun m_run;
    ThresholdResultInfo m_info;
};

// Threshold exports as Pomerand writes them, made by hand for the comparison tests: an eye, a
// pattern, a start time and a value at each location of the pattern; the parts of the export
// the comparison does not read are left out.

#include "display/stimulusscale.h"
#include "model/thresholdpattern.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>
#include <vector>

/// One threshold test as its export would describe it.
struct ThresholdFixture
{
    int side = 1; ///< +1 right eye, -1 left eye
    ThresholdGrid grid = ThresholdGrid::Central24_2;
    QDateTime start;
    /// dB at each location of the pattern, in its order; a value below the screen's floor
    /// is written as below the range. Empty: 28 dB everywhere.
    std::vector<double> db;
    bool reliabilityFailed = false; ///< the checks were on and crossed their cut-offs
    bool stopped = false;
};

/// A start time months after 1 April 2025, at ten in the morning in Japan.
inline QDateTime thresholdStart(int months)
{
    return QDateTime(QDate(2025, 4, 1).addMonths(months), QTime(10, 0), QTimeZone(9 * 3600));
}

/// The export of test.
inline QByteArray thresholdFixtureOvfx(const ThresholdFixture &test)
{
    const ThresholdPattern pattern(test.grid, test.side);
    const double floorDb = std::round(brightestDecibels() * 10) / 10;
    QJsonArray points;
    for (int i = 0; i < pattern.size(); ++i) {
        const double db = test.db.empty() ? 28.0 : test.db[size_t(i)];
        const bool below = db < floorDb;
        const FieldLocation &location = pattern.at(i);
        points << QJsonObject{{QStringLiteral("stimulusKey"), QStringLiteral("III")},
                              {QStringLiteral("detected"), !below},
                              {QStringLiteral("sensitivityDb"), below ? floorDb : db},
                              {QStringLiteral("_xDeg"), location.degrees.x()},
                              {QStringLiteral("_yDeg"), location.degrees.y()},
                              {QStringLiteral("_belowRange"), below},
                              {QStringLiteral("_blindSpot"), location.blindSpot}};
    }
    QJsonObject own{{QStringLiteral("formatVersion"), 1},
                    {QStringLiteral("testKind"), QStringLiteral("threshold")},
                    {QStringLiteral("pattern"), pattern.name()},
                    {QStringLiteral("stopped"), test.stopped},
                    {QStringLiteral("reliabilityChecks"), test.reliabilityFailed},
                    {QStringLiteral("floorDb"), floorDb}};
    if (test.reliabilityFailed) {
        // Half of the fixation checks lost: far over the cut-off.
        own.insert(QStringLiteral("fixationLosses"),
                   QJsonObject{{QStringLiteral("failed"), 5}, {QStringLiteral("judged"), 10}});
        own.insert(QStringLiteral("falsePositives"),
                   QJsonObject{{QStringLiteral("failed"), 0}, {QStringLiteral("judged"), 10}});
        own.insert(QStringLiteral("falseNegatives"),
                   QJsonObject{{QStringLiteral("failed"), 0}, {QStringLiteral("judged"), 10}});
    }
    const QJsonObject document{
        {QStringLiteral("ovfxVersion"), QStringLiteral("0.5.0")},
        {QStringLiteral("id"), QStringLiteral("7d0c2b9a-5e4f-4a3b-8c1d-2e3f4a5b6c7d")},
        {QStringLiteral("createdAt"), test.start.toString(Qt::ISODate)},
        {QStringLiteral("test"),
         QJsonObject{{QStringLiteral("eye"),
                      test.side > 0 ? QStringLiteral("right") : QStringLiteral("left")},
                     {QStringLiteral("strategy"), QStringLiteral("ZEST")},
                     {QStringLiteral("pattern"), pattern.name()}}},
        {QStringLiteral("points"), points},
        {QStringLiteral("software"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Pomerand")},
                     {QStringLiteral("version"), QStringLiteral("1.0")}}},
        {QStringLiteral("extensions"), QJsonObject{{QStringLiteral("org.pomerand"), own}}},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

/// Six tests of the 24-2 pattern of the right eye, three months apart, 28 dB everywhere but
/// at the locations of declining, which lose perYear dB per year from the first test on.
inline std::vector<ThresholdFixture> thresholdSeries(const std::vector<int> &declining,
                                                     double perYear, int tests = 6)
{
    std::vector<ThresholdFixture> series(static_cast<size_t>(tests));
    const int locations = ThresholdPattern(ThresholdGrid::Central24_2, 1).size();
    for (int k = 0; k < tests; ++k) {
        ThresholdFixture &test = series[size_t(k)];
        test.start = thresholdStart(3 * k);
        test.db.assign(size_t(locations), 28.0);
        const double years = double(thresholdStart(0).msecsTo(test.start)) / (365.25 * 86400000);
        for (const int i : declining)
            test.db[size_t(i)] = 28.0 + perYear * years;
    }
    return series;
}

/// The locations of pattern, in its order, each at db as a threshold series holds them, the
/// blind spot marked.
inline std::vector<ThresholdValue> patternValues(const ThresholdPattern &pattern, double db = 30)
{
    std::vector<ThresholdValue> values;
    for (const FieldLocation &location : pattern.locations())
        values.push_back(
            {location.degrees.x(), location.degrees.y(), db, false, location.blindSpot});
    return values;
}
