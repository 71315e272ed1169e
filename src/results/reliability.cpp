#include "reliability.h"

namespace {

void count(CheckTally &tally, bool failed)
{
    ++tally.judged;
    if (failed)
        ++tally.failed;
}

// Whole numbers, so that 1 in 5 is exactly 20 % and 33 in 100 exactly 33 %.
bool reachesLimit(const CheckTally &tally, int percent)
{
    return tally.judged >= MinimumJudgedChecks && tally.failed * 100 >= percent * tally.judged;
}

QString tallyLine(const QString &name, const CheckTally &tally)
{
    return name + QLatin1Char(' ') + QString::number(tally.failed) + QLatin1Char('/') +
           QString::number(tally.judged);
}

} // namespace

ReliabilitySummary summarizeChecks(const TestRecord &record)
{
    ReliabilitySummary summary;
    summary.checksOn = record.settings.reliabilityChecks;
    for (int i = 0; i < record.presentations.size(); ++i) {
        if (!record.isJudged(i))
            continue;
        const Presentation &shown = record.presentations.at(i);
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
    return reachesLimit(summary.fixationLosses, 20) || reachesLimit(summary.falsePositives, 15) ||
           reachesLimit(summary.falseNegatives, 33);
}

QStringList reliabilityLines(const ReliabilitySummary &summary)
{
    if (!summary.checksOn)
        return {};
    QStringList lines{
        tallyLine(QStringLiteral("固視不良"), summary.fixationLosses),
        tallyLine(QStringLiteral("偽陽性"), summary.falsePositives),
        tallyLine(QStringLiteral("偽陰性"), summary.falseNegatives),
        tallyLine(QStringLiteral("再検査で確認された見落とし"), summary.confirmedMisses),
    };
    if (checksFailed(summary))
        lines << UnreliableWarning.toString();
    return lines;
}
