/*
 * Checks the main window from its first state to its closing: the option boxes and how they change
 * the test pattern, the menus, the fit to the work area, and the requests it makes of the desktop.
 * Each window test builds its own ScriptedPlatform, which holds the answers the window will get
 * and records what was asked of it, and then a TFormMain on it. Answers needed while the window is
 * built must be set before that. choose() acts as the user does and runs the handlers, while
 * setCurrentIndex() does not; the tests depend on that difference.
 */
#include "app/AboutU.h"
#include "app/Unit1.h"
#include "display/markimage.h"
#include "display/testareawidget.h"
#include "mainwindowtesting.h"
#include "scriptedplatform.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <memory>

// A box like the given one, with its font, kind and items and one empty item more, as wide as
// asked.
static std::unique_ptr<QComboBox> copyOf(const QComboBox *box, int width)
{
    // Has no parent, so the unique_ptr is its only owner.
    auto copy = std::make_unique<QComboBox>();
    copy->setFont(box->font());
    copy->setEditable(box->isEditable());
    for (int i = 0; i < box->count(); ++i)
        copy->addItem(box->itemText(i));
    // The extra empty item lands at index box->count(). showsWhole draws it to learn what the box
    // looks like without text.
    copy->addItem(QString());
    // The height is kept, so that pictures of the copy and of the original can be compared row by
    // row.
    copy->resize(width, box->height());
    return copy;
}

// Leaves the box on the given index, so a caller that cares about the selection has to restore it.
// grab() paints the widget even if it was never shown, which the copies never are.
static QImage drawnWith(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    return box->grab().toImage();
}

// Whether the box shows its item whole: every pixel column that the item's text inks in a box
// with room to spare looks the same in this box.
static bool showsWhole(QComboBox *box, int index)
{
    // The 200 extra pixels are there so that the text is not cut. The arrow also moves right by as
    // much, clear of the columns the text uses.
    const std::unique_ptr<QComboBox> roomy = copyOf(box, box->width() + 200);
    const QImage blank = drawnWith(roomy.get(), box->count());
    const QImage whole = drawnWith(roomy.get(), index);
    const QImage shown = drawnWith(box, index);
    bool inked = false;
    for (int x = 0; x < whole.width(); ++x) {
        // A column counts as inked if a pixel differs from the empty drawing. Frame and arrow are
        // the same in both drawings and cancel out, which leaves the text.
        bool ink = false;
        for (int y = 0; y < whole.height() && !ink; ++y)
            ink = whole.pixel(x, y) != blank.pixel(x, y);
        // Skipping columns without text lets the arrow stand elsewhere in the narrower box without
        // counting as a difference.
        if (!ink)
            continue;
        inked = true;
        // Text reaching past the right edge of the box is cut, and reading a pixel there would be
        // out of range.
        if (x >= shown.width())
            return false;
        // The full height is compared, so an ellipsis, or an arrow drawn over the text, shows up
        // as a difference.
        for (int y = 0; y < whole.height(); ++y)
            if (shown.pixel(x, y) != whole.pixel(x, y))
                return false;
    }
    // An item that inked nothing gives false, so a blank drawing cannot pass as whole.
    return inked;
}

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Each slot starts from a fresh window, so their order does not matter.
    void startup();
    void startup_readsResolutionsOnce();
    void layout();
    void optionBoxes_showEveryItemWhole_data();
    void optionBoxes_showEveryItemWhole();
    void menu_data();
    void menu();
    void coupling_data();
    void coupling();
    void settingFromCode_runsNoHandler();
    void interval();
    void brightness_data();
    void brightness();
    void enableOptions();
    void formShow_fitsTestArea43();
    void formShow_fitsWithAnnouncedFrame_data();
    void formShow_fitsWithAnnouncedFrame();
    void formResize_rebuildsPicture();
    void helpAndHome_data();
    void helpAndHome();
    void quit();
    void about_opensModally();
};

