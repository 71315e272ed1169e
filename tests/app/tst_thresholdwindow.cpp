/*
 * Drives the main window through threshold tests, from the choice in the menu to the report, the
 * saved file, the history, printing and quitting. Time is scripted: a test sets platform.elapsed
 * and calls OnsetTimerTimer() itself instead of waiting for the timer. Dialogs, questions and file
 * names are answered from queues of the ScriptedPlatform, which must be filled before the click or
 * trigger that uses them. What the report window shows is copied into a ReportSeen while the
 * window is open and compared afterwards.
 */
#include "app/Unit1.h"
#include "display/degreegeometry.h"
#include "display/stimulusscale.h"
#include "display/testareawidget.h"
#include "faultyfiles.h"
#include "keypress.h"
#include "mainwindowtesting.h"
#include "pdfpages.h"
#include "results/ReportU.h"
#include "results/history.h"
#include "results/historywindow.h"
#include "results/thresholdovfx.h"
#include "results/thresholdresult.h"
#include "run/simulatedperson.h"
#include "scriptedplatform.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRubberBand>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// Items are found by object name. A missing one ends the program with qFatal(), as QVERIFY cannot
// be used in a function that returns a value, so callers use the result without a check.
QAction *menuItem(TFormMain &form, const char *name)
{
    auto *action = form.menuBar()->findChild<QAction *>(QLatin1String(name));
    if (!action)
        qFatal("no menu item %s", name);
    return action;
}

/// Grey level of a pixel of the test area that is neither the background nor red.
struct SpotSeen
{
    // No pixels means no spot, and grey then keeps -1, which is no grey level.
    int pixels = 0;
    int grey = -1;
    QPoint centre;
};

// Works only on the grey threshold screen: any neutral pixel that differs from the background
// counts, so the black screening picture would count almost as a whole. The grey returned is that
// of the last pixel found, which stands for the spot as long as the spot is uniform.
SpotSeen lookForSpot(const QImage &picture)
{
    // The scan lines are read as QRgb below, which needs 32 bits per pixel.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    SpotSeen seen;
    qint64 sx = 0;
    qint64 sy = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Unequal channels rule out the red cross, and the last condition rules out the
            // background.
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p) || qRed(p) == BackgroundGrey)
                continue;
            ++seen.pixels;
            seen.grey = qRed(p);
            sx += x;
            sy += y;
        }
    }
    // Avoids a division by zero when there is no spot. The means are cut to whole pixels, which
    // the position check in wholeTest() has to allow for.
    if (seen.pixels > 0)
        seen.centre = QPoint(int(sx / seen.pixels), int(sy / seen.pixels));
    return seen;
}

/// The threshold test's screen for an area of size pixels: uniform grey with the red cross.
QImage thresholdScreen(const Geometry &units, const QSize &size)
{
    // A separate area, so the picture of the form is compared with one that no earlier test has
    // drawn on. rebuild() gives it its size before the screen is painted.
    TestArea area(units);
    area.rebuild(size);
    area.ClearThresholdScreen();
    return area.image();
}

/// What the test area widget shows, as one image.
QImage shown(TFormMain &form)
{
    // Grabbing makes the widget paint, so this catches a picture that is right in memory but was
    // not brought to the screen. The conversion matters because QImage treats images of different
    // formats as unequal.
    return ui(form).ImgMain->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

/// Answers the two guidance steps, then whatever the report window shows is kept.
struct ReportSeen
{
    // Filled while the report window is open. If a different dialog comes up in its place, shown
    // stays false, so tests check it before the rest.
    QStringList lines;
    QStringList reliability;
    QImage picture;
    QString stopNotice; ///< the line above the report, empty when hidden
    bool shown = false;
};

// Must be called before the start button is clicked, because the dialogs open inside that click.
// The third answer runs only when the test ends, so the report has to live until then. With a null
// report the window is merely closed.
void scriptStart(ScriptedPlatform &platform, ReportSeen *report)
{
    for (int i = 0; i < 2; ++i)
        platform.modalScript.enqueue([](QDialog *) { return int(QDialog::Accepted); });
    platform.modalScript.enqueue([report](QDialog *dialog) {
        auto *window = qobject_cast<TFormReport *>(dialog);
        if (window && report) {
            report->shown = true;
            report->picture = window->picture();
            report->reliability = window->reliability();
            report->stopNotice = window->stopNotice();
            // The list is kept in a variable while its lines are copied, as a QStringView does not
            // own its text.
            const LineList lines = window->lines();
            for (QStringView line : lines)
                report->lines << line.toString();
        }
        return int(QDialog::Rejected);
    });
}

} // namespace

// Each test makes its own platform and form, so the tests do not depend on their order.
class TestThresholdWindow : public QObject
{
    Q_OBJECT
private slots:
    void menu_data();
    void menu();
    void choosingDisablesBoxes_data();
    void choosingDisablesBoxes();
    void screeningStartsAsBefore();
    void idleAreaShowsChosenTest_data();
    void idleAreaShowsChosenTest();
    void wholeTest_data();
    void wholeTest();
    void stopButtonEndsTest();
    void stopLineFollowsTheTestOnShow();
    void spaceNeverPressesButton();
    void quitAsksUntilSaved_data();
    void quitAsksUntilSaved();
    void historyShowsTheTestAsItWas();
};

