/*
 * Drives the notice window and the about window with clicks, keys and the close button, and checks
 * what they show and what an answer does to the main window. The notice tests build a
 * ScriptedPlatform, then a TFormMain on it, and take the notice from that window through ui(); the
 * about tests build a TFormAbout by itself. A function ending in _data fills a table, and the test
 * of the same name runs once per row. Since exec() blocks, presses for a modal showing are queued
 * as timers beforehand, along with one that ends an unanswered showing.
 */
#include "app/AboutU.h"
#include "app/Unit1.h"
#include "app/UnitGuide.h"
#include "app/startup.h"
#include "keypress.h"
#include "mainwindowtesting.h"
#include "scriptedplatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// The ways modalShowing ends a showing. Cancel and CloseButton both give QDialog::Rejected, so
// they are kept apart to check what each does to the main window.
enum class Press
{
    Ok,
    Cancel,
    CloseButton
};

/// Presses a button or closes the window once the dialog's own event loop runs, and returns
/// what exec() gave back.
int execPressing(TFormGuide &guide, Press press)
{
    // Nothing after exec() runs until the showing ends, so the press is queued before it. The
    // guide is the timer's context object: were it destroyed first, the call would be dropped
    // rather than use a dead reference.
    QTimer::singleShot(0, &guide, [&guide, press] {
        switch (press) {
        case Press::Ok:
            guide.Button1->click();
            break;
        case Press::Cancel:
            guide.Button2->click();
            break;
        case Press::CloseButton:
            guide.close();
            break;
        }
    });
    // Should the press fail to end the showing, end it with a result no case expects
    // rather than hang.
    QTimer::singleShot(0, &guide, [&guide] {
        // After a press that worked the window is hidden and this does nothing. Accepted is 1 and
        // Rejected is 0, so -1 cannot be taken for an answer.
        if (guide.isVisible())
            guide.done(-1);
    });
    return guide.exec();
}

// Whether the test area shows the mask view: no tick in the top row, a white marker arm at
// the first cell.
bool showsMaskView(const TFormMain &main)
{
    // The probe point is the middle of the first cell in a grid of 20 columns by 15 rows, the grid
    // at startup: half a column is 1/40 of the width, half a row 1/30 of the height. In an area
    // 640 pixels wide that is 16 pixels in. With another grid the point would miss the marker.
    const QImage &image = main.testArea().image();
    const int x = main.units().CmToPixelsX(false, main.testArea().ImageWidth / 40);
    const int y = main.units().CmToPixelsY(false, main.testArea().ImageHeight / 30);
    // Both pixels are needed: a plain black image would pass the first check and has no marker.
    // The second probe sits one pixel right of the cell's middle, on the horizontal arm.
    return image.pixel(main.testArea().CenterPos.x(), 0) == colours::Black &&
           image.pixel(x + 1, y) == colours::White;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the enum inside a QVariant. The macro has to stand at
// global scope, after the full definition of the type, so it cannot move into the namespace above.
Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(Stroke)

class TestGuide : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds its tests as private slots and calls the matching _data slot first. A _data
    // name that does not match its test exactly leaves QFETCH without a table.
    void noticeText_data();
    void noticeText();
    void startupNoticeIsCentredAndNotModal();
    void startupNoticeComesAboveItsOwner();
    void startupNoticeWaitsForItsOwnerOnScreen();
    void buttonStripFollowsWidth();
    void buttonsStayVisible_data();
    void buttonsStayVisible();
    void okOnNotice_data();
    void okOnNotice();
    void cancelOnNotice_data();
    void cancelOnNotice();
    void closeButtonOnNotice_data();
    void closeButtonOnNotice();
    void modalShowing_data();
    void modalShowing();
    void enterAnswersOkInEveryStep_data();
    void enterAnswersOkInEveryStep();
    void heldKey_answersOnlyOnce_data();
    void heldKey_answersOnlyOnce();

    // From here on the tests need no main window.
    void aboutLayout_data();
    void aboutLayout();
    void aboutComments_data();
    void aboutComments();
    void aboutOkAccepts();
};

