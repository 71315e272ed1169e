/*
 * Drives the main window and its report window through their menu items and checks how a test
 * result is saved, loaded and printed. ScriptedPlatform stands in for the file, print and message
 * dialogs: a test queues the answers first, triggers the item, then compares messages, files,
 * boxes and picture. The queue must be filled before the trigger, as the answers are used while
 * the item runs. Fixture holds the window, the platform and a temporary folder. Good results come
 * from workedExampleReport(), which cp932() turns into file bytes; the failing cases also check
 * that the earlier report or file survives.
 */
#include "app/Unit1.h"
#include "app/UnitGuide.h"
#include "app/startup.h"
#include "display/testareawidget.h"
#include "faultyfiles.h"
#include "mainwindowtesting.h"
#include "pdfpages.h"
#include "results/ReportU.h"
#include "scriptedplatform.h"

#include "linelisttesting.h"
#include "workedexample.h"
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <QtTest>

#include <chrono>
#include <sys/stat.h>

namespace {

// Builds the bytes of a result file: each line in code page 932 followed by lineEnd, the last line
// included. Saved files are compared with this byte for byte, and the loading tests pass LF or CR
// alone to vary the line ends.
QByteArray cp932(const QStringList &lines, const char *lineEnd = "\r\n")
{
    QStringEncoder encoder("windows-31j");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encoder.encode(line) + lineEnd;
    return bytes;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One running program for one test. The members are built in the order they stand, so platform
// exists before form is handed it, and they are destroyed in reverse. The script in the
// constructor captures this, so the object must stay where it was made.
class Fixture
{
public:
    // QVERIFY only returns from the function it stands in, so here it could not stop the test. The
    // outcome goes to m_ready instead, for the test to check.
    Fixture()
    {
        showAtStartUp(form);
        ui(form).FormGuide->hide();
        m_ready = showWithArea(form, QSize(800, 600)) && dir.isValid();
        // Answers one modal dialog: notes whether it is the report window, copies that window's
        // lines while it is up, and rejects it so that the load can return. reportShown stays
        // false when another dialog comes up or none does.
        platform.modalScript.enqueue([this](QDialog *dialog) {
            reportShown = dialog == ui(form).FormReport;
            reportLines = ui(form).FormReport->lines();
            return int(QDialog::Rejected);
        });
    }

    /// The window is up with its 800 by 600 test area, and the folder for files is made.
    bool ready() const { return m_ready; }

    QString path(const QString &name) const { return dir.filePath(name); }

    /// Loads the bytes through the menu, as the user would; false when the file to load
    /// could not be written.
    [[nodiscard]] bool load(const QByteArray &bytes)
    {
        const QString file = path(QStringLiteral("load.txt"));
        if (!writeAll(file, bytes))
            return false;
        // The name must be queued before the trigger, because the load asks the platform for it
        // while trigger() runs. True afterwards does not mean that the program accepted the file;
        // the messages and the report tell that.
        platform.openNames.enqueue(file);
        ui(form).L1->trigger();
        return true;
    }

    /// The next print dialog is confirmed with PDF output to the named file.
    void printTo(const QString &name)
    {
        const QString file = path(name);
        platform.printToPdf(file);
    }

    QTemporaryDir dir;
    ScriptedPlatform platform;
    TFormMain form{platform};
    bool reportShown = false;
    LineList reportLines;

private:
    bool m_ready = false;
};

} // namespace

// Qt Test takes the rows for a test from the slot of the same name with _data. Every test makes
// its own Fixture, anew for every row, so no report, queue or file carries over.
class TestResultFiles : public QObject
{
    Q_OBJECT
private slots:
    void save_emptyReport();
    void save_bothWaysSameBytes();
    void save_cancelledWritesNothing();
    void save_failureKeepsOldFile();
    void save_fullDisk_keepsOldFileAndSaysWhy();
    void load_roundTrip();
    void load_damaged_data();
    void load_damaged();
    void load_notRegularFile_data();
    void load_notRegularFile();
    void load_refusedDuringTest_data();
    void load_refusedDuringTest();
    void load_rebuildsMaskKeepsPicture();
    void load_eyeFromBoxNotFile();
    void print_emptyReport_data();
    void print_emptyReport();
    void printText_questionAndDialog();
    void printPicture_noMisses_data();
    void printPicture_noMisses();
    void printPicture_onePagePdf();
    void printPicture_damagedMissLine();
    void print_fullDisk_keepsOldFileAndSaysWhy_data();
    void print_fullDisk_keepsOldFileAndSaysWhy();
};

void TestResultFiles::save_emptyReport()
{
    Fixture f;
    QVERIFY(f.ready());
    f.platform.saveNames.enqueue(f.path("x.txt"));
    ui(f.form).S1->trigger();
    QCOMPARE(f.platform.messages, QStringList{"保存するデータがありません"});
    QVERIFY(!QFile::exists(f.path("x.txt")));
}

void TestResultFiles::save_bothWaysSameBytes()
{
    Fixture f;
    QVERIFY(f.ready());
    f.form.testRun().takeReport(workedExampleReport());
    f.platform.saveNames.enqueue(f.path("main.txt"));
    ui(f.form).S1->trigger();
    ui(f.form).FormReport->setReport(f.form.testRun().report());
    f.platform.saveNames.enqueue(f.path("report.txt"));
    ui(f.form).FormReport->S1->trigger();
    QVERIFY(f.platform.messages.isEmpty());
    QCOMPARE(readAll(f.path("main.txt")), cp932(workedExampleReport()));
    QCOMPARE(readAll(f.path("report.txt")), cp932(workedExampleReport()));
}

void TestResultFiles::save_cancelledWritesNothing()
{
    Fixture f;
    QVERIFY(f.ready());
    f.form.testRun().takeReport(workedExampleReport());
    f.platform.saveNames.enqueue(QString()); // the dialog is cancelled
    ui(f.form).S1->trigger();
    QVERIFY(f.platform.messages.isEmpty());
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{});
}

