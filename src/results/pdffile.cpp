#include "pdffile.h"

#include <QIODevice>

// What the PDF writer writes goes straight to the whole file, which keeps the first
// failure: the writer itself takes no notice of a device that refuses its bytes.
class PdfFile::Output : public QIODevice
{
public:
    explicit Output(WholeFile &file) : m_file(file) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        return m_file.write(QByteArrayView(data, size)) ? size : -1;
    }

private:
    WholeFile &m_file;
};

PdfFile::PdfFile(const QString &path) : m_file(path) {}

PdfFile::~PdfFile() = default;

bool PdfFile::open()
{
    if (!m_file.open())
        return false;
    m_output = std::make_unique<Output>(m_file);
    m_writer = std::make_unique<QPdfWriter>(m_output.get());
    return true;
}

bool PdfFile::commit()
{
    return m_file.commit();
}
