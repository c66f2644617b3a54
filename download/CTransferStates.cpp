/*
 * Keeps, by grid row id, the last state a download gave each row, taking it from a session's
 * started, rowTransferred and finished signals (Follow), and serves it as the grid's row marks
 * while the grid has chosen this object. Keying by row id rather than by index is what lets states
 * follow sorted rows. When a download fails at a row it keeps that row's id and the line and
 * layout the download ran with; ResumeRow and ResumeRowFor compare against these to decide whether
 * the next download may start there. Replacing the rows, changing columns or changing the layout
 * clears everything; editing cells clears only those rows.
 */
#include "download/CTransferStates.h"

#include "download/CDownloadSession.h"
#include "download/CRowChecks.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"

namespace {

ERowMark MarkOf(ETransferState state)
{
    switch (state) {
    case ETransferState::Acknowledged: return ERowMark::Done;
    case ETransferState::Refused: return ERowMark::Failed;
    case ETransferState::NoAnswer: return ERowMark::Unanswered;
    case ETransferState::NotSent: return ERowMark::Pending;
    }
    // Every enumerator returns above; only a value outside the enum gets here.
    Q_UNREACHABLE();
}

} // namespace

CTransferStates::CTransferStates(CGridModel& grid, const CPluTable& table, const CRowChecks& checks, QObject* parent,
                                 EShown shown)
    : QObject(parent)
    , m_grid(grid)
    , m_table(table)
    , m_checks(checks)
{
    // After these the row ids or the columns no longer match what was sent, so all states and the
    // failed row go.
    connect(&m_grid, &QAbstractItemModel::modelReset, this, &CTransferStates::Clear);
    connect(&m_grid, &QAbstractItemModel::columnsInserted, this, &CTransferStates::Clear);
    connect(&m_grid, &QAbstractItemModel::columnsRemoved, this, &CTransferStates::Clear);
    connect(&table, &CPluTable::modeChanged, this, &CTransferStates::Clear);
    connect(&m_grid, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // Marks and tooltips change without the cells; renumbering changes only Sr.No., which is not sent.
                const bool texts = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole);
                // A change whose range ends at the Sr.No. column is taken for a renumbering and
                // keeps the states.
                const bool onlySrNo = bottomRight.column() == CPluTable::kSrNoColumn;
                if (texts && !onlySrNo)
                    OnCellsChanged(topLeft.row(), bottomRight.row());
            });
    // With WhenChosen the states are still kept, but shown only once ShowOnGrid is called.
    if (shown == EShown::OnGrid)
        m_grid.SetRowMarks(this);
}

CTransferStates::~CTransferStates()
{
    // The grid's marks are let go only while they are still this object's; another scale's states
    // may be the ones shown.
    if (IsShown())
        m_grid.SetRowMarks(nullptr);
}

void CTransferStates::ShowOnGrid() const
{
    m_grid.SetRowMarks(this);
    // Every row is repainted, since the marks shown come from another source until now.
    m_grid.NotifyRowMarksChanged(0, m_grid.RowCount() - 1);
}

bool CTransferStates::IsShown() const
{
    return m_grid.RowMarks() == this;
}

void CTransferStates::NotifyMarksChanged(int firstRow, int lastRow)
{
    if (IsShown())
        m_grid.NotifyRowMarksChanged(firstRow, lastRow);
}

void CTransferStates::Follow(const CDownloadSession& session)
{
    connect(&session, &CDownloadSession::started, this, [this, &session](int firstRow, int rowCount) {
        // The line is taken when the download starts, so OnFinished can record the layout it
        // actually ran with.
        m_startedLine = LineOf(session.Request());
        OnStarted(firstRow, rowCount);
    });
    connect(&session, &CDownloadSession::rowTransferred, this, &CTransferStates::OnRowTransferred);
    connect(&session, &CDownloadSession::finished, this, [this, &session](bool success, int failedRow, const QString&) {
        OnFinished(success, failedRow, session.Request());
    });
}

std::optional<ETransferState> CTransferStates::State(int row) const
{
    if (row < 0 || row >= m_grid.RowCount())
        return std::nullopt;
    const auto found = m_states.find(m_grid.RowId(row));
    if (found == m_states.end())
        return std::nullopt;
    return found->second;
}

int CTransferStates::ResumeRow() const
{
    if (m_failedRowId == 0)
        return -1;
    // A failing first row (failedRow 0) leaves nothing to go on from, and a row whose id is gone
    // gives no row; the checks must cover every grid row so Skipped rows can be told apart.
    // Example: row 0 Skipped, row 1 Acknowledged, failed at row 2 gives 2; an edit to row 1 erases
    // its state and gives -1.
    const int failedRow = m_grid.RowOfId(m_failedRowId);
    if (failedRow <= 0 || m_checks.RowCount() != m_grid.RowCount())
        return -1;
    bool anyAcknowledged = false;
    for (int row = 0; row < failedRow; ++row) {
        if (m_checks.Check(row).outcome == EPluRecordOutcome::Skipped)
            continue;
        if (State(row) != ETransferState::Acknowledged)
            return -1;
        anyAcknowledged = true;
    }
    return anyAcknowledged ? failedRow : -1;
}