void TestResultFiles::save_failureKeepsOldFile()
{
    Fixture f;
    QVERIFY(f.ready());
    // A name so long that no temporary file can be made beside it, which stops root too.
    const QString path = f.path(QString(250, QLatin1Char('r')));
    // The 250 one-byte letters keep within the usual limit of 255 bytes for a file name, so the
    // earlier file itself can be written. A temporary name that adds more than 5 characters no
    // longer fits.
    QVERIFY(writeAll(path, "earlier result\r\n"));
    f.form.testRun().takeReport(workedExampleReport());
    f.platform.saveNames.enqueue(path);
    ui(f.form).S1->trigger();
    QCOMPARE(f.platform.messages.size(), 1);
    QVERIFY(f.platform.messages.first().startsWith(
        QStringLiteral("ファイルを保存できませんでした。\n")));
    // The first part is 17 characters long with its line break, so more than 20 means that at
    // least 4 characters of reason follow.
    QVERIFY(f.platform.messages.first().size() > 20); // the system's reason follows
    QCOMPARE(readAll(path), QByteArray("earlier result\r\n"));
}

void TestResultFiles::save_fullDisk_keepsOldFileAndSaysWhy()
{
    Fixture f;
    QVERIFY(f.ready());
    // disk is declared after f, so it is destroyed first, before f removes the temporary folder in
    // which it was made.
    const DiskFolder disk = makeDiskFolder(f.dir.path(), 4096);
    if (!disk.skip.isEmpty())
        QSKIP(qPrintable(disk.skip));
    QVERIFY2(disk.error.isEmpty(), qPrintable(disk.error));
    const QString folder = disk.path;
    const QString path = QDir(folder).filePath(QStringLiteral("結果.txt"));
    QVERIFY(writeAll(path, "earlier result\r\n"));
    // Filling comes after the earlier file is written, as that file needs space itself. The save
    // must then fail without having emptied the old file.
    QVERIFY2(disk.tmpfs->fill(QDir(folder).filePath(QStringLiteral("filler"))),
             qPrintable(disk.tmpfs->errorString()));

    f.form.testRun().takeReport(workedExampleReport());
    f.platform.saveNames.enqueue(path);
    ui(f.form).S1->trigger();
    QCOMPARE(f.platform.messages, QStringList{QStringLiteral("ファイルを保存できませんでした。\n") +
                                              qt_error_string(ENOSPC)});
    QCOMPARE(readAll(path), QByteArray("earlier result\r\n"));
}

