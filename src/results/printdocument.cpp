#include "printdocument.h"

#include "pdffile.h"

#include <QPainter>
#include <QPrinter>

PrintDocument::PrintDocument(QPrinter &printer) : m_printer(printer) {}

PrintDocument::~PrintDocument() = default;

bool PrintDocument::begin(QPainter &painter)
{
    // QPrinter writes a PDF file through a file of its own and drops every write error;
    // the same document is drawn through a writer whose file keeps them.
    if (m_printer.outputFormat() != QPrinter::PdfFormat || m_printer.outputFileName().isEmpty())
        return painter.begin(&m_printer);
    m_pdf = std::make_unique<PdfFile>(m_printer.outputFileName());
    if (!m_pdf->open()) {
        m_error = m_pdf->errorString();
        return false;
    }
    QPdfWriter &writer = m_pdf->writer();
    writer.setPdfVersion(m_printer.pdfVersion());
    writer.setResolution(m_printer.resolution());
    writer.setPageLayout(m_printer.pageLayout());
    writer.setTitle(m_printer.docName());
    writer.setCreator(m_printer.creator());
    return painter.begin(&writer);
}

bool PrintDocument::newPage()
{
    return m_pdf ? m_pdf->writer().newPage() : m_printer.newPage();
}

bool PrintDocument::end(QPainter &painter)
{
    const bool ended = painter.end();
    if (!m_pdf)
        return ended && m_printer.printerState() != QPrinter::Error;
    // A document that did not end is not put in place; the file is left as it was.
    if (!ended)
        return false;
    if (m_pdf->commit())
        return true;
    m_error = m_pdf->errorString();
    return false;
}
