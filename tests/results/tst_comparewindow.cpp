/*
 * Drives the comparison command of the main form from end to end: the menu item after the load
 * item is triggered, the open dialog's answer comes from a queue, and the window that opens is
 * examined by a queued script. Scripts and file lists have to be queued before the item is
 * triggered, because the whole exchange happens inside that call. What the script sees is copied
 * out while the window is open, and the assertions run on the copies afterwards. Refusals, a
 * cancelled choice and a failed print go the same way and are judged by the messages the platform
 * collected.
 */
#include "app/Unit1.h"
#include "mainwindowtesting.h"
#include "ovfxfixtures.h"
#include "pdfpages.h"
#include "results/comparewindow.h"
#include "results/resultfile.h"
#include "scriptedexports.h"
#include "scriptedplatform.h"
#include "workedexample.h"

#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so the caller's check
// on the content is what fails.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// What the comparison window showed while it was open.
struct Seen
{
    // Stays false when no window opened or the dialog was of another type, which tells that case
    // apart from a window whose labels were empty.
    bool shown = false;
    QString title;
    QString verdict;
    QString advice;
    QString counts;
    QString leftOut;
    bool leftOutVisible = false;
    bool trend = false;
    bool mapDrawn = false;
    QStringList messages; ///< messages shown while it was open
    // Keeps its default value unless the script was given a PDF path and printed.
    ComparisonPageLayout printed;
};

// The members depend on their order: the form is built on a reference to the platform, so the
// platform is declared before it and destroyed after it. The temporary directory comes first and
// takes the written files with it when the fixture goes.
class Fixture
{
public:
    Fixture() : m_ready(dir.isValid()) {}
    bool ready() const { return m_ready; }

    /// Writes the documents as 1.ovfx.json, 2.ovfx.json, ... and has the next open dialog
    /// choose them in that order; false when one could not be written.
    [[nodiscard]] bool choose(const QList<QByteArray> &documents)
    {
        QStringList paths;
        for (qsizetype i = 0; i < documents.size(); ++i) {
            // Names count from 1, so the document at index 1 becomes 2.ovfx.json, the name the
            // refusal messages are expected to end with.
            paths << dir.filePath(QStringLiteral("%1.ovfx.json").arg(i + 1));
            if (!writeOvfx(paths.last(), documents.at(i)))
                return false;
        }
        // Reached once all the files exist; after a failed write nothing is queued and the
        // caller's QVERIFY stops the test.
        platform.openNameLists.enqueue(paths);
        return true;
    }

    /// The comparison window, when it opens, is looked at and, with pdf set, printed to that
    /// file before it is closed.
    void expectWindow(const QString &pdf = QString())
    {
        // The script runs after this method has returned, so the path is captured by value. The
        // captured this means the fixture has to outlive the trigger of the menu item.
        platform.modalScript.enqueue([this, pdf](QDialog *dialog) {
            auto *window = qobject_cast<CompareWindow *>(dialog);
            if (!window)
                return int(QDialog::Rejected);
            seen.shown = true;
            seen.title = window->windowTitle();
            seen.verdict = window->VerdictLabel->text();
            seen.advice = window->AdviceLabel->text();
            seen.counts = window->CountsLabel->text();
            seen.leftOut = window->LeftOutLabel->text();
            // isHidden() tells whether the label itself was hidden. isVisible() would be false for
            // every label here as long as the window is not on screen.
            seen.leftOutVisible = !window->LeftOutLabel->isHidden();
            seen.trend = window->TrendView && window->TimesMapView;
            // grab() renders the widget even when its window was never shown. The middle is taken
            // from the grabbed image's own width and height, so it holds at any screen scale.
            const QImage map = window->ChangeMapView->grab().toImage();
            seen.mapDrawn = map.pixel(map.width() / 2, map.height() / 2) == colours::Red;
            if (!pdf.isEmpty()) {
                // The target has to be set before the print action is triggered, and the layout is
                // read after it, since it describes the page just printed.
                platform.printToPdf(pdf);
                window->P1->trigger();
                seen.printed = window->printedPage();
            }
            // Copied after the print, so a print failure reported while the window was open is
            // included.
            seen.messages = platform.messages;
            // Closing through the window's own action makes result() the value that the action
            // left, which the script then hands back as the dialog's.
            window->C1->trigger();
            return window->result();
        });
    }

