/*
 * Paints a comparison of results on one page: a map of the changes, from three results on a second
 * map and a plot of the missed share over time, and text around them. The page function first
 * measures the text that goes below the pictures, gives the pictures the height that is left, then
 * paints downwards with one running y. Frames are laid out in printer pixels and handed to the map
 * painters in centimetres, which the same geometry turns back into pixels. Text is measured and
 * drawn in the font the painter holds at that moment, so the font has to be set before either.
 */
#include "comparisondrawing.h"

#include "display/colours.h"
#include "results/printlayout.h"
#include "results/textblock.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString percent(double share, int decimals)
{
    return QString::number(share * 100, 'f', decimals) + QLatin1Char('%');
}

// The map painters take their size in centimetres, so the frame's pixels are converted at the
// printer's resolution, which the leading true selects. The origin stays in pixels.
PictureArea areaOf(const Geometry &geometry, const QRect &frame)
{
    return {true, frame.topLeft(), geometry.PixelsToCmX(frame.width(), true),
            geometry.PixelsToCmY(frame.height(), true)};
}

// Four filled bars in place of a pen outline, so the width is exact and nothing falls inside the
// frame. With left 10, width 100 and a line of 2, the left bar covers pixels 8 and 9 and the right
// one 110 and 111. The caller has to leave lineWidth pixels free around the frame.
void drawFrame(QPainter &painter, const QRect &frame, int lineWidth)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colours::Black));
    const int w = lineWidth;
    // Filled outside the map, so that no shape of the map is covered by its frame.
    painter.drawRect(frame.left() - w, frame.top() - w, frame.width() + 2 * w, w);
    // QRect counts bottom() and right() as the last pixel inside, so the bars on those sides begin
    // one further on.
    painter.drawRect(frame.left() - w, frame.bottom() + 1, frame.width() + 2 * w, w);
    painter.drawRect(frame.left() - w, frame.top(), w, frame.height());
    painter.drawRect(frame.right() + 1, frame.top(), w, frame.height());
    painter.restore();
}

} // namespace

// Tries sizes downwards from a third of the smaller side, so the first that fits is the largest
// allowed. With most at 12 room is kept for two digits on both sides of the slash, and a cell of
// 60 by 45 pixels starts the search at 15. A side under 3 pixels gives 0 without a try.
int timesTextPixels(const QFont &font, int cellWidth, int cellHeight, int most)
{
    // The max makes 0 count as one digit, for a comparison in which nothing was tested. k is given
    // as many digits as n, since it counts the misses among those n tests.
    const int digits = int(QString::number(std::max(1, most)).size());
    QFont sized(font);
    // Digits of k and n at their widest and the slash, with a pixel free on either side.
    for (int pixels = std::min(cellWidth, cellHeight) / 3; pixels > 0; --pixels) {
        sized.setPixelSize(pixels);
        const QFontMetrics metrics(sized);
        int digit = 0;
        // In a proportional face the digits can differ in width, so the widest stands for all of
        // them.
        for (char d = '0'; d <= '9'; ++d)
            digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(d)));
        const int width = 2 * digits * digit + metrics.horizontalAdvance(QLatin1Char('/'));
        if (width <= cellWidth - 2 && metrics.height() <= cellHeight)
            return pixels;
    }
    return 0;
}

