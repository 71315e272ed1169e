/*
 * Checks how a vision test's built-in checks are turned into a verdict on its reliability. The
 * failure limits are held against binomial sums worked out here in a second way, first at chosen
 * counts, then over whole ranges of counts. Further tests feed hand-made tallies to the verdict
 * and to the lines shown to the user, and hand-made records to the counting that produces such
 * tallies. The tests share no state; what they have in common are the small builders and the
 * binomial sum at the top.
 */
#include "results/reliability.h"

#include <QtTest>

#include <cmath>

namespace {

// The tallies are given as failed, then judged. For the retest tally, failed counts the misses
// that were missed again. The checks are switched on here in any case, so a summary with them off
// has to be built without this function.
ReliabilitySummary summaryOf(CheckTally fixation, CheckTally blank, CheckTally reshown,
                             CheckTally retest = {}, int answered = 0, int late = 0)
{
    ReliabilitySummary summary;
    summary.answered = answered;
    summary.lateAnswers = late;
    summary.checksOn = true;
    summary.fixationLosses = fixation;
    summary.falsePositives = blank;
    summary.falseNegatives = reshown;
    summary.confirmedMisses = retest;
    return summary;
}

Presentation shown(PresentationKind kind, bool answered, bool late = false)
{
    Presentation presentation;
    presentation.kind = kind;
    presentation.answered = answered;
    presentation.late = late;
    return presentation;
}

// The chance of at least k failures in n checks that each fail at rate p: the binomial terms
// from k to n summed one by one, each from its factorials, apart from the program's own sum.
long double binomialTail(int k, int n, long double p)
{
    // The result is 1 for k of 0 or less, where the loop runs over the whole distribution, and 0
    // for k above n, where it does not run. For k = 2, n = 10, p = 0.03 it is 1 - 0.7374 - 0.2281
    // = 0.0345, the 3.45 % in the table below.
    long double sum = 0;
    for (int i = std::max(k, 0); i <= n; ++i) {
        // Working with logarithms keeps the factorials in range: lgamma(n + 1) is the logarithm of
        // n!, and 3000! is far too large for a double. p must lie strictly between 0 and 1,
        // because at either end a logarithm is infinite and its product with a zero count is not a
        // number.
        const long double logTerm =
            std::lgamma((long double)n + 1) - std::lgamma((long double)i + 1) -
            std::lgamma((long double)(n - i) + 1) + i * std::log(p) + (n - i) * std::log1p(-p);
        sum += std::exp(logTerm);
    }
    return sum;
}

// The three kinds that judge the user, by their cut-off in percent.
const int Cutoffs[] = {FixationLossPercent, FalsePositivePercent, FalseNegativePercent};

} // namespace

// Lets a summary travel through a test data column, which holds its values as QVariant. The macro
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ReliabilitySummary)

class TestReliability : public QObject
{
    Q_OBJECT
private slots:
    void limits_rates_data();
    void limits_rates();
    void limits_everyCount();
    void limits_everyPlannedTest();
    void chanceOfAtLeast_matchesTheSum_data();
    void chanceOfAtLeast_matchesTheSum();
    void verdict_data();
    void verdict();
    void panelLines_data();
    void panelLines();
    void summary_countsJudgedChecksOnly();
    void seenOnRetest_flagsTheMissesSeenAgain();
};

// At a count of checks, the failures that fail a kind, the share of a careful user's tests
// (true error rate 3 %) it fails, and the share of tests it fails of a user who errs at twice
// its cut-off; in percent, from the exact binomial sums.
void TestReliability::limits_rates_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("judged");
    QTest::addColumn<int>("limit");
    QTest::addColumn<double>("carefulFailed");
    QTest::addColumn<double>("doubleFailed");
    // Ten of each kind: every test up to 449 grid marks.
    QTest::newRow("fixation 10") << 20 << 10 << 3 << 0.2765 << 83.2710;
    // The limit is the count that goes beyond the cut-off: 15 % of 10 is 1.5, so 2 failures are
    // needed. Where the share is a whole number it must be passed, not just met: 20 % of 10 is 2,
    // which gives the 3 in the row above.
    QTest::newRow("false positives 10") << 15 << 10 << 2 << 3.4507 << 85.0692;
    QTest::newRow("false negatives 10") << 33 << 10 << 4 << 0.0147 << 97.7958;
    QTest::newRow("fixation 20") << 20 << 20 << 5 << 0.0258 << 94.9048;
    QTest::newRow("false positives 20") << 15 << 20 << 4 << 0.2669 << 89.2913;
    QTest::newRow("false negatives 20") << 33 << 20 << 7 << 0.0001 << 99.8901;
    QTest::newRow("fixation 30") << 20 << 30 << 7 << 0.0024 << 98.2817;
    QTest::newRow("false positives 30") << 15 << 30 << 5 << 0.1850 << 96.9845;
    // 0.0000 stands for a share too small to show in four decimals, not for an impossible event.
    QTest::newRow("false positives 100") << 15 << 100 << 16 << 0.0000 << 99.9595;
    // Only a stopped test judges 12 or 13 blank ticks. At 13 more than 15 % is 2, which a
    // careful user reaches in 5.64 % of tests: the limit goes up to 3, and the power falls just
    // short of 80 %; no count keeps both there.
    QTest::newRow("false positives 12") << 15 << 12 << 2 << 4.8649 << 91.4975;
    QTest::newRow("false positives 13") << 15 << 13 << 3 << 0.6160 << 79.7522;
    // Too few for a verdict.
    QTest::newRow("false positives 9") << 15 << 9 << 0 << 100.0 << 100.0;
}

