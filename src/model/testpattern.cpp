/*
 * Turns the option-box items into test settings and keeps a mark from being larger than a grid
 * cell. The columns and size lists match item by item, so comparing indices compares sizes: the
 * mark fits when the size index is at least the columns index. A choice in one box moves the other
 * when that rule would break, and the returned indices tell the caller what both boxes must show.
 */
#include "testpattern.h"

namespace options {

const QStringList &sideItems()
{
    static const QStringList items{QStringLiteral("右目"), QStringLiteral("左目")};
    return items;
}

const QStringList &regionItems()
{
    static const QStringList items{QStringLiteral("全体"), QStringLiteral("上側"),
                                   QStringLiteral("下側"), QStringLiteral("内側"),
                                   QStringLiteral("外側")};
    return items;
}

const QStringList &columnsItems()
{
    static const QStringList items{"8",  "12",  "16",  "20",  "40", "60",
                                   "80", "100", "120", "160", "200"};
    return items;
}

const QStringList &sizeItems()
{
    // Built from columnsItems() so that both lists keep the same order and length, which the index
    // comparisons below rely on.
    static const QStringList items = [] {
        QStringList list;
        for (const QString &columns : columnsItems())
            list << QStringLiteral("1/") + columns;
        return list;
    }();
    return items;
}

const QStringList &intervalItems()
{
    static const QStringList items{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    return items;
}

const QStringList &markItems()
{
    static const QStringList items{QStringLiteral("白"), QStringLiteral("灰１"),
                                   QStringLiteral("灰２")};
    return items;
}

int rowsForColumns(int columns)
{
    // Multiplying first keeps the integer division exact for every columns item, as all are
    // multiples of 4: 200 gives 150, just MaxRows.
    return columns * 3 / 4;
}

int columnsValue(const QString &item)
{
    return item.toInt();
}

int sizeValue(const QString &item)
{
    return item.mid(2, 5).toInt();
}

int intervalMsec(const QString &item)
{
    return item.toInt() * 1000;
}

QString columnsHint(int rows)
{
    return QStringLiteral("縦%1分割").arg(rows);
}

QImage markPattern(int brightnessIndex)
{
    const QRgb colour = brightnessIndex == 0   ? qRgb(255, 255, 255)
                        : brightnessIndex == 1 ? qRgb(192, 192, 192)
                                               : qRgb(128, 128, 128);
    QImage pattern(8, 8, QImage::Format_RGB32);
    // Odd x takes the colour and even x stays black, giving vertical stripes one pixel wide.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, x % 2 ? colour : qRgb(0, 0, 0));
    return pattern;
}

static void setColumns(TTestPattern &pattern, int columnsIndex)
{
    pattern.R_num = columnsValue(columnsItems().at(columnsIndex));
    pattern.L_num = rowsForColumns(pattern.R_num);
}

GridChange chooseColumns(TTestPattern &pattern, GridChoice boxes)
{
    setColumns(pattern, boxes.columnsIndex);
    // Going to 40 columns (index 4) with size 1/20 (index 3) moves the size to 1/40; a smaller
    // mark is left alone.
    if (boxes.sizeIndex < boxes.columnsIndex) {
        boxes.sizeIndex = boxes.columnsIndex;
        pattern.SizeIdx = sizeValue(sizeItems().at(boxes.sizeIndex));
    }
    return {boxes, true};
}

GridChange chooseSize(TTestPattern &pattern, GridChoice boxes)
{
    pattern.SizeIdx = sizeValue(sizeItems().at(boxes.sizeIndex));
    if (boxes.sizeIndex >= boxes.columnsIndex)
        return {boxes, false};
    // Size 1/12 (index 1) on 20 columns (index 3) brings the grid down to 12 columns and 9 rows.
    boxes.columnsIndex = boxes.sizeIndex;
    setColumns(pattern, boxes.columnsIndex);
    return {boxes, true};
}

} // namespace options
