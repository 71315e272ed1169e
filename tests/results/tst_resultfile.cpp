/*
 * Tests how a report becomes a file and comes back: encodeResultFile() turns lines into bytes,
 * decodeResultFile() turns bytes into lines, and checkResultFile() judges the lines and extracts
 * the settings and misses. Most inputs are the worked example with one line changed, so a refusal
 * can be traced to that change. The later cases run saveResultFile() and readResultFile() on real
 * files and provoke failures with full disks, limits, pipes and devices. A failed save must leave
 * the folder as it was, and a failed read must leave the caller's lines as they were. Several
 * cases rely on Linux system calls, and one measures memory in a forked child.
 */
#include "model/testpattern.h"
#include "results/resultfile.h"

#include "faultyfiles.h"
#include "linelisttesting.h"
#include "workedexample.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <QtTest>

#include <chrono>
#include <csignal>
#include <memory>
#include <new>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Readable names in failure messages.
char *toString(const LoadError &error)
{
    // Indexed by the enum's value, so the order must be that of LoadError and a new value needs
    // its name here. Qt Test frees the returned text with delete[], hence the copy by qstrdup().
    static const char *const names[] = {"None",      "NoData",    "NotOurs1",
                                        "NotOurs2",  "NotOurs3",  "Abnormal1",
                                        "Abnormal2", "Abnormal3", "Abnormal4"};
    return qstrdup(names[static_cast<int>(error)]);
}

Q_DECLARE_METATYPE(LoadError)

namespace {

// What keeps a save from being written.
enum class Fault
{
    FullDisk,       ///< not one page of the file system is free
    NearlyFullDisk, ///< a page or two are free, less than the report needs
    ReadOnly,       ///< the file system is mounted read-only
    SizeLimit,      ///< RLIMIT_FSIZE lets no file grow past 100 bytes
};

} // namespace

// Needed for the Fault column of a data table, as the rows are stored in QVariants.
Q_DECLARE_METATYPE(Fault)

