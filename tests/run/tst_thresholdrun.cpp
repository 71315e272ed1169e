/*
 * Drives ThresholdRun through whole and partial tests and checks the record, results and
 * reliability it leaves. Time is plain milliseconds handed to start, advance, press and stop, so
 * nothing waits on a real clock. Tests that need exact presses use a RecordingDevice and loop on
 * advance(nextOnsetMs()), which returns false once the run has ended. Tests that need a full,
 * lifelike record build a SimulatedTest, which plays a run to its end in its constructor. A
 * presentation is judged at the following advance, so what is on show has not yet reached its
 * location's ZEST; many checks here rest on that order.
 */
#include "run/simulatedperson.h"
#include "run/thresholdrun.h"

#include <QtTest>

#include <set>

// Lets addColumn and QFETCH carry the grid in a data row.
Q_DECLARE_METATYPE(ThresholdGrid)

namespace {

// Shows nothing; keeps what the run asked it to show.
struct RecordingDevice : StimulusDevice
{
    // Filled together with onsets, so one index serves both lists and matches the index of the
    // presentation in the run's record.
    QList<Stimulus> shown;
    QList<qint64> onsets;
    void present(const Stimulus &stimulus, qint64 onsetMs) override
    {
        shown << stimulus;
        onsets << onsetMs;
    }
};

// Side 1 puts the blind spot at +15 degrees; side -1 mirrors it to -15, as the fixation check test
// verifies.
const ThresholdPattern Right24_2(ThresholdGrid::Central24_2, 1);

// Options that differ from the defaults in the reliability checks alone.
ThresholdOptions withChecks(bool checks)
{
    ThresholdOptions options;
    options.reliabilityChecks = checks;
    return options;
}

// A whole test of pattern with a simulated person of a normal field, seeded by seed.
struct SimulatedTest
{
    // The order of these members matters: C++ initialises them as declared, person is built from
    // traits, and run is built from person. The run presents to the very device it was given, so a
    // copied SimulatedTest would have a run still tied to the first object's person.
    PersonTraits traits;
    SimulatedPerson person;
    ThresholdRun run;

    // Once built, the object holds a finished test. The field, the person and the run draw from
    // separate generators seeded seed, seed + 1 and seed + 2, so one number fixes the whole test.
    // The start at 5000 rather than 0 shows up any time that is wrongly taken from zero instead of
    // from the start.
    SimulatedTest(const ThresholdPattern &pattern, unsigned seed, bool checks,
                  SimulatedField field = SimulatedField::Normal)
        : traits(traitsFor(pattern, seed, field)), person(traits, seed + 1), run(person)
    {
        run.seed(seed + 2);
        run.start(pattern, withChecks(checks), 5000);
        runWithPerson(run, person);
    }

    // Static because it runs in the initialiser list, before any member exists. The field comes
    // from a local generator, so the same pattern, seed and field kind give the same
    // sensitivities.
    static PersonTraits traitsFor(const ThresholdPattern &pattern, unsigned seed,
                                  SimulatedField field)
    {
        std::mt19937 random(seed);
        PersonTraits traits;
        traits.sensitivityDb = simulatedField(field, pattern, random);
        traits.falsePositiveRate = 0.05;
        traits.falseNegativeRate = 0.05;
        return traits;
    }
};

} // namespace

// QtTest runs the private slots as tests, and a slot whose name ends in _data fills the rows for
// the slot named before the suffix.
class TestThresholdRun : public QObject
{
    Q_OBJECT

private slots:
    void pressAfterOnset_data();
    void pressAfterOnset();
    void secondPressWithinTheAnswerTimeAnswersTheSameSpot();
    void pressBeforeTheFirstOnsetHasNoSpot();
    void onsetsComeOneToOneAndAHalfSecondsApartAtRandom();
    void advanceBeforeTheOnsetDoesNothing();
    void lateAdvanceStartsTheGapFromTheOnsetMade();
    void neverTheSameLocationTwiceInARow_data();
    void neverTheSameLocationTwiceInARow();
    void lastLocationLeftGetsABlankBetween();
    void testSpotsAreTheZestsWantedLevel();
    void completesWhenEveryLocationHasFinished();
    void stopDropsThePresentationOnShow();
    void sameSeedsRepeatExactly();
    void checksOnePerBlockOfTen();
    void fixationCheckIsTheBrightestSpotAtTheBlindSpot();
    void falseNegativeCheckIsNineDecibelsStrongerAtAFinishedLocation();
    void reliabilityCountsTheChecksAndPressesWithNoSpot();
    void noChecksCountNothing();
    void fieldMeanLeavesOutTheBlindSpot();
    void sensitivityText_data();
    void sensitivityText();
};

