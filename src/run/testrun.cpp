#include "testrun.h"

#include "model/presentationlist.h"

void TestRun::start(const TargetMask &mask, const TestStart &setup)
{
    LBoxViewSrc = candidateEntries(mask, setup.columns, setup.rows);
    if (setup.randomOrder)
        ShufflePoints(LBoxViewSrc, LBoxViewShaffled, m_random);
    else
        CopyPointsInOrder(LBoxViewSrc, LBoxViewShaffled);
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

void TestRun::stop()
{
    fTesting = false;
    MemoReport << summaryLine(static_cast<int>(LBoxErrPoints.size()));
}
