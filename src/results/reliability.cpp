/*
 * Turns the record of one test into tallies of its reliability checks, a worded verdict with
 * advice, and a flag per miss line. Judged presentations are first counted by kind into a summary;
 * the verdict and the panel's text are then worked out from that summary. One limit function
 * stands behind both the printed limit and the failed mark, so the two agree. The flags per miss
 * line are taken from the record itself, and nothing is kept between calls.
 */
#include "reliability.h"

#include "model/gridcell.h"

#include <QSet>

#include <cmath>

namespace {

// The caller decides what a failure is: a click for a blind-spot mark or an empty tick, a missing
// click for a cell shown again. Both counts rise here together, so failed cannot exceed judged.
void count(CheckTally &tally, bool failed)
{
    ++tally.judged;
    if (failed)
        ++tally.failed;
}

QString number(int value)
{
    return QString::number(value);
}

// "固視不良: 10 回中 1 回 (10 %)、3 回以上で不良", with the mark of a failed kind at its end.
QString tallyLine(const QString &name, const CheckTally &tally, int percent)
{
    const QString needed = QStringLiteral("判定には %1 回以上必要です").arg(MinimumJudgedChecks);
    if (tally.judged == 0)
        return name + QStringLiteral(": なし (") + needed + QLatin1Char(')');
    const QString counted =
        name + QStringLiteral(": %1 回中 %2 回").arg(number(tally.judged), number(tally.failed));
    // Below the minimum, failureLimit gives 0, which would read as a real limit, so the line stops
    // at the counts and the number needed.
    if (tally.judged < MinimumJudgedChecks)
        return counted + QStringLiteral(" (") + needed + QLatin1Char(')');
    // The rounded rate is for display only, as the verdict compares counts: 2 of 16 is 12.5 and
    // shows as 13.
    const int rate = static_cast<int>(std::lround(100.0 * tally.failed / tally.judged));
    QString line = counted + QStringLiteral(" (%1 %)、%2 回以上で不良")
                                 .arg(number(rate), number(failureLimit(percent, tally.judged)));
    if (kindFailed(tally, percent))
        line += QStringLiteral(" ← 限度に達しています");
    return line;
}

} // namespace

double chanceOfAtLeast(int failures, int judged, double rate)
{
    if (failures <= 0)
        return 1;
    if (failures > judged)
        return 0;
    // The terms below failures, each from the one before it, taken from 1: the sum is short
    // and none of its terms is too small for a double at the counts a test reaches.
    double term = std::pow(1 - rate, judged);
    // Starts at the chance of no failure. For 2 of 10 at 0.03 the loop runs once: 0.737 + 0.228 =
    // 0.965, which leaves about 0.035.
    double below = term;
    for (int i = 0; i + 1 < failures; ++i) {
        // Goes from the chance of exactly i failures to that of i + 1. The division needs a rate
        // below 1.
        term *= static_cast<double>(judged - i) / (i + 1) * rate / (1 - rate);
        below += term;
    }
    // Rounding can carry the sum slightly past 1, and a chance must not come out negative.
    return std::max(0.0, 1 - below);
}

int failureLimit(int percent, int judged)
{
    if (judged < MinimumJudgedChecks)
        return 0;
    // More than the cut-off: whole numbers, so that 20 % of 10 asks for 3.
    int limit = percent * judged / 100 + 1;
    // Raises the limit while careful users would reach it too often. At 15 % of 13 checks it
    // starts at 195 / 100 + 1 = 2, whose chance of about 0.056 is above 0.05, so it becomes 3. The
    // loop ends at judged + 1 at the latest, where the chance is 0.
    while (chanceOfAtLeast(limit, judged, CarefulErrorRate) > MostFalseAlarms)
        ++limit;
    return limit;
}

bool kindFailed(const CheckTally &tally, int percent)
{
    // The minimum has to be tested here as well: with too few checks the limit is 0, and even a
    // tally without failures would reach it.
    return tally.judged >= MinimumJudgedChecks &&
           tally.failed >= failureLimit(percent, tally.judged);
}

