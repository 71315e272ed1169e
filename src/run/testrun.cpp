#include "testrun.h"

#include "model/gridcell.h"
#include "model/presentationlist.h"
#include "run/checkplan.h"

#include <QElapsedTimer>

namespace {

QElapsedTimer startedTimer()
{
    QElapsedTimer timer;
    timer.start();
    return timer;
}

} // namespace

TestRun::TestRun() : m_clock([timer = startedTimer()] { return timer.elapsed(); })
{
    seed(std::mt19937::default_seed);
}

void TestRun::seed(std::mt19937::result_type value)
{
    m_random.seed(value);
    // Mixed with a constant, so that the checks do not fall in step with the order.
    std::seed_seq checkSeed{static_cast<quint32>(value), 0x43484b53u};
    m_checkRandom.seed(checkSeed);
}

void TestRun::start(const TargetMask &mask, const TestStart &setup)
{
    BuildPresentationList(mask, setup.columns, setup.rows, setup.randomOrder);
    // The first tick has no mark to judge: it must not count as a miss.
    fTargetClicked = true;
    sTargetPos.clear();
    MemoReport.clear();
    LBoxErrPoints.clear();
    MemoReport << headerLines(setup.header, setup.formats);

    m_record = TestRecord();
    TestSettings &settings = m_record.settings;
    settings.eye = setup.header.eye;
    settings.side = setup.side;
    settings.columns = setup.columns;
    settings.rows = setup.rows;
    settings.size = setup.header.size;
    settings.sizeIdx = setup.sizeIdx;
    settings.brightness = setup.header.brightness;
    settings.region = setup.region;
    settings.thinning = setup.thinning;
    settings.randomOrder = setup.randomOrder;
    settings.intervalMs = setup.intervalMs;
    settings.reliabilityChecks = setup.reliabilityChecks;
    m_record.areaPixels = setup.areaPixels;
    m_record.widthCm = setup.header.widthCm;
    m_record.heightCm = setup.header.heightCm;
    m_record.screenResolution = setup.screenResolution;
    m_record.plannedGridMarks = static_cast<int>(LBoxViewShaffled.size());
    m_record.screenPixels = setup.screenPixels;
    m_record.areaOnScreen = setup.areaOnScreen;
    // The report's moment, so that the record and the report name the same start.
    m_record.start = withFixedOffset(setup.header.when);
    m_startedMs = m_clock();
    m_markEdgeCm = setup.header.widthCm / setup.sizeIdx;
    m_plan.clear();
    m_endChecks.clear();
    m_endPlanned = false;
    if (setup.reliabilityChecks)
        m_plan = mixInChecks(static_cast<int>(LBoxViewShaffled.size()), m_checkRandom);
    fTesting = true;
}

TickOutcome TestRun::tick(const QSizeF &areaCm)
{
    judgeOnScreen();
    const QSizeF area = areaCm.isValid() ? areaCm : QSizeF(m_record.widthCm, m_record.heightCm);
    if (m_record.settings.reliabilityChecks) {
        if (!m_plan.isEmpty())
            return show(m_plan.takeFirst(), area);
        if (!m_endPlanned)
            planEndChecks();
        if (!m_endChecks.isEmpty()) {
            const Presentation next = m_endChecks.takeFirst();
            return show(next.kind, area, next);
        }
    } else if (!LBoxViewShaffled.isEmpty()) {
        return show(PresentationKind::Grid, area);
    }
    m_record.ending = TestEnding::Completed;
    m_record.end = now();
    TickOutcome outcome;
    outcome.ended = true;
    return outcome;
}

void TestRun::judgeOnScreen()
{
    // Before the first tick nothing is on screen; the flag start() set keeps that from a miss.
    if (m_record.presentations.isEmpty() ||
        m_record.presentations.last().kind == PresentationKind::Grid)
        judgeMark(fTargetClicked, sTargetPos, MemoReport, LBoxErrPoints);
    else
        fTargetClicked = false; // a check was answered in the record already, by respond()
}

// Planned only once the last grid mark has been judged: the cells to show again are drawn from
// the answered ones and the retest takes every miss.
void TestRun::planEndChecks()
{
    m_endPlanned = true;
    QList<Presentation> answered;
    QList<Presentation> missed;
    for (const Presentation &shown : std::as_const(m_record.presentations)) {
        if (shown.kind != PresentationKind::Grid)
            continue;
        Presentation again;
        again.column = shown.column;
        again.row = shown.row;
        if (shown.answered) {
            again.kind = PresentationKind::Reshown;
            answered << again;
        } else {
            again.kind = PresentationKind::Retest;
            missed << again;
        }
    }
    const int gridMarks = static_cast<int>(answered.size() + missed.size());
    const QList<int> picks =
        drawDistinct(checksPerKind(gridMarks), static_cast<int>(answered.size()), m_checkRandom);
    for (int i : picks)
        m_endChecks << answered.at(i);
    m_endChecks << missed;

    // A cell shown right after itself would look like one mark left on screen for two ticks.
    // The cells are all distinct, so the second one can go first; a single one gets a tick
    // that shows nothing before it, which is a blank check like the others.
    if (m_endChecks.isEmpty())
        return;
    const Presentation &last = m_record.presentations.last();
    if (m_endChecks.first().column == last.column && m_endChecks.first().row == last.row) {
        if (m_endChecks.size() > 1) {
            m_endChecks.swapItemsAt(0, 1);
        } else {
            Presentation blank;
            blank.kind = PresentationKind::Blank;
            m_endChecks.prepend(blank);
        }
    }
}

