/*
 * Shows the lines of a CScalesDownload in a read-only table and turns the user's actions into
 * signals. The download's linesReset, lineChanged and finished signals drive ShowAll, ShowLine and
 * ShowRunning, which rewrite the rows and button states from the model's accessors. Writing a tick
 * from the model also fires itemChanged. m_filling marks those writes, so only a tick made by the
 * user is passed on as tickChanged.
 */
#include "ui/CScalesPanel.h"

#include "app/StringTable.h"
#include "download/CScalesDownload.h"
#include "download/DownloadLabels.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

CScalesPanel::CScalesPanel(const CScalesDownload& download, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_model(download)
{
    setWindowTitle(LoadString(StringId::ScalesPanelTitle));
    m_lines = new QTableWidget(0, kColumnCount, this);
    m_lines->setHorizontalHeaderLabels({LoadString(StringId::ScaleName), LoadString(StringId::ScaleRows),
                                        LoadString(StringId::ScaleTimeLeft), LoadString(StringId::ScaleResult)});
    m_lines->horizontalHeader()->setSectionResizeMode(kResultColumn, QHeaderView::Stretch);
    m_lines->verticalHeader()->hide();
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only one row can be selected at a time, so the first selected range ChosenLine reads is the
    // whole selection.
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell text is editable; the only thing the user can change is the name cell's tick, whose
    // flags ShowLine sets.
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_download = new QPushButton(LoadString(StringId::DownloadToScales), this);
    m_stop = new QPushButton(LoadString(StringId::DownloadStop), this);
    connect(m_download, &QPushButton::clicked, this, &CScalesPanel::downloadRequested);
    connect(m_stop, &QPushButton::clicked, this, &CScalesPanel::stopRequested);
    connect(m_lines, &QTableWidget::itemSelectionChanged, this, [this] { Q_EMIT lineChosen(ChosenLine()); });
    connect(m_lines, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only the name column carries a tick; changes to text in the other cells are ignored.
        if (!m_filling && item->column() == kNameColumn)
            Q_EMIT tickChanged(item->row(), item->checkState() == Qt::Checked);
    });
    connect(&download, &CScalesDownload::linesReset, this, &CScalesPanel::ShowAll);
    connect(&download, &CScalesDownload::lineChanged, this, &CScalesPanel::ShowLine);
    connect(&download, &CScalesDownload::finished, this, &CScalesPanel::ShowRunning);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_download);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lines);
    layout->addLayout(buttons);
    // Fills the rows before the first show, so the panel opens with the download's current lines.
    ShowAll();
    resize(560, 220);
}

int CScalesPanel::ChosenLine() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_lines->selectedRanges();
    // Returns the top row of the first selected range, or -1 when nothing is selected.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void CScalesPanel::ShowAll()
{
    {
        // The table's signals are blocked while the rows are emptied and resized, so no stray
        // tickChanged or lineChosen about vanished rows goes out. The selection is announced once
        // at the end instead.
        const QSignalBlocker quiet(m_lines);
        m_lines->clearContents();
        m_lines->setRowCount(m_model.LineCount());
    }
    for (int line = 0; line < m_model.LineCount(); ++line)
        ShowLine(line);
    m_lines->resizeColumnToContents(kNameColumn);
    ShowRunning();
    Q_EMIT lineChosen(ChosenLine());
}

void CScalesPanel::ShowLine(int line)
{
    // A line outside the rows shown is ignored, for example one reported before linesReset has
    // resized the table.
    if (line < 0 || line >= m_lines->rowCount())
        return;
    m_filling = true;
    // Returns the cell's item, or creates one that can be selected but not edited. Each cell's
    // item is thus made once and reused by later updates.
    const auto cell = [this, line](int column) {
        QTableWidgetItem* item = m_lines->item(line, column);
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_lines->setItem(line, column, item);
        }
        return item;
    };
    const bool sending = m_model.State(line) == CScalesDownload::EState::Sending;
    QTableWidgetItem* name = cell(kNameColumn);
    name->setText(m_model.Scale(line).name);
    name->setToolTip(m_model.Scale(line).port);
    // A scale's tick stays as it is while its download runs.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (sending ? Qt::NoItemFlags : Qt::ItemIsUserCheckable));
    name->setCheckState(m_model.Scale(line).ticked ? Qt::Checked : Qt::Unchecked);
    // An Idle line's rows cell stays blank; the done-of-total text appears once the line has left
    // Idle.
    const bool loaded = m_model.State(line) != CScalesDownload::EState::Idle;
    cell(kRowsColumn)
        ->setText(loaded ? DownloadLabels::RowsDone(m_model.RowsDone(line), m_model.RowsTotal(line)) : QString());
    // With no time estimate the cell is left blank.
    const std::optional<qint64> left = m_model.MsLeft(line);
    cell(kTimeLeftColumn)->setText(left ? DownloadLabels::TimeLeft(*left) : QString());
    QTableWidgetItem* result = cell(kResultColumn);
    result->setText(m_model.ResultText(line));
    result->setToolTip(m_model.Reason(line));
    m_filling = false;
    // A line that is sending means a download is running, so the buttons are switched now rather
    // than at finished.
    if (sending)
        ShowRunning();
}

void CScalesPanel::ShowRunning()
{
    // The two buttons are always opposite: Stop is enabled exactly when IsSending reports a
    // download, and Download exactly when it does not.
    const bool running = m_model.IsSending();
    m_download->setEnabled(!running);
    m_stop->setEnabled(running);
}