void TestGuide::noticeText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    const auto row = [](int line, const char *text) {
        QTest::addRow("line %d", line) << line << QString::fromUtf8(text);
    };
    // One line of the notice per source line, unbroken.
    // clang-format off
    row(1, "本プログラムは、緑内障をできるだけ早く自身で気づくことを目的としております。");
    row(2, "テストの結果、盲点付近以外で認識できない点がある場合などは、眼科の受診をお勧めします。");
    row(3, "たとえ、本プログラムで異常が認められない場合でも、目に違和感がある場合は早期に受診する事を");
    row(4, "お勧めします。");
    row(5, "また、このテストは診断の代わりではありません。診断は医療機関で行って頂きますようお願いします。");
    row(6, "");
    row(7, "＜ご注意＞");
    row(11, "また、大変申し訳ありませんが、次の条件に該当する場合はご使用をご遠慮下さい。");
    row(16, "");
    row(17, "＜お願い＞");
    row(18, "現時点で眼科の医師などによる監修などを受けておりません。もし、眼科医の方が使用されてお気づ");
    row(19, "きの点等がありましたら、アドバイス等頂ければ幸いです。");
    row(20, "");
    row(21, "終了する場合は、[Cancel]ボタンをクリックしてください。");
    // clang-format on
}

void TestGuide::noticeText()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    // Declared before the window that is built on it. Locals are destroyed in reverse order, so
    // the platform outlives the window; the same order is kept throughout these tests.
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;

    const QStringList notice = TFormGuide::noticeLines();
    // Checked before the indexing below, because at() must not be called past the end. QCOMPARE
    // leaves the test at once when it fails.
    QCOMPARE(notice.size(), 21);
    QCOMPARE(notice.at(line - 1), text);
    // The terms of use fill lines 8 to 10 and 12 to 15.
    for (int termsLine : {8, 9, 10, 12, 13, 14, 15})
        QVERIFY2(!notice.at(termsLine - 1).isEmpty(), qPrintable(QString::number(termsLine)));
    // Ties the static text to what the window itself holds, so the row checks above count for the
    // window too.
    QCOMPARE(guide.lines(), notice);
}

void TestGuide::startupNoticeIsCentredAndNotModal()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    QCOMPARE(guide.windowTitle(), QStringLiteral("お願い"));
    // The flag is set until the notice has been answered with OK. While it is set, Cancel also
    // closes the main window; see cancelOnNotice.
    QVERIFY(guide.fClose);
    QCOMPARE(guide.parentWidget(), &main);
    QVERIFY(guide.isHidden());

    guide.showNotice();
    QVERIFY(guide.isVisible());
    QVERIFY(!guide.isModal());
    QCOMPARE(guide.size(), QSize(501, 333));
    // An odd width of 501 cannot sit exactly in the middle of an even one, so one pixel of
    // rounding is allowed. The Manhattan length adds both axes: off by one in x and in y gives 2
    // and fails.
    const QPoint offset = guide.frameGeometry().center() - main.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 1,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

// A window manager keeps a window above its owner only when the owner is on screen as the
// window comes: otherwise one click on the main window buries the notice behind it.
void TestGuide::startupNoticeComesAboveItsOwner()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    bool ownerShownFirst = false;
    struct ShowWatch : QObject
    {
        TFormMain *main;
        bool *ownerShownFirst;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Installed on the application, the filter sees the Show events of all widgets and
            // windows, and each overwrites the flag. What remains after the call is the owner's
            // state at the last of them.
            if (event->type() == QEvent::Show)
                *ownerShownFirst =
                    main->isVisible() && main->windowHandle() && main->windowHandle()->isVisible();
            // Returning true would swallow the event and keep it from its receiver.
            return false;
        }
    } watch;
    watch.main = &main;
    watch.ownerShownFirst = &ownerShownFirst;
    QCoreApplication::instance()->installEventFilter(&watch);
    showAtStartUp(main);
    // Taken off right after the call, so that no later Show changes the recorded state.
    QCoreApplication::instance()->removeEventFilter(&watch);

    QVERIFY(ui(main).FormGuide->isVisible());
    QVERIFY(!ui(main).FormGuide->isModal());
    QVERIFY(ownerShownFirst);
    QVERIFY(ui(main).FormGuide->windowHandle());
    // The transient parent is what tells the window manager which window the notice belongs to, so
    // being visible alone is not enough.
    QCOMPARE(ui(main).FormGuide->windowHandle()->transientParent(), main.windowHandle());
}

