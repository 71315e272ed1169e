#pragma once

#include "results/report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Threshold results of one eye and one pattern over time.
//
// Definitions, for tests ordered by their start time (equal times keep the given order):
// - A test is usable when its reliability checks passed; the others are listed but left out
//   of the baseline, the change map, the slope of the mean and the regression.
// - A value reported below the screen's range (「<11」) counts as the screen's floor value in
//   decibels, wherever it enters a mean, a difference or a regression.
// - Times are in years: days between start times / 365.25.
// - The baseline of a location is the mean of its values in the first two usable tests; its
//   change is the latest usable test's value minus the baseline, rounded to whole decibels
//   (a half away from zero). A location whose baseline and latest value are all below the
//   range shows no number: it was below the range and still is. Two usable tests give a map,
//   the second then being the latest.
// - The mean sensitivity of a test is the mean over its locations outside the blind spot.
//   Its slope (least squares, dB/year) with a 95 % interval from Student's t with n - 2
//   degrees of freedom is given from five usable tests on whose first and last start lie at
//   least six calendar months apart.
// - Pointwise linear regression (Gardiner & Crabb, Invest Ophthalmol Vis Sci 2002;43:1400;
//   Nouri-Mahdavi et al., Arch Ophthalmol 2007;125:1176, who compare criteria of this kind):
//   from five usable tests on, each location's sensitivity is fitted against time by least
//   squares; the location is worsening when its slope is at most -1 dB/year and the one-sided
//   p of a t test of the slope (n - 2 degrees of freedom) is below 0.01. The worsening
//   locations need not be neighbours. Blind-spot locations are fitted but never worsening.
// - The verdict: three or more worsening locations give a possible change. The previous
//   evaluation is the same regression on the usable tests without the latest usable one (it
//   needs five of them too); three or more locations worsening both now and at the previous
//   evaluation give a stronger suspicion. So a stronger suspicion needs six usable tests.
//   Fewer than five usable tests: no verdict.
// - Limits: values clamped at the floor flatten a slope, so a location falling below the
//   range is found late or not at all; with five tests the t test has only three degrees of
//   freedom, and a single deviant test can make or break a location.

/// One location's value in one threshold test.
struct ThresholdValue
{
    double xDeg = 0;         ///< horizontal place as the person sees it, in degrees
    double yDeg = 0;         ///< vertical place, in degrees
    double db = 0;           ///< estimated sensitivity in dB; not read when belowFloor
    bool belowFloor = false; ///< reported below the screen's range (「<11」)
    bool blindSpot = false;  ///< lies at the blind spot: shown, left out of every index
};

/// One threshold test of the series.
struct ThresholdTest
{
    QDateTime start;
    QString fileName;   ///< the file's name without its folder, for the list of tests
    bool usable = true; ///< false when its reliability checks failed
    std::vector<ThresholdValue> values; ///< the pattern's locations, the same order in every test
};

/// A least-squares line through points (time in years, sensitivity in dB).
struct LinearFit
{
    int n = 0;             ///< points fitted
    double slope = 0;      ///< dB/year
    double intercept = 0;  ///< dB at time 0
    double slopeError = 0; ///< standard error of the slope, dB/year
    double pDecline = 0;   ///< one-sided p that a zero slope gives one this low or lower
    double low95 = 0;      ///< lower end of the slope's two-sided 95 % interval, dB/year
    double high95 = 0;     ///< upper end, dB/year
};

/// The least-squares line through (years[i], db[i]); none for fewer than three points or when
/// all times are equal. The slope's t has n - 2 degrees of freedom; a perfect fit gives a
/// pDecline of 0 for a falling line, 1 for a rising one and 0.5 for a flat one.
std::optional<LinearFit> fitLine(const std::vector<double> &years, const std::vector<double> &db);

/// Whether a fitted location is worsening: slope <= -1 dB/year and pDecline < 0.01.
bool isWorsening(const LinearFit &fit);

/// What the change map and the regression say of one location.
struct LocationTrend
{
    double xDeg = 0;
    double yDeg = 0;
    bool blindSpot = false;
    std::optional<int> change;    ///< latest minus baseline in whole dB; none without a map
    bool stillBelowFloor = false; ///< below the range in the baseline and the latest: no number
    std::optional<LinearFit> fit; ///< over the usable tests, from five of them on
    bool worsening = false;       ///< at the latest evaluation; never in the blind spot
};

/// What the regression says of the series.
enum class TrendVerdict
{
    TooFew,   ///< fewer than five usable tests
    NoChange, ///< fewer than three worsening locations
    Possible, ///< three or more worsening locations
    Strong,   ///< three or more locations worsening now and at the previous evaluation
};

/// One test's point of the mean-sensitivity plot.
struct MeanPoint
{
    QDateTime start;
    double meanDb = 0; ///< over the locations outside the blind spot, floor values as the floor
    bool usable = true;
};

/// Threshold tests of one eye and one pattern set against each other.
struct ThresholdTrend
{
    QString refusal;                  ///< set, and nothing else, when the tests' locations differ
    std::vector<ThresholdTest> tests; ///< by start time, the latest last
    int usableTests = 0;
    int leftOut = 0;           ///< tests left out for their reliability
    bool hasChangeMap = false; ///< two or more usable tests
    std::vector<LocationTrend> locations;
    std::vector<MeanPoint> means;     ///< one per test, in order
    std::optional<LinearFit> meanFit; ///< the mean's slope, when enough tests span enough time
    TrendVerdict verdict = TrendVerdict::TooFew;
    int worseningNow = 0;       ///< worsening locations at the latest evaluation
    int worseningBothTimes = 0; ///< of these, also worsening at the previous evaluation
};

/// Sets the tests against each other, in any order; floorDb is the screen's floor in dB, the
/// value a location below the range counts as.
ThresholdTrend analyseThresholdTrend(std::vector<ThresholdTest> tests, double floorDb);

/// Texts of a threshold comparison as the window and the printout show them.
namespace thresholdtrendtext {

/// The verdict line.
QString verdict(const ThresholdTrend &trend);
/// The advice that goes with the verdict; empty where there is none.
QString advice(const ThresholdTrend &trend);
/// The slope of the mean with its interval, or what it needs.
QString meanSlope(const ThresholdTrend &trend);
/// A location's text on the change map: "+2", "0", "-3", or 「<11」 when still below range.
QString changeLabel(const LocationTrend &location);
/// One line per test: date, mean sensitivity and file name, marked when left out.
QStringList testLines(const ThresholdTrend &trend, const DateTimeFormats &formats);

} // namespace thresholdtrendtext