void TestMainWindow::startup()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    QCOMPARE(form.windowTitle(), QStringLiteral("Pomerand"));
    // Asked for as the window is built, the frame is known, without waiting, by the time the
    // window is first shown.
    QCOMPARE(platform.frameRequests, QList<QWidget *>{&form});
    QCOMPARE(form.testPattern().R_num, 20);
    QCOMPARE(form.testPattern().L_num, 15);
    // The pattern starts at 50 while the size box shows 1/20. The two agree only once a size has
    // been read from the box; coupling uses this to see whether that happened.
    QCOMPARE(form.testPattern().SizeIdx, 50);
    QCOMPARE(form.testPattern().msec_Interval, 2000);
    QVERIFY(!form.testRun().isPresenting());
    QCOMPARE(ui(form).CBoxSide->currentText(), QStringLiteral("右目"));
    QCOMPARE(ui(form).CBoxRegion->currentText(), QStringLiteral("全体"));
    QCOMPARE(ui(form).CBoxRnum->currentText(), QStringLiteral("20"));
    QCOMPARE(ui(form).CBoxSize->currentText(), QStringLiteral("1/20"));
    QCOMPARE(ui(form).CBoxInterval->currentText(), QStringLiteral("2"));
    QCOMPARE(ui(form).CBoxMark->currentText(), QStringLiteral("白"));
    QCOMPARE(ui(form).CBoxRnum->toolTip(), QStringLiteral("縦15分割"));
    QCOMPARE(ui(form).CBoxSide->toolTip(), QStringLiteral("テスト対象の目"));
    QCOMPARE(ui(form).CBoxRegion->toolTip(), QStringLiteral("テスト範囲"));
    QCOMPARE(ui(form).CBoxSize->toolTip(), QStringLiteral("ウインドウ幅に対して"));
    QVERIFY(ui(form).CBoxRegion->isEditable());
    QVERIFY(!ui(form).CBoxSide->isEditable());
    QCOMPARE(form.statusText(),
             QStringLiteral("[開始]をクリックして下さい. 現在全面がテスト範囲です"));
    QCOMPARE(checkedCells(form), 20 * 15);
    // Indexed by column, then row, both from 0: [19][14] is the last cell of the 20 by 15 grid.
    // Column 20 exists in the array but lies outside the grid, so it must be unchecked.
    QVERIFY(form.checkedTarget()[19][14]);
    QVERIFY(!form.checkedTarget()[20][0]);
    QVERIFY(!ui(form).Timer1->isActive());
    // The interval is set although the timer is not running: 2 seconds in the box, 2000 ms here.
    QCOMPARE(ui(form).Timer1->interval(), 2000);
    QCOMPARE(ui(form).Timer1->timerType(), Qt::PreciseTimer);
}

void TestMainWindow::startup_readsResolutionsOnce()
{
    ScriptedPlatform platform;
    platform.screenPpi = QSize(120, 0); // a device reporting nothing counts as 96
    // Two different values, so that swapped directions would show.
    platform.printerPpi = QSize(600, 300);
    TFormMain form(platform);
    QCOMPARE(form.units().MonitorResX, 120);
    QCOMPARE(form.units().MonitorResY, 96);
    QCOMPARE(form.units().PrinterResX, 600);
    QCOMPARE(form.units().PrinterResY, 300);
    // Changed only after the window was built. The width must still read 120 once it is shown,
    // since a new reading would give 72.
    platform.screenPpi = QSize(72, 72);
    form.show();
    QCOMPARE(form.units().MonitorResX, 120);
}

