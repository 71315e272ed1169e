/*
 * Builds the two modal comparison windows and leads the user's chosen files to one of them.
 * openComparison hands the paths to compareFiles, which loads them and shows a threshold window, a
 * screening window or a message with the refusal. Both window constructors make the menu first,
 * then the content, and call placeContent last, because it takes the window's size from the
 * finished content. On-screen maps are drawn through DrawingView by callbacks that read the
 * window's own comparison, while printing draws anew for the page and keeps the resulting layout.
 */
#include "comparewindow.h"

#include "app/platform.h"
#include "display/colours.h"
#include "display/fonts.h"
#include "results/printjobs.h"
#include "results/thresholdtrendview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QAction *addItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

// The File menu both comparison windows have: 印刷 and 閉じる.
QMenuBar *addFileMenu(QDialog *window, QMenu **file, QAction **print, QAction **close)
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    *file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    (*file)->setObjectName(QStringLiteral("F1"));
    *print = addItem(*file, QStringLiteral("P1"), QStringLiteral("印刷(&P)..."));
    (*file)->addSeparator();
    *close = addItem(*file, QStringLiteral("C1"), QStringLiteral("閉じる(&C)"));
    return bar;
}

// Puts content under the menu in a scroll area and sizes the window to show it all, within
// room: on a low screen the window is lower than what it shows and scrolls, so that the
// verdict at the bottom stays within reach.
void placeContent(QDialog *window, QWidget *content, QMenuBar *menu, QSize room, QWidget *parent)
{
    auto *scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("ScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content widens and heightens with the window; scroll bars come in once the window is too
    // small for it.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    // Set as the layout's menu bar, the menu stays outside the scroll area and in view while the
    // content scrolls. Its height is therefore added to the content's below.
    outer->setMenuBar(menu);
    outer->addWidget(scroll);
    // The frame the window manager gave the owner is taken to be this window's too.
    if (parent && parent->isVisible())
        room -= parent->frameGeometry().size() - parent->geometry().size();
    // Content of 900 by 1100 under a menu 25 high asks for 900 by 1125. With room for 1920 by 1040
    // and a frame of 16 by 39, 1904 by 1001 is left, so the window becomes 900 by 1001 and
    // scrolls.
    window->resize((content->sizeHint() + QSize(0, menu->sizeHint().height())).boundedTo(room));
}

QLabel *addLabel(QLayout *layout, const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Names taken from files show as written, even where they look like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Adding the label moves it from parent to the widget the layout is installed on, which for
    // these windows is the scrolled content.
    layout->addWidget(label);
    return label;
}

// The whole image as an area in cm. units must already be scaled to the pixels size counts: with
// plain units at a ratio of 2 the area would come out twice as wide and high.
PictureArea screenArea(const Geometry &units, const QSize &size)
{
    return {false, QPoint(0, 0), units.PixelsToCmX(size.width(), false),
            units.PixelsToCmY(size.height(), false)};
}

} // namespace

Geometry atPixelRatio(const Geometry &units, qreal ratio)
{
    // Works on a copy, as the window keeps the caller's units by reference. At a ratio of 1.5, 96
    // pixels per inch become 144, so 600 device pixels measure the same in cm as 400 widget pixels
    // did.
    Geometry scaled = units;
    scaled.MonitorResX = qRound(units.MonitorResX * ratio);
    scaled.MonitorResY = qRound(units.MonitorResY * ratio);
    return scaled;
}

// Nothing is drawn here; the image stays null until an event calls redraw. A callback may thus use
// members its owner sets after this constructor, as the trend's callback does with TrendView.
DrawingView::DrawingView(std::function<void(QImage &, qreal)> draw, QWidget *parent)
    : QWidget(parent), m_draw(std::move(draw))
{
}

void DrawingView::redraw()
{
    const qreal ratio = devicePixelRatioF();
    // A widget of 400 by 300 at a ratio of 1.5 gets an image of 600 by 450. A new QImage holds
    // undefined pixels, hence the fill before drawing.
    m_image = QImage(size() * ratio, QImage::Format_RGB32);
    m_image.fill(colours::White);
    m_draw(m_image, ratio);
    // Set after drawing, so that a callback works in device pixels unless it sets the ratio
    // itself. From here on the 600 device pixels count as 400 when paintEvent copies the image.
    m_image.setDevicePixelRatio(ratio);
}

void DrawingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The image has to be renewed here, since paintEvent compares the ratio and not the size.
    redraw();
    update();
}