// Built and shown at once, the notice would hold back the window system's work on the main
// window, which the user waits for first: it comes once the main window is on screen.
void TestGuide::startupNoticeWaitsForItsOwnerOnScreen()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    struct ShowWatch : QObject
    {
        TFormMain *main = nullptr;
        bool ownerOnScreen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // isVisible() turns true as soon as showing is asked for, while isExposed() waits for
            // the window system to report the window on screen. This filter sits on the notice
            // alone, so Show events of the main window cannot set the result.
            if (event->type() == QEvent::Show)
                ownerOnScreen = main->windowHandle() && main->windowHandle()->isExposed();
            return false;
        }
    } watch;
    watch.main = &main;
    ui(main).FormGuide->installEventFilter(&watch);
    showAtStartUp(main);
    QVERIFY(ui(main).FormGuide->isVisible());
    QVERIFY(watch.ownerOnScreen);
}

void TestGuide::buttonStripFollowsWidth()
{
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    guide.show();
    // The text area and the button strip fill the 501 by 333 window between them: 293 + 40 = 333.
    QCOMPARE(guide.MemoMain->geometry(), QRect(0, 0, 501, 293));
    QCOMPARE(guide.Panel2->geometry(), QRect(0, 293, 501, 40));
    QCOMPARE(guide.Button1->geometry(), QRect(88, 7, 75, 25));
    QCOMPARE(guide.Button2->geometry(), QRect(339, 7, 75, 25));
    QCOMPARE(guide.Button1->text(), QStringLiteral("&OK"));
    QCOMPARE(guide.Button2->text(), QStringLiteral("&Cancel"));
    QVERIFY(guide.Button1->isDefault());

    // The window grows by 100 in width. The strip keeps its height of 40 at the bottom, 400 - 40 =
    // 360; OK stays 88 from the left edge, and Cancel keeps its distance from the right edge, 339
    // + 100 = 439.
    guide.resize(601, 400);
    QCOMPARE(guide.Panel2->geometry(), QRect(0, 360, 601, 40));
    QCOMPARE(guide.Button1->geometry(), QRect(88, 7, 75, 25));
    QCOMPARE(guide.Button2->geometry(), QRect(439, 7, 75, 25));
}

void TestGuide::buttonsStayVisible_data()
{
    QTest::addColumn<QSize>("asked");
    // Too small both ways. The next two rows take one direction each: 150 is just the two 75 pixel
    // buttons side by side with no gap, and 40 is the height of the strip alone.
    QTest::newRow("tiny") << QSize(10, 10);
    QTest::newRow("narrow") << QSize(150, 333);
    QTest::newRow("low") << QSize(501, 40);
}

// However small the user makes the notice, OK and Cancel are there to be seen and pressed.
void TestGuide::buttonsStayVisible()
{
    QFETCH(QSize, asked);
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    guide.show();
    // resize() is held to the window's minimum size, and that minimum is what this test relies on:
    // the size reached may be larger than the one asked for.
    guide.resize(asked);
    QCoreApplication::processEvents();

    // The buttons' own positions count from the strip, so they are mapped to the window before the
    // comparison. With the strip at y 293, OK at (88, 7) becomes (88, 300).
    const QRect ok(guide.Button1->mapTo(&guide, QPoint()), guide.Button1->size());
    const QRect cancel(guide.Button2->mapTo(&guide, QPoint()), guide.Button2->size());
    QVERIFY2(guide.rect().contains(ok), qPrintable(QStringLiteral("OK at %1,%2 in %3 by %4")
                                                       .arg(ok.x())
                                                       .arg(ok.y())
                                                       .arg(guide.width())
                                                       .arg(guide.height())));
    QVERIFY2(guide.rect().contains(cancel), qPrintable(QStringLiteral("Cancel at %1,%2 in %3 by %4")
                                                           .arg(cancel.x())
                                                           .arg(cancel.y())
                                                           .arg(guide.width())
                                                           .arg(guide.height())));
    QVERIFY(!ok.intersects(cancel));
    // Squeezing the buttons would also keep them inside the window, so their size must be
    // unchanged.
    QCOMPARE(guide.Button2->size(), QSize(75, 25));
    QVERIFY(guide.minimumWidth() > 10 && guide.minimumHeight() > 40);
}

