#include "app/Unit1.h"
#include "app/UnitGuide.h"
#include "app/startup.h"
#include "display/markimage.h"
#include "display/testareawidget.h"
#include "keypress.h"
#include "linelisttesting.h"
#include "mainwindowtesting.h"
#include "results/ReportU.h"
#include "results/ovfxexport.h"
#include "scriptedplatform.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString Idle = QStringLiteral("開始(&B)");

// What the user saw when the report window opened.
struct ReportSeen
{
    bool opened = false;
    LineList lines;
    QString caption;
    QString status;
    bool optionsEnabled = true;
    QRgb ground = 0;         // a test-area pixel away from every marker and the square
    QStringList reliability; // the panel below the report's text
    QString stopNotice;      // the line above the report's text
    QImage picture;          // the test area
};

class Fixture
{
public:
    Fixture()
    {
        showAtStartUp(form);
        m_ready = showWithArea(form, QSize(800, 600));
        ui(form).R1->setChecked(false); // row order, so the marks come in a known order
    }

    /// The window is up with its 800 by 600 test area.
    bool ready() const { return m_ready; }

    /// Grid of 8 by 6 cells with exactly the given cells in the test range.
    void range(const QList<QPoint> &cells)
    {
        ui(form).CBoxRnum->setCurrentIndex(0);
        ui(form).CBoxSize->setCurrentIndex(0);
        TargetMask mask = emptyMask();
        for (const QPoint &cell : cells)
            mask[cell.x()][cell.y()] = true;
        form.setCheckedTarget(mask);
    }

    /// The user answers the next guidance steps: true for OK, false for Cancel.
    void answerSteps(const QList<bool> &answers)
    {
        for (bool ok : answers)
            platform.modalScript.enqueue([this, ok](QDialog *dialog) {
                stepCaptions << dialog->windowTitle();
                stepSquares << ui(form).ImgTarget->geometry().translated(-ui(form).ImgMain->pos());
                stepTexts << ui(form).FormGuide->lines();
                stepPlaces << dialog->pos();
                if (!ok)
                    return int(QDialog::Rejected);
                ui(form).FormGuide->Button1->click();
                return int(QDialog::Accepted);
            });
    }

    /// The user reads the report window and closes it.
    void readReport()
    {
        platform.modalScript.enqueue([this](QDialog *dialog) {
            report.opened = dialog == ui(form).FormReport;
            report.lines = ui(form).FormReport->lines();
            report.caption = ui(form).Button1->text();
            report.status = form.statusText();
            report.optionsEnabled = ui(form).CBoxRnum->isEnabled();
            report.ground = form.testArea().image().pixel(10, 10);
            report.reliability = ui(form).FormReport->reliability();
            report.stopNotice = ui(form).FormReport->stopNotice();
            report.picture = form.testArea().image().copy();
            return int(QDialog::Rejected);
        });
    }

    /// Starts a test through both steps, ready to read its report.
    void start()
    {
        answerSteps({true, true});
        readReport();
        ui(form).Button1->click();
    }

    ScriptedPlatform platform;
    TFormMain form{platform};
    QStringList stepCaptions;
    QList<QStringList> stepTexts;
    QList<QPoint> stepPlaces;
    QList<QRect> stepSquares; // the calibration square at each step, in test-area pixels
    ReportSeen report;

    /// Time moves on by ms, as it does between a mark's appearing and a click on it: the
    /// system clock and the steady clock alike.
    void later(int ms)
    {
        platform.clock = platform.clock.addMSecs(ms);
        platform.elapsed += ms;
    }

private:
    bool m_ready = false;
};

QStringList header8x6()
{
    return {
        QStringLiteral("Pomerand結果 (右目)"),
        QStringLiteral("日時:2024/04/15 14:03:27"),
        QStringLiteral("画面サイズ:横   21[cm],縦   16[cm]"),
        QStringLiteral("横   8分割,縦   6分割"),
        QStringLiteral("表示: 白"),
        QStringLiteral("表示サイズ: 1/8"),
        QStringLiteral("認識できなかった点の座標のリスト"),
    };
}

} // namespace

Q_DECLARE_METATYPE(Stroke)

