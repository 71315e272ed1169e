/*
 * Turns a threshold run's pattern and results into report text and into two pictures, the map of
 * values and the grey-scale squares. Results are paired with the pattern by index, so both must be
 * in the same order. All drawing goes through mapPoint, and the drawers repeat its scale formula
 * to size their cells and fonts. thresholdReportLines puts five header lines before the locations,
 * and drawThresholdPage cuts the report at that count to set the locations in columns.
 */
#include "thresholdresult.h"

#include "display/fonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Text longer than width comes back uncut, so a wide value pushes its line out instead of losing
// characters.
QString padded(const QString &text, int width)
{
    return text.rightJustified(width, QLatin1Char(' '));
}

// In degrees; multiplied by the pixels per degree it gives the side of one location's cell.
double gridStep(ThresholdGrid grid)
{
    return grid == ThresholdGrid::Central24_2 ? 6 : 2;
}

// In degrees, and a divisor of mapExtentDegrees for the same grid, so the last tick falls on the
// end of the axis.
double tickStep(ThresholdGrid grid)
{
    return grid == ThresholdGrid::Central24_2 ? 10 : 5;
}

// Leaves its own pen and font set on the painter; both callers save the painter before and restore
// it after.
void drawAxes(QPainter &painter, const QRectF &area, ThresholdGrid grid)
{
    const double extent = mapExtentDegrees(grid);
    const double tick = tickStep(grid);
    // Pixels per degree, by the same formula as in mapPoint; the two must change together or
    // labels and ticks no longer fit the axes. An area 640 pixels square with extent 30 gives 640
    // / 2 / 32 = 10.
    const double scale = std::min(area.width(), area.height()) / 2 / (extent + 2);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(mapPoint(area, extent, {-extent, 0}), mapPoint(area, extent, {extent, 0}));
    painter.drawLine(mapPoint(area, extent, {0, -extent}), mapPoint(area, extent, {0, extent}));
    QFont font = painter.font();
    font.setPixelSize(std::max(6, static_cast<int>(scale * 1.1)));
    painter.setFont(font);
    const double arm = std::max(2.0, scale * 0.4);
    // Runs through 10, 20, 30 for 24-2 and 5, 10 for 10-2; the small tolerance keeps the tick at
    // the extent itself from being lost to rounding.
    for (double d = tick; d <= extent + 1e-9; d += tick) {
        for (const double v : {-d, d}) {
            const QPointF x = mapPoint(area, extent, {v, 0});
            painter.drawLine(x - QPointF(0, arm), x + QPointF(0, arm));
            const QPointF y = mapPoint(area, extent, {0, v});
            painter.drawLine(y - QPointF(arm, 0), y + QPointF(arm, 0));
        }
        // Labels only on the positive ends, so that they do not crowd the values.
        const QString label = QString::number(static_cast<int>(d)) + QStringLiteral("°");
        const QPointF x = mapPoint(area, extent, {d, 0});
        painter.drawText(QRectF(x.x() - 3 * scale, x.y() + arm, 6 * scale, 2 * scale),
                         Qt::AlignHCenter | Qt::AlignTop, label);
        const QPointF y = mapPoint(area, extent, {0, d});
        painter.drawText(QRectF(y.x() + arm + 1, y.y() - scale, 6 * scale, 2 * scale),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

} // namespace

QStringList thresholdReliabilityLines(const ReliabilitySummary &summary)
{
    ReliabilitySummary withoutRetest = summary;
    // Emptied in a copy before the lines are made, so the caller's summary keeps its retest
    // figures.
    withoutRetest.confirmedMisses = {};
    QStringList lines = reliabilityLines(withoutRetest);
    // The fourth line is the retest's.
    if (lines.size() >= 4)
        lines.removeAt(3);
    return lines;
}

QString thresholdTestName(ThresholdGrid grid)
{
    return grid == ThresholdGrid::Central24_2 ? QStringLiteral("閾値検査 24-2")
                                              : QStringLiteral("閾値検査 10-2");
}

// The planned number is the size of results, so the list must hold an entry for unfinished
// locations too.
QString thresholdStoppedLine(const QList<LocationResult> &results, bool stopped)
{
    if (!stopped)
        return {};
    const auto finished = std::count_if(results.cbegin(), results.cend(),
                                        [](const LocationResult &r) { return r.finished; });
    return QStringLiteral(
               "途中で停止したテストです。予定の %1 個の点のうち %2 個の測定を終えました。"
               "残りの点の値は、停止までの応答による途中の推定です。")
        .arg(results.size())
        .arg(finished);
}

// Negative times count as zero. 307900 ms becomes 307 s, then 5 minutes and 7 seconds; minutes do
// not carry into hours, so an hour reads as 60 minutes.
QString testTimeText(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QString::number(seconds / 60) + QStringLiteral("分") +
           QString::number(seconds % 60).rightJustified(2, QLatin1Char('0')) + QStringLiteral("秒");
}

QStringList thresholdSummaryLines(const ThresholdResultInfo &info, const ThresholdPattern &pattern,
                                  const QList<LocationResult> &results)
{
    // The mean and both counts come from this one call, so they describe the same set of
    // locations.
    const FieldMean mean = fieldMean(pattern, results);
    QString meanLine = QStringLiteral("平均感度: ") + QString::number(mean.meanDb, 'f', 1) +
                       QStringLiteral(" dB (盲点を除く") + QString::number(mean.counted) +
                       QStringLiteral("点");
    if (mean.belowRange > 0)
        meanLine += QStringLiteral(", うち") + BelowRangeText.toString() + QStringLiteral("が") +
                    QString::number(mean.belowRange) + QStringLiteral("点");
    // Closes the bracket opened with the mean, after the below-range part that may stand in
    // between.
    meanLine += QLatin1Char(')');
    return {meanLine, QStringLiteral("呈示回数: ") + QString::number(info.presentations),
            QStringLiteral("検査時間: ") + testTimeText(info.durationMs)};
}

QStringList thresholdReportLines(const ThresholdResultInfo &info, const ThresholdPattern &pattern,
                                 const QList<LocationResult> &results,
                                 const DateTimeFormats &formats)
{
    // Exactly five entries, the last being the heading of the list. drawThresholdPage relies on
    // this number, so a header line added or removed here needs the same change there.
    QStringList lines{
        QStringLiteral("Pomerand結果 (") + info.eye + QLatin1Char(')'),
        QStringLiteral("日時:") + dateTimeText(info.when, formats),
        QStringLiteral("検査: ") + thresholdTestName(pattern.grid()),
        QStringLiteral("視距離: ") + QString::number(roundHalfAway(info.distancePixels)) +
            QStringLiteral(" [pixel]"),
        QStringLiteral("各点の感度 x[°], y[°], 感度[dB]"),
    };
    for (int i = 0; i < pattern.size() && i < results.size(); ++i) {
        const FieldLocation &location = pattern.at(i);
        // Each field is right-aligned to five characters to keep the columns straight: x -9, y 3
        // and 28 dB give "   -9,    3,   28".
        QString line = padded(QString::number(roundHalfAway(location.degrees.x())), 5) +
                       QLatin1Char(',') +
                       padded(QString::number(roundHalfAway(location.degrees.y())), 5) +
                       QLatin1Char(',') + padded(sensitivityText(results.at(i)), 5);
        if (location.blindSpot)
            line += QStringLiteral(" 盲点");
        lines << line;
    }
    lines << thresholdSummaryLines(info, pattern, results);
    lines << EstimateNotice.toString();
    return lines;
}

int sensitivityGrey(const LocationResult &result)
{
    if (result.belowRange)
        return 0;
    // Clamping keeps the grey within 0 to 255: 28 dB gives 204, and 40 dB gives 255 like 35. An
    // estimate of 0 dB is as black as a location below range.
    const double db = std::clamp(result.estimateDb, 0.0, 35.0);
    return static_cast<int>(std::lround(255 * db / 35));
}

double mapExtentDegrees(ThresholdGrid grid)
{
    return grid == ThresholdGrid::Central24_2 ? 30 : 10;
}

// The shorter side of area sets the scale, so the map stays square and centred in an oblong area.
QPointF mapPoint(const QRectF &area, double extent, const QPointF &degrees)
{
    // Two degrees of margin each way leave room for the outer ticks' labels.
    const double scale = std::min(area.width(), area.height()) / 2 / (extent + 2);
    // Painter y grows downwards, hence the minus. In a 640 pixel square at the origin with extent
    // 30, (9, 3) degrees lands at (410, 290).
    return area.center() + QPointF(degrees.x() * scale, -degrees.y() * scale);
}

void drawThresholdMap(QPainter &painter, const QRectF &area, const ThresholdPattern &pattern,
                      const QList<LocationResult> &results)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Drawn before the values, so that the numbers lie on top of the axis lines.
    drawAxes(painter, area, pattern.grid());
    const double extent = mapExtentDegrees(pattern.grid());
    const double scale = std::min(area.width(), area.height()) / 2 / (extent + 2);
    const double cell = gridStep(pattern.grid()) * scale;
    QFont font = painter.font();
    // Sized from the cell so that a value fits its square: a 60 pixel cell gives 21 pixel text.
    // The minimum of 6 also keeps the size valid on tiny areas.
    font.setPixelSize(std::max(6, static_cast<int>(cell * 0.36)));
    painter.setFont(font);
    for (int i = 0; i < pattern.size() && i < results.size(); ++i) {
        const FieldLocation &location = pattern.at(i);
        const QPointF centre = mapPoint(area, extent, location.degrees);
        const QRectF box(centre.x() - cell / 2, centre.y() - cell / 2, cell, cell);
        if (location.blindSpot) {
            painter.setPen(QPen(QColor(128, 128, 128), std::max(1.0, cell / 16)));
            painter.setBrush(Qt::NoBrush);
            // Inset by a twelfth of the cell on each side, which leaves a gap between the rings of
            // neighbouring locations.
            painter.drawEllipse(box.adjusted(cell / 12, cell / 12, -cell / 12, -cell / 12));
        }
        // Set again for each location, because a ring leaves the pen grey.
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, sensitivityText(results.at(i)));
    }
    painter.restore();
}