void TestMainWindow::layout()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    QCOMPARE(ui(form).Panel1->height(), 41);
    QCOMPARE(ui(form).Button1->geometry(), QRect(8, 10, 49, 25));
    QCOMPARE(ui(form).Button1->text(), QStringLiteral("開始(&B)"));
    QCOMPARE(ui(form).Button1->toolTip(), QStringLiteral("テスト開始"));
    // The designed places from left to right; a box may be wider than designed (only as wide
    // as its widest item needs, tested below), and all to its right then moves along.
    const QList<std::pair<QWidget *, QRect>> designed{
        {ui(form).CBoxSide, {63, 11, 57, 21}},  {ui(form).CBoxRegion, {128, 11, 65, 21}},
        {ui(form).Label2, {199, 14, 0, 0}},     {ui(form).CBoxRnum, {241, 11, 48, 21}},
        {ui(form).Label4, {295, 14, 0, 0}},     {ui(form).CBoxSize, {330, 11, 55, 21}},
        {ui(form).Label5, {391, 14, 0, 0}},     {ui(form).CBoxInterval, {441, 11, 46, 21}},
        {ui(form).Label1, {493, 14, 0, 0}},     {ui(form).CBoxMark, {523, 11, 57, 21}},
        {ui(form).ImgSample, {586, 12, 16, 16}}};
    // The pixels by which the boxes passed so far exceed their designed widths. If CBoxSide came
    // out 60 wide instead of 57, grown would be 3 and CBoxRegion would be expected at x 131
    // instead of 128.
    int grown = 0;
    for (const auto &[element, place] : designed) {
        QCOMPARE(element->pos(), place.topLeft() + QPoint(grown, 0));
        // The text labels have a filler size of 0 by 0 in the list, so only their place is
        // checked. ImgSample is a QLabel too, but has a real size of 16 by 16.
        if (qobject_cast<QLabel *>(element) && element != ui(form).ImgSample)
            continue;
        QCOMPARE(element->height(), place.height());
        QVERIFY(element->width() >= place.width());
        // Added after the position check, because a box that is wider than designed moves only
        // what lies to its right.
        grown += element->width() - place.width();
    }
    QCOMPARE(ui(form).ImgSample->width(), 16);
    QCOMPARE(ui(form).Label2->text(), QStringLiteral("横分割"));
    QCOMPARE(ui(form).Label4->toolTip(), QStringLiteral("マーク表示サイズ"));
    QCOMPARE(ui(form).Label5->text(), QStringLiteral("間隔(秒)"));
    QCOMPARE(ui(form).Label5->toolTip(), QStringLiteral("マーク表示間隔"));
    QCOMPARE(ui(form).Label1->toolTip(), QStringLiteral("マーク表示"));
    QCOMPARE(ui(form).StatusBar1->height(), 19);
    // The test area may not become smaller than this; the fitting tests below add the same 640 by
    // 480 to initSize().
    QCOMPARE(ui(form).ImgMain->minimumSize(), QSize(640, 480));
    // The mark image starts empty at (8, 90) of the client area, above the test area.
    QCOMPARE(ui(form).ImgTarget->geometry(), QRect(8, 90, 25, 25));
    QVERIFY(ui(form).ImgTarget->picture().isNull());
    QCOMPARE(ui(form).ImgTarget->parentWidget(), form.centralWidget());
}

void TestMainWindow::optionBoxes_showEveryItemWhole_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("designedWidth");
    // The widths repeat those in layout(), and the two lists have to be changed together.
    const QList<std::pair<const char *, int>> boxes{{"CBoxSide", 57},     {"CBoxRegion", 65},
                                                    {"CBoxRnum", 48},     {"CBoxSize", 55},
                                                    {"CBoxInterval", 46}, {"CBoxMark", 57}};
    for (const auto &[name, width] : boxes)
        QTest::newRow(name) << QString::fromLatin1(name) << width;
}

void TestMainWindow::optionBoxes_showEveryItemWhole()
{
    QFETCH(QString, box);
    QFETCH(int, designedWidth);
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QComboBox *shown = optionBox(form, box);
    QVERIFY(shown);
    // showsWhole selects each item in turn, so the first selection is remembered and put back
    // afterwards.
    const int chosen = shown->currentIndex();
    for (int i = 0; i < shown->count(); ++i)
        QVERIFY2(showsWhole(shown, i), qPrintable(shown->itemText(i)));
    shown->setCurrentIndex(chosen);

    // A box wider than designed grew because an item did not show whole at the designed width,
    // and grew no wider than the style makes a box for its widest item.
    if (shown->width() > designedWidth) {
        // The copy has the same font and items at the designed width, which shows what the box
        // would have looked like had it not grown.
        const std::unique_ptr<QComboBox> designed = copyOf(shown, designedWidth);
        bool cut = false;
        for (int i = 0; i < shown->count() && !cut; ++i)
            cut = !showsWhole(designed.get(), i);
        // One cut item is enough to justify the extra width; without one the box grew for nothing.
        QVERIFY(cut);
        QVERIFY(shown->width() <= shown->sizeHint().width());
    } else {
        // A box narrower than designed also ends up here and fails.
        QCOMPARE(shown->width(), designedWidth);
    }
}