class TestWholeTest : public QObject
{
    Q_OBJECT
private slots:
    void start_guidanceSteps();
    void calibrationSquare_data();
    void calibrationSquare();
    void noClick_everyMarkMissed();
    void clickEveryMark_noMisses();
    void clicks_firstIntervalAndRepeats();
    void stop_duringMark_data();
    void stop_duringMark();
    void heldKey_neitherAnswersAStepNorStops_data();
    void heldKey_neitherAnswersAStepNorStops();
    void emptyRange_endsAtFirstTick();
    void cancel_data();
    void cancel();
    void cancel_yesEndsProgram();
    void start_takesOverOpenNotice();
    void mark_sizeAndPicture();
    void clicksOutsideATest();
    void realTimer_drivesTheTest();
    void modalWindow_marksGoOnAndAreMissed();
    void reliabilityChecks_onScreenAndInThePanelOnly();
    void reliabilityChecks_missSeenOnRetestDrawnGrey();
    void lateClick_answersTheMarkBefore();
    void stop_saysSoBesideTheReport_data();
    void stop_saysSoBesideTheReport();
    void export_fromTheReportWindow();
    void export_refusedWithoutARecord();
    void export_theScreenAndTheCrossOnIt();
    void export_systemClockSetBack_timesStayTrue();
    void resize_nextMarkPlacedOnTheNewArea();
};

void TestWholeTest::start_guidanceSteps()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}});
    f.platform.clock = QDateTime(QDate(2024, 4, 15), QTime(14, 3, 27));
    f.answerSteps({true, true});
    ui(f.form).Button1->click();

    QCOMPARE(f.stepCaptions, QStringList({"手順１", "手順２"}));
    QCOMPARE(f.stepPlaces.first(), QPoint(0, 0));
    QCOMPARE(f.stepTexts.at(0).first(), QStringLiteral("右目のテストを行います"));
    QCOMPARE(f.stepTexts.at(1).first(), QStringLiteral("右目テスト（左目は閉じるなどしたまま）"));
    QVERIFY(f.form.testRun().isPresenting());
    QCOMPARE(ui(f.form).Button1->text(), QStringLiteral("停止(&B)"));
    QVERIFY(!ui(f.form).CBoxSide->isEnabled() && !ui(f.form).CBoxMark->isEnabled());
    QVERIFY(ui(f.form).Timer1->isActive());
    QCOMPARE(ui(f.form).Timer1->interval(), 2000);
    QVERIFY(ui(f.form).ImgTarget->isHidden()); // until the first tick
    QCOMPARE(f.form.testRun().report(), header8x6());
    QCOMPARE(f.form.testPattern().R_num, 8);
    QCOMPARE(f.form.testPattern().L_num, 6);
    QCOMPARE(f.form.testPattern().SizeIdx, 8);
    ui(f.form).Timer1->stop();
}

void TestWholeTest::calibrationSquare_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("centreX");
    QTest::addColumn<QString>("step2");
    QTest::newRow("right eye") << 0 << 600 << "右目テスト（左目は閉じるなどしたまま）";
    QTest::newRow("left eye") << 1 << 200 << "左目テスト（右目は閉じるなどしたまま）";
}

void TestWholeTest::calibrationSquare()
{
    QFETCH(int, side);
    QFETCH(int, centreX);
    Fixture f;
    QVERIFY(f.ready());
    ui(f.form).CBoxSide->setCurrentIndex(side);
    QRect square;
    f.platform.modalScript.enqueue([&](QDialog *) {
        square = ui(f.form).ImgTarget->geometry().translated(-ui(f.form).ImgMain->pos());
        return int(QDialog::Rejected);
    });
    f.platform.answers.enqueue(Platform::Answer::No); // not quitting
    ui(f.form).Button1->click();
    // 1/50 of 800 pixels is 16: centred on (centreX, 300) of the test area.
    QCOMPARE(square, QRect(centreX - 8, 300 - 8, 16, 16));
    QCOMPARE(ui(f.form).ImgTarget->picture().pixel(0, 0), colours::White);
    f.answerSteps({true, false});
    f.platform.answers.enqueue(Platform::Answer::No);
    ui(f.form).Button1->click();
    QTEST(f.stepTexts.at(1).first(), "step2");
}

void TestWholeTest::noClick_everyMarkMissed()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}, {3, 1}, {7, 5}});
    f.start();
    f.form.Timer1Timer(); // first tick: nothing to judge, first mark shown
    QCOMPARE(f.form.statusText(), QStringLiteral("3     0,    0"));
    QVERIFY(ui(f.form).ImgTarget->isVisible());
    // Centred on cell (0, 0) at (50, 50): a 100-pixel mark (1/8 of 800).
    QCOMPARE(ui(f.form).ImgTarget->geometry().translated(-ui(f.form).ImgMain->pos()),
             QRect(0, 0, 100, 100));
    f.form.Timer1Timer();
    f.form.Timer1Timer();
    QCOMPARE(f.form.statusText(), QStringLiteral("1     7,    5"));
    QVERIFY(!f.report.opened);
    f.form.Timer1Timer(); // judges the last mark and ends: 3 points, 4 ticks
    QVERIFY(f.report.opened);

    QStringList expected = header8x6();
    expected << "    0,    0"
             << "    3,    1"
             << "    7,    5" << QStringLiteral("    3 個の点が認識できませんでした");
    QCOMPARE(f.report.lines, expected);
    QCOMPARE(f.form.testRun().report(), expected);
    QCOMPARE(f.form.testRun().misses(), QStringList({"    0,    0", "    3,    1", "    7,    5"}));
    // While the report is open: button and status back, options still locked, result shown.
    QCOMPARE(f.report.caption, Idle);
    QCOMPARE(f.report.status,
             QStringLiteral("[開始]をクリックして下さい. 現在全面がテスト範囲です"));
    QVERIFY(!f.report.optionsEnabled);
    QCOMPARE(f.report.ground, colours::White); // the result picture
    // After it: options free, mark hidden, timer stopped, mask view back.
    QVERIFY(ui(f.form).CBoxRnum->isEnabled());
    QVERIFY(!f.form.testRun().isPresenting());
    QVERIFY(!ui(f.form).Timer1->isActive());
    QVERIFY(ui(f.form).ImgTarget->isHidden());
    QCOMPARE(f.form.testArea().image().pixel(10, 10), colours::Black);
    QCOMPARE(f.form.testArea().image().pixel(50 + 2, 50), colours::White); // cell (0, 0)
}

