#include "printlayout.h"

#include "display/colours.h"
#include "display/pixelshapes.h"
#include "display/resultpicture.h"
#include "model/product.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

PictureLayout pictureLayout(const QSize &page, const Geometry &geometry, int notes)
{
    PictureLayout l;
    l.M = std::max(page.width(), page.height());
    l.headerHeight = l.M / 50;
    l.S = l.headerHeight * 11 / 10;
    for (int i = 0; i < 4; ++i)
        l.headerTops[i] = (i + 1) * l.S;
    l.noteHeight = l.M / 80;
    l.noteStep = l.noteHeight * 11 / 10;
    l.firstNoteTop = 5 * l.S;
    const int top = 6 * l.S + std::max(notes, 0) * l.noteStep;
    l.org = QPoint(0, top);

    int w = page.width() - 1;
    int h = page.height() - 1 - top;
    l.areaBeforeFit = QSize(w, h);
    // The ratio is compared in floating point, and the shrunk side is truncated, so that an
    // area of exactly 4:3 keeps both its sides.
    if (h > 0) {
        if (static_cast<double>(w) / h < 4.0 / 3.0)
            h = static_cast<int>(std::trunc(w * 3 / 4.0));
        else
            w = static_cast<int>(std::trunc(h * 4 / 3.0));
    } else {
        // A page too short for anything below the header leaves no test area at all.
        w = 0;
        h = 0;
    }
    l.w = w;
    l.h = h;
    l.printWidthCm = geometry.PixelsToCmX(w, true);
    l.printHeightCm = geometry.PixelsToCmY(h, true);
    l.footerHeight = l.M / 100;
    l.footerTop = l.org.y() + h;
    return l;
}

QStringList pictureHeaderRows(const LineList &report)
{
    const auto line = [&](int i) {
        return i < report.size() ? report.at(i).toString() : QString();
    };
    return {line(0) + QLatin1Char(' ') + line(1), line(2), line(3),
            line(4) + QStringLiteral("   ") + line(5)};
}

QString pictureFooter()
{
    return QStringLiteral("「Pomerandプログラム」により出力されました。") + QLatin1Char(' ') +
           makersNotice();
}

namespace {

// Text with its top-left corner at (x, y), on one line however long, over what lies beneath.
// The layout puts the baseline below the tallest font the text falls back to, and the rectangle
// it reports is the height of what was printed.
QRect drawTextAt(QPainter &painter, int x, int y, const QString &text)
{
    QRect printed;
    painter.drawText(QRect(x, y, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text,
                     &printed);
    return printed;
}

} // namespace

void PrinterLine(QPainter &painter, int x1, int y1, int x2, int y2)
{
    const QPen pen = painter.pen();
    const QRect straight = lineCoverage(QPoint(x1, y1), QPoint(x2, y2), pen.width());
    if (!straight.isEmpty())
        painter.fillRect(straight, pen.color());
    else if (x1 != x2)
        painter.drawLine(x1, y1, x2, y2);
}

bool PrintResultMarks(QPainter &painter, const PictureLayout &layout, const Geometry &geometry,
                      const LineList &misses, int side, int columns, int rows, int sizeIdx,
                      const QList<bool> &seenAgain)
{
    const PictureArea area{true, layout.org, layout.printWidthCm, layout.printHeightCm};
    return ResultPicture(geometry, area, {side, columns, rows, sizeIdx})
        .paintOn(painter, misses, nullptr, seenAgain);
}

bool drawResultPicturePage(QPainter &painter, const QSize &page, const Geometry &geometry,
                           const QFont &reportFont, const LineList &report, const LineList &misses,
                           int side, int columns, int rows, int sizeIdx, PictureLayout *layout,
                           const QStringList &notes, const QList<bool> &seenAgain)
{
    const PictureLayout l = pictureLayout(page, geometry, static_cast<int>(notes.size()));
    if (layout)
        *layout = l;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);

    QFont font(reportFont);
    // The render hint alone leaves glyphs smoothed on an image; the font has to refuse it too.
    font.setStyleStrategy(QFont::NoAntialias);
    // A pixel size of 0 is refused by QFont; only a page a few pixels high comes to it.
    font.setPixelSize(std::max(1, l.headerHeight));
    painter.setFont(font);
    painter.setPen(QPen(QColor(colours::Black)));
    const QStringList headerRows = pictureHeaderRows(report);
    for (int i = 0; i < 4; ++i)
        drawTextAt(painter, 0, l.headerTops[i], headerRows.at(i));
    if (!notes.isEmpty()) {
        font.setPixelSize(std::max(1, l.noteHeight));
        painter.setFont(font);
        for (int i = 0; i < notes.size(); ++i)
            drawTextAt(painter, 0, l.firstNoteTop + i * l.noteStep, notes.at(i));
    }

    const int top = l.org.y();
    painter.setPen(QPen(QColor(colours::Black), 2));
    PrinterLine(painter, 0, top, l.w, top);
    PrinterLine(painter, l.w, top, l.w, top + l.h);
    PrinterLine(painter, l.w, top + l.h, 0, top + l.h);
    PrinterLine(painter, 0, top + l.h, 0, top);

    font.setPixelSize(std::max(1, l.footerHeight));
    painter.setFont(font);
    painter.setPen(QPen(QColor(colours::Black)));
    drawTextAt(painter, 0, l.footerTop, pictureFooter());

    const bool ok =
        PrintResultMarks(painter, l, geometry, misses, side, columns, rows, sizeIdx, seenAgain);
    painter.restore();
    return ok;
}

LineList textPrintLines(const LineList &report, const QStringList &notes)
{
    LineList lines = report;
    if (!notes.isEmpty())
        lines << QString() << LineList(notes);
    return lines;
}

void printTextLines(QPainter &painter, const QSize &page, const QFont &font, const LineList &lines,
                    const std::function<bool()> &newPage)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(QPen(QColor(colours::Black)));
    painter.setBackgroundMode(Qt::TransparentMode);
    // Metrics of the painter's device, so that a point size follows the printer's resolution.
    const QFontMetrics metrics = painter.fontMetrics();

    int y = 0;
    int step = 0;
    bool first = true;
    // The page is changed only when another line follows, so that a full last page is not
    // followed by an empty one.
    const auto beginLine = [&]() {
        if (!first && y > page.height() - 2 * step) {
            if (!newPage())
                return false;
            y = 0;
        }
        first = false;
        return true;
    };

    for (QStringView line : lines) {
        if (line.isEmpty()) {
            if (!beginLine())
                break;
            step = metrics.height();
            y += step;
            continue;
        }
        QString rest = line.toString();
        bool failed = false;
        while (!rest.isEmpty()) {
            // Break after the last character that fits; a single character wider than the
            // page still goes on a line of its own, so that the print always moves on.
            int n = rest.size();
            while (n > 1 && metrics.horizontalAdvance(rest.left(n)) > page.width())
                --n;
            if (!beginLine()) {
                failed = true;
                break;
            }
            const QRect printed = drawTextAt(painter, 0, y, rest.left(n));
            step = printed.height() + 2;
            y += step;
            rest.remove(0, n);
        }
        if (failed)
            break;
    }
    painter.restore();
}
