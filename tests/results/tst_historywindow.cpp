/*
 * Drives the main window and its history window through a scripted platform, and checks that ended
 * tests are kept, listed, shown, compared, exported and deleted. Answers, file names and dialog
 * handlers are queued before the action that uses them, and are taken in the order queued. A
 * dialog opened from the history window therefore has its handler queued while that window is
 * already open. Tests either run marks through the form or put scripted results straight into the
 * history folder. What a handler sees is stored outside it and compared after the dialog has
 * closed.
 */
#include "app/Unit1.h"
#include "app/UnitGuide.h"
#include "app/startup.h"
#include "faultyfiles.h"
#include "linelisttesting.h"
#include "mainwindowtesting.h"
#include "results/ReportU.h"
#include "results/comparewindow.h"
#include "results/history.h"
#include "results/historymodel.h"
#include "results/historywindow.h"
#include "results/ovfxexport.h"
#include "results/resultfile.h"
#include "scriptedexports.h"
#include "scriptedplatform.h"
#include "thresholdfixtures.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened reads the same as an empty one, so callers that need to know the
// file exists also compare its content or check that it is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or replaces its content. A short write counts as failure, and the file is
// closed when the function returns, so it can be read at once. The folder must already exist.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The files in a folder, but hidden ones such as the history's index.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Two exports of one test may differ in their id, so it is dropped before they are compared;
// everything else must still agree.
QJsonObject withoutId(const QByteArray &bytes)
{
    QJsonObject object = exportObject(bytes);
    object.remove(QStringLiteral("id"));
    return object;
}

// What the user saw when the report window opened.
struct ReportSeen
{
    // Stays false until the handler queued by readReport is given the form's own report window, so
    // a report that never opened can be told from an empty one.
    bool opened = false;
    LineList lines;
    QStringList reliability;
    QImage picture; // the test area
};

// A main window shown on a scripted platform, with helpers that act as the user. The queued
// handlers hold a pointer to the fixture, so it must outlive every dialog it scripts. Tests check
// ready() before going on.
class Fixture
{
public:
    Fixture()
    {
        showAtStartUp(form);
        m_ready = showWithArea(form, QSize(800, 600));
        ui(form).R1->setChecked(false); // row order, so the marks come in a known order
    }

    bool ready() const { return m_ready; }

    /// Grid of 8 by 6 cells with exactly the given cells in the test range.
    void range(const QList<QPoint> &cells)
    {
        // The first entry of each box gives the 8 by 6 grid that the cell coordinates refer to, so
        // both are set before the mask is.
        ui(form).CBoxRnum->setCurrentIndex(0);
        ui(form).CBoxSize->setCurrentIndex(0);
        // Starting from an empty mask drops the cells of an earlier call. The mask is indexed by
        // column, then row: the cell {3, 1} is column 3, row 1.
        TargetMask mask = emptyMask();
        for (const QPoint &cell : cells)
            mask[cell.x()][cell.y()] = true;
        form.setCheckedTarget(mask);
    }

    /// The user reads the report window and closes it.
    void readReport()
    {
        // Only queues the handler; the report is read when its window opens. Any dialog that opens
        // earlier must have its own handler queued before this call, or it would take this one.
        platform.modalScript.enqueue([this](QDialog *dialog) {
            report.opened = dialog == ui(form).FormReport;
            report.lines = ui(form).FormReport->lines();
            report.reliability = ui(form).FormReport->reliability();
            report.picture = form.testArea().image();
            return int(QDialog::Rejected);
        });
    }

    /// Runs one test through the window to its end, or stops it after stopAfter ticks: the
    /// user answers every grid mark but those of the missed cells, and the checks as a
    /// careful user does.
    void runTest(const QList<QPoint> &cells, const QList<QPoint> &missed, int stopAfter = -1)
    {
        // Sets up the cells, queues the handlers for three dialogs, starts the test and then plays
        // one tick after another. Missed cells are a subset of the cells, in the same column and
        // row order.
        range(cells);
        // Cleared so that what an earlier run left cannot pass for the report of this one.
        report = ReportSeen();
        for (int step = 0; step < 2; ++step)
            platform.modalScript.enqueue([this](QDialog *) {
                // Two dialogs come before the first mark, and the guide's button is pressed in
                // each. The report handler is queued after them because its window opens last.
                ui(form).FormGuide->Button1->click();
                return int(QDialog::Accepted);
            });
        readReport();
        ui(form).Button1->click();
        // The limit of 500 ticks ends the loop should the test never finish, so that a failure
        // shows in the checks instead of hanging the run.
        for (int tick = 0; tick < 500 && form.testRun().isPresenting(); ++tick) {
            // Compared before the tick is played: with stopAfter 2, ticks 0 and 1 each show a
            // mark, then the button that started the test stops it. The default of -1 never
            // matches.
            if (tick == stopAfter) {
                ui(form).Button1->click();
                break;
            }
            // The timer's handler is called directly, so no real time passes between marks.
            form.Timer1Timer();
            // This tick may be the one that ends the test. The last presentation would then be one
            // already dealt with, and must not be answered again.
            if (!form.testRun().isPresenting())
                break;
            const Presentation &shown = form.testRun().record().presentations.last();
            // Grid marks are seen unless listed as missed, and reshown marks are always seen. Any
            // other kind gets no click, as a click there would be a false answer.
            const bool seen = shown.kind == PresentationKind::Grid
                                  ? !missed.contains(QPoint(shown.column, shown.row))
                                  : shown.kind == PresentationKind::Reshown;
            // A click comes a while after the mark appeared: one in its first 150 ms would
            // answer the mark before it.
            later(400);
            if (seen)
                QTest::mouseClick(ui(form).ImgTarget, Qt::LeftButton, {}, QPoint(2, 2));
            // With the 400 ms above, each tick takes 2000 ms on the steady clock, whether or not
            // the mark was answered.
            later(1600);
        }
    }

