/*
 * Paints a threshold series as a change map, a plot of the mean sensitivity and a full page
 * holding both, working from a finished ThresholdTrend that it only reads. Each drawing function
 * first works out its geometry in pixels from the rect and the font, then paints, and hands the
 * geometry back so that the caller knows where things lie. The page function measures its texts
 * before it draws the pictures, because the pictures get the height the texts leave over. Each
 * painter.save() is paired with a restore() on every way out, so the caller's pen, brush and font
 * survive. Wording for verdict, advice, slope, cell labels and test lines comes from
 * thresholdtrendtext; titles, captions and legend are made here.
 */
#include "thresholdtrenddrawing.h"

#include "display/colours.h"
#include "results/printlayout.h"
#include "results/textblock.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 MsecsPerYear = qint64(365.25 * 24 * 3600 * 1000);

// Degrees between neighbouring locations: the smallest gap between two different x.
double locationSpacing(const ThresholdTrend &trend)
{
    // Starts at the largest double as a mark for "no gap found". With columns at -9, -3, 3 and 9
    // the smallest gap is 6. If all locations share one x, or there are none, the mark is still
    // there at the end and 6 degrees is returned, so callers can count on a spacing above zero.
    double spacing = std::numeric_limits<double>::max();
    for (const LocationTrend &a : trend.locations)
        for (const LocationTrend &b : trend.locations) {
            // Locations of the same column differ by nothing, or by rounding alone, and must not
            // count as a gap; a spacing near zero would shrink the cells to nothing.
            const double gap = std::fabs(a.xDeg - b.xDeg);
            if (gap > 1e-9)
                spacing = std::min(spacing, gap);
        }
    return spacing == std::numeric_limits<double>::max() ? 6.0 : spacing;
}

QString degreeText(double deg)
{
    return QString::number(int(std::lround(deg))) + QChar(0x00b0);
}

} // namespace

QRgb changeMapShade(int change)
{
    if (change >= 0)
        return colours::White;
    const int loss = -change;
    // A change of -4 is a loss of 4 and gives 0xb8; -10 and everything below it give 0x68. The
    // change map picks its text colour from the result, so a new level needs a look at the
    // threshold there.
    const int level = loss <= 2 ? 0xe0 : loss <= 5 ? 0xb8 : loss <= 9 ? 0x90 : 0x68;
    return qRgb(level, level, level);
}

QPointF ChangeMapGeometry::place(double xDeg, double yDeg) const
{
    // QRect::center() works in whole pixels and lies half a pixel off for an even side; through
    // QRectF a square 10 wide has its centre at 5, not 4. The y term is subtracted because the
    // painter's y grows downwards while degrees grow upwards.
    const QPointF centre = QRectF(square).center();
    return QPointF(centre.x() + xDeg * pixelsPerDeg, centre.y() - yDeg * pixelsPerDeg);
}

ChangeMapGeometry changeMapGeometry(const QPainter &painter, const QRect &rect,
                                    const ThresholdTrend &trend, const QFont &font)
{
    ChangeMapGeometry g;
    const double spacing = locationSpacing(trend);
    double reach = 0;
    // Takes the larger of both axes, as the map is square and uses one scale for x and y.
    for (const LocationTrend &l : trend.locations)
        reach = std::max({reach, std::fabs(l.xDeg), std::fabs(l.yDeg)});
    // Half a spacing beyond the outermost location, so that its square lies inside the frame,
    // then up to a whole tick.
    g.tickDeg = reach + spacing / 2 > 15 ? 10 : 5;
    // Outermost location at 27 degrees, spacing 6: 27 + 3 = 30 is above 15, so ticks are 10 apart
    // and the extent is 30. Outermost at 9, spacing 2: 10 gives ticks of 5 and an extent of 10.
    // The extent is never below one tick, so the division for pixelsPerDeg cannot be by zero.
    g.extentDeg = std::max(g.tickDeg, std::ceil((reach + spacing / 2) / g.tickDeg) * g.tickDeg);

    const QFontMetrics metrics(font, painter.device());
    // Room at the left for a label as wide as "-30°" plus half a line as a gap. Larger extents
    // with wider labels would need a wider sample here.
    const int labels =
        metrics.horizontalAdvance(QStringLiteral("-30") + QChar(0x00b0)) + metrics.height() / 2;
    const int below = metrics.height() + metrics.height() / 4;
    // The side is limited by whichever of width and height runs out first, after the labels and
    // half a line of margin at the right and the top. Too small a rect gives 0 and so an empty
    // square, which drawThresholdChangeMap tests before it paints.
    const int side = std::max(0, std::min(rect.width() - labels - metrics.height() / 2,
                                          rect.height() - below - metrics.height() / 2));
    g.square = QRect(rect.left() + labels, rect.top() + metrics.height() / 2, side, side);
    g.pixelsPerDeg = side / (2 * g.extentDeg);
    // A tenth of the spacing stays free between neighbouring squares. A side of 300 over an extent
    // of 30 gives 5 pixels per degree, and a spacing of 6 then gives cells of 27.
    g.cellPixels = spacing * g.pixelsPerDeg * 0.9;
    return g;
}

