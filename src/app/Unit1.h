#pragma once

#include "display/geometry.h"
#include "display/testarea.h"
#include "model/targetmask.h"
#include "model/testpattern.h"
#include "results/printlayout.h"
#include "results/thresholdovfx.h"
#include "results/thresholdresult.h"
#include "run/testrun.h"
#include "run/thresholdrun.h"

#include <QMainWindow>
#include <QStringList>

class HeldKeys;
struct KeepResult;
class Platform;
class TFormAbout;
class TFormGuide;
class TFormReport;
class MarkImage;
class TestAreaWidget;
class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRubberBand;
class QStatusBar;
class QTimer;

/// A rectangle as four edges, not normalised: Right may lie left of Left.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

/// Keeps the spot a threshold run last asked to show, for the window to draw.
class SpotRequest : public StimulusDevice
{
public:
    void present(const Stimulus &stimulus, qint64) override { last = stimulus; }
    std::optional<Stimulus> last;
};

/// The main window: tool bar, menu, test area and status bar. It owns all state of a test.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(Platform &platform, QWidget *parent = nullptr);
    ~TFormMain() override;

    /// Shows the start-up notice over this window, not modally.
    void showNotice();

    /// Locks (false) or frees (true) the six option boxes.
    void EnableOptions(bool enabled);
    /// The status bar's one text.
    QString statusText() const;
    void setStatusText(const QString &text);

    /// Selected index of the region box: the item its text names exactly, else -1.
    int regionIndex() const;
    /// Rewrites the test-range mask of the current grid from the region, eye and thinning.
    void ApplyRegionPreset();
    /// Draws the test range on the test area; with a threshold test chosen, that test's uniform
    /// grey screen with the cross instead.
    void ViewCheckedTargets();
    /// Black test area with the fixation cross.
    void ClearTestScreen();
    /// Sizes the mark image to width by height cm (at least 5 pixels each way); its picture is
    /// replaced by an empty one only when the size changed.
    void SetTargetSize(bool onPrinter, double width, double height);
    /// Gives the mark image a new, empty picture of its size.
    void ResetTargetBitmap();
    /// Fills the mark image's picture with one colour.
    void FillTarget(QRgb colour);
    /// Centres the mark image on the point (x, y) cm from the test area's top-left corner.
    void MoveTargetTo(bool onPrinter, double x, double y);
    /// Draws the result picture from the miss list; false at a malformed miss line, whose
    /// points before it are drawn.
    bool DrawResultPicture();

    /// Sizes, whitens and places the calibration square: side +1 right eye, -1 left eye.
    void ShowCalibrationSquare(int side);
    /// Prepares the queue, the mark and the report header, then starts the timer.
    void StartPresentation();
    /// Ends a test: stops the timer, hides the mark, shows the result; options come back last.
    void StopPresentation();
    /// Summary line, result picture and the report window, then the mask view again.
    void FinishTest();

    /// Asks for a file name (the dialog owned by parent) and saves the lines as a result file;
    /// a failure is reported with the system's reason and leaves an earlier file whole.
    void saveReport(const LineList &lines, QWidget *parent);
    /// Asks for a file name (the dialog owned by parent) and writes the record of the test
    /// just run, or of the kept test on show, as an OVFX file, as safely as a result file;
    /// says why when there is none. True when the file was written.
    bool exportRecord(QWidget *parent);
    /// Shows the test kept in the OVFX file at path as it was at its end: its report, result
    /// picture and reliability panel; says why when the file cannot be read.
    void showKeptTest(const QString &path);
    /// Shows the threshold test kept in bytes, the file fileName, as it was at its end; says
    /// why when the file cannot be read.
    void showKeptThreshold(const QByteArray &bytes, const QString &fileName);
    /// Asks, then prints the report as text.
    void PrintText();
    /// Asks, then prints the result as a picture, or as text when there is no miss.
    void PrintPicture();
    /// Print dialog, then the report's lines on a line printer.
    void PrintReportText();
    /// Print dialog, then the one-page picture of the result.
    void PrintResultPicture();

    /// A threshold test is chosen in the test menu instead of the screening test.
    bool thresholdChosen() const;
    /// The threshold test under way or last run.
    ThresholdRun &thresholdRun() { return m_threshold; }
    const ThresholdRun &thresholdRun() const { return m_threshold; }
    /// What the last threshold result states besides its values.
    const ThresholdResultInfo &thresholdInfo() const { return m_thresholdInfo; }
    /// The result on show is that of the last threshold test: save, export and print take it.
    bool thresholdOnShow() const { return m_thresholdOnShow; }
    /// The lines of the threshold result on show's report.
    QStringList thresholdReport() const;

    /// The test under way or last run, and the result on show.
    TestRun &testRun() { return m_run; }
    const TestRun &testRun() const { return m_run; }
    /// Tells a held key's repeats from new presses, for this window and the notice window.
    const HeldKeys &heldKeys() const { return *m_heldKeys; }
    /// The test area's picture and size.
    const TestArea &testArea() const { return m_area; }
    /// The screen's and the printer's resolution, and the conversions.
    const Geometry &units() const { return m_units; }
    /// The cells of the test range.
    const TargetMask &checkedTarget() const { return CheckedTarget; }
    /// The grid, mark size and interval of the next test, or of the result on show.
    const TTestPattern &testPattern() const { return myTestPattern; }
    /// The window's size as first fitted, frame included.
    QSize initSize() const { return InitSize; }
    /// The layout of the last threshold result's picture print.
    const ThresholdPageLayout &printedThreshold() const { return m_thresholdPrinted; }
    /// The layout of the last picture print: PrintOrg, PrintWidth and PrintHeight.
    const PictureLayout &printedPicture() const { return m_printed; }
    /// The word of the region preset last chosen.
    const QString &regionOption() const { return sRegionOption; }
    /// The rubber band's press point and latest pointer position, in client coordinates.
    const TRect &bevelRange() const { return rctBevelRange; }

    // A small seam for tests that set up a state the user would reach only by a long way.
    /// Takes mask as the test range and shows it, as a rubber band would.
    void setCheckedTarget(const TargetMask &mask);
    /// Takes over the grid and mark size, as a loaded file would, without touching the boxes.
    void setTestPattern(const TTestPattern &pattern) { myTestPattern = pattern; }

    /// Web addresses of the help page and the author's home page.
    static QUrl helpUrl();
    static QUrl homeUrl();

