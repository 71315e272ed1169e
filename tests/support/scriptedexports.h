#pragma once

// Whole scripted tests exported as the program exports them, for the readers of exports.

#include "model/product.h"
#include "results/ovfxexport.h"
#include "results/reliability.h"
#include "scriptedtest.h"

#include <QUuid>

/// A user who misses the listed grid cells and answers every other grid mark. With careless
/// set, the user also clicks at every fixation check, at every tick that shows nothing and at
/// no cell shown again; otherwise the user keeps the eye on the cross, clicks at nothing shown
/// and answers every cell shown again but the missed ones at their retest.
inline Script missingCells(const QList<QPoint> &cells, bool careless = false)
{
    Script script;
    script.clicks = [cells, careless](const TickOutcome &tick) {
        switch (tick.kind) {
        case PresentationKind::Grid:
            return !cells.contains(QPoint(tick.column, tick.row));
        case PresentationKind::Fixation:
        case PresentationKind::Blank:
            return careless;
        case PresentationKind::Reshown:
            return !careless;
        case PresentationKind::Retest:
            return false;
        }
        return false;
    };
    return script;
}

/// One scripted test and its export.
struct ScriptedExport
{
    QByteArray bytes;     ///< the export as the program writes it
    QList<QPoint> shown;  ///< the grid cells shown, in order
    QList<QPoint> missed; ///< the cells of the miss list
    QDateTime start;      ///< when the test started
    bool checksFailed = false;
};

/// Runs the test from start and exports it; the export's id follows from the start.
inline ScriptedExport exportScriptedTest(const TestStart &setup, const TargetMask &mask,
                                         const QDateTime &start, const Script &script)
{
    TestRun run;
    FakeClock clock;
    clock.now = start;
    QList<TickOutcome> ticks = runScripted(run, clock, mask, setup, script);
    if (run.record().dropped)
        ticks.removeLast();
    const QUuid id = QUuid::createUuidV5(QUuid("0b7e3f52-5c1a-4d8e-9f26-7a4c1e9d3b60"),
                                         start.toString(Qt::ISODate));
    const QByteArray bytes =
        ovfxExport(run.record(), {id.toString(QUuid::WithoutBraces), productVersion()});
    return {bytes, gridCellsOf(ticks), cellsOfMisses(run.misses()), start,
            checksFailed(summarizeChecks(run.record()))};
}

/// Three exports of the worked example's right-eye test on 8 by 6 cells a month apart, whose
/// misses grow into a cluster above and left of the centre: none; one cell and one far off;
/// four, the far one seen again.
inline QList<ScriptedExport> growingClusterExports()
{
    const QList<QList<QPoint>> misses{{}, {{2, 1}, {6, 0}}, {{2, 1}, {1, 1}, {2, 2}, {1, 2}}};
    QList<ScriptedExport> exports;
    for (int i = 0; i < 3; ++i)
        exports << exportScriptedTest(workedExampleStart(), wholeMask(8),
                                      QDateTime(QDate(2026, 10 + i, 15), QTime(10, 3, 27)),
                                      missingCells(misses.at(i)));
    return exports;
}
