/*
 * Builds the grid's columns from the layout of the current PLU mode and limit mode, keeps an entry
 * row at the end of the table, and turns an entry row complete once it holds both a PLU No. and a
 * value. Every row insertion or removal goes through the grid model's InsertStoredRows or
 * RemoveStoredRows, whose callback changes the CPluRows store while the model tells its views.
 * m_unexportedChanges is set when a complete row is committed, cleared by RebuildTable, and
 * checked by ConfirmDiscard before New or a layout change throws the rows away. Layout changes
 * write the settings, rebuild the table and emit modeChanged.
 */
#include "plu/CPluTable.h"

#include "app/CSettings.h"
#include "app/IPrompt.h"
#include "app/StringTable.h"
#include "grid/CGridModel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The tone and length of the beep ConfirmDiscard gives before its question.
constexpr int kBeepHz = 1000;
constexpr int kBeepMs = 100;

} // namespace

CPluTable::CPluTable(CGridModel& grid, CSettings& settings, IPrompt& prompt, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_settings(settings)
    , m_prompt(prompt)
{
    // The grid reads its rows through a pointer to this member, so the destructor must take the
    // pointer back.
    m_grid.SetRowStore(&m_rows);
    // The committed column is ignored: whether a row is complete depends only on its PLU No. and
    // value cells together.
    connect(&m_grid, &CGridModel::cellChanged, this, [this](int row, int) { OnCellCommitted(row); });
    m_grid.SetRowAppender([this] { AppendNewRow(); });
}

CPluTable::~CPluTable()
{
    // The grid may outlive the table; it then shows no rows.
    m_grid.SetRowAppender({});
    m_grid.SetRowStore(nullptr);
}

const std::vector<SPluField>& CPluTable::Columns(EPluMode mode, ELimitMode limits)
{
    return PluLayout::Fields(mode, limits);
}

void CPluTable::EnterStoredMode()
{
    // Anything but pricing builds the counting layout, so that is what the stored value becomes.
    m_pluMode = PluLayout::PluModeFromSetting(m_settings.ReadInt(ESetting::PluMode));
    m_settings.WriteInt(ESetting::PluMode, PluLayout::SettingOf(m_pluMode));
    m_limitMode = ELimitMode::Off;
    // The limit setting is written back only when it reads as On; any other stored value is left
    // untouched while the table runs with limits off.
    if (PluLayout::LimitModeFromSetting(m_settings.ReadInt(ESetting::LimMode)) == ELimitMode::On) {
        m_limitMode = ELimitMode::On;
        m_settings.WriteInt(ESetting::LimMode, PluLayout::SettingOf(m_limitMode));
    }
    RebuildTable();
    m_unexportedChanges = 0;
    Q_EMIT modeChanged(m_pluMode, m_limitMode);
}

void CPluTable::RebuildTable()
{
    // The rows go before the columns, so no row still refers to a column being deleted.
    m_grid.ClearRows();
    // Column 0 is deleted count times because the remaining columns shift left after each
    // deletion.
    for (int count = m_grid.ColumnCount(); count > 0; --count)
        m_grid.DeleteColumn(0);

    const std::vector<SPluField>& columns = Columns();
    for (int column = 0; column < int(columns.size()); ++column)
        m_grid.InsertColumn(column, LoadString(columns[std::size_t(column)].titleId),
                            columns[std::size_t(column)].width);

    // Only the columns of the new layout may compare as numbers.
    m_grid.ClearColumnTypes();
    for (int column = 0; column < int(columns.size()); ++column) {
        const SPluField& field = columns[std::size_t(column)];
        // Column types were just cleared, so only the numeric columns need a type set.
        if (field.sortType != CST_TEXT)
            m_grid.SetColumnType(column, field.sortType);
        // Every data cell is edited in place, the check mark by a click; Sr.No. is the row's place.
        if (field.field == EPluField::SrNo)
            continue;
        // One record per column, shared by every row, so a row carries no editor records of its
        // own.
        SEditCtrl record;
        record.nCol = column;
        record.nType = field.kind == EFieldKind::Check ? CET_CHECK : CET_EDIT;
        m_grid.SetColumnRecord(column, record);
    }
    m_grid.SetRowNumberColumn(kSrNoColumn);
    m_grid.SetCheckColumn(PluLayout::CheckColumn(m_pluMode));
    // The row store needs the check column too, because its Text and SetText treat that column's
    // cell as the mark.
    m_rows.SetCheckColumn(PluLayout::CheckColumn(m_pluMode));
    AppendNewRow();
    m_unexportedChanges = 0;
}

void CPluTable::AppendNewRow()
{
    // For example, with 3 rows the entry row goes in at index 3 and gets Sr.No. 4.
    const int row = RowCount();
    // The whole row is made at once, so that a long table costs one insertion per row.
    std::vector<SPluRow> rows(1);
    rows.front().entry = true;
    rows.front().number = row + 1;
    // rows is captured by reference, so InsertStoredRows must run the callback before this
    // function returns.
    m_grid.InsertStoredRows(row, 1, [this, row, &rows] { m_rows.Insert(row, std::move(rows)); });
}

void CPluTable::ReplaceRows(std::vector<SPluRow> rows)
{
    m_grid.ClearRows();
    // Numbers are set before the insertion; 500 imported rows get 1..500, and AppendNewRow then
    // numbers the entry row 501.
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row].number = int(row) + 1;
    const int count = int(rows.size());
    m_grid.InsertStoredRows(0, count, [this, &rows] { m_rows.Insert(0, std::move(rows)); });
    AppendNewRow();
}

