#include "presentationlist.h"

#include "textnumbers.h"

#include <utility>
#include <vector>

QString queueEntry(int column, int row)
{
    return QStringLiteral("%1%2").arg(column, 4).arg(row, 4);
}

bool parseQueueEntry(const QString &entry, int *column, int *row)
{
    const QStringView text(entry);
    return parseLeadingSpaceInt(text.mid(0, 4), column) &&
           parseLeadingSpaceInt(text.mid(4, 4), row);
}

QStringList candidateEntries(const TargetMask &mask, int columns, int rows)
{
    QStringList entries;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (mask[c][r])
                entries << queueEntry(c, r);
    return entries;
}

// The draw-and-delete rule is kept, so that a generator in a given state gives the same order
// as deleting each drawn entry from the list did; but deleting from the middle of a list of
// 30000 entries moved the rest up each time. The candidates stay where they are instead, and a
// Fenwick tree over "still left" flags finds the i-th one left in O(log n). A drawn candidate is
// moved out rather than copied, since the list is emptied at the end anyway.
void ShufflePoints(QStringList &candidates, QStringList &queue, std::mt19937 &random)
{
    queue.clear();
    const int n = static_cast<int>(candidates.size());
    queue.reserve(n);
    // counts[p], 1-based, holds how many of the candidates p - lowbit(p) + 1 to p are left;
    // with every candidate left, that is lowbit(p).
    std::vector<int> counts(static_cast<size_t>(n) + 1);
    for (int p = 1; p <= n; ++p)
        counts[p] = p & -p;
    int topStep = 1;
    while (topStep * 2 <= n)
        topStep *= 2;
    for (int k = 0; k < n; ++k) {
        std::uniform_int_distribution<int> pick(0, n - k - 1);
        int left = pick(random);
        // Down from the largest power of two: pos ends as the last position up to which no more
        // candidates are left than the number drawn, so the drawn one is the next, index pos.
        int pos = 0;
        for (int step = topStep; step > 0; step /= 2) {
            const int next = pos + step;
            if (next <= n && counts[next] <= left) {
                pos = next;
                left -= counts[next];
            }
        }
        queue.emplaceBack(std::move(candidates[pos]));
        for (int p = pos + 1; p <= n; p += p & -p)
            --counts[p];
    }
    candidates.clear();
}

void CopyPointsInOrder(QStringList &candidates, QStringList &queue)
{
    queue = candidates;
    candidates.clear();
}
