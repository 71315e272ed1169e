#include "printlayout.h"

#include "display/testarea.h"
#include "model/product.h"
#include "model/textnumbers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

PictureLayout pictureLayout(const QSize &page, const Geometry &geometry)
{
    PictureLayout l;
    l.M = std::max(page.width(), page.height());
    l.headerHeight = l.M / 50;
    l.S = l.headerHeight * 11 / 10;
    for (int i = 0; i < 4; ++i)
        l.headerTops[i] = (i + 1) * l.S;
    l.org = QPoint(0, 6 * l.S);

    int w = page.width() - 1;
    int h = page.height() - 1 - 6 * l.S;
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

// Axis-parallel lines are filled pixel by pixel rather than stroked, so that the printout
// follows the same pixel rule as the test area and does not depend on the paint engine's
// caps and rasterisation.
void PrinterLine(QPainter &painter, int x1, int y1, int x2, int y2)
{
    const QPen pen = painter.pen();
    const int width = std::max(1, pen.width());
    const int before = (width - 1) / 2;
    const int after = width / 2;
    if (y1 == y2 && x1 != x2) {
        const int from = x2 > x1 ? x1 : x2 + 1;
        const int to = x2 > x1 ? x2 - 1 : x1;
        painter.fillRect(QRect(QPoint(from, y1 - before), QPoint(to, y1 + after)), pen.color());
        return;
    }
    if (x1 == x2 && y1 != y2) {
        const int from = y2 > y1 ? y1 : y2 + 1;
        const int to = y2 > y1 ? y2 - 1 : y1;
        painter.fillRect(QRect(QPoint(x1 - before, from), QPoint(x1 + after, to)), pen.color());
        return;
    }
    if (x1 != x2)
        painter.drawLine(x1, y1, x2, y2);
}

void PrinterFillSquare(QPainter &painter, int x, int y, int w, int h, const QColor &colour)
{
    w = std::max(w, 5);
    h = std::max(h, 5);
    const int left = x - w / 2;
    const int top = y - h / 2;
    painter.fillRect(QRect(left, top, w + 1, h + 1), colour);
}

void PrinterDrawCross(QPainter &painter, int x, int y, int a, int b, const QColor &colour)
{
    painter.setPen(QPen(colour, 1));
    PrinterLine(painter, x - a, y, x, y);
    PrinterLine(painter, x, y - b, x, y);
    PrinterLine(painter, x + a, y, x, y);
    PrinterLine(painter, x, y + b, x, y);
}

void PrinterDrawFixationCross(QPainter &painter, const PictureLayout &layout,
                              const Geometry &geometry, double span)
{
    const int cx = geometry.CmToPixelsX(true, layout.printWidthCm / 2) + layout.org.x();
    const int cy = geometry.CmToPixelsY(true, layout.printHeightCm / 2) + layout.org.y();
    const int a = geometry.CmToPixelsX(true, span / 2);
    const int b = geometry.CmToPixelsY(true, span / 2);
    painter.setPen(QPen(QColor(colours::Red), 3));
    PrinterLine(painter, cx, cy, cx - a, cy);
    PrinterLine(painter, cx, cy, cx, cy - b);
    PrinterLine(painter, cx, cy, cx + a, cy);
    PrinterLine(painter, cx, cy, cx, cy + b);
}

bool PrintResultMarks(QPainter &painter, const PictureLayout &layout, const Geometry &geometry,
                      const LineList &misses, int side, int columns, int rows, int sizeIdx)
{
    const double W = layout.printWidthCm;
    const double H = layout.printHeightCm;
    const auto pageX = [&](double cm) { return geometry.CmToPixelsX(true, cm) + layout.org.x(); };
    const auto pageY = [&](double cm) { return geometry.CmToPixelsY(true, cm) + layout.org.y(); };

    const double bx = side == 0 ? W / 2 + W / 4 : W / 2 - W / 4;
    // Both sides of the square derive from the width, so that it is square on paper.
    PrinterFillSquare(painter, pageX(bx), pageY(H / 2), geometry.CmToPixelsX(true, W / 50),
                      geometry.CmToPixelsY(true, W / 50), QColor(colours::Grey));
    PrinterDrawFixationCross(painter, layout, geometry, W / 50);

    const double cw = W / columns;
    const double ch = H / rows;
    // Half a mark's edge, the same number of pixels across and down.
    const int a = geometry.CmToPixelsX(true, W / sizeIdx) / 2;
    for (QStringView miss : misses) {
        int column = 0;
        int row = 0;
        // Characters 1-5 and 7-11; character 6 is not read.
        if (!parseLeadingSpaceInt(miss.mid(0, 5), &column) ||
            !parseLeadingSpaceInt(miss.mid(6, 5), &row))
            return false;
        PrinterDrawCross(painter, pageX(column * cw + cw / 2), pageY(row * ch + ch / 2), a, a,
                         QColor(colours::Black));
    }
    return true;
}

bool drawResultPicturePage(QPainter &painter, const QSize &page, const Geometry &geometry,
                           const QFont &reportFont, const LineList &report, const LineList &misses,
                           int side, int columns, int rows, int sizeIdx, PictureLayout *layout)
{
    const PictureLayout l = pictureLayout(page, geometry);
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

    const bool ok = PrintResultMarks(painter, l, geometry, misses, side, columns, rows, sizeIdx);
    painter.restore();
    return ok;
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