// Both ends of the answer time count as answers: 150 and 1200 ms do, 149 and 1201 ms do not.
void TestThresholdRun::pressAfterOnset_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<bool>("answers");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("149") << 149 << false;
    QTest::newRow("150") << 150 << true;
    QTest::newRow("700") << 700 << true;
    QTest::newRow("1200") << 1200 << true;
    QTest::newRow("1201") << 1201 << false;
}

// Checks the limits first in answersSpot alone, then in a run with one spot shown and one press.
// The press is recorded either way; what changes is whether it is tied to presentation 0 or to
// none, written as -1.
void TestThresholdRun::pressAfterOnset()
{
    QFETCH(int, afterMs);
    QFETCH(bool, answers);
    QCOMPARE(answersSpot(afterMs), answers);

    RecordingDevice device;
    ThresholdRun run(device);
    run.seed(7);
    run.start(Right24_2, withChecks(false), 0);
    const qint64 onset = run.nextOnsetMs();
    QVERIFY(run.advance(onset));
    const int location = device.shown.first().location;
    // Taken before the press, as the starting point for the comparison after judging.
    const double before = run.zest(location).meanDb();
    run.press(onset + afterMs);
    QCOMPARE(run.record().presses.size(), 1);
    QCOMPARE(run.record().presses[0].atMs, onset + afterMs);
    QCOMPARE(run.record().presses[0].presentation, answers ? 0 : -1);
    QCOMPARE(run.record().presentations[0].responseMs,
             answers ? std::optional<qint64>(afterMs) : std::nullopt);
    // The answer is judged at the next onset: seen moves the mean up, not seen down.
    QCOMPARE(run.zest(location).presentations(), 0);
    const qint64 next = run.nextOnsetMs();
    // The gap to the next onset is random, so a press at 1200 or 1201 ms may fall beyond it. With
    // a gap of 1100 ms, for example, advancing to the next onset would move time back behind the
    // press.
    if (afterMs > next - onset)
        return; // the press came after the next onset was due; nothing more to judge here
    run.advance(next);
    QCOMPARE(run.zest(location).presentations(), 1);
    QCOMPARE(run.zest(location).meanDb() > before, answers);
}

// The press at 100 ms is too early and gets no spot. Those at 400 and 500 ms both belong to
// presentation 0, but the response time stays at 400: the first valid press sets it and a later
// one does not overwrite it.
void TestThresholdRun::secondPressWithinTheAnswerTimeAnswersTheSameSpot()
{
    RecordingDevice device;
    ThresholdRun run(device);
    run.start(Right24_2, withChecks(false), 0);
    const qint64 onset = run.nextOnsetMs();
    run.advance(onset);
    run.press(onset + 100);
    run.press(onset + 400);
    run.press(onset + 500);
    QCOMPARE(run.record().presses[0].presentation, -1);
    QCOMPARE(run.record().presses[1].presentation, 0);
    QCOMPARE(run.record().presses[2].presentation, 0);
    QCOMPARE(run.record().presentations[0].responseMs, std::optional<qint64>(400));
}

void TestThresholdRun::pressBeforeTheFirstOnsetHasNoSpot()
{
    RecordingDevice device;
    ThresholdRun run(device);
    run.press(10); // nothing started: ignored
    QVERIFY(run.record().presses.isEmpty());
    run.start(Right24_2, withChecks(true), 100);
    // Falls after the start but before any onset, so it is recorded with no spot, unlike the press
    // before the start, which leaves no trace.
    run.press(200);
    QCOMPARE(run.record().presses.size(), 1);
    QCOMPARE(run.record().presses[0].presentation, -1);
    QCOMPARE(run.reliability().falsePositives.failed, 0); // before any listening time
}