namespace {

const QStringList ExampleMisses{QStringLiteral("    0,    0"), QStringLiteral("    7,    5")};

// A report of the given number of misses, all in cell (0, 0).
QStringList reportOfMisses(int misses)
{
    // Seven header lines, one line per miss, then the summary: 3000 misses give 7 + 3000 + 1 =
    // 3008 lines.
    QStringList lines = workedExampleReport().mid(0, 7);
    for (int i = 0; i < misses; ++i)
        lines << QStringLiteral("    0,    0");
    // The count is right-aligned in five columns, so 2 becomes "    2 " and 3000 becomes " 3000 ".
    lines << QString::asprintf("%5d ", misses) + QStringLiteral("個の点が認識できませんでした");
    return lines;
}

// The same test without misses.
QStringList noMissLines()
{
    // Eight lines, the shortest report that is accepted; the header alone is refused.
    return workedExampleReport().mid(0, 7) << QStringLiteral("認識できなかった点はありません.");
}

// The example with line `number` (from 1) replaced.
QStringList exampleWith(int number, const QString &text)
{
    QStringList lines = workedExampleReport();
    // The number must lie within the report, 1 to 10, since the index is not checked here.
    // exampleWith(10, ...) changes the summary.
    lines[number - 1] = text;
    return lines;
}

// Code page 932 is the only form without a byte-order mark; the three Unicode forms are told apart
// by theirs.
enum class Form
{
    Cp932,
    Utf8Bom,
    Utf16LeBom,
    Utf16BeBom
};

// Bytes of a file holding the lines, each followed by eol, written independently of the
// code under test.
QByteArray fileBytes(const QStringList &lines, const char *eol = "\r\n", Form form = Form::Cp932)
{
    // The last line gets its eol too, so a decoder that took breaks as separators would find one
    // line too many.
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String(eol);
    switch (form) {
    case Form::Cp932:
        return QStringEncoder("windows-31j").encode(text);
    case Form::Utf8Bom:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case Form::Utf16LeBom:
        // QStringEncoder writes no byte-order mark unless asked to, so the mark is put in front by
        // hand.
        return "\xFF\xFE" + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
    case Form::Utf16BeBom:
        return "\xFE\xFF" + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
    }
    return {};
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // The marker text keeps a missing file from comparing equal to an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly empties a file that exists. The QFile is closed on return, so the caller can read
    // the bytes back at once.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data sets up, and
// builds a fresh state only as far as the slot itself does. The temporary folders are therefore
// made inside the test slots, one per row.
class TestResultFile : public QObject
{
    Q_OBJECT
private slots:
    void workedExample_encodeDecodeCheck();
    void codePage932_bothWays();
    void decode_data();
    void decode();
    void check_data();
    void check();
    void messages_data();
    void messages();
    void save_replacesWithEncodedBytes();
    void failedSave_keepsEarlierFile_data();
    void failedSave_keepsEarlierFile();
    void saveOnFaultyFileSystem_keepsEarlierFile_data();
    void saveOnFaultyFileSystem_keepsEarlierFile();
    void failedRead_givesReason_data();
    void failedRead_givesReason();
    void read_onlyRegularFiles_data();
    void read_onlyRegularFiles();
    void read_manyLineBreaks_takesFewTimesTheFileSize();
};

void TestResultFile::workedExample_encodeDecodeCheck()
{
    const QStringList lines = workedExampleReport();
    const QByteArray bytes = encodeResultFile(lines);

    // "Pomerand", 結果 and 右目 in code page 932, no byte-order mark, CR LF.
    const QByteArray firstLine("Pomerand"
                               "\x8C\x8B\x89\xCA"
                               " ("
                               "\x89\x45\x96\xDA"
                               ")\r\n");
    // The first line takes 8 + 4 + 2 + 4 + 3 = 21 bytes, and comparing from the start also rules
    // out a byte-order mark.
    QCOMPARE(bytes.left(firstLine.size()), firstLine);
    // The summary follows the last miss directly, with no empty line between.
    QVERIFY(bytes.contains("\r\n    0,    0\r\n    7,    5\r\n    2 "));
    QVERIFY(bytes.endsWith("\r\n"));
    // No byte of a code page 932 character is 10 or 13, so these count the line ends.
    QCOMPARE(bytes.count('\r'), 10);
    QCOMPARE(bytes.count('\n'), 10);
    // Ten pairs among ten CRs and ten LFs leave no lone one of either kind.
    QCOMPARE(bytes.count("\r\n"), 10);

    QCOMPARE(decodeResultFile(bytes), lines);

    const ResultFileCheck check =
        checkResultFile(lines, options::columnsItems(), options::sizeItems());
    QCOMPARE(check.error, LoadError::None);
    // The index points into the list passed in, and columns is the number in that entry: index 0,
    // text "8", value 8.
    QCOMPARE(check.columnsIndex, 0);
    QCOMPARE(options::columnsItems().at(check.columnsIndex), QStringLiteral("8"));
    QCOMPARE(check.columns, 8);
    QCOMPARE(check.sizeIndex, 0);
    QCOMPARE(options::sizeItems().at(check.sizeIndex), QStringLiteral("1/8"));
    // The value is the denominator: the entry "1/8" gives 8.
    QCOMPARE(check.sizeValue, 8);
    QCOMPARE(check.misses, ExampleMisses);
}

void TestResultFile::codePage932_bothWays()
{
    // Code page 932's own mapping: the JIS table of plain Shift_JIS gives these bytes as
    // U+301C, U+2016, U+2212 and U+00AC.
    const QStringList lines{QStringLiteral("～∥－￢")};
    const QByteArray bytes("\x81\x60\x81\x61\x81\x7C\x81\xCA\r\n");
    // Both directions are compared with fixed bytes, since a wrong mapping used in both would
    // still survive a round trip.
    QCOMPARE(encodeResultFile(lines), bytes);
    QCOMPARE(decodeResultFile(bytes), lines);
}

void TestResultFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QString text = QStringLiteral("結果");
    QTest::newRow("no bytes") << QByteArray() << QStringList();
    QTest::newRow("no line break") << QByteArray("a") << QStringList{"a"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // Only CR followed by LF counts as one break. In the other order there are two, with an empty
    // line between them.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // Traced: "a" ends at the first CR, the second CR ends an empty line, LF ends "b", CR LF ends
    // another empty line, and "c" needs no break.
    QTest::newRow("mixed") << QByteArray("a\r\rb\n\r\nc") << QStringList{"a", "", "b", "", "c"};
    QTest::newRow("break only") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("two breaks at the end") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("code page 932") << QByteArray("\x8C\x8B\x89\xCA\r\n") << QStringList{text};
    // The length is given because the array would otherwise stop at the NUL itself. The nine bytes
    // hold a second line, which must be dropped with the rest.
    QTest::newRow("NUL ends the text") << QByteArray("ab\0cd\r\nef", 9) << QStringList{"ab"};
    QTest::newRow("NUL first") << QByteArray("\0ab", 3) << QStringList();
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF\xE7\xB5\x90\xE6\x9E\x9C\nx")
                               << QStringList{text, "x"};
    // Half of the bytes of CR, LF and x are zero here, so the text may end only at a NUL
    // character, not at a zero byte.
    QTest::newRow("UTF-16LE BOM") << QByteArray("\xFF\xFE\x50\x7D\x9C\x67\r\0\n\0x\0", 12)
                                  << QStringList{text, "x"};
    QTest::newRow("UTF-16BE BOM") << QByteArray("\xFE\xFF\x7D\x50\x67\x9C\0\r\0\n\0x", 12)
                                  << QStringList{text, "x"};
    QTest::newRow("UTF-16LE NUL character") << QByteArray("\xFF\xFE"
                                                          "a\0\0\0b\0",
                                                          8)
                                            << QStringList{"a"};
    // Texts longer than the 64 KiB pieces the decoder takes, a character cut at each edge.
    const QString ketsu = QString(40000, QChar(0x7D50));
    // The single "a" moves every two-byte character to an odd offset, so the one starting at byte
    // 65,535 lies across the edge at 65,536.
    QTest::newRow("code page 932, long")
        << QByteArray("a") + QByteArray("\x8C\x8B").repeated(40000) << QStringList{"a" + ketsu};
    // Each character takes three bytes and 65,536 leaves a remainder of 1 when divided by 3, so
    // the edge falls inside a character. The mark is three bytes as well and does not change that.
    QTest::newRow("UTF-8 BOM, long")
        << QByteArray("\xEF\xBB\xBF") + ketsu.toUtf8() + "\nx" << QStringList{ketsu, "x"};
    const QString pair = QString::fromUtf16(u"\U0001F600");
    // 32,767 letters take 65,534 bytes. Counted after the mark, the first half of the surrogate
    // pair then ends the first 64 KiB and the second half begins the next.
    const QString beforePair(32767, QLatin1Char('a'));
    QTest::newRow("UTF-16LE BOM, long")
        << QByteArray("\xFF\xFE") +
               QStringEncoder(QStringEncoder::Utf16LE).encode(beforePair + pair)
        << QStringList{beforePair + pair};
    // A result file holds at most 100,007 lines; of a longer text the lines up to there and
    // the last line are enough to refuse it.
    const QStringList most = QStringList(100007, QStringLiteral("x")) << QStringLiteral("end");
    // Exactly one line over the most a file can hold, so nothing is dropped yet. The next row
    // drops 49,992 lines and must give the same list.
    QTest::newRow("100,008 lines") << QByteArray("x\n").repeated(100007) + "end" << most;
    QTest::newRow("150,000 lines") << QByteArray("x\n").repeated(149999) + "end\r\n" << most;
    // The last CR of the repeated part joins the LF after it into one break, and the final CR ends
    // an empty line. That makes 149,999 lines of "x" and an empty one.
    QTest::newRow("150,000 lines, the last one empty")
        << QByteArray("x\r").repeated(149999) + "\n\r"
        << (QStringList(100007, QStringLiteral("x")) << QString());
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << QStringList();
    // Only the first mark is taken off; a further one is an ordinary character of the text.
    QTest::newRow("second BOM is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringList{QStringLiteral("\uFEFFx")};
}

void TestResultFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(decodeResultFile(bytes), lines);
}

void TestResultFile::check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LoadError>("error");
    QTest::addColumn<int>("columnsIndex");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("sizeIndex");
    QTest::addColumn<int>("sizeValue");
    QTest::addColumn<QStringList>("misses");

    const QStringList none;
    const QStringList example = workedExampleReport();
    // The fields of an accepted example: index 0 for 8 columns, index 0 for size 1/8, and both
    // misses.
    auto accepted = [&](const char *name, const QByteArray &bytes) {
        QTest::newRow(name) << bytes << LoadError::None << 0 << 8 << 0 << 8 << ExampleMisses;
    };
    // For refusals before anything is taken over: the indexes stay -1, the values 0 and the misses
    // empty.
    auto refused = [&](const char *name, const QByteArray &bytes, LoadError error) {
        QTest::newRow(name) << bytes << error << -1 << 0 << -1 << 0 << none;
    };
    // Refused after the columns were taken over.
    auto refusedSize = [&](const char *name, const QByteArray &bytes, LoadError error) {
        // The check fills its result step by step, misses first, then columns, then size. A
        // refused size therefore leaves the first two in place.
        QTest::newRow(name) << bytes << error << 0 << 8 << -1 << 0 << ExampleMisses;
    };

    refused("zero bytes", QByteArray(), LoadError::NoData);
    refused("only a NUL", QByteArray(1, '\0'), LoadError::NoData);
    // A single wrong letter in the tag, t for d, is enough.
    refused("wrong tag", fileBytes(exampleWith(1, QStringLiteral("Pomerant結果 (右目)"))),
            LoadError::NotOurs1);
    refused("7 lines", fileBytes(example.mid(0, 7)), LoadError::NotOurs1);
    // The extra empty line becomes the last line, where the summary is expected.
    refused("ends in an empty line", fileBytes(example) + "\r\n", LoadError::NotOurs2);
    // The sentence for no misses is valid only directly after the header, and here one miss line
    // stands before it.
    refused("no-miss summary after a miss line",
            fileBytes(example.mid(0, 8) << noMissLines().last()), LoadError::NotOurs2);
    refused("summary one more than the misses",
            fileBytes(exampleWith(10, QStringLiteral("    3 個の点が認識できませんでした"))),
            LoadError::NotOurs3);
    QByteArray cut = fileBytes(example);
    // "    7," is six characters long, so the text now ends right after the comma. This stub is
    // the last line, and it is refused as a count that does not match the one miss line before it.
    cut.insert(cut.indexOf("    7,") + 6, '\0');
    refused("NUL in a miss line ends the text", cut, LoadError::NotOurs3);

    const QByteArray noMiss = fileBytes(noMissLines());
    QTest::newRow("no misses") << noMiss << LoadError::None << 0 << 8 << 0 << 8 << none;

    auto grid = [&](const char *line4) { return exampleWith(4, QString::fromUtf8(line4)); };
    // 30 is a number but not one of the choices, which is a different error from text that is no
    // number. The misses are already filled in, as they are taken before the columns.
    QTest::newRow("30 columns") << fileBytes(grid("横  30分割,縦  22分割")) << LoadError::Abnormal2
                                << -1 << 0 << -1 << 0 << ExampleMisses;
    QTest::newRow("columns not a number")
        << fileBytes(grid("横   ?分割,縦   6分割")) << LoadError::Abnormal1 << -1 << 0 << -1 << 0
        << ExampleMisses;
    // U+3000 has a code above 32, so it stays in the text and makes the number unreadable.
    QTest::newRow("ideographic space is not trimmed")
        << fileBytes(grid("横\u3000  8分割,縦   6分割")) << LoadError::Abnormal1 << -1 << 0 << -1
        << 0 << ExampleMisses;
    // The space after \x01 also ends the escape; a hexadecimal digit there would be read as part
    // of it.
    accepted("control character before the columns is trimmed",
             fileBytes(grid("横\x01  8分割,縦   6分割")));
    // The space, code 32, is the last character trimmed.
    accepted("space after the columns is trimmed", fileBytes(grid("横  8 分割,縦   6分割")));

    auto size = [&](const char *line6) { return exampleWith(6, QString::fromUtf8(line6)); };
    refusedSize("size 1/30", fileBytes(size("表示サイズ: 1/30")), LoadError::Abnormal4);
    refusedSize("size not a number", fileBytes(size("表示サイズ: 1/x")), LoadError::Abnormal3);
    // 08 equals 8 as a number, so a check by value would accept it. It is readable, though, and so
    // gives the error of an unlisted size.
    refusedSize("size compared as text", fileBytes(size("表示サイズ: 1/08")), LoadError::Abnormal4);
    accepted("space before the size is trimmed", fileBytes(size("表示サイズ:  1/8")));
    accepted("space after the size is trimmed", fileBytes(size("表示サイズ: 1/8 ")));
    accepted("spaces both sides of the size are trimmed", fileBytes(size("表示サイズ:  1/8 ")));

    // Columns and size are looked up separately: index 10 for 200 columns goes with index 0 for
    // size 1/8.
    QTest::newRow("200 columns with size 1/8")
        << fileBytes(grid("横 200分割,縦 150分割")) << LoadError::None << 10 << 200 << 0 << 8
        << ExampleMisses;
    QStringList largest = exampleWith(4, QStringLiteral("横 200分割,縦 150分割"));
    largest[5] = QStringLiteral("表示サイズ: 1/200");
    QTest::newRow("200 columns with size 1/200")
        << fileBytes(largest) << LoadError::None << 10 << 200 << 10 << 200 << ExampleMisses;

    // A file can hold at most 99,999 miss lines, as its summary counts them in five digits.
    auto longReport = [&](int missLines, const QString &first, const QString &summary) {
        // Keeps the header's seven lines but lets the caller choose the first, so the tag can be
        // taken away independently of the length.
        QStringList lines = example.mid(0, 7);
        lines[0] = first;
        for (int i = 0; i < missLines; ++i)
            lines << QStringLiteral("    0,    0");
        return fileBytes(lines << summary);
    };
    const QString tag = example.first();
    const QString most = QStringLiteral("99999 個の点が認識できませんでした");
    // 7 + 99,999 + 1 = 100,007 lines, so the decoder has to pass every one of them on.
    QTest::newRow("99,999 misses, the most a file holds")
        << longReport(99999, tag, most) << LoadError::None << 0 << 8 << 0 << 8
        << QStringList(99999, QStringLiteral("    0,    0"));
    // The five-digit summary cannot state 100,000, so it says 99,999 and is one short of the miss
    // lines.
    refused("100,000 miss lines", longReport(100000, tag, most), LoadError::NotOurs3);
    // The decoder cuts this to 100,007 lines and the last one, which leaves 100,000 miss lines
    // before the summary. Keeping one line fewer would make the count match 99,999 and let the
    // file through.
    refused("250,000 miss lines", longReport(250000, tag, most), LoadError::NotOurs3);
    refused("250,000 miss lines without the tag", longReport(250000, QStringLiteral("x"), most),
            LoadError::NotOurs1);
    // Shows that the true last line survives the cut: "x" is refused as a summary, where a miss
    // line or a valid count would lead elsewhere or hide the reason.
    refused("250,000 miss lines, no count in the last line",
            longReport(250000, tag, QStringLiteral("x")), LoadError::NotOurs2);
    refused("250,000 empty lines", QByteArray(250000, '\n'), LoadError::NotOurs1);

    accepted("LF line ends", fileBytes(example, "\n"));
    accepted("CR line ends", fileBytes(example, "\r"));
    accepted("UTF-8 with BOM", fileBytes(example, "\r\n", Form::Utf8Bom));
    accepted("UTF-16LE with BOM", fileBytes(example, "\r\n", Form::Utf16LeBom));
    accepted("UTF-16BE with BOM", fileBytes(example, "\r\n", Form::Utf16BeBom));
}

void TestResultFile::check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LoadError, error);
    QFETCH(int, columnsIndex);
    QFETCH(int, columns);
    QFETCH(int, sizeIndex);
    QFETCH(int, sizeValue);
    QFETCH(QStringList, misses);

    const ResultFileCheck check =
        checkResultFile(decodeResultFile(bytes), options::columnsItems(), options::sizeItems());
    // The error comes first because QCOMPARE ends the row at the first difference, and the kind of
    // refusal tells more than an index.
    QCOMPARE(check.error, error);
    QCOMPARE(check.columnsIndex, columnsIndex);
    QCOMPARE(check.columns, columns);
    QCOMPARE(check.sizeIndex, sizeIndex);
    QCOMPARE(check.sizeValue, sizeValue);
    QCOMPARE(check.misses, misses);
}

