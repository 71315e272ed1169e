#pragma once

#include <QString>

#include <memory>

class PdfFile;
class QPainter;
class QPrinter;

/// One document on the printer the user chose, begun and ended within one print command.
/// Output to a PDF file goes through PdfFile, so that a file that cannot be written is
/// reported with the system's reason and leaves any earlier file of that name as it was.
class PrintDocument
{
public:
    /// A document on printer, as the print dialog leaves it set up.
    explicit PrintDocument(QPrinter &printer);
    ~PrintDocument();
    PrintDocument(const PrintDocument &) = delete;
    PrintDocument &operator=(const PrintDocument &) = delete;

    /// Begins the document with painter drawing on its first page; false with
    /// errorString() when it cannot be begun.
    bool begin(QPainter &painter);
    /// Moves on to a new page; false when the printer refused.
    bool newPage();
    /// Ends painter and the document, which sends it to the printer or puts the file in
    /// place; false with errorString() when the printer or the file failed on the way.
    bool end(QPainter &painter);
    /// The system's reason for a failure, where it gave one; empty otherwise.
    QString errorString() const { return m_error; }

private:
    QPrinter &m_printer;
    std::unique_ptr<PdfFile> m_pdf;
    QString m_error;
};