void TestThresholdRun::onsetsComeOneToOneAndAHalfSecondsApartAtRandom()
{
    SimulatedTest test(Right24_2, 11, true);
    const ThresholdRecord &record = test.run.record();
    QVERIFY(record.presentations.size() > 100);
    std::set<qint64> gaps;
    // Starting from startMs puts the wait before the first spot under the same limits as the gaps
    // between spots.
    qint64 previous = record.startMs;
    for (const ThresholdPresentation &shown : record.presentations) {
        const qint64 gap = shown.onsetMs - previous;
        QVERIFY2(gap >= OnsetGapMinMs && gap <= OnsetGapMaxMs, qPrintable(QString::number(gap)));
        gaps.insert(gap);
        previous = shown.onsetMs;
    }
    // The run ends at the advance that finds nothing left to show. That moment was drawn like any
    // other onset, so it too lies one gap after the last spot, which gives that spot time to be
    // answered.
    const qint64 last = record.endMs - previous;
    QVERIFY(last >= OnsetGapMinMs && last <= OnsetGapMaxMs);
    // No rhythm to follow: many different gaps, from near one end of the span to the other.
    QVERIFY(gaps.size() > 50);
    // The set is sorted, so begin and rbegin are the shortest and longest gaps. The seed is fixed,
    // so these limits give the same outcome on each run of the test.
    QVERIFY(*gaps.begin() < OnsetGapMinMs + 50);
    QVERIFY(*gaps.rbegin() > OnsetGapMaxMs - 50);
}

void TestThresholdRun::advanceBeforeTheOnsetDoesNothing()
{
    RecordingDevice device;
    ThresholdRun run(device);
    QVERIFY(!run.advance(100000)); // not started
    run.start(Right24_2, withChecks(false), 1000);
    QVERIFY(run.nextOnsetMs() >= 1000 + OnsetGapMinMs);
    QVERIFY(run.nextOnsetMs() <= 1000 + OnsetGapMaxMs);
    // One millisecond early changes nothing; the exact onset time is enough to show the spot.
    QVERIFY(!run.advance(run.nextOnsetMs() - 1));
    QVERIFY(device.shown.isEmpty());
    QVERIFY(run.advance(run.nextOnsetMs()));
    QCOMPARE(device.shown.size(), 1);
    QCOMPARE(device.onsets[0], run.record().presentations[0].onsetMs);
}

void TestThresholdRun::lateAdvanceStartsTheGapFromTheOnsetMade()
{
    RecordingDevice device;
    ThresholdRun run(device);
    run.start(Right24_2, withChecks(false), 0);
    // The caller may come late, here by 900 ms. The record must hold the time the spot was really
    // shown, and the next gap must run from there; counted from the planned time, the next spot
    // could follow after as little as 100 ms of a 1000 ms gap.
    const qint64 late = run.nextOnsetMs() + 900;
    run.advance(late);
    QCOMPARE(run.record().presentations[0].onsetMs, late);
    QVERIFY(run.nextOnsetMs() >= late + OnsetGapMinMs);
}

void TestThresholdRun::neverTheSameLocationTwiceInARow_data()
{
    QTest::addColumn<ThresholdGrid>("grid");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("checks");
    QTest::addColumn<unsigned>("seed");
    // Three rows for each seed, nine in all, covering both sides, both grids and checks on and
    // off.
    for (unsigned seed : {1u, 2u, 3u}) {
        QTest::addRow("24-2 right %u", seed) << ThresholdGrid::Central24_2 << 1 << false << seed;
        QTest::addRow("24-2 left checks %u", seed)
            << ThresholdGrid::Central24_2 << -1 << true << seed;
        QTest::addRow("10-2 right checks %u", seed)
            << ThresholdGrid::Central10_2 << 1 << true << seed;
    }
}