void TestResultFile::messages_data()
{
    QTest::addColumn<LoadError>("error");
    QTest::addColumn<QString>("message");
    // No error gives an empty message.
    QTest::newRow("None") << LoadError::None << QString();
    QTest::newRow("NoData") << LoadError::NoData << QStringLiteral("データがありません");
    QTest::newRow("NotOurs1") << LoadError::NotOurs1
                              << QStringLiteral("本ソフトのデータではありません(1)");
    QTest::newRow("NotOurs2") << LoadError::NotOurs2
                              << QStringLiteral("本ソフトのデータではありません(2)");
    QTest::newRow("NotOurs3") << LoadError::NotOurs3
                              << QStringLiteral("本ソフトのデータではありません(3)");
    QTest::newRow("Abnormal1") << LoadError::Abnormal1 << QStringLiteral("データが異常です(1)");
    QTest::newRow("Abnormal2") << LoadError::Abnormal2 << QStringLiteral("データが異常です(2)");
    QTest::newRow("Abnormal3") << LoadError::Abnormal3 << QStringLiteral("データが異常です(3)");
    QTest::newRow("Abnormal4") << LoadError::Abnormal4 << QStringLiteral("データが異常です(4)");
}

void TestResultFile::messages()
{
    QFETCH(LoadError, error);
    QFETCH(QString, message);
    QCOMPARE(loadErrorMessage(error), message);
}

