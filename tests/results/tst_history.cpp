/*
 * Plays scripted screening tests and simulated threshold tests, keeps them as files in temporary
 * folders and reads them back in three ways: as a full record, as list entries and as rows of the
 * sorted and filtered model. What is read back is mostly compared with the run that is still in
 * memory, so the expected values come from the test itself. Listing writes an index into the
 * folder, and later listings take files from it that have not changed; several tests therefore
 * depend on what was listed before. Many checks pick entries by position and rely on the listing's
 * order, newest first and unreadable files last.
 */
#include "faultyfiles.h"
#include "model/targetmask.h"
#include "results/history.h"
#include "results/historymodel.h"
#include "results/ovfxexport.h"
#include "results/reliability.h"
#include "results/resultfile.h"
#include "results/thresholdresult.h"
#include "scriptedexports.h"
#include "scriptedtest.h"
#include "testrunsetup.h"
#include "thresholdfixtures.h"
#include "workedexample.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// The hour has no leading zero, so 08:30 is expected as "8:30:00" in the list texts below. The
// rebuilt reports do not use these formats; they take those of their own setup.
const DateTimeFormats Formats{QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};

// A file that cannot be opened gives empty bytes, just as an empty file does. Where the difference
// matters, the tests look at the folder's names or at QFile::exists as well.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing empties a file that is already there, so the new bytes replace the old ones
// completely. The folder has to exist, and a write of fewer bytes than asked for counts as failed.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Everything the history says of each entry, one line each.
QStringList summaries(const std::vector<HistoryEntry> &entries)
{
    QStringList lines;
    // Flags and enums are written as numbers, so two listings can be compared as plain text and a
    // failure shows the field that differs. The offset has its own column because the ISO text of
    // a local time does not carry one. The figure is written with QString::number's usual six
    // significant digits.
    for (const HistoryEntry &e : entries)
        lines << QStringList{e.path,
                             e.fileName,
                             QString::number(e.readable),
                             e.problem,
                             QString::number(int(e.kind)),
                             e.start.toString(Qt::ISODateWithMs),
                             QString::number(e.start.offsetFromUtc()),
                             QString::number(e.side),
                             QString::number(e.columns),
                             QString::number(e.rows),
                             e.pattern,
                             QString::number(e.figure),
                             QString::number(e.checksOn),
                             QString::number(e.reliabilityFailed),
                             QString::number(e.stopped),
                             QString::number(e.shownMarks),
                             QString::number(e.plannedMarks)}
                     .join(QLatin1Char('|'));
    return lines;
}

// The names in a folder, hidden ones included, sorted.
QStringList namesIn(const QString &folder)
{
    // Hidden names are asked for because the index starts with a dot, and so that a hidden file
    // left behind by a failed or finished write would break the exact lists the tests expect. A
    // folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// An export without its id, which is the only thing two exports of one test differ in.
QJsonObject withoutId(const QByteArray &bytes)
{
    // Comparing parsed objects ignores white space and the order of keys. A test that cares about
    // the layout too has to compare the bytes or their number besides.
    QJsonObject object = exportObject(bytes);
    object.remove(QStringLiteral("id"));
    return object;
}

/// One scripted test, ended as the window ends it: the summary line written.
struct Ended
{
    // The caller fills in the setup and a fresh run; endTest then plays that run in place, so its
    // report, misses and record can still be asked for after the test was kept.
    TestRun run;
    TestStart setup;
};

// The clock is set to the start before the run begins, which is where the date and time in the
// file name come from. The summary goes last, since it belongs to the finished report that the
// rebuilt one is compared with.
void endTest(Ended &ended, const TargetMask &mask, const QDateTime &start, const Script &script)
{
    FakeClock clock;
    clock.now = start;
    runScripted(ended.run, clock, mask, ended.setup, script);
    ended.run.writeSummary();
}

// A script with a stop of zero or more ends early. The mark on the screen at the stop is dropped
// and not counted: on the 8 by 6 grid, six ticks are later listed as 5 of 48 marks. Zero stops
// before the first mark.
Script stoppedAfter(int ticks, const QList<QPoint> &missed)
{
    Script script = missingCells(missed);
    script.stopAfter = ticks;
    return script;
}

// The grid, the size and the eye each stand twice in a setup, once as values for the run and once
// in the header, and both have to agree: 12 columns by 9 rows, index 12 with "1/12", side -1 with
// the left eye's text. The left eye is -1 here but 1 in file names and history entries.
TestStart leftEye12()
{
    TestStart setup = workedExampleStart();
    setup.columns = 12;
    setup.rows = 9;
    setup.header.eye = QStringLiteral("左目");
    setup.header.columns = 12;
    setup.header.rows = 9;
    setup.header.size = QStringLiteral("1/12");
    setup.sizeIdx = 12;
    setup.side = -1;
    return setup;
}

// With the checks on, a listed test says whether it kept within the cut-offs; with them off, as in
// the plain worked example, that column stays blank.
TestStart withChecks()
{
    TestStart setup = workedExampleStart();
    setup.reliabilityChecks = true;
    return setup;
}

} // namespace

// QtTest's columns hold their values as QVariant, which needs these types known to the meta-type
// system. The macro has to stand outside any namespace and before the first addColumn or QFETCH of
// the type.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(TestStart)
Q_DECLARE_METATYPE(TargetMask)

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs these slots in the order they are declared and calls the one ending in _data
    // first to fill its partner's table. Each test that keeps or lists files makes a temporary
    // folder of its own, so none needs the files of an earlier one.
    void fileName_data();
    void fileName();
    void fileNames_sortByTime();
    void defaultFolder_inTheProgramsDataFolder();
    void keep_onceWithTheExportsContent();
    void keep_takenNameGetsSuffix();
    void keep_manyAtOnceNeverCollide();
    void keep_faultyDisk_data();
    void keep_faultyDisk();
    void keptReport_equalsTheReportTheTestWrote_data();
    void keptReport_equalsTheReportTheTestWrote();
    void keptRecord_refusesDamagedFiles_data();
    void keptRecord_refusesDamagedFiles();
    void list_summariesNewestFirstUnreadableLast();
    void list_indexReadsOnlyWhatChanged();
    void list_missingFolderIsEmpty();
    void model_sortsByColumn_data();
    void model_sortsByColumn();
    void model_filtersByEye_data();
    void model_filtersByEye();
    void list_thresholdTests_data();
    void list_thresholdTests();
    void list_thresholdIndexReusedAndDamageSeen();
    void figure_ofEitherKind_data();
    void figure_ofEitherKind();
    void copy_byteForByteWithoutOverwriting();

