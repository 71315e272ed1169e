/*
 * Shows a threshold trend as two cached pictures, a change map and a mean sensitivity plot, among
 * text labels. setTrend stores the data and then redraws both pictures, whose draw functions read
 * it back from the view's members. Each drawing also records its geometry there, so the geometry
 * matches what is on screen. Resizing redraws in the same way, while a paint event only copies the
 * finished image.
 */
#include "thresholdtrendview.h"

#include "display/colours.h"
#include "display/fonts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

TrendPictureView::TrendPictureView(std::function<void(QPainter &, const QRect &)> draw,
                                   QWidget *parent)
    : QWidget(parent), m_draw(std::move(draw))
{
}

void TrendPictureView::redraw()
{
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a fractional ratio leaves no edge uncovered: 301 pixels at ratio 1.5 give
    // 451.5, hence 452.
    m_image = QImage(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))),
                     QImage::Format_RGB32);
    // Set before the painter opens, so that m_draw works in widget coordinates and the image is
    // later drawn at widget size.
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(colours::White);
    QPainter painter(&m_image);
    m_draw(painter, rect());
    painter.end();
    update();
}

void TrendPictureView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void TrendPictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

ThresholdTrendView::ThresholdTrendView(QWidget *parent) : QWidget(parent)
{
    setFont(windowFont(12));
    // Captured by value below, because the draw functions outlive this constructor.
    const QFont pictureFont = windowFont(11);
    TitleLabel = new QLabel(this);
    MapView = new TrendPictureView(
        [this, pictureFont](QPainter &painter, const QRect &rect) {
            m_map = drawThresholdChangeMap(painter, rect, m_trend, pictureFont, 1);
        },
        this);
    PlotView = new TrendPictureView(
        [this, pictureFont](QPainter &painter, const QRect &rect) {
            m_plot = drawMeanSensitivityPlot(painter, rect, m_trend, pictureFont, m_formats, 1);
        },
        this);
    MapView->setMinimumSize(300, 300);
    PlotView->setMinimumSize(360, 300);
    LegendLabel = new QLabel(trendpagetext::legend().join(QLatin1Char('\n')), this);
    LegendLabel->setFont(windowFont(11));
    VerdictLabel = new QLabel(this);
    QFont bold = font();
    bold.setBold(true);
    VerdictLabel->setFont(bold);
    AdviceLabel = new QLabel(this);
    AdviceLabel->setWordWrap(true);
    TestsLabel = new QLabel(this);
    TestsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout(this);
    grid->addWidget(TitleLabel, 0, 0, 1, 2);
    grid->addWidget(new QLabel(trendpagetext::mapCaption(), this), 1, 0);
    grid->addWidget(new QLabel(trendpagetext::plotCaption(), this), 1, 1);
    grid->addWidget(MapView, 2, 0);
    grid->addWidget(PlotView, 2, 1);
    grid->addWidget(LegendLabel, 3, 0, 1, 2);
    grid->addWidget(VerdictLabel, 4, 0, 1, 2);
    grid->addWidget(AdviceLabel, 5, 0, 1, 2);
    grid->addWidget(TestsLabel, 6, 0, 1, 2);
    // The other rows keep stretch 0, so spare height goes to the pictures, which redraw on the
    // resize.
    grid->setRowStretch(2, 1);
}

void ThresholdTrendView::setTrend(const ThresholdTrend &trend, int side,
                                  const DateTimeFormats &formats)
{
    // Stored before the redraws below, which read m_trend and m_formats.
    m_trend = trend;
    m_side = side;
    m_formats = formats;
    TitleLabel->setText(trendpagetext::title(trend, side));
    VerdictLabel->setText(thresholdtrendtext::verdict(trend));
    AdviceLabel->setText(trendpagetext::advice(trend));
    TestsLabel->setText(thresholdtrendtext::testLines(trend, formats).join(QLatin1Char('\n')));
    MapView->redraw();
    PlotView->redraw();
}

TrendPageLayout ThresholdTrendView::paintPage(QPainter &painter, const QSize &page) const
{
    // Draws afresh for the page and leaves m_map and m_plot describing the screen.
    return drawThresholdTrendPage(painter, page, reportFont(), m_trend, m_side, m_formats);
}