void TestThresholdRun::neverTheSameLocationTwiceInARow()
{
    QFETCH(ThresholdGrid, grid);
    QFETCH(int, side);
    QFETCH(bool, checks);
    QFETCH(unsigned, seed);
    // SimulatedTest also uses seed + 1 and seed + 2, so seeds 1, 2 and 3 would share generator
    // seeds between rows. Times 1000 they become 1000 to 1002, 2000 to 2002 and 3000 to 3002.
    SimulatedTest test(ThresholdPattern(grid, side), seed * 1000, checks);
    const QList<ThresholdPresentation> &shown = test.run.record().presentations;
    // Compares direct neighbours, so a location may return after something else came between.
    // Spots at no location, such as fixation checks with -1, are passed over.
    for (int k = 1; k < shown.size(); ++k)
        if (shown[k].stimulus.location >= 0)
            QVERIFY2(shown[k].stimulus.location != shown[k - 1].stimulus.location,
                     qPrintable(QString::number(k)));
}

void TestThresholdRun::lastLocationLeftGetsABlankBetween()
{
    // Every location takes exactly three presentations, so the end often leaves one location
    // with more to go that was the last one shown.
    ThresholdOptions options;
    // With a limit of 0 the spread of the estimate does not end a location early, which leaves the
    // cap below to decide.
    options.zest.stopSdDb = 0;
    options.zest.maxPresentations = 3;
    const ThresholdPattern pattern(ThresholdGrid::Central10_2, 1);
    int blanks = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        RecordingDevice device;
        ThresholdRun run(device);
        run.seed(seed);
        run.start(pattern, options, 0);
        // Nobody presses here, so all spots go unseen. The loop ends when advance finds all
        // locations finished.
        while (run.advance(run.nextOnsetMs())) {
            const QList<ThresholdPresentation> &shown = run.record().presentations;
            const int k = int(shown.size()) - 1;
            if (shown[k].stimulus.kind != SpotKind::Blank)
                continue;
            ++blanks;
            QCOMPARE(shown[k].stimulus.grey, BackgroundGrey);
            QVERIFY(k > 0);
            const int previous = shown[k - 1].stimulus.location;
            // The advance that showed the blank has already judged the spot before it. At this
            // point that spot's location must be the one still unfinished: had another been open,
            // it should have been shown instead of a blank.
            for (int location = 0; location < pattern.size(); ++location)
                QCOMPARE(run.zest(location).isFinished(), location != previous);
        }
        QCOMPARE(run.record().ending, ThresholdEnding::Completed);
        for (const LocationResult &result : run.results())
            QCOMPARE(result.presentations, 3);
        // Blanks are left out of this count, otherwise it would exceed three per location.
        QCOMPARE(run.testPresentations(), 3 * pattern.size());
    }
    // Without at least one blank in the twenty runs, the checks inside the loop would have tested
    // nothing.
    QVERIFY(blanks > 0);
}

// Presses for two spots out of three (k = 1, 2, 4, 5 and so on), so that the wanted levels move
// both ways.
void TestThresholdRun::testSpotsAreTheZestsWantedLevel()
{
    RecordingDevice device;
    ThresholdRun run(device);
    run.seed(5);
    run.start(Right24_2, withChecks(false), 0);
    for (int k = 0; k < 200 && run.isRunning(); ++k) {
        const qint64 onset = run.nextOnsetMs();
        run.advance(onset);
        // The advance that ends the run shows nothing, so the device's last stimulus would be an
        // old one whose location has been judged since.
        if (!run.isRunning())
            break;
        const Stimulus &stimulus = device.shown.last();
        // Still the level the spot was chosen from, because the spot now on show is judged at the
        // next advance.
        const double wanted = run.zest(stimulus.location).wantedDb();
        QCOMPARE(stimulus.grey, greyForDecibels(wanted));
        // The recorded decibels are worked out from the grey actually shown, not copied from the
        // wanted level, since a grey may not match that level exactly.
        QCOMPARE(stimulus.db, spotDecibels(stimulus.grey));
        QCOMPARE(stimulus.degrees, Right24_2.at(stimulus.location).degrees);
        if (k % 3 != 0)
            run.press(onset + 400);
    }
}

