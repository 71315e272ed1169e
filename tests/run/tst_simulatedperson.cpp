/*
 * Checks a simulated person against the rates and seeing curve it was configured with, then uses
 * such people to bound the accuracy of whole threshold runs. The small tests show thousands of
 * spots on a 1500 ms clock, collect the presses before the next onset and compare the share
 * answered with the expected probability. The large test draws a field, gives it to a person, lets
 * runWithPerson drive a started run, and compares the results with the drawn truth. Fixed seeds
 * make the random outcomes repeatable, so a tolerance that holds once keeps holding on the same
 * build.
 */
#include "run/simulatedperson.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(SimulatedField)

namespace {

// Shows a test spot of db at location 0 to the person count times, 1500 ms apart; the share
// of spots pressed for within their answer time.
double pressedShare(SimulatedPerson &person, double db, int count)
{
    Stimulus stimulus;
    stimulus.location = 0;
    stimulus.db = db;
    int pressed = 0;
    for (int k = 0; k < count; ++k) {
        // Widened before multiplying so the product is 64-bit. For k = 2 the onset is 3000 and the
        // presses asked for are those before 4500.
        const qint64 onset = 1500 * qint64(k);
        person.present(stimulus, onset);
        bool answered = false;
        // Presses come as absolute times, so the onset is subtracted to get the delay that
        // answersSpot judges. Several presses for one spot still count once.
        for (qint64 at : person.pressesBefore(onset + 1500))
            answered |= answersSpot(at - onset);
        pressed += answered;
    }
    return double(pressed) / count;
}

// One sensitivity means location 0 is the only valid index, which is why the spots shown to these
// people use it.
PersonTraits oneLocation(double sensitivity, double fp, double fn)
{
    PersonTraits traits;
    traits.sensitivityDb = {sensitivity};
    traits.falsePositiveRate = fp;
    traits.falseNegativeRate = fn;
    return traits;
}

// Figures are pooled over all locations of all tests in one measure call, not averaged test by
// test.
struct Accuracy
{
    double mae = 0;         // over locations within the screen's range
    double belowShare = 1;  // truly below range reported "<11"
    double perLocation = 0; // test presentations per location
};

// tests whole 24-2 tests of people with field, seeded from seed on.
Accuracy measure(SimulatedField field, double fp, double fn, int tests, unsigned seed)
{
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, 1);
    double absError = 0;
    int inRange = 0;
    int below = 0;
    int belowReported = 0;
    int presentations = 0;
    for (int i = 0; i < tests; ++i) {
        // Each test takes three consecutive seeds, for field, person and run, so no two generators
        // share one. From 777000, test 0 uses 777000 to 777002 and test 1 starts at 777003.
        std::mt19937 random(seed + 3 * unsigned(i));
        PersonTraits traits;
        traits.sensitivityDb = simulatedField(field, pattern, random);
        traits.falsePositiveRate = fp;
        traits.falseNegativeRate = fn;
        SimulatedPerson person(traits, seed + 3 * unsigned(i) + 1);
        ThresholdRun run(person);
        run.seed(seed + 3 * unsigned(i) + 2);
        run.start(pattern, ThresholdOptions(), 0);
        runWithPerson(run, person);
        const QList<LocationResult> results = run.results();
        for (int k = 0; k < pattern.size(); ++k) {
            if (pattern.at(k).blindSpot)
                continue;
            const double truth = traits.sensitivityDb[size_t(k)];
            // A truth equal to brightestDecibels() counts as in range. The split goes by the
            // truth, so an in-range location wrongly reported as below range still adds its
            // estimate's error.
            if (truth < brightestDecibels()) {
                ++below;
                belowReported += results[k].belowRange;
            } else {
                ++inRange;
                absError += std::abs(results[k].estimateDb - truth);
            }
        }
        presentations += run.testPresentations();
    }
    Accuracy a;
    a.mae = absError / inRange;
    // With nothing truly below range the share keeps its default of 1, so a field without such
    // locations passes any minimum.
    if (below)
        a.belowShare = double(belowReported) / below;
    // Blind spots are part of this divisor, although the error and below-range figures skip them.
    a.perLocation = double(presentations) / (tests * pattern.size());
    return a;
}

} // namespace

class TestSimulatedPerson : public QObject
{
    Q_OBJECT

private slots:
    void hensonSpread_data();
    void hensonSpread();
    void seesAsTheFrequencyOfSeeingCurveSays_data();
    void seesAsTheFrequencyOfSeeingCurveSays();
    void pressesWithNothingSeenComeAtTheFalsePositiveRate();
    void seesFixationChecksOnlyWhenOffTheCross();
    void samePersonSeedRepeatsExactly();
    void fieldsHaveTheirDefects();
    void estimatesWithinBounds_data();
    void estimatesWithinBounds();
};

