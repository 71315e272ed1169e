/*
 * Judges the mark on screen and takes the next from the queue; judging must come first, since
 * advancing overwrites targetPos.
 */
#include "presentationrun.h"

#include "model/presentationlist.h"
#include "results/report.h"

void judgeMark(bool &targetClicked, const QString &targetPos, LineList &report, LineList &misses)
{
    if (targetClicked) {
        targetClicked = false;
    } else {
        report << targetPos;
        misses << targetPos;
    }
}

TickOutcome advanceMark(QString &targetPos, QStringList &queue)
{
    TickOutcome outcome;
    if (queue.isEmpty()) {
        outcome.ended = true;
        return outcome;
    }
    // Counted before the entry is taken: a queue of 3 reports 3 and keeps 2.
    outcome.remaining = static_cast<int>(queue.size());
    // Entries are written by the program itself and always hold two numbers.
    parseQueueEntry(queue.takeFirst(), &outcome.column, &outcome.row);
    targetPos = missText(outcome.column, outcome.row);
    return outcome;
}