void TestResultFiles::load_roundTrip()
{
    Fixture f;
    QVERIFY(f.ready());
    f.form.testRun().takeReport(workedExampleReport());
    f.platform.saveNames.enqueue(f.path("saved.txt"));
    ui(f.form).S1->trigger();
    f.form.testRun().takeReport({});
    QVERIFY(f.load(readAll(f.path("saved.txt"))));
    QVERIFY(f.platform.messages.isEmpty());
    QCOMPARE(ui(f.form).CBoxRnum->currentText(), QStringLiteral("8"));
    QCOMPARE(ui(f.form).CBoxSize->currentText(), QStringLiteral("1/8"));
    QCOMPARE(f.form.testPattern().R_num, 8);
    QCOMPARE(f.form.testPattern().L_num, 6);
    QCOMPARE(f.form.testPattern().SizeIdx, 8);
    QCOMPARE(f.form.testRun().misses(), QStringList({"    0,    0", "    7,    5"}));
    QCOMPARE(f.form.testRun().report(), workedExampleReport());
    QVERIFY(f.reportShown);
    // With 8 by 6 cells in 800 by 600 pixels a cell is 100 pixels square. The point read, (60,
    // 50), lies to the right of the centre, on the horizontal arm of the cross.
    QCOMPARE(f.reportLines, workedExampleReport());
    // The result picture stays: a miss cross at the centre of cell (0, 0), 50 pixels in.
    QCOMPARE(f.form.testArea().image().pixel(50 + 10, 50), colours::Black);
}