void TestResultFile::save_replacesWithEncodedBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("結果.txt"));
    // Longer than the new file, so that a write without truncation would show.
    QVERIFY(writeBytes(path, QByteArray(2000, 'x')));

    QString error;
    QVERIFY2(saveResultFile(path, workedExampleReport(), &error), qPrintable(error));
    // The save must write exactly the encoder's bytes, with nothing added and nothing left of the
    // 2000 old ones.
    QCOMPARE(readBytes(path), encodeResultFile(workedExampleReport()));

    LineList lines;
    QVERIFY2(readResultFile(path, &lines, &error), qPrintable(error));
    QCOMPARE(lines, workedExampleReport());
    // The new file is the only one in the folder, so no temporary copy was left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("結果.txt")});
}

void TestResultFile::failedSave_keepsEarlierFile_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("target");
    // Fails for root too: the target fits NAME_MAX (255) but QSaveFile's temporary copy,
    // the name plus a suffix, does not.
    const QString longName(250, QLatin1Char('a'));
    QTest::newRow("name too long for the temporary copy") << longName << longName;
    // A regular file stands where the path needs a folder, which stops root as well.
    QTest::newRow("folder is a file")
        << QStringLiteral("folder") << QStringLiteral("folder/result.txt");
}

void TestResultFile::failedSave_keepsEarlierFile()
{
    QFETCH(QString, earlier);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The earlier file differs from the report being saved, so an overwrite could not go
    // unnoticed.
    const QByteArray earlierBytes = fileBytes(noMissLines());
    QVERIFY(writeBytes(dir.filePath(earlier), earlierBytes));

    QString error;
    QVERIFY(!saveResultFile(dir.filePath(target), workedExampleReport(), &error));
    QVERIFY(!error.isEmpty());
    // An unused QSaveFile gives Qt's text for no known error. The message must differ from it,
    // which shows that the reason was picked up from the failed step.
    QVERIFY2(error != QSaveFile().errorString(), qPrintable(error));
    QCOMPARE(readBytes(dir.filePath(earlier)), earlierBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{earlier});
}