private:
    /// The folder of four kept tests and three files that cannot be read, as described in
    /// list_summariesNewestFirstUnreadableLast; false when it could not be made.
    bool makeMixedHistory(const QString &folder);
};

// Side 0 is the right eye and 1 the left. The first attempt leaves no trace in the name; from the
// second on its number stands between the eye and the ending, as in "_right_2.ovfx.json".
void TestHistory::fileName_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("name");
    const QDateTime start(QDate(2024, 4, 15), QTime(14, 3, 27), QTimeZone(9 * 3600));
    QTest::newRow("right") << start << 0 << 1 << "2024-04-15_140327_right.ovfx.json";
    QTest::newRow("left") << start << 1 << 1 << "2024-04-15_140327_left.ovfx.json";
    QTest::newRow("second") << start << 0 << 2 << "2024-04-15_140327_right_2.ovfx.json";
    QTest::newRow("twelfth") << start << 1 << 12 << "2024-04-15_140327_left_12.ovfx.json";
    // The local time of the start, whatever the offset.
    QTest::newRow("west of UTC") << QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5),
                                              QTimeZone(-5 * 3600))
                                 << 0 << 1 << "2025-01-02_030405_right.ovfx.json";
    // The fraction is cut off, not rounded: 23:59:59.999 rounded up would give a name in the next
    // year.
    QTest::newRow("milliseconds left out")
        << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999), QTimeZone(0)) << 0 << 1
        << "2025-12-31_235959_right.ovfx.json";
}

void TestHistory::fileName()
{
    QFETCH(QDateTime, start);
    QFETCH(int, side);
    QFETCH(int, attempt);
    QFETCH(QString, name);
    QCOMPARE(historyFileName(start, side, attempt), name);
}

// Plain text order of the names has to be the order of the starts, whichever eye was tested. This
// works because the year comes first and every part has a fixed width, so January 10 sorts before
// October 1. The second name of one start comes later because both names agree up to "_right", and
// there "." sorts before "_".
void TestHistory::fileNames_sortByTime()
{
    const QList<QDateTime> starts{QDateTime(QDate(2024, 1, 9), QTime(23, 59, 59)),
                                  QDateTime(QDate(2024, 1, 10), QTime(0, 0)),
                                  QDateTime(QDate(2024, 1, 10), QTime(9, 59, 59)),
                                  QDateTime(QDate(2024, 1, 10), QTime(10, 0)),
                                  QDateTime(QDate(2024, 10, 1), QTime(8, 0)),
                                  QDateTime(QDate(2025, 2, 1), QTime(7, 0))};
    QStringList names;
    // The names are made from the last start to the first, so the list begins in the wrong order
    // and the sort has work to do. The eye depends on the index alone, so the second loop makes
    // the same name for each start.
    for (qsizetype i = starts.size(); i-- > 0;)
        names << historyFileName(starts.at(i), int(i % 2));
    names.sort();
    QStringList inTime;
    for (qsizetype i = 0; i < starts.size(); ++i)
        inTime << historyFileName(starts.at(i), int(i % 2));
    QCOMPARE(names, inTime);
    // A second name of one start sorts after the first.
    QVERIFY(historyFileName(starts.first(), 0) < historyFileName(starts.first(), 0, 2));
}

void TestHistory::defaultFolder_inTheProgramsDataFolder()
{
    // The application's name is a part of the data folder's path and has to be set before the
    // folder is asked for. Test mode puts the path under .qttest, away from the user's own data.
    // It is switched off before the checks, because a failing check leaves the function at once
    // and would leave it on for the tests that follow.
    QCoreApplication::setApplicationName(QStringLiteral("Pomerand"));
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = defaultHistoryFolder();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY2(folder.endsWith(QStringLiteral("/Pomerand/history")), qPrintable(folder));
    QVERIFY2(folder.contains(QStringLiteral(".qttest")), qPrintable(folder));
}

void TestHistory::keep_onceWithTheExportsContent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither "data" nor "history" exists yet, so keeping the test has to make both levels.
    const QString folder = dir.filePath(QStringLiteral("data/history"));
    Ended ended{TestRun(), workedExampleStart()};
    endTest(ended, wholeMask(8), QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
            missingCells({{0, 0}, {7, 5}}));

    const KeepResult kept = keepTest(folder, ended.run.record());
    QVERIFY2(kept.ok(), qPrintable(kept.error));
    QCOMPARE(kept.error, QString());
    // This list includes hidden files, so it also shows that no temporary file stayed behind and
    // that keeping a test writes no index.
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("2024-04-15_140327_right.ovfx.json")});
    QCOMPARE(kept.path, QDir(folder).filePath(namesIn(folder).first()));
    const QByteArray bytes = readAll(kept.path);
    const QByteArray exported = ovfxExport(ended.run.record(), freshOvfxExportInfo());
    QCOMPARE(withoutId(bytes), withoutId(exported));
    // The objects above are equal whatever their layout. Equal sizes add that the kept file is
    // laid out as the export is, the two ids being of the same length.
    QCOMPARE(bytes.size(), exported.size());
    QVERIFY(!exportObject(bytes).value(QStringLiteral("id")).toString().isEmpty());
}

// An existing file takes its name even when it is empty. The same test is then kept twice and gets
// two files, numbered 2 and 3: keeping does not look for an earlier copy of the same test, and the
// two files differ in their ids alone.
void TestHistory::keep_takenNameGetsSuffix()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Ended ended{TestRun(), workedExampleStart()};
    endTest(ended, wholeMask(8), QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)), Script());
    // Another program has just claimed the first name and not yet written its file.
    const QString first = dir.filePath(QStringLiteral("2024-04-15_140327_right.ovfx.json"));
    QVERIFY(writeFile(first, QByteArray()));

    const KeepResult second = keepTest(dir.path(), ended.run.record());
    const KeepResult third = keepTest(dir.path(), ended.run.record());
    QVERIFY(second.ok() && third.ok());
    QCOMPARE(namesIn(dir.path()),
             QStringList({QStringLiteral("2024-04-15_140327_right.ovfx.json"),
                          QStringLiteral("2024-04-15_140327_right_2.ovfx.json"),
                          QStringLiteral("2024-04-15_140327_right_3.ovfx.json")}));
    // The claimed file is still empty: neither keeping wrote into it.
    QCOMPARE(readAll(first), QByteArray());
    QCOMPARE(withoutId(readAll(second.path)), withoutId(readAll(third.path)));
    QVERIFY(readAll(second.path) != readAll(third.path));
}

