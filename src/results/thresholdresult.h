#pragma once

#include "model/thresholdpattern.h"
#include "results/report.h"
#include "run/thresholdrun.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

class QFont;
class QPainter;

/// The plain statement that goes with every threshold result.
inline constexpr QStringView EstimateNotice =
    u"この値はこの画面での推定値で、較正された視野計の値ではありません。";

/// What a threshold result states about its test besides the locations' values.
struct ThresholdResultInfo
{
    QString eye;             ///< text of the eye box's entry, "右目" or "左目"
    QDateTime when;          ///< local date and time at which the test started
    double distancePixels{}; ///< viewing distance the blind-spot step set, in pixels
    int presentations{};     ///< test presentations shown, checks and blanks left out
    qint64 durationMs{};     ///< test time from start to end
};

/// The reliability panel's lines for a threshold test: those of the screening test without
/// the retest, which a threshold test has not.
QStringList thresholdReliabilityLines(const ReliabilitySummary &summary);

/// The name of a threshold test as the menu and the result give it: "閾値検査 24-2".
QString thresholdTestName(ThresholdGrid grid);

/// Test time as minutes and seconds, "5分07秒", the seconds rounded down.
QString testTimeText(qint64 ms);

/// For a test the user stopped, the line that says so above the report: how many of the
/// pattern's locations were measured to the end, and that the others' values are estimates
/// cut short. Empty for a test that ran to its end.
QString thresholdStoppedLine(const QList<LocationResult> &results, bool stopped);

/// The summary lines under a threshold result: mean sensitivity outside the blind spot (with
/// how many locations below range it holds), number of presentations and test time.
QStringList thresholdSummaryLines(const ThresholdResultInfo &info, const ThresholdPattern &pattern,
                                  const QList<LocationResult> &results);

/// The report of a threshold test: header (eye, date and time, test, viewing distance in
/// pixels), one line per location with x, y and the value ("盲点" after a blind-spot one),
/// the summary lines and EstimateNotice.
QStringList thresholdReportLines(const ThresholdResultInfo &info, const ThresholdPattern &pattern,
                                 const QList<LocationResult> &results,
                                 const DateTimeFormats &formats);

/// The grey level (0 to 255) a value is drawn with in the grey-scale picture: black below
/// range, then lighter by dB up to white at 35 dB and above.
int sensitivityGrey(const LocationResult &result);

/// Half the span of the pattern's axes in degrees: 30 for 24-2, 10 for 10-2.
double mapExtentDegrees(ThresholdGrid grid);

/// Where degrees (x to the right, y up) fall in a square map of extent degrees each way
/// centred in area.
QPointF mapPoint(const QRectF &area, double extent, const QPointF &degrees);

/// The map of the values: axes in degrees with their ticks and labels, each location's value
/// in whole dB ("<11" below range) at its place, a blind-spot location ringed in grey.
void drawThresholdMap(QPainter &painter, const QRectF &area, const ThresholdPattern &pattern,
                      const QList<LocationResult> &results);

/// The grey-scale picture: each location a square of its grey level, one grid step wide, on a
/// white ground, with the axes.
void drawThresholdGreyscale(QPainter &painter, const QRectF &area, const ThresholdPattern &pattern,
                            const QList<LocationResult> &results);

/// Where the parts of a threshold result's page went, in page pixels.
struct ThresholdPageLayout
{
    QRectF map;       ///< the map of values
    QRectF greyscale; ///< the grey-scale picture
    QRectF text;      ///< all the text lines, below both
    int fontPixels{}; ///< the text's font size, shrunk until every line fits
};

/// One printed page of a threshold result on a page of page pixels: the map and the grey-scale
/// picture side by side across the top, then the report's header lines, its location lines in
/// three columns, its closing lines and the reliability lines, in font (its size shrunk until
/// all fits).
ThresholdPageLayout drawThresholdPage(QPainter &painter, const QSize &page, const QFont &font,
                                      const QStringList &report, const QStringList &reliability,
                                      const ThresholdPattern &pattern,
                                      const QList<LocationResult> &results);

/// The map and the grey-scale picture side by side on white, size pixels.
QImage thresholdResultImage(const QSize &size, const ThresholdPattern &pattern,
                            const QList<LocationResult> &results);