// Finds the cell edges in pixels, picks one text size for the whole map, then shades and labels
// cell by cell while collecting the dots for untested cells. The dots, the frame and the cross are
// left to the change map's painter at the end.
void drawTimesMap(QPainter &painter, const Geometry &geometry, const PictureArea &area,
                  const Comparison &comparison, const QFont &font, int minTextPixels)
{
    const bool p = area.onPrinter;
    const int columns = comparison.columns;
    const int rows = comparison.rows;
    const double cw = area.widthCm / columns;
    const double ch = area.heightCm / rows;
    // Each edge is converted from its whole distance to the origin, not by adding up cell widths,
    // so rounding errors do not pile up across the map. Neighbouring cells share an edge and leave
    // no gap, though their widths in pixels may differ slightly.
    const auto left = [&](int c) { return area.origin.x() + geometry.CmToPixelsX(p, c * cw); };
    const auto top = [&](int r) { return area.origin.y() + geometry.CmToPixelsY(p, r * ch); };

    painter.save();
    // The narrowest cell decides, so that every cell gets the same size of text.
    int cellWidth = std::numeric_limits<int>::max();
    int cellHeight = std::numeric_limits<int>::max();
    for (int c = 0; c < columns; ++c)
        cellWidth = std::min(cellWidth, left(c + 1) - left(c));
    for (int r = 0; r < rows; ++r)
        cellHeight = std::min(cellHeight, top(r + 1) - top(r));
    const int most =
        comparison.testedTimes.empty()
            ? 0
            : *std::max_element(comparison.testedTimes.begin(), comparison.testedTimes.end());
    const int textPixels = timesTextPixels(font, cellWidth, cellHeight, most);
    QFont small(font);
    // QFont refuses a pixel size of 0, so 1 stands in when no size fits. Under the default minimum
    // of 7 no text is drawn at it.
    small.setPixelSize(std::max(1, textPixels));
    painter.setFont(small);
    // Text of fewer pixels than this cannot be read; the shade alone tells.
    const bool withText = textPixels >= minTextPixels;
    std::vector<ChangeMark> dots(size_t(columns) * size_t(rows), ChangeMark::None);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t i = size_t(c + r * columns);
            const int n = comparison.testedTimes[i];
            const int k = comparison.missedTimes[i];
            if (n == 0) {
                // An untested cell gets its dot and nothing else. Leaving here also keeps the
                // division by n below from meeting a zero.
                dots[i] = ChangeMark::NotCompared;
                continue;
            }
            const QRect cell(QPoint(left(c), top(r)), QPoint(left(c + 1) - 1, top(r + 1) - 1));
            // White for never missed, down to a dark grey for missed every time.
            const int level = 255 - k * 191 / n;
            // With three tests, one miss gives 255 - 63 = 192, two give 128 and three give 64. The
            // last alone is below 128 and takes white text; the others keep black. A cell never
            // missed is not filled, so the background shows through, and its text is grey.
            if (k > 0)
                painter.fillRect(cell, QColor(level, level, level));
            if (withText) {
                painter.setPen(QColor(k == 0 ? colours::Grey
                                             : (level < 128 ? colours::White : colours::Black)));
                painter.drawText(cell, Qt::AlignCenter, QStringLiteral("%1/%2").arg(k).arg(n));
            }
        }
    }
    painter.restore();
    // Painted after the shades, so that its marks lie on top of them, and after the restore, so
    // that the font and pen of the cells do not reach it.
    ChangeMap(geometry, area, comparison.side, columns, rows).paintOn(painter, dots);
}