void TestReliability::limits_rates()
{
    QFETCH(int, percent);
    QFETCH(int, judged);
    QFETCH(int, limit);
    QFETCH(double, carefulFailed);
    QFETCH(double, doubleFailed);
    QCOMPARE(failureLimit(percent, judged), limit);
    const long double careful = 100 * binomialTail(limit, judged, 0.03L);
    // Twice the cut-off as a rate: 20 % becomes 0.4, 15 % becomes 0.3 and 33 % becomes 0.66, all
    // below 1 as binomialTail needs.
    const long double twice = 100 * binomialTail(limit, judged, 2 * percent / 100.0L);
    // The table holds four decimals of a percentage, so half a unit of the last one is the most
    // that rounding can explain.
    QVERIFY2(std::fabs(double(careful) - carefulFailed) < 0.00005,
             qPrintable(QString::number(double(careful), 'f', 6)));
    QVERIFY2(std::fabs(double(twice) - doubleFailed) < 0.00005,
             qPrintable(QString::number(double(twice), 'f', 6)));
    // Without a verdict the bounds below mean nothing: the careful user's sum is 100 % there and
    // would break the 5 % bound.
    if (limit == 0)
        return;
    // One failure fewer than the limit never fails the kind; the limit does.
    QVERIFY(!kindFailed({limit - 1, judged}, percent));
    QVERIFY(kindFailed({limit, judged}, percent));
    QVERIFY(careful <= 5);
    if (judged != 13)
        QVERIFY(twice >= 80);
}

// From ten checks on, at every count a test can reach: a careful user fails a kind in at most
// 5 % of tests, and a user at twice its cut-off in at least 80 % (but the one count above).
void TestReliability::limits_everyCount()
{
    for (int percent : Cutoffs) {
        for (int judged = MinimumJudgedChecks; judged <= 1000; ++judged) {
            const int limit = failureLimit(percent, judged);
            const QString where = QStringLiteral("%1 %, %2 checks").arg(percent).arg(judged);
            // Compared in whole numbers, so a share exactly at the cut-off is not blurred by
            // rounding: at 15 % of 20 checks, 3 failures give 300 against 300 and are not enough,
            // while 4 give 400. This sets a lower bound for the limit, and so does the careful
            // user's 5 % below; the 80 % for the double rate keeps the limit from rising too far.
            QVERIFY2(limit * 100 > percent * judged, qPrintable(where));
            QVERIFY2(binomialTail(limit, judged, 0.03L) <= 0.05L, qPrintable(where));
            if (percent != FalsePositivePercent || judged != 13)
                QVERIFY2(binomialTail(limit, judged, 2 * percent / 100.0L) >= 0.8L,
                         qPrintable(where));
        }
        // Below the minimum even a full row of failures must leave the limit at 0, for each of the
        // three cut-offs.
        for (int judged = 0; judged < MinimumJudgedChecks; ++judged)
            QCOMPARE(failureLimit(percent, judged), 0);
    }
}