void TestResultFile::saveOnFaultyFileSystem_keepsEarlierFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("earlier"); // a result file of that name is there already
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<int>("reason"); // the errno whose text the failure must give

    // QFileDevice buffers writes of up to 16 KiB; larger ones go to the system at once. The
    // large report is also larger than the two pages of the small disk.
    const QStringList fits = workedExampleReport();
    // Each miss takes 11 characters and CR LF, so 3000 of them make 39,000 bytes, more than twice
    // the write buffer and more than the 8192 bytes of the disk.
    const QStringList large = reportOfMisses(3000);

    // A report that fits the buffer reaches the disk only when the buffer is flushed, so the
    // failure appears late. The large report fails during the write itself, and both ways must be
    // reported.
    QTest::newRow("full disk, over an earlier file, report fits the write buffer")
        << Fault::FullDisk << true << fits << ENOSPC;
    QTest::newRow("full disk, new name, report fits the write buffer")
        << Fault::FullDisk << false << fits << ENOSPC;
    QTest::newRow("full disk, over an earlier file, report larger than the write buffer")
        << Fault::FullDisk << true << large << ENOSPC;
    QTest::newRow("full disk, new name, report larger than the write buffer")
        << Fault::FullDisk << false << large << ENOSPC;
    // Used with the large report only, since the small one would fit into the page or two still
    // free.
    QTest::newRow("disk fills up during the write, over an earlier file")
        << Fault::NearlyFullDisk << true << large << ENOSPC;
    QTest::newRow("disk fills up during the write, new name")
        << Fault::NearlyFullDisk << false << large << ENOSPC;
    QTest::newRow("read-only file system, over an earlier file")
        << Fault::ReadOnly << true << fits << EROFS;
    QTest::newRow("read-only file system, new name") << Fault::ReadOnly << false << fits << EROFS;
    QTest::newRow("size limit, over an earlier file, report fits the write buffer")
        << Fault::SizeLimit << true << fits << EFBIG;
    QTest::newRow("size limit, new name, report larger than the write buffer")
        << Fault::SizeLimit << false << large << EFBIG;
}

