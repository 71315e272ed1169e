/*
 * Checks how the main window turns the region, eye, thinning and grid choices, and rubber-band
 * drags over the test area, into the mask of checked cells. Each test builds a ScriptedPlatform
 * and then a TFormMain on it, so no state passes from one test to the next. It works the real
 * controls through ui(form) and reads the outcome back from the form's mask, status text and
 * bevelRange(). Tests that depend on pixels first call showWithArea() with 800 by 600, where the
 * default grid of 20 by 15 gives cells of 40 pixels.
 */
#include "app/Unit1.h"
#include "display/markimage.h"
#include "display/testareawidget.h"
#include "mainwindowtesting.h"
#include "scriptedplatform.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRubberBand>
#include <QSpontaneKeyEvent>
#include <QtTest>

namespace {

// The modifiers at press and at release are separate so a test can show which of the two decides
// between setting and clearing. The pointer goes through the midpoint first, so the band is
// updated more than once, and to may lie outside the widget.
void drag(QWidget *area, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers atPress,
          Qt::KeyboardModifiers atRelease)
{
    QTest::mousePress(area, Qt::LeftButton, atPress, from);
    QTest::mouseMove(area, (from + to) / 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, atRelease, to);
}

// Turns the mouse wheel one notch towards the user over the middle of the widget, as the window
// system delivers it: Qt may then give the focus to whatever takes it by the wheel.
void wheelOver(QWidget *widget)
{
    // The event goes to the native window, whose handle is null until the window has been created,
    // so the form must be shown before this is called.
    QWidget *window = widget->window();
    const QPoint middle(widget->width() / 2, widget->height() / 2);
    // Both positions are needed: one in the window's coordinates, as the window is the receiver,
    // and one on the screen. A vertical angle of -120 is one notch.
    QWheelEvent wheel(widget->mapTo(window, middle), widget->mapToGlobal(middle), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify() keeps the event spontaneous; sendEvent() would not.
    QCoreApplication::instance()->notify(window->windowHandle(), &wheel);
}

} // namespace

// Qt Test calls a slot whose name ends in _data first, then runs the slot without that ending once
// for each row. Masks are indexed column first, then row.
class TestTestRange : public QObject
{
    Q_OBJECT
private slots:
    void region_data();
    void region();
    void regionTyped_isNoItem();
    void side_innerFollowsEye();
    void thinning_togglesAndDiscardsEdits();
    void columnsChange_rebuildsMask();
    void wheel_turnsOnlyAFocusedBox_data();
    void wheel_turnsOnlyAFocusedBox();
    void band_data();
    void band();
    void band_keptOnTheTestArea_data();
    void band_keptOnTheTestArea();
    void band_hiddenWhenTheReleaseGoesElsewhere_data();
    void band_hiddenWhenTheReleaseGoesElsewhere();
    void band_nothingWhileTesting();
    void band_markImageTakesItsOwnClicks();
};

// A half takes half of the rows or columns, rounded down, plus one. With 15 rows, upper and lower
// get 15 / 2 + 1 = 8 rows, or 8 * 20 = 160 cells; with 20 columns, inner and outer get 11 columns,
// or 11 * 15 = 165 cells. The halves therefore overlap in the middle.
void TestTestRange::region_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("cells");
    QTest::newRow("全体") << 0 << "全面" << 300;
    QTest::newRow("上側") << 1 << "上側" << 160;
    QTest::newRow("下側") << 2 << "下側" << 160;
    QTest::newRow("内側") << 3 << "内側" << 165;
    QTest::newRow("外側") << 4 << "外側" << 165;
}

void TestTestRange::region()
{
    QFETCH(int, index);
    QFETCH(QString, word);
    ScriptedPlatform platform;
    TFormMain form(platform);
    // The word is empty on a new form, so the comparison after choose() shows that the choice
    // itself set it, for index 0 too.
    QVERIFY(form.regionOption().isEmpty());
    choose(ui(form).CBoxRegion, index);
    QCOMPARE(form.regionOption(), word);
    QCOMPARE(form.statusText(),
             QStringLiteral("[開始]をクリックして下さい. 現在") + word + "がテスト範囲です");
    QTEST(checkedCells(form), "cells");
}

