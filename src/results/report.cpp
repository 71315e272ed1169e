/*
 * Builds the text of a result report: the header lines, the text of a miss, the closing summary,
 * and the joining of all lines into one text. The same joined text is encoded for the result file,
 * and the load finds its numbers by character position, so widths, labels and line order here are
 * part of the file format. Dates and times follow formats handed in by the caller, with month
 * names from the system locale.
 */
#include "report.h"

#include <QLocale>

#include <cmath>

namespace {

// "%<width>d": right-aligned, never cut short when the number needs more room.
QString field(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char(' '));
}

bool isBracketPair(QChar open, QChar close)
{
    return (open == QLatin1Char('(') && close == QLatin1Char(')')) ||
           (open == QLatin1Char('[') && close == QLatin1Char(']'));
}

} // namespace

QString missText(int column, int row)
{
    return field(column, 5) + QLatin1Char(',') + field(row, 5);
}

int roundHalfAway(double value)
{
    // std::round, unlike printf's "%.0f" under glibc, takes halves away from zero, and unlike
    // floor(x + 0.5) it does not round 0.49999999999999994 up.
    return static_cast<int>(std::lround(value));
}

QString withoutTimeZone(const QString &format)
{
    // Walks the format once, removing each unquoted run of t. "H:mm:ss (t)" becomes "H:mm:ss", and
    // "t H:mm" becomes "H:mm".
    QString result = format;
    bool quoted = false;
    int i = 0;
    while (i < result.size()) {
        const QChar c = result.at(i);
        if (c == QLatin1Char('\'')) {
            // A doubled quote toggles twice, so the quoting state stays right.
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted || c != QLatin1Char('t')) {
            ++i;
            continue;
        }
        int begin = i;
        int end = i;
        while (end < result.size() && result.at(end) == QLatin1Char('t'))
            ++end;
        // Some locales write the zone in brackets, "(t)" or "[t]"; empty brackets would remain.
        if (begin > 0 && end < result.size() &&
            isBracketPair(result.at(begin - 1), result.at(end))) {
            --begin;
            ++end;
        }
        // The separator before the zone goes with it: white space first, then one comma, so "H:mm,
        // t" leaves "H:mm".
        int cut = begin;
        while (cut > 0 && result.at(cut - 1).isSpace())
            --cut;
        if (cut > 0 && result.at(cut - 1) == QLatin1Char(','))
            --cut;
        if (cut == 0) {
            // The zone leads the format: the space after it goes instead.
            while (end < result.size() && result.at(end).isSpace())
                ++end;
        }
        result.remove(cut, end - cut);
        // Goes on at the cut, where the text after the zone now stands. No quote was removed, so
        // the quoting state still holds.
        i = cut;
    }
    return result;
}

DateTimeFormats systemDateTimeFormats()
{
    const QLocale locale = QLocale::system();
    return {locale.dateFormat(QLocale::ShortFormat),
            withoutTimeZone(locale.timeFormat(QLocale::LongFormat))};
}

QString dateTimeText(const QDateTime &when, const DateTimeFormats &formats)
{
    const QLocale locale = QLocale::system();
    QString text = locale.toString(when.date(), formats.date);
    // Compared to the millisecond, so only exact midnight drops the time.
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(when.time(), formats.time);
    return text;
}

QStringList headerLines(const ReportHeader &header, const DateTimeFormats &formats)
{
    // checkResultFile reads these lines by position: "Pomerand" as the first 8 characters, the
    // columns in the 4 characters after "横", and the size from character 7 of its line. The misses
    // must begin after exactly seven lines.
    return {
        QStringLiteral("Pomerand結果 (") + header.eye + QLatin1Char(')'),
        QStringLiteral("日時:") + dateTimeText(header.when, formats),
        QStringLiteral("画面サイズ:横") + field(roundHalfAway(header.widthCm), 5) +
            QStringLiteral("[cm],縦") + field(roundHalfAway(header.heightCm), 5) +
            QStringLiteral("[cm]"),
        QStringLiteral("横") + field(header.columns, 4) + QStringLiteral("分割,縦") +
            field(header.rows, 4) + QStringLiteral("分割"),
        QStringLiteral("表示: ") + header.brightness,
        QStringLiteral("表示サイズ: ") + header.size,
        QStringLiteral("認識できなかった点の座標のリスト"),
    };
}

QString summaryLine(int misses)
{
    // The load takes the count from the first 5 characters, so 12 is written with three spaces
    // before it.
    if (misses >= 1)
        return field(misses, 5) + QStringLiteral(" 個の点が認識できませんでした");
    return NoMissSummary.toString();
}

QString reportText(const LineList &lines)
{
    QString text;
    qsizetype length = 0;
    // Two more per line for CR LF, so the reserved length is exact: a miss line of 11 characters
    // takes 13.
    for (QStringView line : lines)
        length += line.size() + 2;
    text.reserve(length);
    for (QStringView line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}
