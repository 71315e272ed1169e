/*
 * Compares threshold tests of one pattern over time and words the outcome. analyseThresholdTrend
 * checks that the locations match, sorts the tests by start, then fills in the means, the change
 * map, the regressions and the verdict. Tests not marked usable keep their place in the list and
 * in the means, but stay out of the change map, the fits and the verdict. The functions in
 * thresholdtrendtext read the finished trend and compute nothing new.
 */
#include "thresholdtrend.h"

#include "results/studentt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int RegressionTests = 5;
constexpr double WorseningSlope = -1; // dB/year
constexpr double WorseningP = 0.01;   // one-sided
constexpr int WorseningLocations = 3;
// A year of 365.25 days, so that leap years average out in slopes per year.
constexpr double MsecsPerYear = 365.25 * 24 * 3600 * 1000;

// A value below the floor counts as floorDb whatever its db says, so such locations still enter
// means, changes and fits.
double value(const ThresholdValue &v, double floorDb)
{
    return v.belowFloor ? floorDb : v.db;
}

double yearsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / MsecsPerYear;
}

// Each location's line over the first `count` usable tests, none for fewer than five tests.
std::vector<std::optional<LinearFit>> locationFits(const std::vector<const ThresholdTest *> &usable,
                                                   size_t count, double floorDb)
{
    // Reads the first usable test, so usable must not be empty; the caller has at least five.
    const size_t locations = usable.front()->values.size();
    // Starts with an empty fit for each location, so the early return still gives a list that can
    // be indexed by location.
    std::vector<std::optional<LinearFit>> fits(locations);
    if (count < RegressionTests)
        return fits;
    std::vector<double> years;
    for (size_t k = 0; k < count; ++k)
        years.push_back(yearsBetween(usable.front()->start, usable[k]->start));
    std::vector<double> db(count);
    for (size_t i = 0; i < locations; ++i) {
        for (size_t k = 0; k < count; ++k)
            db[k] = value(usable[k]->values[i], floorDb);
        fits[i] = fitLine(years, db);
    }
    return fits;
}

} // namespace

// Least-squares line with a confidence interval for its slope. pDecline is the lower tail of
// Student's t, so it is small for a clear fall and near 1 for a clear rise. Years 0 to 4 with 30,
// 28, 27, 25, 24 dB give slope -1.5, intercept 29.8, slope error 0.1 and a 95% interval of about
// -1.82 to -1.18.
std::optional<LinearFit> fitLine(const std::vector<double> &years, const std::vector<double> &db)
{
    const size_t n = years.size();
    // Two points leave no degrees of freedom (n - 2), and the error below divides by that number.
    if (n < 3 || db.size() != n)
        return std::nullopt;
    double meanX = 0;
    double meanY = 0;
    for (size_t i = 0; i < n; ++i) {
        meanX += years[i];
        meanY += db[i];
    }
    meanX /= n;
    meanY /= n;
    double sxx = 0;
    double sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxx += (years[i] - meanX) * (years[i] - meanX);
        sxy += (years[i] - meanX) * (db[i] - meanY);
    }
    // Zero when all tests share one time, which leaves the slope undefined; written as a negation,
    // the test also turns away NaN.
    if (!(sxx > 0))
        return std::nullopt;
    LinearFit fit;
    fit.n = int(n);
    fit.slope = sxy / sxx;
    fit.intercept = meanY - fit.slope * meanX;
    double residuals = 0;
    for (size_t i = 0; i < n; ++i) {
        const double r = db[i] - fit.intercept - fit.slope * years[i];
        residuals += r * r;
    }
    const double df = double(n) - 2;
    fit.slopeError = std::sqrt(residuals / df / sxx);
    // 97.5% because the interval leaves 2.5% out at each end.
    const double t975 = studentt::quantile(0.975, df);
    fit.low95 = fit.slope - t975 * fit.slopeError;
    fit.high95 = fit.slope + t975 * fit.slopeError;
    // Sums of whole decibels can leave a perfect fit with residuals of rounding size only.
    if (fit.slopeError <= 1e-12 * (std::fabs(fit.slope) + 1))
        fit.pDecline = fit.slope < 0 ? 0 : fit.slope > 0 ? 1 : 0.5;
    else
        fit.pDecline = studentt::cdf(fit.slope / fit.slopeError, df);
    return fit;
}