    /// Time moves on by ms on the steady clock, which times the marks and the clicks; the
    /// system clock, which names the kept files, is left to each test.
    void later(int ms) { platform.elapsed += ms; }

    /// Opens the history window and hands it to look, which closes it.
    void openHistory(const std::function<void(HistoryWindow *)> &look)
    {
        // The function is copied into the handler, which may outlive the caller's argument. If
        // another kind of dialog opens, look is not called, and the caller's variables keep their
        // starting values for its checks to catch.
        platform.modalScript.enqueue([look](QDialog *dialog) {
            auto *window = qobject_cast<HistoryWindow *>(dialog);
            if (window)
                look(window);
            return int(QDialog::Rejected);
        });
        // Returns only after the window has been handled, so callers may let look capture their
        // locals by reference and read them straight afterwards.
        historyItem()->trigger();
    }

    QAction *historyItem() const
    {
        return form.menuBar()->findChild<QAction *>(QStringLiteral("H1"));
    }

    // Declared before the form, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the platform is there for the form's whole life.
    ScriptedPlatform platform;
    TFormMain form{platform};
    ReportSeen report;

private:
    bool m_ready = false;
};

// The texts of one column, top to bottom, as listed.
QStringList column(const HistoryWindow *window, int column)
{
    QStringList texts;
    // This is the model the view shows, so the rows come in the current sort order and without
    // those filtered out.
    const QAbstractItemModel *model = window->List->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Chooses the listed rows as the user does with the mouse and Ctrl.
void chooseRows(HistoryWindow *window, const QList<int> &rows)
{
    QItemSelectionModel *selection = window->List->selectionModel();
    // The old choice goes first, because each select below only adds to what is chosen. Row
    // numbers refer to the list as sorted at this moment, so they must be worked out anew after a
    // sort, a filter or a deletion.
    selection->clearSelection();
    for (int row : rows)
        selection->select(window->List->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void clickHeader(HistoryWindow *window, int section)
{
    // Clicks go to the header's viewport, three pixels inside the section's left edge, so the sort
    // is set off by the same path as a user's click.
    QHeaderView *header = window->List->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 3, 3));
}

/// Keeps a scripted test of the worked example's right eye, or the left eye, started at
/// start and missing the cells, as the window would; the path, or empty on failure.
QString keepScripted(const QString &folder, const QDateTime &start, const QList<QPoint> &missed,
                     bool left = false)
{
    // Builds the result without a window, which is quicker than runTest and lets each test choose
    // its date.
    TestStart setup = workedExampleStart();
    if (left) {
        // The side and the header's eye text both say which eye was tested, so they are changed
        // together.
        setup.side = -1;
        setup.header.eye = QStringLiteral("左目");
    }
    TestRun run;
    FakeClock clock;
    // The start time decides the kept file's name and its place in the list: a right eye's test
    // started on 2026-10-15 at 10:00 is kept as 2026-10-15_100000_right.ovfx.json.
    clock.now = start;
    runScripted(run, clock, wholeMask(8), setup, missingCells(missed));
    return keepTest(folder, run.record()).path;
}

/// Makes the environment's home and data folder those of a temporary folder while it lives,
/// so that the wastebasket is one of its own.
class TemporaryHome
{
public:
    // The old values are read before either variable is changed. The environment belongs to the
    // whole process, so an object of this class is made before the form that is to use it.
    TemporaryHome()
        : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME")),
          m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        // The wastebasket is made in the data folder, which must be there.
        QDir(m_dir.path()).mkdir(QStringLiteral("data"));
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    }
    // Runs before the members are destroyed, so the environment no longer points into the
    // temporary folder when that is removed.
    ~TemporaryHome()
    {
        qputenv("HOME", m_home);
        // An unset variable and an empty one both read as an empty array, so the flag decides
        // between putting the value back and unsetting it.
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_data);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Where the desktop's trash rules put deleted files: in Trash/files under the data folder that
    // the constructor set.
    QString trashFiles() const { return m_dir.filePath(QStringLiteral("data/Trash/files")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_data;
    bool m_hadData;
};

} // namespace

// Qt Test runs the private slots in the order declared. The slot ending in _data is not a test: it
// fills the table of rows for the test that shares its name.
class TestHistoryWindow : public QObject
{
    Q_OBJECT
private slots:
    void menuItem_inTheFileMenu();
    void endedTests_eachKeptOnce();
    void keepFailure_saysWhyAndOffersSavingElsewhere_data();
    void keepFailure_saysWhyAndOffersSavingElsewhere();
    void quitWithUnkeptTest_asksFirst();
    void history_listsSortsAndFilters();
    void show_theReportAsItWasAtTheEnd();
    void show_unreadableFileSaysWhy();
    void show_screeningAfterThresholdTest();
    void compare_oneEyeOpensTheComparison();
    void compare_differentEyesRefused();
    void compare_thresholdTestsGoToTheComparison();
    void delete_toTheWastebasketAfterAsking();
    void export_copiesTheChosenIntoAFolder();
    void duringTest_refused();
};

void TestHistoryWindow::menuItem_inTheFileMenu()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    auto *file = form.menuBar()->findChild<QMenu *>(QStringLiteral("MnuFile"));
    QVERIFY(file);
    const QList<QAction *> items = file->actions();
    const auto at = std::find_if(items.begin(), items.end(), [](const QAction *a) {
        return a->objectName() == QStringLiteral("H1");
    });
    QVERIFY(at != items.end());
    QCOMPARE((*at)->text(), QStringLiteral("履歴(&H)..."));
    // The entry's place matters as well as its presence: it must come directly after C2.
    QCOMPARE((*(at - 1))->objectName(), QStringLiteral("C2"));
}

