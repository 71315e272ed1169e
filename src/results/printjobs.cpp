/*
 * Carries out print jobs: each one begins a PrintDocument on the given printer, draws, ends the
 * document and turns what happened into a PrintOutcome. Report text may run over several pages and
 * asks for them through a callback, while the other jobs hand their drawing to printOnePage.
 * Success is known only after the document has ended, because that is when a PDF file is put in
 * place.
 */
#include "printjobs.h"

#include "display/fonts.h"
#include "printdocument.h"

#include <QPainter>
#include <QPrinter>

#include <functional>

namespace {

// The printable area of the page in printer pixels.
QSize printablePage(const QPrinter &printer)
{
    // The margins are left out. PrintDocument gives its PDF writer the same layout and resolution,
    // so the size fits that output too.
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

PrintOutcome failed(const PrintDocument &document)
{
    return {PrintOutcome::Status::Failed, document.errorString()};
}

} // namespace

QString printFailureText(const QString &reason)
{
    QString text = QStringLiteral("印刷できませんでした");
    // A failure of the printer itself comes without a reason, and the message is then a single
    // line.
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}

PrintOutcome printReportText(QPrinter &printer, const LineList &report, const QStringList &notes)
{
    PrintDocument document(printer);
    // Declared after the document and so destroyed before it, which keeps the painter from
    // outliving what it paints on.
    QPainter painter;
    if (!document.begin(painter))
        return failed(document);
    bool pageFailed = false;
    printTextLines(painter, printablePage(printer), reportFont(), textPrintLines(report, notes),
                   [&document, &pageFailed] {
                       // Once a page has failed, the flag stays set and newPage is not called
                       // again.
                       pageFailed = pageFailed || !document.newPage();
                       return !pageFailed;
                   });
    // end comes first in the condition so that it runs even after a failed page.
    if (!document.end(painter) || pageFailed)
        return failed(document);
    return {};
}

// Begins a document on the printer, lets draw fill its one page and ends it in every case,
// also after a damaged miss line, for which draw returns false.
static PrintOutcome printOnePage(QPrinter &printer,
                                 const std::function<bool(QPainter &, const QSize &)> &draw)
{
    PrintDocument document(printer);
    QPainter painter;
    if (!document.begin(painter))
        return failed(document);
    const bool drawn = draw(painter, printablePage(printer));
    const bool ended = document.end(painter);
    // Tested before ended, so a damaged line is reported as such even when ending the document
    // failed too.
    if (!drawn)
        return {PrintOutcome::Status::DamagedMissLine, QString()};
    if (!ended)
        return failed(document);
    return {};
}

PrintOutcome printSinglePage(QPrinter &printer,
                             const std::function<void(QPainter &, const QSize &)> &draw)
{
    return printOnePage(printer, [&draw](QPainter &painter, const QSize &page) {
        draw(painter, page);
        return true;
    });
}

PrintOutcome printResultPicture(QPrinter &printer, const PicturePrintJob &job,
                                PictureLayout *layout)
{
    // Capturing job by reference is enough, as printOnePage calls draw before it returns.
    return printOnePage(printer, [&job, layout](QPainter &painter, const QSize &page) {
        return drawResultPicturePage(painter, page, job.units, reportFont(), job.report, job.misses,
                                     job.side, job.columns, job.rows, job.sizeIdx, layout,
                                     job.notes, job.seenAgain);
    });
}

PrintOutcome printComparison(QPrinter &printer, const ComparisonPrintJob &job,
                             ComparisonPageLayout *layout)
{
    return printOnePage(printer, [&job, layout](QPainter &painter, const QSize &page) {
        const ComparisonPageLayout drawn =
            drawComparisonPage(painter, page, job.units, reportFont(), job.comparison, job.formats);
        // layout may be null when the caller has no use for it. It is filled even if the document
        // then fails to end.
        if (layout)
            *layout = drawn;
        return true;
    });
}

PrintOutcome printThresholdResult(QPrinter &printer, const ThresholdPrintJob &job,
                                  ThresholdPageLayout *layout)
{
    return printOnePage(printer, [&job, layout](QPainter &painter, const QSize &page) {
        const ThresholdPageLayout drawn = drawThresholdPage(
            painter, page, reportFont(), job.report, job.reliability, job.pattern, job.results);
        if (layout)
            *layout = drawn;
        return true;
    });
}
