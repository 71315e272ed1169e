#pragma once

#include "results/report.h"
#include "results/thresholdtrend.h"

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// Pictures of a threshold series, painted on whatever QPainter they are handed: a widget at
// its device pixel ratio, an image or a printer page. Lengths are in the painter's pixels.

/// Grey of a change map cell for a change in whole dB: white for no change or a gain, lighter
/// to darker grey for a loss of 1-2, 3-5, 6-9 and 10 or more dB.
QRgb changeMapShade(int change);

/// Where the change map lies inside the rect it was drawn into.
struct ChangeMapGeometry
{
    QRect square;            ///< the framed map, as wide as high
    double extentDeg = 0;    ///< the map reaches from -extentDeg to +extentDeg on both axes
    double pixelsPerDeg = 0; ///< scale of the map
    double cellPixels = 0;   ///< side of a location's square
    double tickDeg = 0;      ///< degrees between the ticks of the axes

    /// The place on the page of a point in degrees as the person sees it (y up).
    QPointF place(double xDeg, double yDeg) const;
};

/// The change map's geometry in rect for the trend's locations, with room for the degree
/// labels of the axes in font at the left and the bottom.
ChangeMapGeometry changeMapGeometry(const QPainter &painter, const QRect &rect,
                                    const ThresholdTrend &trend, const QFont &font);

/// The change map in rect: each location as a square at its place in degrees, shaded by
/// changeMapShade with its change written in it; worsening locations black with white text;
/// blind-spot locations ringed; locations below the range in both the baseline and the latest
/// test hatched and labelled 「<11」. Axes through fixation, frame with ticks labelled in degrees.
/// Without a map (fewer than two usable tests) the locations are small dots. lineWidth is the
/// width of the lines in pixels. Gives where it drew.
ChangeMapGeometry drawThresholdChangeMap(QPainter &painter, const QRect &rect,
                                         const ThresholdTrend &trend, const QFont &font,
                                         int lineWidth);

/// Where the mean-sensitivity plot drew.
struct MeanPlotGeometry
{
    QRect plot;                ///< the axes' box
    std::vector<QPointF> dots; ///< one centre per test, in the trend's order
    double dotRadius = 0;
    QRect slopeText; ///< where the slope's text was written, under the plot
};

/// The mean sensitivity of each test against its date inside rect: a filled dot for a test of
/// the regression, an open one for a test left out; the least-squares line over the usable
/// tests when the slope is given; axes in dB and dates in font; the slope's text with its 95 %
/// interval (or what it needs) written under the plot, wrapped to rect's width.
MeanPlotGeometry drawMeanSensitivityPlot(QPainter &painter, const QRect &rect,
                                         const ThresholdTrend &trend, const QFont &font,
                                         const DateTimeFormats &formats, int lineWidth);

/// Texts of the threshold comparison's pictures and page.
namespace trendpagetext {

/// The page's title: the eye of side (+1 right, -1 left) and the grid told from the
/// locations' reach, 「右目 24-2 閾値検査の経過」.
QString title(const ThresholdTrend &trend, int side);
/// The change map's caption.
QString mapCaption();
/// The plot's caption.
QString plotCaption();
/// The change map's legend, one line each.
QStringList legend();
/// The advice with the reminder that the comparison is no diagnosis; never empty.
QString advice(const ThresholdTrend &trend);

} // namespace trendpagetext

/// Where the parts of the threshold comparison's page lie, in printer pixels from the
/// top-left corner of the printable area.
struct TrendPageLayout
{
    int textHeight = 0;  ///< character height of the text rows, the larger page side div 70
    QRect changeMap;     ///< the rect the change map was drawn into
    QRect meanPlot;      ///< the rect the plot and its slope text were drawn into
    int verdictTop = 0;  ///< top of the verdict line
    int listTop = 0;     ///< top of the list of tests
    int bottom = 0;      ///< bottom of the last text above the footer
    int testsListed = 0; ///< tests written in the list; the rest are counted in one line
    int footerTop = 0;   ///< top of the footer
    int footerBottom = 0;
};

/// The threshold comparison of the eye of side (+1 right, -1 left) on one page of page
/// printer pixels: title, the change map with its
/// legend beside the mean-sensitivity plot, the verdict, the advice with the reminder, and
/// the list of tests as far as room allows (the rest counted), with the picture print's
/// footer. font gives the face; sizes follow the page. Gives the layout used.
TrendPageLayout drawThresholdTrendPage(QPainter &painter, const QSize &page, const QFont &font,
                                           const ThresholdTrend &trend, int side,
                                           const DateTimeFormats &formats);