// The counts a test run to its end has: a careful user is judged unreliable by any of the three
// kinds in at most 5 % of tests (3.73 % at ten checks of each kind).
void TestReliability::limits_everyPlannedTest()
{
    long double worst = 0;
    // 30000 is the number of cells in a grid of 200 by 150.
    for (int gridMarks = 1; gridMarks <= 30000; ++gridMarks) {
        const int judged = checksPerKind(gridMarks);
        QVERIFY(judged >= MinimumJudgedChecks);
        // Multiples of ten keep a finished test away from 13 judged checks, the count at which the
        // false positive limit misses its 80 %.
        QCOMPARE(judged % 10, 0);
        // A count already handled for the grid one mark smaller would give the same sums again, so
        // leaving it out changes nothing in the worst case. The test for gridMarks > 1 keeps
        // checksPerKind from being asked about 0 marks.
        if (gridMarks > 1 && judged == checksPerKind(gridMarks - 1))
            continue;
        // The chance of passing the three kinds together, taken as independent of one another. At
        // ten checks each it is 0.997235 * 0.965493 * 0.999853 = 0.962682, which leaves the
        // 0.037318 expected at the end.
        long double passed = 1;
        for (int percent : Cutoffs)
            passed *= 1 - binomialTail(failureLimit(percent, judged), judged, 0.03L);
        worst = std::max(worst, 1 - passed);
        QVERIFY2(1 - passed <= 0.05L, qPrintable(QString::number(judged)));
    }
    QVERIFY(std::fabs(double(worst) - 0.037318) < 0.000001);
}

void TestReliability::chanceOfAtLeast_matchesTheSum_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("judged");
    QTest::addColumn<double>("rate");
    // The first and the fifth row are the ends of the range: 0 failures are reached with
    // certainty, 11 of 10 not at all.
    QTest::newRow("none needed") << 0 << 10 << 0.03;
    QTest::newRow("one of ten") << 1 << 10 << 0.03;
    QTest::newRow("two of ten") << 2 << 10 << 0.03;
    QTest::newRow("all ten") << 10 << 10 << 0.3;
    QTest::newRow("more than judged") << 11 << 10 << 0.5;
    QTest::newRow("a thousand") << 31 << 1000 << 0.03;
    // The expected number of failures is 3000 * 0.15 = 450, so 460 lies in the middle of the
    // distribution, where many terms count and rounding errors can add up.
    QTest::newRow("three thousand") << 460 << 3000 << 0.15;
}

void TestReliability::chanceOfAtLeast_matchesTheSum()
{
    QFETCH(int, failures);
    QFETCH(int, judged);
    QFETCH(double, rate);
    // Both sums get the same double as their rate. A long double 0.03 on one side would differ
    // slightly from it and blur the comparison.
    const double expected = double(binomialTail(failures, judged, rate));
    QVERIFY2(std::fabs(chanceOfAtLeast(failures, judged, rate) - expected) < 1e-9,
             qPrintable(QStringLiteral("%1 against %2")
                            .arg(chanceOfAtLeast(failures, judged, rate))
                            .arg(expected)));
}

void TestReliability::verdict_data()
{
    QTest::addColumn<ReliabilitySummary>("summary");
    QTest::addColumn<bool>("failed");
    // A tally with enough checks to be judged and no failure, so that in each row the verdict
    // hangs on the tally that differs.
    const CheckTally none{0, 10};
    QTest::newRow("all well") << summaryOf(none, none, none) << false;
    QTest::newRow("fixation losses 2 of 10") << summaryOf({2, 10}, none, none) << false;
    QTest::newRow("fixation losses 3 of 10") << summaryOf({3, 10}, none, none) << true;
    QTest::newRow("fixation losses 20 %") << summaryOf({20, 100}, none, none) << false;
    QTest::newRow("fixation losses 21 %") << summaryOf({21, 100}, none, none) << true;
    QTest::newRow("fixation losses 9 of 9: too few") << summaryOf({9, 9}, none, none) << false;
    QTest::newRow("false positives 1 of 10") << summaryOf(none, {1, 10}, none) << false;
    QTest::newRow("false positives 2 of 10") << summaryOf(none, {2, 10}, none) << true;
    // 2 of 13 is 15.4 % and so above the cut-off, yet it passes, because the limit at 13 is raised
    // to 3.
    QTest::newRow("false positives 2 of 13") << summaryOf(none, {2, 13}, none) << false;
    QTest::newRow("false positives 3 of 13") << summaryOf(none, {3, 13}, none) << true;
    QTest::newRow("false positives 15 %") << summaryOf(none, {15, 100}, none) << false;
    QTest::newRow("false positives 16 %") << summaryOf(none, {16, 100}, none) << true;
    QTest::newRow("false positives 5 of 5: too few") << summaryOf(none, {5, 5}, none) << false;
    QTest::newRow("false negatives 3 of 10") << summaryOf(none, none, {3, 10}) << false;
    QTest::newRow("false negatives 4 of 10") << summaryOf(none, none, {4, 10}) << true;
    QTest::newRow("false negatives 33 %") << summaryOf(none, none, {33, 100}) << false;
    QTest::newRow("false negatives 34 %") << summaryOf(none, none, {34, 100}) << true;
    QTest::newRow("false negatives 6 of 9: too few") << summaryOf(none, none, {6, 9}) << false;
    // A miss that is confirmed says something about the eye and not about the user's care, so even
    // 30 of 30 leave the verdict alone.
    QTest::newRow("confirmed misses judge nothing")
        << summaryOf(none, none, none, {30, 30}) << false;
}