    QTemporaryDir dir;
    ScriptedPlatform platform;
    TFormMain form{platform};
    Seen seen;

private:
    bool m_ready;
};

QList<QByteArray> exports(const QList<OvfxFixture> &tests)
{
    QList<QByteArray> documents;
    for (const OvfxFixture &test : tests)
        documents << pomerandOvfx(test);
    return documents;
}

// Looks the item up by position, not by name: it is the action that follows L1 in the same menu.
// Null comes back when L1 has no menu as parent, is not among its actions or is the last of them.
QAction *compareItem(const TFormMain &form)
{
    const auto *menu = qobject_cast<const QMenu *>(ui(form).L1->parent());
    if (!menu)
        return nullptr;
    const QList<QAction *> items = menu->actions();
    const qsizetype load = items.indexOf(ui(form).L1);
    return load >= 0 && load + 1 < items.size() ? items.at(load + 1) : nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a test once for each row of the
// slot with the same name and _data at its end.
class TestCompareWindow : public QObject
{
    Q_OBJECT
private slots:
    void menuItem_rightAfterLoad();
    void threeResults_verdictTrendAndOnePagePrint();
    void fiveResults_strongVerdictAndAdvice();
    void reliabilityLeftOut_saidInWindow();
    void lowScreen_fitsAndScrollsToVerdict();
    void refused_nothingChanges_data();
    void refused_nothingChanges();
    void cancelled_nothingHappens();
    void printFailure_saysWhy();
    void sameTestTwice_countedOnceAndSaid();
    void latestLeftOut_mapSaysWhichIsShown();
    void drawnAtScreenRatio();
};

void TestCompareWindow::menuItem_rightAfterLoad()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    QAction *item = compareItem(form);
    QVERIFY(item);
    QCOMPARE(item->objectName(), QStringLiteral("C2"));
    QCOMPARE(item->text(), QStringLiteral("結果の比較(&C)..."));
    QVERIFY(item->isEnabled());
}

// Three exports of scripted tests, as the program wrote them.
void TestCompareWindow::threeResults_verdictTrendAndOnePagePrint()
{
    Fixture f;
    QVERIFY(f.ready());
    QList<QByteArray> documents;
    for (const ScriptedExport &exported : growingClusterExports())
        documents << exported.bytes;
    QVERIFY(f.choose(documents));
    const QString pdf = f.dir.filePath(QStringLiteral("comparison.pdf"));
    f.expectWindow(pdf);
    // The trigger returns after the script has run and the window is closed, so everything in seen
    // is filled in from here on.
    compareItem(f.form)->trigger();

    QVERIFY(f.seen.shown);
    QCOMPARE(f.platform.modalDialogs.size(), 1);
    QCOMPARE(f.seen.title, QStringLiteral("結果の比較"));
    // Two of the three are the baseline: the rule needs a fourth.
    QCOMPARE(f.seen.verdict, QStringLiteral("変化の判定には4回分以上の結果が必要です"));
    // Three lines and no fourth: the line with the points behind the verdict is expected only
    // where a verdict rests on some, as with five results below.
    QCOMPARE(f.seen.counts,
             QStringLiteral("新たに認識できなかった点: 3\n続けて認識できなかった点: 1\n"
                            "認識できるようになった点: 1"));
    QVERIFY(f.seen.trend);
    QVERIFY(f.seen.mapDrawn);
    QVERIFY(!f.seen.leftOutVisible);
    QCOMPARE(f.seen.messages, QStringList());

    QCOMPARE(f.platform.printDialogs, 1);
    QCOMPARE(pdfPageCount(readAll(pdf)), 1);
    const ComparisonPageLayout &page = f.seen.printed;
    // Emptiness is ruled out first because an empty rectangle intersects nothing, and the check
    // for overlap would then pass without proving anything.
    QVERIFY(!page.changeMap.isEmpty());
    QVERIFY(!page.timesMap.isEmpty());
    QVERIFY(!page.trend.isEmpty());
    // Side by side, above the trend, all above the footer.
    QVERIFY(!page.changeMap.intersects(page.timesMap));
    QVERIFY(page.changeMap.bottom() < page.trend.top());
    QVERIFY(page.trend.bottom() < page.footerTop);
    // The cast keeps the division from being done in integers, where 4 to 3 would come out as 1.
    QVERIFY(qAbs(double(page.changeMap.width()) / page.changeMap.height() - 4.0 / 3.0) < 0.01);
}