void TestWholeTest::clickEveryMark_noMisses()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}, {1, 0}});
    f.start();
    f.form.Timer1Timer();
    f.later(400);
    QTest::mouseClick(ui(f.form).ImgMain, Qt::LeftButton, {}, QPoint(700, 500));
    f.form.Timer1Timer();
    f.later(400);
    QTest::mouseClick(ui(f.form).ImgTarget, Qt::LeftButton, {}, QPoint(5, 5));
    f.form.Timer1Timer();
    QCOMPARE(f.report.lines, header8x6() << QStringLiteral("認識できなかった点はありません."));
    QCOMPARE(f.platform.beeps, 2);
}

void TestWholeTest::clicks_firstIntervalAndRepeats()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}, {1, 0}});
    f.start();
    // Before the first mark: cleared by the first tick, counts for nothing.
    QTest::mouseClick(ui(f.form).ImgMain, Qt::LeftButton, {}, QPoint(700, 500));
    f.form.Timer1Timer();
    // Three clicks on the first mark count once; the second mark goes unanswered.
    f.later(400);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(ui(f.form).ImgMain, Qt::LeftButton, {}, QPoint(700, 500));
    f.form.Timer1Timer();
    // A right click is no response.
    QTest::mouseClick(ui(f.form).ImgMain, Qt::RightButton, {}, QPoint(700, 500));
    f.form.Timer1Timer();
    QCOMPARE(f.form.testRun().misses(), QStringList{"    1,    0"});
    QCOMPARE(f.platform.beeps, 4);
}

void TestWholeTest::stop_duringMark_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("misses");
    QTest::newRow("before the first tick") << 0 << "button" << QStringList{};
    QTest::newRow("during the first mark") << 1 << "button" << QStringList{};
    QTest::newRow("during the second mark") << 2 << "button" << QStringList{"    0,    0"};
    QTest::newRow("Enter key") << 2 << "enter" << QStringList{"    0,    0"};
    QTest::newRow("keypad Enter") << 2 << "keypad enter" << QStringList{"    0,    0"};
    QTest::newRow("access key B") << 2 << "alt+b" << QStringList{"    0,    0"};
}

void TestWholeTest::stop_duringMark()
{
    QFETCH(int, ticks);
    QFETCH(QString, how);
    QFETCH(QStringList, misses);
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}, {1, 0}, {2, 0}});
    f.start();
    for (int i = 0; i < ticks; ++i)
        f.form.Timer1Timer();
    if (how == "enter")
        QTest::keyClick(&f.form, Qt::Key_Return);
    else if (how == "keypad enter")
        QTest::keyClick(&f.form, Qt::Key_Enter, Qt::KeypadModifier);
    else if (how == "alt+b") {
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QTest::keyClick(f.form.windowHandle(), Qt::Key_B, Qt::AltModifier);
        // The access key presses the button the way a click looks: a moment later.
        QTRY_VERIFY(f.report.opened);
    } else
        ui(f.form).Button1->click();
    QVERIFY(f.report.opened);
    QStringList expected = header8x6() << misses;
    expected << (misses.isEmpty() ? QStringLiteral("認識できなかった点はありません.")
                                  : QStringLiteral("    1 個の点が認識できませんでした"));
    QCOMPARE(f.report.lines, expected);
    QCOMPARE(f.form.testRun().queue().size(), qMax(0, 3 - ticks)); // the rest stays queued
    QVERIFY(!ui(f.form).Timer1->isActive());
    QVERIFY(ui(f.form).CBoxSide->isEnabled());
}