void TestHistoryWindow::endedTests_eachKeptOnce()
{
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    f.runTest({{0, 0}, {3, 1}, {7, 5}}, {{3, 1}});
    QVERIFY(f.report.opened);
    // The first seven lines are passed over; what is left must be exactly the one missed cell,
    // column 3 and row 1, and the count of one.
    QCOMPARE(f.report.lines.mid(7),
             LineList(QStringList({"    3,    1", "    1 個の点が認識できませんでした"})));
    const QString folder = f.platform.historyFolder();
    // Tests keep their tests in a folder of their own, never in the user's.
    QVERIFY2(!folder.startsWith(QFileInfo(defaultHistoryFolder()).path()), qPrintable(folder));
    // Exactly one file, named after the platform's clock at 14:03:27 and the right eye. A test
    // kept twice would show here as a second name.
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("2024-04-15_140327_right.ovfx.json")});
    // The kept file holds what the export writes.
    const QString exported = dir.filePath(QStringLiteral("e.ovfx.json"));
    f.platform.exportNames.enqueue(exported);
    ui(f.form).E1->trigger();
    const QByteArray kept = readAll(QDir(folder).filePath(namesIn(folder).first()));
    QCOMPARE(withoutId(kept), withoutId(readAll(exported)));

    // A stopped test is kept too, and says so; nothing was asked.
    f.platform.clock = f.platform.clock.addSecs(120);
    // Stopped after two of the three cells were shown, which gives the count in the text checked
    // below.
    f.runTest({{0, 0}, {3, 1}, {7, 5}}, {}, 2);
    QVERIFY(f.report.opened);
    QCOMPARE(namesIn(folder), QStringList({QStringLiteral("2024-04-15_140327_right.ovfx.json"),
                                           QStringLiteral("2024-04-15_140527_right.ovfx.json")}));
    // Read back from the file and not from the form, so this proves the stop was written to the
    // history.
    const HistoryEntry stopped = readHistoryEntry(
        QDir(folder).filePath(QStringLiteral("2024-04-15_140527_right.ovfx.json")));
    QVERIFY(stopped.stopped);
    QCOMPARE(historytext::stopped(stopped), QStringLiteral("停止 (3点中2点を表示)"));
    QCOMPARE(f.platform.questions, QStringList());
    QCOMPARE(f.platform.messages, QStringList());
}

void TestHistoryWindow::keepFailure_saysWhyAndOffersSavingElsewhere_data()
{
    // Both rows make keeping fail, but at different points: on the full disk the folder exists and
    // holds an earlier test, while in the other row the folder cannot even be made.
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("full disk") << true;
    QTest::newRow("a file where the folder should be") << false;
}