void TestCompareWindow::fiveResults_strongVerdictAndAdvice()
{
    Fixture f;
    QVERIFY(f.ready());
    QList<OvfxFixture> tests(5);
    for (int i = 0; i < 5; ++i) {
        // Days 1 to 5. The first two miss nothing and form the baseline; the last three miss the
        // same three cells, which is three repeats in a row and so the strong verdict.
        tests[i].start = ovfxStart(1 + i);
        if (i >= 2)
            tests[i].missed = {QPoint(1, 1), QPoint(2, 1), QPoint(1, 2)};
    }
    // Chosen newest first: the order is the start time's.
    std::reverse(tests.begin(), tests.end());
    QVERIFY(f.choose(exports(tests)));
    f.expectWindow();
    compareItem(f.form)->trigger();
    QCOMPARE(f.seen.verdict, QStringLiteral("変化の疑いが強くなっています"));
    QVERIFY(f.seen.advice.contains(QStringLiteral("眼科の受診をお勧めします。")));
    // Against the baseline the cluster is new, and it is what the verdict rests on.
    QCOMPARE(f.seen.counts,
             QStringLiteral("新たに認識できなかった点: 3\n続けて認識できなかった点: 0\n"
                            "認識できるようになった点: 0\n変化の判定の根拠になった点: 3"));
}

void TestCompareWindow::reliabilityLeftOut_saidInWindow()
{
    Fixture f;
    QVERIFY(f.ready());
    QList<OvfxFixture> tests = growingCluster();
    // Leaving out one of three results leaves two usable ones, so the verdict text is the one that
    // asks for four results within the reliability limit, not simply for four results.
    tests[1].checks = true;
    tests[1].reliabilityFailed = true;
    QVERIFY(f.choose(exports(tests)));
    f.expectWindow();
    compareItem(f.form)->trigger();
    QVERIFY(f.seen.leftOutVisible);
    QCOMPARE(f.seen.leftOut,
             QStringLiteral("信頼性の確認で基準を超えた結果 (2026/11/15 10:03:27) は、"
                            "表示していますが変化の判定には使っていません。"));
    QCOMPARE(
        f.seen.verdict,
        QStringLiteral("変化の判定には、信頼性の確認で基準を超えなかった結果が4回分以上必要です"));
}