bool isWorsening(const LinearFit &fit)
{
    // The margin keeps a slope of exactly -1 dB/year, computed with rounding, on the line.
    return fit.slope <= WorseningSlope + 1e-9 && fit.pDecline < WorseningP;
}

ThresholdTrend analyseThresholdTrend(std::vector<ThresholdTest> tests, double floorDb)
{
    ThresholdTrend trend;
    if (tests.empty())
        return trend;
    const size_t locations = tests.front().values.size();
    for (const ThresholdTest &test : tests) {
        bool same = test.values.size() == locations;
        // Positions are compared index by index, so the same locations in another order are
        // refused too; everything below pairs values by index.
        for (size_t i = 0; same && i < locations; ++i)
            same = test.values[i].xDeg == tests.front().values[i].xDeg &&
                   test.values[i].yDeg == tests.front().values[i].yDeg;
        if (!same) {
            trend.refusal = QStringLiteral("検査点の異なる結果は比較できません\n") + test.fileName;
            return trend;
        }
    }
    // Tests with equal start times keep the order in which they were passed.
    std::stable_sort(
        tests.begin(), tests.end(),
        [](const ThresholdTest &a, const ThresholdTest &b) { return a.start < b.start; });
    // Must come after the sort and before usable is filled, since usable points into trend.tests.
    // That list must not change size from here on.
    trend.tests = std::move(tests);

    std::vector<const ThresholdTest *> usable;
    for (const ThresholdTest &test : trend.tests) {
        if (test.usable)
            usable.push_back(&test);
        MeanPoint point{test.start, 0, test.usable};
        int counted = 0;
        for (const ThresholdValue &v : test.values) {
            if (v.blindSpot)
                continue;
            point.meanDb += value(v, floorDb);
            ++counted;
        }
        // A test with blind-spot locations alone would otherwise divide by zero.
        point.meanDb = counted > 0 ? point.meanDb / counted : 0;
        trend.means.push_back(point);
    }
    trend.usableTests = int(usable.size());
    trend.leftOut = int(trend.tests.size() - usable.size());

    for (const ThresholdValue &v : trend.tests.front().values)
        trend.locations.push_back(
            {v.xDeg, v.yDeg, v.blindSpot, std::nullopt, false, std::nullopt, false});
    trend.hasChangeMap = usable.size() >= 2;
    if (trend.hasChangeMap) {
        // With just two usable tests the latest is also the second of the baseline: 30 then 26 dB
        // gives a baseline of 28 and a change of -2.
        const ThresholdTest &latest = *usable.back();
        for (size_t i = 0; i < locations; ++i) {
            const ThresholdValue &first = usable[0]->values[i];
            const ThresholdValue &second = usable[1]->values[i];
            const double baseline = (value(first, floorDb) + value(second, floorDb)) / 2;
            LocationTrend &location = trend.locations[i];
            location.change = roundHalfAway(value(latest.values[i], floorDb) - baseline);
            // All three values then equal floorDb and the change is 0, which would look like a
            // stable measurement; the flag lets changeLabel tell them apart.
            location.stillBelowFloor =
                first.belowFloor && second.belowFloor && latest.values[i].belowFloor;
        }
    }

    if (usable.size() >= RegressionTests) {
        std::vector<double> years;
        std::vector<double> means;
        for (const ThresholdTest *test : usable)
            years.push_back(yearsBetween(usable.front()->start, test->start));
        // Means were added in the order of trend.tests, as usable was, so skipping the others
        // lines each mean up with its year.
        for (const MeanPoint &point : trend.means)
            if (point.usable)
                means.push_back(point.meanDb);
        // Counted in calendar months. A shorter span leaves meanFit empty, while the locations are
        // still fitted below.
        if (usable.back()->start >= usable.front()->start.addMonths(6))
            trend.meanFit = fitLine(years, means);

        const auto now = locationFits(usable, usable.size(), floorDb);
        // The same fits without the latest test. With exactly five usable tests this leaves four
        // and gives no fits, so a Strong verdict needs at least six.
        const auto before = locationFits(usable, usable.size() - 1, floorDb);
        for (size_t i = 0; i < locations; ++i) {
            LocationTrend &location = trend.locations[i];
            // A blind-spot location keeps its fit but is not counted as worsening.
            const auto worsening = [&location](const std::optional<LinearFit> &fit) {
                return !location.blindSpot && fit && isWorsening(*fit);
            };
            location.fit = now[i];
            location.worsening = worsening(now[i]);
            trend.worseningNow += location.worsening;
            trend.worseningBothTimes += location.worsening && worsening(before[i]);
        }
        // Strong is tested first because locations worsening both times are also counted in
        // worseningNow.
        trend.verdict = trend.worseningBothTimes >= WorseningLocations ? TrendVerdict::Strong
                        : trend.worseningNow >= WorseningLocations     ? TrendVerdict::Possible
                                                                       : TrendVerdict::NoChange;
    }
    return trend;
}