void TestWholeTest::heldKey_neitherAnswersAStepNorStops_data()
{
    QTest::addColumn<int>("mainKey");
    QTest::addColumn<int>("stepKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Stroke>("repeats");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::Key_Return) << 0 << Stroke::Repeat;
    QTest::newRow("Enter repeated as pairs")
        << int(Qt::Key_Return) << int(Qt::Key_Return) << 0 << Stroke::RepeatAsPair;
    QTest::newRow("access keys") << int(Qt::Key_B) << int(Qt::Key_O) << int(Qt::AltModifier)
                                 << Stroke::Repeat;
}

void TestWholeTest::heldKey_neitherAnswersAStepNorStops()
{
    QFETCH(int, mainKey);
    QFETCH(int, stepKey);
    QFETCH(int, modifiers);
    QFETCH(Stroke, repeats);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}, {1, 0}});
    ui(f.form).FormGuide->Button1->click(); // the start-up notice read
    f.form.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), f.form.windowHandle());

    // In each step the key is held first, then pressed anew.
    QList<bool> openForNewPress;
    for (int step = 0; step < 2; ++step)
        f.platform.modalScript.enqueue([&](QDialog *dialog) {
            QObject showing; // its timers end with this showing
            QTimer::singleShot(0, &showing, [&, dialog] {
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                for (int i = 0; i < 3; ++i)
                    pressKey(dialog, Qt::Key(stepKey), mods, repeats);
            });
            // An access key presses its button a moment later, as a click looks.
            QTimer::singleShot(300, &showing, [&, dialog] {
                openForNewPress << dialog->isVisible();
                if (dialog->isVisible())
                    pressKey(dialog, Qt::Key(stepKey), mods, Stroke::New);
            });
            QTimer::singleShot(2000, &showing, [dialog] {
                if (dialog->isVisible())
                    dialog->done(-1);
            });
            return dialog->exec();
        });
    f.readReport();

    pressKey(&f.form, Qt::Key(mainKey), mods, Stroke::New);
    QTRY_VERIFY(f.form.testRun().isPresenting());
    QCOMPARE(openForNewPress, QList<bool>({true, true}));
    // Held on into the test, the key does not stop it; pressed anew, it does.
    for (int i = 0; i < 3; ++i)
        pressKey(&f.form, Qt::Key(mainKey), mods, repeats);
    QTest::qWait(300);
    QVERIFY(f.form.testRun().isPresenting());
    QVERIFY(ui(f.form).Timer1->isActive());
    QVERIFY(!f.report.opened);
    pressKey(&f.form, Qt::Key(mainKey), mods, Stroke::New);
    QTRY_VERIFY(f.report.opened);
    QCOMPARE(f.report.lines, header8x6() << QStringLiteral("認識できなかった点はありません."));
}

void TestWholeTest::emptyRange_endsAtFirstTick()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({});
    f.start();
    QVERIFY(f.form.testRun().isPresenting());
    f.form.Timer1Timer();
    QVERIFY(f.report.opened);
    QCOMPARE(f.report.lines, header8x6() << QStringLiteral("認識できなかった点はありません."));
    QVERIFY(ui(f.form).ImgTarget->isHidden());
}

void TestWholeTest::cancel_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QRgb>("cellCentreArm"); // black area, or the mask view after step 1's OK
    QTest::newRow("Cancel in step 1") << QList<bool>{false} << colours::Black;
    QTest::newRow("Cancel in step 2") << QList<bool>{true, false} << colours::White;
}

void TestWholeTest::cancel()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QRgb, cellCentreArm);
    Fixture f;
    QVERIFY(f.ready());
    ui(f.form).FormGuide->Button1->click(); // the start-up notice answered with OK
    f.form.testRun().takeReport(QStringList{"an earlier report"});
    f.form.setStatusText(QStringLiteral("状態"));
    f.answerSteps(answers);
    f.platform.answers.enqueue(Platform::Answer::No);
    ui(f.form).Button1->click();

    QCOMPARE(f.platform.questions, QStringList{"終了しますか？"});
    // Enter must not end the program: No is the default answer.
    QCOMPARE(f.platform.preferredAnswers, QList<Platform::Answer>{Platform::Answer::No});
    QVERIFY(f.form.isVisible());
    QVERIFY(!f.form.testRun().isPresenting());
    QCOMPARE(ui(f.form).Button1->text(), Idle);
    QCOMPARE(f.form.statusText(), QStringLiteral("状態"));
    QVERIFY(ui(f.form).CBoxSide->isEnabled() && ui(f.form).CBoxMark->isEnabled());
    QVERIFY(!ui(f.form).Timer1->isActive());
    QCOMPARE(f.form.testRun().report(), QStringList{"an earlier report"});
    // The white square stays; the test area is black with the cross, or the mask view.
    QVERIFY(ui(f.form).ImgTarget->isVisible());
    QCOMPARE(ui(f.form).ImgTarget->picture().pixel(0, 0), colours::White);
    QCOMPARE(f.form.testArea().image().pixel(20 + 2, 20), cellCentreArm);
    QCOMPARE(f.form.testArea().image().pixel(400, 300 - 5), colours::Red);
}

