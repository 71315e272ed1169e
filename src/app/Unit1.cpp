#include "Unit1.h"

#include "AboutU.h"
#include "UnitGuide.h"
#include "model/gridcell.h"
#include "results/ReportU.h"
#include "results/comparewindow.h"
#include "results/history.h"
#include "results/historywindow.h"
#include "results/ovfxexport.h"
#include "results/printjobs.h"
#include "results/reliability.h"
#include "results/resultfile.h"
#include "results/resultnotes.h"
#include "results/wholefile.h"
#include "run/checkplan.h"
#include "run/guidance.h"
#include "run/presentationrun.h"

#include "display/degreegeometry.h"
#include "display/fonts.h"
#include "display/markgeometry.h"
#include "display/markimage.h"
#include "display/testareawidget.h"
#include "heldkeys.h"
#include "manual.h"
#include "platform.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRubberBand>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#ifndef POMERAND_HOME_URL
#define POMERAND_HOME_URL ""
#endif

namespace {

const char *const StartupStatus = "[開始]をクリックして下さい. 現在全面がテスト範囲です";

QComboBox *makeBox(QWidget *parent, const char *name, const QStringList &items, int selected,
                   const QRect &place, const QString &hint)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setGeometry(place);
    box->setToolTip(hint);
    return box;
}

// The room, in pixels, that a box leaves for the text of its chosen item: its edit field as the
// style lays it out, less the pixel kept clear on each side of the text (two in the line edit of
// an editable box).
int textRoom(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    return field.width() - (box->isEditable() ? 4 : 2);
}

// The width, in pixels, of the widest item's text, ink included.
int widestItem(const QComboBox *box)
{
    const QFontMetrics metrics = box->fontMetrics();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        widest = std::max(
            {widest, metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1});
    }
    return widest;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QPoint &place,
                  const QString &hint)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(place);
    label->adjustSize();
    label->setToolTip(hint);
    return label;
}

} // namespace

TFormMain::TFormMain(Platform &platform, QWidget *parent)
    : QMainWindow(parent), m_area(m_units), CheckedTarget(emptyMask()), m_platform(platform),
      m_heldKeys(new HeldKeys(this))
{
    setWindowTitle(QStringLiteral("Pomerand"));
    // The window manager answers while the window is being built.
    m_platform.requestFrameMargins(this);
    setFont(windowFont());

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Built where it stays, so that its elements take the window's font from the start: each
    // font met costs a look-up in the font database.
    buildToolBar(client);
    layout->addWidget(Panel1);
    widenBoxesForItems();
    ImgMain = new TestAreaWidget(m_area, client);
    ImgMain->setObjectName(QStringLiteral("ImgMain"));
    layout->addWidget(ImgMain, 1);
    setCentralWidget(client);

    ImgTarget = new MarkImage(client);
    ImgTarget->setObjectName(QStringLiteral("ImgTarget"));
    ImgTarget->setGeometry(8, 90, 25, 25);
    ImgTarget->raise();

    BevelRange = new QRubberBand(QRubberBand::Rectangle, client);
    BevelRange->setObjectName(QStringLiteral("BevelRange"));
    BevelRange->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(false);
    // A label, not showMessage(): hovering a menu item would wipe a message.
    m_statusLabel = new QLabel(QString::fromUtf8(StartupStatus), StatusBar1);
    StatusBar1->addWidget(m_statusLabel, 1);
    setStatusBar(StatusBar1);

    buildMenu();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(2000);

    ImgBright0 = options::markPattern(0);
    ImgBright1 = options::markPattern(1);
    ImgBright2 = options::markPattern(2);
    showSample(ImgBright0);

    connect(ImgMain, &TestAreaWidget::resized, this, &TFormMain::FormResize);
    connect(ImgMain, &TestAreaWidget::mouseDown, this, &TFormMain::ImgMainMouseDown);
    connect(ImgMain, &TestAreaWidget::mouseMove, this, &TFormMain::ImgMainMouseMove);
    connect(ImgMain, &TestAreaWidget::mouseUp, this, &TFormMain::ImgMainMouseUp);
    connect(ImgMain, &TestAreaWidget::dragLost, BevelRange, &QWidget::hide);
    for (QComboBox *box : {CBoxSide, CBoxRegion, CBoxRnum, CBoxSize, CBoxInterval, CBoxMark}) {
        // Neither taking the focus by the wheel nor turning without it: see eventFilter().
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
    }
    connect(CBoxSide, &QComboBox::activated, this, &TFormMain::CBoxSideChange);
    connect(CBoxRegion, &QComboBox::activated, this, &TFormMain::CBoxRegionChange);
    // Typing into the region box changes its selection too.
    connect(CBoxRegion->lineEdit(), &QLineEdit::textEdited, this, &TFormMain::CBoxRegionChange);
    connect(CBoxRnum, &QComboBox::activated, this, &TFormMain::CBoxRnumChange);
    connect(CBoxSize, &QComboBox::activated, this, &TFormMain::CBoxSizeChange);
    connect(CBoxInterval, &QComboBox::activated, this, &TFormMain::CBoxIntervalChange);
    connect(CBoxMark, &QComboBox::activated, this, &TFormMain::CBoxMarkChange);
    connect(Button1, &QPushButton::clicked, this, &TFormMain::Button1Click);
    connect(Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);

    OnsetTimer = new QTimer(this);
    OnsetTimer->setObjectName(QStringLiteral("OnsetTimer"));
    OnsetTimer->setTimerType(Qt::PreciseTimer);
    OnsetTimer->setSingleShot(true);
    connect(OnsetTimer, &QTimer::timeout, this, &TFormMain::OnsetTimerTimer);
    SpotTimer = new QTimer(this);
    SpotTimer->setObjectName(QStringLiteral("SpotTimer"));
    SpotTimer->setTimerType(Qt::PreciseTimer);
    SpotTimer->setSingleShot(true);
    connect(SpotTimer, &QTimer::timeout, this, &TFormMain::SpotTimerTimer);
    // During a threshold test the space bar answers, even with the focus on the button.
    Button1->installEventFilter(this);
    connect(ImgMain, &TestAreaWidget::clicked, this, &TFormMain::ImgMainClick);
    connect(ImgTarget, &MarkImage::clicked, this, &TFormMain::ImgTargetClick);

    resize(715, 612);
    FormCreate();

    // The other windows, in this order, each owned by this one.
    FormGuide = new TFormGuide(*m_heldKeys, this);
    FormReport = new TFormReport(this);
    FormAbout = new TFormAbout(this);
    connect(FormGuide, &TFormGuide::okPressed, this, &TFormMain::ViewCheckedTargets);
    connect(FormGuide, &TFormGuide::quitRequested, this, &QWidget::close);
    connect(FormReport, &TFormReport::saveRequested, this, [this](const LineList &lines) {
        if (m_thresholdOnShow)
            exportThreshold(FormReport);
        else
            saveReport(lines, FormReport);
    });
    connect(FormReport, &TFormReport::exportRequested, this, [this] { exportRecord(FormReport); });
    connect(FormReport, &TFormReport::textPrintRequested, this, &TFormMain::PrintText);
    connect(FormReport, &TFormReport::picturePrintRequested, this, &TFormMain::PrintPicture);
}

