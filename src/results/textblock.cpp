/*
 * Draws or only measures word-wrapped text, with the same flags and width in both so the heights
 * agree.
 */
#include "results/textblock.h"

#include <QPainter>
#include <QString>

int textBlock(QPainter &painter, int x, int y, int width, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The 1 << 20 height leaves the width as the practical limit.
    QRect used;
    painter.drawText(QRect(x, y, width, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     text, &used);
    return used.height();
}

int textBlockHeight(const QPainter &painter, int width, const QString &text)
{
    if (text.isEmpty())
        return 0;
    return painter.fontMetrics()
        .boundingRect(QRect(0, 0, width, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      text)
        .height();
}