int CTransferStates::ResumeRowFor(const SDownloadRequest& next) const
{
    const SLine line = LineOf(next);
    // The port is compared by its stable name, so an adapter that came back under another device
    // path still matches.
    const bool same = line.port == m_failedLine.port && line.baudRate == m_failedLine.baudRate &&
                      line.textCodePage == m_failedLine.textCodePage && line.pluMode == m_failedLine.pluMode &&
                      line.limitMode == m_failedLine.limitMode;
    return same ? ResumeRow() : -1;
}

CTransferStates::SLine CTransferStates::LineOf(const SDownloadRequest& request) const
{
    // The layout comes from the table as it is now, not from the request.
    return {request.portName.isEmpty() ? request.devicePath : request.portName,
            request.devicePath,
            request.baudRate,
            request.textCodePage,
            m_table.PluMode(),
            m_table.LimitMode()};
}

bool CTransferStates::AllAcknowledged() const
{
    // Same rule as ResumeRow, but over every row of the grid.
    if (m_checks.RowCount() != m_grid.RowCount())
        return false;
    bool anyAcknowledged = false;
    for (int row = 0; row < m_grid.RowCount(); ++row) {
        if (m_checks.Check(row).outcome == EPluRecordOutcome::Skipped)
            continue;
        if (State(row) != ETransferState::Acknowledged)
            return false;
        anyAcknowledged = true;
    }
    return anyAcknowledged;
}

void CTransferStates::Clear()
{
    // The failed row goes even when no states are held.
    m_failedRowId = 0;
    if (m_states.empty())
        return;
    m_states.clear();
    NotifyMarksChanged(0, m_grid.RowCount() - 1);
}

std::optional<SRowMark> CTransferStates::RowMark(int row) const
{
    const std::optional<ETransferState> state = State(row);
    if (!state)
        return std::nullopt;
    return SRowMark{MarkOf(*state), TransferStateText(*state)};
}

void CTransferStates::OnStarted(int firstRow, int rowCount)
{
    // A new download drops the last failure, so a resume is offered only after it fails again.
    m_failedRowId = 0;
    // A download from the first row starts a new record; one that goes on keeps what the rows before it got.
    if (firstRow == 0)
        m_states.clear();
    // Clamped to the grid, in case the session counts more rows than the grid now has. Skipped
    // rows lose any state and show no mark; when the checks do not match the grid, every row in
    // range is marked NotSent.
    const int lastRow = std::min(rowCount, m_grid.RowCount()) - 1;
    const bool checked = m_checks.RowCount() == m_grid.RowCount();
    for (int row = firstRow; row <= lastRow; ++row) {
        const quint64 id = m_grid.RowId(row);
        if (checked && m_checks.Check(row).outcome == EPluRecordOutcome::Skipped)
            m_states.erase(id);
        else
            m_states[id] = ETransferState::NotSent;
    }
    // Repainted to the last row, since clearing for a download from row 0 may have removed marks
    // beyond rowCount.
    NotifyMarksChanged(firstRow, m_grid.RowCount() - 1);
}

void CTransferStates::OnRowTransferred(int row, ETransferState state)
{
    // A row index the grid no longer has is ignored.
    if (row < 0 || row >= m_grid.RowCount())
        return;
    m_states[m_grid.RowId(row)] = state;
    NotifyMarksChanged(row, row);
}

void CTransferStates::OnFinished(bool success, int failedRow, const SDownloadRequest& request)
{
    // Success, no row to blame, or a row out of range leave no failed row, and then the failed
    // line is reset.
    m_failedRowId = !success && failedRow >= 0 && failedRow < m_grid.RowCount() ? m_grid.RowId(failedRow) : 0;
    m_failedLine = m_failedRowId != 0 ? LineOf(request) : SLine();
    // The layout is the one the download ran with, even if it was changed before the outcome came.
    m_failedLine.pluMode = m_startedLine.pluMode;
    m_failedLine.limitMode = m_startedLine.limitMode;
}

void CTransferStates::OnCellsChanged(int firstRow, int lastRow)
{
    if (m_states.empty())
        return;
    bool changed = false;
    // changed records whether any row in range had a state, so nothing is repainted when none did.
    // The failed row id stays, but ResumeRow then finds an unacknowledged row.
    for (int row = std::max(firstRow, 0); row <= lastRow && row < m_grid.RowCount(); ++row)
        changed = m_states.erase(m_grid.RowId(row)) > 0 || changed;
    if (changed)
        NotifyMarksChanged(firstRow, lastRow);
}