// On a new form the screening test is the one chosen, so just its row expects a check mark.
void TestThresholdWindow::menu_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checked");
    QTest::newRow("screening") << "TS"
                               << "スクリーニング(&S)" << true;
    QTest::newRow("24-2") << "T24"
                          << "閾値検査 24-2(&2)" << false;
    QTest::newRow("10-2") << "T10"
                          << "閾値検査 10-2(&1)" << false;
}

void TestThresholdWindow::menu()
{
    QFETCH(QString, name);
    ScriptedPlatform platform;
    TFormMain form(platform);
    QAction *action = menuItem(form, name.toLatin1().constData());
    QTEST(action->text(), "caption");
    QVERIFY(action->isCheckable());
    QTEST(action->isChecked(), "checked");
    // Being exclusive, the group takes the check mark off the old item when another is triggered;
    // choosingDisablesBoxes() relies on this.
    QVERIFY(action->actionGroup() && action->actionGroup()->isExclusive());
    // The test menu's access keys stay distinct.
    QSet<QChar> keys;
    const QList<QAction *> items = form.menuBar()->findChild<QMenu *>("MnuTest")->actions();
    for (const QAction *item : items) {
        // The access key is the character after the ampersand: (&S) gives S and (&2) gives 2.
        // Upper case makes s and S collide, and items without an ampersand, such as separators,
        // are passed over.
        const qsizetype amp = item->text().indexOf(QLatin1Char('&'));
        if (amp < 0)
            continue;
        const QChar key = item->text().at(amp + 1).toUpper();
        QVERIFY2(!keys.contains(key), qPrintable(item->text()));
        keys.insert(key);
    }
    // Catches an item that lost its key, which the loop would skip. The number has to follow when
    // an item with a key is added to the menu.
    QCOMPARE(keys.size(), 6);
}

void TestThresholdWindow::choosingDisablesBoxes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("status");
    QTest::newRow("24-2") << "T24"
                          << "閾値検査 24-2：[開始]をクリックして下さい";
    QTest::newRow("10-2") << "T10"
                          << "閾値検査 10-2：[開始]をクリックして下さい";
}

// The threshold tests bring their own points and spots, so the screening options are locked while
// one is chosen. The eye stays open because it decides the side of the pattern, and C1 because it
// switches the reliability checks. Going back unlocks the options and restores the old status
// text.
void TestThresholdWindow::choosingDisablesBoxes()
{
    QFETCH(QString, item);
    ScriptedPlatform platform;
    TFormMain form(platform);
    const MainControls c = ui(form);
    const QString before = form.statusText();
    menuItem(form, item.toLatin1().constData())->trigger();
    QVERIFY(form.thresholdChosen());
    QVERIFY(!menuItem(form, "TS")->isChecked());
    QTEST(form.statusText(), "status");
    QVERIFY(c.CBoxSide->isEnabled());
    // The casts give the boxes one common type, without which the braced list has no element type.
    for (QWidget *box : {static_cast<QWidget *>(c.CBoxRegion), static_cast<QWidget *>(c.CBoxRnum),
                         static_cast<QWidget *>(c.CBoxSize), static_cast<QWidget *>(c.CBoxInterval),
                         static_cast<QWidget *>(c.CBoxMark)})
        QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
    QVERIFY(!c.R1->isEnabled());
    QVERIFY(!c.T1->isEnabled());
    QVERIFY(c.C1->isEnabled());

    menuItem(form, "TS")->trigger();
    QVERIFY(!form.thresholdChosen());
    QCOMPARE(form.statusText(), before);
    for (QWidget *box : {static_cast<QWidget *>(c.CBoxRegion), static_cast<QWidget *>(c.CBoxRnum),
                         static_cast<QWidget *>(c.CBoxSize), static_cast<QWidget *>(c.CBoxInterval),
                         static_cast<QWidget *>(c.CBoxMark)})
        QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
    QVERIFY(c.R1->isEnabled());
    QVERIFY(c.T1->isEnabled());
}

void TestThresholdWindow::screeningStartsAsBefore()
{
    // The default test runs the screening: its timer ticks, no threshold timer runs.
    ScriptedPlatform platform;
    TFormMain form(platform);
    scriptStart(platform, nullptr);
    ui(form).Button1->click();
    QVERIFY(ui(form).Timer1->isActive());
    QVERIFY(!form.findChild<QTimer *>("OnsetTimer")->isActive());
    QVERIFY(!form.thresholdRun().isRunning());
    // A corner pixel tells the two screens apart: black for the screening test, BackgroundGrey for
    // a threshold test.
    QCOMPARE(ui(form).ImgMain->grab().toImage().pixel(2, 2), qRgb(0, 0, 0));
}

void TestThresholdWindow::idleAreaShowsChosenTest_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("eye");
    QTest::newRow("24-2 right") << "T24" << 0;
    QTest::newRow("10-2 left") << "T10" << 1;
}

