/*
 * Drives the report window TFormReport through real Qt widgets and checks its layout, menu, text,
 * closing, placement and two optional panels. Each case builds its own ScriptedPlatform, then a
 * main window that uses it, then the report window with the main window as parent, so the objects
 * are destroyed in the reverse order. Text goes in through setReport() and is compared twice, as
 * the stored lines() and as what the text box displays. Cases that compare the positions of child
 * widgets first show the window and wait for it, since the layout is settled only then.
 */
#include "app/Unit1.h"
#include "linelisttesting.h"
#include "results/ReportU.h"
#include "results/report.h"
#include "scriptedplatform.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {

enum class Closing
{
    C1,
    CloseButton
};

// Closes the window once its own event loop runs and returns what exec() gave back.
int execClosing(TFormReport &report, Closing closing)
{
    // Nothing handles events between here and exec(), so the call runs only once exec() has
    // started its own loop. Passing the report as context drops the call if the window is
    // destroyed first.
    QTimer::singleShot(0, &report, [&report, closing] {
        if (closing == Closing::C1)
            report.C1->trigger();
        else
            report.close();
    });
    // Should the close fail to end the showing, end it with a result no case expects
    // rather than hang.
    QTimer::singleShot(0, &report, [&report] {
        // Queued after the closing call, so it sees that call's outcome. A window already closed
        // is skipped and keeps its real result; -1 is neither Rejected (0) nor Accepted (1).
        if (report.isVisible())
            report.done(-1);
    });
    return report.exec();
}

// What the text box shows, one entry per displayed line.
QStringList shownLines(const TFormReport &report)
{
    // n line breaks give n + 1 entries, so a text that ends in a break yields a last empty entry.
    return report.MemoReport->toPlainText().split(QLatin1Char('\n'));
}

// Four lines against two in SecondReport, so anything left over from the first report would show
// after the second is set.
const QStringList FirstReport{QStringLiteral("Pomerand結果 (右目)"), QStringLiteral("    0,    0"),
                              QStringLiteral("    7,    5"),
                              QStringLiteral("    2 個の点が認識できませんでした")};
const QStringList SecondReport{QStringLiteral("Pomerand結果 (左目)"),
                               QStringLiteral("認識できなかった点はありません.")};

} // namespace

// Lets the enum travel in a QVariant, which addColumn() and QFETCH need. It stands outside the
// unnamed namespace because the macro specializes a Qt template.
Q_DECLARE_METATYPE(Closing)

class TestReportWindow : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void menu();
    void startsWithOneEmptyLine();
    void setReportReplaces();
    void textIsReadOnlyButSelectable();
    void closing_data();
    void closing();
    void placedOverOwner();
    void reliabilityPanel_belowTheTextOnlyWithLines();
    void stopNotice_aboveTheTextOnlyWhenStopped();
};

void TestReportWindow::layout()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormReport report(&main);
    QCOMPARE(report.parentWidget(), &main);
    // A widget with a parent is by default embedded in it; the window must stay a separate one
    // although the main window owns it.
    QVERIFY(report.isWindow());
    QVERIFY(!report.isVisible());
    QCOMPARE(report.windowTitle(), QStringLiteral("レポート"));
    QCOMPARE(report.font().pixelSize(), 11);
    QCOMPARE(report.MemoReport->font().pixelSize(), 11);

    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    // The text box takes the whole client area of 425 by 366 below the menu bar.
    QCOMPARE(report.MemoReport->geometry(),
             QRect(0, report.MainMenu1->geometry().bottom() + 1, 425, 366));
    QCOMPARE(report.MemoReport->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Lines wrap at the width of the box, so no text can run out sideways and need this bar.
    QCOMPARE(report.MemoReport->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(report.MemoReport->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void TestReportWindow::menu()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormReport report(&main);
    QCOMPARE(report.MainMenu1->actions(), QList<QAction *>{report.F1->menuAction()});
    QCOMPARE(report.F1->objectName(), QStringLiteral("F1"));
    QCOMPARE(report.F1->title(), QStringLiteral("ファイル(&F)"));

    QStringList names;
    QStringList captions;
    for (const QAction *item : report.F1->actions()) {
        names << item->objectName();
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    // The inner parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(names, (QStringList{"S1", "E1", "TextPrint", "PicturePrint", "N1", "C1"}));
    QCOMPARE(captions,
             (QStringList{QStringLiteral("保存(&S)"), QStringLiteral("OVFX形式で書き出し(&E)..."),
                          QStringLiteral("テキスト印刷(&T)"), QStringLiteral("ピクチャー印刷(&P)"),
                          QStringLiteral("-"), QStringLiteral("閉じる(&C)")}));
    const QList<QAction *> members{report.S1,           report.E1, report.TextPrint,
                                   report.PicturePrint, report.N1, report.C1};
    // Compares pointers, not names: each public member must be the very action in the menu, in
    // this order.
    QCOMPARE(report.F1->actions(), members);
}

void TestReportWindow::startsWithOneEmptyLine()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormReport report(&main);
    // One empty line is not the same as no lines: an empty list would fail here.
    QCOMPARE(report.lines(), QStringList{QString()});
    QVERIFY(report.MemoReport->toPlainText().trimmed().isEmpty());
}

void TestReportWindow::setReportReplaces()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormReport report(&main);

    report.setReport(FirstReport);
    QCOMPARE(report.lines(), FirstReport);
    // Every line ends with CR LF, so the box shows an empty line after the last.
    QCOMPARE(shownLines(report), FirstReport + QStringList{QString()});

    // Set without clearing first. The box must then show 2 + 1 entries, not the 5 of the first
    // report or both together.
    report.setReport(SecondReport);
    QCOMPARE(report.lines(), SecondReport);
    QCOMPARE(shownLines(report), SecondReport + QStringList{QString()});
}

void TestReportWindow::textIsReadOnlyButSelectable()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormReport report(&main);
    report.setReport(FirstReport);
    const QString before = report.MemoReport->toPlainText();

    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    report.MemoReport->setFocus();
    // The three keys would each change an editable text in a different way: insert, delete and
    // break a line.
    QTest::keyClicks(report.MemoReport, QStringLiteral("x"));
    QTest::keyClick(report.MemoReport, Qt::Key_Backspace);
    QTest::keyClick(report.MemoReport, Qt::Key_Return);
    QCOMPARE(report.MemoReport->toPlainText(), before);
    QCOMPARE(report.lines(), FirstReport);

    QTest::keyClick(report.MemoReport, Qt::Key_A, Qt::ControlModifier);
    // Only sizes are compared, because selectedText() gives U+2029 where toPlainText() gives a
    // line feed.
    QCOMPARE(report.MemoReport->textCursor().selectedText().size(), before.size());
}