namespace thresholdtrendtext {

QString verdict(const ThresholdTrend &trend)
{
    switch (trend.verdict) {
    case TrendVerdict::TooFew:
        // When tests were left out, the text adds that the five must have passed the reliability
        // checks, as the list may already show five or more.
        return trend.leftOut > 0
                   ? QStringLiteral("変化の判定には、信頼性の確認で基準を超えなかった閾値検査の"
                                    "結果が5回分以上必要です")
                   : QStringLiteral("変化の判定には5回分以上の閾値検査の結果が必要です");
    case TrendVerdict::NoChange:
        return QStringLiteral("くり返し現れる変化は見られません");
    case TrendVerdict::Possible:
        return QStringLiteral("変化の可能性があります");
    case TrendVerdict::Strong:
        return QStringLiteral("変化の疑いが強くなっています");
    }
    return QString();
}

QString advice(const ThresholdTrend &trend)
{
    switch (trend.verdict) {
    case TrendVerdict::Possible:
    case TrendVerdict::Strong:
        return QStringLiteral("感度が続けて下がっている点があります。眼科の受診をお勧めします。"
                              "この比較は診断の代わりではありません。");
    case TrendVerdict::NoChange:
        return QStringLiteral("この比較は診断の代わりではありません。見え方に気になることが"
                              "あるときは、眼科の受診をお勧めします。");
    // Gives no advice, since no comparison was made.
    case TrendVerdict::TooFew:
        break;
    }
    return QString();
}

QString meanSlope(const ThresholdTrend &trend)
{
    if (!trend.meanFit)
        return QStringLiteral("平均感度の傾きには、6か月以上にわたる5回分以上の閾値検査の結果が"
                              "必要です");
    const auto number = [](double x) { return QString::number(x, 'f', 2); };
    return QStringLiteral("平均感度の傾き: %1 dB/年 (95%信頼区間 %2 ～ %3 dB/年)")
        .arg(number(trend.meanFit->slope), number(trend.meanFit->low95),
             number(trend.meanFit->high95));
}

QString changeLabel(const LocationTrend &location)
{
    // Comes before the change, which is set to 0 for these locations and would be shown as such.
    if (location.stillBelowFloor)
        return QStringLiteral("<11");
    if (!location.change)
        return QString();
    const int change = *location.change;
    // Negative numbers bring their own sign and zero stays bare: "+3", "-2", "0".
    return change > 0 ? QStringLiteral("+%1").arg(change) : QString::number(change);
}

QStringList testLines(const ThresholdTrend &trend, const DateTimeFormats &formats)
{
    QStringList lines;
    for (size_t i = 0; i < trend.tests.size(); ++i) {
        QString line =
            QStringLiteral("%1  平均感度 %2 dB  %3")
                .arg(dateTimeText(trend.tests[i].start, formats),
                     QString::number(trend.means[i].meanDb, 'f', 1), trend.tests[i].fileName);
        if (!trend.tests[i].usable)
            line += QStringLiteral("  [判定に使用せず]");
        lines << line;
    }
    return lines;
}

} // namespace thresholdtrendtext
