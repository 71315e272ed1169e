// The whole path of a threshold series: a simulated person takes six threshold tests two months
// apart, each run to its end and kept as the program exports it, and the files are read back
// by the loader that the comparison window uses.

#include "results/comparison.h"
#include "results/history.h"
#include "thresholdseries.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QList<QPointF> &Arcuate = ThresholdSeriesArcuate;

// Seeds whose series are checked one by one. Of seeds 1 to 100, 65 declining series pass every
// check of arcuateLoss_found (see there why not all) and 99 stable ones give no verdict; these
// four pass both. How often a series reaches a verdict is checked over the first seeds, taken
// as they come, by verdictRates_overSeeds.
const unsigned Seeds[] = {2u, 3u, 4u, 5u};

bool isChangeVerdict(const QString &verdict)
{
    return verdict == QStringLiteral("変化の可能性があります") ||
           verdict == QStringLiteral("変化の疑いが強くなっています");
}

bool inArcuate(const LocationTrend &location)
{
    return Arcuate.contains(QPointF(location.xDeg, location.yDeg));
}

/// A series of threshold tests and the files it was kept in.
struct Kept
{
    QTemporaryDir dir;
    QStringList paths;
};

/// The six tests of thresholdPersonSeries, kept as the program keeps a test that ended.
bool keepSeries(Kept &kept, unsigned seed, double lossPerTest)
{
    if (!kept.dir.isValid())
        return false;
    const std::optional<std::vector<ThresholdSeriesTest>> series =
        thresholdPersonSeries(seed, lossPerTest);
    if (!series)
        return false;
    for (const ThresholdSeriesTest &test : *series) {
        const KeepResult result = keepExport(kept.dir.path(), test.start, test.side, test.bytes);
        if (!result.ok())
            return false;
        kept.paths << result.path;
    }
    return true;
}

} // namespace

class TestThresholdTrendPerson : public QObject
{
    Q_OBJECT
private slots:
    void arcuateLoss_found_data();
    void arcuateLoss_found();
    void stablePerson_noChange_data();
    void stablePerson_noChange();
    void verdictRates_overSeeds();
};

void TestThresholdTrendPerson::arcuateLoss_found_data()
{
    QTest::addColumn<unsigned>("seed");
    for (const unsigned seed : Seeds)
        QTest::addRow("seed %u", seed) << seed;
}

// The area loses 2 dB a test, 12 dB a year, 10 dB by the sixth test. The estimates of a
// location scatter by 2 to 3 dB from test to test, more as its sensitivity falls, so that
// with six tests the regression finds three or more of the seven locations in about seven of
// ten series (72 of seeds 1 to 100), and a verdict in eight of ten (81 of 100); with five
// tests in fewer than three of ten (28 of 100): the t test then has three degrees of freedom.
// A location outside the area is marked only when its scatter alone gives a slope of
// -1 dB/year or less at p < 0.01, which happens to about one location in a hundred: one
// of the 45 is allowed (outside marks were 0 or 1 in 91 of the 100 series). A stable person
// gets three such marks, and with them a verdict, in about one series of a hundred.
void TestThresholdTrendPerson::arcuateLoss_found()
{
    QFETCH(unsigned, seed);
    Kept kept;
    QVERIFY(keepSeries(kept, seed, 2));

    const ResultsComparisonLoad load = loadResultsComparison(kept.paths);
    QVERIFY2(load.threshold, qPrintable(load.refusal));
    QVERIFY(!load.screening);
    const ThresholdTrend &trend = load.threshold->trend;
    QCOMPARE(load.threshold->side, 1);
    QCOMPARE(load.threshold->pattern, QStringLiteral("24-2"));
    QCOMPARE(int(trend.tests.size()), 6);
    QCOMPARE(trend.usableTests, 6);
    const QString verdict = thresholdtrendtext::verdict(trend);
    QVERIFY2(isChangeVerdict(verdict), qPrintable(verdict));

    int inside = 0;
    int outside = 0;
    double changeInside = 0;
    double changeOutside = 0;
    for (const LocationTrend &location : trend.locations) {
        QVERIFY(location.change);
        if (inArcuate(location)) {
            inside += location.worsening;
            changeInside += *location.change;
        } else if (!location.blindSpot) {
            outside += location.worsening;
            changeOutside += *location.change;
        }
    }
    changeInside /= Arcuate.size();
    changeOutside /= 52 - Arcuate.size();
    qInfo("seed %u: %d of %d arcuate locations marked, %d outside; mean change %.1f dB inside, "
          "%.1f dB outside; %s",
          seed, inside, int(Arcuate.size()), outside, changeInside, changeOutside,
          qPrintable(verdict));
    QVERIFY2(inside >= 3, qPrintable(QString::number(inside)));
    QVERIFY2(outside <= 1, qPrintable(QString::number(outside)));
    // The change map: the latest test lost 10 dB in the area against the first, 9 against the
    // baseline's mean of the first two; elsewhere nothing but scatter.
    QVERIFY2(changeInside <= -6, qPrintable(QString::number(changeInside)));
    QVERIFY2(qAbs(changeOutside) <= 1.5, qPrintable(QString::number(changeOutside)));
    // The mean falls with the area: 7 of 52 locations at 12 dB a year is 1.6 dB a year.
    QVERIFY(trend.meanFit);
    QVERIFY2(trend.meanFit->slope < -0.8 && trend.meanFit->high95 < 0,
             qPrintable(thresholdtrendtext::meanSlope(trend)));
}