ReliabilitySummary summarizeChecks(const TestRecord &record)
{
    ReliabilitySummary summary;
    summary.checksOn = record.settings.reliabilityChecks;
    for (int i = 0; i < record.presentations.size(); ++i) {
        if (!record.isJudged(i))
            continue;
        const Presentation &shown = record.presentations.at(i);
        // Answers of every kind count here, plain grid marks included, and late ones are counted
        // only among them, so lateAnswers stays within answered.
        if (shown.answered) {
            ++summary.answered;
            if (shown.late)
                ++summary.lateAnswers;
        }
        switch (shown.kind) {
        case PresentationKind::Grid:
            break;
        case PresentationKind::Fixation:
            count(summary.fixationLosses, shown.answered);
            break;
        case PresentationKind::Blank:
            count(summary.falsePositives, shown.answered);
            break;
        case PresentationKind::Reshown:
            count(summary.falseNegatives, !shown.answered);
            break;
        case PresentationKind::Retest:
            count(summary.confirmedMisses, !shown.answered);
            break;
        }
    }
    return summary;
}

bool checksFailed(const ReliabilitySummary &summary)
{
    // The retest tally is left out: it has no cut-off and only tells how many misses were
    // confirmed.
    return kindFailed(summary.fixationLosses, FixationLossPercent) ||
           kindFailed(summary.falsePositives, FalsePositivePercent) ||
           kindFailed(summary.falseNegatives, FalseNegativePercent);
}

bool clicksOftenLate(const ReliabilitySummary &summary)
{
    // Whole-number form of a tenth: 3 late of 30 answers gives 30 >= 30 and counts as often, 3 of
    // 31 does not. The floor of three also rules out a test without answers.
    return summary.lateAnswers >= 3 && summary.lateAnswers * 10 >= summary.answered;
}

QStringList reliabilityLines(const ReliabilitySummary &summary)
{
    if (!summary.checksOn)
        return {};
    const CheckTally &retest = summary.confirmedMisses;
    QStringList lines{
        tallyLine(QStringLiteral("固視不良"), summary.fixationLosses, FixationLossPercent),
        tallyLine(QStringLiteral("偽陽性"), summary.falsePositives, FalsePositivePercent),
        tallyLine(QStringLiteral("偽陰性"), summary.falseNegatives, FalseNegativePercent),
        retest.judged == 0 ? QStringLiteral("再検査で確認された見落とし: なし")
                           : QStringLiteral("再検査で確認された見落とし: %1 点中 %2 点")
                                 .arg(number(retest.judged), number(retest.failed)),
    };

    const CheckTally *judging[] = {&summary.fixationLosses, &summary.falsePositives,
                                   &summary.falseNegatives};
    int judged = 0;
    // Counts the kinds, out of three, that have enough checks for a verdict, not the checks
    // themselves.
    for (const CheckTally *tally : judging)
        if (tally->judged >= MinimumJudgedChecks)
            ++judged;
    // A failed kind comes first, so the warning appears even when the other kinds had too few
    // checks. The all-clear at the end needs all three kinds judged.
    if (checksFailed(summary)) {
        lines << UnreliableWarning.toString();
        if (kindFailed(summary.fixationLosses, FixationLossPercent))
            lines << QStringLiteral("テストの間は、中心の赤い十字から目を離さないで下さい。");
        if (kindFailed(summary.falsePositives, FalsePositivePercent))
            lines << QStringLiteral("印が本当に見えてから、クリックして下さい。");
    } else if (judged == 0) {
        lines << QStringLiteral("テストが短いため、信頼性を判定できません。");
    } else if (judged < 3) {
        lines << QStringLiteral("回数が足りないため、判定できないチェックがあります。");
    } else {
        lines << QStringLiteral("信頼性の問題は見つかりませんでした。");
    }
    if (clicksOftenLate(summary))
        lines << QStringLiteral("クリックが遅れて次の印の時間に入ることがよくあります。"
                                "表示間隔を長くして下さい。");
    if (retest.failed < retest.judged)
        lines << QStringLiteral("結果の図では、再検査で見えた点を灰色の十字で示しています。");
    return lines;
}

QList<bool> seenOnRetest(const TestRecord &record, const LineList &misses)
{
    if (!record.settings.reliabilityChecks)
        return {};
    // Keyed by column and row, so one answered retest is enough to mark a cell as seen.
    QSet<QPoint> seen;
    for (int i = 0; i < record.presentations.size(); ++i) {
        const Presentation &shown = record.presentations.at(i);
        if (shown.kind == PresentationKind::Retest && shown.answered && record.isJudged(i))
            seen.insert(QPoint(shown.column, shown.row));
    }
    QList<bool> flags;
    flags.reserve(misses.size());
    for (QStringView line : misses) {
        int column = 0;
        int row = 0;
        // One flag per miss line, in the same order, so that indexes match. A line that cannot be
        // read gets false instead of being skipped, which would shift the flags after it.
        flags << (readMissText(line, &column, &row) && seen.contains(QPoint(column, row)));
    }
    return flags;
}