// Two programs ending tests in the same second are played by threads keeping one test each
// time: every keeping gets a name of its own and a whole file.
void TestHistory::keep_manyAtOnceNeverCollide()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Ended ended{TestRun(), workedExampleStart()};
    endTest(ended, wholeMask(8), QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)), Script());
    // One copy of the record is shared by all threads, which just read it. They all ask for the
    // same first name, so they compete for every free number.
    const TestRecord record = ended.run.record();
    constexpr int Threads = 4;
    constexpr int Each = 25;
    // The outer vector gets its full size before any thread starts, and each thread appends to its
    // own list. That is why no lock is needed; growing the vector while threads run would move the
    // lists under them.
    std::vector<QStringList> paths(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < Each; ++i)
                paths[size_t(t)] << keepTest(dir.path(), record).path;
        });
    // The threads hold references to the folder, the record and the lists, so all of them have to
    // end before the lists are read or the function returns.
    for (std::thread &thread : threads)
        thread.join();
    QStringList all;
    for (const QStringList &list : paths)
        all << list;
    // A keeping that failed gives an empty path, so one empty entry here reveals it. The failures
    // are looked for after the join, on the test's own thread.
    QVERIFY(!all.contains(QString()));
    // Four threads with 25 files each have to give 100 different paths, and below also exactly 100
    // names in the folder, so nothing was overwritten and no temporary file remained.
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), Threads * Each);
    QCOMPARE(namesIn(dir.path()).size(), Threads * Each);
    for (const QString &path : all)
        QVERIFY2(readHistoryEntry(path).readable, qPrintable(path));
}

void TestHistory::keep_faultyDisk_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("full") << false;
    QTest::newRow("read-only") << true;
}

// The history on a small file system: the first test is kept, then the disk fills up or
// turns read-only, and the next test is refused with the system's reason; the first file
// stays whole and nothing else is left.
void TestHistory::keep_faultyDisk()
{
    QFETCH(bool, readOnly);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The small file system lies inside the temporary folder. Being declared after it, disk is
    // destroyed first, while the folder around it still exists.
    DiskFolder disk = makeDiskFolder(dir.path(), 64 * 1024);
    // A reason to skip is looked at before an error: a machine that cannot provide such a disk
    // skips the test, while an error in making the disk fails it.
    if (!disk.skip.isEmpty())
        QSKIP(qPrintable(disk.skip));
    QVERIFY2(disk.error.isEmpty(), qPrintable(disk.error));
    const QString folder = disk.path + QStringLiteral("/history");

    Ended first{TestRun(), workedExampleStart()};
    endTest(first, wholeMask(8), QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
            missingCells({{0, 0}}));
    // The first keeping has to come before the fault. It makes the history folder, so that the
    // second one meets the fault with its folder already there, and it leaves a file that could be
    // harmed.
    const KeepResult kept = keepTest(folder, first.run.record());
    QVERIFY2(kept.ok(), qPrintable(kept.error));
    const QByteArray before = readAll(kept.path);
    // The filler lies beside the history folder, not in it, so the list of names checked at the
    // end stays exact.
    if (readOnly)
        QVERIFY2(disk.tmpfs->remountReadOnly(), qPrintable(disk.tmpfs->errorString()));
    else
        QVERIFY2(disk.tmpfs->fill(disk.path + QStringLiteral("/filler")),
                 qPrintable(disk.tmpfs->errorString()));

    Ended second{TestRun(), workedExampleStart()};
    endTest(second, wholeMask(8), QDateTime(QDate(2024, 5, 15), QTime(9, 0)), Script());
    const KeepResult refused = keepTest(folder, second.run.record());
    QVERIFY(!refused.ok());
    QVERIFY(!refused.error.isEmpty());
    QCOMPARE(refused.path, QString());
    // The refused test left neither a part of its file nor a temporary one, hidden or not, and
    // took no name.
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("2024-04-15_140327_right.ovfx.json")});
    QCOMPARE(readAll(kept.path), before);
}

void TestHistory::keptReport_equalsTheReportTheTestWrote_data()
{
    QTest::addColumn<TestStart>("setup");
    QTest::addColumn<TargetMask>("mask");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<Script>("script");
    const QDateTime start(QDate(2024, 4, 15), QTime(14, 3, 27));
    QTest::newRow("worked example")
        << workedExampleStart() << wholeMask(8) << start << missingCells({{0, 0}, {7, 5}});
    QTest::newRow("no misses") << workedExampleStart() << wholeMask(8) << start << Script();
    // The mask holds just the two cells that are missed, so this report has no seen mark at all.
    QTest::newRow("every mark missed") << workedExampleStart() << maskOf({{3, 2}, {4, 2}}) << start
                                       << missingCells({{3, 2}, {4, 2}});
    QTest::newRow("stopped after six marks")
        << workedExampleStart() << wholeMask(8) << start << stoppedAfter(6, {{1, 0}, {5, 0}});
    QTest::newRow("stopped before the first mark")
        << workedExampleStart() << wholeMask(8) << start << stoppedAfter(0, {});
    TestStart thinned = workedExampleStart();
    // The flag in the setup does not thin anything here; the mask has to be thinned to match. The
    // missed cells below all have an odd sum of column and row (1, 3 and 11), so they lie on one
    // colour of the checkerboard.
    thinned.thinning = true;
    TargetMask checkerboard = emptyMask();
    ApplyRegionPreset(checkerboard, 8, 6, 0, 0, true);
    QTest::newRow("thinned") << thinned << checkerboard << start
                             << missingCells({{1, 0}, {2, 1}, {6, 5}});
    QTest::newRow("checks on") << withChecks() << wholeMask(8) << start
                               << missingCells({{2, 1}, {3, 1}});
    // The true makes the script click at every check, as a person would who clicks without
    // looking.
    QTest::newRow("checks on, careless")
        << withChecks() << wholeMask(8) << start << missingCells({{2, 1}}, true);
    Script stoppedChecks = missingCells({{0, 0}}, true);
    stoppedChecks.stopAfter = 20;
    QTest::newRow("checks on, stopped") << withChecks() << wholeMask(8) << start << stoppedChecks;
    TestStart random = leftEye12();
    random.randomOrder = true;
    // The mask is made for the setup's 12 columns. Two of the missed cells are corners of the 12
    // by 9 grid, the first column's last row and the last column's first row, where rows and
    // columns mixed up would show.
    QTest::newRow("left eye, 12 columns, random order")
        << random << wholeMask(12) << QDateTime(QDate(2025, 11, 3), QTime(7, 5, 9))
        << missingCells({{0, 8}, {11, 0}, {5, 4}});
    // The height is three quarters of the width, as the grid's shape asks. Both numbers are exact
    // in binary, so writing and reading them back loses nothing.
    TestStart halves = workedExampleStart();
    halves.header.widthCm = 30.5;
    halves.header.heightCm = 22.875;
    QTest::newRow("half centimetres") << halves << wholeMask(8) << start << missingCells({{4, 4}});
    QTest::newRow("just after midnight")
        << workedExampleStart() << wholeMask(8)
        << QDateTime(QDate(2024, 4, 16), QTime(0, 0, 0, 500)) << missingCells({{4, 4}});
}

