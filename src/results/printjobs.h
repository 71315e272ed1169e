#pragma once

#include "model/linelist.h"
#include "results/comparisondrawing.h"
#include "results/printlayout.h"
#include "results/thresholdresult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPrinter;

/// What became of a print on the printer the user chose.
struct PrintOutcome
{
    enum class Status
    {
        Printed,
        Failed,          ///< the document could not be begun, paged or ended
        DamagedMissLine, ///< a miss line could not be drawn; the points before it were printed
    };
    Status status = Status::Printed;
    QString reason; ///< the system's reason for a failure, where it gave one
};

/// What the picture print shows: the result on show and the grid it was run on.
struct PicturePrintJob
{
    const Geometry &units; ///< the printer's resolution and the cm conversions
    const LineList &report;
    const LineList &misses;
    int side = 0; ///< eye item: 0 right, 1 left
    int columns = 0;
    int rows = 0;
    int sizeIdx = 0;
    QStringList notes;     ///< lines printed between the header and the frame (resultNotes)
    QList<bool> seenAgain; ///< per miss line: seen when shown once more, drawn grey
};

/// The message of a print that failed: "印刷できませんでした", then the system's reason on a
/// line of its own when there is one.
QString printFailureText(const QString &reason);

/// Prints the report's lines as a line printer would, on as many pages as they take; notes
/// (see resultNotes) follow after an empty line, when there are any.
PrintOutcome printReportText(QPrinter &printer, const LineList &report,
                             const QStringList &notes = {});

/// Prints one page that draw fills; draw is handed the printable area's size in printer pixels.
PrintOutcome printSinglePage(QPrinter &printer,
                             const std::function<void(QPainter &, const QSize &)> &draw);

/// Prints the one-page picture of the result; layout receives the page's layout.
PrintOutcome printResultPicture(QPrinter &printer, const PicturePrintJob &job,
                                PictureLayout *layout);

/// What the comparison print shows.
struct ComparisonPrintJob
{
    const Geometry &units; ///< the printer's resolution and the cm conversions
    const Comparison &comparison;
    DateTimeFormats formats; ///< for the dates of the results
};

/// Prints the comparison of results on one page; layout receives the page's layout.
PrintOutcome printComparison(QPrinter &printer, const ComparisonPrintJob &job,
                             ComparisonPageLayout *layout);

/// What the threshold result's print shows.
struct ThresholdPrintJob
{
    const QStringList &report;
    const QStringList &reliability;
    const ThresholdPattern &pattern;
    const QList<LocationResult> &results;
};

/// Prints a threshold result on one page; layout receives the page's layout.
PrintOutcome printThresholdResult(QPrinter &printer, const ThresholdPrintJob &job,
                                  ThresholdPageLayout *layout);