void TestSimulatedPerson::hensonSpread_data()
{
    QTest::addColumn<double>("sensitivity");
    QTest::addColumn<double>("spread");
    // min(exp(-0.081·T + 3.27), 6), worked by hand.
    QTest::newRow("35") << 35.0 << 1.544963;
    QTest::newRow("30") << 30.0 << 2.316367;
    QTest::newRow("20") << 20.0 << 5.206980;
    // The exponential reaches 6 at about 18.25 dB, so this row and the next lie on either side of
    // the cap.
    QTest::newRow("18.3: just under the cap") << 18.3 << 5.975693;
    QTest::newRow("17.5: capped") << 17.5 << 6.0;
    QTest::newRow("0: capped") << 0.0 << 6.0;
}

void TestSimulatedPerson::hensonSpread()
{
    QFETCH(double, sensitivity);
    QFETCH(double, spread);
    QVERIFY2(std::abs(hensonSpreadDb(sensitivity) - spread) < 1e-5,
             qPrintable(QString::number(hensonSpreadDb(sensitivity), 'f', 6)));
}

void TestSimulatedPerson::seesAsTheFrequencyOfSeeingCurveSays_data()
{
    QTest::addColumn<double>("sensitivity");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("falseNegative");
    QTest::addColumn<double>("share");
    QTest::newRow("at threshold") << 30.0 << 30.0 << 0.0 << 0.5;
    // Lower dB is a stronger spot. One spread from threshold gives the normal distribution's value
    // at one standard deviation, 0.841345, or 0.158655 on the weak side.
    QTest::newRow("one spread stronger") << 30.0 << 30 - 2.316367 << 0.0 << 0.841345;
    QTest::newRow("one spread weaker") << 30.0 << 30 + 2.316367 << 0.0 << 0.158655;
    QTest::newRow("capped spread at 10 dB") << 10.0 << 16.0 << 0.0 << 0.158655;
    // 19 dB is over eight spreads stronger than threshold, so the spot would practically always be
    // seen and only the 15% misses remain: 1 - 0.15 = 0.85.
    QTest::newRow("far stronger, 15% misses") << 30.0 << 11.0 << 0.15 << 0.85;
}

void TestSimulatedPerson::seesAsTheFrequencyOfSeeingCurveSays()
{
    QFETCH(double, sensitivity);
    QFETCH(double, shown);
    QFETCH(double, falseNegative);
    QFETCH(double, share);
    SimulatedPerson person(oneLocation(sensitivity, 0, falseNegative), 91);
    const double found = pressedShare(person, shown, 8000);
    // At a share of 0.5 the standard error over 8000 spots is about 0.0056, so the tolerance is
    // some 2.7 of them. Fewer spots would need a wider one.
    QVERIFY2(std::abs(found - share) < 0.015, qPrintable(QString::number(found)));
}

void TestSimulatedPerson::pressesWithNothingSeenComeAtTheFalsePositiveRate()
{
    // Spots far too weak to see: every press is one with nothing seen.
    SimulatedPerson person(oneLocation(0, 0.15, 0), 92);
    QVERIFY(std::abs(pressedShare(person, 40, 8000) - 0.15) < 0.015);
    // 40 dB is more than six capped spreads too weak, so without false positives not one press is
    // expected and the share can be compared with exactly zero.
    SimulatedPerson never(oneLocation(0, 0, 0), 93);
    QCOMPARE(pressedShare(never, 40, 2000), 0.0);
}

void TestSimulatedPerson::seesFixationChecksOnlyWhenOffTheCross()
{
    PersonTraits traits = oneLocation(30, 0, 0);
    traits.fixationLossRate = 0.2;
    SimulatedPerson person(traits, 94);
    Stimulus fixation;
    fixation.kind = SpotKind::Fixation;
    fixation.db = brightestDecibels();
    int pressed = 0;
    for (int k = 0; k < 5000; ++k) {
        person.present(fixation, 1500 * qint64(k));
        // Any press counts here, whatever its delay, because the false positive rate is zero. The
        // count also relies on pressesBefore not returning presses it has already handed over.
        pressed += !person.pressesBefore(1500 * qint64(k + 1)).isEmpty();
    }
    QVERIFY(std::abs(pressed / 5000.0 - 0.2) < 0.02);
}

void TestSimulatedPerson::samePersonSeedRepeatsExactly()
{
    PersonTraits traits = oneLocation(25, 0.1, 0.1);
    SimulatedPerson a(traits, 95);
    SimulatedPerson b(traits, 95);
    Stimulus stimulus;
    stimulus.location = 0;
    // Shown at threshold and with both error rates above zero, so chance decides the answers and
    // two differing random sequences would soon show. The lists hold press times, so the delays
    // must match too.
    stimulus.db = 25;
    for (int k = 0; k < 200; ++k) {
        a.present(stimulus, 1500 * qint64(k));
        b.present(stimulus, 1500 * qint64(k));
        QCOMPARE(a.pressesBefore(1500 * qint64(k + 1)), b.pressesBefore(1500 * qint64(k + 1)));
    }
}