void TestWholeTest::cancel_yesEndsProgram()
{
    Fixture f;
    QVERIFY(f.ready());
    ui(f.form).FormGuide->Button1->click();
    f.answerSteps({true, false});
    f.platform.answers.enqueue(Platform::Answer::Yes);
    ui(f.form).Button1->click();
    QVERIFY(!f.form.isVisible());
}

void TestWholeTest::start_takesOverOpenNotice()
{
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(ui(f.form).FormGuide->isVisible());
    bool visibleAtStep = true;
    f.platform.modalScript.enqueue([&](QDialog *) {
        visibleAtStep = ui(f.form).FormGuide->isVisible();
        return int(QDialog::Rejected);
    });
    f.platform.answers.enqueue(Platform::Answer::No);
    ui(f.form).Button1->click();
    QVERIFY(!visibleAtStep); // hidden, then shown modally as step 1
    QCOMPARE(f.stepCaptions.size(), 0);
    QVERIFY(ui(f.form).FormGuide->fClose);
    // The notice was never answered with OK: its Cancel still ends the program.
    ui(f.form).FormGuide->Button2->click();
    QTRY_VERIFY(!f.form.isVisible());
}

void TestWholeTest::mark_sizeAndPicture()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}});
    ui(f.form).CBoxMark->setCurrentIndex(2);
    emit ui(f.form).CBoxMark->activated(2);
    f.start();
    // 1/8 of 800 pixels, striped with the chosen grey, stretched without smoothing.
    QCOMPARE(ui(f.form).ImgTarget->size(), QSize(100, 100));
    const QImage picture = ui(f.form).ImgTarget->picture();
    QCOMPARE(picture.size(), QSize(8, 8));
    QCOMPARE(picture.pixel(1, 0), qRgb(128, 128, 128));
    QCOMPARE(picture.pixel(0, 0), qRgb(0, 0, 0));
    ui(f.form).Timer1->stop();
}

void TestWholeTest::clicksOutsideATest()
{
    Fixture f;
    QVERIFY(f.ready());
    QTest::mouseClick(ui(f.form).ImgMain, Qt::LeftButton, {}, QPoint(700, 500));
    QCOMPARE(f.platform.beeps, 0);
    QTest::mouseClick(ui(f.form).ImgTarget, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(f.platform.beeps, 1);
}

void TestWholeTest::realTimer_drivesTheTest()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{4, 3}});
    ui(f.form).CBoxInterval->setCurrentIndex(0);
    emit ui(f.form).CBoxInterval->activated(0);
    f.start();
    QCOMPARE(ui(f.form).Timer1->interval(), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(ui(f.form).ImgTarget->isVisible(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(f.report.opened, 3000);
    QCOMPARE(f.report.lines.mid(7),
             QStringList({"    4,    3", QStringLiteral("    1 個の点が認識できませんでした")}));
}

void TestWholeTest::modalWindow_marksGoOnAndAreMissed()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{1, 1}, {6, 4}});
    choose(ui(f.form).CBoxInterval, 0);
    f.answerSteps({true, true});
    ui(f.form).Button1->click();
    QVERIFY(f.form.testRun().isPresenting());
    QTRY_VERIFY_WITH_TIMEOUT(ui(f.form).ImgTarget->isVisible(), 3000);

    // The about window stays open until the test has ended under it: the timer goes on in
    // the window's own event loop, and the marks nobody could click are misses.
    int queuedAtOpen = -1;
    bool endedWhileOpen = false;
    f.platform.modalScript.enqueue([&](QDialog *) {
        queuedAtOpen = f.form.testRun().queue().size();
        endedWhileOpen = QTest::qWaitFor([&f] { return !f.form.testRun().isPresenting(); }, 5000);
        return int(QDialog::Accepted);
    });
    f.readReport();
    ui(f.form).A1->trigger();
    QCOMPARE(queuedAtOpen, 1);
    QVERIFY(endedWhileOpen);
    QVERIFY(f.report.opened);
    QCOMPARE(f.report.lines.mid(7),
             QStringList({"    1,    1", "    6,    4",
                          QStringLiteral("    2 個の点が認識できませんでした")}));
}

void TestWholeTest::resize_nextMarkPlacedOnTheNewArea()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}, {7, 5}});
    f.start();
    f.form.Timer1Timer();
    // The mark is sized once, at the start: 1/8 of the 800-pixel width.
    QCOMPARE(ui(f.form).ImgTarget->geometry().translated(-ui(f.form).ImgMain->pos()),
             QRect(0, 0, 100, 100));
    QVERIFY(showWithArea(f.form, QSize(640, 480)));
    f.form.Timer1Timer();
    // Cell (7, 5) of the 640 by 480 area is centred on (600, 440).
    QCOMPARE(ui(f.form).ImgTarget->geometry().translated(-ui(f.form).ImgMain->pos()),
             QRect(550, 390, 100, 100));
    f.form.Timer1Timer();
    QCOMPARE(f.report.lines.mid(7),
             QStringList({"    0,    0", "    7,    5",
                          QStringLiteral("    2 個の点が認識できませんでした")}));
}