// A screen 600 pixels high holds the window, whose verdict comes into view by scrolling.
void TestCompareWindow::lowScreen_fitsAndScrollsToVerdict()
{
    Fixture f;
    QVERIFY(f.ready());
    // Set before the item is triggered, so that the window finds the low screen when it is built
    // and shown.
    f.platform.workRect = QRect(0, 0, 1024, 600);
    QVERIFY(f.choose(exports(growingCluster())));
    QSize shown;
    bool verdictInView = false;
    f.platform.modalScript.enqueue([&shown, &verdictInView](QDialog *dialog) {
        auto *window = qobject_cast<CompareWindow *>(dialog);
        // The window is really shown here, because its final size and the scroll positions exist
        // only once it has been laid out on a screen.
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return int(QDialog::Rejected);
        shown = window->size();
        // Without a scroll area of this name verdictInView stays false and the test fails.
        if (auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("ScrollArea"))) {
            scroll->ensureWidgetVisible(window->VerdictLabel);
            // The label's rectangle is moved into the viewport's coordinates, and contains() asks
            // for all of it, so a verdict cut off at an edge does not count as in view.
            const QRect verdict(window->VerdictLabel->mapTo(scroll->viewport(), QPoint(0, 0)),
                                window->VerdictLabel->size());
            verdictInView = scroll->viewport()->rect().contains(verdict);
        }
        window->hide();
        return int(QDialog::Rejected);
    });
    compareItem(f.form)->trigger();
    // A default QSize is -1 by -1. Without this check a script that never got as far as the size
    // would pass the height limit below.
    QVERIFY(shown.isValid());
    QVERIFY2(shown.height() <= 600, qPrintable(QString::number(shown.height())));
    QVERIFY(verdictInView);
}

void TestCompareWindow::refused_nothingChanges_data()
{
    QTest::addColumn<QList<QByteArray>>("documents");
    QTest::addColumn<QString>("message");
    const QList<OvfxFixture> cluster = growingCluster();
    // Each odd document is a copy of the second result with one property changed, so the refusal
    // can have no other cause.
    OvfxFixture left = cluster.at(1);
    left.eye = QStringLiteral("left");
    OvfxFixture twelve = cluster.at(1);
    twelve.columns = 12;
    OvfxFixture foreign = cluster.at(1);
    foreign.software = QStringLiteral("OtherField");
    const QString differ =
        QStringLiteral("目または分割数が異なる結果は比較できません\n2.ovfx.json");
    // The third document matches the first again, so the message has to name the second file and
    // nothing after it.
    QTest::newRow("eyes differ") << exports({cluster.at(0), left, cluster.at(2)}) << differ;
    QTest::newRow("grids differ") << exports({cluster.at(0), twelve}) << differ;
    QTest::newRow("another program's file")
        << exports({cluster.at(0), foreign})
        << QStringLiteral("本ソフトで書き出したOVFXファイルではありません\n2.ovfx.json");
    QTest::newRow("a result file of the text format")
        << QList<QByteArray>{pomerandOvfx(cluster.at(0)), encodeResultFile(workedExampleReport())}
        << QStringLiteral(
               "テキスト形式の結果ファイルは比較できません。このファイルには認識できなかった"
               "点しか記録されていないため、検査した点が分かりません。OVFX形式で書き出し"
               "た結果を選んで下さい。\n2.ovfx.json");
    // Chopping 40 bytes takes the closing brackets away, so the text is no longer complete JSON.
    QTest::newRow("damaged JSON")
        << QList<QByteArray>{pomerandOvfx(cluster.at(0)), pomerandOvfx(cluster.at(1)).chopped(40)}
        << QStringLiteral("ファイルが壊れているか、OVFX形式ではありません\n2.ovfx.json");
    QTest::newRow("one file only")
        << exports({cluster.at(0)}) << QStringLiteral("比較するには結果を2つ以上選んで下さい");
}

void TestCompareWindow::refused_nothingChanges()
{
    QFETCH(QList<QByteArray>, documents);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.ready());
    // The form is given a result first, since on an empty form a comparison that wiped it would go
    // unnoticed. The pattern is copied for the same reason.
    f.form.testRun().takeReport(workedExampleReport());
    f.form.testRun().takeMisses(QStringList({"    0,    0", "    7,    5"}));
    const TTestPattern pattern = f.form.testPattern();
    QVERIFY(f.choose(documents));
    compareItem(f.form)->trigger();
    QCOMPARE(f.platform.messages, QStringList{message});
    QVERIFY(f.platform.modalDialogs.isEmpty());
    // The result on show and the settings stay as they were.
    QCOMPARE(f.form.testRun().report(), LineList(workedExampleReport()));
    QCOMPARE(f.form.testRun().misses(), LineList(QStringList({"    0,    0", "    7,    5"})));
    QCOMPARE(f.form.testPattern().R_num, pattern.R_num);
    QCOMPARE(f.form.testPattern().SizeIdx, pattern.SizeIdx);
}

