// The comparison of threshold tests from their files: the window that the comparison's file
// dialog opens for them, its print, and the files it refuses.

#include "app/Unit1.h"
#include "ovfxfixtures.h"
#include "pdfpages.h"
#include "results/comparewindow.h"
#include "results/thresholdtrendview.h"
#include "scriptedplatform.h"
#include "thresholdfixtures.h"

#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> exports(const std::vector<ThresholdFixture> &tests)
{
    QList<QByteArray> documents;
    for (const ThresholdFixture &test : tests)
        documents << thresholdFixtureOvfx(test);
    return documents;
}

/// What the threshold comparison window showed while it was open.
struct Seen
{
    bool shown = false;
    QString title;
    QString heading;
    QString verdict;
    QString advice;
    QString slope; ///< the slope's text of the trend shown
    QStringList tests;
    QString duplicates;
    bool duplicatesVisible = false;
    int worsening = 0; ///< locations marked worsening
    bool slopeWritten = false;
    QStringList messages; ///< messages shown while it was open
    TrendPageLayout printed;
};

class Fixture
{
public:
    Fixture() : m_ready(dir.isValid()) {}
    bool ready() const { return m_ready; }

    /// Writes the documents as 1.ovfx.json, 2.ovfx.json, ... (leaving out the one at missing)
    /// and has the next open dialog choose them in that order; false when one could not be
    /// written.
    [[nodiscard]] bool choose(const QList<QByteArray> &documents, qsizetype missing = -1)
    {
        QStringList paths;
        for (qsizetype i = 0; i < documents.size(); ++i) {
            paths << dir.filePath(QStringLiteral("%1.ovfx.json").arg(i + 1));
            if (i != missing && !writeOvfx(paths.last(), documents.at(i)))
                return false;
        }
        platform.openNameLists.enqueue(paths);
        return true;
    }