void TestResultFile::saveOnFaultyFileSystem_keepsEarlierFile()
{
    QFETCH(Fault, fault);
    QFETCH(bool, earlier);
    QFETCH(QStringList, report);
    QFETCH(int, reason);
    const qsizetype bytes = encodeResultFile(report).size();
    // Keeps the row names true: a report is either held by the buffer or well beyond it, never
    // near the edge.
    QVERIFY(bytes < 16384 || bytes > 2 * 16384);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two pages: the earlier file takes one of them.
    const DiskFolder disk = makeDiskFolder(dir.path(), fault != Fault::SizeLimit ? 2 * 4096 : 0);
    // Asked before the error, so that a machine where the folder cannot be set up skips the row
    // and does not fail it.
    if (!disk.skip.isEmpty())
        QSKIP(qPrintable(disk.skip));
    QVERIFY2(disk.error.isEmpty(), qPrintable(disk.error));
    const QString folder = disk.path;
    const QString path = QDir(folder).filePath(QStringLiteral("結果.txt"));
    const QByteArray earlierBytes = fileBytes(noMissLines());
    QStringList files;
    if (earlier) {
        // Has to come before the disk is filled or remounted, as this write would fail afterwards.
        QVERIFY(writeBytes(path, earlierBytes));
        files << QStringLiteral("結果.txt");
    }
    if (fault == Fault::FullDisk) {
        QVERIFY2(disk.tmpfs->fill(QDir(folder).filePath(QStringLiteral("filler"))),
                 qPrintable(disk.tmpfs->errorString()));
        // The folder is listed by name at the end, and "filler" sorts before the Japanese name, so
        // it goes to the front.
        files.prepend(QStringLiteral("filler"));
    } else if (fault == Fault::ReadOnly) {
        QVERIFY2(disk.tmpfs->remountReadOnly(), qPrintable(disk.tmpfs->errorString()));
    }

    QString error;
    bool saved = false;
    if (fault == Fault::SizeLimit) {
        // The limit object lives in this block only, so that it covers the save and not the checks
        // after it. It is confirmed to be set, or a save that succeeds would prove nothing.
        const FileSizeLimit limit(100);
        QVERIFY(limit.isSet());
        saved = saveResultFile(path, report, &error);
    } else {
        saved = saveResultFile(path, report, &error);
    }
    QVERIFY(!saved);
    // The exact system text is required, so an error from cleaning up afterwards must not replace
    // the one that stopped the save.
    QCOMPARE(error, qt_error_string(reason));
    if (earlier)
        QCOMPARE(readBytes(path), earlierBytes);
    else
        QVERIFY(!QFile::exists(path));
    // Hidden and system files are listed too, or a leftover temporary copy could be missed.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), files);
}