// The test is run, kept and read back from its file alone: the report rebuilt from it is the
// one the test wrote, to the byte, and so are its miss lines and its reliability panel.
void TestHistory::keptReport_equalsTheReportTheTestWrote()
{
    QFETCH(TestStart, setup);
    QFETCH(TargetMask, mask);
    QFETCH(QDateTime, start);
    QFETCH(Script, script);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Ended ended{TestRun(), setup};
    endTest(ended, mask, start, script);
    const KeepResult kept = keepTest(dir.path(), ended.run.record());
    QVERIFY2(kept.ok(), qPrintable(kept.error));

    // From here on the file is the one source of the record; the run still in memory serves as the
    // expected value.
    const KeptRecord read = readKeptRecord(kept.path);
    QVERIFY2(read.record, qPrintable(read.refusal));
    const TestRecord &record = *read.record;
    // The formats for date and time are handed over separately because the record does not bring
    // them along. They have to be those of the run, or the same moment would be written
    // differently.
    const LineList report = keptReport(record, setup.formats);
    QCOMPARE(report, ended.run.report());
    QCOMPARE(reportText(report).toUtf8(), reportText(ended.run.report()).toUtf8());
    QCOMPARE(encodeResultFile(report), encodeResultFile(ended.run.report()));
    QCOMPARE(keptMisses(record), ended.run.misses());
    // The panel is worked out anew from the marks on both sides, so this compares the checks as
    // they were kept and not a stored verdict.
    QCOMPARE(reliabilityLines(summarizeChecks(record)),
             reliabilityLines(summarizeChecks(ended.run.record())));
    QCOMPARE(record.ending, ended.run.record().ending);
    QCOMPARE(record.plannedGridMarks, ended.run.record().plannedGridMarks);
    // The record read back exports as the test did, but for the marks' places.
    const TestRecord &original = ended.run.record();
    QCOMPARE(record.presentations.size(), original.presentations.size());
    // The marks have to come back in the order they were shown, checks among them, since each is
    // compared with the one at the same index.
    for (qsizetype i = 0; i < original.presentations.size(); ++i) {
        const Presentation &a = record.presentations.at(i);
        const Presentation &b = original.presentations.at(i);
        QCOMPARE(int(a.kind), int(b.kind));
        QCOMPARE(a.column, b.column);
        QCOMPARE(a.row, b.row);
        // The mark a stop dropped was never judged; whether it was clicked is not kept.
        if (!original.isJudged(int(i)))
            continue;
        QCOMPARE(a.answered, b.answered);
        // A time counts only with an answer. Where the run has none for a mark, the record read
        // back must have no time either, whatever the run still holds in that field.
        QCOMPARE(a.responseMs, b.answered ? b.responseMs : std::nullopt);
    }
    QCOMPARE(record.dropped, original.dropped);
}

// Each row changes one text of a good export. The first five are still this program's export but
// hold a value outside what it writes, and are refused as damaged; the last names another program
// and gets a message of its own. Both messages end with the file name on a second line.
void TestHistory::keptRecord_refusesDamagedFiles_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("データが異常です\nx.ovfx.json");
    QTest::newRow("unknown kind") << "\"_kind\": \"grid\""
                                  << "\"_kind\": \"glimpse\"" << damaged;
    QTest::newRow("size not an item") << "\"sizeItem\": \"1/8\""
                                      << "\"sizeItem\": \"1/9\"" << damaged;
    QTest::newRow("brightness not an item") << "\"brightnessItem\": \"灰１\""
                                            << "\"brightnessItem\": \"灰9\"" << damaged;
    QTest::newRow("grid the program does not offer") << "\"gridColumns\": 8"
                                                     << "\"gridColumns\": 9" << damaged;
    QTest::newRow("no test area") << "\"areaWidthCm\": 30.48"
                                  << "\"areaWidthCm\": 0" << damaged;
    QTest::newRow("another program")
        << "\"name\": \"Pomerand\""
        << "\"name\": \"Other\""
        << QStringLiteral("本ソフトで書き出したOVFXファイルではありません\nx.ovfx.json");
}

void TestHistory::keptRecord_refusesDamagedFiles()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    Ended ended{TestRun(), withChecks()};
    endTest(ended, wholeMask(8), QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
            missingCells({{1, 1}}));
    const QByteArray good = ovfxExport(ended.run.record(), freshOvfxExportInfo());
    // The unchanged export has to be accepted first. Without this, a refusal below could have a
    // cause other than the row's change.
    QVERIFY(parseKeptRecord(good, QStringLiteral("x.ovfx.json")).record);
    QByteArray bad = good;
    // The rows depend on how the export spells its keys and spaces. If that changes, the row fails
    // here instead of testing a file that was not altered at all.
    QVERIFY2(bad.contains(from.toUtf8()), qPrintable(from));
    // This replaces every occurrence, so the row with the unknown kind changes all grid marks of
    // the file and not just one.
    bad.replace(from.toUtf8(), to.toUtf8());
    const KeptRecord read = parseKeptRecord(bad, QStringLiteral("x.ovfx.json"));
    QVERIFY(!read.record);
    QCOMPARE(read.refusal, message);
}

