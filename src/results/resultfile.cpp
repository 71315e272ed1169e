#include "resultfile.h"

#include "model/testpattern.h"
#include "model/textnumbers.h"
#include "report.h"
#include "wholefile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Named as code page 932, not "Shift_JIS": that name may stand for the JIS table, which maps
// some of the same bytes to other characters.
constexpr char CodePage932[] = "windows-31j";

const QString Tag = QStringLiteral("Pomerand");
const QString NotRegularFile = QStringLiteral("通常のファイルではありません");

// The seven header lines, at most 99,999 miss lines (the summary counts them in five
// digits) and the summary.
constexpr qsizetype MostResultLines = 7 + 99999 + 1;

// Removes the characters of code 32 or less at both ends; QString::trimmed follows Unicode
// white space instead, which keeps control characters and removes the ideographic space.
QStringView trimControl(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// Decodes piece by piece into one text of the final size. Each of the program's encodings
// gives at most one UTF-16 unit per byte, but the decoder asks room for more: code page
// 932 for two per byte, which for the whole file at once would hold four times its size.
QString decodeAll(QStringDecoder &decoder, QByteArrayView bytes)
{
    constexpr qsizetype Piece = 64 * 1024;
    const qsizetype room = decoder.requiredSpace(std::min(Piece, bytes.size()));
    QString text(std::min(decoder.requiredSpace(bytes.size()), bytes.size()) + room,
                 Qt::Uninitialized);
    qsizetype used = 0;
    for (qsizetype done = 0; done < bytes.size(); done += Piece) {
        const QByteArrayView piece = bytes.sliced(done, std::min(Piece, bytes.size() - done));
        if (text.size() - used < decoder.requiredSpace(piece.size()))
            text.resize(used + decoder.requiredSpace(bytes.size() - done));
        used = decoder.appendToBuffer(text.data() + used, piece) - text.constData();
    }
    text.truncate(used);
    return text;
}

QString decodeText(const QByteArray &bytes)
{
    struct Mark
    {
        QByteArrayView bytes;
        QStringConverter::Encoding encoding;
    };
    static const Mark marks[] = {{"\xFF\xFE", QStringConverter::Utf16LE},
                                 {"\xFE\xFF", QStringConverter::Utf16BE},
                                 {"\xEF\xBB\xBF", QStringConverter::Utf8}};
    for (const Mark &mark : marks) {
        if (bytes.startsWith(mark.bytes)) {
            // The mark is skipped here; a second one right after it is text, so the decoder
            // must not swallow it as well.
            QStringDecoder decoder(mark.encoding, QStringConverter::Flag::ConvertInitialBom);
            return decodeAll(decoder, QByteArrayView(bytes).sliced(mark.bytes.size()));
        }
    }
    QStringDecoder decoder(CodePage932);
    return decodeAll(decoder, bytes);
}

} // namespace

QByteArray encodeResultFile(const LineList &lines)
{
    QStringEncoder encoder(CodePage932);
    return encoder.encode(reportText(lines));
}

LineList decodeResultFile(const QByteArray &bytes)
{
    QString text = decodeText(bytes);
    // The NUL is looked for in the decoded text: in UTF-16 every other byte of ASCII is 0.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    // However its middle reads, a text of more lines fails the checks on its first line,
    // its last line or its number of lines; keeping only those bounds the list.
    return LineList::fromText(text, MostResultLines);
}

bool saveResultFile(const QString &path, const LineList &lines, QString *error)
{
    return saveWholeFile(path, encodeResultFile(lines), error);
}