// Idle, the test area shows the chosen test: the screening test's range, or the threshold
// test's grey screen; going back to the screening test gives back its picture unchanged.
void TestThresholdWindow::idleAreaShowsChosenTest()
{
    QFETCH(QString, item);
    QFETCH(int, eye);
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(640, 480)));
    ui(form).CBoxSide->setCurrentIndex(eye);
    // A band marks cells of the screening test's range.
    QTest::mousePress(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(ui(form).ImgMain, QPoint(200, 150));
    QTest::mouseRelease(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(200, 150));
    // The picture, the mask and the painted widget are kept here and compared again at the very
    // end, after a threshold test and two changes of size.
    const QImage screening = form.testArea().image();
    const TargetMask range = form.checkedTarget();
    const QImage screeningShown = shown(form);
    QCOMPARE(screeningShown, screening);
    // The range's markers differ from the grey screen.
    QVERIFY(screening != thresholdScreen(form.units(), screening.size()));
    QCOMPARE(screening.pixel(3, 3), colours::Black);

    menuItem(form, item.toLatin1().constData())->trigger();
    const QImage grey = thresholdScreen(form.units(), screening.size());
    // Two fixed pixels tie the expected picture itself down: grey in the corner, red in the middle
    // where the lines of the cross meet.
    QCOMPARE(grey.pixel(3, 3), qRgb(BackgroundGrey, BackgroundGrey, BackgroundGrey));
    QCOMPARE(grey.pixel(grey.width() / 2, grey.height() / 2), colours::Red);
    QCOMPARE(form.testArea().image(), grey);
    QCOMPARE(shown(form), grey);
    // The range is not the threshold test's: a drag that would clear cells clears nothing.
    QTest::mousePress(ui(form).ImgMain, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
    QTest::mouseMove(ui(form).ImgMain, QPoint(200, 150));
    QTest::mouseRelease(ui(form).ImgMain, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 150));
    QVERIFY(ui(form).BevelRange->isHidden());
    QVERIFY(form.checkedTarget() == range);
    QCOMPARE(shown(form), grey);
    // The other threshold test looks the same.
    menuItem(form, item == QLatin1String("T24") ? "T10" : "T24")->trigger();
    // No new expected picture is made, as the idle screen depends on the units and the size but
    // not on which threshold test is chosen.
    QCOMPARE(shown(form), grey);
    menuItem(form, item.toLatin1().constData())->trigger();

    // After a threshold test, stopped with a spot on show.
    ReportSeen report;
    scriptStart(platform, &report);
    ui(form).Button1->click();
    // The run belongs to the form and the reference stays good for the whole test, so its state
    // can be read after each step.
    ThresholdRun &run = form.thresholdRun();
    QVERIFY(run.isRunning());
    for (int i = 0; i < 3; ++i) {
        platform.elapsed = run.nextOnsetMs();
        form.OnsetTimerTimer();
    }
    // 50 ms is less than SpotDurationMs, so the stop comes while the last spot is due to be
    // visible and the stop itself has to wipe it.
    platform.elapsed += 50;
    ui(form).Button1->click();
    QVERIFY(!run.isRunning());
    QVERIFY(report.shown);
    QCOMPARE(form.testArea().image(), grey);
    QCOMPARE(shown(form), grey);

    // A new size keeps the grey screen.
    QVERIFY(showWithArea(form, QSize(720, 540)));
    QCOMPARE(shown(form), thresholdScreen(form.units(), QSize(720, 540)));
    QVERIFY(showWithArea(form, QSize(640, 480)));
    QCOMPARE(shown(form), grey);

    // Back to the screening test: its range as before, pixel for pixel.
    menuItem(form, "TS")->trigger();
    QVERIFY(!form.thresholdChosen());
    QVERIFY(form.checkedTarget() == range);
    QCOMPARE(form.testArea().image(), screening);
    QCOMPARE(shown(form), screeningShown);
}

// The eye is the index in the eye box, 0 for right and 1 for left. The 24-2 pattern has 54
// locations and the 10-2 pattern 68.
void TestThresholdWindow::wholeTest_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("eye");
    QTest::addColumn<int>("locations");
    QTest::addColumn<bool>("checks");
    QTest::newRow("24-2 right") << "T24" << 0 << 54 << false;
    QTest::newRow("24-2 left, checks") << "T24" << 1 << 54 << true;
    QTest::newRow("10-2 right") << "T10" << 0 << 68 << false;
}