// It returns false instead of checking for itself, because QVERIFY leaves with a plain return and
// so works only in functions without a result. The callers verify the answer.
bool TestHistory::makeMixedHistory(const QString &folder)
{
    struct Kept
    {
        TestStart setup;
        QDateTime start;
        Script script;
    };
    // The tests are made oldest first, the reverse of the listing. They differ in what the columns
    // show: 2, 0, 1 and 3 misses, one left eye on a larger grid, one stopped test, and checks off,
    // passed or failed. The sorting tests rely on these differences.
    const QList<Kept> tests{
        {workedExampleStart(), QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)),
         missingCells({{0, 0}, {7, 5}})},
        {[] {
             TestStart s = leftEye12();
             s.reliabilityChecks = true;
             return s;
         }(),
         QDateTime(QDate(2024, 5, 1), QTime(9, 0)), missingCells({})},
        {workedExampleStart(), QDateTime(QDate(2024, 5, 20), QTime(8, 30)),
         stoppedAfter(6, {{1, 0}})},
        {withChecks(), QDateTime(QDate(2024, 6, 1), QTime(18, 45, 10)),
         missingCells({{2, 1}, {3, 1}, {4, 1}}, true)},
    };
    for (const Kept &test : tests) {
        Ended ended{TestRun(), test.setup};
        endTest(ended, wholeMask(test.setup.columns), test.start, test.script);
        if (!keepTest(folder, ended.run.record()).ok())
            return false;
    }
    // Without its last 30 bytes the April export has lost its closing brackets, so it is no longer
    // valid JSON although its beginning looks right.
    const QByteArray broken =
        readAll(QDir(folder).filePath(QStringLiteral("2024-04-15_140327_right.ovfx.json")))
            .chopped(30);
    // The first three are listed as unreadable, each with its reason; the text result has a
    // message of its own that tells what to choose instead. The hidden file and the subfolder are
    // there to be passed over, and so are missing from every expected list.
    return writeFile(QDir(folder).filePath(QStringLiteral("broken.ovfx.json")), broken) &&
           writeFile(QDir(folder).filePath(QStringLiteral("notes.txt")), "hello\n") &&
           writeFile(QDir(folder).filePath(QStringLiteral("結果.txt")),
                     encodeResultFile(workedExampleReport())) &&
           writeFile(QDir(folder).filePath(QStringLiteral(".hidden.ovfx.json")), "{}") &&
           QDir(folder).mkdir(QStringLiteral("old"));
}

void TestHistory::list_summariesNewestFirstUnreadableLast()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeMixedHistory(dir.path()));
    const std::vector<HistoryEntry> entries = listHistory(dir.path());
    QStringList rows;
    for (const HistoryEntry &e : entries)
        rows << QStringList{historytext::date(e, Formats),
                            historytext::eye(e),
                            historytext::test(e),
                            historytext::figure(e),
                            historytext::reliability(e),
                            historytext::stopped(e),
                            e.fileName}
                    .join(QLatin1Char('|'));
    const QString damaged = QStringLiteral("ファイルが壊れているか、OVFX形式ではありません");
    // The folder holds nine entries and seven are listed. Tests without checks leave the
    // reliability blank, and those that ran to their end leave the stop blank. The unreadable
    // files have no date or eye, show their reason where the figure would be, and follow in the
    // order of their names.
    QCOMPARE(rows,
             QStringList({
                 "2024/06/01 18:45:10|右目|8×6|認識できなかった点 3|基準を超えた||"
                 "2024-06-01_184510_right.ovfx.json",
                 "2024/05/20 8:30:00|右目|8×6|認識できなかった点 1||停止 (48点中5点)|"
                 "2024-05-20_083000_right.ovfx.json",
                 "2024/05/01 9:00:00|左目|12×9|認識できなかった点 0|基準内||"
                 "2024-05-01_090000_left.ovfx.json",
                 "2024/04/15 14:03:27|右目|8×6|認識できなかった点 2|||"
                 "2024-04-15_140327_right.ovfx.json",
                 "||読み込めません|" + damaged + "|||broken.ovfx.json",
                 "||読み込めません|" + damaged + "|||notes.txt",
                 QStringLiteral("||読み込めません|テキスト形式の結果ファイルは比較できません。"
                                "このファイルには認識できなかった点しか記録されていないため、"
                                "検査した点が分かりません。OVFX形式で書き出した結果を選んで"
                                "下さい。|||結果.txt"),
             }));
    // The mark a stop took off the screen has no answer and is not counted.
    QCOMPARE(entries.at(1).shownMarks, 5);
    QCOMPARE(entries.at(1).plannedMarks, 48);
    // A test that ran to its end gives both numbers as well: 8 by 6 cells make 48 marks shown of
    // 48 planned.
    QCOMPARE(entries.at(3).shownMarks, 48);
    QCOMPARE(entries.at(3).plannedMarks, 48);
    // Listing deleted nothing; it added its index.
    QCOMPARE(namesIn(dir.path()),
             QStringList({".hidden.ovfx.json", ".index.json", "2024-04-15_140327_right.ovfx.json",
                          "2024-05-01_090000_left.ovfx.json", "2024-05-20_083000_right.ovfx.json",
                          "2024-06-01_184510_right.ovfx.json", "broken.ovfx.json", "notes.txt",
                          "old", "結果.txt"}));
}

