#pragma once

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