// A whole test with a person of known sensitivity who looks at the screen: every spot found
// on the test area is handed to the person, whose presses come back as clicks and spaces.
void TestThresholdWindow::wholeTest()
{
    QFETCH(QString, item);
    QFETCH(int, eye);
    QFETCH(int, locations);
    QFETCH(bool, checks);
    ScriptedPlatform platform;
    platform.elapsed = 100000;
    TFormMain form(platform);
    form.resize(800, 640);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const MainControls c = ui(form);
    c.CBoxSide->setCurrentIndex(eye);
    menuItem(form, item.toLatin1().constData())->trigger();
    // The checks are off on a new form, so one trigger turns them on.
    if (checks)
        c.C1->trigger();
    ReportSeen report;
    scriptStart(platform, &report);
    const TargetMask range = form.checkedTarget();
    c.Button1->click();
    ThresholdRun &run = form.thresholdRun();
    QVERIFY(run.isRunning());
    QCOMPARE(run.pattern().size(), locations);
    // The side is 1 for the right eye and -1 for the left; the saved file uses the same signs.
    QCOMPARE(run.pattern().side(), eye == 0 ? 1 : -1);
    QCOMPARE(c.Button1->text(), QStringLiteral("停止(&B)"));
    const QImage start = form.testArea().image();
    QCOMPARE(start.pixel(3, 3), qRgb(BackgroundGrey, BackgroundGrey, BackgroundGrey));

    // Fixed seeds make the field and the answers the same in each run, so the error limit below
    // does not pass or fail by chance.
    std::mt19937 fieldRandom(7);
    PersonTraits traits;
    // The field needs one sensitivity for each location of the pattern, so the person can be made
    // only after the start has chosen the pattern.
    traits.sensitivityDb = simulatedField(SimulatedField::Normal, run.pattern(), fieldRandom);
    SimulatedPerson person(traits, 11);
    auto *onset = form.findChild<QTimer *>("OnsetTimer");
    auto *spotTimer = form.findChild<QTimer *>("SpotTimer");
    int spots = 0;
    int presses = 0;
    // One pass is one presentation: move the clock to the onset, let the form draw, look at the
    // picture, show the stimulus to the person, remove the spot, then deliver the presses that
    // fall before the next onset. Delivering them later would credit them to the wrong
    // presentation.
    while (run.isRunning()) {
        QVERIFY(onset->isActive());
        platform.elapsed = run.nextOnsetMs();
        const int before = int(run.record().presentations.size());
        form.OnsetTimerTimer();
        // The call can end the test instead of presenting anything, so the count is compared only
        // while the run goes on.
        if (!run.isRunning())
            break;
        QCOMPARE(int(run.record().presentations.size()), before + 1);
        const ThresholdPresentation &shown = run.record().presentations.last();
        const SpotSeen seen = lookForSpot(form.testArea().image());
        if (shown.stimulus.kind == SpotKind::Blank) {
            // A blank is recorded as a presentation, but nothing may appear on the screen.
            QCOMPARE(seen.pixels, 0);
        } else {
            // The spot is where its degrees say, of the grey the run asked for.
            ++spots;
            QCOMPARE(seen.grey, shown.stimulus.grey);
            const DegreeGeometry geometry(form.testArea().image().size());
            const QPointF place = geometry.place(shown.stimulus.degrees);
            // The allowance of 1.5 pixels covers the rounding of the spot to the pixel grid and
            // the whole-pixel mean from lookForSpot().
            QVERIFY(std::abs(seen.centre.x() - place.x()) <= 1.5);
            QVERIFY(std::abs(seen.centre.y() - place.y()) <= 1.5);
            QVERIFY(spotTimer->isActive());
            QCOMPARE(spotTimer->interval(), SpotDurationMs);
        }
        person.present(shown.stimulus, shown.onsetMs);
        // The spot goes after its 200 ms, before any press can answer it.
        platform.elapsed = shown.onsetMs + SpotDurationMs;
        form.SpotTimerTimer();
        QCOMPARE(lookForSpot(form.testArea().image()).pixels, 0);
        // The clock is set to the moment of each press before the event is sent, because the form
        // reads the time when the event arrives.
        for (const qint64 at : person.pressesBefore(run.nextOnsetMs())) {
            platform.elapsed = at;
            // Even presses are clicks and odd ones are spaces, so both ways of answering are used
            // within one test and have to count alike.
            if (presses++ % 2 == 0)
                QTest::mouseClick(c.ImgMain, Qt::LeftButton, {}, QPoint(40, 40));
            else
                pressKey(&form, Qt::Key_Space, Qt::NoModifier, Stroke::New);
        }
        // Stops a run that would go on presenting spots without coming to an end.
        QVERIFY(spots < 2000);
    }
    QCOMPARE(run.record().ending, ThresholdEnding::Completed);
    // Clicks that answered spots drew no band over the test range.
    QVERIFY(form.checkedTarget() == range);
    QVERIFY(!c.BevelRange->isVisible());
    // One beep and one record for each press: none is lost and none counts twice, whichever way it
    // came.
    QCOMPARE(platform.beeps, presses);
    QCOMPARE(int(run.record().presses.size()), presses);
    QCOMPARE(c.Button1->text(), QStringLiteral("開始(&B)"));
    QVERIFY(!onset->isActive());

    // The report: header, one line per location with the run's values, summary, notice.
    QVERIFY(report.shown);
    const QList<LocationResult> results = run.results();
    QCOMPARE(report.lines.size(), 5 + locations + 3 + 1);
    QCOMPARE(report.lines.at(0),
             QStringLiteral("Pomerand結果 (") + c.CBoxSide->currentText() + ")");
    QCOMPARE(report.lines.at(2),
             QStringLiteral("検査: ") + thresholdTestName(run.pattern().grid()));
    const double distance = DegreeGeometry(form.testArea().image().size()).viewingDistance();
    QCOMPARE(report.lines.at(3),
             QStringLiteral("視距離: ") + QString::number(std::lround(distance)) + " [pixel]");
    double error = 0;
    int inRange = 0;
    for (int i = 0; i < locations; ++i) {
        // A location line has three parts between commas: x and y in whole degrees, then the
        // sensitivity, with a mark behind it at a blind-spot location.
        const QStringList parts = report.lines.at(5 + i).split(',');
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0).trimmed().toInt(), int(run.pattern().at(i).degrees.x()));
        QCOMPARE(parts.at(1).trimmed().toInt(), int(run.pattern().at(i).degrees.y()));
        // The value may be padded with blanks. The inner section() call drops the empty parts and
        // the outer one takes the first word.
        QCOMPARE(parts.at(2).section(' ', 0, -1, QString::SectionSkipEmpty).section(' ', 0, 0),
                 sensitivityText(results.at(i)));
        QCOMPARE(parts.at(2).endsWith(QStringLiteral(" 盲点")), run.pattern().at(i).blindSpot);
        const double truth = traits.sensitivityDb.at(size_t(i));
        // Only true values more than 1 dB inside the range the screen can show are compared.
        // Beyond its ends no spot is bright or dim enough to find the value, so the estimate
        // cannot come close to it.
        if (truth > brightestDecibels() + 1 && truth < dimmestDecibels() - 1) {
            error += std::abs(results.at(i).estimateDb - truth);
            ++inRange;
        }
    }
    // The person's values come back within the strategy's error.
    QVERIFY(inRange > locations / 2);
    // The limit is on the mean absolute error: single locations may be further off than 2.5 dB.
    QVERIFY2(error / inRange <= 2.5, qPrintable(QString::number(error / inRange)));
    const FieldMean mean = fieldMean(run.pattern(), results);
    QVERIFY(report.lines.at(5 + locations)
                .startsWith(QStringLiteral("平均感度: ") + QString::number(mean.meanDb, 'f', 1) +
                            " dB"));
    QCOMPARE(report.lines.at(6 + locations),
             QStringLiteral("呈示回数: ") + QString::number(run.testPresentations()));
    QCOMPARE(report.lines.at(6 + locations + 1),
             QStringLiteral("検査時間: ") + testTimeText(run.record().durationMs()));
    QCOMPARE(report.lines.last(), EstimateNotice.toString());
    QCOMPARE(report.picture.size(), QSize(420, 210));
    // Drawn again from the results of the run, so the window must show this test at this size
    // without scaling.
    QCOMPARE(report.picture, thresholdResultImage(QSize(420, 210), run.pattern(), results));
    QCOMPARE(report.reliability.isEmpty(), !checks);
    // The three kinds of check, then the verdict; no retest line.
    if (checks) {
        QCOMPARE(report.reliability.size(), 4);
        QVERIFY(!report.reliability.join(QLatin1Char('\n')).contains(QStringLiteral("再検査")));
    }
    // The report window keeps no picture for the next result.
    QVERIFY(c.FormReport->picture().isNull());

    // 保存 writes the OVFX file, which reads back to the values shown.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("threshold.ovfx.json"));
    // Queued before the save is triggered, because the form asks for the name during the trigger.
    platform.exportNames.enqueue(path);
    QVERIFY(form.thresholdOnShow());
    c.S1->trigger();
    QVERIFY(platform.messages.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString problem;
    // The reader gives no value for a file it cannot accept and puts the reason into problem,
    // which the failed check then prints.
    const std::optional<ThresholdFile> read = readThresholdOvfx(file.readAll(), &problem);
    QVERIFY2(read, qPrintable(problem));
    QCOMPARE(read->side, eye == 0 ? 1 : -1);
    QCOMPARE(read->pattern, run.pattern().name());
    QCOMPARE(int(read->test.values.size()), locations);
    for (int i = 0; i < locations; ++i) {
        // For a value below the range the flag is compared and the number is left alone. Elsewhere
        // 0.05 dB is the most that rounding to one decimal place can shift a value.
        QCOMPARE(read->test.values.at(size_t(i)).belowFloor, results.at(i).belowRange);
        if (!results.at(i).belowRange)
            QVERIFY(std::abs(read->test.values.at(size_t(i)).db - results.at(i).estimateDb) <=
                    0.05);
    }
}

