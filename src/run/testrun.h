#pragma once

#include "model/linelist.h"
#include "model/targetmask.h"
#include "results/report.h"
#include "run/presentationrun.h"
#include "run/testrecord.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <random>

/// What a test is run with, read from the option boxes when its marks start.
struct TestStart
{
    int columns = 0;         ///< grid columns
    int rows = 0;            ///< grid rows
    bool randomOrder = true; ///< random order, else row by row
    ReportHeader header;     ///< what the report's header states; its date starts the record
    DateTimeFormats formats; ///< the user's date and time formats for the header

    int side = 1;                   ///< +1 for the right eye, -1 for the left eye
    int sizeIdx = 0;                ///< the mark's edge is the test-area width divided by it
    QString region;                 ///< text of the region box
    bool thinning = false;          ///< the test range is thinned to a checkerboard
    int intervalMs = 2000;          ///< time between ticks, in ms
    QSize areaPixels;               ///< test area in screen pixels
    QSize screenResolution;         ///< screen pixels per inch, horizontal and vertical
    QRect screenPixels;             ///< the screen the test runs on, in screen pixels
    QPoint areaOnScreen;            ///< top-left corner of the test area, in screen pixels
    bool reliabilityChecks = false; ///< mix fixation, blank, re-shown and retest ticks in
};

/// One test's marks and their answers, and the result on show: the presentation queue,
/// the mark on screen, the report, the miss list and the record of the test. It owns no
/// widget and no timer; the main window calls tick() on each timer tick and respond() for
/// each click.
class TestRun
{
public:
    TestRun();

    /// Seeds the random order, and apart from it the places of the checks; done once, when
    /// the program starts.
    void seed(std::mt19937::result_type value);
    /// The steady clock in ms that times each presentation and each click from the start, whose
    /// moment the report's date gives: setting the system clock during a test changes no time.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    /// Builds the queue of the test range, clears the result and writes the report's header.
    /// Until the first tick nothing is on screen, and a click then counts for nothing.
    void start(const TargetMask &mask, const TestStart &setup);
    /// One tick: judges what was on screen, then shows the next presentation, or ends the
    /// presentation when there is none left. areaCm is the test area's size now, in cm, which
    /// places the mark; an invalid size stands for the size at the start.
    TickOutcome tick(const QSizeF &areaCm = QSizeF());
    /// The user clicked: what is on screen counts as answered. A click in the first
    /// LateClickMs of a tick answers what the tick before showed instead, if that was still
    /// unanswered (a grid mark's miss is taken back), and otherwise counts for nothing.
    void respond();
    /// Ends the presentation; what is on screen is dropped, neither seen nor missed.
    void stop();
    /// Appends the summary line to the report: the count of misses, or the no-miss line.
    void writeSummary();

    /// Marks are being presented.
    bool isPresenting() const { return fTesting; }
    /// Miss text of the last grid mark shown ("%5d,%5d").
    const QString &markOnScreen() const { return sTargetPos; }
    /// Grid entries still in the queue.
    const QStringList &queue() const { return LBoxViewShaffled; }

    /// The report of the result on show: the header, the misses and the summary line.
    const LineList &report() const { return MemoReport; }
    /// The misses of the result on show, one miss text a line.
    const LineList &misses() const { return LBoxErrPoints; }
    /// A loaded file's miss lines become the miss list; the result on show has no record.
    void takeMisses(const LineList &misses);
    /// A loaded file's lines become the report; the result on show has no record.
    void takeReport(const LineList &report);
    /// A kept test read back becomes the result on show: its record, report and misses.
    void takeKeptTest(const TestRecord &record, const LineList &report, const LineList &misses);

    /// The record of the test started last, empty for a loaded result or before any test.
    const TestRecord &record() const { return m_record; }

private:
    void BuildPresentationList(const TargetMask &mask, int columns, int rows, bool randomOrder);
    void judgeOnScreen();
    void planEndChecks();
    void answerLate(int index);
    TickOutcome show(PresentationKind kind, const QSizeF &areaCm, const Presentation &cell = {});
    // The start moment and the time since on the steady clock.
    QDateTime now() const { return m_record.start.addMSecs(m_clock() - m_startedMs); }

    std::mt19937 m_random;
    // The checks draw from a generator of their own, so that the order of the grid marks is
    // the same whether they are on or off.
    std::mt19937 m_checkRandom;
    std::function<qint64()> m_clock;
    qint64 m_startedMs = 0; // the steady clock at the start
    bool fTesting = false;
    bool fTargetClicked = false;
    QString sTargetPos;
    QStringList LBoxViewSrc;
    QStringList LBoxViewShaffled;
    LineList LBoxErrPoints;
    LineList MemoReport;

    TestRecord m_record;
    double m_markEdgeCm = 0;
    // Kinds of the ticks still to come up to the last grid mark, with the checks on.
    QList<PresentationKind> m_plan;
    // Re-shown and retest presentations after the last grid mark, planned once it is judged.
    QList<Presentation> m_endChecks;
    bool m_endPlanned = false;
};