void TestGuide::okOnNotice_data()
{
    QTest::addColumn<bool>("byEnterKey");
    QTest::newRow("OK clicked") << false;
    QTest::newRow("Enter in the text") << true;
}

// OK by click and Enter typed into the text must do the same four things: clear fClose, hide the
// notice, leave the main window open and bring up the mask view.
void TestGuide::okOnNotice()
{
    QFETCH(bool, byEnterKey);
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    main.show();
    guide.showNotice();

    if (byEnterKey)
        QTest::keyClick(guide.MemoMain, Qt::Key_Return);
    else
        guide.Button1->click();
    QCoreApplication::processEvents();

    QVERIFY(!guide.fClose);
    QVERIFY(guide.isHidden());
    QVERIFY(main.isVisible());
    QVERIFY(showsMaskView(main));
}

void TestGuide::cancelOnNotice_data()
{
    QTest::addColumn<bool>("closeFlag");
    QTest::newRow("first notice") << true;
    QTest::newRow("after an OK") << false;
}

// With fClose set, Cancel closes the main window. With it cleared, Cancel on a notice shown by
// showNotice() does nothing at all, not even hide the notice; in a modal showing the same press
// does end it, as modalShowing checks.
void TestGuide::cancelOnNotice()
{
    QFETCH(bool, closeFlag);
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    main.show();
    guide.showNotice();
    // Set after the showing and just before the click, so that the click meets the row's value.
    guide.fClose = closeFlag;

    guide.Button2->click();
    QCoreApplication::processEvents();

    QCOMPARE(main.isVisible(), !closeFlag);
    QCOMPARE(guide.fClose, closeFlag);
    if (!closeFlag)
        QVERIFY2(guide.isVisible(), "a Cancel that ends nothing leaves the window as it was");
}

void TestGuide::closeButtonOnNotice_data()
{
    QTest::addColumn<bool>("byEscapeKey");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
}

// Closing is neither OK nor Cancel: fClose stays set, yet the main window stays open and the mask
// view does not come.
void TestGuide::closeButtonOnNotice()
{
    QFETCH(bool, byEscapeKey);
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    main.show();
    guide.showNotice();

    if (byEscapeKey)
        QTest::keyClick(guide.MemoMain, Qt::Key_Escape);
    else
        QVERIFY(guide.close());
    QCoreApplication::processEvents();

    QVERIFY(guide.isHidden());
    QVERIFY(guide.fClose);
    QVERIFY(main.isVisible());
    QVERIFY(!showsMaskView(main)); // still the black area with cross and ticks
}

void TestGuide::modalShowing_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<bool>("closeFlag");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("closeFlagAfter");
    QTest::addColumn<bool>("mainOpen");

    QTest::newRow("OK") << Press::Ok << true << int(QDialog::Accepted) << false << true;
    QTest::newRow("Cancel, first notice not confirmed")
        << Press::Cancel << true << int(QDialog::Rejected) << true << false;
    QTest::newRow("Cancel after an OK")
        << Press::Cancel << false << int(QDialog::Rejected) << false << true;
    // Differs from the first Cancel row only in the last column: the same result and flag, but the
    // main window stays. The result of exec() therefore cannot tell the two apart.
    QTest::newRow("close button, first notice not confirmed")
        << Press::CloseButton << true << int(QDialog::Rejected) << true << true;
}

void TestGuide::modalShowing()
{
    QFETCH(Press, press);
    QFETCH(bool, closeFlag);
    QFETCH(int, result);
    QFETCH(bool, closeFlagAfter);
    QFETCH(bool, mainOpen);
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    main.show();
    guide.fClose = closeFlag;

    QCOMPARE(execPressing(guide, press), result);
    QCoreApplication::processEvents();

    QVERIFY(guide.isHidden());
    QCOMPARE(guide.fClose, closeFlagAfter);
    QCOMPARE(main.isVisible(), mainOpen);
}