// The history cannot take the test: the user is told why and saves it elsewhere; earlier
// files stay whole, and quitting then asks nothing.
void TestHistoryWindow::keepFailure_saysWhyAndOffersSavingElsewhere()
{
    QFETCH(bool, fullDisk);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Declared before the fixture, so it is destroyed after the form whose history folder lies on
    // it.
    DiskFolder disk;
    QString earlier;
    QByteArray earlierBytes;
    Fixture f;
    QVERIFY(f.ready());
    if (fullDisk) {
        disk = makeDiskFolder(dir.path(), 64 * 1024);
        // A machine that cannot provide such a disk skips this row; an error while making it fails
        // the test.
        if (!disk.skip.isEmpty())
            QSKIP(qPrintable(disk.skip));
        QVERIFY2(disk.error.isEmpty(), qPrintable(disk.error));
        f.platform.history = disk.path + QStringLiteral("/history");
        // Kept while there is still room, so that the failed attempt later has a file it could
        // have damaged.
        earlier =
            keepScripted(f.platform.history, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), {{1, 1}});
        QVERIFY(!earlier.isEmpty());
        earlierBytes = readAll(earlier);
        // Takes up the remaining space, so the next result has nowhere to go.
        QVERIFY(disk.tmpfs->fill(disk.path + QStringLiteral("/filler")));
    } else {
        // A plain file named data stands where the parent folder would be, so data/history cannot
        // be created.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("data")), "not a folder"));
        f.platform.history = dir.filePath(QStringLiteral("data/history"));
    }
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.ovfx.json"));
    // Queued before the run because the question comes up as the test ends: Yes accepts saving
    // elsewhere, and the name answers the file dialog that follows.
    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.platform.exportNames.enqueue(elsewhere);
    f.runTest({{0, 0}, {3, 1}}, {{0, 0}});
    QVERIFY(f.report.opened);

    QCOMPARE(f.platform.questions.size(), 1);
    const QString question = f.platform.questions.first();
    const QString head = QStringLiteral("テストの結果を履歴に保存できませんでした。\n");
    const QString tail = QStringLiteral("\n別の場所に保存しますか？");
    QVERIFY2(question.startsWith(head) && question.endsWith(tail), qPrintable(question));
    // The reason stands between the fixed opening and ending and depends on the system, so only
    // its presence is checked: it must be longer than three characters.
    QVERIFY2(question.size() > head.size() + tail.size() + 3, qPrintable(question));
    QCOMPARE(withoutId(readAll(elsewhere)),
             withoutId(ovfxExport(f.form.testRun().record(), freshOvfxExportInfo())));
    if (fullDisk) {
        // Only the earlier file may be listed: a partly written result must not be left behind
        // under a visible name.
        QCOMPARE(namesIn(f.platform.history), QStringList{QFileInfo(earlier).fileName()});
        QCOMPARE(readAll(earlier), earlierBytes);
    }
    // Saved elsewhere: quitting asks nothing.
    QVERIFY(f.form.close());
    QCOMPARE(f.platform.questions.size(), 1);
}

// After a result could not be kept and was not saved elsewhere, closing the main window asks
// again. Each way of answering is tried in turn on the same unsaved result.
void TestHistoryWindow::quitWithUnkeptTest_asksFirst()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("data")), "not a folder"));
    Fixture f;
    QVERIFY(f.ready());
    f.platform.history = dir.filePath(QStringLiteral("data/history"));
    f.platform.answers.enqueue(Platform::Answer::No); // not now
    f.runTest({{0, 0}}, {});
    QVERIFY(f.report.opened);
    QCOMPARE(f.platform.questions.size(), 1);

    // Cancel stays; Yes with the dialog cancelled stays; No quits without saving.
    f.platform.answers.enqueue(Platform::Answer::Cancel);
    // close() gives false when the window refuses to close. The visibility check confirms that it
    // really stayed.
    QVERIFY(!f.form.close());
    QVERIFY(f.form.isVisible());
    f.platform.answers.enqueue(Platform::Answer::Yes);
    f.platform.exportNames.enqueue(QString());
    QVERIFY(!f.form.close());
    QVERIFY(f.form.isVisible());
    f.platform.answers.enqueue(Platform::Answer::No);
    QVERIFY(f.form.close());
    // The first question came from the failed keeping, so it is passed over. The three attempts to
    // quit must each have asked the same thing.
    QCOMPARE(f.platform.questions.mid(1),
             QStringList(3, QStringLiteral("最後のテストの結果は履歴に保存されていません。\n"
                                           "終了する前に別の場所に保存しますか？")));

    // Yes with a name saves, then quits.
    Fixture g;
    QVERIFY(g.ready());
    // The same impossible folder, so this second window also ends up with an unkept test.
    g.platform.history = f.platform.history;
    g.platform.answers.enqueue(Platform::Answer::No);
    g.runTest({{0, 0}}, {{0, 0}});
    const QString saved = dir.filePath(QStringLiteral("saved.ovfx.json"));
    g.platform.answers.enqueue(Platform::Answer::Yes);
    g.platform.exportNames.enqueue(saved);
    QVERIFY(g.form.close());
    QVERIFY(!readAll(saved).isEmpty());
    // One question when keeping failed and one on quitting; saving under a name leads to no
    // further question.
    QCOMPARE(g.platform.questions.size(), 2);
}