// The rows show how far a load gets before it stops. Faults in the tag, the line structure or the
// columns leave both boxes alone. A bad size leaves the new columns in place, 8 with 1/20. A bad
// miss line is found when columns, size and miss list have been taken over, so only the report
// stays the old one.
void TestResultFiles::load_damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("columns"); // the columns box afterwards ("20": untouched)
    QTest::addColumn<QString>("size");    // the size box afterwards ("1/20": untouched)
    QTest::addColumn<int>("misses");      // entries of the miss list afterwards (-1: untouched)
    QTest::addColumn<bool>("reportTaken");

    const QStringList ok = workedExampleReport();
    auto with = [&ok](int line, const QString &text) {
        QStringList lines = ok;
        lines[line - 1] = text;
        return lines;
    };
    QStringList noMisses = ok.mid(0, 7);
    noMisses << QStringLiteral("認識できなかった点はありません.");
    // The number fills four characters: two spaces before 30, one before 200. The vertical count
    // is three quarters of the horizontal one, 200 * 3 / 4 = 150.
    QStringList big = with(4, QStringLiteral("横 200分割,縦 150分割"));

    QTest::newRow("zero bytes") << QByteArray() << "データがありません"
                                << "20"
                                << "1/20" << -1 << false;
    QTest::newRow("wrong tag") << cp932(with(1, "Pomerant結果 (右目)"))
                               << "本ソフトのデータではありません(1)"
                               << "20"
                               << "1/20" << -1 << false;
    QTest::newRow("7 lines") << cp932(ok.mid(0, 7)) << "本ソフトのデータではありません(1)"
                             << "20"
                             << "1/20" << -1 << false;
    QTest::newRow("ends in an empty line") << cp932(ok) + "\r\n"
                                           << "本ソフトのデータではありません(2)"
                                           << "20"
                                           << "1/20" << -1 << false;
    QTest::newRow("summary one too many")
        << cp932(with(10, QStringLiteral("    3 個の点が認識できませんでした")))
        << "本ソフトのデータではありません(3)"
        << "20"
        << "1/20" << -1 << false;
    QTest::newRow("columns not a number")
        << cp932(with(4, QStringLiteral("横  x8分割,縦   6分割"))) << "データが異常です(1)"
        << "20"
        << "1/20" << -1 << false;
    QTest::newRow("30 columns") << cp932(with(4, QStringLiteral("横  30分割,縦  22分割")))
                                << "データが異常です(2)"
                                << "20"
                                << "1/20" << -1 << false;
    QTest::newRow("size not a number")
        << cp932(with(6, QStringLiteral("表示サイズ: 1/x"))) << "データが異常です(3)"
        << "8"
        << "1/20" << -1 << false;
    QTest::newRow("size 1/30") << cp932(with(6, QStringLiteral("表示サイズ: 1/30")))
                               << "データが異常です(4)"
                               << "8"
                               << "1/20" << -1 << false;
    QTest::newRow("200 columns with 1/8") << cp932(big) << ""
                                          << "200"
                                          << "1/8" << 2 << true;
    QTest::newRow("LF only") << cp932(ok, "\n") << ""
                             << "8"
                             << "1/8" << 2 << true;
    QTest::newRow("CR only") << cp932(ok, "\r") << ""
                             << "8"
                             << "1/8" << 2 << true;
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF") + ok.join("\r\n").toUtf8() + "\r\n"
        << ""
        << "8"
        << "1/8" << 2 << true;
    // Both byte orders are put together from the code units, after the mark FF FE or FE FF. 結 is
    // U+7D50: it goes into le as 50 7D and into be as 7D 50. ASCII characters bring a zero byte
    // each, which must not be taken for a stray NUL as in the row below.
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (const QChar ch : ok.join("\r\n") + "\r\n") {
        le += char(ch.unicode() & 0xff);
        le += char(ch.unicode() >> 8);
        be += char(ch.unicode() >> 8);
        be += char(ch.unicode() & 0xff);
    }
    QTest::newRow("UTF-16LE with mark") << le << ""
                                        << "8"
                                        << "1/8" << 2 << true;
    QTest::newRow("UTF-16BE with mark") << be << ""
                                        << "8"
                                        << "1/8" << 2 << true;
    QTest::newRow("NUL in line 9") << cp932(ok).replace("    7,", QByteArray("  \0  7,", 7))
                                   << "本ソフトのデータではありません(2)"
                                   << "20"
                                   << "1/20" << -1 << false;
    QTest::newRow("malformed miss line")
        << cp932(with(9, QStringLiteral("   zz,    5"))) << "Error:リスト処理"
        << "8"
        << "1/8" << 2 << false;
    // The program's own file of a test without misses loads as a result.
    QTest::newRow("no misses") << cp932(noMisses) << ""
                               << "8"
                               << "1/8" << 0 << true;
}

void TestResultFiles::load_damaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(int, misses);
    QFETCH(bool, reportTaken);
    Fixture f;
    QVERIFY(f.ready());
    const QStringList before{"an earlier report"};
    f.form.testRun().takeReport(before);
    f.form.testRun().takeMisses(QStringList{"   19,   14"});
    // The size is set to match the untouched size box, which shows 1/20, so that pattern and box
    // can be compared even when the load changes nothing.
    f.form.setTestPattern(withSize(f.form.testPattern(), 20));
    f.form.ViewCheckedTargets();
    const QImage viewBefore = f.form.testArea().image();

    QVERIFY(f.load(bytes));
    QCOMPARE(f.platform.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QTEST(ui(f.form).CBoxRnum->currentText(), "columns");
    QTEST(ui(f.form).CBoxSize->currentText(), "size");
    QCOMPARE(f.form.testPattern().R_num, ui(f.form).CBoxRnum->currentText().toInt());
    // Whole-number division: 20 columns give 15 rows, 8 give 6 and 200 give 150.
    QCOMPARE(f.form.testPattern().L_num, f.form.testPattern().R_num * 3 / 4);
    QCOMPARE(f.form.testPattern().SizeIdx, ui(f.form).CBoxSize->currentText().mid(2).toInt());
    QCOMPARE(f.form.testRun().misses().size(), misses < 0 ? 1 : misses);
    QCOMPARE(f.form.testRun().report() == before, !reportTaken);
    QCOMPARE(f.reportShown, reportTaken);
    if (reportTaken) {
        QCOMPARE(f.reportLines, f.form.testRun().report());
        QCOMPARE(f.form.testArea().image().pixel(10, 10), colours::White); // result picture
    } else if (message != "Error:リスト処理") {
        QCOMPARE(f.form.testArea().image(), viewBefore); // nothing drawn
    }
}