void TestMainWindow::menu_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::newRow("TextPrint") << "TextPrint"
                               << "テキスト印刷(&T)" << false << false;
    QTest::newRow("PicturePrint") << "PicturePrint"
                                  << "ピクチャー印刷(&P)" << false << false;
    QTest::newRow("S1") << "S1"
                        << "保存(&S)" << false << false;
    QTest::newRow("E1") << "E1"
                        << "OVFX形式で書き出し(&E)..." << false << false;
    QTest::newRow("L1") << "L1"
                        << "データ読込(&L)" << false << false;
    QTest::newRow("X1") << "X1"
                        << "終了(&X)" << false << false;
    // Of the three items that can be checked, this is the only one checked at the start.
    QTest::newRow("R1") << "R1"
                        << "ランダム表示(&R)" << true << true;
    QTest::newRow("T1") << "T1"
                        << "間引き表示(&T)" << true << false;
    QTest::newRow("C1") << "C1"
                        << "信頼性チェック(&C)" << true << false;
    QTest::newRow("A1") << "A1"
                        << "このソフトウェアについて(&A)" << false << false;
    QTest::newRow("S2") << "S2"
                        << "作者のホームページ(&S)" << false << false;
    QTest::newRow("H2") << "H2"
                        << "ヘルプ(&H)" << false << false;
}

void TestMainWindow::menu()
{
    QFETCH(QString, name);
    ScriptedPlatform platform;
    TFormMain form(platform);
    // Looked up by object name, so renaming an action in the program makes this fail at the next
    // line instead of compiling into a wrong check.
    auto *action = form.findChild<QAction *>(name);
    QVERIFY(action);
    // QTEST compares with the column of that name in the current row, so these need no QFETCH.
    QTEST(action->text(), "caption");
    QTEST(action->isCheckable(), "checkable");
    QTEST(action->isChecked(), "checked");
    QVERIFY(action->isEnabled());

    QStringList menus;
    for (QAction *top : form.menuBar()->actions())
        menus << top->text();
    // Compares the whole list, so an added, missing or moved menu fails in each row.
    QCOMPARE(menus, QStringList({"ファイル(&F)", "テスト(&T)", "ヘルプ(&H)"}));
}

void TestMainWindow::coupling_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("columnsText");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<int>("SizeIdx");
    QTest::addColumn<int>("L_num");
    QTest::addColumn<QString>("hint");

    // SizeIdx starts at 50, which no size item gives: it shows whether the size was read.
    QTest::newRow("200 columns") << "columns" << 10 << "200"
                                 << "1/200" << 200 << 150 << "縦150分割";
    // Fewer columns leave the size alone: a mark of 1/20 of the width still fits a column of 1/8.
    // The size box is not read, so SizeIdx stays 50. The rows follow the 4:3 shape, 8 * 3 / 4 = 6.
    QTest::newRow("8 columns") << "columns" << 0 << "8"
                               << "1/20" << 50 << 6 << "縦6分割";
    // A mark of 1/8 of the width does not fit 20 columns, so the columns come down to 8 and the
    // rows to 6. In the first row it is the size that gives way, as the columns were chosen there.
    QTest::newRow("size 1/8") << "size" << 0 << "8"
                              << "1/8" << 8 << 6 << "縦6分割";
    // A mark smaller than a column is no conflict, so the 20 columns stay and only the size
    // changes.
    QTest::newRow("size 1/40") << "size" << 4 << "20"
                               << "1/40" << 40 << 15 << "縦15分割";
}

// Chooses one item and then reads both boxes, since each can move the other, as well as the
// pattern behind them.
void TestMainWindow::coupling()
{
    QFETCH(QString, box);
    QFETCH(int, index);
    ScriptedPlatform platform;
    TFormMain form(platform);
    choose(box == "columns" ? ui(form).CBoxRnum : ui(form).CBoxSize, index);
    QTEST(ui(form).CBoxRnum->currentText(), "columnsText");
    QTEST(ui(form).CBoxSize->currentText(), "sizeText");
    QTEST(form.testPattern().SizeIdx, "SizeIdx");
    QTEST(form.testPattern().L_num, "L_num");
    QTEST(ui(form).CBoxRnum->toolTip(), "hint");
    // Whatever the pair settled on, the pattern and the box must name the same number of columns.
    QCOMPARE(form.testPattern().R_num, ui(form).CBoxRnum->currentText().toInt());
}