ChangeMapGeometry drawThresholdChangeMap(QPainter &painter, const QRect &rect,
                                         const ThresholdTrend &trend, const QFont &font,
                                         int lineWidth)
{
    const ChangeMapGeometry g = changeMapGeometry(painter, rect, trend, font);
    if (g.square.isEmpty())
        return g;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int th = metrics.height();

    // Axes through fixation, light, then the frame with the ticks in degrees.
    painter.setPen(QPen(QColor(0xffc0c0c0), lineWidth));
    const QPointF centre = g.place(0, 0);
    painter.drawLine(QPointF(g.square.left(), centre.y()), QPointF(g.square.right(), centre.y()));
    painter.drawLine(QPointF(centre.x(), g.square.top()), QPointF(centre.x(), g.square.bottom()));
    painter.setPen(QPen(QColor(colours::Black), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(g.square);
    const int tick = std::max(2, th / 3);
    // Starting at -extentDeg puts a tick on 0 and on both edges, because the extent is a whole
    // number of ticks. The small allowance keeps the last tick should the sum end a hair above the
    // extent.
    for (double d = -g.extentDeg; d <= g.extentDeg + 1e-9; d += g.tickDeg) {
        const QPointF x = g.place(d, 0);
        const QPointF y = g.place(0, d);
        painter.drawLine(QPointF(x.x(), g.square.bottom()),
                         QPointF(x.x(), g.square.bottom() - tick));
        painter.drawLine(QPointF(g.square.left(), y.y()), QPointF(g.square.left() + tick, y.y()));
        const QString text = degreeText(d);
        const int w = metrics.horizontalAdvance(text);
        painter.drawText(QRect(int(x.x()) - w / 2, g.square.bottom() + th / 4, w, th),
                         Qt::AlignCenter, text);
        painter.drawText(
            QRect(rect.left(), int(y.y()) - th / 2, g.square.left() - rect.left() - th / 4, th),
            Qt::AlignRight | Qt::AlignVCenter, text);
    }

    QFont cellFont(font);
    // A cell of 27 pixels gets text of 11; below about 14.3 pixels a cell gets none.
    const int cellText = int(g.cellPixels * 0.42);
    // Text of fewer pixels than this cannot be read; the shade alone tells.
    const bool withText = cellText >= 6;
    // setPixelSize needs a size above zero, even when the text will not be drawn.
    cellFont.setPixelSize(std::max(1, cellText));
    QFont boldCell(cellFont);
    boldCell.setBold(true);
    const double half = g.cellPixels / 2;
    for (const LocationTrend &l : trend.locations) {
        const QPointF at = g.place(l.xDeg, l.yDeg);
        const QRectF cell(at.x() - half, at.y() - half, g.cellPixels, g.cellPixels);
        // Without a map there is no change to shade or write, so a dot marks the place and the
        // rest of the loop is skipped, the ring of the blind spot included.
        if (!trend.hasChangeMap) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(colours::Black));
            const double r = std::max(1.0, g.cellPixels / 12);
            painter.drawEllipse(at, r, r);
            continue;
        }
        QColor fill(colours::White);
        QColor ink(colours::Black);
        // Worsening goes before the shade: such a cell is black whatever its change. A location
        // with neither a worsening nor a change keeps the white fill.
        if (l.worsening) {
            fill = QColor(colours::Black);
            ink = QColor(colours::White);
        } else if (l.change) {
            fill = QColor(changeMapShade(*l.change));
            // Of the shades only 0x68 lies below 0x80, so only losses of 10 dB or more get white
            // text.
            if (qGray(fill.rgb()) < 0x80)
                ink = QColor(colours::White);
        }
        painter.setPen(QPen(QColor(colours::Grey), lineWidth));
        painter.setBrush(fill);
        painter.drawRect(cell);
        // The hatching goes over the filled cell without a pen, so the frame already drawn is not
        // stroked again. A worsening cell stays plain black to keep its white text readable.
        if (l.stillBelowFloor && !l.worsening) {
            painter.setBrush(QBrush(QColor(colours::Grey), Qt::BDiagPattern));
            painter.setPen(Qt::NoPen);
            painter.drawRect(cell);
        }
        // Drawn after fill and hatching, which would cover it, and before the text. The radius is
        // a little under half the cell so that the ring stays inside the frame.
        if (l.blindSpot) {
            painter.setPen(
                QPen(QColor(colours::Black), std::max(lineWidth, int(g.cellPixels / 14))));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, half * 0.95, half * 0.95);
        }
        if (withText) {
            painter.setFont(l.worsening ? boldCell : cellFont);
            painter.setPen(ink);
            painter.drawText(cell, Qt::AlignCenter, thresholdtrendtext::changeLabel(l));
        }
    }
    painter.restore();
    return g;
}