// The window is not shown here: calling the timer slot and clicking the button are enough to run
// and stop a test.
void TestThresholdWindow::stopButtonEndsTest()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    menuItem(form, "T24")->trigger();
    ReportSeen report;
    scriptStart(platform, &report);
    ui(form).Button1->click();
    ThresholdRun &run = form.thresholdRun();
    for (int i = 0; i < 3; ++i) {
        platform.elapsed = run.nextOnsetMs();
        form.OnsetTimerTimer();
    }
    platform.elapsed += 50;
    ui(form).Button1->click();
    QVERIFY(!run.isRunning());
    // The ending tells a stopped test from a completed one, and the report still opens for it.
    QCOMPARE(run.record().ending, ThresholdEnding::Stopped);
    QVERIFY(report.shown);
    QCOMPARE(lookForSpot(form.testArea().image()).pixels, 0);
    QVERIFY(!form.findChild<QTimer *>("OnsetTimer")->isActive());
    // Stopping gives the eye box back, but the grid box stays locked because the threshold test is
    // still the one chosen.
    QCOMPARE(ui(form).CBoxSide->isEnabled(), true);
    QCOMPARE(ui(form).CBoxRnum->isEnabled(), false);
}

// A focused button normally takes the space bar as a click, which would stop the test here. The
// space has to count as an answer instead.
void TestThresholdWindow::spaceNeverPressesButton()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    menuItem(form, "T24")->trigger();
    scriptStart(platform, nullptr);
    ui(form).Button1->click();
    ThresholdRun &run = form.thresholdRun();
    platform.elapsed = run.nextOnsetMs();
    form.OnsetTimerTimer();
    ui(form).Button1->setFocus();
    // 400 ms after the first onset, so the press is credited to presentation 0.
    platform.elapsed += 400;
    QTest::keyClick(ui(form).Button1, Qt::Key_Space);
    QVERIFY(run.isRunning());
    QCOMPARE(run.record().presses.size(), 1);
    QCOMPARE(run.record().presses.first().presentation, 0);
    QCOMPARE(platform.beeps, 1);
    // Ends the run through the button, which uses up the scripted answer for the report window.
    ui(form).Button1->click();
}

// A file that cannot be opened reads as empty, so two equal readings do not show by themselves
// that either file exists.
static QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first column picks how the history is set up and the second how the offer after a failed
// save is answered. Where the history works no offer comes, so the second column has no effect.
void TestThresholdWindow::quitAsksUntilSaved_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<bool>("saveAtOnce");
    QTest::newRow("kept") << "folder" << false;
    QTest::newRow("a file where the folder should be") << "file" << false;
    QTest::newRow("a file where the folder should be, saved at once") << "file" << true;
    QTest::newRow("full disk") << "full" << false;
}