void TestHistoryWindow::history_listsSortsAndFilters()
{
    Fixture f;
    QVERIFY(f.ready());
    const QString folder = f.platform.historyFolder();
    // The tests are kept in the order April, June, May, so a list that merely followed the order
    // of writing would not pass the sorting checks.
    QVERIFY(
        !keepScripted(folder, QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)), {{0, 0}}).isEmpty());
    QVERIFY(!keepScripted(folder, QDateTime(QDate(2024, 6, 2), QTime(8, 0)), {}, true).isEmpty());
    QVERIFY(!keepScripted(folder, QDateTime(QDate(2024, 5, 9), QTime(19, 30)), {{0, 0}, {1, 0}})
                 .isEmpty());
    // Breaks off inside the JSON, so the file has no readable date or eye. It must still be
    // listed, with the reason in the result column.
    QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("damaged.ovfx.json")), "{\"ovfx"));

    QStringList dates;
    QStringList titles;
    QStringList byEye;
    QStringList oldestFirst;
    QStringList leftOnly;
    QStringList rightOnly;
    QStringList results;
    f.openHistory([&](HistoryWindow *window) {
        // A failed check inside this function leaves only the function, not the test. The lists
        // then stay empty, so the comparisons after it fail as well.
        QCOMPARE(window->windowTitle(), QStringLiteral("履歴"));
        for (int c = 0; c < HistoryModel::ColumnCount; ++c)
            titles << window->List->model()->headerData(c, Qt::Horizontal).toString();
        dates = column(window, HistoryModel::Date);
        results = column(window, HistoryModel::Result);
        clickHeader(window, HistoryModel::Eye);
        byEye = column(window, HistoryModel::Eye);
        // Coming from another column, the first click on the date sorts oldest first; the second,
        // below, turns it round, so the filtered lists are read newest first.
        clickHeader(window, HistoryModel::Date);
        oldestFirst = column(window, HistoryModel::Date);
        clickHeader(window, HistoryModel::Date);
        // Entry 2 leaves the left eye and entry 1 the right. The damaged file stays in both lists,
        // since its eye is not known.
        choose(window->EyeBox, 2);
        leftOnly = column(window, HistoryModel::Date);
        choose(window->EyeBox, 1);
        rightOnly = column(window, HistoryModel::Date);
    });
    QCOMPARE(titles, QStringList({"日時", "目", "検査", "結果", "信頼性", "停止", "ファイル名"}));
    // Newest first without any click. The damaged file has no date and counts as the oldest, so it
    // is last here and first in the reversed order.
    QCOMPARE(dates,
             QStringList({"2024/06/02 8:00:00", "2024/05/09 19:30:00", "2024/04/15 14:03:27", ""}));
    QCOMPARE(results,
             QStringList({"認識できなかった点 0", "認識できなかった点 2", "認識できなかった点 1",
                          "ファイルが壊れているか、OVFX形式ではありません"}));
    // Either direction will do for the eye column; what matters is that equal eyes stand together.
    QVERIFY(byEye == QStringList({"", "右目", "右目", "左目"}) ||
            byEye == QStringList({"左目", "右目", "右目", ""}));
    QCOMPARE(oldestFirst,
             QStringList({"", "2024/04/15 14:03:27", "2024/05/09 19:30:00", "2024/06/02 8:00:00"}));
    QCOMPARE(leftOnly, QStringList({"2024/06/02 8:00:00", ""}));
    QCOMPARE(rightOnly, QStringList({"2024/05/09 19:30:00", "2024/04/15 14:03:27", ""}));
    QVERIFY(f.platform.messages.isEmpty());
    // Listing removed nothing, the damaged file included.
    QCOMPARE(namesIn(folder).size(), 4);
}

// Two tests run; the earlier one, shown from the history, is the report, panel and picture
// it was at its end, and saving and exporting work from there.
void TestHistoryWindow::show_theReportAsItWasAtTheEnd()
{
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ui(f.form).C1->trigger(); // the reliability checks on
    f.runTest({{0, 0}, {3, 1}, {7, 5}, {2, 2}, {5, 3}}, {{3, 1}, {5, 3}});
    // A copy, because the next run clears and refills the fixture's report.
    const ReportSeen first = f.report;
    QVERIFY(first.opened);
    QVERIFY(!first.reliability.isEmpty());
    const QString savedThen = dir.filePath(QStringLiteral("then.txt"));
    f.platform.saveNames.enqueue(savedThen);
    ui(f.form).S1->trigger();
    ui(f.form).C1->trigger(); // off again
    // A later day puts the second test above the first in the list, so the first becomes row 1.
    f.platform.clock = QDateTime(QDate(2024, 4, 16), QTime(10, 0));
    choose(ui(f.form).CBoxSide, 1);
    f.runTest({{1, 1}, {6, 4}}, {{6, 4}});
    QVERIFY(f.report.opened);
    // Shows that the two reports differ. Otherwise the later match with the first could come from
    // a window that was never updated.
    QVERIFY(f.report.lines != first.lines);

    f.report = ReportSeen();
    const QString savedNow = dir.filePath(QStringLiteral("now.txt"));
    const QString exported = dir.filePath(QStringLiteral("again.ovfx.json"));
    // In the report window the user saves and exports before closing it.
    const auto readSaveAndExport = [&](QDialog *dialog) {
        f.report.opened = dialog == ui(f.form).FormReport;
        f.report.lines = ui(f.form).FormReport->lines();
        f.report.reliability = ui(f.form).FormReport->reliability();
        f.report.picture = f.form.testArea().image();
        f.platform.saveNames.enqueue(savedNow);
        ui(f.form).FormReport->S1->trigger();
        f.platform.exportNames.enqueue(exported);
        ui(f.form).FormReport->E1->trigger();
        return int(QDialog::Rejected);
    };
    f.openHistory([&](HistoryWindow *window) {
        // Queued here and not earlier: the history window takes the first handler in the queue,
        // and the report window opens only on the click below.
        f.platform.modalScript.enqueue(readSaveAndExport);
        chooseRows(window, {1});
        window->ShowButton->click();
    });
    QVERIFY(f.report.opened);
    QCOMPARE(f.report.lines, first.lines);
    QCOMPARE(f.report.reliability, first.reliability);
    QVERIFY(f.report.picture == first.picture);
    QCOMPARE(readAll(savedNow), readAll(savedThen));
    const QString folder = f.platform.historyFolder();
    // Equal byte for byte, id included: exporting a test shown from the history gives the kept
    // file's own content, not a fresh export of its record.
    QCOMPARE(readAll(exported),
             readAll(QDir(folder).filePath(QStringLiteral("2024-04-15_140327_right.ovfx.json"))));
    // The second test had set this to 1; showing the first puts it back to that test's side.
    QCOMPARE(ui(f.form).CBoxSide->currentIndex(), 0);
    QVERIFY(f.platform.messages.isEmpty());
}