void TestSimulatedPerson::fieldsHaveTheirDefects()
{
    const ThresholdPattern right(ThresholdGrid::Central24_2, 1);
    const ThresholdPattern left(ThresholdGrid::Central24_2, -1);
    // One generator feeds all four fields in turn, so reordering or adding a call changes the
    // fields drawn after it.
    std::mt19937 random(96);
    const std::vector<double> normal = simulatedField(SimulatedField::Normal, right, random);
    const std::vector<double> arcuate = simulatedField(SimulatedField::EarlyArcuate, right, random);
    const std::vector<double> advanced = simulatedField(SimulatedField::Advanced, right, random);
    const std::vector<double> advancedLeft = simulatedField(SimulatedField::Advanced, left, random);
    // Averages the half of the field on the side of ySign: 1 takes y above 0, -1 takes y below 0.
    // The pattern must be the one the values were drawn for, as both are read by the same index.
    const auto mean = [](const std::vector<double> &v, const ThresholdPattern &p, int ySign) {
        double sum = 0;
        int n = 0;
        for (int k = 0; k < p.size(); ++k)
            if (p.at(k).degrees.y() * ySign > 0) {
                sum += v[size_t(k)];
                ++n;
            }
        return sum / n;
    };
    QVERIFY(mean(normal, right, 1) > 25 && mean(normal, right, -1) > 25);
    QVERIFY(mean(arcuate, right, 1) < mean(arcuate, right, -1) - 3);
    QVERIFY(mean(advanced, right, 1) < 10);
    QVERIFY(mean(advancedLeft, left, 1) < 10);
    // The nasal step lies on the nasal side of either eye.
    double nasal = 0;
    double temporal = 0;
    for (int k = 0; k < right.size(); ++k) {
        // In the right eye's pattern negative x is nasal. Both points lie at y = 3, in the upper
        // half where the arcuate defect is.
        if (right.at(k).degrees == QPointF(-27, 3))
            nasal = arcuate[size_t(k)];
        if (right.at(k).degrees == QPointF(21, 3))
            temporal = arcuate[size_t(k)];
    }
    QVERIFY(nasal < temporal - 5);
}

void TestSimulatedPerson::estimatesWithinBounds_data()
{
    QTest::addColumn<SimulatedField>("field");
    QTest::addColumn<double>("fp");
    QTest::addColumn<double>("fn");
    QTest::addColumn<double>("maxError");
    QTest::addColumn<double>("minBelowShare");
    QTest::addColumn<double>("maxPerLocation");
    QTest::newRow("normal, no errors") << SimulatedField::Normal << 0.0 << 0.0 << 1.5 << 1.0 << 5.0;
    QTest::newRow("normal, 15% FP 3% FN")
        << SimulatedField::Normal << 0.15 << 0.03 << 2.5 << 1.0 << 5.0;
    QTest::newRow("normal, 3% FP 15% FN")
        << SimulatedField::Normal << 0.03 << 0.15 << 2.5 << 1.0 << 5.0;
    // A limit of 100 dB in effect leaves the mean error unjudged. This row is about recognising
    // locations below range, and it allows twice the presentations of the normal rows.
    QTest::newRow("advanced, no errors")
        << SimulatedField::Advanced << 0.0 << 0.0 << 100.0 << 0.9 << 10.0;
}

void TestSimulatedPerson::estimatesWithinBounds()
{
    QFETCH(SimulatedField, field);
    QFETCH(double, fp);
    QFETCH(double, fn);
    QFETCH(double, maxError);
    QFETCH(double, minBelowShare);
    QFETCH(double, maxPerLocation);
    // Every row starts from the same seeds, so the normal rows differ in their error rates and
    // limits alone.
    const Accuracy a = measure(field, fp, fn, 25, 777000);
    const QString figures = QStringLiteral("MAE %1 dB, below range as such %2, %3 per location")
                                .arg(a.mae)
                                .arg(a.belowShare)
                                .arg(a.perLocation);
    QVERIFY2(a.mae <= maxError, qPrintable(figures));
    QVERIFY2(a.belowShare >= minBelowShare, qPrintable(figures));
    QVERIFY2(a.perLocation <= maxPerLocation, qPrintable(figures));
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class; without
// it the meta-object code would be missing at link time.
QTEST_MAIN(TestSimulatedPerson)
#include "tst_simulatedperson.moc"