void TestHistory::list_indexReadsOnlyWhatChanged()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeMixedHistory(dir.path()));
    const QString index = QDir(dir.path()).filePath(HistoryIndexName.toString());
    // Keeping tests made no index; the first listing does. This makes sure that the summaries
    // taken next come from the files themselves.
    QVERIFY(!QFile::exists(index));
    const QStringList read = summaries(listHistory(dir.path()));
    QVERIFY(QFile::exists(index));
    // From the index, every field as read from the files.
    QCOMPARE(summaries(listHistory(dir.path())), read);

    // A file of the same size and time of change is taken as unchanged ...
    const QString april =
        QDir(dir.path()).filePath(QStringLiteral("2024-04-15_140327_right.ovfx.json"));
    const QString may =
        QDir(dir.path()).filePath(QStringLiteral("2024-05-20_083000_right.ovfx.json"));
    // The file is opened for reading and writing, which keeps its content, and it has to be open
    // for its times to be read or set.
    QFile file(april);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    const QByteArray bytes = file.readAll();
    QByteArray changed = bytes;
    // The space after "true" makes up for the one letter it is shorter than "false", so the size
    // stays the same and the text is still valid JSON. Every missed mark now counts as seen, which
    // makes a fresh reading easy to tell from the index: 0 misses instead of 2.
    changed.replace("\"detected\": false", "\"detected\": true ");
    QCOMPARE(changed.size(), bytes.size());
    // The bytes are flushed before the old time is put back. A write that reached the disk
    // afterwards would set a new time and the file would no longer look unchanged.
    QVERIFY(file.seek(0) && file.write(changed) == changed.size() && file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(summaries(listHistory(dir.path())), read);
    // ... one of another time of change is read again, and so is one of another size ...
    const QDateTime later = modified.addSecs(2);
    QVERIFY(file.open(QIODevice::ReadWrite) &&
            file.setFileTime(later, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(historytext::figure(listHistory(dir.path()).at(3)),
             QStringLiteral("認識できなかった点 0"));
    // This brings back the two misses and adds one space at the end, which JSON allows. The time
    // is then set to the one the index already holds, so the size is the only sign of a change.
    QVERIFY(writeFile(april, bytes + ' '));
    QVERIFY(file.open(QIODevice::ReadWrite) &&
            file.setFileTime(later, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(historytext::figure(listHistory(dir.path()).at(3)),
             QStringLiteral("認識できなかった点 2"));
    // ... and one that is gone leaves the index.
    QVERIFY(QFile::remove(may));
    const std::vector<HistoryEntry> now = listHistory(dir.path());
    // Three kept tests and three unreadable files remain. With the May test gone, April moves up
    // from position 3 to 2.
    QCOMPARE(now.size(), size_t(6));
    QCOMPARE(now.at(2).fileName, QStringLiteral("2024-04-15_140327_right.ovfx.json"));
    QCOMPARE(historytext::figure(now.at(2)), QStringLiteral("認識できなかった点 2"));
    const QJsonObject files =
        QJsonDocument::fromJson(readAll(index)).object().value(QStringLiteral("files")).toObject();
    // Unreadable files have entries too, so they are not read again at each listing. The keys are
    // bare file names, not paths.
    QCOMPARE(files.keys().size(), 6);
    QVERIFY(!files.contains(QFileInfo(may).fileName()));
    QCOMPARE(summaries(listHistory(dir.path())), summaries(now));

    // A damaged index is read past and written anew.
    QVERIFY(writeFile(index, "{\"indexVersion\": 1, \"files\": {\"notes.txt\": {\"size\": "));
    // The first listing has to fall back on the files, as the index breaks off in the middle. The
    // second one then uses the index written by the first and must say the same.
    QCOMPARE(summaries(listHistory(dir.path())), summaries(now));
    QVERIFY(QJsonDocument::fromJson(readAll(index)).isObject());
    QCOMPARE(summaries(listHistory(dir.path())), summaries(now));
}

void TestHistory::list_missingFolderIsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(listHistory(dir.filePath(QStringLiteral("never made"))).empty());
}

void TestHistory::model_sortsByColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");
    const QString june = QStringLiteral("2024-06-01_184510_right.ovfx.json");
    const QString may20 = QStringLiteral("2024-05-20_083000_right.ovfx.json");
    const QString may1 = QStringLiteral("2024-05-01_090000_left.ovfx.json");
    const QString april = QStringLiteral("2024-04-15_140327_right.ovfx.json");
    const QStringList unreadable{QStringLiteral("broken.ovfx.json"), QStringLiteral("notes.txt"),
                                 QStringLiteral("結果.txt")};
    // Unreadable files count as lowest in every column but the file name. They come last in
    // descending order and first in ascending order, and keep the order of their names among
    // themselves.
    QTest::newRow("date, newest first") << int(HistoryModel::Date) << int(Qt::DescendingOrder)
                                        << QStringList({june, may20, may1, april}) + unreadable;
    QTest::newRow("date, oldest first") << int(HistoryModel::Date) << int(Qt::AscendingOrder)
                                        << unreadable + QStringList({april, may1, may20, june});
    // Ties keep the newest first.
    QTest::newRow("eye") << int(HistoryModel::Eye) << int(Qt::AscendingOrder)
                         << unreadable + QStringList({june, may20, april, may1});
    // The sizes are compared as numbers: 8×6 comes before 12×9, while as texts "12×9" would come
    // first.
    QTest::newRow("test") << int(HistoryModel::Test) << int(Qt::AscendingOrder)
                          << unreadable + QStringList({june, may20, april, may1});
    // The misses run 3, 2, 1 and 0, so April with two comes before the later test of May 20 with
    // one.
    QTest::newRow("result, most misses first")
        << int(HistoryModel::Result) << int(Qt::DescendingOrder)
        << QStringList({june, april, may20, may1}) + unreadable;
    // Tests without checks come first, then the one within its cut-offs, then the one beyond them.
    QTest::newRow("reliability") << int(HistoryModel::Reliability) << int(Qt::AscendingOrder)
                                 << unreadable + QStringList({may20, april, may1, june});
    QTest::newRow("stopped") << int(HistoryModel::Stopped) << int(Qt::AscendingOrder)
                             << unreadable + QStringList({june, may1, april, may20});
    QTest::newRow("file name") << int(HistoryModel::File) << int(Qt::AscendingOrder)
                               << QStringList({april, may1, may20, june}) + unreadable;
}

void TestHistory::model_sortsByColumn()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeMixedHistory(dir.path()));
    HistoryModel model(Formats);
    model.setEntries(listHistory(dir.path()));
    HistoryFilter filter;
    filter.setSourceModel(&model);
    // The order of the source model stays as listHistory gave it. The rows are therefore read
    // through the filter, whose row numbers are those of the sorted view.
    filter.sort(column, Qt::SortOrder(order));
    QStringList listed;
    for (int row = 0; row < filter.rowCount(); ++row)
        listed << filter.index(row, HistoryModel::File).data().toString();
    QCOMPARE(listed, names);
}

void TestHistory::model_filtersByEye_data()
{
    QTest::addColumn<int>("eye");
    QTest::addColumn<QStringList>("dates");
    // An eye of -1 lets both through. The three empty dates at the end of each list are the
    // unreadable files, which have no start.
    QTest::newRow("both") << -1
                          << QStringList({"2024/06/01 18:45:10", "2024/05/20 8:30:00",
                                          "2024/05/01 9:00:00", "2024/04/15 14:03:27", "", "", ""});
    QTest::newRow("right") << 0
                           << QStringList({"2024/06/01 18:45:10", "2024/05/20 8:30:00",
                                           "2024/04/15 14:03:27", "", "", ""});
    QTest::newRow("left") << 1 << QStringList({"2024/05/01 9:00:00", "", "", ""});
}

