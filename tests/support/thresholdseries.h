#pragma once

// A person followed over a year: six threshold tests two months apart, each run to its end
// with a simulated person and exported as the program exports it. The person loses sight in a
// superior nasal arcuate area from one test to the next, or not at all.

#include "display/degreegeometry.h"
#include "results/ovfxexport.h"
#include "results/thresholdovfx.h"
#include "run/simulatedperson.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QTimeZone>

#include <optional>
#include <random>
#include <vector>

/// The screen the series is taken on: 800 by 600 pixels, 21.17 cm wide.
inline const ThresholdScreen ThresholdSeriesScreen{QSize(800, 600), 21.17};

/// A superior nasal arcuate area of the right eye's 24-2 pattern: the arc at 9° to 15° above
/// fixation on the nasal side and its nasal step just above the horizontal, seven neighbours in
/// the upper half of the field.
inline const QList<QPointF> ThresholdSeriesArcuate{{-9, 9},   {-15, 9}, {-21, 9}, {-9, 15},
                                                   {-15, 15}, {-21, 3}, {-27, 3}};

/// One test of the series: when it started, its eye as the history names it (0 right, 1 left)
/// and its export.
struct ThresholdSeriesTest
{
    QDateTime start;
    int side = 0;
    QByteArray bytes;
};

/// Six tests of the right eye's 24-2 pattern, two months apart from 1 April 2025 on, ten in
/// the morning in Japan; at the locations of the arcuate area the person loses lossPerTest dB
/// from one test to the next. Every random draw comes from seed. Nothing when a test does not
/// run to its end.
inline std::optional<std::vector<ThresholdSeriesTest>> thresholdPersonSeries(unsigned seed,
                                                                             double lossPerTest)
{
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, 1);
    std::mt19937 fieldRandom(seed);
    const std::vector<double> field = simulatedField(SimulatedField::Normal, pattern, fieldRandom);
    std::vector<ThresholdSeriesTest> series;
    for (int k = 0; k < 6; ++k) {
        PersonTraits traits;
        traits.sensitivityDb = field;
        for (int i = 0; i < pattern.size(); ++i)
            if (ThresholdSeriesArcuate.contains(pattern.at(i).degrees))
                traits.sensitivityDb[size_t(i)] -= lossPerTest * k;
        SimulatedPerson person(traits, seed * 100 + unsigned(k));
        ThresholdRun run(person);
        run.seed(seed * 100 + 50 + unsigned(k));
        run.start(pattern, ThresholdOptions{}, 0);
        runWithPerson(run, person);
        if (run.record().ending != ThresholdEnding::Completed)
            return std::nullopt;

        ThresholdResultInfo info;
        info.eye = QStringLiteral("右目");
        info.when =
            QDateTime(QDate(2025, 4, 1).addMonths(2 * k), QTime(10, 0), QTimeZone(9 * 3600));
        info.distancePixels = blindSpotViewingDistance(ThresholdSeriesScreen.areaPixels.width());
        info.presentations = run.testPresentations();
        info.durationMs = run.record().durationMs();
        series.push_back(
            {info.when, 0,
             thresholdOvfxExport(run, info, ThresholdSeriesScreen, freshOvfxExportInfo())});
    }
    return series;
}
