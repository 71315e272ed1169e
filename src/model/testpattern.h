#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

/// The settings of one test, held by the main window as myTestPattern.
struct TTestPattern
{
    bool fExec = true;
    int R_num = 20;   ///< grid columns
    int L_num = 15;   ///< grid rows, always R_num * 3 / 4
    int SizeIdx = 50; ///< a mark's edge is the test-area width divided by this
    int MarkType = 1;
    int msec_Interval = 2000; ///< interval between two marks, in milliseconds
    int Region = 0;
};

namespace options {

/// Items of the six option boxes on the tool bar, in list order.
const QStringList &sideItems();
const QStringList &regionItems();
const QStringList &columnsItems();
const QStringList &sizeItems();
const QStringList &intervalItems();
const QStringList &markItems();

/// Items selected when the program starts.
constexpr int DefaultSide = 0;
constexpr int DefaultRegion = 0;
constexpr int DefaultColumns = 3;
constexpr int DefaultSize = 3;
constexpr int DefaultInterval = 1;
constexpr int DefaultMark = 0;

/// Grid rows for a number of grid columns (columns * 3 div 4).
int rowsForColumns(int columns);
/// Number of grid columns that a columns item stands for ("20" gives 20).
int columnsValue(const QString &item);
/// Denominator that a size item stands for: its characters from the third on ("1/20" gives 20).
int sizeValue(const QString &item);
/// Interval of an interval item, in milliseconds ("2" gives 2000).
int intervalMsec(const QString &item);
/// Hint of the columns box for a number of rows ("縦15分割").
QString columnsHint(int rows);

/// The 8 by 8 striped mark pattern of a brightness index (0 white, 1 light grey, else grey).
QImage markPattern(int brightnessIndex);

/// Selected indices of the columns and size boxes, which are aligned item by item.
struct GridChoice
{
    int columnsIndex;
    int sizeIndex;
};

/// What a choice in the columns or size box leads to.
struct GridChange
{
    GridChoice boxes; ///< the indices the two boxes show afterwards
    bool gridChanged; ///< R_num and L_num were rewritten: the mask is rebuilt and redrawn
};

/// The user picked a columns item: R_num, L_num follow, and the size box follows when it
/// would allow a mark larger than a cell. The grid always counts as changed.
GridChange chooseColumns(TTestPattern &pattern, GridChoice boxes);

/// The user picked a size item: SizeIdx follows, and the columns box follows when the mark
/// would be larger than a cell.
GridChange chooseSize(TTestPattern &pattern, GridChoice boxes);

} // namespace options
