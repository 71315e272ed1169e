#include "printjobs.h"

#include "display/fonts.h"
#include "printdocument.h"

#include <QPainter>
#include <QPrinter>

namespace {

// The printable area of the page in printer pixels.
QSize printablePage(const QPrinter &printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

PrintOutcome failed(const PrintDocument &document)
{
    return {PrintOutcome::Status::Failed, document.errorString()};
}

} // namespace

PrintOutcome printReportText(QPrinter &printer, const LineList &report)
{
    PrintDocument document(printer);
    QPainter painter;
    if (!document.begin(painter))
        return failed(document);
    bool pageFailed = false;
    printTextLines(painter, printablePage(printer), reportFont(), report, [&document, &pageFailed] {
        pageFailed = pageFailed || !document.newPage();
        return !pageFailed;
    });
    if (!document.end(painter) || pageFailed)
        return failed(document);
    return {};
}

PrintOutcome printResultPicture(QPrinter &printer, const PicturePrintJob &job,
                                PictureLayout *layout)
{
    PrintDocument document(printer);
    QPainter painter;
    if (!document.begin(painter))
        return failed(document);
    const bool drawn =
        drawResultPicturePage(painter, printablePage(printer), job.units, reportFont(), job.report,
                              job.misses, job.side, job.columns, job.rows, job.sizeIdx, layout);
    // The document is ended in every case, also after a damaged miss line.
    const bool ended = document.end(painter);
    if (!drawn)
        return {PrintOutcome::Status::DamagedMissLine, QString()};
    if (!ended)
        return failed(document);
    return {};
}

PrintOutcome printComparison(QPrinter &printer, const ComparisonPrintJob &job,
                             ComparisonPageLayout *layout)
{
    PrintDocument document(printer);
    QPainter painter;
    if (!document.begin(painter))
        return failed(document);
    const ComparisonPageLayout drawn = drawComparisonPage(
        painter, printablePage(printer), job.units, reportFont(), job.comparison, job.formats);
    if (layout)
        *layout = drawn;
    if (!document.end(painter))
        return failed(document);
    return {};
}
