#pragma once

#include "model/linelist.h"
#include "results/report.h"
#include "run/testrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// The history: every test that ended is kept as an OVFX file of its own, with the content of
// the export, in one folder. A file is named by the test's start, in the local time it
// started at, and its eye, "2024-04-15_140327_right.ovfx.json", so that the names sort by
// time; a name already taken, by this program or another one running at the same time, gets
// "_2", "_3" and so on before the ending. The folder is never cleaned by the program: a file
// it cannot read is listed as unreadable and left alone. Hidden files are not listed: the
// index of summaries is one.

/// The kind of test a kept file holds.
enum class TestKind
{
    Screening, ///< marks seen or missed on a grid
    Threshold, ///< a sensitivity in dB at each point of a pattern
};

/// One file of the history folder, as the history lists it.
struct HistoryEntry
{
    QString path;     ///< the file, with its folder
    QString fileName; ///< the file's name without its folder
    bool readable = false;
    QString problem; ///< why the file cannot be read, for the user; empty when readable

    TestKind kind = TestKind::Screening;
    QDateTime start; ///< the test's start, with its offset from UTC
    int side = 0;    ///< 0 right eye, 1 left eye, as the eye box's items
    int columns = 0; ///< grid columns of a screening test
    int rows = 0;    ///< grid rows of a screening test
    QString pattern; ///< the pattern of a threshold test, "24-2" or "10-2"
    /// The result in one figure: misses for a screening test, the mean sensitivity in dB for a
    /// threshold test.
    double figure = 0;
    bool checksOn = false;          ///< the test ran with the reliability checks
    bool reliabilityFailed = false; ///< the checks crossed their cut-offs
    bool stopped = false;           ///< the user stopped the test before its end
    int shownMarks = 0;             ///< grid marks shown and judged
    int plannedMarks = 0;           ///< grid marks planned; 0 when a stopped test does not say
};

/// "history" in the program's data folder for this user (QStandardPaths::AppDataLocation).
QString defaultHistoryFolder();

/// The name of a kept file: the start in its own local time, the eye (side 0 right, 1 left)
/// and, from the second attempt on, the attempt's number.
QString historyFileName(const QDateTime &start, int side, int attempt = 1);

/// Where a kept file went, or why it could not be written.
struct KeepResult
{
    QString path;  ///< the file written; empty on failure
    QString error; ///< the system's reason; empty on success

    bool ok() const { return !path.isEmpty(); }
};

/// Writes bytes to a new file in folder, made if missing, named baseName with ".ovfx.json",
/// or with "_2", "_3" ... before it when the name is taken. The name is claimed so that no
/// other program takes it at the same time, and the bytes are written all or nothing: on
/// failure nothing is left and no other file is touched.
KeepResult writeNewOvfxFile(const QString &folder, const QString &baseName,
                            const QByteArray &bytes);

/// Keeps the record of an ended test in folder, as the export writes it.
KeepResult keepTest(const QString &folder, const TestRecord &record);

/// Keeps an export's bytes in folder as the file of a test that started at start, with the
/// eye of side (0 right, 1 left).
KeepResult keepExport(const QString &folder, const QDateTime &start, int side,
                      const QByteArray &bytes);

/// The entry of one file; a file that cannot be read gives an unreadable entry with the reason.
HistoryEntry readHistoryEntry(const QString &path);

/// The hidden file in the history folder that keeps the summary of every file, so that only
/// new and changed files are read when the history is listed.
inline constexpr QStringView HistoryIndexName = u".index.json";

/// Every file in folder but hidden ones and folders, newest test first; files that cannot be
/// read come last, by name. A missing folder is an empty history. Summaries are taken from
/// the folder's index for the files that have not changed since; the index is then brought up
/// to date when the folder takes it.
std::vector<HistoryEntry> listHistory(const QString &folder);

/// A kept screening test read back, or why the file gives none: a message that names the file.
struct KeptRecord
{
    std::optional<TestRecord> record;
    QString refusal;
    QByteArray bytes; ///< the file as read, for a copy of it
};

/// The record in the bytes of an OVFX file that Pomerand wrote, with the presentations in the
/// order shown, their kinds, cells and answers, the settings and how the test ended; places on
/// the screen and the moments of the marks are not read back.
KeptRecord parseKeptRecord(const QByteArray &bytes, const QString &fileName);

/// Reads the file at path as parseKeptRecord does.
KeptRecord readKeptRecord(const QString &path);

/// The miss lines of the record: its judged grid marks that were not answered, in order.
LineList keptMisses(const TestRecord &record);

/// The report of a screening test as the test wrote it: header, miss lines and summary line.
LineList keptReport(const TestRecord &record, const DateTimeFormats &formats);

/// What became of copying kept files into a folder.
struct HistoryCopy
{
    int copied = 0;      ///< files written
    QStringList skipped; ///< names of files left out because they cannot be read
    QString error;       ///< the system's reason when a copy failed; the copying stopped there
};

/// Copies the readable ones of the entries into folder as OVFX files under their own names
/// (as writeNewOvfxFile names them when taken), each written all or nothing.
HistoryCopy copyHistoryFiles(const std::vector<HistoryEntry> &entries, const QString &folder);

/// Texts of the history, as its window shows them.
namespace historytext {

/// The headings of the list's columns, in order.
QStringList columnTitles();
/// The start's date and time in the user's formats; empty for an unreadable file.
QString date(const HistoryEntry &entry, const DateTimeFormats &formats);
/// "右目" or "左目"; empty for an unreadable file.
QString eye(const HistoryEntry &entry);
/// The grid, "8×6", or the pattern; UnreadableText for an unreadable file.
QString test(const HistoryEntry &entry);
/// The result in one figure, "認識できなかった点 5" or "平均感度 27.3 dB"; for an
/// unreadable file why it cannot be read.
QString figure(const HistoryEntry &entry);
/// "基準内" or "基準を超えた" when the checks were on; empty otherwise.
QString reliability(const HistoryEntry &entry);
/// "停止 (48点中6点)" for a stopped test, "停止 (6点)" when the plan is unknown; empty otherwise.
QString stopped(const HistoryEntry &entry);

/// What the list says of a file it cannot read.
inline constexpr QStringView UnreadableText = u"読み込めません";
/// Message when the history is asked for while marks are being presented.
inline constexpr QStringView DuringTestMessage = u"テスト中は履歴を開けません";
/// Message when an action needs a selection and there is none.
inline constexpr QStringView NothingChosenMessage = u"結果を選んで下さい";
/// Message when 表示 is asked for with more than one test chosen.
inline constexpr QStringView OneToShowMessage = u"表示する結果を1つだけ選んで下さい";

/// The message when a test that ended could not be kept, with the system's reason, asking
/// whether to save it elsewhere.
QString keepFailure(const QString &reason);
/// The question when the program is quitting with a test that could not be kept.
QString unkeptQuitQuestion();
/// The question before count files go to the wastebasket.
QString deleteQuestion(int count);
/// The message when a file could not be moved to the wastebasket.
QString deleteFailure(const QString &fileName, const QString &reason);
/// The message when some chosen files were not copied because they cannot be read.
QString skippedMessage(const QStringList &fileNames);

} // namespace historytext