// Picks a percentage scale, sets the plot inside margins for the labels, places one point per
// result, then draws the line, the dots and their labels. The trend has to be in order of start
// time, because its front and back are taken as the two ends of the time axis.
std::vector<QPointF> drawTrend(QPainter &painter, const QRect &rect, const Comparison &comparison,
                               const QFont &font, const DateTimeFormats &formats, int lineWidth)
{
    const std::vector<TrendPoint> &trend = comparison.trend;
    if (trend.empty() || rect.isEmpty())
        return {};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int th = metrics.height();

    double highest = 0;
    for (const TrendPoint &point : trend)
        highest = std::max(highest, point.share());
    // The axis ends at the lowest of 10, 20, 50 and 100 percent that holds the highest share, so
    // that small shares still show a slope. A highest share of 0.15 gives an axis to 0.2, with
    // lines at 0%, 10% and 20%.
    double top = 1.0;
    for (const double scale : {0.1, 0.2, 0.5})
        if (highest <= scale) {
            top = scale;
            break;
        }

    const int labels = metrics.horizontalAdvance(QStringLiteral("100%")) + th / 2;
    // The left margin holds the widest percentage. About one and a half text heights stay free
    // above for the value over the highest dot, and as much below for the dates.
    const QRect plot(rect.left() + labels, rect.top() + th + th / 2, rect.width() - labels - th,
                     rect.height() - 3 * th);
    // The margins alone can use up a small rect. The painter is already saved here, so this way
    // out needs its own restore.
    if (plot.width() <= 0 || plot.height() <= 0) {
        painter.restore();
        return {};
    }
    const auto yOf = [&](double share) { return plot.bottom() - share / top * plot.height(); };

    for (const double part : {0.0, 0.5, 1.0}) {
        const double y = yOf(part * top);
        painter.setPen(QPen(QColor(part == 0.0 ? colours::Black : 0xffc0c0c0), lineWidth));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(QColor(colours::Black));
        painter.drawText(QRect(rect.left(), int(y) - th / 2, labels - th / 4, th),
                         Qt::AlignRight | Qt::AlignVCenter, percent(part * top, 0));
    }
    painter.setPen(QPen(QColor(colours::Black), lineWidth));
    painter.drawLine(plot.topLeft(), plot.bottomLeft());

    // Results on one moment would fall on one place; they are spread evenly instead.
    const qint64 first = trend.front().start.toMSecsSinceEpoch();
    const qint64 span = trend.back().start.toMSecsSinceEpoch() - first;
    // Room at both ends for half a date label, so that the first and last are not cut.
    const QLocale locale = QLocale::system();
    const auto dateOf = [&](const TrendPoint &point) {
        return locale.toString(point.start.date(), formats.date);
    };
    const int pad = std::max({th, metrics.horizontalAdvance(dateOf(trend.front())) / 2 + th / 4,
                              metrics.horizontalAdvance(dateOf(trend.back())) / 2 + th / 4});
    const double across = std::max(0, plot.width() - 2 * pad);
    QPolygonF line;
    // Starts on days 0, 10 and 40 land at 0, 0.25 and 1 of the width between the pads. Three
    // results on one moment land at 0, 0.5 and 1, and a single result in the middle.
    for (size_t i = 0; i < trend.size(); ++i) {
        const double at = span > 0
                              ? double(trend[i].start.toMSecsSinceEpoch() - first) / double(span)
                              : (trend.size() > 1 ? double(i) / double(trend.size() - 1) : 0.5);
        line << QPointF(plot.left() + pad + at * across, yOf(trend[i].share()));
    }
    // The line goes first, so that the white inside of an open dot covers it.
    painter.drawPolyline(line);

    const double radius = std::max(3.0, th / 4.0);
    // The smallest int lets the first label of either row through. Dates and values keep separate
    // ends, because a date left out for want of room says nothing about the shorter or longer
    // value above the dot.
    int dateEnd = std::numeric_limits<int>::min();
    int valueEnd = std::numeric_limits<int>::min();
    for (size_t i = 0; i < trend.size(); ++i) {
        const QPointF at = line[int(i)];
        painter.setPen(QPen(QColor(colours::Black), lineWidth));
        painter.setBrush(trend[i].reliabilityFailed ? QColor(colours::White)
                                                    : QColor(colours::Black));
        painter.drawEllipse(at, radius, radius);
        // Labels that would run into the one before are left out.
        const QString date = dateOf(trend[i]);
        const int dateWidth = metrics.horizontalAdvance(date);
        const int dateLeft = int(at.x()) - dateWidth / 2;
        if (dateLeft > dateEnd) {
            painter.drawText(QRect(dateLeft, plot.bottom() + th / 4, dateWidth, th),
                             Qt::AlignCenter, date);
            dateEnd = dateLeft + dateWidth + th / 2;
        }
        const QString value = percent(trend[i].share(), 1);
        const int valueWidth = metrics.horizontalAdvance(value);
        const int valueLeft = int(at.x()) - valueWidth / 2;
        if (valueLeft > valueEnd) {
            painter.drawText(QRect(valueLeft, int(at.y() - radius) - th, valueWidth, th),
                             Qt::AlignCenter, value);
            valueEnd = valueLeft + valueWidth + th / 2;
        }
    }
    painter.restore();
    return {line.begin(), line.end()};
}