// A threshold test that ended is kept in the history without a question; one that could not
// be kept is not lost by quitting: quitting asks until it has been saved elsewhere.
void TestThresholdWindow::quitAsksUntilSaved()
{
    QFETCH(QString, history);
    QFETCH(bool, saveAtOnce);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedPlatform platform;
    // Declared before the form, so the small disk is still there when the form is destroyed.
    DiskFolder disk;
    QString earlier;
    const QByteArray earlierBytes("{\"an earlier test\": true}\n");
    if (history == QStringLiteral("file")) {
        // With a plain file named data, the folder data/history cannot be created. The file is
        // closed again at the end of this block.
        QFile blocker(dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("not a folder") > 0);
        platform.history = dir.filePath(QStringLiteral("data/history"));
    } else if (history == QStringLiteral("full")) {
        disk = makeDiskFolder(dir.path(), 64 * 1024);
        // A machine that cannot provide such a disk skips the row, while a disk that should have
        // worked but failed is an error.
        if (!disk.skip.isEmpty())
            QSKIP(qPrintable(disk.skip));
        QVERIFY2(disk.error.isEmpty(), qPrintable(disk.error));
        platform.history = disk.path + QStringLiteral("/history");
        // An earlier test is kept while there is still room, and only then is the disk filled. The
        // checks below use it to show that a failed save leaves older results untouched.
        const KeepResult kept = keepExport(
            platform.history, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 0, earlierBytes);
        QVERIFY2(kept.ok(), qPrintable(kept.error));
        earlier = kept.path;
        QVERIFY(disk.tmpfs->fill(disk.path + QStringLiteral("/filler")));
    }
    const bool keeps = history == QStringLiteral("folder");
    const QString saved = dir.filePath(QStringLiteral("threshold.ovfx.json"));
    if (!keeps) {
        // The offer comes inside the click that stops the test, so the answer is queued
        // beforehand. A file name is needed only when that answer is Yes.
        platform.answers.enqueue(saveAtOnce ? Platform::Answer::Yes : Platform::Answer::No);
        if (saveAtOnce)
            platform.exportNames.enqueue(saved);
    }
    TFormMain form(platform);
    menuItem(form, "T24")->trigger();
    ReportSeen report;
    scriptStart(platform, &report);
    ui(form).Button1->click();
    ThresholdRun &run = form.thresholdRun();
    for (int i = 0; i < 3; ++i) {
        platform.elapsed = run.nextOnsetMs();
        form.OnsetTimerTimer();
    }
    // The test is stopped after three onsets. A stopped test is put into the history just as a
    // completed one is.
    ui(form).Button1->click();
    QVERIFY(report.shown);
    // A failed save is reported in the question itself, so no separate message appears in either
    // case.
    QCOMPARE(platform.messages, QStringList());
    const QStringList kept = QDir(platform.history).entryList(QDir::Files, QDir::Name);

    if (keeps) {
        // Kept once, under the start and the eye, with the bytes of the export; nothing asked.
        QCOMPARE(platform.questions, QStringList());
        QCOMPARE(kept, QStringList{QStringLiteral("2024-04-15_140327_right.ovfx.json")});
        platform.exportNames.enqueue(saved);
        ui(form).E1->trigger();
        QCOMPARE(readAll(QDir(platform.history).filePath(kept.first())), readAll(saved));
        QString problem;
        QVERIFY2(readThresholdOvfx(readAll(saved), &problem), qPrintable(problem));
        QVERIFY(form.close());
        QCOMPARE(platform.questions, QStringList());
        return;
    }

    // Not kept: the user is told why and offered to save elsewhere.
    QCOMPARE(platform.questions.size(), 1);
    const QString head = QStringLiteral("テストの結果を履歴に保存できませんでした。\n");
    const QString tail = QStringLiteral("\n別の場所に保存しますか？");
    const QString told = platform.questions.first();
    QVERIFY2(told.startsWith(head) && told.endsWith(tail), qPrintable(told));
    // Between head and tail stands the reason. Asking for more than three characters there keeps
    // the text from passing with the reason left out.
    QVERIFY2(told.size() > head.size() + tail.size() + 3, qPrintable(told));
    if (history == QStringLiteral("full")) {
        // The folder holds the earlier file and nothing else, so the failed save left no partial
        // file behind.
        QCOMPARE(kept, QStringList{QFileInfo(earlier).fileName()});
        QCOMPARE(readAll(earlier), earlierBytes);
    } else {
        QCOMPARE(kept, QStringList());
    }
    const QString question = QStringLiteral("最後のテストの結果は履歴に保存されていません。\n"
                                            "終了する前に別の場所に保存しますか？");
    if (!saveAtOnce) {
        // Cancel keeps the window open and the result unsaved, so the next attempt to close asks
        // the same question again, which makes two in all.
        platform.answers.enqueue(Platform::Answer::Cancel);
        QVERIFY(!form.close());
        QCOMPARE(platform.questions.last(), question);
        platform.answers.enqueue(Platform::Answer::Yes);
        platform.exportNames.enqueue(saved);
        QVERIFY(form.close());
        QCOMPARE(platform.questions.count(question), 2);
    } else {
        QVERIFY(form.close());
        // The result was saved when first offered, so closing adds no question to that one.
        QCOMPARE(platform.questions.size(), 1);
    }
    QString problem;
    QVERIFY2(readThresholdOvfx(readAll(saved), &problem), qPrintable(problem));
}

