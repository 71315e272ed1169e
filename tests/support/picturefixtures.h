#pragma once

#include "display/geometry.h"

#include <QPoint>
#include <QString>
#include <QStringList>

/// A miss line as a test writes it: "%5d,%5d" of column and row.
inline QString missLine(int column, int row)
{
    return QString::asprintf("%5d,%5d", column, row);
}

/// Every cell of a grid of columns by rows once, in an order that jumps about as the misses of
/// a random-order test do.
inline QStringList everyCellScattered(int columns, int rows)
{
    const int cells = columns * rows;
    QStringList lines;
    for (int i = 0; i < cells; ++i) {
        const int cell = static_cast<int>((qint64(i) * 7919) % cells);
        lines << missLine(cell % columns, cell / columns);
    }
    return lines;
}

/// A geometry with the screen's and the printer's pixels per inch, x across and y down.
inline Geometry resolutions(const QPoint &screen, const QPoint &printer)
{
    Geometry g;
    g.MonitorResX = screen.x();
    g.MonitorResY = screen.y();
    g.PrinterResX = printer.x();
    g.PrinterResY = printer.y();
    return g;
}
