#pragma once

#include "model/linelist.h"
#include "run/testrecord.h"

#include <QPointF>
#include <QString>
#include <QStringList>

/// ms after a tick within which no click can answer what the tick put on screen: nobody answers
/// a mark that soon. A click then is a late answer to what the tick before showed.
inline constexpr qint64 LateClickMs = 150;

/// What one tick of the presentation timer did.
struct TickOutcome
{
    bool ended = false; ///< nothing was left to show: the test ends
    /// What is now on screen; a Blank tick shows nothing, and only a Grid tick changes the
    /// status line.
    PresentationKind kind = PresentationKind::Grid;
    int remaining = 0; ///< grid marks not yet shown, counting the one this tick shows
    int column = 0;    ///< cell of a Grid, Reshown or Retest mark
    int row = 0;
    QPointF placeCm;   ///< centre of the mark, in cm from the test area's top-left corner
    double edgeCm = 0; ///< edge of the mark now shown, in cm
};

/// Judges the grid mark on screen: unless it was clicked, its miss text (targetPos) is appended
/// to the report and the miss list. The click flag is cleared either way.
void judgeMark(bool &targetClicked, const QString &targetPos, LineList &report, LineList &misses);

/// Takes the next entry from the front of the queue and makes it the mark on screen
/// (targetPos); ended when the queue is empty.
TickOutcome advanceMark(QString &targetPos, QStringList &queue);
