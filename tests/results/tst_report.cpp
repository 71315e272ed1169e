/*
 * Checks the text of a result report line by line: header, misses, summary, rounding, and date and
 * time. Most tests are tables of input and expected text, and the header rows start from one
 * worked example and change a few fields of it. The time formats are tested apart, on given
 * patterns and on those of the locales Qt knows. The last test closes the circle by encoding a
 * report, decoding it and reading the misses back, so the writing and reading sides must agree on
 * the layout.
 */
#include "model/gridcell.h"
#include "model/testpattern.h"
#include "results/report.h"
#include "results/resultfile.h"

#include "workedexample.h"
#include <QLocale>
#include <QSet>

#include <QtTest>

namespace {

// Fixed patterns keep the expected texts the same on machines with other regional settings.
const DateTimeFormats ExampleFormats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};

// The header of the worked example: right eye, 15 April 2024 14:03:27, 30.48 by 22.86 cm,
// 8 by 6 cells, "灰１", "1/8".
ReportHeader exampleHeader()
{
    return {QStringLiteral("右目"),
            QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
            30.48,
            22.86,
            8,
            6,
            QStringLiteral("灰１"),
            QStringLiteral("1/8")};
}

} // namespace

Q_DECLARE_METATYPE(ReportHeader)

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void workedExample_data();
    void workedExample();
    void headerLine_data();
    void headerLine();
    void summary_data();
    void summary();
    void missTexts_data();
    void missTexts();
    void roundingHalvesAwayFromZero_data();
    void roundingHalvesAwayFromZero();
    void dateTime_data();
    void dateTime();
    void timeZoneRemoved_data();
    void timeZoneRemoved();
    void everyLocaleLosesItsZoneCleanly();
    void systemFormatsAreShortDateAndLongTime();
    void textEndsEveryLineWithCrLf_data();
    void textEndsEveryLineWithCrLf();
    void ownReportLoadsBack_data();
    void ownReportLoadsBack();
};

void TestReport::workedExample_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    const QStringList expected = workedExampleReport();
    // One row for each line, so a failure names the line that differs. The line number counts from
    // 1, which is why the test subtracts 1 again.
    for (int i = 0; i < expected.size(); ++i)
        QTest::addRow("line %d", i + 1) << i + 1 << expected.at(i);
}

void TestReport::workedExample()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QStringList report = headerLines(exampleHeader(), ExampleFormats);
    report << missText(0, 0) << missText(7, 5) << summaryLine(2);
    // Seven header lines, two misses and the summary. The size is checked first because at() must
    // not be given an index past the end.
    QCOMPARE(report.size(), 10);
    QCOMPARE(report.at(line - 1), text);
}

void TestReport::headerLine_data()
{
    QTest::addColumn<ReportHeader>("header");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    // The header is built afresh before each group of rows; within a group the changes carry over,
    // so the row a second past midnight keeps the date of the one before.
    ReportHeader h = exampleHeader();
    h.eye = QStringLiteral("左目");
    QTest::newRow("left eye") << h << 1 << QStringLiteral("Pomerand結果 (左目)");

    h = exampleHeader();
    h.when.setTime(QTime(0, 0));
    QTest::newRow("midnight: date alone") << h << 2 << QStringLiteral("日時:2024/04/15");
    h.when.setTime(QTime(0, 0, 1));
    QTest::newRow("a second past midnight") << h << 2 << QStringLiteral("日時:2024/04/15 0:00:01");

    h = exampleHeader();
    h.widthCm = 29.5;
    h.heightCm = 22.1;
    QTest::newRow("29.5 x 22.1 cm")
        << h << 3 << QStringLiteral("画面サイズ:横   30[cm],縦   22[cm]");
    h.widthCm = 30.5;
    h.heightCm = 22.5;
    // Rounding halves to the nearest even number would give 30 and 22 here.
    QTest::newRow("halves away from zero")
        << h << 3 << QStringLiteral("画面サイズ:横   31[cm],縦   23[cm]");
    h.widthCm = 133.4;
    h.heightCm = 100.05;
    // The number is padded to five characters, so a third digit takes the place of a blank and the
    // text behind it stays where it is.
    QTest::newRow("three digits") << h << 3 << QStringLiteral("画面サイズ:横  133[cm],縦  100[cm]");

    h = exampleHeader();
    h.columns = 200;
    h.rows = 150;
    QTest::newRow("largest grid") << h << 4 << QStringLiteral("横 200分割,縦 150分割");
    h.columns = 8;
    h.rows = 6;
    QTest::newRow("smallest grid") << h << 4 << QStringLiteral("横   8分割,縦   6分割");

    h = exampleHeader();
    h.brightness = QStringLiteral("白");
    h.size = QStringLiteral("1/200");
    QTest::newRow("white") << h << 5 << QStringLiteral("表示: 白");
    // Takes the same header as the row above, which has both fields changed; each row looks at its
    // own line.
    QTest::newRow("size 1/200") << h << 6 << QStringLiteral("表示サイズ: 1/200");
}