    /// The threshold comparison window, when it opens, is looked at and, with pdf set,
    /// printed to that file before it is closed.
    void expectWindow(const QString &pdf = QString())
    {
        platform.modalScript.enqueue([this, pdf](QDialog *dialog) {
            auto *window = qobject_cast<ThresholdCompareWindow *>(dialog);
            if (!window)
                return int(QDialog::Rejected);
            seen.shown = true;
            seen.title = window->windowTitle();
            const ThresholdTrendView *view = window->TrendView;
            seen.heading = view->TitleLabel->text();
            seen.verdict = view->VerdictLabel->text();
            seen.advice = view->AdviceLabel->text();
            seen.slope = thresholdtrendtext::meanSlope(view->trend());
            seen.tests = view->TestsLabel->text().split(QLatin1Char('\n'));
            seen.duplicates = window->DuplicatesLabel->text();
            seen.duplicatesVisible = !window->DuplicatesLabel->isHidden();
            for (const LocationTrend &location : view->trend().locations)
                seen.worsening += location.worsening;
            seen.slopeWritten = !view->plotGeometry().slopeText.isEmpty();
            if (!pdf.isEmpty()) {
                platform.printToPdf(pdf);
                window->P1->trigger();
                seen.printed = window->printedPage();
            }
            seen.messages = platform.messages;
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

// 結果の比較 in the main window's File menu.
QAction *compareItem(const TFormMain &form)
{
    auto *item = form.findChild<QAction *>(QStringLiteral("C2"));
    if (!item)
        qFatal("the main window has no item C2");
    return item;
}

// Locations 0, 1 and 2 are the top row of the 24-2 pattern, far from the blind spot.
const std::vector<int> TopRow{0, 1, 2};

} // namespace

class TestThresholdCompareWindow : public QObject
{
    Q_OBJECT
private slots:
    void opened_data();
    void opened();
    void declining_printsOnePage();
    void menu_sameAsScreening();
    void printFailure_saysWhy();
    void refused_nothingElse_data();
    void refused_nothingElse();
};

void TestThresholdCompareWindow::opened_data()
{
    QTest::addColumn<QList<QByteArray>>("documents");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<int>("worsening");
    QTest::addColumn<QStringList>("leftOut"); ///< file names listed as left out

    // Three of the 52 locations outside the blind spot lose 2 dB a year, the others stay: the
    // mean falls 6/52 = 0.115 dB a year, on a straight line.
    const QString declineSlope =
        QStringLiteral("平均感度の傾き: -0.12 dB/年 (95%信頼区間 -0.12 ～ -0.12 dB/年)");
    QTest::newRow("five tests, three declining")
        << exports(thresholdSeries(TopRow, -2, 5)) << QStringLiteral("変化の可能性があります")
        << declineSlope << 3 << QStringList();
    // The previous evaluation, on the first five, found them too.
    QTest::newRow("six tests, three declining")
        << exports(thresholdSeries(TopRow, -2, 6)) << QStringLiteral("変化の疑いが強くなっています")
        << declineSlope << 3 << QStringList();
    QTest::newRow("six tests, stable")
        << exports(thresholdSeries({}, 0, 6)) << QStringLiteral("くり返し現れる変化は見られません")
        << QStringLiteral("平均感度の傾き: 0.00 dB/年 (95%信頼区間 0.00 ～ 0.00 dB/年)") << 0
        << QStringList();
    // Slower than -1 dB a year is no worsening, however straight the line.
    QTest::newRow("six tests, -0.5 dB a year")
        << exports(thresholdSeries(TopRow, -0.5, 6))
        << QStringLiteral("くり返し現れる変化は見られません")
        << QStringLiteral("平均感度の傾き: -0.03 dB/年 (95%信頼区間 -0.03 ～ -0.03 dB/年)") << 0
        << QStringList();

    // A failed test in the middle leaves five usable ones: no previous evaluation of five.
    std::vector<ThresholdFixture> failed = thresholdSeries(TopRow, -2, 6);
    failed[2].reliabilityFailed = true;
    for (const int i : TopRow)
        failed[2].db[size_t(i)] = 12; // what it says is not looked at
    QTest::newRow("failed test in the middle")
        << exports(failed) << QStringLiteral("変化の可能性があります") << declineSlope << 3
        << QStringList{QStringLiteral("3.ovfx.json")};

    std::vector<ThresholdFixture> stopped = thresholdSeries(TopRow, -2, 6);
    stopped[5].stopped = true;
    QTest::newRow("stopped latest test")
        << exports(stopped) << QStringLiteral("変化の可能性があります") << declineSlope << 3
        << QStringList{QStringLiteral("6.ovfx.json")};

    QTest::newRow("two tests")
        << exports(thresholdSeries(TopRow, -2, 2))
        << QStringLiteral("変化の判定には5回分以上の閾値検査の結果が必要です")
        << QStringLiteral(
               "平均感度の傾きには、6か月以上にわたる5回分以上の閾値検査の結果が必要です")
        << 0 << QStringList();

    // The files need not be chosen in the order of their tests.
    QList<QByteArray> shuffled = exports(thresholdSeries(TopRow, -2, 5));
    std::swap(shuffled[0], shuffled[4]);
    std::swap(shuffled[1], shuffled[2]);
    QTest::newRow("five tests, chosen out of order")
        << shuffled << QStringLiteral("変化の可能性があります") << declineSlope << 3
        << QStringList();
}

void TestThresholdCompareWindow::opened()
{
    QFETCH(QList<QByteArray>, documents);
    QFETCH(QString, verdict);
    QFETCH(QString, slope);
    QFETCH(int, worsening);
    QFETCH(QStringList, leftOut);
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(f.choose(documents));
    f.expectWindow();
    compareItem(f.form)->trigger();

    QVERIFY(f.seen.shown);
    QCOMPARE(f.platform.modalDialogs.size(), 1);
    QCOMPARE(f.seen.title, QStringLiteral("結果の比較"));
    QCOMPARE(f.seen.heading, QStringLiteral("右目 24-2 閾値検査の経過"));
    QCOMPARE(f.seen.verdict, verdict);
    QCOMPARE(f.seen.slope, slope);
    QVERIFY(f.seen.slopeWritten);
    QCOMPARE(f.seen.worsening, worsening);
    // A suspected change comes with the advice first; otherwise only the reminder.
    QCOMPARE(f.seen.advice,
             worsening >= 3
                 ? QStringLiteral("感度が続けて下がっている点があります。眼科の受診をお勧めします。"
                                  "この比較は診断の代わりではありません。")
                 : QStringLiteral("この比較は診断の代わりではありません。見え方に気になることが"
                                  "あるときは、眼科の受診をお勧めします。"));
    QCOMPARE(f.seen.tests.size(), documents.size());
    QStringList marked;
    for (const QString &line : f.seen.tests)
        if (line.endsWith(QStringLiteral("  [判定に使用せず]")))
            marked << line.section(QStringLiteral("  "), 2, 2);
    QCOMPARE(marked, leftOut);
    QVERIFY(!f.seen.duplicatesVisible);
    QCOMPARE(f.seen.messages, QStringList());
}

void TestThresholdCompareWindow::declining_printsOnePage()
{
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(f.choose(exports(thresholdSeries(TopRow, -2, 6))));
    const QString pdf = f.dir.filePath(QStringLiteral("trend.pdf"));
    f.expectWindow(pdf);
    compareItem(f.form)->trigger();

    QVERIFY(f.seen.shown);
    QCOMPARE(f.seen.messages, QStringList());
    QCOMPARE(f.platform.printDialogs, 1);
    QCOMPARE(pdfPageCount(readAll(pdf)), 1);
    const TrendPageLayout &page = f.seen.printed;
    QVERIFY(!page.changeMap.isEmpty());
    QVERIFY(!page.meanPlot.isEmpty());
    QCOMPARE(page.testsListed, 6);
    QVERIFY(page.verdictTop > page.changeMap.bottom());
    QVERIFY(page.bottom <= page.footerTop);
}

void TestThresholdCompareWindow::menu_sameAsScreening()
{
    Fixture f;
    QVERIFY(f.ready());
    // The same test chosen under two names counts once, and the window says so.
    QList<QByteArray> documents = exports(thresholdSeries(TopRow, -2, 5));
    documents << documents.at(1);
    QVERIFY(f.choose(documents));
    QStringList items;
    f.platform.modalScript.enqueue([&items, &f](QDialog *dialog) {
        auto *window = qobject_cast<ThresholdCompareWindow *>(dialog);
        if (!window)
            return int(QDialog::Rejected);
        items << window->F1->title() << window->F1->objectName();
        for (const QAction *item : window->F1->actions())
            if (!item->isSeparator())
                items << item->objectName() + QLatin1Char(' ') + item->text();
        f.seen.duplicates = window->DuplicatesLabel->text();
        f.seen.duplicatesVisible = !window->DuplicatesLabel->isHidden();
        f.seen.verdict = window->TrendView->VerdictLabel->text();
        window->C1->trigger();
        return window->result();
    });
    compareItem(f.form)->trigger();
    QCOMPARE(items,
             (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("F1"),
                          QStringLiteral("P1 印刷(&P)..."), QStringLiteral("C1 閉じる(&C)")}));
    QCOMPARE(f.seen.verdict, QStringLiteral("変化の可能性があります"));
    QVERIFY(f.seen.duplicatesVisible);
    QCOMPARE(f.seen.duplicates,
             QStringLiteral("同じ検査の結果が重ねて選ばれたため、1回分として数えています "
                            "(2.ovfx.json、6.ovfx.json)。"));
}

// A PDF file in a folder that is not there cannot be written; the system's reason is shown.
void TestThresholdCompareWindow::printFailure_saysWhy()
{
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(f.choose(exports(thresholdSeries(TopRow, -2, 5))));
    const QString pdf = f.dir.filePath(QStringLiteral("gone/trend.pdf"));
    f.expectWindow(pdf);
    compareItem(f.form)->trigger();
    QCOMPARE(f.seen.messages.size(), 1);
    QVERIFY2(f.seen.messages.at(0).startsWith(QStringLiteral("印刷できませんでした\n")) &&
                 f.seen.messages.at(0).size() > 12,
             qPrintable(f.seen.messages.at(0)));
    QVERIFY(!QFile::exists(pdf));
}

void TestThresholdCompareWindow::refused_nothingElse_data()
{
    QTest::addColumn<QList<QByteArray>>("documents");
    QTest::addColumn<int>("missing"); ///< index of a file that is not there; -1 none
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("exact"); ///< else message is its start and the file's name its end

    const std::vector<ThresholdFixture> series = thresholdSeries(TopRow, -2, 3);
    QList<QByteArray> left = exports(series);
    ThresholdFixture leftEye = series[1];
    leftEye.side = -1;
    left[1] = thresholdFixtureOvfx(leftEye);
    QTest::newRow("other eye") << left << -1
                               << QStringLiteral("目または分割数が異なる結果は比較できません\n"
                                                 "2.ovfx.json")
                               << true;

    QList<QByteArray> tenTwo = exports(series);
    ThresholdFixture central;
    central.grid = ThresholdGrid::Central10_2;
    central.start = thresholdStart(9);
    tenTwo << thresholdFixtureOvfx(central);
    QTest::newRow("10-2 with 24-2")
        << tenTwo << -1 << QStringLiteral("24-2と10-2の結果は比較できません\n4.ovfx.json") << true;

    OvfxFixture screening;
    screening.start = ovfxStart(3);
    const QString mixed = QStringLiteral("スクリーニングの結果と閾値検査の結果は比較できません\n");
    QTest::newRow("screening after threshold") << (exports(series) << pomerandOvfx(screening)) << -1
                                               << mixed + QStringLiteral("4.ovfx.json") << true;
    QTest::newRow("threshold after screening")
        << (QList<QByteArray>{pomerandOvfx(screening)} << exports(series)) << -1
        << mixed + QStringLiteral("2.ovfx.json") << true;

    QTest::newRow("threshold file not there")
        << exports(series) << 1 << QStringLiteral("ファイルを読み込めませんでした。\n") << false;

    QByteArray damaged = exports(series).at(2);
    damaged.replace("\"sensitivityDb\"", "\"sensitivity\"");
    QTest::newRow("damaged threshold file")
        << (exports(series).mid(0, 2) << damaged) << -1
        << QStringLiteral("データが異常です\n3.ovfx.json") << true;

    QTest::newRow("one threshold file")
        << exports(series).mid(0, 1) << -1
        << QStringLiteral("比較するには結果を2つ以上選んで下さい") << true;
    const QByteArray one = exports(series).at(0);
    QTest::newRow("one test under two names")
        << QList<QByteArray>{one, one} << -1
        << QStringLiteral("同じ検査の結果です。比較するには結果を2つ以上選んで下さい\n"
                          "1.ovfx.json、2.ovfx.json")
        << true;

    // A threshold export of another program is no threshold test of this one.
    QByteArray foreign = exports(series).at(1);
    foreign.replace("\"Pomerand\"", "\"Other\"");
    QTest::newRow("threshold file of another program")
        << (exports(series).mid(0, 1) << foreign) << -1
        << QStringLiteral("本ソフトで書き出したOVFXファイルではありません\n2.ovfx.json") << true;
}

void TestThresholdCompareWindow::refused_nothingElse()
{
    QFETCH(QList<QByteArray>, documents);
    QFETCH(int, missing);
    QFETCH(QString, message);
    QFETCH(bool, exact);
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(f.choose(documents, missing));
    compareItem(f.form)->trigger();

    QVERIFY(f.platform.modalDialogs.isEmpty());
    QCOMPARE(f.platform.messages.size(), 1);
    const QString shown = f.platform.messages.at(0);
    if (exact) {
        QCOMPARE(shown, message);
    } else {
        const QString name = QStringLiteral("\n%1.ovfx.json").arg(missing + 1);
        QVERIFY2(shown.startsWith(message) && shown.endsWith(name) &&
                     shown.size() > message.size() + name.size(),
                 qPrintable(shown));
    }
    QVERIFY(f.platform.openNameLists.isEmpty());
}

QTEST_MAIN(TestThresholdCompareWindow)
#include "tst_thresholdcomparewindow.moc"