// Handlers belong to choices made by the user. The boxes change here, yet pattern, timer, hint and
// sample must keep their startup values; otherwise code that corrects one box would set off the
// handler of another.
void TestMainWindow::settingFromCode_runsNoHandler()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    ui(form).CBoxRnum->setCurrentIndex(10);
    ui(form).CBoxSize->setCurrentIndex(0);
    ui(form).CBoxInterval->setCurrentIndex(9);
    ui(form).CBoxMark->setCurrentIndex(2);
    const QImage sample = ui(form).ImgSample->pixmap().toImage();
    QCOMPARE(form.testPattern().R_num, 20);
    QCOMPARE(form.testPattern().L_num, 15);
    QCOMPARE(form.testPattern().SizeIdx, 50);
    QCOMPARE(form.testPattern().msec_Interval, 2000);
    QCOMPARE(ui(form).Timer1->interval(), 2000);
    QCOMPARE(ui(form).CBoxRnum->toolTip(), QStringLiteral("縦15分割"));
    // Pixel 3 lies in a striped pair of columns and would be a grey of 128 if the mark handler had
    // run.
    QCOMPARE(sample.pixelColor(3, 0), QColor(255, 255, 255));
}

void TestMainWindow::interval()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    // Index 9 stands for 10 seconds and index 0 for 1 second. The pattern and the timer each hold
    // the time in milliseconds and have to change together.
    choose(ui(form).CBoxInterval, 9);
    QCOMPARE(form.testPattern().msec_Interval, 10000);
    QCOMPARE(ui(form).Timer1->interval(), 10000);
    choose(ui(form).CBoxInterval, 0);
    QCOMPARE(ui(form).Timer1->interval(), 1000);
}

void TestMainWindow::brightness_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("stripe");
    QTest::newRow("灰２") << 2 << QColor(128, 128, 128);
    QTest::newRow("灰１") << 1 << QColor(192, 192, 192);
    // White is also the startup colour, so this row proves something only because brightness()
    // goes to another colour first.
    QTest::newRow("白 again") << 0 << QColor(255, 255, 255);
}

void TestMainWindow::brightness()
{
    QFETCH(int, index);
    QFETCH(QColor, stripe);
    ScriptedPlatform platform;
    TFormMain form(platform);
    // Moves away from white, so that the row for index 0 has to redraw the sample.
    choose(ui(form).CBoxMark, 2);
    choose(ui(form).CBoxMark, index);
    const QImage sample = ui(form).ImgSample->pixmap().toImage();
    // The loop below relies on this size. For x = 5, 5 / 2 = 2 is even, so black; for x = 6, 6 / 2
    // = 3 is odd, so the stripe colour.
    QCOMPARE(sample.size(), QSize(16, 16));
    // Each pattern pixel is 2 by 2: columns 0-1 black, 2-3 striped, and so on.
    for (int x = 0; x < 16; ++x)
        QCOMPARE(sample.pixelColor(x, 9), (x / 2) % 2 ? stripe : QColor(0, 0, 0));
    // Choosing a brightness must not touch the mark type.
    QCOMPARE(form.testPattern().MarkType, 1);
}

void TestMainWindow::enableOptions()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.EnableOptions(false);
    for (QComboBox *box : {ui(form).CBoxSide, ui(form).CBoxRegion, ui(form).CBoxRnum,
                           ui(form).CBoxSize, ui(form).CBoxInterval, ui(form).CBoxMark})
        QVERIFY(!box->isEnabled());
    // Only the six boxes are locked. The button and the quit item must stay usable while the
    // options are disabled.
    QVERIFY(ui(form).Button1->isEnabled());
    QVERIFY(ui(form).X1->isEnabled());
    form.EnableOptions(true);
    QVERIFY(ui(form).CBoxMark->isEnabled() && ui(form).CBoxSide->isEnabled());
}

void TestMainWindow::formShow_fitsTestArea43()
{
    ScriptedPlatform platform;
    platform.workRect = QRect(0, 0, 1280, 984);
    TFormMain form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize area = ui(form).ImgMain->size();
    // initSize() is all of the outer window that is not test area: frame, menu, panel and status
    // bar. The same relation is checked again after the second fitting below.
    QCOMPARE(form.initSize(), form.frameGeometry().size() - area);
    // The third argument is the smallest outer size, one that still leaves 640 by 480 for the test
    // area.
    const WindowFit fit =
        fitMainWindow(platform.workRect, form.initSize(), form.initSize() + QSize(640, 480));
    QCOMPARE(form.frameGeometry(), fit.frame);
    // The window takes 974 of the 984 pixels of height, which leaves 10 free. If initSize() were
    // 134 high, the area would be 974 - 134 = 840 high and 840 * 4 / 3 = 1120 wide.
    QCOMPARE(area.height(), 974 - form.initSize().height());
    QCOMPARE(area.width(), area.height() * 4 / 3);
}

