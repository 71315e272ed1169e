#pragma once

#include "model/linelist.h"

#include <QString>
#include <QStringList>

/// What one tick of the presentation timer did.
struct TickOutcome
{
    bool ended = false; ///< the queue was empty: the test ends
    int remaining = 0;  ///< marks left before this one was taken, counting it
    int column = 0;     ///< cell of the mark now shown
    int row = 0;
};

/// One tick: judges the mark on screen (a miss is appended to the report and the miss list
/// unless it was clicked), then takes the next entry from the front of the queue and makes
/// it the mark on screen (targetPos).
TickOutcome judgeAndAdvance(bool &targetClicked, QString &targetPos, QStringList &queue,
                            LineList &report, LineList &misses);
