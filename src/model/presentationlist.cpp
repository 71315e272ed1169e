#include "presentationlist.h"

#include "textnumbers.h"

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

void ShufflePoints(QStringList &candidates, QStringList &queue, std::mt19937 &random)
{
    queue.clear();
    const int n = static_cast<int>(candidates.size());
    queue.reserve(n);
    for (int k = 0; k < n; ++k) {
        // One draw from the candidates still left; the ones behind it move up.
        std::uniform_int_distribution<int> pick(0, n - k - 1);
        const int i = pick(random);
        queue << candidates.takeAt(i);
    }
}

void CopyPointsInOrder(QStringList &candidates, QStringList &queue)
{
    queue = candidates;
    candidates.clear();
}