namespace {

/// Runs a threshold test through the window, answered by a simulated person of a normal
/// field, to its end or stopped after stopAfter onsets; the report window's content goes
/// to report, handed to inReport while it is open.
void runAnswered(TFormMain &form, ScriptedPlatform &platform, ReportSeen *report, unsigned seed,
                 int stopAfter = -1, const std::function<void()> &inReport = {})
{
    // The queue is filled before the start button is clicked below, in the order in which the
    // dialogs open.
    for (int i = 0; i < 2; ++i)
        platform.modalScript.enqueue([](QDialog *) { return int(QDialog::Accepted); });
    platform.modalScript.enqueue([report, inReport](QDialog *dialog) {
        auto *window = qobject_cast<TFormReport *>(dialog);
        if (window) {
            report->shown = true;
            report->picture = window->picture();
            report->reliability = window->reliability();
            report->stopNotice = window->stopNotice();
            // Lets a ReportSeen be used again without the lines of an earlier report staying in
            // it.
            report->lines.clear();
            const LineList lines = window->lines();
            for (QStringView line : lines)
                report->lines << line.toString();
            // Runs while the window still holds its result, which printing needs: once closed, the
            // window keeps no picture. An empty function counts as false and is passed over.
            if (inReport)
                inReport();
        }
        return int(QDialog::Rejected);
    });
    ui(form).Button1->click();
    ThresholdRun &run = form.thresholdRun();
    std::mt19937 fieldRandom(seed);
    PersonTraits traits;
    // Needs the pattern, so it comes after the click that starts the run.
    traits.sensitivityDb = simulatedField(SimulatedField::Normal, run.pattern(), fieldRandom);
    traits.fixationLossRate = 0.2;
    // The person's own seed differs from that of the field, and both follow from one argument, so
    // a test can be repeated exactly.
    SimulatedPerson person(traits, seed + 1);
    for (int onsets = 0; run.isRunning(); ++onsets) {
        // The count starts at 0, so the default of -1 is not reached and the test runs to its end.
        // With 60, passes 0 to 59 make sixty onsets and the next pass stops the test.
        if (onsets == stopAfter) {
            platform.elapsed += 300;
            ui(form).Button1->click();
            break;
        }
        platform.elapsed = run.nextOnsetMs();
        form.OnsetTimerTimer();
        if (!run.isRunning())
            break;
        const ThresholdPresentation &shown = run.record().presentations.last();
        person.present(shown.stimulus, shown.onsetMs);
        // As in wholeTest(), presses are sent at their own times before the next onset; here they
        // are clicks only, and the spots are not looked at.
        for (const qint64 at : person.pressesBefore(run.nextOnsetMs())) {
            platform.elapsed = at;
            QTest::mouseClick(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(40, 40));
        }
    }
}

/// Prints the threshold result on show as a picture into a PDF file at path.
void printPicture(ScriptedPlatform &platform, TFormReport *report, const QString &path)
{
    // The answer and the path must be in place before the trigger, which asks and prints before it
    // returns.
    platform.answers.enqueue(Platform::Answer::Yes);
    platform.printToPdf(path);
    report->PicturePrint->trigger();
}

} // namespace

