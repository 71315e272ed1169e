#include "wholefile.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

WholeFile::WholeFile(const QString &path) : m_file(path) {}

bool WholeFile::open()
{
    // Unbuffered, so that each write reaches the system at once: QSaveFile would otherwise
    // flush its buffer while committing, and put the file in place even when that failed.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    // QSaveFile refuses an existing file that may not be written with a text of its own;
    // the system tells why (a read-only file system, no permission).
    const QByteArray name = QFile::encodeName(m_file.fileName());
    if (::access(name.constData(), F_OK) == 0 && ::access(name.constData(), W_OK) != 0)
        return fail(qt_error_string(errno));
    return fail(m_file.errorString());
}

bool WholeFile::write(QByteArrayView bytes)
{
    if (!m_error.isEmpty() || !m_file.isOpen())
        return false;
    const char *data = bytes.data();
    qint64 left = bytes.size();
    // A write cut short (the disk filled up during it) reports no error; the next one gives
    // the system's reason.
    while (left > 0) {
        const qint64 written = m_file.write(data, left);
        if (written <= 0)
            return fail(m_file.errorString());
        data += written;
        left -= written;
    }
    return true;
}

bool WholeFile::commit()
{
    if (!m_file.isOpen())
        return false;
    if (m_error.isEmpty() && m_file.error() != QFileDevice::NoError)
        m_error = m_file.errorString();
    if (!m_error.isEmpty()) {
        // Marked as cancelled, the commit removes the temporary file and replaces nothing.
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    const QString unset = m_file.errorString();
    errno = 0;
    if (m_file.commit())
        return true;
    const int code = errno;
    // On Linux a failed link of QSaveFile's unnamed temporary file (a name too long for the
    // temporary copy, say) leaves the error text unset; errno still holds the reason.
    if (m_file.errorString() == unset && code != 0)
        return fail(qt_error_string(code));
    return fail(m_file.errorString());
}

bool WholeFile::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool saveWholeFile(const QString &path, QByteArrayView bytes, QString *error)
{
    WholeFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    *error = file.errorString();
    return false;
}
