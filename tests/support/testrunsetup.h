#pragma once

#include "run/testrun.h"

#include <QDateTime>
#include <QList>
#include <QPoint>

/// The worked example's test: a right-eye test on 8 by 6 cells of a 30.48 by 22.86 cm test
/// area, brightness "灰１", size "1/8", in row order, started at 2024/04/15 14:03:27.
inline TestStart workedExampleStart()
{
    TestStart setup;
    setup.columns = 8;
    setup.rows = 6;
    setup.randomOrder = false;
    setup.header = {QStringLiteral("右目"),
                    QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
                    30.48,
                    22.86,
                    8,
                    6,
                    QStringLiteral("灰１"),
                    QStringLiteral("1/8")};
    setup.formats = {QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};
    setup.side = 1;
    setup.sizeIdx = 8;
    setup.region = QStringLiteral("全体");
    setup.intervalMs = 2000;
    setup.areaPixels = QSize(1152, 864);
    setup.screenResolution = QSize(96, 96);
    return setup;
}

/// A test range of exactly the given cells.
inline TargetMask maskOf(const QList<QPoint> &cells)
{
    TargetMask mask = emptyMask();
    for (const QPoint &cell : cells)
        mask[cell.x()][cell.y()] = true;
    return mask;
}

/// Every cell of a grid of columns by three quarters as many rows.
inline TargetMask wholeMask(int columns)
{
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, columns, columns * 3 / 4);
    return mask;
}

/// The clocks the test moves by hand, given to a test run in place of the platform's.
struct FakeClock
{
    /// The system clock, which dates the start.
    QDateTime now = QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27));
    /// The steady clock in ms, which runs on whatever the system clock is set to; it counts
    /// from some moment long before the test, as a real one does.
    qint64 elapsed = 987654321;

    void attachTo(TestRun &run)
    {
        run.setClock([this] { return elapsed; });
    }
    /// Time passes: both clocks run on.
    void advance(qint64 ms)
    {
        now = now.addMSecs(ms);
        elapsed += ms;
    }
    /// The user or the system sets the system clock by ms; the steady clock does not move.
    void setSystemClockBy(qint64 ms) { now = now.addMSecs(ms); }
};
