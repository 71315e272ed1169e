// Accuracy of the threshold test against simulated people: at least 200 whole 24-2 tests of
// each kind of field under each pair of error rates, each person answering with Henson's
// frequency-of-seeing spread. Prints the mean absolute error of the estimates in bands of true
// sensitivity over the locations the screen can measure, how often a location too weak to
// measure is reported as such, and presentations per location. The blind-spot locations are
// left out, as from every index. Every run is seeded, so the figures repeat exactly.

#include "benchsupport.h"
#include "display/stimulusscale.h"
#include "model/thresholdpattern.h"
#include "run/simulatedperson.h"
#include "run/thresholdrun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Rates are fractions from 0 to 1, not percentages: "FP 15%" goes with 0.15. simulate() copies
// them into the traits of each simulated person, while name only labels the printed rows.
struct ErrorRates
{
    const char *name;
    double falsePositive;
    double falseNegative;
};

struct FieldKind
{
    const char *name;
    SimulatedField field;
};

// Sums of one band of true sensitivity.
struct Band
{
    double absError = 0;
    // Signed, so errors either way cancel here but not in absError. A positive sum means that
    // sensitivity was estimated too high.
    double error = 0;
    int count = 0;

    void add(double estimate, double truth)
    {
        absError += std::abs(estimate - truth);
        error += estimate - truth;
        ++count;
    }
    // NaN for an empty band. figure() tests count first and prints a dash, but a NaN handed to
    // printGoal compares false with its limit, so an empty band counts as a goal not met.
    double mae() const { return count ? absError / count : NAN; }
    double bias() const { return count ? error / count : NAN; }
};

// Sums over all tests of one printed row. A location that is no blind spot goes either into
// belowRange or into all, and in the second case also into exactly one of high, middle and low.
// The failed and judged counts of the reliability checks are kept apart, so that main() pools them
// over the tests before dividing.
struct Tally
{
    Band high;   // at least 25 dB
    Band middle; // 15 to 25 dB
    Band low;    // below 15 dB, within range
    Band all;    // every location within range
    int belowRange = 0;
    int belowRangeReported = 0;
    int deep = 0; // at least 5 dB below range
    int deepReported = 0;
    int inRangeReportedBelow = 0;
    long presentations = 0;
    long locations = 0;
    double minutes = 0;
    int tests = 0;
    int fixationLosses = 0;
    int falsePositives = 0;
    int falsePositiveSpans = 0;
    int falseNegatives = 0;
    int falseNegativeChecks = 0;
};

