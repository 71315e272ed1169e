/*
 * Checks an adaptive threshold search that keeps a probability for each whole-dB threshold and
 * sharpens it with seen or missed answers. The free functions for the prior and the chance of
 * seeing are tested on their own. The search is then driven as a caller would: read wantedDb(),
 * pass the shown level and the answer to update(), and repeat until isFinished(). Lower dB means a
 * stronger spot throughout, so a miss pulls the mean down. Each stopping rule has a test whose
 * settings or answers keep the other rules from ending the run first.
 */
#include "display/stimulusscale.h"
#include "run/zest.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A screen's range of 11.2 to 39.3 dB, as the spots of this program reach.
ZestSettings screenSettings()
{
    ZestSettings settings;
    settings.prior = zestPrior(9);
    settings.brightestDb = brightestDecibels();
    settings.dimmestDb = dimmestDecibels();
    return settings;
}

// A prior with all its weight on one threshold of the domain.
std::vector<double> certainPrior(int thresholdDb)
{
    // All other weights are zero, so the mean is exactly thresholdDb and the spread is 0.
    std::vector<double> prior(ZestDomainSize, 0.0);
    // The index is the distance from the low end of the domain. The threshold must lie inside the
    // domain, because a lower one would wrap to a huge index.
    prior[static_cast<size_t>(thresholdDb - ZestDomainLowDb)] = 1;
    return prior;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs its namesake once per row. The slots
// share no members; each builds its own Zest, so their order does not matter.
class TestZest : public QObject
{
    Q_OBJECT

private slots:
    void priorHasANormalAndADamagedMode_data();
    void priorHasANormalAndADamagedMode();
    void seeingChance_data();
    void seeingChance();
    void meanAndSpreadOfTheProbabilities();
    void answersMoveTheMean();
    void wantedIsTheMeanClampedToTheScreen_data();
    void wantedIsTheMeanClampedToTheScreen();
    void stopsWhenNarrow();
    void stopsAfterTenPresentations();
    void stopsAfterTwoMissesOfTheBrightestSpot();
    void missesOfWeakerSpotsDoNotCountAsBrightest();
    void belowRangeWhenTheMeanIsUnderTheBrightestSpot();
};

void TestZest::priorHasANormalAndADamagedMode_data()
{
    QTest::addColumn<double>("eccentricity");
    QTest::newRow("1") << 1.0;
    QTest::newRow("9") << 9.0;
    QTest::newRow("27.2") << 27.166;
}

void TestZest::priorHasANormalAndADamagedMode()
{
    QFETCH(double, eccentricity);
    const std::vector<double> prior = zestPrior(eccentricity);
    QCOMPARE(int(prior.size()), ZestDomainSize);
    QVERIFY(std::abs(std::accumulate(prior.begin(), prior.end(), 0.0) - 1) < 1e-12);
    // Strictly positive, because under Bayes' rule a threshold with zero probability stays at zero
    // whatever the answers.
    QVERIFY(*std::min_element(prior.begin(), prior.end()) > 0);
    // Local maxima: the normal mode's and the damaged mode's, nothing else.
    QList<int> peaks;
    // Both ends are skipped since they lack a neighbour. The >= on the right counts a top of two
    // equal values once, at its left value.
    for (size_t i = 1; i + 1 < prior.size(); ++i)
        if (prior[i] > prior[i - 1] && prior[i] >= prior[i + 1])
            peaks << ZestDomainLowDb + int(i);
    QCOMPARE(peaks.size(), 2);
    // Peaks fall on whole dB while the modes need not, and each mode's tail can shift the other's
    // peak a little, hence the tolerance of 1 dB.
    QVERIFY(std::abs(peaks[0] - PriorDamagedMeanDb) <= 1);
    QVERIFY(std::abs(peaks[1] - normalSensitivity(eccentricity)) <= 1);
    // The normal mode holds PriorNormalWeight of the prior, within its tails.
    double aboveMiddle = 0;
    for (size_t i = 0; i < prior.size(); ++i)
        if (ZestDomainLowDb + int(i) > normalSensitivity(eccentricity) - 3 * PriorNormalSdDb)
            aboveMiddle += prior[i];
    // A normal curve keeps about 99.9 % of its weight above three spreads under its mean; the 0.05
    // also leaves room for the damaged mode's tail.
    QVERIFY(std::abs(aboveMiddle - PriorNormalWeight) < 0.05);
}

void TestZest::seeingChance_data()
{
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<double>("chance");
    // Spread 1 dB, floor 0.03, ceiling 0.95.
    QTest::newRow("at threshold: halfway") << 25.0 << 25.0 << 0.03 + 0.92 * 0.5;
    // The curve covers 1 - 0.03 - 0.05 = 0.92. A spot 1 dB stronger than the threshold is one
    // spread up the normal distribution: 0.03 + 0.92 * 0.8413 = 0.804.
    QTest::newRow("one sd stronger") << 24.0 << 25.0 << 0.03 + 0.92 * 0.841344746;
    QTest::newRow("one sd weaker") << 26.0 << 25.0 << 0.03 + 0.92 * 0.158655254;
    QTest::newRow("far stronger: ceiling") << 5.0 << 25.0 << 0.95;
    QTest::newRow("far weaker: floor") << 39.0 << 25.0 << 0.03;
}

void TestZest::seeingChance()
{
    QFETCH(double, shown);
    QFETCH(double, threshold);
    QFETCH(double, chance);
    // The :: is needed because the test slot of the same name hides the free function.
    QVERIFY(std::abs(::seeingChance(shown, threshold, 1, 0.03, 0.05) - chance) < 1e-8);
}

void TestZest::meanAndSpreadOfTheProbabilities()
{
    ZestSettings settings = screenSettings();
    std::vector<double> prior(ZestDomainSize, 0.0);
    prior[size_t(20 - ZestDomainLowDb)] = 1;
    prior[size_t(30 - ZestDomainLowDb)] = 3; // weights need not sum to 1
    settings.prior = prior;
    const Zest zest(settings);
    // (1 * 20 + 3 * 30) / 4 = 27.5. The distances from it are 7.5 and 2.5 dB, whose squares 56.25
    // and 6.25 give the variance below, 18.75.
    QCOMPARE(zest.meanDb(), 27.5);
    QVERIFY(std::abs(zest.sdDb() - std::sqrt(0.25 * 56.25 + 0.75 * 6.25)) < 1e-12);
    QCOMPARE(zest.wantedDb(), 27.5);
    QCOMPARE(zest.presentations(), 0);
}

void TestZest::answersMoveTheMean()
{
    Zest seen(screenSettings());
    Zest missed(screenSettings());
    const double before = seen.meanDb();
    seen.update(seen.wantedDb(), true);
    missed.update(missed.wantedDb(), false);
    QVERIFY(seen.meanDb() > before);
    QVERIFY(missed.meanDb() < before);
    QCOMPARE(seen.presentations(), 1);
    const double sum =
        std::accumulate(seen.probabilities().begin(), seen.probabilities().end(), 0.0);
    // The probabilities must sum to 1 again after an answer.
    QVERIFY(std::abs(sum - 1) < 1e-12);
}

void TestZest::wantedIsTheMeanClampedToTheScreen_data()
{
    QTest::addColumn<int>("certainDb");
    QTest::addColumn<double>("wanted");
    QTest::newRow("40: the dimmest spot") << 40 << dimmestDecibels();
    QTest::newRow("-5: the brightest spot") << -5 << brightestDecibels();
    // 11 and 12 lie on either side of the brightest spot at about 11.2 dB, as 39 and 40 do around
    // the dimmest at about 39.3 dB.
    QTest::newRow("11: the brightest spot") << 11 << brightestDecibels();
    QTest::newRow("12: itself") << 12 << 12.0;
    QTest::newRow("39: itself") << 39 << 39.0;
}

void TestZest::wantedIsTheMeanClampedToTheScreen()
{
    QFETCH(int, certainDb);
    QFETCH(double, wanted);
    ZestSettings settings = screenSettings();
    settings.prior = certainPrior(certainDb);
    QCOMPARE(Zest(settings).wantedDb(), wanted);
}

void TestZest::stopsWhenNarrow()
{
    // A person of 30 dB who answers as a steep curve says: seen below, not seen above.
    Zest zest(screenSettings());
    while (!zest.isFinished()) {
        // An unfinished search must still be wide, so the run may not go on once the spread is
        // under 1.5 dB.
        QVERIFY(zest.sdDb() >= 1.5);
        zest.update(zest.wantedDb(), zest.wantedDb() <= 30);
    }
    QVERIFY(zest.sdDb() < 1.5);
    // Fewer than ten presentations shows that the spread ended the run, not the count.
    QVERIFY(zest.presentations() < 10);
    QVERIFY(std::abs(zest.estimateDb() - 30) < 2);
}

void TestZest::stopsAfterTenPresentations()
{
    // So flat a curve that ten answers cannot narrow the function to 1.5 dB.
    ZestSettings settings = screenSettings();
    settings.fosSdDb = 10;
    Zest zest(settings);
    for (int k = 0; k < 9; ++k) {
        // Alternating answers, starting with a seen one, keep the mean from sliding to the
        // brightest spot, where two misses would end the run early.
        zest.update(zest.wantedDb(), k % 2 == 0);
        QVERIFY2(!zest.isFinished(), qPrintable(QString::number(k)));
    }
    zest.update(zest.wantedDb(), true);
    QVERIFY(zest.sdDb() >= 1.5);
    QVERIFY(zest.isFinished());
    QCOMPARE(zest.presentations(), 10);
}

void TestZest::stopsAfterTwoMissesOfTheBrightestSpot()
{
    ZestSettings settings = screenSettings();
    settings.fosSdDb = 6; // wide enough that the spread alone does not stop it
    Zest zest(settings);
    // The brightest level is passed directly instead of wantedDb(), so the misses count from the
    // first presentation.
    zest.update(brightestDecibels(), false);
    QCOMPARE(zest.brightestMisses(), 1);
    QVERIFY(zest.sdDb() >= 1.5);
    QVERIFY(!zest.isFinished());
    zest.update(brightestDecibels(), false);
    QCOMPARE(zest.brightestMisses(), 2);
    QVERIFY(zest.sdDb() >= 1.5);
    QVERIFY(zest.isFinished());
}

void TestZest::missesOfWeakerSpotsDoNotCountAsBrightest()
{
    ZestSettings settings = screenSettings();
    settings.fosSdDb = 6;
    Zest zest(settings);
    // Even 0.01 dB weaker than the brightest spot does not count, and neither does the seen answer
    // after it; only the last miss does.
    zest.update(brightestDecibels() + 0.01, false);
    zest.update(brightestDecibels(), true);
    zest.update(brightestDecibels(), false);
    QCOMPARE(zest.brightestMisses(), 1);
    QVERIFY(!zest.isFinished());
}

void TestZest::belowRangeWhenTheMeanIsUnderTheBrightestSpot()
{
    Zest zest(screenSettings());
    // Constant misses drive the mean under the screen's range. wantedDb() then stays clamped to
    // the brightest spot, and the second miss there ends the run.
    while (!zest.isFinished())
        zest.update(zest.wantedDb(), false);
    QCOMPARE(zest.brightestMisses(), 2);
    QVERIFY(zest.estimateDb() < brightestDecibels());
    QVERIFY(zest.isBelowRange());

    ZestSettings settings = screenSettings();
    // No answers are needed here: the prior's mean alone decides, with 12 just inside the range
    // and 11 just under it.
    settings.prior = certainPrior(12);
    QVERIFY(!Zest(settings).isBelowRange());
    settings.prior = certainPrior(11);
    QVERIFY(Zest(settings).isBelowRange());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestZest)
#include "tst_zest.moc"