// A threshold test shown again from the history is the report window of its end: the same
// lines, panel and picture; saving writes the kept file, printing prints its page.
void TestThresholdWindow::historyShowsTheTestAsItWas()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.resize(800, 640);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const MainControls c = ui(form);
    menuItem(form, "T24")->trigger();
    c.C1->trigger(); // the reliability checks on

    // A whole 24-2 test of the right eye, printed at its end.
    ReportSeen first;
    const QString printedThen = dir.filePath(QStringLiteral("then.pdf"));
    // The printing is passed in as a function because it has to happen while the report window is
    // open. It refers to locals of this test, which is sound because it is called before
    // runAnswered() returns.
    runAnswered(form, platform, &first, 7, -1,
                [&] { printPicture(platform, c.FormReport, printedThen); });
    QCOMPARE(form.thresholdRun().record().ending, ThresholdEnding::Completed);
    QVERIFY(first.shown);
    QCOMPARE(first.reliability.size(), 4);
    // Taken as a copy now, because the print from the history replaces what the form holds.
    const ThresholdPageLayout layoutThen = form.printedThreshold();
    QCOMPARE(pdfPageCount(readAll(printedThen)), 1);

    // Then a stopped 10-2 test of the left eye, a day later.
    platform.clock = platform.clock.addDays(1);
    c.CBoxSide->setCurrentIndex(1);
    menuItem(form, "T10")->trigger();
    // C1 toggles, so this second trigger undoes the first one.
    c.C1->trigger(); // the checks off
    ReportSeen second;
    // Sixty onsets cannot cover the 68 locations of 10-2, so the stopped test is certain to have
    // points without a result.
    runAnswered(form, platform, &second, 21, 60);
    QVERIFY(second.shown);
    QVERIFY(second.lines != first.lines);
    // The stopped test says so above its report; the whole one does not.
    QVERIFY(first.stopNotice.isEmpty());
    // Only the beginning is compared, as the number of points finished depends on the simulated
    // answers.
    QVERIFY2(second.stopNotice.startsWith(
                 QStringLiteral("途中で停止したテストです。予定の 68 個の点のうち ")),
             qPrintable(second.stopNotice));
    const QString folder = platform.historyFolder();
    // The name is made of the start time and the eye: 14:03:27 on 15 April 2024 becomes
    // 2024-04-15_140327. Adding a day to the clock changes only the date in the second name.
    const QString firstFile = QStringLiteral("2024-04-15_140327_right.ovfx.json");
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             QStringList({firstFile, QStringLiteral("2024-04-16_140327_left.ovfx.json")}));

    // 履歴, the older test, 表示; in its report window the user saves and prints.
    ReportSeen again;
    const QString saved = dir.filePath(QStringLiteral("saved.ovfx.json"));
    const QString printedNow = dir.filePath(QStringLiteral("now.pdf"));
    QStringList listed;
    // The history window opens first and the report window from within it, so the answer for the
    // report is queued while the history window is being handled, before its button is clicked.
    platform.modalScript.enqueue([&](QDialog *dialog) {
        auto *window = qobject_cast<HistoryWindow *>(dialog);
        // With a wrong dialog nothing is listed, and the comparison after the trigger fails.
        if (!window)
            return int(QDialog::Rejected);
        for (int row = 0; row < window->List->model()->rowCount(); ++row)
            listed << window->List->model()->index(row, 2).data().toString();
        platform.modalScript.enqueue([&](QDialog *report) {
            auto *shown = qobject_cast<TFormReport *>(report);
            if (shown) {
                again.shown = true;
                again.picture = shown->picture();
                again.reliability = shown->reliability();
                again.stopNotice = shown->stopNotice();
                const LineList lines = shown->lines();
                for (QStringView line : lines)
                    again.lines << line.toString();
                platform.exportNames.enqueue(saved);
                shown->S1->trigger();
                printPicture(platform, shown, printedNow);
            }
            return int(QDialog::Rejected);
        });
        QItemSelectionModel *selection = window->List->selectionModel();
        // The newest test comes first, so the older 24-2 test is in row 1. Whole rows are
        // selected.
        selection->select(window->List->model()->index(1, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window->ShowButton->click();
        return int(QDialog::Rejected);
    });
    // Everything above runs inside this call, which returns once the history window has been
    // closed.
    form.menuBar()->findChild<QAction *>(QStringLiteral("H1"))->trigger();
    QCOMPARE(listed, QStringList({QStringLiteral("10-2"), QStringLiteral("24-2")}));
    QVERIFY(again.shown);
    QCOMPARE(again.lines, first.lines);
    QCOMPARE(again.reliability, first.reliability);
    QCOMPARE(again.stopNotice, first.stopNotice);
    QCOMPARE(again.picture, first.picture);
    // Saving from the history must give the kept file byte for byte, not a newly written version
    // of the same values.
    QCOMPARE(readAll(saved), readAll(QDir(folder).filePath(firstFile)));
    QCOMPARE(pdfPageCount(readAll(printedNow)), 1);
    const ThresholdPageLayout layoutNow = form.printedThreshold();
    // The page is compared by the places of its parts and the font size and not by the bytes of
    // the PDF, which may also carry the time of printing.
    QCOMPARE(layoutNow.map, layoutThen.map);
    QCOMPARE(layoutNow.greyscale, layoutThen.greyscale);
    QCOMPARE(layoutNow.text, layoutThen.text);
    QCOMPARE(layoutNow.fontPixels, layoutThen.fontPixels);
    QCOMPARE(platform.messages, QStringList());
    // Nothing is asked on quitting: the test on show is kept.
    QVERIFY(form.close());
}

// The line over the report speaks of the test on show only: a stopped screening test's line
// does not stay over the threshold test that follows, and a stopped threshold test has its own.
void TestThresholdWindow::stopLineFollowsTheTestOnShow()
{
    // Runs three tests in one window: a stopped screening test, a whole threshold test and a
    // stopped one. The order matters, because a line left over from one test would show up in the
    // next.
    ScriptedPlatform platform;
    TFormMain form(platform);
    ReportSeen screening;
    scriptStart(platform, &screening);
    ui(form).Button1->click();
    QVERIFY(ui(form).Timer1->isActive());
    // Two ticks are called by hand, so the screening test has begun but is far from its end when
    // the button stops it.
    form.Timer1Timer();
    form.Timer1Timer();
    ui(form).Button1->click();
    QVERIFY(screening.shown);
    QVERIFY2(screening.stopNotice.startsWith(QStringLiteral("途中で停止したテストです。")),
             qPrintable(screening.stopNotice));

    menuItem(form, "T24")->trigger();
    ReportSeen whole;
    runAnswered(form, platform, &whole, 3);
    QCOMPARE(form.thresholdRun().record().ending, ThresholdEnding::Completed);
    QVERIFY(whole.shown);
    // The screening test left its line in this same window, so an empty text shows that the line
    // was cleared for the new test.
    QCOMPARE(whole.stopNotice, QString());

    ReportSeen stopped;
    // Forty onsets are fewer than the 54 locations of 24-2, so the line has to speak of an
    // unfinished test.
    runAnswered(form, platform, &stopped, 4, 40);
    QCOMPARE(form.thresholdRun().record().ending, ThresholdEnding::Stopped);
    // The expected line is worked out from the results of this run, which ties it to the test on
    // show; the next check fixes the number of planned points.
    QCOMPARE(stopped.stopNotice, thresholdStoppedLine(form.thresholdRun().results(), true));
    QVERIFY(stopped.stopNotice.contains(QStringLiteral("予定の 54 個の点のうち ")));
}

QTEST_MAIN(TestThresholdWindow)
#include "tst_thresholdwindow.moc"