void drawThresholdGreyscale(QPainter &painter, const QRectF &area, const ThresholdPattern &pattern,
                            const QList<LocationResult> &results)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double extent = mapExtentDegrees(pattern.grid());
    const double scale = std::min(area.width(), area.height()) / 2 / (extent + 2);
    const double cell = gridStep(pattern.grid()) * scale;
    // Without outlines, neighbouring squares meet as plain areas of grey.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < pattern.size() && i < results.size(); ++i) {
        const QPointF centre = mapPoint(area, extent, pattern.at(i).degrees);
        const int grey = sensitivityGrey(results.at(i));
        painter.setBrush(QColor(grey, grey, grey));
        painter.drawRect(QRectF(centre.x() - cell / 2, centre.y() - cell / 2, cell, cell));
    }
    // Drawn after the squares, which would otherwise cover the axes; drawAxes sets its own pen,
    // replacing the NoPen above.
    drawAxes(painter, area, pattern.grid());
    painter.restore();
}

QImage thresholdResultImage(const QSize &size, const ThresholdPattern &pattern,
                            const QList<LocationResult> &results)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and neither drawing function paints a background.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(windowFont(9));
    const double half = size.width() / 2.0;
    drawThresholdMap(painter, QRectF(0, 0, half, size.height()), pattern, results);
    drawThresholdGreyscale(painter, QRectF(half, 0, half, size.height()), pattern, results);
    return image;
}