// The region box is editable, and text that matches no item gives index -1. The word is then the
// one index 4 has, but the mask is the whole grid and not the 165 cells of that item.
void TestTestRange::regionTyped_isNoItem()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    choose(ui(form).CBoxRegion, 1);
    QTest::keyClicks(ui(form).CBoxRegion->lineEdit(), QStringLiteral("x"));
    QCOMPARE(form.regionIndex(), -1);
    QCOMPARE(form.regionOption(), QStringLiteral("外側"));
    QCOMPARE(checkedCells(form), 300); // no item: the whole grid
    // Typing an item's exact text selects that item.
    ui(form).CBoxRegion->lineEdit()->clear();
    ui(form).CBoxRegion->lineEdit()->insert(QStringLiteral("上側")); // as typed: textEdited fires
    QCOMPARE(form.regionOption(), QStringLiteral("上側"));
    QCOMPARE(checkedCells(form), 160);
}

// The inner half lies at opposite ends of the grid for the two eyes: columns 0-10 with the first
// entry of the eye box, columns 9-19 with the second.
void TestTestRange::side_innerFollowsEye()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    choose(ui(form).CBoxRegion, 3);
    const QString status = form.statusText();
    QVERIFY(form.checkedTarget()[0][0] && !form.checkedTarget()[19][0]);
    choose(ui(form).CBoxSide, 1);
    QVERIFY(!form.checkedTarget()[0][0] && form.checkedTarget()[19][0]);
    // The edge of the half: column 9 is in and column 8 is out, which leaves 20 - 9 = 11 columns,
    // as many as for the other eye.
    QVERIFY(form.checkedTarget()[9][14] && !form.checkedTarget()[8][14]);
    QCOMPARE(form.statusText(), status); // the eye leaves the status as it is
}

// Thinning leaves half of the 300 cells. Switching it either way builds the mask anew from the
// region, so edits made by hand in between are lost.
void TestTestRange::thinning_togglesAndDiscardsEdits()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    ui(form).T1->trigger();
    QVERIFY(ui(form).T1->isChecked());
    QCOMPARE(checkedCells(form), 150);
    QVERIFY(!form.checkedTarget()[0][0] && form.checkedTarget()[1][0]);
    TargetMask edited = form.checkedTarget();
    // Cell (1,0) is one that thinning keeps, so clearing it is a real edit. If switching back only
    // added the thinned cells, the count would be 299 and not 300.
    edited[1][0] = false;
    form.setCheckedTarget(edited); // as a rubber band would
    ui(form).T1->trigger();
    QVERIFY(!ui(form).T1->isChecked());
    QCOMPARE(checkedCells(form), 300);
}

// The region survives a change of the grid and is applied to the new number of rows: 6 / 2 + 1 = 4
// rows of 8 cells, later 150 / 2 + 1 = 76 rows of 200.
void TestTestRange::columnsChange_rebuildsMask()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    choose(ui(form).CBoxRegion, 1);
    choose(ui(form).CBoxRnum, 0); // 8 by 6: upper part rows 0-3
    QCOMPARE(checkedCells(form), 8 * 4);
    choose(ui(form).CBoxSize, 10); // only the size moves: the mask stays
    TargetMask edited = form.checkedTarget();
    // The cleared cell is a witness: it stays cleared when only the size changes, and the full
    // count after the grid change shows that the rebuilt mask has dropped it.
    edited[0][0] = false;
    form.setCheckedTarget(edited);
    choose(ui(form).CBoxSize, 9);
    QVERIFY(!form.checkedTarget()[0][0]);
    choose(ui(form).CBoxRnum, 10); // 200 by 150
    QCOMPARE(checkedCells(form), 200 * 76);
}