void TestThresholdRun::completesWhenEveryLocationHasFinished()
{
    SimulatedTest test(Right24_2, 21, false);
    ThresholdRun &run = test.run;
    QCOMPARE(run.record().ending, ThresholdEnding::Completed);
    QVERIFY(!run.isRunning());
    QVERIFY(!run.record().dropped);
    for (const LocationResult &result : run.results()) {
        QVERIFY(result.finished);
        QVERIFY(result.presentations >= 1 && result.presentations <= 10);
    }
    QCOMPARE(run.record().durationMs(), run.record().endMs - 5000);
    const int presses = int(run.record().presses.size());
    // Once the run has ended, a press is not recorded and advance refuses, however late the time
    // given.
    run.press(run.record().endMs + 300);
    QCOMPARE(int(run.record().presses.size()), presses);
    QVERIFY(!run.advance(run.record().endMs + 5000));
}

void TestThresholdRun::stopDropsThePresentationOnShow()
{
    // Stopped while the first fixation check is on show, pressed for: neither counted as a
    // fixation loss nor as a check at all.
    RecordingDevice device;
    ThresholdRun run(device);
    run.seed(3);
    run.start(Right24_2, withChecks(true), 0);
    // The order of the two conditions matters: advance shows the spot that the second one looks
    // at. The loop leaves on the fixation check before pressing for it, and also if the run ends
    // first, which the next check would catch.
    while (run.advance(run.nextOnsetMs()) && device.shown.last().kind != SpotKind::Fixation)
        run.press(run.record().presentations.last().onsetMs + 300);
    QCOMPARE(device.shown.last().kind, SpotKind::Fixation);
    const qint64 onset = run.record().presentations.last().onsetMs;
    // Inside the answer time, so it would count as a fixation loss if the check were judged. The
    // stop comes before the next onset, so it is not.
    run.press(onset + 300);
    run.stop(onset + 600);
    QCOMPARE(run.record().ending, ThresholdEnding::Stopped);
    QCOMPARE(run.record().endMs, onset + 600);
    QCOMPARE(run.record().dropped, std::optional<int>(int(device.shown.size()) - 1));
    QCOMPARE(run.reliability().fixationLosses.judged, 0);
    QCOMPARE(run.reliability().fixationLosses.failed, 0);

    // Stopped while a test spot is on show: its answer never reaches the ZEST.
    RecordingDevice device2;
    ThresholdRun run2(device2);
    run2.start(Right24_2, withChecks(false), 0);
    // Five spots, numbered 0 to 4. Each advance judges the spot before it, so four are judged and
    // number 4 is still on show at the stop: dropped is 4 and the judged presentations add up to
    // 4.
    for (int k = 0; k < 5; ++k) {
        run2.advance(run2.nextOnsetMs());
        run2.press(run2.record().presentations.last().onsetMs + 300);
    }
    const int location = device2.shown.last().location;
    const int before = run2.zest(location).presentations();
    run2.stop(run2.record().presentations.last().onsetMs + 600);
    QCOMPARE(run2.record().dropped, std::optional<int>(4));
    QCOMPARE(run2.zest(location).presentations(), before);
    int judged = 0;
    for (const LocationResult &result : run2.results()) {
        QVERIFY(!result.finished);
        judged += result.presentations;
    }
    QCOMPARE(judged, 4);
    QVERIFY(!run2.advance(run2.nextOnsetMs()));
    QVERIFY(!run2.isRunning());
}

void TestThresholdRun::sameSeedsRepeatExactly()
{
    SimulatedTest a(Right24_2, 31, true);
    SimulatedTest b(Right24_2, 31, true);
    SimulatedTest c(Right24_2, 32, true);
    // Compares lengths first, because the loops below index both records by the size of x.
    const auto same = [](const ThresholdRecord &x, const ThresholdRecord &y) {
        if (x.presentations.size() != y.presentations.size() ||
            x.presses.size() != y.presses.size() || x.endMs != y.endMs)
            return false;
        for (int k = 0; k < x.presentations.size(); ++k) {
            const ThresholdPresentation &p = x.presentations[k];
            const ThresholdPresentation &q = y.presentations[k];
            if (p.onsetMs != q.onsetMs || p.responseMs != q.responseMs ||
                p.stimulus.location != q.stimulus.location || p.stimulus.grey != q.stimulus.grey ||
                p.stimulus.kind != q.stimulus.kind)
                return false;
        }
        for (int k = 0; k < x.presses.size(); ++k)
            if (x.presses[k].atMs != y.presses[k].atMs)
                return false;
        return true;
    };
    QVERIFY(same(a.run.record(), b.run.record()));
    QVERIFY(!same(a.run.record(), c.run.record()));
}

