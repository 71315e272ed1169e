#pragma once

#include "results/report.h"
#include "results/thresholdtrend.h"
#include "results/thresholdtrenddrawing.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QPainter;

/// A picture drawn anew, at the screen's device pixel ratio, into an image whenever the
/// widget's size or content changes; painting only copies the image.
class TrendPictureView : public QWidget
{
public:
    /// draw paints on a white image within the given rect, in the widget's pixels.
    TrendPictureView(std::function<void(QPainter &, const QRect &)> draw, QWidget *parent);

    /// Draws the picture again, as after a change of what it shows.
    void redraw();
    /// The picture as last drawn; its device pixel ratio is the screen's.
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void(QPainter &, const QRect &)> m_draw;
    QImage m_image;
};

/// The threshold comparison of a series: the change map with its legend beside the mean
/// sensitivity over time with the slope's text, the verdict, the advice with the reminder that
/// this is no diagnosis, and the list of tests with those left out marked.
class ThresholdTrendView : public QWidget
{
    Q_OBJECT
public:
    explicit ThresholdTrendView(QWidget *parent = nullptr);

    /// Shows trend of the eye of side (+1 right, -1 left), with dates in formats.
    void setTrend(const ThresholdTrend &trend, int side, const DateTimeFormats &formats);
    const ThresholdTrend &trend() const { return m_trend; }

    /// Where the change map was last drawn, in the map view's pixels.
    const ChangeMapGeometry &mapGeometry() const { return m_map; }
    /// Where the plot was last drawn, in the plot view's pixels.
    const MeanPlotGeometry &plotGeometry() const { return m_plot; }

    /// The shown comparison as one printed page of page printer pixels (see
    /// drawThresholdTrendPage), in the report's font.
    TrendPageLayout paintPage(QPainter &painter, const QSize &page) const;

    QLabel *TitleLabel;
    TrendPictureView *MapView;
    TrendPictureView *PlotView;
    QLabel *LegendLabel;
    QLabel *VerdictLabel;
    QLabel *AdviceLabel;
    QLabel *TestsLabel;

private:
    ThresholdTrend m_trend;
    int m_side = 1;
    DateTimeFormats m_formats;
    ChangeMapGeometry m_map;
    MeanPlotGeometry m_plot;
};