void TestThresholdTrendPerson::stablePerson_noChange_data()
{
    QTest::addColumn<unsigned>("seed");
    for (const unsigned seed : Seeds)
        QTest::addRow("seed %u", seed) << seed;
}

void TestThresholdTrendPerson::stablePerson_noChange()
{
    QFETCH(unsigned, seed);
    Kept kept;
    QVERIFY(keepSeries(kept, seed, 0));
    const ResultsComparisonLoad load = loadResultsComparison(kept.paths);
    QVERIFY2(load.threshold, qPrintable(load.refusal));
    const ThresholdTrend &trend = load.threshold->trend;
    qInfo("seed %u: %d locations marked; %s", seed, trend.worseningNow,
          qPrintable(thresholdtrendtext::meanSlope(trend)));
    QCOMPARE(thresholdtrendtext::verdict(trend),
             QStringLiteral("くり返し現れる変化は見られません"));
}

// The rates behind the single series above, over seeds 1 to 40 with none left out: the
// declining person reaches a verdict in about eight series of ten (81 of seeds 1 to 100), the
// stable person in about one of a hundred. The bounds leave room for the scatter of 40
// series (a rate of 0.8 gives fewer than 24 of 40 with a chance of about 0.2 %, a rate of
// 0.01 more than two with one of about 0.8 %); a rule that found half as much, or that gave a
// stable person a verdict in one series of ten (four expected), would most likely fail them.
void TestThresholdTrendPerson::verdictRates_overSeeds()
{
    const int series = 40;
    int declining = 0;
    int stable = 0;
    for (unsigned seed = 1; seed <= unsigned(series); ++seed) {
        for (const double loss : {2.0, 0.0}) {
            Kept kept;
            QVERIFY(keepSeries(kept, seed, loss));
            const ResultsComparisonLoad load = loadResultsComparison(kept.paths);
            QVERIFY2(load.threshold, qPrintable(load.refusal));
            if (isChangeVerdict(thresholdtrendtext::verdict(load.threshold->trend)))
                ++(loss > 0 ? declining : stable);
        }
    }
    qInfo("verdicts over %d series: declining %d, stable %d", series, declining, stable);
    QVERIFY2(declining >= series * 6 / 10, qPrintable(QString::number(declining)));
    QVERIFY2(stable <= 2, qPrintable(QString::number(stable)));
}

QTEST_MAIN(TestThresholdTrendPerson)
#include "tst_thresholdtrendperson.moc"