public slots:
    void Button1Click();
    void Timer1Timer();
    void ImgMainClick();
    void ImgTargetClick();
    void CBoxRegionChange();
    void CBoxSideChange();
    void T1Click();
    void ImgMainMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos);
    void ImgMainMouseMove(Qt::KeyboardModifiers shift, const QPoint &pos);
    void ImgMainMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos);
    void CBoxRnumChange();
    void CBoxSizeChange();
    void CBoxIntervalChange();
    void CBoxMarkChange();
    void S1Click();
    void E1Click();
    void L1Click();
    void C2Click();
    void H1Click();
    void TextPrintClick();
    void PicturePrintClick();
    void X1Click();
    void A1Click();
    void H2Click();
    void S2Click();
    /// A test was chosen in the test menu.
    void TestKindChange();
    /// The moment of a threshold test's next onset has come.
    void OnsetTimerTimer();
    /// A threshold test's spot has been shown long enough.
    void SpotTimerTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void refitOnceFramed();
    void fitWithFrame(const QMargins &frame);
    /// Gives the test area a new smallest size, in screen pixels; the window's follows at once.
    void setAreaMinimum(const QSize &size);
    void FormResize();
    void buildToolBar(QWidget *parent);
    /// Widens each option box whose widest item would not show whole by just what that item
    /// lacks; the elements to its right move along by as much.
    void widenBoxesForItems();
    void buildMenu();
    void applyGridChange(const options::GridChange &change);
    void takeLoadedGrid(int columnsIndex, int columns);
    void showReport();
    void showMarkOfEdge(double edgeCm);
    void confirmQuit();
    /// Keeps the record of the test that just ended in the history; offers to save it
    /// elsewhere when that fails.
    void keepRecord();
    /// Keeps the threshold test that just ended, m_keptBytes, in the history; offers to save
    /// it elsewhere when that fails.
    void keepThreshold();
    /// Notes whether the test on show was kept; when not, says why and offers to save it
    /// elsewhere.
    void tellUnkept(const KeepResult &kept);
    /// Asks before quitting with a test that could not be kept; false to stay.
    bool confirmUnkeptQuit();
    /// The print failure message, with the system's reason when there is one.
    void showPrintFailure(const QString &reason);
    void showSample(const QImage &pattern);
    void StartThreshold();
    void StopThreshold();
    void finishThreshold();
    void scheduleOnset();
    void eraseSpot();
    void thresholdPress();
    void showThresholdReport();
    bool exportThreshold(QWidget *parent);
    /// The last threshold test as its export writes it, with a new id.
    QByteArray thresholdExportBytes() const;
    void printThreshold(bool picture);
    /// Opens the address in the desktop's handler; when that fails, shows unopenedMessage, or
    /// the general error message when it is empty.
    void openAddress(const QUrl &url, const QString &unopenedMessage);

    // Tool bar
    QFrame *Panel1;
    QPushButton *Button1;
    QComboBox *CBoxSide;
    QComboBox *CBoxRegion;
    QComboBox *CBoxRnum;
    QComboBox *CBoxSize;
    QComboBox *CBoxInterval;
    QComboBox *CBoxMark;
    QLabel *Label2;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label1;
    QLabel *ImgSample;

    // Test area, mark and status bar
    TestAreaWidget *ImgMain;
    MarkImage *ImgTarget;
    QStatusBar *StatusBar1;
    QTimer *Timer1;
    QRubberBand *BevelRange;

    // Menu
    QAction *TextPrint;
    QAction *PicturePrint;
    QAction *S1;
    QAction *E1;
    QAction *L1;
    QAction *C2;
    QAction *H1; ///< the history
    QAction *X1;
    QAction *R1;
    QAction *T1;
    QAction *C1; ///< the reliability checks, off at start
    QAction *TS; ///< the screening test, chosen at start
    QAction *T24;
    QAction *T10;
    QActionGroup *TestKinds;
    QTimer *OnsetTimer;
    QTimer *SpotTimer;
    QAction *A1;
    QAction *S2;
    QAction *H2;

    // Working storage that is never shown
    QImage ImgBright0;
    QImage ImgBright1;
    QImage ImgBright2;

    // The other windows, created with this one and owned by it.
    TFormGuide *FormGuide;
    TFormAbout *FormAbout;
    TFormReport *FormReport;

    Geometry m_units; ///< MonitorResX/Y, PrinterResX/Y and the conversions
    TestArea m_area;  ///< the picture of ImgMain, ImageWidth, ImageHeight, CenterPos
    TTestPattern myTestPattern;
    TargetMask CheckedTarget;
    QString sRegionOption; ///< word of the region preset last chosen
    TRect rctBevelRange;   ///< press point and latest pointer position, client coordinates
    QSize InitSize;
    PictureLayout m_printed; ///< PrintOrg, PrintWidth and PrintHeight of the last picture print
    QString sstatusbar;      ///< status text when the test was started
    bool m_unkept = false;   ///< the test on show could not be kept and was not saved since
    /// The file of the test on show as the history keeps it: a kept test shown again, or the
    /// threshold test just ended, whose exports write these same bytes; empty otherwise.
    QByteArray m_keptBytes;

    Platform &m_platform;
    HeldKeys *m_heldKeys;
    QLabel *m_statusLabel;
    TestRun m_run;
    QImage m_samplePattern; ///< the 8 by 8 pattern that ImgSample shows stretched
    bool m_shown = false;
    bool m_refitted = false; ///< fitted again once the window manager's frame was known
    QMargins m_fitFrame;     ///< frame the last fitting went by
    int m_fittings = 0;      ///< fittings begun, to tell one begun inside another
    QSize m_chrome;          ///< inner window size less the test area's: bars and tool bar

    SpotRequest m_spotRequest;
    ThresholdRun m_threshold{m_spotRequest};
    ThresholdResultInfo m_thresholdInfo;
    std::optional<QPointF> m_spotShown; ///< where the spot on screen is, in degrees
    QString m_screeningStatus;          ///< status text when a threshold test was chosen
    ThresholdScreen m_thresholdScreen;  ///< the test area at the threshold test's start
    bool m_thresholdOnShow = false;     ///< the result on show is a threshold test's
    /// The threshold result on show, of the test just ended or of one kept in the history.
    KeptThreshold m_thresholdShown;
    ThresholdPageLayout m_thresholdPrinted; ///< layout of the last threshold picture print
};