// Walks the record, counting test spots and checks; blanks count as neither.
void TestThresholdRun::checksOnePerBlockOfTen()
{
    for (unsigned seed : {41u, 42u, 43u}) {
        SimulatedTest test(Right24_2, seed, true);
        const QList<ThresholdPresentation> &shown = test.run.record().presentations;
        int tests = 0;
        int checks = 0;
        for (int k = 0; k < shown.size(); ++k) {
            const SpotKind kind = shown[k].stimulus.kind;
            if (kind == SpotKind::Test) {
                ++tests;
            } else if (kind != SpotKind::Blank) {
                ++checks;
                // One check in each block of ten test spots: before the block's end, and
                // never two checks in a row.
                QCOMPARE(checks, tests / ThresholdCheckBlock + 1);
                QVERIFY(k == 0 || shown[k - 1].stimulus.kind == SpotKind::Test);
            }
        }
        QVERIFY(checks >= tests / ThresholdCheckBlock);
    }
}

void TestThresholdRun::fixationCheckIsTheBrightestSpotAtTheBlindSpot()
{
    for (int side : {1, -1}) {
        const ThresholdPattern pattern(ThresholdGrid::Central24_2, side);
        SimulatedTest test(pattern, 51, true);
        int fixations = 0;
        for (const ThresholdPresentation &shown : test.run.record().presentations) {
            if (shown.stimulus.kind != SpotKind::Fixation)
                continue;
            ++fixations;
            QCOMPARE(shown.stimulus.grey, BrightestGrey);
            QCOMPARE(shown.stimulus.db, brightestDecibels());
            QCOMPARE(shown.stimulus.degrees, QPointF(15.0 * side, 0));
            QCOMPARE(shown.stimulus.location, -1);
        }
        QVERIFY(fixations >= 5);
    }
}

void TestThresholdRun::falseNegativeCheckIsNineDecibelsStrongerAtAFinishedLocation()
{
    SimulatedTest test(Right24_2, 61, true, SimulatedField::EarlyArcuate);
    const ThresholdRun &run = test.run;
    const QList<ThresholdPresentation> &shown = run.record().presentations;
    int checks = 0;
    for (int k = 0; k < shown.size(); ++k) {
        const Stimulus &s = shown[k].stimulus;
        if (s.kind != SpotKind::FalseNegative)
            continue;
        ++checks;
        // A location is never shown again once finished, so its estimate at the end is the
        // one the check was made from; and it had finished: no test spot there came after.
        const double estimate = run.zest(s.location).estimateDb();
        QVERIFY(estimate - FalseNegativeStepDb >= brightestDecibels());
        QCOMPARE(s.grey, greyForDecibels(estimate - FalseNegativeStepDb));
        QCOMPARE(s.db, spotDecibels(s.grey));
        QCOMPARE(s.degrees, Right24_2.at(s.location).degrees);
        for (int later = k + 1; later < shown.size(); ++later)
            QVERIFY(!(shown[later].stimulus.kind == SpotKind::Test &&
                      shown[later].stimulus.location == s.location));
    }
    QVERIFY(checks >= 5);
}