void TestCompareWindow::cancelled_nothingHappens()
{
    Fixture f;
    // An empty list stands for a dialog that was cancelled. That the queue is empty afterwards
    // shows the dialog was asked for at all.
    f.platform.openNameLists.enqueue(QStringList());
    compareItem(f.form)->trigger();
    QVERIFY(f.platform.openNameLists.isEmpty());
    QVERIFY(f.platform.messages.isEmpty());
    QVERIFY(f.platform.modalDialogs.isEmpty());
}

// A PDF file in a folder that is not there cannot be written; the system's reason is shown.
void TestCompareWindow::printFailure_saysWhy()
{
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(f.choose(exports(growingCluster())));
    const QString pdf = f.dir.filePath(QStringLiteral("gone/comparison.pdf"));
    f.expectWindow(pdf);
    compareItem(f.form)->trigger();
    QCOMPARE(f.seen.messages.size(), 1);
    // The first line takes 11 characters with its line break, so a size above 12 means that at
    // least two characters of a reason follow.
    QVERIFY2(f.seen.messages.at(0).startsWith(QStringLiteral("印刷できませんでした\n")) &&
                 f.seen.messages.at(0).size() > 12,
             qPrintable(f.seen.messages.at(0)));
    QVERIFY(!QFile::exists(pdf));
}

// The same export chosen under two names counts once, and the window names both files.
void TestCompareWindow::sameTestTwice_countedOnceAndSaid()
{
    Fixture f;
    QVERIFY(f.ready());
    QList<OvfxFixture> tests = growingCluster();
    OvfxFixture again = tests.at(1);
    // Another id with everything else equal makes this the same test exported again. It is chosen
    // fourth and therefore stored as 4.ovfx.json.
    again.id = QStringLiteral("9a0b1c2d-3e4f-4a5b-8c6d-7e8f9a0b1c2d");
    tests.append(again);
    QVERIFY(f.choose(exports(tests)));
    QString duplicates;
    bool shown = false;
    QString title;
    // The locals can be captured by reference because the script runs during the trigger below,
    // while they still exist.
    f.platform.modalScript.enqueue([&](QDialog *dialog) {
        auto *window = qobject_cast<CompareWindow *>(dialog);
        if (!window)
            return int(QDialog::Rejected);
        duplicates = window->DuplicatesLabel->text();
        shown = !window->DuplicatesLabel->isHidden();
        title = window->findChild<QLabel *>(QStringLiteral("TitleLabel"))->text();
        return int(QDialog::Rejected);
    });
    compareItem(f.form)->trigger();
    QVERIFY(shown);
    QCOMPARE(duplicates, QStringLiteral("同じ検査の結果が重ねて選ばれたため、1回分として数えて"
                                        "います (2.ovfx.json、4.ovfx.json)。"));
    // Four files were chosen, but the title counts three results.
    QCOMPARE(title, QStringLiteral("右目 横8分割,縦6分割 3件の結果の比較"));
}

