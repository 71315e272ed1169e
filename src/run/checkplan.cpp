#include "checkplan.h"

#include <algorithm>
#include <numeric>
#include <vector>

int checkBlocks(int gridMarks)
{
    return (gridMarks + CheckBlockSize - 1) / CheckBlockSize;
}

QList<PresentationKind> mixInChecks(int gridMarks, std::mt19937 &random)
{
    QList<PresentationKind> kinds;
    kinds.reserve(gridMarks + 2 * checkBlocks(gridMarks));
    for (int first = 0; first < gridMarks; first += CheckBlockSize) {
        const int marks = std::min(CheckBlockSize, gridMarks - first);
        QList<PresentationKind> block(marks, PresentationKind::Grid);
        // Inserting one into marks + 1 gaps and the other into the marks + 2 gaps then left
        // makes every pair of places equally likely, the two checks next to each other too.
        block.insert(std::uniform_int_distribution<int>(0, marks)(random),
                     PresentationKind::Fixation);
        block.insert(std::uniform_int_distribution<int>(0, marks + 1)(random),
                     PresentationKind::Blank);
        kinds << block;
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

double fixationMarkEdge(double widthCm, int sizeIdx)
{
    return std::min(widthCm / sizeIdx, widthCm / 20);
}