void TestGuide::enterAnswersOkInEveryStep_data()
{
    QTest::addColumn<bool>("noticeByMouse");
    QTest::newRow("notice answered with the mouse") << true;
    QTest::newRow("notice answered with Enter") << false;
}

// One guide object is shown three times, first as the notice and then twice with exec(). State
// left behind by one answer must not keep the next Enter from working.
void TestGuide::enterAnswersOkInEveryStep()
{
    QFETCH(bool, noticeByMouse);
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    main.show();
    guide.showNotice();
    // QApplication::focusWidget() is null until a window of the program is active, and the Enter
    // row sends its key there.
    QVERIFY(QTest::qWaitForWindowActive(&guide));
    if (noticeByMouse)
        QTest::mouseClick(guide.Button1, Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(guide.isHidden());
    // Enter goes to whatever has the focus in the window, as a user's key press does.
    for (int step = 0; step < 2; ++step) {
        QTimer::singleShot(0, &guide, [&guide] {
            QWidget *focus = QApplication::focusWidget();
            // If the focus is not in the guide, the key goes to its text area, so a focus left in
            // another window cannot take the press away.
            QTest::keyClick(focus && focus->window() == &guide ? focus : guide.MemoMain,
                            Qt::Key_Return);
        });
        QTimer::singleShot(50, &guide, [&guide] {
            if (guide.isVisible())
                guide.done(-1);
        });
        QCOMPARE(guide.exec(), int(QDialog::Accepted));
    }
}

void TestGuide::heldKey_answersOnlyOnce_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Stroke>("repeats");
    QTest::addColumn<int>("result");
    // Plain int constants, because a value streamed into a row must have the type of its column;
    // the enum itself would not match. The casts on the key codes serve the same end.
    const int ok = QDialog::Accepted;
    const int cancel = QDialog::Rejected;
    const int alt = Qt::AltModifier;
    QTest::newRow("Enter in the text")
        << "MemoMain" << int(Qt::Key_Return) << 0 << Stroke::Repeat << ok;
    QTest::newRow("keypad Enter in the text")
        << "MemoMain" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << Stroke::Repeat << ok;
    QTest::newRow("Enter on OK") << "Button1" << int(Qt::Key_Return) << 0 << Stroke::Repeat << ok;
    QTest::newRow("Enter on Cancel")
        << "Button2" << int(Qt::Key_Return) << 0 << Stroke::Repeat << cancel;
    QTest::newRow("Enter repeated as pairs, in the text")
        << "MemoMain" << int(Qt::Key_Return) << 0 << Stroke::RepeatAsPair << ok;
    QTest::newRow("Enter repeated as pairs, on OK")
        << "Button1" << int(Qt::Key_Return) << 0 << Stroke::RepeatAsPair << ok;
    // Alt with O or C comes from the ampersands in "&OK" and "&Cancel". The focus stays in the
    // text, so the button is reached by its access key alone.
    QTest::newRow("access key of OK")
        << "MemoMain" << int(Qt::Key_O) << alt << Stroke::Repeat << ok;
    QTest::newRow("access key of Cancel")
        << "MemoMain" << int(Qt::Key_C) << alt << Stroke::Repeat << cancel;
}

// Runs on three timers: at once three repeats of a key held since before the showing, which must
// not answer; after 300 ms one new press, which must; after 2000 ms a forced end with -1.
void TestGuide::heldKey_answersOnlyOnce()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Stroke, repeats);
    QFETCH(int, result);
    ScriptedPlatform platform;
    TFormMain main(platform);
    TFormGuide &guide = *ui(main).FormGuide;
    // With the flag set, the Cancel rows would close the main window as well.
    guide.fClose = false;
    main.show();

    bool openForNewPress = false;
    QTimer::singleShot(0, &guide, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&guide));
        guide.findChild<QWidget *>(focus)->setFocus();
        for (int i = 0; i < 3; ++i)
            pressKey(&guide, Qt::Key(key), Qt::KeyboardModifiers(modifiers), repeats);
    });
    // An access key presses its button a moment later, as a click looks.
    QTimer::singleShot(300, &guide, [&] {
        // Stays false if a repeat has already ended the showing, since this timer then finds the
        // window hidden.
        openForNewPress = guide.isVisible();
        if (openForNewPress)
            pressKey(&guide, Qt::Key(key), Qt::KeyboardModifiers(modifiers), Stroke::New);
    });
    QTimer::singleShot(2000, &guide, [&guide] {
        if (guide.isVisible())
            guide.done(-1);
    });
    const int answer = guide.exec();
    // Comes before the result, which would be the expected one even if a repeat had given the
    // answer.
    QVERIFY2(openForNewPress, "answered by the repeats");
    QCOMPARE(answer, result);
}