// With the latest result's checks failed, the map shows the one before it and says so; the
// list marks the baseline and the result shown.
void TestCompareWindow::latestLeftOut_mapSaysWhichIsShown()
{
    Fixture f;
    QVERIFY(f.ready());
    QList<OvfxFixture> tests = growingCluster();
    OvfxFixture failed;
    // The 20th is later than the cluster's last result of 2026/12/15, so the failed result is the
    // newest and the map has to step back by one.
    failed.start = ovfxStart(20);
    failed.checks = true;
    failed.reliabilityFailed = true;
    tests.append(failed);
    QVERIFY(f.choose(exports(tests)));
    QString caption;
    QString results;
    f.platform.modalScript.enqueue([&](QDialog *dialog) {
        auto *window = qobject_cast<CompareWindow *>(dialog);
        if (!window)
            return int(QDialog::Rejected);
        caption = window->findChild<QLabel *>(QStringLiteral("MapCaptionLabel"))->text();
        results = window->ResultsLabel->text();
        return int(QDialog::Rejected);
    });
    compareItem(f.form)->trigger();
    QCOMPARE(caption, QStringLiteral("判定に使える最新の結果 (2026/12/15 10:03:27) と基準 "
                                     "(2026/10/15 10:03:27、2026/11/15 10:03:27) の比較"));
    // One line for each result, four in all, with the left-out one still listed.
    const QStringList lines = results.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).endsWith(QStringLiteral("1.ovfx.json  [基準]")));
    QVERIFY(lines.at(1).endsWith(QStringLiteral("2.ovfx.json  [基準]")));
    QVERIFY(lines.at(2).endsWith(QStringLiteral("3.ovfx.json  [最新]")));
    QVERIFY(lines.at(3).endsWith(QStringLiteral("4.ovfx.json  [判定に使用せず]")));
}

// The maps and the trend are drawn in the screen's device pixels: at a scale of 1.5 or 2 (the
// test runs again under QT_SCALE_FACTOR) the map is the map drawn at that many pixels, not the
// map of the widget's pixels enlarged.
void TestCompareWindow::drawnAtScreenRatio()
{
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(f.choose(exports(growingCluster())));
    // Stays 0 when the window was never exposed, which the check after the trigger turns into a
    // failure.
    qreal ratio = 0;
    QImage map;
    QSize mapSize;
    Comparison shown;
    QList<QPair<QImage, QSize>> others;
    f.platform.modalScript.enqueue([&](QDialog *dialog) {
        auto *window = qobject_cast<CompareWindow *>(dialog);
        if (!window)
            return int(QDialog::Rejected);
        window->show();
        if (QTest::qWaitForWindowExposed(window)) {
            ratio = window->devicePixelRatioF();
            map = window->ChangeMapView->image();
            mapSize = window->ChangeMapView->size();
            // A copy, so that the same map can be drawn again after the window is gone.
            shown = window->comparison();
            for (const DrawingView *view : {window->TimesMapView, window->TrendView})
                others.append({view->image(), view->size()});
        }
        window->hide();
        return int(QDialog::Rejected);
    });
    compareItem(f.form)->trigger();
    QVERIFY(ratio > 0);
    bool scaled = false;
    // An unset variable reads as an empty string, which does not convert, so the check of the
    // ratio is skipped in a run without scaling.
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
    if (scaled)
        QCOMPARE(ratio, factor);
    // QSize rounds when multiplied: a width of 301 at 1.5 gives 452 pixels.
    QCOMPARE(map.size(), mapSize * ratio);
    QCOMPARE(map.devicePixelRatio(), ratio);
    // The same map drawn straight at the device's pixels.
    const Geometry units = atPixelRatio(f.form.units(), ratio);
    // The format has to match the view's image, because images of different formats never compare
    // equal.
    QImage expected(map.size(), QImage::Format_RGB32);
    expected.fill(colours::White);
    ChangeMap(units,
              {false, QPoint(0, 0), units.PixelsToCmX(map.width(), false),
               units.PixelsToCmY(map.height(), false)},
              shown.side, shown.columns, shown.rows)
        .drawOn(expected, shown.changeMarks());
    // The expected image has a ratio of 1. This changes the test's own copy and not the image in
    // the view.
    map.setDevicePixelRatio(1);
    QCOMPARE(map, expected);
    QCOMPARE(others.size(), 2);
    for (const auto &[image, size] : std::as_const(others)) {
        QCOMPARE(image.size(), size * ratio);
        QCOMPARE(image.devicePixelRatio(), ratio);
    }
}

// Provides main(). The moc file has to be included after it because a class with Q_OBJECT is
// defined in this source file.
QTEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