void TestWholeTest::reliabilityChecks_onScreenAndInThePanelOnly()
{
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(!ui(f.form).C1->isChecked());
    f.range({{0, 0}, {3, 1}, {7, 5}});
    ui(f.form).C1->trigger();
    f.start();
    // A switch flipped during a test waits for the next one.
    ui(f.form).C1->trigger();

    // Nobody clicks: three grid marks with ten blind-spot and ten blank ticks among them, no
    // cell to show again, then each of the three misses once more.
    const QRect square = f.stepSquares.first(); // the calibration square of step 1
    QCOMPARE(square, QRect(600 - 8, 300 - 8, 16, 16));
    QStringList seen;
    QString status = f.form.statusText(); // until the first grid mark
    for (int tick = 0; tick < 26; ++tick) {
        f.form.Timer1Timer();
        const QRect mark = ui(f.form).ImgTarget->geometry().translated(-ui(f.form).ImgMain->pos());
        if (ui(f.form).ImgTarget->isHidden())
            seen << QStringLiteral("blank");
        else if (mark == square)
            seen << QStringLiteral("blind spot");
        else
            seen << QStringLiteral("mark");
        if (seen.last() == QStringLiteral("mark") && tick < 23)
            status = f.form.statusText();
        // The status line counts the test's own marks only.
        QCOMPARE(f.form.statusText(), status);
    }
    QCOMPARE(seen.count(QStringLiteral("blank")), 10);
    QCOMPARE(seen.count(QStringLiteral("blind spot")), 10);
    QCOMPARE(seen.mid(23), QStringList(3, QStringLiteral("mark")));
    QVERIFY(!f.report.opened);
    f.form.Timer1Timer();
    QVERIFY(f.report.opened);

    QStringList expected = header8x6();
    expected << "    0,    0"
             << "    3,    1"
             << "    7,    5" << QStringLiteral("    3 個の点が認識できませんでした");
    QCOMPARE(f.report.lines, expected);
    QCOMPARE(f.form.testRun().misses(), QStringList({"    0,    0", "    3,    1", "    7,    5"}));
    QCOMPARE(f.report.reliability,
             QStringList({QStringLiteral("固視不良: 10 回中 0 回 (0 %)、3 回以上で不良"),
                          QStringLiteral("偽陽性: 10 回中 0 回 (0 %)、2 回以上で不良"),
                          QStringLiteral("偽陰性: なし (判定には 10 回以上必要です)"),
                          QStringLiteral("再検査で確認された見落とし: 3 点中 3 点"),
                          QStringLiteral("回数が足りないため、判定できないチェックがあります。")}));
    QCOMPARE(f.report.stopNotice, QString());

    // The next test runs without the checks, and its report has no panel.
    f.report = ReportSeen();
    f.answerSteps({true, true});
    f.readReport();
    ui(f.form).Button1->click();
    for (int tick = 0; tick < 4; ++tick)
        f.form.Timer1Timer();
    QVERIFY(f.report.opened);
    QCOMPARE(f.report.lines, expected);
    QCOMPARE(f.report.reliability, QStringList());
}

// With the checks on, a miss seen when shown once more is drawn grey on the result picture,
// and one missed again black, as every miss is without the checks.
void TestWholeTest::reliabilityChecks_missSeenOnRetestDrawnGrey()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{1, 1}, {6, 4}});
    ui(f.form).C1->trigger();
    f.start();
    while (!f.report.opened) {
        f.form.Timer1Timer();
        const TestRecord &record = f.form.testRun().record();
        if (f.report.opened || record.presentations.isEmpty())
            continue;
        const Presentation &shown = record.presentations.last();
        f.later(400);
        if (shown.kind == PresentationKind::Retest && shown.column == 6)
            QTest::mouseClick(ui(f.form).ImgMain, Qt::LeftButton, {}, QPoint(700, 500));
        f.later(1600);
    }
    QCOMPARE(f.report.lines.mid(7),
             QStringList({"    1,    1", "    6,    4",
                          QStringLiteral("    2 個の点が認識できませんでした")}));
    // Cells of 100 pixels; crosses of 50-pixel arms on the white ground.
    QCOMPARE(f.report.picture.pixel(150 + 30, 150), colours::Black);
    QCOMPARE(f.report.picture.pixel(650 + 30, 450), colours::Grey);
    QVERIFY(f.report.reliability.contains(
        QStringLiteral("結果の図では、再検査で見えた点を灰色の十字で示しています。")));
}