void TestHistoryWindow::show_unreadableFileSaysWhy()
{
    Fixture f;
    QVERIFY(f.ready());
    const QString folder = f.platform.historyFolder();
    QVERIFY(QDir().mkpath(folder));
    // Valid JSON, but an array, so the file is refused for its form even though it parses.
    QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("x.ovfx.json")), "[1, 2]"));
    f.openHistory([](HistoryWindow *window) {
        window->ShowButton->click(); // nothing chosen
        chooseRows(window, {0});
        window->ShowButton->click();
    });
    QCOMPARE(f.platform.messages,
             QStringList({QStringLiteral("結果を選んで下さい"),
                          QStringLiteral("ファイルが壊れているか、OVFX形式ではありません\n"
                                         "x.ovfx.json")}));
    // Only the history window itself was opened: neither the click with nothing chosen nor the
    // unreadable file led to a report.
    QCOMPARE(f.platform.modalDialogs.size(), 1);
}

// A screening test shown from the history after a threshold test is the one saved and
// exported, not the threshold test before it.
void TestHistoryWindow::show_screeningAfterThresholdTest()
{
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = f.platform.historyFolder();
    const QString screening =
        keepScripted(folder, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), {{1, 1}});
    QVERIFY(!screening.isEmpty());

    // This menu entry sets up a threshold test, which runs on its own timer. Its two opening
    // dialogs are simply accepted.
    f.form.menuBar()->findChild<QAction *>(QStringLiteral("T24"))->trigger();
    for (int step = 0; step < 2; ++step)
        f.platform.modalScript.enqueue([](QDialog *) { return int(QDialog::Accepted); });
    f.readReport();
    ui(f.form).Button1->click();
    for (int onset = 0; onset < 3; ++onset) {
        // The steady clock jumps straight to the moment the next mark is due before the timer's
        // handler is called, so three marks are shown without waiting.
        f.platform.elapsed = f.form.thresholdRun().nextOnsetMs();
        f.form.OnsetTimerTimer();
    }
    // Stops the threshold test early, and its report opens at once. That makes it the test on
    // show, which the history must then replace.
    ui(f.form).Button1->click();
    QVERIFY(f.report.opened);
    QVERIFY(f.form.thresholdOnShow());

    f.report = ReportSeen();
    f.openHistory([&](HistoryWindow *window) {
        f.readReport();
        // The threshold test was kept too and is newer than March 2024, so the screening test is
        // row 1.
        chooseRows(window, {1});
        window->ShowButton->click();
    });
    QVERIFY(f.report.opened);
    const KeptRecord kept = readKeptRecord(screening);
    QVERIFY(kept.record);
    // The expected lines are made from the kept file itself, so they hold whatever the threshold
    // report showed before.
    QCOMPARE(f.report.lines, keptReport(*kept.record, f.platform.formats));
    QVERIFY(!f.form.thresholdOnShow());
    const QString exported = dir.filePath(QStringLiteral("again.ovfx.json"));
    f.platform.exportNames.enqueue(exported);
    ui(f.form).E1->trigger();
    QCOMPARE(readAll(exported), readAll(screening));
    QVERIFY(f.platform.messages.isEmpty());
}