// The width and height a frame adds to a window: margins of 8, 30, 8 and 8 give 16 by 38.
static QSize extra(const QMargins &frame)
{
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

// QRect::right() and bottom() lie one pixel inside the true edge, but for both rectangles alike,
// so the differences are exact. An outer right of 655 and an inner right of 647 give a margin of
// 8.
static QMargins frameOf(const QWidget &window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void TestMainWindow::formShow_fitsWithAnnouncedFrame_data()
{
    // The frame that Qt's offscreen windows get once they are shown.
    QMainWindow probe;
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    const QMargins real = frameOf(probe);
    // Without a real frame the rows that announce nothing would be the same as those that announce
    // it, and would test nothing.
    QVERIFY(!real.isNull());

    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QMargins>("announced");
    QTest::addColumn<QMargins>("real");
    QTest::newRow("announced as it comes") << QRect(0, 0, 1280, 1024) << real << real;
    // Starts at y 30, so a window placed as if the work area began at 0 would stick out. It is
    // also taller than wide, so the width sets the limit.
    QTest::newRow("announced, tall work area") << QRect(0, 30, 1024, 1200) << real << real;
    QTest::newRow("nothing announced") << QRect(0, 0, 1280, 1024) << QMargins() << real;
    QTest::newRow("announced otherwise")
        << QRect(0, 0, 1280, 1024) << QMargins(8, 30, 8, 8) << real;
    // 1024 by 768 pixels at scale factor 1.5, in the program's pixels: no room for a 640 by 480
    // test area.
    QTest::newRow("1024x768 at 1.5, announced") << QRect(0, 0, 683, 512) << real << real;
    QTest::newRow("1024x768 at 1.5, nothing announced")
        << QRect(0, 0, 683, 512) << QMargins() << real;
}

// The frame the window manager announces goes into the fitting before the window is first
// shown. A frame that comes out as announced leaves the window where it is; another frame
// fits it once more, within the work area.
void TestMainWindow::formShow_fitsWithAnnouncedFrame()
{
    QFETCH(QRect, workArea);
    QFETCH(QMargins, announced);
    QFETCH(QMargins, real);
    ScriptedPlatform platform;
    // Both answers are set before the window is built, because it asks for its frame during
    // construction.
    platform.workRect = workArea;
    platform.frame = announced;
    TFormMain form(platform);
    form.show();

    // As shown. Offscreen, a frame other than the one announced is reported within show()
    // itself, and the window is at once fitted again.
    const QSize chrome = form.initSize() - extra(frameOf(form));
    // Kept to find out later whether the window moved or changed size after it was first shown.
    const QRect shownAt = form.geometry();
    if (announced == real) {
        const WindowFit first =
            fitMainWindow(workArea, form.initSize(), form.initSize() + QSize(640, 480));
        // Compares the inner rectangle plus the announced margins, not frameGeometry(), so the
        // check does not depend on the real frame having been reported yet.
        QCOMPARE(form.geometry().marginsAdded(announced), first.frame);
    }

    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    QCOMPARE(frameOf(form), real);
    // A different frame may change only the frame's share of initSize(); menu, panel and status
    // bar keep theirs.
    QCOMPARE(form.initSize(), chrome + extra(real));
    const WindowFit fit =
        fitMainWindow(workArea, form.initSize(), form.initSize() + QSize(640, 480));
    QCOMPARE(form.frameGeometry(), fit.frame);
    QVERIFY(workArea.contains(form.frameGeometry()));
    // Only a frame that came as announced must leave the window in place; otherwise the second
    // fitting may move it.
    if (announced == real)
        QCOMPARE(form.geometry(), shownAt);
    const QSize area = ui(form).ImgMain->size();
    QCOMPARE(form.initSize(), form.frameGeometry().size() - area);
    // In the rows with a height of 512 this cannot fit: 480 for the area, 41 for the panel and 19
    // for the status bar already make 540, without menu and frame.
    const QSize smallest = form.initSize() + QSize(640, 480);
    if (smallest.height() > workArea.height()) {
        // No room for the test area's height: the window keeps its width and gives way in
        // height, and cannot be made larger than the screen by its minimum.
        QCOMPARE(area.width(), 640);
        QVERIFY(area.height() < 480);
        // The minimum size must have given way too. If it still demanded a height of 480 for the
        // area, the window would be pushed past the work area.
        QVERIFY(workArea.contains(
            QRect(form.frameGeometry().topLeft(), form.minimumSize() + extra(real))));
    } else if (fit.byWidth)
        QCOMPARE(area.height(), area.width() * 3 / 4);
    else
        QCOMPARE(area.width(), area.height() * 4 / 3);
}

void TestMainWindow::formResize_rebuildsPicture()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Uneven amounts, so the new area no longer has the 4:3 shape the fitting gives it and the
    // picture has to follow the real size.
    form.resize(form.size() + QSize(101, 37));
    // Retries for a while, because the picture may be rebuilt only after further events have been
    // handled.
    QTRY_COMPARE(form.testArea().image().size(), ui(form).ImgMain->size());
    QCOMPARE(form.testArea().CenterPos,
             QPoint(ui(form).ImgMain->width() / 2, ui(form).ImgMain->height() / 2));
    // The width is held in centimetres: pixels * 2.54 / 96 at 96 pixels to the inch, so 640 pixels
    // make about 16.93.
    QCOMPARE(form.testArea().ImageWidth, ui(form).ImgMain->width() * 2.54 / 96);
    // Ticks in the top row at the centre and a centimetre to the right.
    const QImage &image = form.testArea().image();
    QCOMPARE(image.pixel(form.testArea().CenterPos.x(), 0), colours::Grey);
    // A centimetre is 96 / 2.54 = 37.8 pixels, and the tick stands at 37, the fraction dropped.
    QCOMPARE(image.pixel(form.testArea().CenterPos.x() + 37, 4), colours::Grey);
}

void TestMainWindow::helpAndHome_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("opens");
    QTest::newRow("help opens") << "H2" << true;
    QTest::newRow("help fails") << "H2" << false;
    QTest::newRow("home opens") << "S2" << true;
    QTest::newRow("home fails") << "S2" << false;
}

