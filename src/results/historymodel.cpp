/*
 * Turns history entries into a sortable table and filters it by eye. A cell has two values: a text
 * for display and, under SortRole, a raw value that the proxy compares, so that dates and figures
 * order by size and not by their wording. The filter reads entries straight from its source with
 * an unchecked cast, so that source has to be a HistoryModel.
 */
#include "historymodel.h"

#include <limits>

HistoryModel::HistoryModel(const DateTimeFormats &formats, QObject *parent)
    : QAbstractTableModel(parent), m_formats(formats)
{
}

void HistoryModel::setEntries(std::vector<HistoryEntry> entries)
{
    // The reset invalidates every index taken earlier and clears the selection of attached views.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const HistoryEntry &e = entry(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Date:
            return historytext::date(e, m_formats);
        case Eye:
            return historytext::eye(e);
        case Test:
            return historytext::test(e);
        case Result:
            return historytext::figure(e);
        case Reliability:
            return historytext::reliability(e);
        case Stopped:
            return historytext::stopped(e);
        case File:
            return e.fileName;
        }
        return {};
    }
    if (role != SortRole)
        return {};
    // A file that cannot be read sorts below every test, whichever the column.
    constexpr qint64 Below = std::numeric_limits<qint64>::min();
    switch (index.column()) {
    case Date:
        return e.readable ? e.start.toMSecsSinceEpoch() : Below;
    case Eye:
        return e.readable ? qint64(e.side) : Below;
    case Test:
        // Columns weigh 1000, so grids order by columns first and rows second: 8×6 gives 8006 and
        // 10×5 gives 10005. This holds while rows stay below 1000.
        return e.readable ? qint64(e.columns) * 1000 + e.rows : Below;
    case Result:
        // This column compares doubles, so its lowest value is negative infinity instead of the
        // integer Below.
        return e.readable ? e.figure : -std::numeric_limits<double>::infinity();
    case Reliability:
        // Checks off gives 0, passed 1 and failed 2, so an ascending sort puts failed tests last.
        return e.readable ? qint64(!e.checksOn ? 0 : e.reliabilityFailed ? 2 : 1) : Below;
    case Stopped:
        return e.readable ? qint64(e.stopped) : Below;
    case File:
        return e.fileName;
    }
    return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return historytext::columnTitles().value(section);
}

HistoryFilter::HistoryFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(HistoryModel::SortRole);
}

void HistoryFilter::setEye(int side)
{
    m_eye = side;
    // The proxy remembers which rows passed, so a new eye shows only once the filter is
    // invalidated.
    invalidateFilter();
}

bool HistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *history = static_cast<const HistoryModel *>(sourceModel());
    const HistoryEntry &e = history->entry(sourceRow);
    // Side 0 is also the field's default, so without the readable test an unreadable file could
    // pass for a right eye.
    return m_eye < 0 || !e.readable || e.side == m_eye;
}
