#pragma once

#include "model/gridcell.h"
#include "run/testrun.h"
#include "testrunsetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSizeF>

#include <functional>

/// What the user and the window do during a scripted test.
struct Script
{
    /// Whether the user clicks what the tick put on screen; by default every tick.
    std::function<bool(const TickOutcome &)> clicks = [](const TickOutcome &) { return true; };
    /// ms from a tick to the user's click, by the tick's number from 0.
    std::function<qint64(int)> responseMs = [](int) { return 400; };
    /// Ticks shown before the user stops the test, halfway to the next tick; -1 runs it out.
    int stopAfter = -1;
    /// The test area in cm at a tick, by its number from 0; invalid: as at the start.
    std::function<QSizeF(int)> area = [](int) { return QSizeF(); };
    /// ms by which the system clock is set just after a tick shows its mark, by the tick's
    /// number from 0; negative sets it back.
    std::function<qint64(int)> systemClockSetMs = [](int) { return 0; };
};

/// Runs a whole test on run, its ticks setup.intervalMs apart on the clock, which also dates
/// the start; the end is the window's stop after the last tick or the user's stop. Returns
/// every tick that showed something.
inline QList<TickOutcome> runScripted(TestRun &run, FakeClock &clock, const TargetMask &mask,
                                      TestStart setup, const Script &script = Script())
{
    clock.attachTo(run);
    setup.header.when = clock.now;
    run.start(mask, setup);
    QList<TickOutcome> ticks;
    if (script.stopAfter == 0) {
        clock.advance(setup.intervalMs / 2);
        run.stop();
        return ticks;
    }
    clock.advance(setup.intervalMs);
    for (;;) {
        const TickOutcome tick = run.tick(script.area(static_cast<int>(ticks.size())));
        if (tick.ended)
            break;
        clock.setSystemClockBy(script.systemClockSetMs(static_cast<int>(ticks.size())));
        qint64 left = setup.intervalMs;
        if (script.clicks(tick)) {
            const qint64 response = script.responseMs(static_cast<int>(ticks.size()));
            clock.advance(response);
            run.respond();
            left -= response;
        }
        ticks << tick;
        if (ticks.size() == script.stopAfter) {
            clock.advance(left - setup.intervalMs / 2);
            break;
        }
        clock.advance(left);
    }
    run.stop();
    return ticks;
}

/// The cells of the grid marks among the ticks, in the order shown.
inline QList<QPoint> gridCellsOf(const QList<TickOutcome> &ticks)
{
    QList<QPoint> cells;
    for (const TickOutcome &tick : ticks)
        if (tick.kind == PresentationKind::Grid)
            cells << QPoint(tick.column, tick.row);
    return cells;
}

/// The top-level object of an export.
inline QJsonObject exportObject(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

/// The points of an export that are grid marks: their cells, and those of them not detected.
struct GridPoints
{
    QList<QPoint> cells;
    QList<QPoint> missed;
};

inline GridPoints gridPointsOf(const QJsonObject &exported)
{
    GridPoints grid;
    for (const QJsonValue &value : exported.value(QStringLiteral("points")).toArray()) {
        const QJsonObject point = value.toObject();
        if (point.value(QStringLiteral("_kind")).toString() != QStringLiteral("grid"))
            continue;
        const QPoint cell(point.value(QStringLiteral("_column")).toInt(-1),
                          point.value(QStringLiteral("_row")).toInt(-1));
        grid.cells << cell;
        if (!point.value(QStringLiteral("detected")).toBool(true))
            grid.missed << cell;
    }
    return grid;
}

/// The cells of miss lines, in order.
inline QList<QPoint> cellsOfMisses(const LineList &misses)
{
    QList<QPoint> cells;
    for (qsizetype i = 0; i < misses.size(); ++i) {
        int column = -1;
        int row = -1;
        readMissText(misses.at(i), &column, &row);
        cells << QPoint(column, row);
    }
    return cells;
}
