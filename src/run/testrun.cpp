#include "testrun.h"

#include "model/presentationlist.h"

void TestRun::start(const TargetMask &mask, const TestStart &setup)
{
    BuildPresentationList(mask, setup.columns, setup.rows, setup.randomOrder);
    // The first tick has no mark to judge: it must not count as a miss.
    fTargetClicked = true;
    sTargetPos.clear();
    MemoReport.clear();
    LBoxErrPoints.clear();
    MemoReport << headerLines(setup.header, setup.formats);
    fTesting = true;
}

TickOutcome TestRun::tick()
{
    return judgeAndAdvance(fTargetClicked, sTargetPos, LBoxViewShaffled, MemoReport, LBoxErrPoints);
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
