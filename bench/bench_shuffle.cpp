// Times building the random order of a 200 by 150 grid (30000 cells) with ShufflePoints beside
// std::shuffle of the same list, and beside the former way of deleting each drawn entry from
// the candidate list, which kept the same order in O(n^2). Each work starts from the same
// candidate list and leaves the order in a queue and the candidates empty, as a test start does.

#include "benchsupport.h"
#include "model/presentationlist.h"
#include "model/targetmask.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int Columns = MaxColumns;
constexpr int Rows = MaxRows;
constexpr int Warmup = 2;
constexpr int Rounds = 21;

void formerShuffle(QStringList &candidates, QStringList &queue, std::mt19937 &random)
{
    queue.clear();
    const int n = static_cast<int>(candidates.size());
    queue.reserve(n);
    for (int k = 0; k < n; ++k) {
        std::uniform_int_distribution<int> pick(0, n - k - 1);
        queue << candidates.takeAt(pick(random));
    }
}

} // namespace

int main()
{
    TargetMask mask = emptyMask();
    CheckAllTargets(mask, Columns, Rows);
    const QStringList rowOrder = candidateEntries(mask, Columns, Rows);

    // Same seed for the Fenwick and the former way: their orders must agree, round by round.
    std::mt19937 ours(20240415), former(20240415), standard(20240415);
    QStringList oursQueue, formerQueue, standardQueue;
    const std::vector<bench::Work> works{
        {"std::shuffle of the list",
         [&] {
             QStringList candidates = rowOrder;
             standardQueue = candidates;
             std::shuffle(standardQueue.begin(), standardQueue.end(), standard);
             candidates.clear();
         }},
        {"ShufflePoints (Fenwick tree)",
         [&] {
             QStringList candidates = rowOrder;
             ShufflePoints(candidates, oursQueue, ours);
         }},
        {"former: delete each drawn entry",
         [&] {
             QStringList candidates = rowOrder;
             formerShuffle(candidates, formerQueue, former);
         }},
    };
    std::printf("random order of %lld cells (%dx%d grid), %d rounds, order rotated per round\n",
                static_cast<long long>(rowOrder.size()), Columns, Rows, Rounds);
    const bench::Timings t = bench::timeRounds(works, Warmup, Rounds);
    // Every work ran as often; the last orders drawn from equal generators must be equal.
    if (oursQueue != formerQueue || oursQueue.size() != rowOrder.size()) {
        std::fprintf(stderr, "ShufflePoints and the former way gave different orders\n");
        return EXIT_FAILURE;
    }
    bench::printTimes(works, t);
    bench::printRatio("ShufflePoints / std::shuffle", t, 1, 0);
    bench::printRatio("former / ShufflePoints", t, 2, 1);
    return 0;
}