void TestReport::headerLine()
{
    QFETCH(ReportHeader, header);
    QFETCH(int, line);
    QFETCH(QString, text);
    const QStringList lines = headerLines(header, ExampleFormats);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(line - 1), text);
}

void TestReport::summary_data()
{
    QTest::addColumn<int>("misses");
    QTest::addColumn<QString>("text");
    // Zero has a sentence of its own, without a number. Other counts are padded to five
    // characters, which 30000 fills completely.
    QTest::newRow("none") << 0 << QStringLiteral("認識できなかった点はありません.");
    QTest::newRow("one") << 1 << QStringLiteral("    1 個の点が認識できませんでした");
    QTest::newRow("every cell of 200 x 150")
        << 30000 << QStringLiteral("30000 個の点が認識できませんでした");
}

void TestReport::summary()
{
    QFETCH(int, misses);
    QFETCH(QString, text);
    QCOMPARE(summaryLine(misses), text);
}

void TestReport::missTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("3,12") << 3 << 12 << QStringLiteral("    3,   12");
    // Cells count from 0, so the last one in a grid of 200 by 150 is 199, 149.
    QTest::newRow("last cell of 200 x 150") << 199 << 149 << QStringLiteral("  199,  149");
}

void TestReport::missTexts()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, text);
    const QString miss = missText(column, row);
    QCOMPARE(miss, text);
    // Readers take the column from characters 1 to 5 and the row from 7 to 11.
    QCOMPARE(miss.mid(0, 5).trimmed().toInt(), column);
    // Index 5 is the comma, so the row begins at index 6.
    QCOMPARE(miss.mid(6, 5).trimmed().toInt(), row);
}

void TestReport::roundingHalvesAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("0.5") << 0.5 << 1;
    // The largest double below 0.5. Adding 0.5 to it gives exactly 1.0 in double arithmetic, so
    // rounding by adding a half and cutting off would return 1.
    QTest::newRow("just below 0.5") << 0.49999999999999994 << 0;
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("22.1") << 22.1 << 22;
    QTest::newRow("22.5") << 22.5 << 23;
    QTest::newRow("22.86") << 22.86 << 23;
    QTest::newRow("29.5") << 29.5 << 30;
    QTest::newRow("30.48") << 30.48 << 30;
    QTest::newRow("30.5") << 30.5 << 31;
    QTest::newRow("-0.5") << -0.5 << -1;
    QTest::newRow("-1.4") << -1.4 << -1;
    // Away from zero means downwards for negative values; adding a half and rounding down would
    // give -2.
    QTest::newRow("-2.5") << -2.5 << -3;
    QTest::newRow("-22.5") << -22.5 << -23;
}

void TestReport::roundingHalvesAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfAway(value), rounded);
}

void TestReport::dateTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << QTime(0, 0) << QStringLiteral("2024/04/15");
    // The time is left out at midnight exactly. One millisecond later it is printed, although the
    // seconds still read 0:00:00.
    QTest::newRow("a millisecond past midnight")
        << QTime(0, 0, 0, 1) << QStringLiteral("2024/04/15 0:00:00");
    QTest::newRow("afternoon") << QTime(14, 3, 27) << QStringLiteral("2024/04/15 14:03:27");
    QTest::newRow("last second") << QTime(23, 59, 59) << QStringLiteral("2024/04/15 23:59:59");
}

void TestReport::dateTime()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(dateTimeText(QDateTime(QDate(2024, 4, 15), time), ExampleFormats), text);
}

void TestReport::timeZoneRemoved_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("stripped");
    const auto row = [](const char *format, const char *stripped) {
        QTest::newRow(format) << QString::fromUtf8(format) << QString::fromUtf8(stripped);
    };
    row("H:mm:ss t", "H:mm:ss");
    row("HH時mm分ss秒 t", "HH時mm分ss秒");
    row("t HH:mm", "HH:mm");
    // With the zone taken from the middle, one of the two blanks around it has to go as well.
    row("HH:mm t ss", "HH:mm ss");
    row("h:mm:ss 'at' t", "h:mm:ss 'at'");
    // A doubled quote inside quoted text is a literal apostrophe and does not end the quotation,
    // so the t of 'it''s' is text and stays.
    row("'it''s' H:mm t", "'it''s' H:mm");
    row("'t' H:mm:ss", "'t' H:mm:ss");
    // Brackets that held nothing but the zone go with it, as does the comma in front of the zone
    // further down.
    row("HH:mm:ss (t)", "HH:mm:ss");
    row("APh:mm:ss [t]", "APh:mm:ss");
    row("h:mm:ss AP, t", "h:mm:ss AP");
    row("H:mm:ss", "H:mm:ss");
}

