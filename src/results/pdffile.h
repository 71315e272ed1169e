#pragma once

#include "wholefile.h"

#include <QPdfWriter>
#include <QString>

#include <memory>

/// A PDF document written to a file whole or not at all: a write the system refuses (a full
/// disk, say) leaves any earlier file of that name as it was, and gives the system's reason.
class PdfFile
{
public:
    explicit PdfFile(const QString &path);
    ~PdfFile();
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;

    /// Opens the file for writing; false with errorString() on failure.
    bool open();
    /// The writer to paint the document on, once open; its page layout and resolution are
    /// set on it before painting begins.
    QPdfWriter &writer() { return *m_writer; }
    /// Puts the document in place of the file, once the painter on writer() has ended; false
    /// with errorString() when any of it could not be written.
    bool commit();
    /// The system's reason for the first failure; empty while none.
    QString errorString() const { return m_file.errorString(); }

private:
    class Output;

    WholeFile m_file;
    std::unique_ptr<Output> m_output;
    std::unique_ptr<QPdfWriter> m_writer;
};
