#pragma once

#include "results/history.h"
#include "results/report.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

/// The history as a table: one row per file, the columns of historytext::columnTitles(). The
/// display role holds the texts, SortRole what a column sorts by: the start, not its text.
class HistoryModel : public QAbstractTableModel
{
public:
    enum Column
    {
        Date,
        Eye,
        Test,
        Result,
        Reliability,
        Stopped,
        File,
        ColumnCount
    };
    /// The role whose values a column sorts by.
    static constexpr int SortRole = Qt::UserRole;

    /// An empty history whose dates are shown in formats.
    explicit HistoryModel(const DateTimeFormats &formats, QObject *parent = nullptr);

    /// Shows entries, one row each, in their order.
    void setEntries(std::vector<HistoryEntry> entries);
    /// The entry of a row of this model.
    const HistoryEntry &entry(int row) const { return m_entries[size_t(row)]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    DateTimeFormats m_formats;
    std::vector<HistoryEntry> m_entries;
};

/// The history as the window lists it: sorted by HistoryModel::SortRole, newest first at the
/// start, and filtered by eye. A file that cannot be read has no eye and stays under every
/// filter.
class HistoryFilter : public QSortFilterProxyModel
{
public:
    explicit HistoryFilter(QObject *parent = nullptr);

    /// Lists only the tests of side (0 right eye, 1 left eye), or of both for -1.
    void setEye(int side);
    /// The eye listed, -1 for both.
    int eye() const { return m_eye; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_eye = -1;
};