// A click in the first 150 ms of a mark answers the mark before it, with the checks off too.
void TestWholeTest::lateClick_answersTheMarkBefore()
{
    Fixture f;
    QVERIFY(f.ready());
    f.range({{0, 0}, {1, 0}, {2, 0}});
    f.start();
    f.form.Timer1Timer();
    f.later(2000);
    f.form.Timer1Timer(); // (0, 0) judged missed, (1, 0) shown
    f.later(120);
    QTest::mouseClick(ui(f.form).ImgMain, Qt::LeftButton, {}, QPoint(700, 500));
    f.later(1880);
    f.form.Timer1Timer();
    f.later(2000);
    f.form.Timer1Timer();
    QCOMPARE(f.report.lines.mid(7),
             QStringList({"    1,    0", "    2,    0",
                          QStringLiteral("    2 個の点が認識できませんでした")}));
    QCOMPARE(f.platform.beeps, 1);
}

void TestWholeTest::stop_saysSoBesideTheReport_data()
{
    QTest::addColumn<int>("ticks"); // before the stop; -1 runs the test to its end
    QTest::addColumn<QString>("notice");
    const QString notice =
        QStringLiteral("途中で停止したテストです。予定の 3 個の点のうち %1 個を表示し、"
                       "%2 個を判定しました。");
    QTest::newRow("to its end") << -1 << QString();
    QTest::newRow("before the first tick") << 0 << notice.arg(0).arg(0);
    QTest::newRow("during the first mark") << 1 << notice.arg(1).arg(0);
    QTest::newRow("during the third mark") << 3 << notice.arg(3).arg(2);
}

// The stop is told in a line of the report window outside the report, and printed with the
// picture between its header and its frame; the report keeps its lines.
void TestWholeTest::stop_saysSoBesideTheReport()
{
    QFETCH(int, ticks);
    QFETCH(QString, notice);
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    f.range({{0, 0}, {1, 0}, {2, 0}});
    f.start();
    if (ticks < 0) {
        for (int i = 0; i < 4; ++i)
            f.form.Timer1Timer();
    } else {
        for (int i = 0; i < ticks; ++i)
            f.form.Timer1Timer();
        ui(f.form).Button1->click();
    }
    QVERIFY(f.report.opened);
    QCOMPARE(f.report.stopNotice, notice);
    QCOMPARE(f.report.lines.mid(0, 7), header8x6());
    QVERIFY(!f.report.lines.last().contains(u"停止"));

    // The picture print, whether there are misses or not: the frame one note row lower when
    // the test was stopped.
    f.platform.answers.enqueue(f.form.testRun().misses().isEmpty() ? Platform::Answer::No
                                                                   : Platform::Answer::Yes);
    const QString file = dir.filePath(QStringLiteral("picture.pdf"));
    f.platform.printToPdf(file);
    ui(f.form).PicturePrint->trigger();
    QVERIFY(QFileInfo(file).size() > 0);
    const PictureLayout &printed = f.form.printedPicture();
    QCOMPARE(printed.org.y(), 6 * printed.S + (notice.isEmpty() ? 0 : printed.noteStep));
}

void TestWholeTest::export_fromTheReportWindow()
{
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("右目.ovfx.json"));
    f.range({{0, 0}, {3, 1}, {7, 5}});
    f.answerSteps({true, true});
    // In the report window the user exports before closing it.
    f.platform.modalScript.enqueue([&f, &path](QDialog *) {
        f.platform.exportNames.enqueue(path);
        ui(f.form).FormReport->E1->trigger();
        return int(QDialog::Rejected);
    });
    ui(f.form).Button1->click();
    f.form.Timer1Timer();
    f.form.Timer1Timer();
    f.later(400);
    QTest::mouseClick(ui(f.form).ImgTarget, Qt::LeftButton, {}, QPoint(5, 5)); // sees (3, 1)
    f.form.Timer1Timer();
    f.form.Timer1Timer();
    QVERIFY(f.platform.messages.isEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains('\r'));
    const QJsonObject ovfx = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(ovfx.value("test").toObject().value("eye").toString(), QStringLiteral("right"));
    // The cells shown, in the order shown, and missed exactly where the report says so.
    QStringList shown;
    for (const QJsonValue &point : ovfx.value("points").toArray()) {
        const QJsonObject p = point.toObject();
        shown << QStringLiteral("%1,%2 %3")
                     .arg(p.value("_column").toInt())
                     .arg(p.value("_row").toInt())
                     .arg(p.value("detected").toBool() ? "seen" : "missed");
    }
    QCOMPARE(shown, QStringList({"0,0 missed", "3,1 seen", "7,5 missed"}));
    QCOMPARE(f.form.testRun().misses(), QStringList({"    0,    0", "    7,    5"}));

    // Exporting again onto a name that cannot be written keeps the earlier file whole.
    f.platform.exportNames.enqueue(dir.filePath(QStringLiteral("no such folder/x.ovfx.json")));
    ui(f.form).E1->trigger();
    QCOMPARE(f.platform.messages.size(), 1);
    QVERIFY(f.platform.messages.first().startsWith(
        QStringLiteral("ファイルを保存できませんでした。\n")));
    QVERIFY(f.platform.messages.first().size() >
            QStringLiteral("ファイルを保存できませんでした。\n").size());
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), bytes);
}