TickOutcome TestRun::show(PresentationKind kind, const QSizeF &areaCm, const Presentation &cell)
{
    TickOutcome outcome;
    Presentation shown;
    switch (kind) {
    case PresentationKind::Grid:
        outcome = advanceMark(sTargetPos, LBoxViewShaffled);
        break;
    case PresentationKind::Fixation:
    case PresentationKind::Blank:
        outcome.remaining = static_cast<int>(LBoxViewShaffled.size());
        break;
    case PresentationKind::Reshown:
    case PresentationKind::Retest:
        outcome.column = cell.column;
        outcome.row = cell.row;
        break;
    }
    const TestSettings &settings = m_record.settings;
    if (kind == PresentationKind::Fixation) {
        // The calibration found the blind spot at this distance from the cross; a resize moves
        // the cross to the new centre, and the blind spot with it.
        outcome.placeCm = blindSpotCentre(m_record.widthCm, m_record.heightCm, settings.side) +
                          QPointF((areaCm.width() - m_record.widthCm) / 2,
                                  (areaCm.height() - m_record.heightCm) / 2);
        outcome.edgeCm = fixationMarkEdge(m_record.widthCm);
    } else if (kind != PresentationKind::Blank) {
        outcome.placeCm = QPointF(cellCentre(outcome.column, areaCm.width() / settings.columns),
                                  cellCentre(outcome.row, areaCm.height() / settings.rows));
        outcome.edgeCm = m_markEdgeCm;
        shown.column = outcome.column;
        shown.row = outcome.row;
    }
    outcome.kind = kind;
    shown.kind = kind;
    shown.areaCm = areaCm;
    shown.placeCm = outcome.placeCm;
    shown.shownAt = now();
    m_record.presentations << shown;
    return outcome;
}

void TestRun::respond()
{
    if (!fTesting || m_record.ending != TestEnding::Running || m_record.presentations.isEmpty()) {
        // Before the first tick the flag is cleared unjudged; outside a test it means nothing.
        fTargetClicked = true;
        return;
    }
    const int onScreen = static_cast<int>(m_record.presentations.size()) - 1;
    Presentation &shown = m_record.presentations[onScreen];
    if (shown.shownAt.msecsTo(now()) <= LateClickMs) {
        if (onScreen > 0 && !m_record.presentations.at(onScreen - 1).answered)
            answerLate(onScreen - 1);
        return;
    }
    fTargetClicked = true;
    if (shown.answered)
        return;
    shown.answered = true;
    shown.responseMs = shown.shownAt.msecsTo(now());
}

// The tick that took the presentation off screen has judged it already: a grid mark's miss is
// the last line of the report and of the miss list then, as nothing is written between ticks.
void TestRun::answerLate(int index)
{
    Presentation &shown = m_record.presentations[index];
    shown.answered = true;
    shown.late = true;
    shown.responseMs = shown.shownAt.msecsTo(now());
    if (shown.kind != PresentationKind::Grid)
        return;
    MemoReport.removeLast();
    LBoxErrPoints.removeLast();
    // Once the last grid mark has been judged, its retest is planned already; seen after all,
    // the cell is no miss to retest. It is not the presentation now on screen, which never
    // shows the cell of the tick before.
    m_endChecks.removeIf([&shown](const Presentation &check) {
        return check.kind == PresentationKind::Retest && check.column == shown.column &&
               check.row == shown.row;
    });
}

void TestRun::stop()
{
    if (fTesting && m_record.ending == TestEnding::Running) {
        m_record.ending = TestEnding::Stopped;
        m_record.end = now();
        if (!m_record.presentations.isEmpty())
            m_record.dropped = static_cast<int>(m_record.presentations.size()) - 1;
    }
    fTesting = false;
}

void TestRun::takeMisses(const LineList &misses)
{
    LBoxErrPoints = misses;
    m_record = TestRecord();
}

void TestRun::takeReport(const LineList &report)
{
    MemoReport = report;
    m_record = TestRecord();
}

void TestRun::takeKeptTest(const TestRecord &record, const LineList &report, const LineList &misses)
{
    m_record = record;
    MemoReport = report;
    LBoxErrPoints = misses;
}

void TestRun::BuildPresentationList(const TargetMask &mask, int columns, int rows, bool randomOrder)
{
    LBoxViewSrc = candidateEntries(mask, columns, rows);
    if (randomOrder)
        ShufflePoints(LBoxViewSrc, LBoxViewShaffled, m_random);
    else
        CopyPointsInOrder(LBoxViewSrc, LBoxViewShaffled);
}

void TestRun::writeSummary()
{
    MemoReport << summaryLine(static_cast<int>(LBoxErrPoints.size()));
}
