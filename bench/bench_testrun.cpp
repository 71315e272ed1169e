// Times whole tests of a 200 by 150 grid (30000 marks) through TestRun with its steady clock,
// the user clicking every other tick: with the checks off and on, beside the bare judging of
// the marks and taking them from the queue, which was all a tick did before the test record.
// Prints the time of one tick, to be set against the shortest interval of 1000 ms.

#include "benchsupport.h"
#include "model/presentationlist.h"
#include "model/targetmask.h"
#include "run/presentationrun.h"
#include "run/testrun.h"

#include <QStringList>

#include <cstdio>

namespace {

constexpr int Columns = MaxColumns;
constexpr int Rows = MaxRows;
constexpr int Warmup = 1;
constexpr int Rounds = 9;

TestStart setupOf(bool checks)
{
    TestStart setup;
    setup.columns = Columns;
    setup.rows = Rows;
    setup.header = {
        QStringLiteral("右目"), QDateTime::currentDateTime(), 32.17, 24.13, Columns, Rows,
        QStringLiteral("白"),   QStringLiteral("1/20")};
    setup.formats = {QStringLiteral("yyyy/MM/dd"), QStringLiteral("H:mm:ss")};
    setup.sizeIdx = 20;
    setup.reliabilityChecks = checks;
    return setup;
}

int runTest(TestRun &run, const TargetMask &mask, bool checks)
{
    run.start(mask, setupOf(checks));
    int ticks = 0;
    for (TickOutcome tick = run.tick(); !tick.ended; tick = run.tick())
        if (++ticks % 2 == 0)
            run.respond();
    run.stop();
    return ticks + 1;
}

} // namespace

int main()
{
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, Columns, Rows);
    TestRun off;
    TestRun on;
    off.seed(20240415);
    on.seed(20240415);
    QStringList order;
    {
        std::mt19937 random(20240415);
        QStringList candidates = candidateEntries(mask, Columns, Rows);
        ShufflePoints(candidates, order, random);
    }
    int ticksOff = 0;
    int ticksOn = 0;
    const std::vector<bench::Work> works{
        {"bare judging and queue, no record",
         [&] {
             QStringList queue = order;
             QString onScreen;
             LineList report;
             LineList misses;
             bool clicked = true;
             int ticks = 0;
             for (;;) {
                 judgeMark(clicked, onScreen, report, misses);
                 if (advanceMark(onScreen, queue).ended)
                     break;
                 if (++ticks % 2 == 0)
                     clicked = true;
             }
         }},
        {"TestRun, checks off", [&] { ticksOff = runTest(off, mask, false); }},
        {"TestRun, checks on", [&] { ticksOn = runTest(on, mask, true); }},
    };
    std::printf("whole tests of %dx%d marks, %d rounds, order rotated per round\n", Columns, Rows,
                Rounds);
    const bench::Timings t = bench::timeRounds(works, Warmup, Rounds);
    bench::printTimes(works, t);
    const int ticks[] = {Columns * Rows + 1, ticksOff, ticksOn};
    for (size_t w = 0; w < works.size(); ++w)
        std::printf("  %-50s %6d ticks, %7.3f us a tick (wall), %7.3f us (CPU)\n", works[w].name,
                    ticks[w], 1000 * bench::median(t.wall[w]) / ticks[w],
                    1000 * bench::median(t.cpu[w]) / ticks[w]);
    bench::printRatio("TestRun checks off / bare", t, 1, 0);
    return 0;
}