TFormMain::~TFormMain() = default;

void TFormMain::showNotice()
{
    FormGuide->showNotice();
}

void TFormMain::setCheckedTarget(const TargetMask &mask)
{
    CheckedTarget = mask;
    ViewCheckedTargets();
}

void TFormMain::buildToolBar(QWidget *parent)
{
    Panel1 = new QFrame(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);

    Button1 = new QPushButton(QStringLiteral("開始(&B)"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 10, 49, 25);
    Button1->setToolTip(QStringLiteral("テスト開始"));

    using namespace options;
    CBoxSide = makeBox(Panel1, "CBoxSide", sideItems(), DefaultSide, {63, 11, 57, 21},
                       QStringLiteral("テスト対象の目"));
    CBoxRegion = makeBox(Panel1, "CBoxRegion", regionItems(), DefaultRegion, {128, 11, 65, 21},
                         QStringLiteral("テスト範囲"));
    CBoxRegion->setEditable(true);
    CBoxRegion->setInsertPolicy(QComboBox::NoInsert);
    Label2 = makeLabel(Panel1, "Label2", QStringLiteral("横分割"), {199, 14}, {});
    CBoxRnum =
        makeBox(Panel1, "CBoxRnum", columnsItems(), DefaultColumns, {241, 11, 48, 21},
                columnsHint(rowsForColumns(columnsValue(columnsItems().at(DefaultColumns)))));
    Label4 = makeLabel(Panel1, "Label4", QStringLiteral("サイズ"), {295, 14},
                       QStringLiteral("マーク表示サイズ"));
    CBoxSize = makeBox(Panel1, "CBoxSize", sizeItems(), DefaultSize, {330, 11, 55, 21},
                       QStringLiteral("ウインドウ幅に対して"));
    Label5 = makeLabel(Panel1, "Label5", QStringLiteral("間隔(秒)"), {391, 14},
                       QStringLiteral("マーク表示間隔"));
    CBoxInterval =
        makeBox(Panel1, "CBoxInterval", intervalItems(), DefaultInterval, {441, 11, 46, 21}, {});
    Label1 = makeLabel(Panel1, "Label1", QStringLiteral("表示"), {493, 14},
                       QStringLiteral("マーク表示"));
    CBoxMark = makeBox(Panel1, "CBoxMark", markItems(), DefaultMark, {523, 11, 57, 21}, {});

    ImgSample = new QLabel(Panel1);
    ImgSample->setObjectName(QStringLiteral("ImgSample"));
    ImgSample->setGeometry(586, 12, 16, 16);
}

void TFormMain::widenBoxesForItems()
{
    int grown = 0;
    for (QWidget *element : std::initializer_list<QWidget *>{
             Button1, CBoxSide, CBoxRegion, Label2, CBoxRnum, Label4, CBoxSize, Label5,
             CBoxInterval, Label1, CBoxMark, ImgSample}) {
        element->move(element->x() + grown, element->y());
        if (auto *box = qobject_cast<QComboBox *>(element)) {
            const int lacking = std::max(0, widestItem(box) - textRoom(box));
            box->resize(box->width() + lacking, box->height());
            grown += lacking;
        }
    }
}

void TFormMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    auto item = [this](QMenu *menu, const char *caption, const char *name) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    QMenu *file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("MnuFile"));
    TextPrint = item(file, "テキスト印刷(&T)", "TextPrint");
    PicturePrint = item(file, "ピクチャー印刷(&P)", "PicturePrint");
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    S1 = item(file, "保存(&S)", "S1");
    E1 = item(file, "OVFX形式で書き出し(&E)...", "E1");
    L1 = item(file, "データ読込(&L)", "L1");
    C2 = item(file, "結果の比較(&C)...", "C2");
    H1 = item(file, "履歴(&H)...", "H1");
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    X1 = item(file, "終了(&X)", "X1");

    QMenu *test = bar->addMenu(QStringLiteral("テスト(&T)"));
    test->setObjectName(QStringLiteral("MnuTest"));
    R1 = item(test, "ランダム表示(&R)", "R1");
    R1->setCheckable(true);
    R1->setChecked(true);
    T1 = item(test, "間引き表示(&T)", "T1");
    T1->setCheckable(true);
    // Off at every start; a change during a test applies to the next one.
    C1 = item(test, "信頼性チェック(&C)", "C1");
    C1->setCheckable(true);
    test->addSeparator()->setObjectName(QStringLiteral("N3"));
    TS = item(test, "スクリーニング(&S)", "TS");
    T24 = item(test, "閾値検査 24-2(&2)", "T24");
    T10 = item(test, "閾値検査 10-2(&1)", "T10");
    TestKinds = new QActionGroup(this);
    TestKinds->setExclusive(true);
    for (QAction *kind : {TS, T24, T10}) {
        kind->setCheckable(true);
        TestKinds->addAction(kind);
    }
    TS->setChecked(true);

    QMenu *help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("MnuHelp"));
    A1 = item(help, "このソフトウェアについて(&A)", "A1");
    S2 = item(help, "作者のホームページ(&S)", "S2");
    H2 = item(help, "ヘルプ(&H)", "H2");

    // A checkable action has already flipped its check when triggered reports it.
    connect(T1, &QAction::triggered, this, &TFormMain::T1Click);
    connect(S1, &QAction::triggered, this, &TFormMain::S1Click);
    connect(E1, &QAction::triggered, this, &TFormMain::E1Click);
    connect(L1, &QAction::triggered, this, &TFormMain::L1Click);
    connect(C2, &QAction::triggered, this, &TFormMain::C2Click);
    connect(H1, &QAction::triggered, this, &TFormMain::H1Click);
    connect(TextPrint, &QAction::triggered, this, &TFormMain::TextPrintClick);
    connect(PicturePrint, &QAction::triggered, this, &TFormMain::PicturePrintClick);
    connect(X1, &QAction::triggered, this, &TFormMain::X1Click);
    connect(A1, &QAction::triggered, this, &TFormMain::A1Click);
    connect(S2, &QAction::triggered, this, &TFormMain::S2Click);
    connect(H2, &QAction::triggered, this, &TFormMain::H2Click);
    connect(TestKinds, &QActionGroup::triggered, this, &TFormMain::TestKindChange);
}