void TestResultFiles::load_notRegularFile_data()
{
    QTest::addColumn<QString>("name"); // in the temporary folder, or absolute
    QTest::newRow("named pipe") << QStringLiteral("x.txt");
    QTest::newRow("folder") << QStringLiteral(".");
    QTest::newRow("device") << QStringLiteral("/dev/null");
}

void TestResultFiles::load_notRegularFile()
{
    QFETCH(QString, name);
    Fixture f;
    QVERIFY(f.ready());
    // Only the pipe row names something that does not exist yet, so mkfifo runs for that row
    // alone; the folder and the device are used as they are.
    const QString path = QDir::isAbsolutePath(name) ? name : f.path(name);
    if (!QFileInfo::exists(path))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    // Should the pipe block the load, this ends the wait with an empty file instead.
    const PipeWatchdog watchdog(path, std::chrono::seconds(3));
    const QStringList before{"an earlier report"};
    f.form.testRun().takeReport(before);
    f.platform.openNames.enqueue(path);
    ui(f.form).L1->trigger();
    // A pipe released by the watchdog would load as an empty file and give データがありません, so a load
    // that blocks fails here instead of hanging the test.
    QCOMPARE(f.platform.messages, QStringList{"Error:リスト処理"});
    QCOMPARE(f.form.testRun().report(), before);
    QVERIFY(!f.reportShown);
}

void TestResultFiles::load_refusedDuringTest_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("result file") << "L1"
                                 << "テスト中はデータを読み込めません";
    // A comparison's dialog left open would turn every mark shown meanwhile into a miss.
    QTest::newRow("comparison") << "C2"
                                << "テスト中は結果を比較できません";
}

void TestResultFiles::load_refusedDuringTest()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.ready());
    f.form.testRun().start(emptyMask(), {});
    // Names wait for both kinds of open dialog, so that one opened during the test would take its
    // name. Sizes still at 1 in the end show that neither was asked for.
    f.platform.openNames.enqueue(f.path("never.txt"));
    f.platform.openNameLists.enqueue({f.path("never.ovfx.json")});
    f.form.findChild<QAction *>(item)->trigger();
    QCOMPARE(f.platform.messages, QStringList{message});
    // No dialog was shown.
    QCOMPARE(f.platform.openNames.size(), 1);
    QCOMPARE(f.platform.openNameLists.size(), 1);
    QVERIFY(f.platform.modalDialogs.isEmpty());
}

void TestResultFiles::load_rebuildsMaskKeepsPicture()
{
    Fixture f;
    QVERIFY(f.ready());
    // setCurrentIndex() does not send activated(), which comes only from a choice made by the
    // user, so the test sends it as well to have the region applied.
    ui(f.form).CBoxRegion->setCurrentIndex(1);
    emit ui(f.form).CBoxRegion->activated(1);
    QVERIFY(f.load(cp932(workedExampleReport())));
    QCOMPARE(ui(f.form).CBoxRnum->toolTip(), QStringLiteral("縦6分割"));
    // The upper preset for 8 by 6: rows 0 to 3.
    QVERIFY(f.form.checkedTarget()[7][3]);
    QVERIFY(!f.form.checkedTarget()[7][4]);
    QCOMPARE(f.form.testArea().image().pixel(10, 10), colours::White);
}