MeanPlotGeometry drawMeanSensitivityPlot(QPainter &painter, const QRect &rect,
                                         const ThresholdTrend &trend, const QFont &font,
                                         const DateTimeFormats &formats, int lineWidth)
{
    MeanPlotGeometry g;
    if (rect.isEmpty())
        return g;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int th = metrics.height();

    const QString slope = thresholdtrendtext::meanSlope(trend);
    // The slope's text can wrap, so its height is measured first; the plot gets what is left after
    // it, the row of dates and the margins.
    const int slopeHeight = textBlockHeight(painter, rect.width(), slope);
    const int labels = metrics.horizontalAdvance(QStringLiteral("40 dB")) + th / 2;
    g.plot = QRect(rect.left() + labels, rect.top() + th / 2, rect.width() - labels - th / 2,
                   rect.height() - th / 2 - th - th / 2 - slopeHeight - th / 4);
    // QRect::bottom() is the last row inside the rect, hence the + 1 to end the text exactly at
    // the lower edge.
    g.slopeText = QRect(rect.left(), rect.bottom() + 1 - slopeHeight, rect.width(), slopeHeight);
    textBlock(painter, rect.left(), g.slopeText.top(), rect.width(), slope);
    // The slope's text is already written at this point, so it shows even when there is no room or
    // nothing to plot. Past this check means has at least one entry, which front() and back()
    // below depend on.
    if (g.plot.width() <= 0 || g.plot.height() <= 0 || trend.means.empty()) {
        painter.restore();
        return g;
    }

    // The first usable test is time 0 of the fitted line.
    QDateTime origin = trend.means.front().start;
    for (const MeanPoint &m : trend.means)
        if (m.usable) {
            origin = m.start;
            break;
        }
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    // Tests left out of the regression count here too, since their open dots must also lie inside
    // the axes.
    for (const MeanPoint &m : trend.means) {
        low = std::min(low, m.meanDb);
        high = std::max(high, m.meanDb);
    }
    // Reads meanFit without testing it; call it only where meanFit is set. Times before the origin
    // give negative years, which is right for a left-out test ahead of the first usable one.
    const auto lineAt = [&](const QDateTime &when) {
        const double years = double(origin.msecsTo(when)) / double(MsecsPerYear);
        return trend.meanFit->intercept + trend.meanFit->slope * years;
    };
    if (trend.meanFit) {
        for (const MeanPoint &m : trend.means) {
            low = std::min(low, lineAt(m.start));
            high = std::max(high, lineAt(m.start));
        }
    }
    double step = 5;
    // Both ends go to a multiple of 5 with at least 1 dB to spare, so no dot sits on the edge.
    // Values from 22.3 to 27.9 give floor(21.3 / 5) * 5 = 20 and ceil(28.9 / 5) * 5 = 30.
    double bottom = std::floor((low - 1) / step) * step;
    double top = std::ceil((high + 1) / step) * step;
    if (top - bottom < step)
        top = bottom + step;
    const auto yOf = [&](double db) {
        return g.plot.bottom() - (db - bottom) / (top - bottom) * g.plot.height();
    };

    for (double db = bottom; db <= top + 1e-9; db += step) {
        const double y = yOf(db);
        // The exact comparison holds because db starts as a copy of bottom; just that first line
        // is the black axis, the others are light grid lines.
        painter.setPen(QPen(QColor(db == bottom ? colours::Black : 0xffc0c0c0), lineWidth));
        painter.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
        painter.setPen(QColor(colours::Black));
        painter.drawText(QRect(rect.left(), int(y) - th / 2, labels - th / 4, th),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 dB").arg(int(std::lround(db))));
    }
    painter.setPen(QPen(QColor(colours::Black), lineWidth));
    painter.drawLine(g.plot.topLeft(), g.plot.bottomLeft());

    const QLocale locale = QLocale::system();
    const auto dateOf = [&](const MeanPoint &m) {
        return locale.toString(m.start.date(), formats.date);
    };
    const qint64 first = trend.means.front().start.toMSecsSinceEpoch();
    const qint64 span = trend.means.back().start.toMSecsSinceEpoch() - first;
    // Keeps the first and last dot far enough from the plot's edges that half of their centred
    // dates fits beside them.
    const int pad =
        std::max({th, metrics.horizontalAdvance(dateOf(trend.means.front())) / 2 + th / 4,
                  metrics.horizontalAdvance(dateOf(trend.means.back())) / 2 + th / 4});
    const double across = std::max(0, g.plot.width() - 2 * pad);
    const size_t n = trend.means.size();
    // Places a test by elapsed time, relying on the tests being in order of start: starts at 0, 1
    // and 4 years give 0, 0.25 and 1 of the width. When all start at the same moment they are
    // spread evenly by index, and a single test sits in the middle.
    const auto xOf = [&](size_t i) {
        const double at =
            span > 0 ? double(trend.means[i].start.toMSecsSinceEpoch() - first) / double(span)
                     : (n > 1 ? double(i) / double(n - 1) : 0.5);
        return g.plot.left() + pad + at * across;
    };
    for (size_t i = 0; i < n; ++i)
        g.dots.push_back(QPointF(xOf(i), yOf(trend.means[i].meanDb)));

    // The line first, so that the dots lie on it and an open dot stays open.
    if (trend.meanFit) {
        // n stands for "no usable test found". The line runs only from the first to the last
        // usable test and is not drawn on towards left-out tests at either end.
        size_t firstUsable = n;
        size_t lastUsable = 0;
        for (size_t i = 0; i < n; ++i)
            if (trend.means[i].usable) {
                firstUsable = std::min(firstUsable, i);
                lastUsable = i;
            }
        if (firstUsable < n) {
            painter.setPen(QPen(QColor(colours::Black), lineWidth, Qt::DashLine));
            painter.drawLine(QPointF(xOf(firstUsable), yOf(lineAt(trend.means[firstUsable].start))),
                             QPointF(xOf(lastUsable), yOf(lineAt(trend.means[lastUsable].start))));
        }
    }

    g.dotRadius = std::max(3.0, th / 4.0);
    // The lowest int lets the first date through in any case. dateEnd moves only when a date is
    // written, so dates are compared with the last one shown. With dates 60 wide and a line height
    // of 12, a dot at 100 sets dateEnd to 70 + 60 + 6 = 136; a dot at 150 would start at 120 and
    // stays undated, one at 170 starts at 140 and gets its date.
    int dateEnd = std::numeric_limits<int>::min();
    for (size_t i = 0; i < n; ++i) {
        painter.setPen(QPen(QColor(colours::Black), lineWidth));
        painter.setBrush(trend.means[i].usable ? QColor(colours::Black) : QColor(colours::White));
        painter.drawEllipse(g.dots[i], g.dotRadius, g.dotRadius);
        // Dates that would run into the one before are left out.
        const QString date = dateOf(trend.means[i]);
        const int w = metrics.horizontalAdvance(date);
        const int left = int(g.dots[i].x()) - w / 2;
        if (left > dateEnd) {
            painter.drawText(QRect(left, g.plot.bottom() + th / 4, w, th), Qt::AlignCenter, date);
            dateEnd = left + w + th / 2;
        }
    }
    painter.restore();
    return g;
}

namespace trendpagetext {

QString title(const ThresholdTrend &trend, int side)
{
    // The 10-2 grid has no location at the blind spot, so the eye cannot be told from it.
    const bool right = side > 0;
    double reach = 0;
    // Only the vertical reach decides: 21 degrees gives 24-2 and 9 gives 10-2. A trend without
    // locations also reads as 10-2.
    for (const LocationTrend &l : trend.locations)
        reach = std::max(reach, std::fabs(l.yDeg));
    const QString eye = right ? QStringLiteral("右目") : QStringLiteral("左目");
    const QString grid = reach > 12 ? QStringLiteral("24-2") : QStringLiteral("10-2");
    return QStringLiteral("%1 %2 閾値検査の経過").arg(eye, grid);
}

QString mapCaption()
{
    return QStringLiteral("変化 (最新の検査 − 基準), dB");
}

QString plotCaption()
{
    return QStringLiteral("平均感度 (盲点を除く), dB");
}

QStringList legend()
{
    // These lines repeat rules kept elsewhere: the baseline of two tests, the limits in
    // isWorsening, and the shades, ring and label of the change map. Change them together. Each
    // entry is measured and drawn on its own, so a further line takes height from the pictures.
    return {QStringLiteral("基準: 判定に使う最初の2回の平均"),
            QStringLiteral("灰色: 低下 (濃いほど大きい)  白: 変化なし・上昇"),
            QStringLiteral("黒: 感度が続けて下がっている点 (1年に1 dB以上, p < 1%)"),
            QStringLiteral("○: 盲点の位置 (判定に含めず)"),
            QStringLiteral("<11: 基準でも最新でも測定範囲より低い点")};
}

QString advice(const ThresholdTrend &trend)
{
    // Advice that comes with the verdict is returned as it is; the general reminder below stands
    // in only when there is none.
    const QString text = thresholdtrendtext::advice(trend);
    if (!text.isEmpty())
        return text;
    return QStringLiteral("この比較は診断の代わりではありません。見え方に気になることが"
                          "あるときは、眼科の受診をお勧めします。");
}

} // namespace trendpagetext

TrendPageLayout drawThresholdTrendPage(QPainter &painter, const QSize &page, const QFont &font,
                                           const ThresholdTrend &trend, int side,
                                           const DateTimeFormats &formats)
{
    TrendPageLayout l;
    const int M = std::max(page.width(), page.height());
    const int width = page.width();
    l.textHeight = std::max(1, M / 70);
    const int step = l.textHeight * 12 / 10;
    const int lineWidth = std::max(1, M / 1500);
    const int footerHeight = std::max(1, M / 100);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    QFont text(font);
    text.setPixelSize(l.textHeight);
    QFont bold(text);
    bold.setBold(true);
    QFont small(font);
    small.setPixelSize(std::max(1, l.textHeight * 85 / 100));
    QFont footer(font);
    footer.setPixelSize(footerHeight);

    // The footer ends at the page's bottom; what it takes is measured, not assumed.
    painter.setFont(footer);
    const int footerBlock = textBlockHeight(painter, width, pictureFooter());
    l.footerTop = page.height() - footerBlock;
    l.footerBottom = page.height();

    painter.setPen(QColor(colours::Black));
    // Japanese glyphs of a fallback face can reach above the line the Latin face sets.
    int y = l.textHeight / 4;
    painter.setFont(bold);
    y += textBlock(painter, 0, y, width,
                   QStringLiteral("Pomerand ") + trendpagetext::title(trend, side));
    y += step / 2;

    // Map and plot side by side, each half the width less a gap, no taller than that.
    const int gap = step;
    const int half = (width - gap) / 2;
    painter.setFont(text);
    // The taller caption sets the height for both, so that map and plot start at the same y.
    const int captions = std::max(textBlockHeight(painter, half, trendpagetext::mapCaption()),
                                  textBlockHeight(painter, half, trendpagetext::plotCaption()));
    textBlock(painter, 0, y, half, trendpagetext::mapCaption());
    textBlock(painter, half + gap, y, half, trendpagetext::plotCaption());
    y += captions;

    const QString advice = trendpagetext::advice(trend);
    const QString verdict = thresholdtrendtext::verdict(trend);
    painter.setFont(small);
    // Fonts and widths used for measuring from here on must match those used for drawing below, or
    // the texts would outgrow the room kept for them.
    int legendHeight = 0;
    for (const QString &line : trendpagetext::legend())
        legendHeight += textBlockHeight(painter, half, line);
    painter.setFont(bold);
    int textBelow = textBlockHeight(painter, width, verdict);
    painter.setFont(text);
    textBelow += textBlockHeight(painter, width, advice) + step;
    // Room is kept for the list of a dozen tests; a longer one is cut and counted.
    const QStringList tests = thresholdtrendtext::testLines(trend, formats);
    const int listRoom = std::min<int>(int(tests.size()), 12) * step + step / 2;
    // What is left between the captions and the footer once legend, verdict, advice, list and
    // their gaps are taken off. The quarter step added under the pictures later is not in this
    // sum; it comes out of the spare half step in listRoom.
    const int room = l.footerTop - step / 2 - y - legendHeight - step / 2 - textBelow - listRoom;
    // With no room left the height is 0, and both drawing functions then return without painting.
    // Otherwise it is at most half the width, which leaves further room to the list.
    const int pictureHeight = std::max(0, std::min(half, room));
    l.changeMap = QRect(0, y, half, pictureHeight);
    // Takes the rest of the width rather than half, so a pixel lost in the division does not leave
    // a strip at the right.
    l.meanPlot = QRect(half + gap, y, width - half - gap, pictureHeight);
    drawThresholdChangeMap(painter, l.changeMap, trend, small, lineWidth);
    drawMeanSensitivityPlot(painter, l.meanPlot, trend, small, formats, lineWidth);
    y += pictureHeight + step / 4;
    painter.setFont(small);
    painter.setPen(QColor(colours::Black));
    for (const QString &line : trendpagetext::legend())
        y += textBlock(painter, 0, y, half, line);
    y += step / 2;

    l.verdictTop = y;
    painter.setFont(bold);
    y += textBlock(painter, 0, y, width, verdict);
    painter.setFont(text);
    y += textBlock(painter, 0, y, width, advice);
    y += step;

    l.listTop = y;
    const int listEnd = l.footerTop - step / 2;
    for (qsizetype i = 0; i < tests.size(); ++i) {
        const int lineHeight = textBlockHeight(painter, width, tests.at(i));
        const bool more = i + 1 < tests.size();
        // The last line that fits says how many are left when more follow.
        if (more && y + lineHeight + step > listEnd) {
            if (y + step <= listEnd)
                y += textBlock(painter, 0, y, width,
                               QStringLiteral("ほか%1件").arg(tests.size() - i));
            break;
        }
        if (y + lineHeight > listEnd)
            break;
        y += textBlock(painter, 0, y, width, tests.at(i));
        ++l.testsListed;
    }
    l.bottom = y;

    painter.setFont(footer);
    textBlock(painter, 0, l.footerTop, width, pictureFooter());
    painter.restore();
    return l;
}
