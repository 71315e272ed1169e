#include "testrun.h"

#include "model/gridcell.h"
#include "model/presentationlist.h"
#include "run/checkplan.h"

TestRun::TestRun() : m_clock([] { return QDateTime::currentDateTime(); })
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
    // The report's moment, so that the record and the report name the same start.
    m_record.start = withFixedOffset(setup.header.when);
    m_record.plannedMarks = static_cast<int>(LBoxViewShaffled.size());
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
        if (!m_endChecks.isEmpty())
            return show(m_endChecks.first().kind, area);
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
        drawDistinct(checkBlocks(gridMarks), static_cast<int>(answered.size()), m_checkRandom);
    for (int i : picks)
        m_endChecks << answered.at(i);
    m_endChecks << missed;
}

TickOutcome TestRun::show(PresentationKind kind, const QSizeF &areaCm)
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
        shown = m_endChecks.takeFirst();
        outcome.column = shown.column;
        outcome.row = shown.row;
        break;
    }
    const TestSettings &settings = m_record.settings;
    if (kind == PresentationKind::Fixation) {
        // The calibration found the blind spot at this distance from the cross; a resize moves
        // the cross to the new centre, and the blind spot with it.
        outcome.placeCm = blindSpotCentre(m_record.widthCm, m_record.heightCm, settings.side) +
                          QPointF((areaCm.width() - m_record.widthCm) / 2,
                                  (areaCm.height() - m_record.heightCm) / 2);
        outcome.edgeCm = fixationMarkEdge(m_record.widthCm, settings.sizeIdx);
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
    fTargetClicked = true;
    if (!fTesting || m_record.ending != TestEnding::Running || m_record.presentations.isEmpty())
        return;
    Presentation &onScreen = m_record.presentations.last();
    if (onScreen.answered)
        return;
    onScreen.answered = true;
    onScreen.responseMs = onScreen.shownAt.msecsTo(now());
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
