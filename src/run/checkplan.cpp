#include "checkplan.h"

#include <algorithm>
#include <numeric>
#include <vector>

int checksPerKind(int gridMarks)
{
    if (gridMarks <= 0)
        return 0;
    return MinimumJudgedChecks * std::max(1, (gridMarks + 150) / 300);
}

namespace {

// One stretch of marks grid marks with one Fixation and one Blank at random places; a stretch
// that would begin with a Fixation right after one is drawn again (it holds a Blank, so some
// order of it never does).
QList<PresentationKind> stretch(int marks, bool afterFixation, std::mt19937 &random)
{
    for (;;) {
        QList<PresentationKind> ticks(marks, PresentationKind::Grid);
        // Inserting one into marks + 1 gaps and the other into the marks + 2 gaps then left
        // makes every pair of places equally likely, the two checks next to each other too.
        ticks.insert(std::uniform_int_distribution<int>(0, marks)(random),
                     PresentationKind::Fixation);
        ticks.insert(std::uniform_int_distribution<int>(0, marks + 1)(random),
                     PresentationKind::Blank);
        if (!afterFixation || ticks.first() != PresentationKind::Fixation)
            return ticks;
    }
}

} // namespace

QList<PresentationKind> mixInChecks(int gridMarks, std::mt19937 &random)
{
    const int stretches = checksPerKind(gridMarks);
    QList<PresentationKind> kinds;
    kinds.reserve(gridMarks + 2 * stretches);
    for (int i = 0; i < stretches; ++i) {
        // Stretch i takes the grid marks from i * gridMarks / stretches on, rounded down, so
        // that their lengths differ by one at most.
        const qint64 first = qint64(i) * gridMarks / stretches;
        const qint64 next = qint64(i + 1) * gridMarks / stretches;
        const bool afterFixation = !kinds.isEmpty() && kinds.last() == PresentationKind::Fixation;
        kinds << stretch(static_cast<int>(next - first), afterFixation, random);
    }
    return kinds;
}

QList<int> drawDistinct(int count, int n, std::mt19937 &random)
{
    std::vector<int> left(static_cast<size_t>(std::max(n, 0)));
    std::iota(left.begin(), left.end(), 0);
    const int drawn = std::clamp(count, 0, std::max(n, 0));
    QList<int> result;
    result.reserve(drawn);
    for (int k = 0; k < drawn; ++k) {
        const int j = std::uniform_int_distribution<int>(k, n - 1)(random);
        std::swap(left[k], left[j]);
        result << left[k];
    }
    return result;
}

double fixationMarkEdge(double widthCm)
{
    return calibrationSquareEdge(widthCm);
}