// Works in two passes over the same texts: one that measures what stands below the pictures, one
// that draws. A text added to one pass has to be added to the other, or the pictures take its room
// and the list of results is cut short.
ComparisonPageLayout drawComparisonPage(QPainter &painter, const QSize &page,
                                        const Geometry &geometry, const QFont &font,
                                        const Comparison &comparison,
                                        const DateTimeFormats &formats)
{
    ComparisonPageLayout l;
    const int M = std::max(page.width(), page.height());
    const int width = page.width();
    // A page of 4800 by 7000 pixels gives text of 100, a step of 120, a footer of 70 and a footer
    // top at 7000 - 105 = 6895. The larger side is used, so turning the page does not change the
    // text size.
    l.textHeight = std::max(1, M / 70);
    l.step = l.textHeight * 12 / 10;
    const int lineWidth = std::max(1, geometry.CmToPixelsX(true, 0.02));
    const int footerHeight = std::max(1, M / 100);
    l.footerTop = page.height() - footerHeight * 3 / 2;
    const bool trend = comparison.showsTrend();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    QFont text(font);
    text.setPixelSize(l.textHeight);
    QFont bold(text);
    bold.setBold(true);
    painter.setPen(QColor(colours::Black));

    // What the text below the pictures needs, so that the pictures take what is left.
    painter.setFont(text);
    const QStringList notes{comparisontext::needsNote(comparison),
                            comparisontext::advice(comparison),
                            comparisontext::leftOutNote(comparison, formats),
                            comparisontext::duplicatesNote(comparison)};
    const QStringList underMap = comparisontext::counts(comparison) + comparisontext::legend();
    // Beside the "k of n" map the lines under the change map keep to its half of the page.
    int underMapHeight = l.step / 2;
    for (const QString &line : underMap)
        underMapHeight +=
            std::max(l.step, textBlockHeight(painter, trend ? width / 2 : width, line));
    const int trendCaptionHeight =
        trend ? textBlockHeight(painter, width, comparisontext::trendCaption(comparison)) : 0;
    int verdictHeight = l.step / 2;
    for (const QString &line : notes)
        verdictHeight += textBlockHeight(painter, width, line);
    // Bold text runs wider and may wrap to more rows, so the verdict is measured in the font it is
    // drawn in.
    painter.setFont(bold);
    verdictHeight += textBlockHeight(painter, width, comparisontext::verdict(comparison));
    painter.setFont(text);
    const QStringList results = comparisontext::resultLines(comparison, formats);
    const std::vector<int> order = comparison.listOrder();
    // Room is kept for the list of a dozen results; a longer one is cut and counted.
    int listHeight = order.size() > 12 ? l.step : 0;
    for (size_t n = 0; n < order.size() && n < 12; ++n)
        listHeight += textBlockHeight(painter, width, results.at(order[n]));

    int y = 0;
    painter.setFont(bold);
    y += textBlock(painter, 0, y, width,
                   QStringLiteral("Pomerand ") + comparisontext::title(comparison));
    painter.setFont(text);
    y += textBlock(painter, 0, y, width, comparisontext::mapCaption(comparison, formats));
    y += l.step / 2 + lineWidth;

    // The maps' frames, the gaps around the lines under them, the trend's caption and the gap
    // after it, the verdict with its notes, and the list.
    const int fixedBelow = 2 * lineWidth + l.step / 2 + underMapHeight +
                           (trend ? trendCaptionHeight + l.step : 0) + verdictHeight + listHeight;
    const int room = std::max(0, l.footerTop - y - fixedBelow);
    const int gap = l.step;
    int mapWidth = 0;
    int trendHeight = 0;
    if (trend) {
        const int mapsHeight = room * 6 / 10;
        // With a width of 4800, a gap of 120, a line of 4 and a room of 4000, the halves allow
        // 2332 and the height 3200, so the maps are 2332 by 1749. The trend then gets the smaller
        // of 2251 and 1749. On a low page the height decides instead.
        mapWidth = std::min((width - gap) / 2 - 2 * lineWidth, mapsHeight * 4 / 3);
        // The trend is no taller than the maps; what is left goes to the list of results.
        trendHeight = std::min(room - mapWidth * 3 / 4, mapWidth * 3 / 4);
    } else {
        mapWidth = std::min(width * 2 / 3, room * 4 / 3);
    }
    // A very narrow page can bring the width below zero; an empty map is drawn then.
    mapWidth = std::max(0, mapWidth);
    // The frame is painted outside this rectangle, so it starts one line width in from the page's
    // edge.
    l.changeMap = QRect(lineWidth, y, mapWidth, mapWidth * 3 / 4);
    const PictureArea mapArea = areaOf(geometry, l.changeMap);
    ChangeMap(geometry, mapArea, comparison.side, comparison.columns, comparison.rows)
        .paintOn(painter, comparison.changeMarks());
    drawFrame(painter, l.changeMap, lineWidth);
    if (trend) {
        l.timesMap = QRect(width - lineWidth - mapWidth, y, mapWidth, mapWidth * 3 / 4);
        drawTimesMap(painter, geometry, areaOf(geometry, l.timesMap), comparison, text);
        drawFrame(painter, l.timesMap, lineWidth);
    }
    y = l.changeMap.bottom() + 1 + lineWidth + l.step / 4;
    int rowY = y;
    for (const QString &line : underMap)
        rowY += textBlock(painter, 0, rowY, trend ? std::max(1, mapWidth + gap / 2) : width, line);
    if (trend)
        textBlock(painter, l.timesMap.left(), y, mapWidth, comparisontext::timesCaption());
    // The lines were measured at half the page but drawn at the slightly narrower map column,
    // where they may wrap once more. Taking the larger of the two heights keeps the next block
    // clear of them.
    y = std::max(rowY, y + underMapHeight) + l.step / 4;

    if (trend) {
        y += textBlock(painter, 0, y, width, comparisontext::trendCaption(comparison));
        l.trend = QRect(0, y, width, std::max(0, trendHeight));
        drawTrend(painter, l.trend, comparison, text, formats, lineWidth);
        y = l.trend.bottom() + 1 + l.step;
    }

    painter.setFont(bold);
    y += textBlock(painter, 0, y, width, comparisontext::verdict(comparison));
    painter.setFont(text);
    for (const QString &line : notes)
        y += textBlock(painter, 0, y, width, line);
    y += l.step / 2;

    // The list goes as far as the page allows, the results the map compares first; the rest is
    // counted on a line of its own, for which room is kept.
    for (size_t n = 0; n < order.size(); ++n) {
        const QString &line = results.at(order[n]);
        const int below = y + textBlockHeight(painter, width, line);
        const bool final = n + 1 == order.size();
        // With the footer at 6895, a step of 120 and y at 6700, a one-row result ends at 6820. If
        // more follow, the counting line would end at 6940, so it takes this place now; the very
        // last result needs no such line and is printed.
        if (below > l.footerTop || (!final && below + l.step > l.footerTop)) {
            l.more = comparisontext::moreResults(int(order.size() - n));
            textBlock(painter, 0, y, width, l.more);
            break;
        }
        y += textBlock(painter, 0, y, width, line);
        l.listed.push_back(order[n]);
    }

    QFont footer(font);
    footer.setPixelSize(footerHeight);
    painter.setFont(footer);
    textBlock(painter, 0, l.footerTop, width, pictureFooter());
    painter.restore();
    return l;
}