void TestResultFiles::load_eyeFromBoxNotFile()
{
    Fixture f;
    QVERIFY(f.ready());
    ui(f.form).CBoxSide->setCurrentIndex(1);
    QVERIFY(f.load(cp932(workedExampleReport())));
    // The two points mirror each other about the middle, x = 400: 400 - 200 and 400 + 200. Grey on
    // the left one only shows that the picture follows the box, while the report keeps the eye
    // written in the file.
    QCOMPARE(f.form.testArea().image().pixel(200, 300), colours::Grey);
    QCOMPARE(f.form.testArea().image().pixel(600, 300), colours::White);
    QCOMPARE(f.reportLines.first(), QStringLiteral("Pomerand結果 (右目)"));
}

void TestResultFiles::print_emptyReport_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("text") << "TextPrint";
    QTest::newRow("picture") << "PicturePrint";
}

void TestResultFiles::print_emptyReport()
{
    QFETCH(QString, item);
    Fixture f;
    QVERIFY(f.ready());
    f.form.findChild<QAction *>(item)->trigger();
    QCOMPARE(f.platform.messages, QStringList{"印刷するデータがありません"});
    QVERIFY(f.platform.questions.isEmpty());
    QCOMPARE(f.platform.printDialogs, 0);
}

void TestResultFiles::printText_questionAndDialog()
{
    Fixture f;
    QVERIFY(f.ready());
    f.form.testRun().takeReport(workedExampleReport());
    f.platform.answers.enqueue(Platform::Answer::No);
    ui(f.form).TextPrint->trigger();
    QCOMPARE(f.platform.questions, QStringList{"テキスト印刷しますか？"});
    QCOMPARE(f.platform.printDialogs, 0);

    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.printTo("text.pdf");
    ui(f.form).FormReport->TextPrint->trigger(); // the report window's item prints the same
    QCOMPARE(f.platform.printDialogs, 1);
    QVERIFY(f.platform.messages.isEmpty());
    QCOMPARE(pdfPageCount(readAll(f.path("text.pdf"))), 1);
}

void TestResultFiles::printPicture_noMisses_data()
{
    // The answer is kept as an int in the table and turned back into Platform::Answer in the test.
    // With no misses Yes does not mean print the picture: it switches to the text print, and No
    // keeps the picture.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("picture");
    QTest::newRow("Yes: text print") << int(Platform::Answer::Yes) << 1 << false;
    QTest::newRow("No: picture print") << int(Platform::Answer::No) << 1 << true;
    QTest::newRow("Cancel") << int(Platform::Answer::Cancel) << 0 << false;
}

void TestResultFiles::printPicture_noMisses()
{
    QFETCH(int, answer);
    QFETCH(bool, picture);
    Fixture f;
    QVERIFY(f.ready());
    QStringList report = workedExampleReport().mid(0, 7);
    report << QStringLiteral("認識できなかった点はありません.");
    f.form.testRun().takeReport(report);
    f.platform.answers.enqueue(Platform::Answer(answer));
    f.printTo("out.pdf");
    ui(f.form).PicturePrint->trigger();
    QCOMPARE(f.platform.questions,
             QStringList{"認識できなかった点はありません\r\nテキスト印刷に切り替えますか？\r\n"
                         "[Yes:テキスト印刷] [No:ピクチャ印刷] [Cancel:中止]"});
    QTEST(f.platform.printDialogs, "dialogs");
    // Only the picture print lays out the printed test area.
    QCOMPARE(f.form.printedPicture().printWidthCm > 0, picture);
}

