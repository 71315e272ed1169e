/*
 * Builds the history dialog and carries out its actions on the files chosen in the list. Entries
 * flow from the folder into the model and through the eye filter to the table. A selection travels
 * the other way: chosen() maps the table's rows back to entries, and the show, compare, delete and
 * export actions all start from it. The table sees only the filter, so its row numbers can differ
 * from the model's.
 */
#include "historywindow.h"

#include "app/platform.h"
#include "display/fonts.h"
#include "model/testpattern.h"
#include "results/comparewindow.h"
#include "results/historymodel.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton *addButton(QLayout *layout, const QString &name, const QString &caption,
                       QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press one
    // of them, DeleteButton included.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

HistoryWindow::HistoryWindow(Platform &platform, const Geometry &units,
                             const DateTimeFormats &formats, const QString &folder, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_units(units), m_folder(folder),
      m_model(new HistoryModel(formats, this)), m_filter(new HistoryFilter(this))
{
    setWindowTitle(QStringLiteral("履歴"));
    setFont(windowFont(12));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    EyeLabel = new QLabel(QStringLiteral("目(&Y):"), this);
    EyeLabel->setObjectName(QStringLiteral("EyeLabel"));
    top->addWidget(EyeLabel);
    EyeBox = new QComboBox(this);
    EyeBox->setObjectName(QStringLiteral("EyeBox"));
    EyeBox->addItem(QStringLiteral("すべて"));
    EyeBox->addItems(options::sideItems());
    EyeLabel->setBuddy(EyeBox);
    top->addWidget(EyeBox);
    top->addStretch();

    m_filter->setSourceModel(m_model);
    List = new QTableView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(m_filter);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setWordWrap(false);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setStretchLastSection(true);
    // Widths are taken from the first rows only: measuring every one of a long history would
    // hold up the opening of the window.
    List->horizontalHeader()->setResizeContentsPrecision(100);
    List->setSortingEnabled(true);
    // The proxy holds the sort column and order, so they outlast the model reset in reload() and a
    // list read again keeps the order the user chose.
    List->sortByColumn(HistoryModel::Date, Qt::DescendingOrder);
    layout->addWidget(List, 1);

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    ShowButton = addButton(buttons, QStringLiteral("ShowButton"), QStringLiteral("表示(&V)"), this);
    CompareButton =
        addButton(buttons, QStringLiteral("CompareButton"), QStringLiteral("比較(&C)"), this);
    DeleteButton =
        addButton(buttons, QStringLiteral("DeleteButton"), QStringLiteral("削除(&D)"), this);
    ExportButton =
        addButton(buttons, QStringLiteral("ExportButton"), QStringLiteral("書き出し(&E)..."), this);
    buttons->addStretch();
    CloseButton =
        addButton(buttons, QStringLiteral("CloseButton"), QStringLiteral("閉じる(&X)"), this);

    // activated comes only from a choice by the user, not from an index set in code.
    connect(EyeBox, &QComboBox::activated, this, &HistoryWindow::EyeBoxChange);
    connect(List, &QTableView::doubleClicked, this, &HistoryWindow::ShowClick);
    connect(ShowButton, &QPushButton::clicked, this, &HistoryWindow::ShowClick);
    connect(CompareButton, &QPushButton::clicked, this, &HistoryWindow::CompareClick);
    connect(DeleteButton, &QPushButton::clicked, this, &HistoryWindow::DeleteClick);
    connect(ExportButton, &QPushButton::clicked, this, &HistoryWindow::ExportClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the wiring above because it fills the model and then measures the columns of
    // List.
    reload();
    resize(760, 420);
}

HistoryWindow::~HistoryWindow() = default;

// Reads the folder anew and replaces every row, which also drops the selection. The widths are
// fitted afterwards because they depend on the new texts.
void HistoryWindow::reload()
{
    m_model->setEntries(listHistory(m_folder));
    List->resizeColumnsToContents();
}

// Gives copies of the entries, so the result stays valid when reload() replaces those in the
// model. It is empty when nothing is selected.
std::vector<HistoryEntry> HistoryWindow::chosen() const
{
    QModelIndexList rows = List->selectionModel()->selectedRows();
    // selectedRows() promises no order, so the rows are sorted here to hand the files on from top
    // to bottom as listed. This happens before the mapping, while the numbers are still those of
    // the table.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::vector<HistoryEntry> entries;
    // Each row is mapped to the source first: with the newest test on top, row 0 of the table may
    // be row 5 of the model, and entry() indexes without a bounds check.
    for (const QModelIndex &row : rows)
        entries.push_back(m_model->entry(m_filter->mapToSource(row).row()));
    return entries;
}

void HistoryWindow::ShowClick()
{
    const std::vector<HistoryEntry> entries = chosen();
    if (entries.empty()) {
        m_platform.showMessage(this, historytext::NothingChosenMessage.toString());
        return;
    }
    if (entries.size() > 1) {
        m_platform.showMessage(this, historytext::OneToShowMessage.toString());
        return;
    }
    emit showRequested(entries.front().path);
}

void HistoryWindow::CompareClick()
{
    QStringList paths;
    for (const HistoryEntry &entry : chosen())
        paths << entry.path;
    // The number of paths is not checked here; an empty list is passed on too.
    compareFiles(m_platform, this, m_units, paths);
}

void HistoryWindow::DeleteClick()
{
    const std::vector<HistoryEntry> entries = chosen();
    if (entries.empty()) {
        m_platform.showMessage(this, historytext::NothingChosenMessage.toString());
        return;
    }
    // Enter keeps the files: a destructive answer is never the default.
    if (m_platform.ask(this, historytext::deleteQuestion(static_cast<int>(entries.size())),
                       false, Platform::Answer::No) != Platform::Answer::Yes)
        return;
    // Stops at the first file that cannot be moved, so there is one message at most. If the second
    // of three fails, the first is already in the wastebasket and the third is untouched.
    for (const HistoryEntry &entry : entries) {
        QFile file(entry.path);
        if (!file.moveToTrash()) {
            m_platform.showMessage(this,
                                   historytext::deleteFailure(entry.fileName, file.errorString()));
            break;
        }
    }
    // Runs after a failure too, so that files moved before it leave the list.
    reload();
}

void HistoryWindow::ExportClick()
{
    const std::vector<HistoryEntry> entries = chosen();
    if (entries.empty()) {
        m_platform.showMessage(this, historytext::NothingChosenMessage.toString());
        return;
    }
    const QString folder = m_platform.folderName(this);
    // An empty name means there is no folder to write to, so the export ends without a message.
    if (folder.isEmpty())
        return;
    const HistoryCopy copy = copyHistoryFiles(entries, folder);
    // At most one message appears. An error takes precedence over skipped names, which are
    // reported only when no copy failed.
    if (!copy.error.isEmpty())
        m_platform.showMessage(this,
                               QStringLiteral("ファイルを保存できませんでした。\n") + copy.error);
    else if (!copy.skipped.isEmpty())
        m_platform.showMessage(this, historytext::skippedMessage(copy.skipped));
}

void HistoryWindow::EyeBoxChange()
{
    // The box has すべて ahead of the sides, so index 0 becomes -1 for both eyes, 1 becomes 0 for the
    // right and 2 becomes 1 for the left.
    m_filter->setEye(EyeBox->currentIndex() - 1);
}