void TestWholeTest::export_refusedWithoutARecord()
{
    Fixture f;
    QVERIFY(f.ready());
    ui(f.form).E1->trigger();
    QCOMPARE(f.platform.messages, QStringList{OvfxNoTestMessage.toString()});
    QCOMPARE(f.platform.modalDialogs.size(), 0);

    // A loaded result file keeps only the misses.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("結果.txt"));
    f.range({{0, 0}});
    f.start();
    f.form.Timer1Timer();
    f.form.Timer1Timer();
    QVERIFY(f.report.opened);
    f.platform.saveNames.enqueue(saved);
    ui(f.form).S1->trigger();
    f.report = ReportSeen();
    f.readReport();
    f.platform.openNames.enqueue(saved);
    ui(f.form).L1->trigger();
    QVERIFY(f.report.opened);
    f.platform.messages.clear();
    ui(f.form).E1->trigger();
    QCOMPARE(f.platform.messages, QStringList{OvfxLoadedResultMessage.toString()});
}

void TestWholeTest::export_theScreenAndTheCrossOnIt()
{
    Fixture f;
    QVERIFY(f.ready());
    // The window lies on the second screen, right of the primary one.
    f.platform.screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1600, 1200)};
    f.form.move(1430, 80);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("右目.ovfx.json"));
    f.range({{0, 0}});
    f.answerSteps({true, true});
    f.platform.modalScript.enqueue([&f, &path](QDialog *) {
        f.platform.exportNames.enqueue(path);
        ui(f.form).FormReport->E1->trigger();
        return int(QDialog::Rejected);
    });
    ui(f.form).Button1->click();
    // The cross is the middle of the 800 by 600 test area, wherever the window put it.
    const QPoint cross = ui(f.form).ImgMain->mapToGlobal(QPoint(400, 300));
    f.form.Timer1Timer();
    f.form.Timer1Timer();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject ovfx = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject screen = ovfx["calibration"]["setup"]["screen"].toObject();
    QCOMPARE(screen.value("screenWidthPx").toDouble(), 1600.0);
    QCOMPARE(screen.value("screenHeightPx").toDouble(), 1200.0);
    QCOMPARE(screen.value("fixationOffsetPx").toDouble(), cross.x() - 1280 - 800.0);
    const QJsonObject own = ovfx["extensions"]["org.pomerand"].toObject();
    QCOMPARE(own.value("fixationOnScreenPx").toArray(), (QJsonArray{cross.x() - 1280, cross.y()}));
    QCOMPARE(own.value("areaWidthPx").toInt(), 800);
    QCOMPARE(own.value("areaHeightPx").toInt(), 600);
}

void TestWholeTest::export_systemClockSetBack_timesStayTrue()
{
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("右目.ovfx.json"));
    f.range({{0, 0}, {1, 0}});
    f.answerSteps({true, true});
    f.platform.modalScript.enqueue([&f, &path](QDialog *) {
        f.platform.exportNames.enqueue(path);
        ui(f.form).FormReport->E1->trigger();
        return int(QDialog::Rejected);
    });
    ui(f.form).Button1->click();
    f.platform.elapsed += 2000;
    f.form.Timer1Timer(); // (0, 0)
    // The system clock is set back two minutes; the user sees the mark 700 ms after it came.
    f.platform.clock = f.platform.clock.addSecs(-120);
    f.platform.elapsed += 700;
    QTest::mouseClick(ui(f.form).ImgTarget, Qt::LeftButton, {}, QPoint(5, 5));
    f.platform.elapsed += 1300;
    f.form.Timer1Timer(); // (1, 0), not seen
    f.platform.elapsed += 2000;
    f.form.Timer1Timer(); // the end

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject ovfx = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(ovfx.value("createdAt").toString().startsWith(u"2024-04-15T14:03:27"));
    QCOMPARE(ovfx["test"]["durationSeconds"].toDouble(), 6.0);
    const QJsonArray points = ovfx.value("points").toArray();
    QCOMPARE(points.size(), 2);
    QCOMPARE(points.at(0)["responseTimeMs"].toDouble(), 700.0);
    QVERIFY(!points.at(1).toObject().contains("responseTimeMs"));
}

QTEST_MAIN(TestWholeTest)
#include "tst_wholetest.moc"