ThresholdPageLayout drawThresholdPage(QPainter &painter, const QSize &page, const QFont &font,
                                      const QStringList &report, const QStringList &reliability,
                                      const ThresholdPattern &pattern,
                                      const QList<LocationResult> &results)
{
    ThresholdPageLayout layout;
    const double half = page.width() / 2.0;
    layout.map = QRectF(0, 0, half, half);
    layout.greyscale = QRectF(half, 0, half, half);
    painter.save();
    QFont small = font;
    small.setPixelSize(std::max(6, static_cast<int>(half / 45)));
    painter.setFont(small);
    drawThresholdGreyscale(painter, layout.greyscale, pattern, results);
    drawThresholdMap(painter, layout.map, pattern, results);

    // Header lines up to the heading of the list, the locations, then the rest.
    const int locations = std::min<int>(pattern.size(), std::max<int>(0, report.size() - 5));
    const QStringList head = report.mid(0, std::min<int>(5, report.size()));
    const QStringList list = report.mid(5, locations);
    // The summary lines and the notice, followed by the reliability lines.
    QStringList tail = report.mid(5 + locations);
    tail << reliability;
    // Rounded up so that three columns hold the whole list: 54 lines need 18 rows, 68 need 23.
    const int rowsOfList = (list.size() + 2) / 3;
    const int rows = head.size() + rowsOfList + tail.size();
    const double top = half + half / 20;
    const double room = page.height() - top;
    int pixels = std::max(6, static_cast<int>(page.width() / 60));
    QFont text = font;
    // Tries smaller sizes one pixel at a time until all rows fit below the pictures. A size of 6
    // ends the search whatever the fit, so the loop terminates. Measuring on the painter's own
    // device gives the line height the text is drawn with.
    for (;;) {
        text.setPixelSize(pixels);
        const double line = QFontMetricsF(text, painter.device()).lineSpacing();
        if (line * rows <= room || pixels <= 6)
            break;
        --pixels;
    }
    layout.fontPixels = pixels;
    painter.setFont(text);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(text, painter.device());
    const double line = metrics.lineSpacing();
    double y = top;
    // Takes y by reference, so it follows the loops below. drawText wants the baseline, so the
    // ascent is added to make y the top of the row.
    const auto write = [&](const QString &s, double x) {
        painter.drawText(QPointF(x, y + metrics.ascent()), s);
    };
    for (const QString &s : head) {
        write(s, 0);
        y += line;
    }
    for (int r = 0; r < rowsOfList; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The list runs down each column first: with 54 lines in 18 rows, the first row shows
            // entries 0, 18 and 36.
            const int i = c * rowsOfList + r;
            // The last column can be short: 68 lines in 23 rows leave its final cell, index 68,
            // empty.
            if (i < list.size())
                write(list.at(i), c * page.width() / 3.0);
        }
        y += line;
    }
    for (const QString &s : tail) {
        write(s, 0);
        y += line;
    }
    // The height comes from where writing ended, so it covers the rows drawn, not the room
    // available.
    layout.text = QRectF(0, top, page.width(), y - top);
    painter.restore();
    return layout;
}
