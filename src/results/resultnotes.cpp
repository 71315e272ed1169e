/*
 * Turns a test record into the notes shown beside the report. The stopped line comes first when
 * there is one, and nothing is kept between calls.
 */
#include "resultnotes.h"

#include "results/reliability.h"

QString stoppedTestLine(const TestRecord &record)
{
    if (record.isEmpty() || record.ending != TestEnding::Stopped)
        return {};
    int shown = 0;
    int judged = 0;
    for (int i = 0; i < record.presentations.size(); ++i) {
        // Presentations of other kinds are skipped, so both counts compare directly with
        // plannedGridMarks.
        if (record.presentations.at(i).kind != PresentationKind::Grid)
            continue;
        ++shown;
        if (record.isJudged(i))
            ++judged;
    }
    return QStringLiteral("途中で停止したテストです。予定の %1 個の点のうち %2 個を表示し、"
                          "%3 個を判定しました。")
        .arg(QString::number(record.plannedGridMarks), QString::number(shown), QString::number(judged));
}

QStringList resultNotes(const TestRecord &record)
{
    QStringList notes;
    const QString stopped = stoppedTestLine(record);
    if (!stopped.isEmpty())
        notes << stopped;
    notes << reliabilityLines(summarizeChecks(record));
    return notes;
}