void TestHistoryWindow::compare_oneEyeOpensTheComparison()
{
    Fixture f;
    QVERIFY(f.ready());
    const QString folder = f.platform.historyFolder();
    // One list of missed cells for each month from October to December 2026: none, then two, then
    // four. All three tests are of the right eye, so they may be compared.
    const QList<QList<QPoint>> misses{{}, {{2, 1}, {6, 0}}, {{2, 1}, {1, 1}, {2, 2}, {1, 2}}};
    for (int i = 0; i < 3; ++i)
        QVERIFY(!keepScripted(folder, QDateTime(QDate(2026, 10 + i, 15), QTime(10, 3, 27)),
                              misses.at(i))
                     .isEmpty());
    int compared = 0;
    QString title;
    f.openHistory([&](HistoryWindow *window) {
        // Counts the results only if the window that opens is the comparison; otherwise the count
        // stays 0 and the title empty, and the checks below fail.
        f.platform.modalScript.enqueue([&](QDialog *dialog) {
            auto *comparison = qobject_cast<CompareWindow *>(dialog);
            if (comparison) {
                compared = int(comparison->comparison().results.size());
                title = comparison->windowTitle();
            }
            return int(QDialog::Rejected);
        });
        chooseRows(window, {0, 1, 2});
        window->CompareButton->click();
    });
    QCOMPARE(compared, 3);
    QCOMPARE(title, QStringLiteral("結果の比較"));
    QVERIFY(f.platform.messages.isEmpty());
}

void TestHistoryWindow::compare_differentEyesRefused()
{
    Fixture f;
    QVERIFY(f.ready());
    const QString folder = f.platform.historyFolder();
    QVERIFY(!keepScripted(folder, QDateTime(QDate(2026, 10, 15), QTime(10, 0)), {}).isEmpty());
    const QString left =
        keepScripted(folder, QDateTime(QDate(2026, 11, 15), QTime(10, 0)), {}, true);
    QVERIFY(!left.isEmpty());
    f.openHistory([](HistoryWindow *window) {
        chooseRows(window, {0, 1});
        window->CompareButton->click();
        // One row alone is refused for a different reason, so the two messages must come in this
        // order.
        chooseRows(window, {0});
        window->CompareButton->click();
    });
    // The same words as when the files are chosen in the comparison's own dialog.
    // Listed newest first, the left eye's test comes first.
    const ComparisonLoad asFiles = loadComparison(
        {left, QDir(folder).filePath(QStringLiteral("2026-10-15_100000_right.ovfx.json"))});
    QVERIFY(!asFiles.comparison);
    QCOMPARE(
        f.platform.messages,
        QStringList({asFiles.refusal, QStringLiteral("比較するには結果を2つ以上選んで下さい")}));
    // The first file sets the eye, and the message names the one that does not match it. With the
    // left eye's test first, that is the right eye's file.
    QCOMPARE(asFiles.refusal, QStringLiteral("目または分割数が異なる結果は比較できません\n"
                                             "2026-10-15_100000_right.ovfx.json"));
    // Both refusals came as messages; no comparison window was opened.
    QCOMPARE(f.platform.modalDialogs.size(), 1);
}

// The history hands threshold tests to the comparison as it hands any files: what becomes of
// them is what becomes of the same files chosen in the comparison's own dialog.
void TestHistoryWindow::compare_thresholdTestsGoToTheComparison()
{
    Fixture f;
    QVERIFY(f.ready());
    const QString folder = f.platform.historyFolder();
    QStringList paths;
    // The month also serves as the seed, so the two simulated tests get different random
    // sequences. June comes first, which gives the order of the list.
    for (int month : {6, 5}) {
        ThresholdCase scenario;
        scenario.seed = unsigned(month);
        const SimulatedThreshold test(
            scenario, QDateTime(QDate(2026, month, 15), QTime(10, 0), QTimeZone(0)));
        const KeepResult kept = keepExport(folder, test.info().when, 0, test.bytes());
        QVERIFY2(kept.ok(), qPrintable(kept.error));
        paths << kept.path; // newest first, as listed
    }
    // Starts at -1, so that a window that never opened differs from a comparison holding no tests.
    int compared = -1;
    QStringList tests;
    f.openHistory([&](HistoryWindow *window) {
        tests = column(window, HistoryModel::Test);
        f.platform.modalScript.enqueue([&](QDialog *dialog) {
            // Only the threshold comparison is accepted here; the window for screening tests would
            // leave the count at -1.
            if (auto *comparison = qobject_cast<ThresholdCompareWindow *>(dialog))
                compared = int(comparison->comparison().trend.tests.size());
            return int(QDialog::Rejected);
        });
        chooseRows(window, {0, 1});
        window->CompareButton->click();
    });
    QCOMPARE(tests, QStringList({QStringLiteral("24-2"), QStringLiteral("24-2")}));
    // The same threshold comparison the files give when chosen in 結果の比較.
    const ResultsComparisonLoad asFiles = loadResultsComparison(paths);
    QVERIFY2(asFiles.threshold, qPrintable(asFiles.refusal));
    QCOMPARE(compared, 2);
    QCOMPARE(f.platform.messages, QStringList());
}