// Runs the tests one after another, each with a new field, person and run, and compares the
// estimates with the field the person was given. Test i takes the seeds seedBase + 3i, 3i + 1 and
// 3i + 2 for the field, the person and the run, so the three never share a seed and a row can be
// repeated from its seedBase alone.
Tally simulate(const FieldKind &kind, const ErrorRates &rates, int tests, bool checks,
               unsigned seedBase)
{
    const ThresholdPattern pattern(ThresholdGrid::Central24_2, 1);
    // The brightest stimulus has the lowest decibel value, so a sensitivity under it cannot be
    // measured on this screen.
    const double floorDb = brightestDecibels();
    Tally tally;
    for (int i = 0; i < tests; ++i) {
        std::mt19937 fieldRandom(seedBase + 3 * unsigned(i));
        PersonTraits traits;
        traits.sensitivityDb = simulatedField(kind.field, pattern, fieldRandom);
        traits.falsePositiveRate = rates.falsePositive;
        traits.falseNegativeRate = rates.falseNegative;
        SimulatedPerson person(traits, seedBase + 3 * unsigned(i) + 1);
        ThresholdRun run(person);
        run.seed(seedBase + 3 * unsigned(i) + 2);
        ThresholdOptions options;
        options.reliabilityChecks = checks;
        run.start(pattern, options, 0);
        runWithPerson(run, person);

        const QList<LocationResult> results = run.results();
        // One index serves the pattern, the true sensitivities and the results, so all three must
        // keep the same order of locations.
        for (int k = 0; k < pattern.size(); ++k) {
            if (pattern.at(k).blindSpot)
                continue;
            const double truth = traits.sensitivityDb[size_t(k)];
            const LocationResult &r = results[k];
            // A location out of reach has no fair error in dB, so it is scored only by whether it
            // was reported as below range, and the continue keeps it out of every band. The bool
            // adds 1 or 0. With a floor of 11 dB, a truth of 8 counts in belowRange alone, and a
            // truth of 6 in deep as well.
            if (truth < floorDb) {
                ++tally.belowRange;
                tally.belowRangeReported += r.belowRange;
                if (truth <= floorDb - 5) {
                    ++tally.deep;
                    tally.deepReported += r.belowRange;
                }
                continue;
            }
            // The opposite mistake: a measurable location reported as too weak. Its share is taken
            // of all.count.
            tally.inRangeReportedBelow += r.belowRange;
            // Scored by the ZEST's mean even where "<11" is reported: the strictest reading.
            tally.all.add(r.estimateDb, truth);
            (truth >= 25   ? tally.high
             : truth >= 15 ? tally.middle
                           : tally.low)
                .add(r.estimateDb, truth);
        }
        tally.presentations += run.testPresentations();
        // Counts the whole pattern, blind-spot locations included, so this is more than all.count
        // + belowRange.
        tally.locations += pattern.size();
        tally.minutes += run.record().durationMs() / 60000.0;
        const ReliabilitySummary checksFound = run.reliability();
        tally.fixationLosses += checksFound.fixationLosses.failed;
        tally.falsePositives += checksFound.falsePositives.failed;
        tally.falsePositiveSpans += checksFound.falsePositives.judged;
        tally.falseNegatives += checksFound.falseNegatives.failed;
        tally.falseNegativeChecks += checksFound.falseNegatives.judged;
        ++tally.tests;
    }
    return tally;
}

// A share in percent, or a dash when there was nothing to count.
std::string percent(int part, int whole)
{
    // Both formats give 8 characters, the width of the column heads, because main() prints the
    // result with a plain %s. 45 of 50 gives "90.0%" with three spaces before it.
    char text[16];
    if (whole == 0)
        std::snprintf(text, sizeof text, "%8s", "-");
    else
        std::snprintf(text, sizeof text, "%7.1f%%", 100.0 * part / whole);
    return text;
}

