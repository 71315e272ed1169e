#pragma once

#include "model/linelist.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

/// The miss text of a grid cell: column and row, each right-aligned in 5 characters, joined
/// by a comma ("%5d,%5d", 11 characters); readMissText reads it back.
QString missText(int column, int row);

/// The nearest whole number, an exact half going away from zero (30.5 gives 31, -2.5 gives -3).
int roundHalfAway(double value);

/// The user's date and time formats, in QLocale's format syntax.
struct DateTimeFormats
{
    QString date;
    QString time;
};

/// A QLocale time format with its time-zone field and the separator that leads up to it
/// removed; text in single quotes is left alone.
QString withoutTimeZone(const QString &format);

/// The system locale's short date format and its long time format without the time zone.
DateTimeFormats systemDateTimeFormats();

/// The date in the date format, then, unless the time is exactly 00:00:00.000, one space and
/// the time in the time format; names of months and day halves come from the system locale.
QString dateTimeText(const QDateTime &when, const DateTimeFormats &formats);

/// What the header of a report states about a test.
struct ReportHeader
{
    QString eye;        ///< text of the eye box's entry, "右目" or "左目"
    QDateTime when;     ///< local date and time at which the header is written
    double widthCm;     ///< test-area width in cm
    double heightCm;    ///< test-area height in cm
    int columns;        ///< grid columns
    int rows;           ///< grid rows
    QString brightness; ///< text of the brightness box's entry
    QString size;       ///< text of the size box's entry, "1/8" to "1/200"
};

/// The seven header lines of a report: title, date and time, test-area size, grid,
/// brightness, mark size and the heading of the miss list.
QStringList headerLines(const ReportHeader &header, const DateTimeFormats &formats);

/// The last line of the report of a test without misses. The load accepts a file that ends
/// with it, so the report and the load must use this one text.
inline constexpr QStringView NoMissSummary = u"認識できなかった点はありません.";

/// The last line of a report: the count of misses, or NoMissSummary when misses is 0.
QString summaryLine(int misses);

/// The lines as one text, each line followed by CR LF: what the report window shows.
QString reportText(const LineList &lines);