void TestResultFiles::printPicture_onePagePdf()
{
    Fixture f;
    QVERIFY(f.ready());
    f.form.testRun().takeReport(workedExampleReport());
    // Loading a file would set report, misses and pattern together; here each is given by hand,
    // and they must agree: (7, 5) is the last cell of 8 by 6.
    f.form.testRun().takeMisses(QStringList({"    0,    0", "    7,    5"}));
    TTestPattern eightBySix;
    eightBySix.R_num = 8;
    eightBySix.L_num = 6;
    eightBySix.SizeIdx = 8;
    f.form.setTestPattern(eightBySix);
    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.printTo("picture.pdf");
    ui(f.form).PicturePrint->trigger();
    QCOMPARE(f.platform.questions, QStringList{"ピクチャー印刷しますか？"});
    QVERIFY(f.platform.messages.isEmpty());
    QCOMPARE(pdfPageCount(readAll(f.path("picture.pdf"))), 1);
    QVERIFY(f.form.printedPicture().org.y() > 0);
    // The 800 by 600 test area is 4 to 3, and the print must keep that: about 1.333, with 1.323 to
    // 1.343 let through.
    QVERIFY(qAbs(f.form.printedPicture().printWidthCm / f.form.printedPicture().printHeightCm -
                 4.0 / 3.0) < 0.01);
}

void TestResultFiles::printPicture_damagedMissLine()
{
    Fixture f;
    QVERIFY(f.ready());
    f.form.testRun().takeReport(workedExampleReport());
    f.form.testRun().takeMisses(QStringList({"    0,    0", "   zz,    5"}));
    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.printTo("damaged.pdf");
    ui(f.form).PicturePrint->trigger();
    QCOMPARE(f.platform.messages, QStringList{"Error:リスト処理"});
    // The document was ended all the same: a whole, one-page file.
    const QByteArray pdf = readAll(f.path("damaged.pdf"));
    // trimmed() drops the line break that may follow the closing mark. A missing file reads as
    // empty and fails here too.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QCOMPARE(pdfPageCount(pdf), 1);
}

void TestResultFiles::print_fullDisk_keepsOldFileAndSaysWhy_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("earlier"); // a PDF file of that name is there already
    QTest::newRow("text, over an earlier file") << "TextPrint" << true;
    QTest::newRow("text, new name") << "TextPrint" << false;
    QTest::newRow("picture, over an earlier file") << "PicturePrint" << true;
    QTest::newRow("picture, new name") << "PicturePrint" << false;
}

void TestResultFiles::print_fullDisk_keepsOldFileAndSaysWhy()
{
    QFETCH(QString, item);
    QFETCH(bool, earlier);
    Fixture f;
    QVERIFY(f.ready());
    const DiskFolder disk = makeDiskFolder(f.dir.path(), 4096);
    if (!disk.skip.isEmpty())
        QSKIP(qPrintable(disk.skip));
    QVERIFY2(disk.error.isEmpty(), qPrintable(disk.error));
    const QString folder = disk.path;
    // Relative to the fixture's folder: the small disk is its subfolder disk, so this name and
    // disk.path lead to the same place.
    const QString name = QStringLiteral("disk/result.pdf");
    if (earlier)
        QVERIFY(writeAll(f.path(name), "%PDF earlier print"));
    QVERIFY2(disk.tmpfs->fill(QDir(folder).filePath(QStringLiteral("filler"))),
             qPrintable(disk.tmpfs->errorString()));

    f.form.testRun().takeReport(workedExampleReport());
    // With misses, Yes prints the picture. Without them Yes would switch to the text print, and
    // the picture rows would test the text print again.
    f.form.testRun().takeMisses(QStringList({"    0,    0", "    7,    5"}));
    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.printTo(name);
    f.form.findChild<QAction *>(item)->trigger();
    QCOMPARE(f.platform.printDialogs, 1);
    QCOMPARE(f.platform.messages,
             QStringList{QStringLiteral("印刷できませんでした\n") + qt_error_string(ENOSPC)});
    if (earlier)
        QCOMPARE(readAll(f.path(name)), QByteArray("%PDF earlier print"));
    else
        QVERIFY(!QFile::exists(f.path(name)));
}

// Gives the tests a QApplication, which the widgets need; the guiless main would not do.
QTEST_MAIN(TestResultFiles)
#include "tst_resultfiles.moc"