// Mean absolute error, then the mean signed error in brackets. Estimates of 28 and 31 for two true
// values of 30 have errors of -2 and +1, printed as 1.50 (-0.50).
std::string figure(const Band &band)
{
    char text[40];
    if (band.count == 0)
        std::snprintf(text, sizeof text, "%14s", "-");
    else
        std::snprintf(text, sizeof text, "%5.2f (%+5.2f)", band.mae(), band.bias());
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    // The argument replaces the default of 200. Text that is no number reads as 0 and is raised to
    // 1, as is a negative number, so the divisions by the number of tests hold.
    const int tests = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const FieldKind kinds[] = {{"normal", SimulatedField::Normal},
                               {"early arcuate", SimulatedField::EarlyArcuate},
                               {"advanced", SimulatedField::Advanced}};
    const ErrorRates rates[] = {
        {"FP 0%, FN 0%", 0, 0}, {"FP 15%, FN 3%", 0.15, 0.03}, {"FP 3%, FN 15%", 0.03, 0.15}};

    std::printf("Threshold test, 24-2, %d simulated tests per row; screen range %.2f to %.2f dB\n",
                tests, brightestDecibels(), dimmestDecibels());
    std::printf(
        "Mean absolute error in dB (mean signed error) by true sensitivity, within "
        "range, scored by the ZEST's mean.\n\"n <11\": locations truly below range; \"<11 ok\": "
        "of them reported "
        "\"<11\"; \"deep ok\": the same for truly 5 dB or more below range;\n\"<11 "
        "bad\": truly within range reported \"<11\"; min: test time, checks off.\n\n");
    std::printf("%-14s %-14s %14s %14s %14s %14s %6s %8s %8s %8s %7s %6s\n", "field", "errors",
                ">= 25 dB", "15-25 dB", "< 15 dB", "all in range", "n <11", "<11 ok", "deep ok",
                "<11 bad", "pres/loc", "min");
    bool allMet = true;
    unsigned seedBase = 20240600;
    for (const FieldKind &kind : kinds)
        for (const ErrorRates &rate : rates) {
            const Tally t = simulate(kind, rate, tests, false, seedBase);
            // Each test uses three seeds, so rows share none as long as there are at most 33333
            // tests per row.
            seedBase += 100000;
            const double belowOk = t.belowRange ? 100.0 * t.belowRangeReported / t.belowRange : NAN;
            const double perLocation = double(t.presentations) / double(t.locations);
            std::printf("%-14s %-14s %14s %14s %14s %14s %6d %s %s %s %7.2f %6.2f\n", kind.name,
                        rate.name, figure(t.high).c_str(), figure(t.middle).c_str(),
                        figure(t.low).c_str(), figure(t.all).c_str(), t.belowRange,
                        percent(t.belowRangeReported, t.belowRange).c_str(),
                        percent(t.deepReported, t.deep).c_str(),
                        percent(t.inRangeReportedBelow, t.all.count).c_str(), perLocation,
                        t.minutes / t.tests);
            const std::string row = std::string(kind.name) + ", " + rate.name;
            if (kind.field == SimulatedField::Normal) {
                // Comparing with exactly 0 works because the rates are literals. Error-free
                // answers must meet 1.5 dB, the other pairs 2.5 dB.
                const bool errorFree = rate.falsePositive == 0 && rate.falseNegative == 0;
                // The &= evaluates its right side even after a miss, so every goal is still
                // printed.
                allMet &= bench::printGoal((row + ": MAE, all in range").c_str(), t.all.mae(),
                                           errorFree ? 1.5 : 2.5, "dB");
                allMet &= bench::printGoal((row + ": presentations per location").c_str(),
                                           perLocation, 5.0, "");
            }
            // printGoal() knows only upper limits, so this lower limit is judged and printed here
            // in the same layout. A row without locations below range has no such goal, and
            // belowOk, then NaN, is not used.
            if (t.belowRange) {
                const bool met = belowOk >= 90;
                allMet &= met;
                std::printf("GOAL %-62s %7.2f %-2s  (goal >= %5.2f %s)  %s\n",
                            (row + ": below range reported \"<11\"").c_str(), belowOk, "%", 90.0,
                            "%", met ? "met" : "NOT MET");
            }
        }

    std::printf("\nReliability checks on (same people as above, normal field): rates found\n");
    // The same first seed and step as above, with the normal field first in kinds, give these rows
    // the people of the first three rows. Reordering kinds or changing one step alone would break
    // that match.
    unsigned checkSeed = 20240600;
    for (const ErrorRates &rate : rates) {
        const Tally t = simulate(kinds[0], rate, tests, true, checkSeed);
        checkSeed += 100000;
        // The max() turns a division by zero into 0.0% when nothing was judged.
        std::printf("  %-14s  false positives %5.1f%%  false negatives %5.1f%%  fixation "
                    "losses %d  pres/loc %.2f  min %.2f\n",
                    rate.name, 100.0 * t.falsePositives / std::max(1, t.falsePositiveSpans),
                    100.0 * t.falseNegatives / std::max(1, t.falseNegativeChecks), t.fixationLosses,
                    double(t.presentations) / double(t.locations), t.minutes / t.tests);
    }
    // Covers the goals of the first table only, as the rows with checks set none. The exit code is
    // 0 either way, so a script must read this line.
    std::printf("\n%s\n", allMet ? "All goals met." : "Some goals NOT MET.");
    return 0;
}
