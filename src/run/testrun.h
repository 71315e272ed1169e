#pragma once

#include "model/linelist.h"
#include "model/targetmask.h"
#include "results/report.h"
#include "run/presentationrun.h"

#include <QString>
#include <QStringList>

#include <random>

/// What a test is run with, read from the option boxes when its marks start.
struct TestStart
{
    int columns = 0;         ///< grid columns
    int rows = 0;            ///< grid rows
    bool randomOrder = true; ///< random order, else row by row
    ReportHeader header;     ///< what the report's header states
    DateTimeFormats formats; ///< the user's date and time formats for the header
};

/// One test's marks and their answers, and the result on show: the presentation queue,
/// the mark on screen, the report and the miss list. It owns no widget and no timer; the main
/// window calls tick() on each timer tick and respond() for each click.
class TestRun
{
public:
    /// Seeds the random order; done once, when the program starts.
    void seed(std::mt19937::result_type value) { m_random.seed(value); }

    /// Builds the queue of the test range, clears the result and writes the report's header.
    /// Until the first tick nothing is on screen, and a click then counts for nothing.
    void start(const TargetMask &mask, const TestStart &setup);
    /// One tick: judges the mark on screen, then takes the next one from the queue, or ends
    /// the presentation when the queue is empty.
    TickOutcome tick();
    /// The user clicked: the mark on screen counts as seen.
    void respond() { fTargetClicked = true; }
    /// Ends the presentation; the mark on screen is dropped, neither seen nor missed.
    void stop() { fTesting = false; }
    /// Appends the summary line to the report: the count of misses, or the no-miss line.
    void writeSummary();

    /// Marks are being presented.
    bool isPresenting() const { return fTesting; }
    /// Miss text of the mark on screen ("%5d,%5d").
    const QString &markOnScreen() const { return sTargetPos; }
    /// Entries still in the queue.
    const QStringList &queue() const { return LBoxViewShaffled; }

    /// The report of the result on show: the header, the misses and the summary line.
    const LineList &report() const { return MemoReport; }
    /// The misses of the result on show, one miss text a line.
    const LineList &misses() const { return LBoxErrPoints; }
    /// A loaded file's miss lines become the miss list.
    void takeMisses(const LineList &misses) { LBoxErrPoints = misses; }
    /// A loaded file's lines become the report.
    void takeReport(const LineList &report) { MemoReport = report; }

private:
    void BuildPresentationList(const TargetMask &mask, int columns, int rows, bool randomOrder);

    std::mt19937 m_random;
    bool fTesting = false;
    bool fTargetClicked = false;
    QString sTargetPos;
    QStringList LBoxViewSrc;
    QStringList LBoxViewShaffled;
    LineList LBoxErrPoints;
    LineList MemoReport;
};