void TestGuide::aboutLayout_data()
{
    // Where "sized" is false, the size in the rectangle is a filler of 0 by 0 and only the top
    // left corner is compared, as the label's size is not fixed by the layout.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("sized");
    QTest::addColumn<QString>("text");

    QTest::newRow("Bevel1") << "Bevel1" << QRect(8, 8, 342, 225) << true << QString();
    QTest::newRow("Image1") << "Image1" << QRect(32, 32, 32, 32) << true << QString();
    QTest::newRow("ProductName") << "ProductName" << QRect(88, 32, 0, 0) << false
                                 << QStringLiteral("Pomerand");
    QTest::newRow("Version") << "Version" << QRect(88, 51, 0, 0) << false
                             << QStringLiteral("Version 1.0");
    QTest::newRow("rights notice") << "Copyright" << QRect(64, 78, 209, 26) << true
                                   << QStringLiteral("Copyright (C) Pomerand 開発チーム");
    QTest::newRow("Comments") << "Comments" << QRect(23, 128, 313, 97) << true << QString();
    QTest::newRow("Button1") << "Button1" << QRect(128, 247, 75, 25) << true
                             << QStringLiteral("&OK");
}

void TestGuide::aboutLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(bool, sized);
    QFETCH(QString, text);
    TFormAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(about.size(), QSize(358, 286));

    const auto *element = about.findChild<QWidget *>(name);
    QVERIFY(element);
    if (sized)
        QCOMPARE(element->geometry(), place);
    else
        QCOMPARE(element->pos(), place.topLeft());
    // A label row with an empty text, such as the one for the image, is not compared. Buttons are
    // compared in any case.
    if (const auto *label = qobject_cast<const QLabel *>(element); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    if (const auto *button = qobject_cast<const QPushButton *>(element))
        QCOMPARE(button->text(), text);
}

void TestGuide::aboutComments_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    const auto row = [](int line, const char *text) {
        QTest::addRow("line %d", line) << line << QString::fromUtf8(text);
    };
    row(2, "但し、次の条件に該当する場合はご使用をご遠慮下さい。");
    row(3, "・他者が権利を有するプログラム等を改変の有無を問わず");
    row(4, "無断で販売等をする個人・団体");
    row(5, "・一項に該当する者を容認して利益を享受する個人・団体");
    row(6, "他の詳しい条件等は、付属ドキュメントを参照下さい。");
}

void TestGuide::aboutComments()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    TFormAbout about;
    const QStringList shown = about.Comments->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(shown, TFormAbout::commentLines());
    QCOMPARE(shown.size(), 6);
    QVERIFY(!shown.first().isEmpty());
    QCOMPARE(shown.at(line - 1), text);
    QVERIFY(about.Comments->isReadOnly());
    // The box takes the window's background colour, so that it reads as part of the window rather
    // than as a field to type in.
    QCOMPARE(about.Comments->palette().color(QPalette::Base),
             about.palette().color(QPalette::Window));
}

void TestGuide::aboutOkAccepts()
{
    TFormAbout about;
    QVERIFY(about.Button1->isDefault());
    QCOMPARE(about.Image1->pixmap().size(), QSize(32, 32));
    // Queued before exec(), which returns only once the click has been handled.
    QTimer::singleShot(0, &about, [&about] { about.Button1->click(); });
    QTimer::singleShot(0, &about, [&about] {
        if (about.isVisible())
            about.done(-1);
    });
    QCOMPARE(about.exec(), int(QDialog::Accepted));
}

// Supplies main() with a QApplication. The class with Q_OBJECT is defined in this source file, so
// its moc file has to be included after it.
QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