// Files that cannot be read have no eye: they stay under every filter.
void TestHistory::model_filtersByEye()
{
    QFETCH(int, eye);
    QFETCH(QStringList, dates);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeMixedHistory(dir.path()));
    HistoryModel model(Formats);
    model.setEntries(listHistory(dir.path()));
    HistoryFilter filter;
    filter.setSourceModel(&model);
    // The filter is set after sorting, so this also shows that the order holds when rows drop out.
    filter.sort(HistoryModel::Date, Qt::DescendingOrder);
    filter.setEye(eye);
    QCOMPARE(filter.eye(), eye);
    QStringList listed;
    for (int row = 0; row < filter.rowCount(); ++row)
        listed << filter.index(row, HistoryModel::Date).data().toString();
    QCOMPARE(listed, dates);
    QCOMPARE(filter.headerData(HistoryModel::Result, Qt::Horizontal).toString(),
             QStringLiteral("結果"));
}

void TestHistory::list_thresholdTests_data()
{
    QTest::addColumn<ThresholdCase>("scenario");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("eye");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("reliability");
    QTest::addColumn<bool>("stopped");
    // A case left as it is gives the 24-2 pattern, the right eye, no checks and no stop; each case
    // below changes just what its row is about.
    ThresholdCase tenLeft;
    tenLeft.grid = ThresholdGrid::Central10_2;
    tenLeft.side = -1;
    ThresholdCase stopped;
    stopped.stopAfter = 160;
    ThresholdCase failed;
    failed.checks = true;
    failed.fixationLossRate = 0.9;
    ThresholdCase passed;
    passed.checks = true;
    passed.field = SimulatedField::EarlyArcuate;
    QTest::newRow("24-2 right") << ThresholdCase() << "2024-04-15_140327_right.ovfx.json"
                                << "右目"
                                << "24-2"
                                << "" << false;
    QTest::newRow("10-2 left") << tenLeft << "2024-04-15_140327_left.ovfx.json"
                               << "左目"
                               << "10-2"
                               << "" << false;
    QTest::newRow("stopped") << stopped << "2024-04-15_140327_right.ovfx.json"
                             << "右目"
                             << "24-2"
                             << "" << true;
    QTest::newRow("checks failed") << failed << "2024-04-15_140327_right.ovfx.json"
                                   << "右目"
                                   << "24-2"
                                   << "基準を超えた" << false;
    QTest::newRow("checks passed") << passed << "2024-04-15_140327_right.ovfx.json"
                                   << "右目"
                                   << "24-2"
                                   << "基準内" << false;
}

// A kept threshold test is listed with its pattern and its mean sensitivity, the figure its
// report gives.
void TestHistory::list_thresholdTests()
{
    QFETCH(ThresholdCase, scenario);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const SimulatedThreshold test(scenario);
    // A threshold test is handed over as finished bytes, so its start and eye have to be given
    // along for the name. The scenario's -1 for the left eye becomes the 1 that file names use.
    const KeepResult kept =
        keepExport(dir.path(), test.info().when, scenario.side < 0 ? 1 : 0, test.bytes());
    QVERIFY2(kept.ok(), qPrintable(kept.error));
    QCOMPARE(QFileInfo(kept.path).fileName(), name);
    const std::vector<HistoryEntry> entries = listHistory(dir.path());
    QCOMPARE(entries.size(), size_t(1));
    const HistoryEntry &entry = entries.front();
    QVERIFY2(entry.readable, qPrintable(entry.problem));
    QCOMPARE(entry.kind, TestKind::Threshold);
    QCOMPARE(entry.start, test.info().when);
    QCOMPARE(entry.start.offsetFromUtc(), 9 * 3600);
    QCOMPARE(historytext::date(entry, Formats), QStringLiteral("2024/04/15 14:03:27"));
    QTEST(historytext::eye(entry), "eye");
    QTEST(historytext::test(entry), "test");
    QTEST(historytext::reliability(entry), "reliability");
    QTEST(entry.stopped, "stopped");

    // The mean is the report's, outside the blind spot, to the last bit.
    const ThresholdRun &run = test.run();
    // The mean is worked out again from the run's own results, so the expected figure does not
    // pass through the file.
    const FieldMean mean = fieldMean(run.pattern(), run.results());
    QCOMPARE(entry.figure, mean.meanDb);
    const QString number = QString::number(mean.meanDb, 'f', 1);
    QCOMPARE(historytext::figure(entry), QStringLiteral("平均感度 ") + number + " dB");
    QVERIFY(thresholdSummaryLines(test.info(), run.pattern(), run.results())
                .first()
                .startsWith(QStringLiteral("平均感度: ") + number + " dB"));

    // A stopped test tells how many locations it finished.
    int finished = 0;
    // Each finished location adds one. For a threshold test the entry's two counts are locations,
    // not single presentations.
    for (const LocationResult &result : run.results())
        finished += result.finished;
    QVERIFY(finished > 0);
    QCOMPARE(entry.shownMarks, finished);
    QCOMPARE(entry.plannedMarks, run.pattern().size());
    QCOMPARE(historytext::stopped(entry),
             scenario.stopAfter < 0
                 ? QString()
                 : QStringLiteral("停止 (%1点中%2点)").arg(run.pattern().size()).arg(finished));
    // This holds in both directions: a test without a stop finished every location of its pattern,
    // and the stopped one left at least one open. Without it, the stop at 160 could come too late
    // and the row would test nothing special.
    QCOMPARE(finished < run.pattern().size(), scenario.stopAfter >= 0);

    // Listed again from the index, every field the same.
    QVERIFY(QFile::exists(QDir(dir.path()).filePath(HistoryIndexName.toString())));
    QCOMPARE(summaries(listHistory(dir.path())), summaries(entries));
}