void TestTestRange::wheel_turnsOnlyAFocusedBox_data()
{
    QTest::addColumn<QString>("box");
    for (const char *name :
         {"CBoxSide", "CBoxRegion", "CBoxRnum", "CBoxSize", "CBoxInterval", "CBoxMark"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A wheel turn over a box without focus must change neither its index nor anything that hangs on
// it, and must not give it the focus.
void TestTestRange::wheel_turnsOnlyAFocusedBox()
{
    QFETCH(QString, box);
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.show();
    // A widget has the focus only in an active window, so the hasFocus() check would prove nothing
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QComboBox *turned = optionBox(form, box);
    QVERIFY(turned);
    ui(form).Button1->setFocus();
    TargetMask edited = form.checkedTarget();
    // One cell less than the full grid: a box that reacted by rebuilding the mask would bring the
    // count back from 299 to 300.
    edited[5][5] = false;
    form.setCheckedTarget(edited); // as a rubber band would
    const int index = turned->currentIndex();
    const int interval = ui(form).Timer1->interval();

    wheelOver(turned);
    QCOMPARE(turned->currentIndex(), index);
    QVERIFY(!turned->hasFocus());
    QCOMPARE(checkedCells(form), 299);
    QCOMPARE(ui(form).Timer1->interval(), interval);

    turned->setFocus();
    wheelOver(turned);
    // Turning towards the user goes one item down the list, so the box must not start on its last
    // item.
    QCOMPARE(turned->currentIndex(), index + 1);
}

// A cell is hit when its centre lies within the band, edges included. From (50,50) to (130,90) the
// band holds the centres x = 60 and 100 and y = 60, hence cells (1,1) and (2,1). The cleared
// column counts only in rows with Shift at release; the other rows leave it empty.
void TestTestRange::band_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("atPress");
    QTest::addColumn<int>("atRelease");
    QTest::addColumn<QList<QPoint>>("cleared"); // start: every cell set but these two rows

    // 800 by 600, 20 by 15 cells: centres at 20, 60, 100... in both directions.
    QTest::newRow("example sets (1,1) and (2,1)")
        << QPoint(50, 50) << QPoint(130, 90) << 0 << 0 << QList<QPoint>{};
    QTest::newRow("reversed drag, same cells")
        << QPoint(130, 90) << QPoint(50, 50) << 0 << 0 << QList<QPoint>{};
    QTest::newRow("shift at release clears")
        << QPoint(50, 50) << QPoint(130, 90) << 0 << int(Qt::ShiftModifier)
        << QList<QPoint>{{1, 1}, {2, 1}};
    QTest::newRow("shift only at press sets")
        << QPoint(50, 50) << QPoint(130, 90) << int(Qt::ShiftModifier) << 0 << QList<QPoint>{};
    QTest::newRow("zero size on a centre")
        << QPoint(60, 60) << QPoint(60, 60) << 0 << int(Qt::ShiftModifier) << QList<QPoint>{{1, 1}};
    // The band spans x from -40 to 50 and y from -40 to 30, which holds just the centre (20,20) of
    // cell (0,0).
    QTest::newRow("ends outside the area") << QPoint(50, 30) << QPoint(-40, -40) << 0
                                           << int(Qt::ShiftModifier) << QList<QPoint>{{0, 0}};
}

void TestTestRange::band()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, atPress);
    QFETCH(int, atRelease);
    QFETCH(QList<QPoint>, cleared);
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    // Rows 0 and 1 are cleared beforehand, so a set shows as much as a clear.
    const bool setting = !(atRelease & Qt::ShiftModifier);
    TargetMask before = form.checkedTarget();
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 15; ++r)
            before[c][r] = setting ? r > 1 : true;
    form.setCheckedTarget(before);

    drag(ui(form).ImgMain, from, to, Qt::KeyboardModifiers(atPress),
         Qt::KeyboardModifiers(atRelease));
    QVERIFY(ui(form).BevelRange->isHidden());
    // bevelRange() keeps the press as Left and the release as Bottom, shifted by the position of
    // ImgMain. The corners are neither sorted nor clipped: a drag ending at y = -40 gives a Bottom
    // 40 pixels above the area.
    QCOMPARE(form.bevelRange().Left, from.x() + ui(form).ImgMain->x());
    QCOMPARE(form.bevelRange().Bottom, to.y() + ui(form).ImgMain->y());
    if (setting) {
        const QList<QPoint> set{{1, 1}, {2, 1}};
        for (int c = 0; c < 20; ++c)
            for (int r = 0; r < 2; ++r)
                QCOMPARE(form.checkedTarget()[c][r], set.contains(QPoint(c, r)));
    } else {
        for (int c = 0; c < 20; ++c)
            for (int r = 0; r < 15; ++r)
                QCOMPARE(form.checkedTarget()[c][r], !cleared.contains(QPoint(c, r)));
    }
}