void TestReliability::verdict()
{
    QFETCH(ReliabilitySummary, summary);
    QTEST(checksFailed(summary), "failed");
    // The warning must appear exactly when checksFailed is true, so the panel and the verdict
    // cannot drift apart.
    QTEST(reliabilityLines(summary).contains(UnreliableWarning.toString()), "failed");
}

void TestReliability::panelLines_data()
{
    QTest::addColumn<ReliabilitySummary>("summary");
    QTest::addColumn<QStringList>("lines");
    const QString warning = UnreliableWarning.toString();
    const QString reliable = QStringLiteral("信頼性の問題は見つかりませんでした。");
    const CheckTally none{0, 10};
    // A summary as constructed has the checks off, and the panel then gives no lines at all.
    QTest::newRow("checks off") << ReliabilitySummary() << QStringList();
    QTest::newRow("reliable") << summaryOf({1, 10}, {1, 10}, {0, 10}, {3, 3})
                              << QStringList{"固視不良: 10 回中 1 回 (10 %)、3 回以上で不良",
                                             "偽陽性: 10 回中 1 回 (10 %)、2 回以上で不良",
                                             "偽陰性: 10 回中 0 回 (0 %)、4 回以上で不良",
                                             "再検査で確認された見落とし: 3 点中 3 点", reliable};
    // The advice after the warning belongs to the kind that failed. The last line, on the grey
    // crosses, appears because 2 of the 5 retested misses were seen; in the row before, 3 of 3
    // were confirmed and it is absent.
    QTest::newRow("fixation lost")
        << summaryOf({3, 10}, {1, 10}, {0, 10}, {3, 5})
        << QStringList{"固視不良: 10 回中 3 回 (30 %)、3 回以上で不良 ← 限度に達しています",
                       "偽陽性: 10 回中 1 回 (10 %)、2 回以上で不良",
                       "偽陰性: 10 回中 0 回 (0 %)、4 回以上で不良",
                       "再検査で確認された見落とし: 5 点中 3 点",
                       warning,
                       "テストの間は、中心の赤い十字から目を離さないで下さい。",
                       "結果の図では、再検査で見えた点を灰色の十字で示しています。"};
    // 6 late answers of 40 are 15 % and bring the advice on a longer interval; the 3 of 40 in the
    // next row are 7.5 % and do not.
    QTest::newRow("clicks at nothing, late")
        << summaryOf({0, 20}, {5, 20}, {2, 20}, {0, 0}, 40, 6)
        << QStringList{"固視不良: 20 回中 0 回 (0 %)、5 回以上で不良",
                       "偽陽性: 20 回中 5 回 (25 %)、4 回以上で不良 ← 限度に達しています",
                       "偽陰性: 20 回中 2 回 (10 %)、7 回以上で不良",
                       "再検査で確認された見落とし: なし",
                       warning,
                       "印が本当に見えてから、クリックして下さい。",
                       "クリックが遅れて次の印の時間に入ることがよくあります。"
                       "表示間隔を長くして下さい。"};
    QTest::newRow("late now and then")
        << summaryOf(none, none, none, {}, 40, 3) // 3 of 40: not often
        << QStringList{"固視不良: 10 回中 0 回 (0 %)、3 回以上で不良",
                       "偽陽性: 10 回中 0 回 (0 %)、2 回以上で不良",
                       "偽陰性: 10 回中 0 回 (0 %)、4 回以上で不良",
                       "再検査で確認された見落とし: なし", reliable};
    // A kind with too few checks shows its count without a percentage or limit, and it replaces
    // the reliable line even though the two judged kinds passed.
    QTest::newRow("too few cells seen to show again")
        << summaryOf({0, 10}, {0, 10}, {1, 4}, {40, 44})
        << QStringList{"固視不良: 10 回中 0 回 (0 %)、3 回以上で不良",
                       "偽陽性: 10 回中 0 回 (0 %)、2 回以上で不良",
                       "偽陰性: 4 回中 1 回 (判定には 10 回以上必要です)",
                       "再検査で確認された見落とし: 44 点中 40 点",
                       "回数が足りないため、判定できないチェックがあります。",
                       "結果の図では、再検査で見えた点を灰色の十字で示しています。"};
    // Here none of the three kinds reaches ten checks, so the closing line speaks of the whole
    // test. A kind with no check at all is shown as none instead of 0 of 0.
    QTest::newRow("stopped at once")
        << summaryOf({0, 1}, {0, 0}, {0, 0})
        << QStringList{"固視不良: 1 回中 0 回 (判定には 10 回以上必要です)",
                       "偽陽性: なし (判定には 10 回以上必要です)",
                       "偽陰性: なし (判定には 10 回以上必要です)",
                       "再検査で確認された見落とし: なし",
                       "テストが短いため、信頼性を判定できません。"};
}

