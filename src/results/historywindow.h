#pragma once

#include "display/geometry.h"
#include "results/history.h"
#include "results/report.h"

#include <QDialog>

#include <vector>

class HistoryFilter;
class HistoryModel;
class Platform;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

/// The history window: the kept tests, newest first, sortable by column and filtered by eye,
/// with 表示, 比較, 削除 and 書き出し on the chosen ones.
class HistoryWindow : public QDialog
{
    Q_OBJECT
public:
    /// A window listing the history in folder, dates in formats; dialogs go through platform,
    /// and the comparison is drawn with the screen's resolution from units.
    HistoryWindow(Platform &platform, const Geometry &units, const DateTimeFormats &formats,
                  const QString &folder, QWidget *parent);
    ~HistoryWindow() override;

    /// Reads the folder again and lists what it holds.
    void reload();
    /// The chosen entries, in the order listed.
    std::vector<HistoryEntry> chosen() const;
    /// The list as shown: sorted and filtered.
    const HistoryFilter &listed() const { return *m_filter; }

    QLabel *EyeLabel;
    QComboBox *EyeBox; ///< すべて, 右目, 左目
    QTableView *List;
    QPushButton *ShowButton;
    QPushButton *CompareButton;
    QPushButton *DeleteButton;
    QPushButton *ExportButton;
    QPushButton *CloseButton;

signals:
    /// The user asked to see the test kept in the file at path as it was at its end.
    void showRequested(const QString &path);

public slots:
    /// Asks for the one chosen test to be shown.
    void ShowClick();
    /// Compares the chosen tests.
    void CompareClick();
    /// Asks, then moves the chosen files to the wastebasket.
    void DeleteClick();
    /// Asks for a folder and copies the chosen files into it.
    void ExportClick();
    /// Lists only the tests of the eye chosen in EyeBox.
    void EyeBoxChange();

private:
    Platform &m_platform;
    const Geometry &m_units;
    QString m_folder;
    HistoryModel *m_model;
    HistoryFilter *m_filter;
};