void TestReportWindow::closing_data()
{
    QTest::addColumn<Closing>("closing");
    QTest::newRow("閉じる(&C)") << Closing::C1;
    QTest::newRow("title-bar close button") << Closing::CloseButton;
}

void TestReportWindow::closing()
{
    QFETCH(Closing, closing);
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormReport report(&main);
    report.setReport(FirstReport);
    // Both ways of closing must give the same result, so a caller of exec() cannot tell them
    // apart.
    QCOMPARE(execClosing(report, closing), int(QDialog::Rejected));
    QVERIFY(!report.isVisible());
    // The box keeps its text until the next opening replaces it.
    QCOMPARE(report.lines(), FirstReport);
}

void TestReportWindow::placedOverOwner()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    main.setGeometry(100, 50, 800, 700);
    TFormReport report(&main);
    report.placeOver(main);
    const QPoint offset = report.frameGeometry().center() - main.frameGeometry().center();
    // QRect::center() rounds to whole pixels, so an even and an odd width can differ by one. A
    // frame of 800 from x = 100 has its centre at (100 + 899) / 2 = 499.
    QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void TestReportWindow::reliabilityPanel_belowTheTextOnlyWithLines()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormReport report(&main);
    const LineList lines{"Pomerand結果 (右目)", "    1 個の点が認識できませんでした"};
    report.setReport(lines);
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    QVERIFY(report.ReliabilityPanel->isHidden());
    QCOMPARE(report.reliability(), QStringList());

    const QStringList checks{QStringLiteral("固視不良 2/10"), QStringLiteral("偽陽性 1/10")};
    report.setReliability(checks);
    QTRY_VERIFY(report.ReliabilityPanel->isVisible());
    QCOMPARE(report.reliability(), checks);
    // bottom() is the last row inside the box, so touching widgets pass: a box from 20 with height
    // 366 ends at 385 and the panel may start at 386.
    QVERIFY(report.ReliabilityPanel->geometry().top() > report.MemoReport->geometry().bottom());
    // The text to save stays the report alone.
    QCOMPARE(report.lines(), lines);
    QVERIFY(!report.MemoReport->toPlainText().contains(checks.first()));

    // An empty list is how a caller takes the panel away again.
    report.setReliability({});
    QVERIFY(report.ReliabilityPanel->isHidden());
    QCOMPARE(report.reliability(), QStringList());
}

void TestReportWindow::stopNotice_aboveTheTextOnlyWhenStopped()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormReport report(&main);
    const LineList lines{"Pomerand結果 (右目)", "    1 個の点が認識できませんでした"};
    report.setReport(lines);
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    QVERIFY(report.StopNotice->isHidden());
    QCOMPARE(report.stopNotice(), QString());
    // Taken while the notice is hidden, to prove at the end that hiding it gives all the space
    // back.
    const QRect fullText = report.MemoReport->geometry();

    const QString notice = QStringLiteral(
        "途中で停止したテストです。予定の 48 個の点のうち 6 個を表示し、5 個を判定しました。");
    report.setStopNotice(notice);
    QTRY_VERIFY(report.StopNotice->isVisible());
    QCOMPARE(report.stopNotice(), notice);
    // Showing the notice moves the text box only when the layout is next applied, so the check is
    // retried while events run.
    QTRY_VERIFY(report.StopNotice->geometry().bottom() < report.MemoReport->geometry().top());
    // The text to save stays the report alone.
    QCOMPARE(report.lines(), lines);
    QVERIFY(!report.MemoReport->toPlainText().contains(notice));
    // In the report's size, larger than the window's small font.
    QVERIFY(report.StopNotice->font().pixelSize() > report.MemoReport->font().pixelSize());

    report.setStopNotice(QString());
    QVERIFY(report.StopNotice->isHidden());
    QTRY_COMPARE(report.MemoReport->geometry(), fullText);
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