void TestHistoryWindow::delete_toTheWastebasketAfterAsking()
{
    // Made before the fixture, so the environment is changed before the form exists and put back
    // only after it is gone.
    TemporaryHome home;
    QVERIFY(home.isValid());
    Fixture f;
    QVERIFY(f.ready());
    // The history lies in the same temporary home as the wastebasket, so deleted files stay within
    // the test's own folders.
    f.platform.history = home.path(QStringLiteral("history"));
    const QString folder = f.platform.history;
    const QString older =
        keepScripted(folder, QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)), {{0, 0}});
    const QString newer = keepScripted(folder, QDateTime(QDate(2024, 5, 15), QTime(9, 0)), {});
    QVERIFY(!older.isEmpty() && !newer.isEmpty());
    const QByteArray olderBytes = readAll(older);
    QStringList before;
    QStringList after;
    // One answer for each of the two clicks: the first must leave the list as it was, the second
    // removes the older test.
    f.platform.answers << Platform::Answer::No << Platform::Answer::Yes;
    f.openHistory([&](HistoryWindow *window) {
        chooseRows(window, {1});
        window->DeleteButton->click(); // No
        before = column(window, HistoryModel::File);
        chooseRows(window, {1});
        window->DeleteButton->click(); // Yes
        after = column(window, HistoryModel::File);
    });
    QCOMPARE(f.platform.questions,
             QStringList(2, QStringLiteral("選んだ1件の結果を削除しますか？\n"
                                           "削除した結果はごみ箱に移ります。")));
    // Each question proposes No, so an unthinking press of Enter deletes nothing.
    QCOMPARE(f.platform.preferredAnswers, QList<Platform::Answer>(2, Platform::Answer::No));
    QCOMPARE(before, QStringList({QFileInfo(newer).fileName(), QFileInfo(older).fileName()}));
    QCOMPARE(after, QStringList{QFileInfo(newer).fileName()});
    QCOMPARE(namesIn(folder), QStringList{QFileInfo(newer).fileName()});
    // In the wastebasket, whole, so that it can be put back.
    QCOMPARE(readAll(QDir(home.trashFiles()).filePath(QFileInfo(older).fileName())), olderBytes);
    QVERIFY(f.platform.messages.isEmpty());
}

void TestHistoryWindow::export_copiesTheChosenIntoAFolder()
{
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir target;
    QVERIFY(target.isValid());
    const QString folder = f.platform.historyFolder();
    const QString a = keepScripted(folder, QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27)), {});
    const QString b = keepScripted(folder, QDateTime(QDate(2024, 5, 15), QTime(9, 0)), {{0, 0}});
    const QString c = keepScripted(folder, QDateTime(QDate(2024, 6, 15), QTime(9, 0)), {});
    QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
    QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("zz.ovfx.json")), "{"));
    // Three folder answers serve four clicks, because the click with nothing chosen must not ask
    // for a folder. If it did, it would use up the cancelled answer and shift the others.
    f.platform.folderNames << QString() << target.path() << target.path();
    f.openHistory([](HistoryWindow *window) {
        window->ExportButton->click(); // nothing chosen
        // Newest first, row 0 is the June test and row 2 the April one. May, in row 1, must not be
        // copied, and the unreadable file without a date is row 3.
        chooseRows(window, {0, 2});
        window->ExportButton->click(); // the folder dialog cancelled
        // Cancelling the folder dialog keeps the choice, so the same two rows are exported without
        // choosing them again.
        window->ExportButton->click();
        chooseRows(window, {3});
        window->ExportButton->click(); // only a file that cannot be read
    });
    // Two files in all: the cancelled export and the unreadable file added nothing to the folder.
    QCOMPARE(namesIn(target.path()),
             QStringList({QFileInfo(a).fileName(), QFileInfo(c).fileName()}));
    QCOMPARE(readAll(QDir(target.path()).filePath(QFileInfo(a).fileName())), readAll(a));
    QCOMPARE(readAll(QDir(target.path()).filePath(QFileInfo(c).fileName())), readAll(c));
    QCOMPARE(f.platform.messages,
             QStringList({QStringLiteral("結果を選んで下さい"),
                          QStringLiteral("読み込めないファイルは書き出しませんでした。\n"
                                         "zz.ovfx.json")}));
}

void TestHistoryWindow::duringTest_refused()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}, {1, 0}});
    // Handlers for the two opening dialogs only. None is queued for a report, since the test is
    // still running when this function ends.
    for (int step = 0; step < 2; ++step)
        f.platform.modalScript.enqueue([&f](QDialog *) {
            ui(f.form).FormGuide->Button1->click();
            return int(QDialog::Accepted);
        });
    ui(f.form).Button1->click();
    // One tick puts the first mark on show, so the history is asked for in the middle of a test.
    f.form.Timer1Timer();
    f.historyItem()->trigger();
    QCOMPARE(f.platform.messages, QStringList{QStringLiteral("テスト中は履歴を開けません")});
    // The two dialogs are those from before the first mark; the history window was not opened, and
    // the test goes on presenting.
    QCOMPARE(f.platform.modalDialogs.size(), 2);
    QVERIFY(f.form.testRun().isPresenting());
}

// Supplies main with the application object that the windows need. The include after it is
// required because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