void CPluTable::InsertRows(int index, std::vector<SPluRow> rows)
{
    // A negative index inserts at the top, and an index past the end appends.
    index = std::clamp(index, 0, RowCount());
    const int count = int(rows.size());
    m_grid.InsertStoredRows(index, count, [this, index, &rows] { m_rows.Insert(index, std::move(rows)); });
    m_grid.RenumberRows();
}

void CPluTable::RestoreRows(EPluMode mode, ELimitMode limits, std::vector<SPluRow> rows, bool unexported)
{
    m_pluMode = mode;
    m_limitMode = limits;
    m_settings.WriteInt(ESetting::PluMode, PluLayout::SettingOf(m_pluMode));
    m_settings.WriteInt(ESetting::LimMode, PluLayout::SettingOf(m_limitMode));
    // RebuildTable leaves one entry row; when kept rows are given, it is cleared again, because
    // the kept rows carry their own entry rows.
    RebuildTable();
    if (!rows.empty()) {
        m_grid.ClearRows();
        for (std::size_t row = 0; row < rows.size(); ++row)
            rows[row].number = int(row) + 1;
        const int count = int(rows.size());
        m_grid.InsertStoredRows(0, count, [this, &rows] { m_rows.Insert(0, std::move(rows)); });
    }
    // Set after RebuildTable, which has just zeroed the flag.
    m_unexportedChanges = unexported ? 1 : 0;
    Q_EMIT modeChanged(m_pluMode, m_limitMode);
}

int CPluTable::FilledRowCount() const
{
    return FilledRows(m_rows.All());
}

QVector<QString> CPluTable::RowTexts(int row) const
{
    QVector<QString> texts(int(Columns().size()));
    for (int column = 0; column < texts.size(); ++column)
        texts[column] = CellText(row, column);
    return texts;
}

QString CPluTable::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0)
        return QString();
    if (column == kSrNoColumn)
        return m_rows.Number(row) > 0 ? QString::number(m_rows.Number(row)) : QString();
    return m_rows.Text(row, column).toString();
}

QStringView CPluTable::StoredText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column == kSrNoColumn)
        return QStringView();
    return m_rows.Text(row, column);
}

void CPluTable::RemoveEntryRow()
{
    // On an empty table last is -1, which IsEntryRow rejects, so nothing is deleted.
    const int last = RowCount() - 1;
    if (IsEntryRow(last))
        m_grid.DeleteRow(last);
}

void CPluTable::OnCellCommitted(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    // A row missing either cell is left as it is, and the unexported flag is not touched.
    if (m_rows.Text(row, kPluNoColumn).isEmpty() || m_rows.Text(row, kValueColumn).isEmpty())
        return;
    // Only an entry row needs the repaint, since clearing its entry flag changes its background
    // from red to white.
    if (m_rows.IsEntry(row)) {
        m_rows.SetEntry(row, false);
        m_grid.StoredRowsChanged(row, row);
    }
    // Any committed edit of a complete row sets the flag, including edits to rows that were
    // already complete.
    m_unexportedChanges = 1;
    // Filling in the last row appends a new entry row, so the table always ends in one.
    if (row == RowCount() - 1)
        AppendNewRow();
}

void CPluTable::DeleteMarkedRow()
{
    const int row = m_grid.SelectionMark();
    if (row < 0)
        m_prompt.ShowMessage(ApplicationCaption(), LoadString(StringId::Unselected), IPrompt::EIcon::None);
    else
        m_grid.DeleteRow(row);
    m_grid.RenumberRows();
}

void CPluTable::InsertEntryRow(int row)
{
    row = std::clamp(row, 0, RowCount());
    std::vector<SPluRow> rows(1);
    rows.front().entry = true;
    // The new row keeps number 0 until RenumberRows gives it its place.
    m_grid.InsertStoredRows(row, 1, [this, row, &rows] { m_rows.Insert(row, std::move(rows)); });
    m_grid.RenumberRows();
}

