#pragma once

#include "display/geometry.h"
#include "results/comparison.h"
#include "results/comparisondrawing.h"
#include "results/thresholdtrenddrawing.h"

#include <QDialog>

#include <functional>

class Platform;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class ThresholdTrendView;

/// A picture that is drawn anew into an image of the widget's size in device pixels whenever
/// that or the screen's device pixel ratio changes; painting only copies the image, so that
/// at a ratio of 1.5 or 2 the picture is as sharp as the screen allows.
class DrawingView : public QWidget
{
public:
    /// draw paints on a white image of the widget's size times ratio, in device pixels, that
    /// takes ratio as its device pixel ratio once draw returns.
    DrawingView(std::function<void(QImage &image, qreal ratio)> draw, QWidget *parent);

    /// The picture as last drawn.
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();

    std::function<void(QImage &, qreal)> m_draw;
    QImage m_image;
};

/// units with the screen's pixels per inch multiplied by ratio: lengths in cm come out in
/// device pixels.
Geometry atPixelRatio(const Geometry &units, qreal ratio);

/// The comparison window: the change map with its counts, from three results on the "k of n"
/// map and the trend, the verdict with its advice and its notes, the list of results, and a
/// File menu that prints it all on one page.
class CompareWindow : public QDialog
{
    Q_OBJECT
public:
    /// A window showing comparison, with the screen's resolution from units and dates in
    /// formats; printing goes through platform.
    CompareWindow(Platform &platform, const Geometry &units, const DateTimeFormats &formats,
                  Comparison comparison, QWidget *parent);

    /// What is shown.
    const Comparison &comparison() const { return m_comparison; }
    /// The layout of the last print.
    const ComparisonPageLayout &printedPage() const { return m_printed; }

    QMenuBar *MainMenu1;
    QMenu *F1;
    QAction *P1;
    QAction *C1;
    DrawingView *ChangeMapView;
    DrawingView *TimesMapView; ///< null below three results
    DrawingView *TrendView;    ///< null below three results
    QLabel *CountsLabel;
    QLabel *VerdictLabel;
    QLabel *AdviceLabel;
    QLabel *NeedsLabel;
    QLabel *LeftOutLabel;
    QLabel *DuplicatesLabel;
    QLabel *ResultsLabel;

public slots:
    /// Print dialog, then the comparison on one page.
    void P1Click();
    /// Closes the window, ending its modal showing.
    void C1Click();

private:
    Platform &m_platform;
    const Geometry &m_units;
    DateTimeFormats m_formats;
    Comparison m_comparison;
    ComparisonPageLayout m_printed;
};

/// The comparison window of threshold tests: the change map, the mean sensitivity over time
/// with its slope, the verdict with its advice and the list of tests, with a File menu that
/// prints them on one page.
class ThresholdCompareWindow : public QDialog
{
    Q_OBJECT
public:
    /// A window showing comparison with dates in formats; printing goes through platform.
    ThresholdCompareWindow(Platform &platform, const DateTimeFormats &formats,
                           ThresholdComparison comparison, QWidget *parent);

    /// What is shown.
    const ThresholdComparison &comparison() const { return m_comparison; }
    /// The layout of the last print.
    const TrendPageLayout &printedPage() const { return m_printed; }

    QMenuBar *MainMenu1;
    QMenu *F1;
    QAction *P1;
    QAction *C1;
    ThresholdTrendView *TrendView;
    QLabel *DuplicatesLabel; ///< hidden when no test was given more than once

public slots:
    /// Print dialog, then the comparison on one page.
    void P1Click();
    /// Closes the window, ending its modal showing.
    void C1Click();

private:
    Platform &m_platform;
    ThresholdComparison m_comparison;
    TrendPageLayout m_printed;
};

/// Asks for two or more OVFX files, reads and compares them, and shows the comparison
/// modally; a refusal is shown in a message box, and nothing else happens.
void openComparison(Platform &platform, QWidget *parent, const Geometry &units);

/// Reads and compares the OVFX files at paths and shows the comparison modally, that of
/// threshold tests when they are such (see loadResultsComparison); a refusal is shown in a
/// message box, and nothing else happens.
void compareFiles(Platform &platform, QWidget *parent, const Geometry &units,
                  const QStringList &paths);