void TestThresholdRun::reliabilityCountsTheChecksAndPressesWithNoSpot()
{
    // A person who presses at every fixation check, never at a false-negative check, answers
    // every other test spot, and presses with no spot in every seventh span.
    RecordingDevice device;
    ThresholdRun run(device);
    run.seed(71);
    run.start(Right24_2, withChecks(true), 0);
    int noSpot = 0;
    int fixations = 0;
    int falseNegatives = 0;
    for (int k = 0; run.advance(run.nextOnsetMs()); ++k) {
        const ThresholdPresentation &shown = run.record().presentations.last();
        switch (shown.stimulus.kind) {
        case SpotKind::Fixation:
            ++fixations;
            run.press(shown.onsetMs + 300);
            break;
        case SpotKind::FalseNegative:
            ++falseNegatives;
            break;
        case SpotKind::Test:
            if (k % 2 == 0)
                run.press(shown.onsetMs + 500);
            break;
        case SpotKind::Blank:
            break;
        }
        if (k % 7 == 0) {
            run.press(shown.onsetMs + 1201);
            ++noSpot;
        }
    }
    QCOMPARE(run.record().ending, ThresholdEnding::Completed);
    const ReliabilitySummary summary = run.reliability();
    QVERIFY(summary.checksOn);
    QVERIFY(fixations > 0 && falseNegatives > 0);
    QCOMPARE(summary.fixationLosses.judged, fixations);
    QCOMPARE(summary.fixationLosses.failed, fixations);
    QCOMPARE(summary.falseNegatives.judged, falseNegatives);
    QCOMPARE(summary.falseNegatives.failed, falseNegatives);
    QCOMPARE(summary.falsePositives.failed, noSpot);
    // Listening time: each span less a spot's answer time, in spans of that answer time.
    qint64 listening = 0;
    const QList<ThresholdPresentation> &all = run.record().presentations;
    for (int k = 0; k < all.size(); ++k) {
        const qint64 until = k + 1 < all.size() ? all[k + 1].onsetMs : run.record().endMs;
        listening += until - all[k].onsetMs - (all[k].stimulus.kind == SpotKind::Blank ? 0 : 1050);
    }
    QCOMPARE(summary.falsePositives.judged, int(listening / 1050));
    QCOMPARE(summary.confirmedMisses.judged, 0);
}

void TestThresholdRun::noChecksCountNothing()
{
    SimulatedTest test(Right24_2, 81, false);
    for (const ThresholdPresentation &shown : test.run.record().presentations)
        QVERIFY(shown.stimulus.kind == SpotKind::Test || shown.stimulus.kind == SpotKind::Blank);
    const ReliabilitySummary summary = test.run.reliability();
    QVERIFY(!summary.checksOn);
    QCOMPARE(summary.falsePositives.judged, 0);
    QCOMPARE(summary.fixationLosses.judged, 0);
    QCOMPARE(summary.falseNegatives.judged, 0);
}

void TestThresholdRun::fieldMeanLeavesOutTheBlindSpot()
{
    QList<LocationResult> results(Right24_2.size());
    for (int k = 0; k < Right24_2.size(); ++k)
        results[k].estimateDb = Right24_2.at(k).blindSpot ? 0 : 30;
    FieldMean mean = fieldMean(Right24_2, results);
    QCOMPARE(mean.counted, 52);
    QCOMPARE(mean.meanDb, 30.0);
    QCOMPARE(mean.belowRange, 0);
    results[0].estimateDb = 2;
    results[0].belowRange = true;
    mean = fieldMean(Right24_2, results);
    QCOMPARE(mean.belowRange, 1);
    QVERIFY(std::abs(mean.meanDb - (51 * 30 + brightestDecibels()) / 52) < 1e-12);
}

void TestThresholdRun::sensitivityText_data()
{
    QTest::addColumn<double>("estimate");
    QTest::addColumn<bool>("belowRange");
    QTest::addColumn<QString>("text");
    QTest::newRow("below range") << 4.7 << true << "<11";
    QTest::newRow("below range, 11.1") << 11.1 << true << "<11";
    QTest::newRow("just in range") << 11.3 << false << "11";
    QTest::newRow("rounds up at a half") << 27.5 << false << "28";
    QTest::newRow("rounds down") << 27.49 << false << "27";
    QTest::newRow("top") << 39.6 << false << "40";
}

void TestThresholdRun::sensitivityText()
{
    QFETCH(double, estimate);
    QFETCH(bool, belowRange);
    QFETCH(QString, text);
    LocationResult result;
    result.estimateDb = estimate;
    result.belowRange = belowRange;
    QCOMPARE(::sensitivityText(result), text);
}

QTEST_MAIN(TestThresholdRun)
#include "tst_thresholdrun.moc"