// The visible band is cut to the area and its corners are sorted. From (700,500) to (1500,900) the
// end becomes (800,600), which leaves 100 by 100 pixels.
void TestTestRange::band_keptOnTheTestArea_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("band"); // in test-area pixels
    QTest::newRow("beyond the lower right")
        << QPoint(700, 500) << QPoint(1500, 900) << QRect(700, 500, 100, 100);
    QTest::newRow("over the tool bar, left of the area")
        << QPoint(100, 80) << QPoint(-30, -60) << QRect(0, 0, 100, 80);
    QTest::newRow("inside") << QPoint(100, 80) << QPoint(300, 10) << QRect(100, 10, 200, 70);
}

void TestTestRange::band_keptOnTheTestArea()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    QTest::mousePress(ui(form).ImgMain, Qt::LeftButton, {}, from);
    QTest::mouseMove(ui(form).ImgMain, to);
    QVERIFY(ui(form).BevelRange->isVisible());
    // Checked before the release, because the release hides the band.
    QTEST(ui(form).BevelRange->geometry().translated(-ui(form).ImgMain->pos()), "band");
    QTest::mouseRelease(ui(form).ImgMain, Qt::LeftButton, {}, to);
    QVERIFY(ui(form).BevelRange->isHidden());
}

void TestTestRange::band_hiddenWhenTheReleaseGoesElsewhere_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a menu opened by its access key") << "menu";
    QTest::newRow("another window activated") << "window";
    QTest::newRow("the pointer back with no button held") << "no button";
}

void TestTestRange::band_hiddenWhenTheReleaseGoesElsewhere()
{
    QFETCH(QString, how);
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mousePress(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(ui(form).ImgMain, QPoint(300, 200));
    QVERIFY(ui(form).BevelRange->isVisible());

    // Declared outside the branch so that the second window stays open during the checks below.
    QWidget other;
    if (how == "menu") {
        QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(ui(form).BevelRange->isHidden());
        // The menu takes the release and is closed again.
        QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(-5, -5));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else if (how == "window") {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(ui(form).BevelRange->isHidden());
    }
    // The pointer over the area again, no button held: the band neither comes back nor
    // follows, and a stray release later sets no cell.
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 400),
                     ui(form).ImgMain->mapToGlobal(QPointF(500, 400)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Built by hand because it has to report no held button, whereas a QTest move after a press
    // still reports the pressed one. In the third case this move is what hides the band.
    QCoreApplication::sendEvent(ui(form).ImgMain, &move);
    QVERIFY(ui(form).BevelRange->isHidden());
    // The stored corner still follows the pointer although the band is hidden.
    QCOMPARE(form.bevelRange().Right, 500 + ui(form).ImgMain->x());
    // From an empty mask, a single cell set by the stray release would show in the count.
    form.setCheckedTarget(emptyMask());
    QTest::mouseRelease(ui(form).ImgMain, Qt::LeftButton, {}, QPoint(500, 400));
    QCOMPARE(checkedCells(form), 0);
}

void TestTestRange::band_nothingWhileTesting()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    form.testRun().start(emptyMask(), {});
    // With Shift and this distance the drag would clear many cells if it were accepted, so 300
    // shows that a running test ignores it. Right staying 0 shows that not even the corner is
    // stored.
    QTest::mousePress(ui(form).ImgMain, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    QVERIFY(ui(form).BevelRange->isHidden());
    QTest::mouseMove(ui(form).ImgMain, QPoint(700, 500));
    QTest::mouseRelease(ui(form).ImgMain, Qt::LeftButton, Qt::ShiftModifier, QPoint(700, 500));
    QCOMPARE(checkedCells(form), 300);
    QCOMPARE(form.bevelRange().Right, 0);
}

void TestTestRange::band_markImageTakesItsOwnClicks()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    QVERIFY(showWithArea(form, QSize(800, 600)));
    // The empty mark image covers test-area pixels 8-32 across and 49-73 down.
    QCOMPARE(ui(form).ImgTarget->geometry().topLeft() - ui(form).ImgMain->pos(), QPoint(8, 49));
    // Point (5,5) of the mark image is (13,54) in the test area. Had the press reached the area,
    // Left would be at least 13.
    QTest::mousePress(ui(form).ImgTarget, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(ui(form).BevelRange->isHidden());
    QCOMPARE(form.bevelRange().Left, 0);
    QTest::mouseRelease(ui(form).ImgTarget, Qt::LeftButton, {}, QPoint(5, 5));
}

QTEST_MAIN(TestTestRange)
#include "tst_testrange.moc"