void TestResultFile::read_onlyRegularFiles_data()
{
    QTest::addColumn<QString>("name"); // in the temporary folder, or absolute
    QTest::newRow("named pipe") << QStringLiteral("x.txt");
    // Reading this device gives no bytes, so without a check of the file type it would pass as an
    // empty file.
    QTest::newRow("device") << QStringLiteral("/dev/null");
}

void TestResultFile::read_onlyRegularFiles()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir::isAbsolutePath(name) ? name : dir.filePath(name);
    // Only the relative name is missing at this point and becomes a pipe; the device exists and is
    // used as it is.
    if (!QFile::exists(path))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    // Should the pipe block the read, this ends the wait with an empty file instead.
    const PipeWatchdog watchdog(path, std::chrono::seconds(3));

    // A value the read could not produce, to show that a failure does not touch the output.
    LineList lines{QStringLiteral("kept")};
    QString error;
    QVERIFY(!readResultFile(path, &lines, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(lines, QStringList{QStringLiteral("kept")});
}

void TestResultFile::read_manyLineBreaks_takesFewTimesTheFileSize()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString small = dir.filePath(QStringLiteral("small.txt"));
    QVERIFY(writeBytes(small, fileBytes(workedExampleReport())));
    const QString path = dir.filePath(QStringLiteral("breaks.txt"));
    // 52 blocks of 1,000,000 line feeds. One QString per line, 24 bytes each on a 64-bit system,
    // would take about 1.2 GB, far above the 208 MB allowed below.
    const qint64 size = 52'000'000;
    {
        // The inner block closes the file, so all of it is written before the child reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block(1'000'000, '\n');
        for (qint64 written = 0; written < size; written += block.size())
            QCOMPARE(file.write(block), block.size());
    }

    // The load runs in a child whose address space may grow by no more than four times the
    // file's size; running out of it ends the child.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child leaves by _exit() on every path. Returning would run the remaining tests a second
    // time and write out the parent's buffered output again. Its exit code tells the parent what
    // happened: 0 passed, 1 wrong result, 2 or 3 setup failed, 4 out of memory.
    if (child == 0) {
        // No stack trace from the test's crash handler: the child just ends.
        for (int signal : {SIGABRT, SIGSEGV, SIGBUS})
            std::signal(signal, SIG_DFL);
        LineList lines;
        QString error;
        // Once before the limit, so that what the first read sets up does not count.
        readResultFile(small, &lines, &error);
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            ::_exit(2);
        // The first field of statm is the size of the address space in pages, so it is multiplied
        // by the page size to give bytes.
        const rlim_t used = statm.readAll().split(' ').first().toULongLong() * ::getpagesize();
        // The limit counts the whole address space, so what is in use already is added to the four
        // times 52,000,000 bytes.
        const rlimit limit{used + 4 * rlim_t(size), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        try {
            const bool read = readResultFile(path, &lines, &error);
            // The check runs under the limit as well. An empty first line has no tag, so NotOurs1
            // shows that the file was read and judged to the end.
            const ResultFileCheck check =
                checkResultFile(lines, options::columnsItems(), options::sizeItems());
            ::_exit(read && check.error == LoadError::NotOurs1 ? 0 : 1);
        } catch (const std::bad_alloc &) {
            ::_exit(4);
        }
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // A child ended by a signal did not exit by itself and is counted as out of memory too, since
    // a failed allocation can also end in an abort.
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) != 4,
             "the load ran out of four times the file's size");
    // The remaining codes are compared by number, so a failure shows which step it was.
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestResultFile::failedRead_givesReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.txt");
    // Names the temporary folder itself, which exists but is not a file to read, unlike the
    // missing name above.
    QTest::newRow("folder") << QStringLiteral(".");
}

void TestResultFile::failedRead_givesReason()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LineList lines{QStringLiteral("kept")};
    QString error;
    // The same contract as for pipes and devices: a false result, a reason in words and the lines
    // unchanged.
    QVERIFY(!readResultFile(dir.filePath(name), &lines, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(lines, QStringList{QStringLiteral("kept")});
}

QTEST_MAIN(TestResultFile)
#include "tst_resultfile.moc"
