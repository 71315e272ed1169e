// Writes the seed corpus of fuzz_resultfile into the folder given as the only argument:
// result files as the program writes them, in every encoding and line end the reader takes,
// and damaged variants that stop at each load check.

#include "results/report.h"
#include "results/resultfile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <cstdio>

namespace {

// The date, time and measurements are fixed, so repeated runs build the same header. Rows come
// from whole-number division: 8 columns give 6 rows, 200 give 150.
QStringList header(int columns, const QString &size)
{
    const ReportHeader h{QStringLiteral("右目"),
                         QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
                         30.48,
                         22.86,
                         columns,
                         columns * 3 / 4,
                         QStringLiteral("灰１"),
                         size};
    return headerLines(h, {QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")});
}

// Misses run along one row before the next begins: with 8 columns, i = 9 gives the pair 1, 1. The
// summary must stay last, since countOff swaps the last line.
QStringList report(int columns, const QString &size, int misses)
{
    QStringList lines = header(columns, size);
    for (int i = 0; i < misses; ++i)
        lines << missText(i % columns, i / columns);
    return lines << summaryLine(misses);
}

// The last line gets the line end too. The encoder writes no byte order mark by default, so the
// seeds that need one put it in front themselves.
QByteArray joined(const QStringList &lines, const QString &eol, const char *encoding)
{
    QString text;
    for (const QString &line : lines)
        text += line + eol;
    return QByteArray(QStringEncoder(encoding).encode(text));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    const QStringList example = report(8, QStringLiteral("1/8"), 2);
    QStringList wrongTag = example;
    // Eight characters replace eight, so the line keeps its length.
    wrongTag[0].replace(0, 8, QStringLiteral("Pomerant"));
    QStringList countOff = example;
    // The summary now says 3 while the list still holds 2 miss lines.
    countOff.last() = summaryLine(3);
    QStringList thirty = example;
    // 30 * 3 / 4 is 22 in whole numbers, so the row count still fits the columns.
    thirty[3] = QStringLiteral("横  30分割,縦  22分割");
    QStringList sizeThirty = example;
    sizeThirty[5] = QStringLiteral("表示サイズ: 1/30");
    QStringList notNumbers = example;
    notNumbers[3] = QStringLiteral("横   ?分割,縦   6分割");
    notNumbers[5] = QStringLiteral("表示サイズ: 1/x");
    QByteArray nul = encodeResultFile(example);
    // The text searched for is six bytes long, so adding 6 puts the zero byte right after its
    // comma.
    nul.insert(nul.indexOf("    7,") + 6, '\0');

    const struct
    {
        const char *name;
        // Holds its own length, so zero bytes inside the UTF-16 and nul seeds do not cut the data
        // short.
        QByteArray bytes;
    } seeds[] = {
        {"example", encodeResultFile(example)},
        {"no-misses", encodeResultFile(report(8, QStringLiteral("1/8"), 0))},
        {"largest-grid", encodeResultFile(report(200, QStringLiteral("1/200"), 40))},
        {"lf", joined(example, QStringLiteral("\n"), "windows-31j")},
        {"cr", joined(example, QStringLiteral("\r"), "windows-31j")},
        {"utf8-bom", "\xEF\xBB\xBF" + joined(example, QStringLiteral("\r\n"), "UTF-8")},
        {"utf16le-bom", "\xFF\xFE" + joined(example, QStringLiteral("\r\n"), "UTF-16LE")},
        {"utf16be-bom", "\xFE\xFF" + joined(example, QStringLiteral("\r"), "UTF-16BE")},
        {"seven-lines", encodeResultFile(example.mid(0, 7))},
        {"empty-last-line", encodeResultFile(example) + "\r\n"},
        {"wrong-tag", encodeResultFile(wrongTag)},
        {"count-off", encodeResultFile(countOff)},
        {"thirty-columns", encodeResultFile(thirty)},
        {"size-thirty", encodeResultFile(sizeThirty)},
        {"not-numbers", encodeResultFile(notNumbers)},
        {"nul", nul},
    };
    for (const auto &seed : seeds) {
        QFile file(dir.filePath(QString::fromLatin1(seed.name)));
        // WriteOnly empties an existing file, and without the Text flag line ends reach the disk
        // untranslated. A short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(seed.bytes) != seed.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