void DrawingView::paintEvent(QPaintEvent *)
{
    // Moved to a screen of another scale since the last drawing.
    if (!qFuzzyCompare(m_image.devicePixelRatio(), devicePixelRatioF()))
        redraw();
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

// platform and units are kept by reference and must outlive the window; the comparison is moved in
// and owned.
CompareWindow::CompareWindow(Platform &platform, const Geometry &units,
                             const DateTimeFormats &formats, Comparison comparison, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_units(units), m_formats(formats),
      m_comparison(std::move(comparison))
{
    setWindowTitle(QStringLiteral("結果の比較"));
    setFont(windowFont(12));
    // The parameter is empty after the move above, so everything below reads the member.
    const Comparison &c = m_comparison;

    MainMenu1 = addFileMenu(this, &F1, &P1, &C1);

    // Without a parent until placeContent gives it to the scroll area, which then owns it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("Content"));
    auto *layout = new QVBoxLayout(content);
    QLabel *title = addLabel(layout, QStringLiteral("TitleLabel"), comparisontext::title(c), this);
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
    addLabel(layout, QStringLiteral("MapCaptionLabel"), comparisontext::mapCaption(c, m_formats),
             this);

    // The maps are 4:3 like the test area, so that their cells are square.
    const QSize mapSize(400, 300);
    auto *maps = new QHBoxLayout;
    layout->addLayout(maps);
    auto *left = new QVBoxLayout;
    maps->addLayout(left);
    ChangeMapView = new DrawingView(
        [this](QImage &image, qreal ratio) {
            const Comparison &shown = m_comparison;
            // Scaled at each drawing, because the ratio changes when the window moves to another
            // screen.
            const Geometry units = atPixelRatio(m_units, ratio);
            ChangeMap(units, screenArea(units, image.size()), shown.side, shown.columns, shown.rows)
                .drawOn(image, shown.changeMarks());
        },
        this);
    ChangeMapView->setObjectName(QStringLiteral("ChangeMapView"));
    ChangeMapView->setFixedSize(mapSize);
    left->addWidget(ChangeMapView);
    CountsLabel = addLabel(left, QStringLiteral("CountsLabel"),
                           comparisontext::counts(c).join(QLatin1Char('\n')), this);
    // The width limit makes the long legend lines wrap under the map instead of widening the
    // column.
    addLabel(left, QStringLiteral("LegendLabel"), comparisontext::legend().join(QLatin1Char('\n')),
             this)
        ->setMaximumWidth(mapSize.width());
    left->addStretch();

    // Cleared first, so that the public pointers can be tested for null when no trend is shown.
    TimesMapView = nullptr;
    TrendView = nullptr;
    if (c.showsTrend()) {
        auto *right = new QVBoxLayout;
        maps->addLayout(right);
        TimesMapView = new DrawingView(
            [this](QImage &image, qreal ratio) {
                const Geometry units = atPixelRatio(m_units, ratio);
                QPainter painter(&image);
                // The painter works in device pixels here, so the 7 grows with the ratio: 1.5
                // gives 11.
                drawTimesMap(painter, units, screenArea(units, image.size()), m_comparison, font(),
                             qRound(7 * ratio));
            },
            this);
        TimesMapView->setObjectName(QStringLiteral("TimesMapView"));
        TimesMapView->setFixedSize(mapSize);
        right->addWidget(TimesMapView);
        addLabel(right, QStringLiteral("TimesCaptionLabel"), comparisontext::timesCaption(), this);
        right->addStretch();

        addLabel(layout, QStringLiteral("TrendCaptionLabel"), comparisontext::trendCaption(c),
                 this);
        TrendView = new DrawingView(
            [this](QImage &image, qreal ratio) {
                // Painted in the widget's pixels on an image of the device's: text and lines
                // come out at the full resolution.
                image.setDevicePixelRatio(ratio);
                QPainter painter(&image);
                // Takes the widget's size, not the image's, to go with the ratio set above.
                drawTrend(painter, QRect(QPoint(0, 0), TrendView->size()), m_comparison, font(),
                          m_formats, 1);
            },
            this);
        TrendView->setObjectName(QStringLiteral("TrendView"));
        TrendView->setMinimumSize(mapSize.width() * 2, 180);
        layout->addWidget(TrendView);
    }

    VerdictLabel =
        addLabel(layout, QStringLiteral("VerdictLabel"), comparisontext::verdict(c), this);
    QFont verdict = bold;
    verdict.setPixelSize(16);
    VerdictLabel->setFont(verdict);
    NeedsLabel = addLabel(layout, QStringLiteral("NeedsLabel"), comparisontext::needsNote(c), this);
    AdviceLabel = addLabel(layout, QStringLiteral("AdviceLabel"), comparisontext::advice(c), this);
    LeftOutLabel = addLabel(layout, QStringLiteral("LeftOutLabel"),
                            comparisontext::leftOutNote(c, m_formats), this);
    DuplicatesLabel = addLabel(layout, QStringLiteral("DuplicatesLabel"),
                               comparisontext::duplicatesNote(c), this);
    // A hidden label takes no room in the layout, so this must come before placeContent reads the
    // size hint.
    for (QLabel *label : {NeedsLabel, AdviceLabel, LeftOutLabel, DuplicatesLabel})
        label->setVisible(!label->text().isEmpty());
    ResultsLabel =
        addLabel(layout, QStringLiteral("ResultsLabel"),
                 comparisontext::resultLines(c, m_formats).join(QLatin1Char('\n')), this);

    placeContent(this, content, MainMenu1, platform.workArea().size(), parent);

    connect(P1, &QAction::triggered, this, &CompareWindow::P1Click);
    connect(C1, &QAction::triggered, this, &CompareWindow::C1Click);
}

// A false from choosePrinter ends the command without a message; a failed print shows its reason.
void CompareWindow::P1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_platform.choosePrinter(this, &printer))
        return;
    const PrintOutcome printed =
        printComparison(printer, {m_units, m_comparison, m_formats}, &m_printed);
    if (printed.status == PrintOutcome::Status::Printed)
        return;
    m_platform.showMessage(this, printFailureText(printed.reason));
}