int CPluTable::DeleteRows(QList<int> rows)
{
    // Sorting and removing duplicates lets each run of neighbouring indexes be removed in one
    // call.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int deleted = 0;
    // From the bottom up, a run of neighbouring rows at a time, so that the rows still to go keep their places.
    for (auto last = rows.size(); last > 0;) {
        const int end = rows[last - 1] + 1;
        int begin = end - 1;
        --last;
        while (last > 0 && rows[last - 1] == begin - 1) {
            --begin;
            --last;
        }
        // Indexes outside the table are clipped; {-1} yields an empty range and is skipped, and
        // deleted counts only rows actually removed.
        begin = std::max(begin, 0);
        const int stop = std::min(end, RowCount());
        if (begin >= stop)
            continue;
        m_grid.RemoveStoredRows(begin, stop - begin, [this, begin, stop] { m_rows.RemoveRange(begin, stop - begin); });
        deleted += stop - begin;
    }
    m_grid.RenumberRows();
    return deleted;
}

SRowsChange CPluTable::RecordChange(const std::vector<SPluRow>& rowsBefore, int unexportedBefore) const
{
    SRowsChange change = RowsChangeBetween(rowsBefore, m_rows.All());
    change.unexportedBefore = unexportedBefore;
    change.unexportedAfter = m_unexportedChanges;
    return change;
}

void CPluTable::ApplyChange(const SRowsChange& change, bool undo)
{
    // Undo removes the rows the change produced and puts back the ones it replaced; redo does the
    // opposite.
    const std::vector<SPluRow>& gone = undo ? change.after : change.before;
    const std::vector<SPluRow>& back = undo ? change.before : change.after;
    const int first = std::clamp(change.first, 0, RowCount());
    // The removal is limited to the rows actually present from first onward.
    const int count = std::min(int(gone.size()), RowCount() - first);
    m_grid.RemoveStoredRows(first, count, [this, first, count] { m_rows.RemoveRange(first, count); });
    // Restore keeps the rows' former ids, unlike Insert, which gives new ones.
    m_grid.InsertStoredRows(first, int(back.size()), [this, first, &back] { m_rows.Restore(first, back); });
    m_grid.RenumberRows();
    m_unexportedChanges = undo ? change.unexportedBefore : change.unexportedAfter;
}

void CPluTable::NewTable()
{
    if (ConfirmDiscard())
        RebuildTable();
}

void CPluTable::SetPluMode(EPluMode mode)
{
    // Choosing the mode already in force asks nothing and emits nothing.
    if (mode == m_pluMode)
        return;
    if (!ConfirmDiscard(StringId::NotExportedModeChange))
        return;
    m_pluMode = mode;
    m_settings.WriteInt(ESetting::PluMode, PluLayout::SettingOf(m_pluMode));
    RebuildTable();
    Q_EMIT modeChanged(m_pluMode, m_limitMode);
}

void CPluTable::ToggleLimitMode(bool askFirst)
{
    // With askFirst false, as Import calls it, the layout flips and the rows are rebuilt with no
    // question.
    if (askFirst && !ConfirmDiscard(StringId::NotExportedModeChange))
        return;
    m_limitMode = m_limitMode == ELimitMode::On ? ELimitMode::Off : ELimitMode::On;
    m_settings.WriteInt(ESetting::LimMode, PluLayout::SettingOf(m_limitMode));
    RebuildTable();
    Q_EMIT modeChanged(m_pluMode, m_limitMode);
}

void CPluTable::SortByColumn(int column, Qt::SortOrder order)
{
    // The entry rows at the end (one, or more after Add) stay there, below the sorted PLUs.
    int endRow = RowCount();
    // For example, with 10 rows whose last two are entry rows, only rows 0..7 are sorted; entry
    // rows higher up are sorted with the rest.
    while (endRow > 0 && IsEntryRow(endRow - 1))
        --endRow;
    // Sr.No. holds positions: compared as numbers, the rows keep (or reverse) their order, and
    // renumbering numbers them by their new places.
    if (column == kSrNoColumn)
        m_grid.SortRowsAs(CST_INTEGER, column, order, 0, endRow);
    else
        m_grid.SortRows(column, order, 0, endRow);
    m_grid.RenumberRows();
}

bool CPluTable::ConfirmDiscard(unsigned questionId)
{
    // With no unexported changes there is neither a beep nor a question.
    if (m_unexportedChanges == 0)
        return true;
    m_prompt.Beep(kBeepHz, kBeepMs);
    return m_prompt.AskOkCancel(QString(), LoadString(questionId), IPrompt::EIcon::Warning);
}