void TestMainWindow::helpAndHome()
{
    QFETCH(QString, item);
    QFETCH(bool, opens);
    ScriptedPlatform platform;
    // The answer the platform gives to the request to open an address. Both answers are tried for
    // each item, as only a refusal may lead to a message.
    platform.urlOpens = opens;
    TFormMain form(platform);
    form.findChild<QAction *>(item)->trigger();
    // The manual is copied beside the program, so the request reaches the desktop.
    QCOMPARE(platform.openedUrls.size(), 1);
    QVERIFY(platform.openedUrls.first().isValid());
    // Without a program to open the manual, the user learns where it lies.
    const QString manual = QCoreApplication::applicationDirPath() + "/pomerand-manual.html";
    const QString failure = item == "H2"
                                ? "マニュアルを開けるプログラムが見つかりませんでした。\n"
                                  "マニュアルは次の場所にあります。ブラウザで開いて下さい。\n" +
                                      manual
                                : QStringLiteral("エラー：繰り返し発生する場合作者へご連絡下さい");
    // Compared as a whole list below, so a success must show no message and a failure exactly one.
    const QStringList expected = opens ? QStringList() : QStringList{failure};
    QCOMPARE(platform.messages, expected);
}

void TestMainWindow::quit()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ui(form).X1->trigger();
    // Read right after the trigger with no events handled in between, so the item closes the
    // window directly.
    QVERIFY(!form.isVisible());
    // A window in which nothing has been done closes without asking.
    QVERIFY(platform.questions.isEmpty());
}

void TestMainWindow::about_opensModally()
{
    ScriptedPlatform platform;
    TFormMain form(platform);
    // Has to be queued before the trigger. The platform takes this answer in place of a real modal
    // loop, so no timer is needed to end the dialog.
    platform.modalScript.enqueue([](QDialog *) { return int(QDialog::Accepted); });
    ui(form).A1->trigger();
    // The list must hold the window's own FormAbout and nothing else, so the dialog was shown once
    // and through the platform.
    QCOMPARE(platform.modalDialogs, QList<QDialog *>{ui(form).FormAbout});
    QCOMPARE(ui(form).FormAbout->windowTitle(), QStringLiteral("バージョン情報"));
}

// Creates the QApplication that the widgets above need before any of them is built.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