void TestReport::timeZoneRemoved()
{
    QFETCH(QString, format);
    QFETCH(QString, stripped);
    QCOMPARE(withoutTimeZone(format), stripped);
}

void TestReport::everyLocaleLosesItsZoneCleanly()
{
    // A fixed offset from UTC, so that any zone field left over shows as "UTC+09:00".
    const QDateTime when(QDate(2024, 4, 15), QTime(14, 3, 27), Qt::OffsetFromUTC, 9 * 3600);
    // Characters that would be left hanging at the end of the text if the zone alone were cut out.
    const QString edges = QStringLiteral(" ,([");
    QSet<QString> seen;
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : locales) {
        const QString format = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
        // Many locales share a pattern, so each pattern is tried once, with the first locale that
        // has it.
        if (seen.contains(format))
            continue;
        seen.insert(format);
        const QString text = locale.toString(when, format);
        const QString where = locale.name() + QStringLiteral(": ") + text;
        QVERIFY2(!text.contains(QStringLiteral("UTC")), qPrintable(where));
        QVERIFY2(!text.contains(QStringLiteral("()")) && !text.contains(QStringLiteral("[]")),
                 qPrintable(where));
        // The empty text is ruled out first, because front() and back() need at least one
        // character.
        QVERIFY2(!text.isEmpty() && !text.front().isSpace() && !text.back().isSpace() &&
                     !edges.contains(text.back()),
                 qPrintable(where));
        // The seconds must survive the removal. They are looked up in the locale's own digits,
        // since not all locales write 27 with the same ones.
        QVERIFY2(text.contains(locale.toString(27)), qPrintable(where));
    }
    // Guards against a loop that passes because it met hardly any patterns.
    QVERIFY(seen.size() > 10);
}

void TestReport::systemFormatsAreShortDateAndLongTime()
{
    const QLocale system = QLocale::system();
    const DateTimeFormats formats = systemDateTimeFormats();
    // The expected values come from the same system locale, so the test holds under any regional
    // setting.
    QCOMPARE(formats.date, system.dateFormat(QLocale::ShortFormat));
    QCOMPARE(formats.time, withoutTimeZone(system.timeFormat(QLocale::LongFormat)));
}

void TestReport::textEndsEveryLineWithCrLf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");
    QTest::newRow("no line") << QStringList() << QString();
    // The line end closes a line and does not separate two, so a single empty line gives one CR LF
    // and no line gives nothing.
    QTest::newRow("one empty line") << QStringList{QString()} << QStringLiteral("\r\n");
    QTest::newRow("report lines") << QStringList{QStringLiteral("表示: 灰１"),
                                                 QStringLiteral("    7,    5")}
                                  << QStringLiteral("表示: 灰１\r\n    7,    5\r\n");
}

void TestReport::textEndsEveryLineWithCrLf()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QCOMPARE(reportText(lines), text);
}

void TestReport::ownReportLoadsBack_data()
{
    QTest::addColumn<QList<QPoint>>("cells");
    QTest::newRow("no misses") << QList<QPoint>{};
    QTest::newRow("two misses") << QList<QPoint>{QPoint(0, 0), QPoint(7, 5)};
    // Neither cell lies in the 8 by 6 grid that the header names. The load has to accept them all
    // the same and keep the minus sign.
    QTest::newRow("a negative and a large cell") << QList<QPoint>{QPoint(-1, 3), QPoint(199, 149)};
}

// A report as a test writes it is accepted by the load as the program's own file, with or
// without misses, and every miss line reads back as the cell it was written for.
void TestReport::ownReportLoadsBack()
{
    QFETCH(QList<QPoint>, cells);
    LineList report = headerLines(exampleHeader(), ExampleFormats);
    for (const QPoint &cell : cells)
        report << missText(cell.x(), cell.y());
    report << summaryLine(static_cast<int>(cells.size()));

    // The report passes through its encoded bytes in memory, without a file, so a character lost
    // in the encoding would show up here.
    const ResultFileCheck check = checkResultFile(decodeResultFile(encodeResultFile(report)),
                                                  options::columnsItems(), options::sizeItems());
    QCOMPARE(check.error, LoadError::None);
    // The sizes must agree before the loop, which uses one index for both lists.
    QCOMPARE(check.misses.size(), cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        int column = 0;
        int row = 0;
        QVERIFY(readMissText(check.misses.at(i), &column, &row));
        QCOMPARE(QPoint(column, row), cells.at(i));
    }
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