void TFormMain::FormCreate()
{
    m_run.seed(static_cast<std::mt19937::result_type>(m_platform.now().toMSecsSinceEpoch()));
    m_run.setClock([this] { return m_platform.elapsedMs(); });
    m_threshold.seed(static_cast<std::mt19937::result_type>(m_platform.now().toMSecsSinceEpoch()));
    const QSize screen = m_platform.screenResolution();
    m_units.MonitorResX = usableResolution(screen.width());
    m_units.MonitorResY = usableResolution(screen.height());
    const QSize printer = m_platform.printerResolution();
    m_units.PrinterResX = usableResolution(printer.width());
    m_units.PrinterResY = usableResolution(printer.height());
    myTestPattern = TTestPattern{};
    myTestPattern.L_num = options::rowsForColumns(myTestPattern.R_num);
    CheckAllTargets(CheckedTarget, myTestPattern.R_num, myTestPattern.L_num);
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    refitOnceFramed();
}

void TFormMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        refitOnceFramed();
}

// Qt learns the window manager's frame only after the window is mapped, by the time it is
// moved or activated. Should that frame differ from the one the window manager announced
// beforehand (or one that announces nothing), the fitting is done once more with it, so that
// the whole window, title bar included, fits the work area.
void TFormMain::refitOnceFramed()
{
    if (!m_shown || m_refitted)
        return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins reported(inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (const std::optional<QMargins> frame = frameForRefit(m_fitFrame, reported)) {
        m_refitted = true;
        fitWithFrame(*frame);
    }
}

void TFormMain::FormShow()
{
    if (layout())
        layout()->activate();
    // Measured here, where the layout is settled; at a later fitting the window may already
    // have taken a new size that its layout has not yet passed on to the test area.
    m_chrome = size() - ImgMain->size();
    // Runs before the window is mapped: with the frame known in advance, the window appears
    // at once at its fitted place and size.
    fitWithFrame(m_platform.frameMargins(this));
}

void TFormMain::fitWithFrame(const QMargins &frame)
{
    const int fitting = ++m_fittings;
    m_fitFrame = frame;
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    InitSize = m_chrome + frameExtra;
    const WindowFit fit =
        fitMainWindow(m_platform.workArea(), InitSize, InitSize + TestAreaWidget::SmallestSize);
    // On a work area too small for it, the test area's minimum gives way to the size fitted,
    // so that the window may lie within the work area. A minimum is lowered before the window
    // takes its place and raised after it, so that the window never grows beyond it meanwhile.
    const QSize least = TestAreaWidget::SmallestSize.boundedTo(fit.frame.size() - InitSize);
    setAreaMinimum(least.boundedTo(ImgMain->minimumSize()));
    // The inner rectangle: the window manager puts the frame round it.
    setGeometry(fit.frame.marginsRemoved(frame));
    // Placing the window may have made Qt learn the frame and fit it again from inside here;
    // that fitting stands.
    if (fitting == m_fittings)
        setAreaMinimum(least);
}

void TFormMain::setAreaMinimum(const QSize &size)
{
    if (ImgMain->minimumSize() == size)
        return;
    ImgMain->setMinimumSize(size);
    // The layouts would pass the change on to the window's minimum only at their next turn.
    centralWidget()->layout()->activate();
    layout()->invalidate();
    layout()->activate();
}

void TFormMain::FormResize()
{
    m_area.rebuild(ImgMain->size());
    if (m_threshold.isRunning()) {
        // The spot on show is lost with the old picture; the next one is placed anew.
        m_spotShown.reset();
        m_area.ClearThresholdScreen();
    } else if (thresholdChosen()) {
        // Idle, the area shows what the chosen threshold test will look like.
        m_area.ClearThresholdScreen();
    }
    ImgMain->update();
}

void TFormMain::keyPressEvent(QKeyEvent *event)
{
    // During a threshold test the space bar answers a spot; a held one answers once.
    if (event->key() == Qt::Key_Space && m_threshold.isRunning()) {
        if (!m_heldKeys->isRepeat(event))
            thresholdPress();
        return;
    }
    // Enter presses the start/stop button unless the focused control took the key itself. A
    // held Enter's repeats are no new presses: the Enter that answered the last guidance step
    // would otherwise stop the test before its first mark.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!m_heldKeys->isRepeat(event))
            Button1->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TFormMain::event(QEvent *event)
{
    // Nor does a held access key press its button again: its repeats are taken as plain keys.
    if (event->type() == QEvent::ShortcutOverride &&
        m_heldKeys->isRepeat(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // Nor does the space bar press the focused start/stop button during a threshold test.
    if (watched == Button1 && m_threshold.isRunning() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        if (event->type() == QEvent::KeyPress &&
            !m_heldKeys->isRepeat(static_cast<QKeyEvent *>(event)))
            thresholdPress();
        return true;
    }
    // The wheel turns an option box only when the user has put the focus on it: a wheel turned
    // on its way across the tool bar would change the test and rebuild the mask, dropping the
    // cells set by hand. Left unaccepted, the wheel goes on to the box's parents.
    if (event->type() == QEvent::Wheel) {
        const auto *box = qobject_cast<QComboBox *>(watched);
        if (box && !box->hasFocus()) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (m_unkept && !confirmUnkeptQuit()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}

QString TFormMain::statusText() const
{
    return m_statusLabel->text();
}

void TFormMain::setStatusText(const QString &text)
{
    m_statusLabel->setText(text);
}

void TFormMain::EnableOptions(bool enabled)
{
    // A threshold test takes only the eye from the boxes.
    const bool screening = !thresholdChosen();
    for (QComboBox *box : {CBoxSide, CBoxRegion, CBoxRnum, CBoxSize, CBoxInterval, CBoxMark})
        box->setEnabled(enabled && (screening || box == CBoxSide));
    R1->setEnabled(screening);
    T1->setEnabled(screening);
    TestKinds->setEnabled(enabled);
}

void TFormMain::applyGridChange(const options::GridChange &change)
{
    // Setting the boxes from here runs no change handler: they listen to the user only.
    CBoxRnum->setCurrentIndex(change.boxes.columnsIndex);
    CBoxSize->setCurrentIndex(change.boxes.sizeIndex);
    if (!change.gridChanged)
        return;
    CBoxRnum->setToolTip(options::columnsHint(myTestPattern.L_num));
    ApplyRegionPreset();
    ViewCheckedTargets();
}

void TFormMain::CBoxRnumChange()
{
    applyGridChange(options::chooseColumns(myTestPattern,
                                           {CBoxRnum->currentIndex(), CBoxSize->currentIndex()}));
}

void TFormMain::CBoxSizeChange()
{
    applyGridChange(
        options::chooseSize(myTestPattern, {CBoxRnum->currentIndex(), CBoxSize->currentIndex()}));
}

void TFormMain::CBoxIntervalChange()
{
    myTestPattern.msec_Interval = options::intervalMsec(CBoxInterval->currentText());
    Timer1->setInterval(myTestPattern.msec_Interval);
}

void TFormMain::showSample(const QImage &pattern)
{
    m_samplePattern = pattern;
    // Each pattern pixel becomes 2 by 2 pixels; no smoothing into grey.
    ImgSample->setPixmap(
        QPixmap::fromImage(pattern.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void TFormMain::CBoxMarkChange()
{
    const int index = CBoxMark->currentIndex();
    showSample(index == 0 ? ImgBright0 : index == 1 ? ImgBright1 : ImgBright2);
}

int TFormMain::regionIndex() const
{
    return CBoxRegion->findText(CBoxRegion->currentText(), Qt::MatchExactly);
}

void TFormMain::ApplyRegionPreset()
{
    ::ApplyRegionPreset(CheckedTarget, myTestPattern.R_num, myTestPattern.L_num, regionIndex(),
                        CBoxSide->currentIndex(), T1->isChecked());
}

void TFormMain::CBoxRegionChange()
{
    sRegionOption = regionWord(regionIndex());
    setStatusText(QStringLiteral("[開始]をクリックして下さい. 現在") + sRegionOption +
                  QStringLiteral("がテスト範囲です"));
    ApplyRegionPreset();
    ViewCheckedTargets();
}

void TFormMain::CBoxSideChange()
{
    ApplyRegionPreset();
    ViewCheckedTargets();
}

void TFormMain::T1Click()
{
    ApplyRegionPreset();
    ViewCheckedTargets();
}

void TFormMain::ImgMainMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &pos)
{
    // The test range is the screening test's: with a threshold test chosen, running or not,
    // no band marks it.
    if (m_run.isPresenting() || thresholdChosen())
        return;
    const QPoint p = pos + ImgMain->pos();
    rctBevelRange.Left = p.x();
    rctBevelRange.Top = p.y();
    BevelRange->setGeometry(p.x(), p.y(), 0, 0);
    BevelRange->show();
    BevelRange->raise();
}

void TFormMain::ImgMainMouseMove(Qt::KeyboardModifiers, const QPoint &pos)
{
    if (m_run.isPresenting() || thresholdChosen())
        return;
    const QPoint p = pos + ImgMain->pos();
    rctBevelRange.Right = p.x();
    rctBevelRange.Bottom = p.y();
    // The band stays on the test area. Cut back to the area's edges it still holds the same
    // cell centres, since every centre lies inside the area.
    const QRect area = ImgMain->geometry();
    const auto across = [&area](int x) {
        return std::clamp(x, area.left(), area.left() + area.width());
    };
    const auto down = [&area](int y) {
        return std::clamp(y, area.top(), area.top() + area.height());
    };
    const int left = across(std::min(rctBevelRange.Left, rctBevelRange.Right));
    const int right = across(std::max(rctBevelRange.Left, rctBevelRange.Right));
    const int top = down(std::min(rctBevelRange.Top, rctBevelRange.Bottom));
    const int bottom = down(std::max(rctBevelRange.Top, rctBevelRange.Bottom));
    BevelRange->setGeometry(left, top, right - left, bottom - top);
}

void TFormMain::ImgMainMouseUp(Qt::MouseButton, Qt::KeyboardModifiers shift, const QPoint &)
{
    if (m_run.isPresenting() || thresholdChosen())
        return;
    // The band as the last move left it; the release point itself is not used.
    const QRect band = BevelRange->geometry();
    const int left = band.x() - ImgMain->x();
    const int top = band.y() - ImgMain->y();
    const Band inArea{left, top, left + band.width(), top + band.height()};
    const bool hit = applyBand(CheckedTarget, myTestPattern.R_num, myTestPattern.L_num,
                               ImgMain->size(), inArea, !(shift & Qt::ShiftModifier));
    BevelRange->hide();
    if (hit)
        ViewCheckedTargets();
}

void TFormMain::ViewCheckedTargets()
{
    // The test range belongs to the screening test; a threshold test's area is uniform grey.
    if (thresholdChosen())
        m_area.ClearThresholdScreen();
    else
        m_area.ViewCheckedTargets(CheckedTarget, myTestPattern.R_num, myTestPattern.L_num);
    ImgMain->update();
}

void TFormMain::ClearTestScreen()
{
    m_area.ClearTestScreen();
    ImgMain->update();
}

void TFormMain::SetTargetSize(bool onPrinter, double width, double height)
{
    const QSize size = markSize(m_units, onPrinter, width, height);
    if (size == ImgTarget->size())
        return;
    ImgTarget->resize(size);
    ResetTargetBitmap();
}

void TFormMain::ResetTargetBitmap()
{
    // An empty picture is a black one, invisible on the black test area.
    FillTarget(colours::Black);
}

void TFormMain::FillTarget(QRgb colour)
{
    QImage picture(ImgTarget->size(), QImage::Format_RGB32);
    picture.fill(colour);
    ImgTarget->setPicture(picture);
}

void TFormMain::MoveTargetTo(bool onPrinter, double x, double y)
{
    ImgTarget->move(ImgMain->pos() + markTopLeft(m_units, onPrinter, x, y, ImgTarget->size()));
}

bool TFormMain::DrawResultPicture()
{
    const bool drawn = m_area.DrawResultPicture(
        CBoxSide->currentIndex(), myTestPattern.R_num, myTestPattern.L_num, myTestPattern.SizeIdx,
        m_run.misses(), nullptr, seenOnRetest(m_run.record(), m_run.misses()));
    ImgMain->update();
    return drawn;
}

void TFormMain::X1Click()
{
    close();
}

void TFormMain::A1Click()
{
    m_platform.execModal(FormAbout);
}

QUrl TFormMain::helpUrl()
{
    return QUrl::fromLocalFile(manualPath(QCoreApplication::applicationDirPath()));
}

QUrl TFormMain::homeUrl()
{
    const QString address = QString::fromUtf8(POMERAND_HOME_URL);
    return address.isEmpty() ? helpUrl() : QUrl(address);
}

void TFormMain::openAddress(const QUrl &url, const QString &unopenedMessage)
{
    const QString failure = QStringLiteral("エラー：繰り返し発生する場合作者へご連絡下さい");
    // A local manual that is missing would only fail later in the browser; say so here.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        m_platform.showMessage(this, failure);
        return;
    }
    if (!m_platform.openUrl(url))
        m_platform.showMessage(this, unopenedMessage.isEmpty() ? failure : unopenedMessage);
}

void TFormMain::H2Click()
{
    const QUrl url = helpUrl();
    openAddress(url, manualNotOpenedMessage(url.toLocalFile()));
}

void TFormMain::S2Click()
{
    openAddress(homeUrl(), {});
}

void TFormMain::Button1Click()
{
    if (m_run.isPresenting()) {
        // The mark on screen is dropped: neither seen nor missed.
        StopPresentation();
        return;
    }
    if (m_threshold.isRunning()) {
        StopThreshold();
        return;
    }
    ClearTestScreen();
    EnableOptions(false);
    sstatusbar = statusText();
    myTestPattern.R_num = options::columnsValue(CBoxRnum->currentText());
    myTestPattern.L_num = options::rowsForColumns(myTestPattern.R_num);
    myTestPattern.SizeIdx = options::sizeValue(CBoxSize->currentText());
    ImgTarget->show();
    const bool rightEye = CBoxSide->currentIndex() == 0;
    const QString eye = options::sideItems().at(rightEye ? 0 : 1);
    const QString otherEye = options::sideItems().at(rightEye ? 1 : 0);
    ShowCalibrationSquare(rightEye ? 1 : -1);

    // A start-up notice still open is taken over; its quit-on-Cancel flag stays as it is.
    if (FormGuide->isVisible())
        FormGuide->hide();
    for (const GuidanceStep &step : guidanceSteps(eye, otherEye)) {
        FormGuide->setWindowTitle(step.caption);
        if (step.place == StepPlace::TopLeft) {
            FormGuide->move(0, 0);
        } else {
            QRect place(QPoint(), FormGuide->frameGeometry().size());
            place.moveCenter(m_platform.workArea().center());
            FormGuide->move(place.topLeft());
        }
        FormGuide->setLines(step.lines);
        if (m_platform.execModal(FormGuide) != QDialog::Accepted) {
            confirmQuit();
            return;
        }
    }

    ImgTarget->hide();
    Button1->setText(QStringLiteral("停止(&B)"));
    if (thresholdChosen())
        StartThreshold();
    else
        StartPresentation();
}

void TFormMain::confirmQuit()
{
    // Ending the program is never the answer that a stray Enter gives.
    if (m_platform.ask(this, QStringLiteral("終了しますか？"), false, Platform::Answer::No) ==
        Platform::Answer::Yes) {
        close();
        return;
    }
    // Back to idle; the calibration square stays where it is until the next start.
    EnableOptions(true);
}

void TFormMain::ShowCalibrationSquare(int side)
{
    const double w = m_area.ImageWidth;
    SetTargetSize(false, calibrationSquareEdge(w), calibrationSquareEdge(w));
    FillTarget(colours::White);
    const QPointF centre = blindSpotCentre(w, m_area.ImageHeight, side);
    MoveTargetTo(false, centre.x(), centre.y());
}

void TFormMain::StartPresentation()
{
    m_thresholdOnShow = false;
    ClearTestScreen();
    TestStart setup;
    setup.columns = myTestPattern.R_num;
    setup.rows = myTestPattern.L_num;
    setup.randomOrder = R1->isChecked();
    const double w = m_area.ImageWidth;
    SetTargetSize(false, w / myTestPattern.SizeIdx, w / myTestPattern.SizeIdx);
    ImgTarget->setPicture(m_samplePattern);
    setup.header = {CBoxSide->currentText(), m_platform.now(),       m_area.ImageWidth,
                    m_area.ImageHeight,      myTestPattern.R_num,    myTestPattern.L_num,
                    CBoxMark->currentText(), CBoxSize->currentText()};
    setup.formats = m_platform.dateTimeFormats();
    setup.side = CBoxSide->currentIndex() == 0 ? 1 : -1;
    setup.sizeIdx = myTestPattern.SizeIdx;
    setup.region = CBoxRegion->currentText();
    setup.thinning = T1->isChecked();
    setup.intervalMs = myTestPattern.msec_Interval;
    setup.areaPixels = m_area.image().size();
    setup.screenResolution = QSize(m_units.MonitorResX, m_units.MonitorResY);
    // The screen that shows the cross, which need not be the primary one.
    setup.screenPixels = m_platform.screenGeometry(ImgMain->mapToGlobal(ImgMain->rect().center()));
    setup.areaOnScreen = ImgMain->mapToGlobal(QPoint(0, 0));
    setup.reliabilityChecks = C1->isChecked();
    m_run.start(CheckedTarget, setup);
    m_unkept = false;
    m_keptBytes.clear();
    activateWindow();
    setFocus();
    // Started last, so that no tick comes before the test is fully prepared.
    Timer1->start(myTestPattern.msec_Interval);
}

void TFormMain::Timer1Timer()
{
    // Placed in the test area as it is now, which a resize may have changed.
    const TickOutcome tick = m_run.tick(QSizeF(m_area.ImageWidth, m_area.ImageHeight));
    if (tick.ended) {
        StopPresentation();
        return;
    }
    if (tick.kind == PresentationKind::Blank) {
        ImgTarget->hide();
        return;
    }
    // Only the test's own marks count down in the status line.
    if (tick.kind == PresentationKind::Grid)
        setStatusText(QString::number(tick.remaining) + QLatin1Char(' ') + m_run.markOnScreen());
    showMarkOfEdge(tick.edgeCm);
    MoveTargetTo(false, tick.placeCm.x(), tick.placeCm.y());
    if (ImgTarget->isHidden())
        ImgTarget->show();
}

void TFormMain::showMarkOfEdge(double edgeCm)
{
    // The mark in the blind spot may be smaller than the test's; a new size takes a new picture.
    const QSize before = ImgTarget->size();
    SetTargetSize(false, edgeCm, edgeCm);
    if (ImgTarget->size() != before)
        ImgTarget->setPicture(m_samplePattern);
}

void TFormMain::ImgMainClick()
{
    if (m_threshold.isRunning()) {
        thresholdPress();
        return;
    }
    if (!m_run.isPresenting())
        return;
    m_run.respond();
    m_platform.beep();
}

void TFormMain::ImgTargetClick()
{
    m_run.respond();
    m_platform.beep();
}

void TFormMain::StopPresentation()
{
    m_run.stop();
    Timer1->stop();
    ImgTarget->hide();
    Button1->setText(QStringLiteral("開始(&B)"));
    setStatusText(sstatusbar);
    FinishTest();
    // Only once the report window has been closed.
    EnableOptions(true);
}

void TFormMain::FinishTest()
{
    m_run.writeSummary();
    DrawResultPicture();
    keepRecord();
    showReport();
    ViewCheckedTargets();
}

void TFormMain::S1Click()
{
    // A threshold test is kept as an OVFX file only.
    if (m_thresholdOnShow) {
        exportThreshold(this);
        return;
    }
    if (m_run.report().isEmpty()) {
        m_platform.showMessage(this, QStringLiteral("保存するデータがありません"));
        return;
    }
    saveReport(m_run.report(), this);
}

void TFormMain::saveReport(const LineList &lines, QWidget *parent)
{
    const QString path = m_platform.saveFileName(parent);
    if (path.isEmpty())
        return;
    QString reason;
    if (!saveResultFile(path, lines, &reason))
        m_platform.showMessage(parent,
                               QStringLiteral("ファイルを保存できませんでした。\n") + reason);
}

void TFormMain::E1Click()
{
    exportRecord(this);
}

bool TFormMain::exportRecord(QWidget *parent)
{
    if (m_thresholdOnShow)
        return exportThreshold(parent);
    const QString refusal = ovfxExportRefusal(m_run);
    if (!refusal.isEmpty()) {
        m_platform.showMessage(parent, refusal);
        return false;
    }
    const QString path = m_platform.exportFileName(parent);
    if (path.isEmpty())
        return false;
    // A kept test goes out as it was kept: its record read back lacks the marks' places.
    const QByteArray bytes =
        m_keptBytes.isEmpty() ? ovfxExport(m_run.record(), freshOvfxExportInfo()) : m_keptBytes;
    QString reason;
    if (!saveOvfxFile(path, bytes, &reason)) {
        m_platform.showMessage(parent,
                               QStringLiteral("ファイルを保存できませんでした。\n") + reason);
        return false;
    }
    m_unkept = false;
    return true;
}

void TFormMain::keepRecord()
{
    tellUnkept(keepTest(m_platform.historyFolder(), m_run.record()));
}

void TFormMain::keepThreshold()
{
    tellUnkept(keepExport(m_platform.historyFolder(), m_thresholdShown.start,
                          m_thresholdShown.pattern.side() < 0 ? 1 : 0, m_keptBytes));
}

void TFormMain::tellUnkept(const KeepResult &kept)
{
    m_unkept = !kept.ok();
    if (m_unkept &&
        m_platform.ask(this, historytext::keepFailure(kept.error), false) == Platform::Answer::Yes)
        exportRecord(this);
}

bool TFormMain::confirmUnkeptQuit()
{
    switch (m_platform.ask(this, historytext::unkeptQuitQuestion(), true)) {
    case Platform::Answer::Yes:
        return exportRecord(this);
    case Platform::Answer::No:
        return true;
    case Platform::Answer::Cancel:
        break;
    }
    return false;
}

void TFormMain::H1Click()
{
    if (m_run.isPresenting()) {
        m_platform.showMessage(this, historytext::DuringTestMessage.toString());
        return;
    }
    HistoryWindow window(m_platform, m_units, m_platform.dateTimeFormats(),
                         m_platform.historyFolder(), this);
    connect(&window, &HistoryWindow::showRequested, this, &TFormMain::showKeptTest);
    m_platform.execModal(&window);
}

void TFormMain::showKeptTest(const QString &path)
{
    QByteArray bytes;
    QString reason;
    if (readRegularFile(path, &bytes, &reason) && isThresholdExport(bytes)) {
        showKeptThreshold(bytes, QFileInfo(path).fileName());
        return;
    }
    const KeptRecord kept = readKeptRecord(path);
    if (!kept.record) {
        m_platform.showMessage(this, kept.refusal);
        return;
    }
    const TestRecord &record = *kept.record;
    // The boxes take the test's eye, grid and size, as a loaded result file gives its grid
    // and size, so that the picture and its print are drawn as after the test.
    CBoxSide->setCurrentIndex(record.settings.side < 0 ? 1 : 0);
    takeLoadedGrid(
        static_cast<int>(options::columnsItems().indexOf(QString::number(record.settings.columns))),
        record.settings.columns);
    CBoxSize->setCurrentIndex(static_cast<int>(options::sizeItems().indexOf(record.settings.size)));
    myTestPattern.SizeIdx = record.settings.sizeIdx;
    m_run.takeKeptTest(record, keptReport(record, m_platform.dateTimeFormats()),
                       keptMisses(record));
    m_keptBytes = kept.bytes;
    m_unkept = false;
    m_thresholdOnShow = false;
    DrawResultPicture();
    showReport();
}

void TFormMain::showKeptThreshold(const QByteArray &bytes, const QString &fileName)
{
    std::optional<KeptThreshold> kept = readKeptThreshold(bytes, nullptr);
    if (!kept) {
        m_platform.showMessage(this, QStringLiteral("データが異常です\n") + fileName);
        return;
    }
    m_thresholdShown = std::move(*kept);
    m_keptBytes = bytes;
    m_unkept = false;
    m_thresholdOnShow = true;
    showThresholdReport();
}

void TFormMain::L1Click()
{
    if (m_run.isPresenting()) {
        m_platform.showMessage(this, QStringLiteral("テスト中はデータを読み込めません"));
        return;
    }
    const QString path = m_platform.openFileName(this);
    if (path.isEmpty())
        return;
    const LoadedResult loaded = loadResultFile(path);
    const ResultFileCheck &file = loaded.check;
    // The grid is taken over before the size is checked, so it stays even if the size fails.
    if (file.columnsIndex >= 0)
        takeLoadedGrid(file.columnsIndex, file.columns);
    if (file.error != LoadError::None) {
        m_platform.showMessage(this, loadErrorMessage(file.error));
        return;
    }
    CBoxSize->setCurrentIndex(file.sizeIndex);
    myTestPattern.SizeIdx = file.sizeValue;
    m_run.takeMisses(file.misses);
    m_keptBytes.clear();
    m_unkept = false;
    if (!DrawResultPicture()) {
        m_platform.showMessage(this, loadErrorMessage(LoadError::Unreadable));
        return;
    }
    m_run.takeReport(loaded.lines);
    m_thresholdOnShow = false;
    showReport();
}

void TFormMain::C2Click()
{
    // Every mark shown while the comparison is open would count as missed.
    if (m_run.isPresenting()) {
        m_platform.showMessage(this, QStringLiteral("テスト中は結果を比較できません"));
        return;
    }
    openComparison(m_platform, this, m_units);
}

void TFormMain::takeLoadedGrid(int columnsIndex, int columns)
{
    CBoxRnum->setCurrentIndex(columnsIndex);
    myTestPattern.R_num = columns;
    myTestPattern.L_num = options::rowsForColumns(columns);
    // As a choice of the columns box would, but without redrawing over the result.
    CBoxRnum->setToolTip(options::columnsHint(myTestPattern.L_num));
    ApplyRegionPreset();
}

void TFormMain::showReport()
{
    FormReport->setReport(m_run.report());
    FormReport->setStopNotice(stoppedTestLine(m_run.record()));
    FormReport->setReliability(reliabilityLines(summarizeChecks(m_run.record())));
    FormReport->placeOver(*this);
    m_platform.execModal(FormReport);
}

void TFormMain::TextPrintClick()
{
    PrintText();
}

void TFormMain::PicturePrintClick()
{
    PrintPicture();
}

void TFormMain::PrintText()
{
    if (m_thresholdOnShow) {
        if (m_platform.ask(this, QStringLiteral("テキスト印刷しますか？"), false) ==
            Platform::Answer::Yes)
            printThreshold(false);
        return;
    }
    if (m_run.report().isEmpty()) {
        m_platform.showMessage(this, QStringLiteral("印刷するデータがありません"));
        return;
    }
    if (m_platform.ask(this, QStringLiteral("テキスト印刷しますか？"), false) ==
        Platform::Answer::Yes)
        PrintReportText();
}

void TFormMain::PrintPicture()
{
    if (m_thresholdOnShow) {
        if (m_platform.ask(this, QStringLiteral("ピクチャー印刷しますか？"), false) ==
            Platform::Answer::Yes)
            printThreshold(true);
        return;
    }
    if (m_run.report().isEmpty()) {
        m_platform.showMessage(this, QStringLiteral("印刷するデータがありません"));
        return;
    }
    if (m_run.misses().isEmpty()) {
        const QString question =
            QStringLiteral("認識できなかった点はありません\r\nテキスト印刷に切り替えますか？\r\n"
                           "[Yes:テキスト印刷] [No:ピクチャ印刷] [Cancel:中止]");
        switch (m_platform.ask(this, question, true)) {
        case Platform::Answer::Yes:
            PrintReportText();
            break;
        case Platform::Answer::No:
            PrintResultPicture();
            break;
        case Platform::Answer::Cancel:
            break;
        }
        return;
    }
    if (m_platform.ask(this, QStringLiteral("ピクチャー印刷しますか？"), false) ==
        Platform::Answer::Yes)
        PrintResultPicture();
}

void TFormMain::showPrintFailure(const QString &reason)
{
    m_platform.showMessage(this, printFailureText(reason));
}

void TFormMain::PrintReportText()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_platform.choosePrinter(this, &printer))
        return;
    const PrintOutcome printed =
        printReportText(printer, m_run.report(), resultNotes(m_run.record()));
    if (printed.status != PrintOutcome::Status::Printed)
        showPrintFailure(printed.reason);
}

void TFormMain::PrintResultPicture()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_platform.choosePrinter(this, &printer))
        return;
    const PicturePrintJob job{m_units,
                              m_run.report(),
                              m_run.misses(),
                              CBoxSide->currentIndex(),
                              myTestPattern.R_num,
                              myTestPattern.L_num,
                              myTestPattern.SizeIdx,
                              resultNotes(m_run.record()),
                              seenOnRetest(m_run.record(), m_run.misses())};
    const PrintOutcome printed = printResultPicture(printer, job, &m_printed);
    if (printed.status == PrintOutcome::Status::DamagedMissLine)
        m_platform.showMessage(this, loadErrorMessage(LoadError::Unreadable));
    else if (printed.status == PrintOutcome::Status::Failed)
        showPrintFailure(printed.reason);
}

bool TFormMain::thresholdChosen() const
{
    return !TS->isChecked();
}

void TFormMain::TestKindChange()
{
    if (thresholdChosen()) {
        if (m_screeningStatus.isNull())
            m_screeningStatus = statusText();
        const ThresholdGrid grid =
            T10->isChecked() ? ThresholdGrid::Central10_2 : ThresholdGrid::Central24_2;
        setStatusText(thresholdTestName(grid) + QStringLiteral("：[開始]をクリックして下さい"));
        ViewCheckedTargets();
    } else if (!m_screeningStatus.isNull()) {
        setStatusText(m_screeningStatus);
        m_screeningStatus = QString();
        ViewCheckedTargets();
    }
    EnableOptions(true);
}

void TFormMain::StartThreshold()
{
    m_area.ClearThresholdScreen();
    ImgMain->update();
    const int side = CBoxSide->currentIndex() == 0 ? 1 : -1;
    const ThresholdPattern pattern(
        T10->isChecked() ? ThresholdGrid::Central10_2 : ThresholdGrid::Central24_2, side);
    ThresholdOptions settings;
    settings.reliabilityChecks = C1->isChecked();
    m_thresholdInfo = ThresholdResultInfo{};
    m_thresholdInfo.eye = CBoxSide->currentText();
    m_thresholdInfo.when = m_platform.now();
    m_thresholdInfo.distancePixels = DegreeGeometry(m_area.image().size()).viewingDistance();
    m_thresholdScreen = {m_area.image().size(), m_area.ImageWidth};
    m_spotRequest.last.reset();
    m_spotShown.reset();
    m_threshold.start(pattern, settings, m_platform.elapsedMs());
    activateWindow();
    setFocus();
    scheduleOnset();
}

void TFormMain::scheduleOnset()
{
    const qint64 wait = m_threshold.nextOnsetMs() - m_platform.elapsedMs();
    OnsetTimer->start(static_cast<int>(std::max<qint64>(0, wait)));
}

void TFormMain::eraseSpot()
{
    SpotTimer->stop();
    if (!m_spotShown)
        return;
    m_area.DrawSpot(*m_spotShown, BackgroundGrey);
    m_spotShown.reset();
    ImgMain->update();
}

void TFormMain::OnsetTimerTimer()
{
    if (!m_threshold.isRunning())
        return;
    eraseSpot();
    m_spotRequest.last.reset();
    m_threshold.advance(m_platform.elapsedMs());
    if (!m_threshold.isRunning()) {
        finishThreshold();
        return;
    }
    if (m_spotRequest.last && m_spotRequest.last->kind != SpotKind::Blank) {
        m_area.DrawSpot(m_spotRequest.last->degrees, m_spotRequest.last->grey);
        m_spotShown = m_spotRequest.last->degrees;
        ImgMain->update();
        SpotTimer->start(SpotDurationMs);
    }
    scheduleOnset();
}

void TFormMain::SpotTimerTimer()
{
    eraseSpot();
}

void TFormMain::thresholdPress()
{
    m_threshold.press(m_platform.elapsedMs());
    m_platform.beep();
}

void TFormMain::StopThreshold()
{
    m_threshold.stop(m_platform.elapsedMs());
    finishThreshold();
}

void TFormMain::finishThreshold()
{
    OnsetTimer->stop();
    eraseSpot();
    Button1->setText(QStringLiteral("開始(&B)"));
    setStatusText(sstatusbar);
    m_thresholdInfo.presentations = m_threshold.testPresentations();
    m_thresholdInfo.durationMs = m_threshold.record().durationMs();
    m_thresholdOnShow = true;
    m_thresholdShown = {
        m_thresholdInfo,           m_thresholdInfo.when,
        m_threshold.pattern(),     m_threshold.results(),
        m_threshold.reliability(), m_threshold.record().ending == ThresholdEnding::Stopped};
    // Made once, so that the kept file and every export of this test are the same bytes.
    m_keptBytes = thresholdExportBytes();
    keepThreshold();
    showThresholdReport();
    ViewCheckedTargets();
    // Only once the report window has been closed.
    EnableOptions(true);
}

QStringList TFormMain::thresholdReport() const
{
    return thresholdReportLines(m_thresholdShown.info, m_thresholdShown.pattern,
                                m_thresholdShown.results, m_platform.dateTimeFormats());
}

void TFormMain::showThresholdReport()
{
    FormReport->setReport(thresholdReport());
    FormReport->setStopNotice(
        thresholdStoppedLine(m_thresholdShown.results, m_thresholdShown.stopped));
    FormReport->setReliability(thresholdReliabilityLines(m_thresholdShown.reliability));
    FormReport->setPicture(
        thresholdResultImage(QSize(420, 210), m_thresholdShown.pattern, m_thresholdShown.results));
    FormReport->placeOver(*this);
    m_platform.execModal(FormReport);
    FormReport->setPicture(QImage());
}

bool TFormMain::exportThreshold(QWidget *parent)
{
    const QString path = m_platform.exportFileName(parent);
    if (path.isEmpty())
        return false;
    const QByteArray bytes = m_keptBytes.isEmpty() ? thresholdExportBytes() : m_keptBytes;
    QString reason;
    if (saveOvfxFile(path, bytes, &reason)) {
        m_unkept = false;
        return true;
    }
    m_platform.showMessage(parent, QStringLiteral("ファイルを保存できませんでした。\n") + reason);
    return false;
}

QByteArray TFormMain::thresholdExportBytes() const
{
    return thresholdOvfxExport(m_threshold, m_thresholdInfo, m_thresholdScreen,
                               freshOvfxExportInfo());
}

void TFormMain::printThreshold(bool picture)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_platform.choosePrinter(this, &printer))
        return;
    const QStringList report = thresholdReport();
    const QStringList reliability = thresholdReliabilityLines(m_thresholdShown.reliability);
    const QList<LocationResult> &results = m_thresholdShown.results;
    const PrintOutcome printed =
        picture ? printThresholdResult(printer,
                                       {report, reliability, m_thresholdShown.pattern, results},
                                       &m_thresholdPrinted)
                : printReportText(printer, report);
    if (printed.status != PrintOutcome::Status::Printed)
        showPrintFailure(printed.reason);
}