void TestHistory::list_thresholdIndexReusedAndDamageSeen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ThresholdCase tenLeft;
    tenLeft.grid = ThresholdGrid::Central10_2;
    tenLeft.side = -1;
    const SimulatedThreshold first({});
    // The second test gets a later start than the first, so it is listed first. The positions 0
    // and 1 used below rest on this.
    const SimulatedThreshold second(tenLeft, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    const QString a = keepExport(dir.path(), first.info().when, 0, first.bytes()).path;
    const QString b = keepExport(dir.path(), second.info().when, 1, second.bytes()).path;
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    const QStringList read = summaries(listHistory(dir.path()));
    QCOMPARE(read.size(), 2);
    // An index of the version that could not read threshold tests is read past.
    const QString index = QDir(dir.path()).filePath(HistoryIndexName.toString());
    QJsonObject top = QJsonDocument::fromJson(readAll(index)).object();
    QCOMPARE(top.value(QStringLiteral("indexVersion")).toInt(), 2);
    QJsonObject files = top.value(QStringLiteral("files")).toObject();
    // The loop goes over a copy of the keys, so the entries can be replaced meanwhile. Each one is
    // made to say that its file is unreadable while its size and time stay right: if the old index
    // were believed, both tests would be listed as damaged.
    for (const QString &name : files.keys()) {
        QJsonObject old = files.value(name).toObject();
        old.insert(QStringLiteral("readable"), false);
        old.insert(QStringLiteral("problem"), QStringLiteral("データが異常です"));
        files.insert(name, old);
    }
    top.insert(QStringLiteral("files"), files);
    top.insert(QStringLiteral("indexVersion"), 1);
    QVERIFY(writeFile(index, QJsonDocument(top).toJson()));
    // The same summaries as at first mean that the older version number alone was enough to have
    // both files read again.
    QCOMPARE(summaries(listHistory(dir.path())), read);

    // An index entry of the same size and time of change is taken without reading the file:
    // the values of one location changed in place are not seen ...
    QFile file(a);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    const QByteArray bytes = file.readAll();
    QByteArray changed = bytes;
    const qsizetype at = changed.indexOf("\"sensitivityDb\": ");
    QVERIFY(at > 0);
    // The text searched for is 17 characters long: 13 letters, two quotes, a colon and a space.
    // The changed character is thus the first one of the value. A 1 becomes 2 and anything else
    // becomes 1, so 24 would turn into 14; there is always a change and the size stays the same.
    changed[at + 17] = changed[at + 17] == '1' ? '2' : '1';
    QVERIFY(file.seek(0) && file.write(changed) == changed.size() && file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(summaries(listHistory(dir.path())), read);
    // ... until its time of change differs: then the file is read, found damaged, and listed
    // as unreadable with its name, the other test still listed.
    QVERIFY(file.open(QIODevice::ReadWrite) &&
            file.setFileTime(modified.addSecs(2), QFileDevice::FileModificationTime));
    file.close();
    const std::vector<HistoryEntry> now = listHistory(dir.path());
    QCOMPARE(now.size(), size_t(2));
    QVERIFY(now.at(0).readable);
    QCOMPARE(now.at(0).pattern, QStringLiteral("10-2"));
    QVERIFY(!now.at(1).readable);
    QCOMPARE(now.at(1).fileName, QFileInfo(a).fileName());
    QCOMPARE(historytext::test(now.at(1)), QStringLiteral("読み込めません"));
    // For an entry that cannot be read, the figure's text is the reason.
    QCOMPARE(historytext::figure(now.at(1)), QStringLiteral("データが異常です"));
    // A cut-off file too; nothing is deleted.
    QVERIFY(writeFile(a, bytes.chopped(40)));
    // The cut file has another size than its index entry, so it is read again whatever its time
    // says.
    const std::vector<HistoryEntry> cut = listHistory(dir.path());
    QVERIFY(!cut.at(1).readable);
    QVERIFY(!cut.at(1).problem.isEmpty());
    QVERIFY(QFile::exists(a) && QFile::exists(b));
}

// A count of misses is written without decimals and a mean with one. The value 27.25 lies exactly
// between two tenths, and the expected text rounds it up to 27.3.
void TestHistory::figure_ofEitherKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("figure");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("text");
    QTest::newRow("screening") << int(TestKind::Screening) << 12.0 << "8×6"
                               << "認識できなかった点 12";
    QTest::newRow("threshold") << int(TestKind::Threshold) << 27.25 << "24-2"
                               << "平均感度 27.3 dB";
}

void TestHistory::figure_ofEitherKind()
{
    QFETCH(int, kind);
    QFETCH(double, figure);
    QFETCH(QString, test);
    QFETCH(QString, text);
    // The entry is filled by hand with both a grid and a pattern, so its kind alone decides which
    // of them is shown and how the figure is worded.
    HistoryEntry entry;
    entry.readable = true;
    entry.kind = TestKind(kind);
    entry.columns = 8;
    entry.rows = 6;
    entry.pattern = QStringLiteral("24-2");
    entry.figure = figure;
    QCOMPARE(historytext::test(entry), test);
    QCOMPARE(historytext::figure(entry), text);
}

void TestHistory::copy_byteForByteWithoutOverwriting()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString history = dir.filePath(QStringLiteral("history"));
    const QString target = dir.filePath(QStringLiteral("usb"));
    QVERIFY(QDir().mkpath(history) && QDir().mkpath(target));
    QVERIFY(makeMixedHistory(history));
    const QString taken =
        QDir(target).filePath(QStringLiteral("2024-04-15_140327_right.ovfx.json"));
    // A file of the same name with other content waits in the target folder, so the copy of the
    // April test has to find another name.
    QVERIFY(writeFile(taken, "mine"));
    std::vector<HistoryEntry> entries = listHistory(history);
    // The April test, the stopped one and a broken file.
    const std::vector<HistoryEntry> chosen{entries.at(3), entries.at(1), entries.at(4)};

    const HistoryCopy copy = copyHistoryFiles(chosen, target);
    QCOMPARE(copy.error, QString());
    QCOMPARE(copy.copied, 2);
    // A file that cannot be read is named among the skipped ones. It is not an error and does not
    // keep the others from being copied.
    QCOMPARE(copy.skipped, QStringList{QStringLiteral("broken.ovfx.json")});
    // The copy of April takes the suffix that keeping a test would use. The index that listing
    // left in the history folder is not copied along.
    QCOMPARE(namesIn(target), QStringList({QStringLiteral("2024-04-15_140327_right.ovfx.json"),
                                           QStringLiteral("2024-04-15_140327_right_2.ovfx.json"),
                                           QStringLiteral("2024-05-20_083000_right.ovfx.json")}));
    QCOMPARE(readAll(taken), QByteArray("mine"));
    QCOMPARE(readAll(QDir(target).filePath(QStringLiteral("2024-04-15_140327_right_2.ovfx.json"))),
             readAll(chosen.at(0).path));
    QCOMPARE(readAll(QDir(target).filePath(QStringLiteral("2024-05-20_083000_right.ovfx.json"))),
             readAll(chosen.at(1).path));
}

// The history, its model and its filter need no window, so a plain QCoreApplication does and the
// test runs without a display. The moc file has to be included because the class with Q_OBJECT is
// defined in a source file.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
