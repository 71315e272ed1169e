#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

/// A file written whole or not at all: the file of that name is replaced only when every
/// byte was written, and the first failure keeps the system's reason. A failed save leaves
/// any earlier file as it was and makes no new one.
class WholeFile;

/// Writes bytes to path all or nothing: on failure any earlier file stays as it was, no new
/// file is left, and error holds the system's reason.
bool saveWholeFile(const QString &path, QByteArrayView bytes, QString *error);

class WholeFile
{
public:
    explicit WholeFile(const QString &path);

    /// Opens a temporary file beside the target; false with errorString() on failure.
    bool open();
    /// Writes all of bytes; false with errorString() when the system refused any of them.
    bool write(QByteArrayView bytes);
    /// Puts what was written in place of the target, unless anything failed; false with
    /// errorString() otherwise, and then the temporary file is gone.
    bool commit();
    /// The system's reason for the first failure; empty while none.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &reason);

    QSaveFile m_file;
    QString m_error;
};