void CompareWindow::C1Click()
{
    reject();
}

ThresholdCompareWindow::ThresholdCompareWindow(Platform &platform, const DateTimeFormats &formats,
                                               ThresholdComparison comparison, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_comparison(std::move(comparison))
{
    setWindowTitle(QStringLiteral("結果の比較"));
    setFont(windowFont(12));

    MainMenu1 = addFileMenu(this, &F1, &P1, &C1);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("Content"));
    auto *layout = new QVBoxLayout(content);
    TrendView = new ThresholdTrendView(content);
    TrendView->setObjectName(QStringLiteral("TrendView"));
    TrendView->setTrend(m_comparison.trend, m_comparison.side, formats);
    layout->addWidget(TrendView);
    DuplicatesLabel = addLabel(layout, QStringLiteral("DuplicatesLabel"),
                               comparisontext::duplicatesNote(m_comparison.duplicates), this);
    DuplicatesLabel->setVisible(!DuplicatesLabel->text().isEmpty());

    placeContent(this, content, MainMenu1, platform.workArea().size(), parent);

    connect(P1, &QAction::triggered, this, &ThresholdCompareWindow::P1Click);
    connect(C1, &QAction::triggered, this, &ThresholdCompareWindow::C1Click);
}

void ThresholdCompareWindow::P1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_platform.choosePrinter(this, &printer))
        return;
    // m_printed is replaced from within the drawing callback, so it keeps its earlier layout if
    // the callback does not run.
    const PrintOutcome printed =
        printSinglePage(printer, [this](QPainter &painter, const QSize &page) {
            m_printed = TrendView->paintPage(painter, page);
        });
    if (printed.status == PrintOutcome::Status::Printed)
        return;
    m_platform.showMessage(this, printFailureText(printed.reason));
}

void ThresholdCompareWindow::C1Click()
{
    reject();
}

// An empty choice ends quietly. A single file is passed on, and loadResultsComparison refuses it
// with a message.
void openComparison(Platform &platform, QWidget *parent, const Geometry &units)
{
    const QStringList paths = platform.openFileNames(parent);
    if (paths.isEmpty())
        return;
    compareFiles(platform, parent, units, paths);
}

void compareFiles(Platform &platform, QWidget *parent, const Geometry &units,
                  const QStringList &paths)
{
    // The load holds a threshold comparison, a screening comparison or neither, and in the last
    // case its refusal is shown. The comparison is moved into a window on the stack, which lives
    // until execModal returns.
    ResultsComparisonLoad load = loadResultsComparison(paths);
    if (load.threshold) {
        ThresholdCompareWindow window(platform, platform.dateTimeFormats(),
                                      std::move(*load.threshold), parent);
        platform.execModal(&window);
        return;
    }
    if (!load.screening) {
        platform.showMessage(parent, load.refusal);
        return;
    }
    CompareWindow window(platform, units, platform.dateTimeFormats(), std::move(*load.screening),
                         parent);
    platform.execModal(&window);
}