bool readRegularFile(const QString &path, QByteArray *bytes, QString *error)
{
    // Only a regular file is read: a named pipe would hold the program until something
    // writes into it, and a device need never end. The name is looked at before opening,
    // since opening some devices already does something; what was opened is looked at
    // again in case the name was changed in between. It is opened and read without
    // blocking: a regular file on disk takes no notice, and a special file that passes for
    // a regular one fails instead of waiting.
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = NotRegularFile;
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = NotRegularFile;
        ::close(fd);
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool readResultFile(const QString &path, LineList *lines, QString *error)
{
    QByteArray bytes;
    if (!readRegularFile(path, &bytes, error))
        return false;
    *lines = decodeResultFile(bytes);
    return true;
}

QString loadErrorMessage(LoadError error)
{
    switch (error) {
    case LoadError::None:
        return QString();
    case LoadError::Unreadable:
        return QStringLiteral("Error:リスト処理");
    case LoadError::NoData:
        return QStringLiteral("データがありません");
    case LoadError::NotOurs1:
        return QStringLiteral("本ソフトのデータではありません(1)");
    case LoadError::NotOurs2:
        return QStringLiteral("本ソフトのデータではありません(2)");
    case LoadError::NotOurs3:
        return QStringLiteral("本ソフトのデータではありません(3)");
    case LoadError::Abnormal1:
        return QStringLiteral("データが異常です(1)");
    case LoadError::Abnormal2:
        return QStringLiteral("データが異常です(2)");
    case LoadError::Abnormal3:
        return QStringLiteral("データが異常です(3)");
    case LoadError::Abnormal4:
        return QStringLiteral("データが異常です(4)");
    }
    return QString();
}

ResultFileCheck checkResultFile(const LineList &lines, const QStringList &columnsItems,
                                const QStringList &sizeItems)
{
    ResultFileCheck check;
    if (lines.isEmpty()) {
        check.error = LoadError::NoData;
        return check;
    }
    if (lines.first().left(8) != Tag || lines.size() < 8) {
        check.error = LoadError::NotOurs1;
        return check;
    }

    int count = 0;
    if (!parseLeadingSpaceInt(lines.last().left(5), &count)) {
        // The program's own file of a test without misses ends in a summary with no number.
        if (lines.size() == 8 && lines.last() == NoMissSummary) {
            count = 0;
        } else {
            check.error = LoadError::NotOurs2;
            return check;
        }
    }
    const qsizetype missCount = lines.size() - 8;
    if (missCount != count) {
        check.error = LoadError::NotOurs3;
        return check;
    }
    check.misses = lines.mid(7, missCount);

    int columns = 0;
    if (!parseLeadingSpaceInt(trimControl(lines.at(3).mid(1, 4)), &columns)) {
        check.error = LoadError::Abnormal1;
        return check;
    }
    for (qsizetype i = 0; i < columnsItems.size(); ++i) {
        int value = 0;
        if (parseLeadingSpaceInt(columnsItems.at(i), &value) && value == columns) {
            check.columnsIndex = static_cast<int>(i);
            check.columns = columns;
            break;
        }
    }
    if (check.columnsIndex < 0) {
        check.error = LoadError::Abnormal2;
        return check;
    }

    const QStringView sizeText = trimControl(lines.at(5).mid(7, 5)).mid(2, 5);
    int sizeValue = 0;
    if (!parseLeadingSpaceInt(sizeText, &sizeValue)) {
        check.error = LoadError::Abnormal3;
        return check;
    }
    // Compared as text: "08" reads as 8 but matches no item.
    for (qsizetype i = 0; i < sizeItems.size(); ++i) {
        if (trimControl(sizeItems.at(i)).mid(2, 5) == sizeText) {
            check.sizeIndex = static_cast<int>(i);
            check.sizeValue = sizeValue;
            return check;
        }
    }
    check.error = LoadError::Abnormal4;
    return check;
}

LoadedResult loadResultFile(const QString &path)
{
    LoadedResult loaded;
    QString reason;
    if (!readResultFile(path, &loaded.lines, &reason)) {
        // The message names no reason: every unreadable file gets the one list error.
        loaded.check.error = LoadError::Unreadable;
        return loaded;
    }
    loaded.check = checkResultFile(loaded.lines, options::columnsItems(), options::sizeItems());
    return loaded;
}