void TestReliability::panelLines()
{
    QFETCH(ReliabilitySummary, summary);
    QTEST(reliabilityLines(summary), "lines");
}

void TestReliability::summary_countsJudgedChecksOnly()
{
    TestRecord record;
    record.settings.reliabilityChecks = true;
    record.presentations = {
        shown(PresentationKind::Grid, false),     shown(PresentationKind::Fixation, true),
        shown(PresentationKind::Fixation, false), shown(PresentationKind::Blank, true),
        shown(PresentationKind::Blank, false),    shown(PresentationKind::Blank, false),
        shown(PresentationKind::Reshown, false),  shown(PresentationKind::Reshown, true, true),
        shown(PresentationKind::Retest, false),   shown(PresentationKind::Retest, true),
        shown(PresentationKind::Retest, false),   shown(PresentationKind::Fixation, true, true),
    };
    record.ending = TestEnding::Stopped;
    // The index counts from 0, so 11 is the twelfth and last entry. If it were counted, there
    // would be 2 fixation losses of 3, 5 answers and 2 late ones.
    record.dropped = 11; // the last fixation check, clicked but never judged
    const ReliabilitySummary summary = summarizeChecks(record);
    QVERIFY(summary.checksOn);
    QCOMPARE(summary.fixationLosses.failed, 1);
    QCOMPARE(summary.fixationLosses.judged, 2);
    QCOMPARE(summary.falsePositives.failed, 1);
    QCOMPARE(summary.falsePositives.judged, 3);
    // For the reshown and retest kinds a missing answer is the failure; for fixation and blank
    // checks it is the answer that counts as one.
    QCOMPARE(summary.falseNegatives.failed, 1);
    QCOMPARE(summary.falseNegatives.judged, 2);
    QCOMPARE(summary.confirmedMisses.failed, 2);
    QCOMPARE(summary.confirmedMisses.judged, 3);
    QCOMPARE(summary.answered, 4);
    QCOMPARE(summary.lateAnswers, 1);
}

void TestReliability::seenOnRetest_flagsTheMissesSeenAgain()
{
    const auto cell = [](PresentationKind kind, int column, int row, bool answered) {
        Presentation presentation = shown(kind, answered);
        presentation.column = column;
        presentation.row = row;
        return presentation;
    };
    // The retests come in another order than the misses, columns 2, 0, 1, so they have to be
    // matched by cell and not by position.
    TestRecord record;
    record.presentations = {
        cell(PresentationKind::Grid, 0, 0, false),  cell(PresentationKind::Grid, 1, 0, false),
        cell(PresentationKind::Grid, 2, 0, false),  cell(PresentationKind::Grid, 3, 0, true),
        cell(PresentationKind::Retest, 2, 0, true), cell(PresentationKind::Retest, 0, 0, false),
        cell(PresentationKind::Retest, 1, 0, true),
    };
    const LineList misses{"    0,    0", "    1,    0", "    2,    0"};
    // Without the checks nothing is told apart, whatever the record holds.
    QCOMPARE(seenOnRetest(record, misses), QList<bool>());
    record.settings.reliabilityChecks = true;
    // One flag for each miss line, in the order of the lines: column 0 was missed again, columns 1
    // and 2 were seen.
    QCOMPARE(seenOnRetest(record, misses), QList<bool>({false, true, true}));
    // A retest dropped by a stop was not judged: its miss stands.
    record.ending = TestEnding::Stopped;
    // Index 6 is the retest of column 1, whose flag therefore goes back to false.
    record.dropped = 6;
    QCOMPARE(seenOnRetest(record, misses), QList<bool>({false, false, true}));
}

QTEST_APPLESS_MAIN(TestReliability)
#include "tst_reliability.moc"
