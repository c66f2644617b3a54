/*
 * A flat Qt table model over rows held in an IGridRows store. The model keeps the columns (title,
 * width, optional shared edit record), and the store keeps each row's texts, number, id, colour
 * and the cell records it owns. A cell's edit record is its own record if it has one, otherwise
 * its column's shared record; an own record of type CET_NONE hides the shared one. Views edit
 * through setData, which goes through RunChange and then CommitEdit or ToggleCheck, and these emit
 * cellChanged to the owner. The model also tracks a row-number column, a check column, a selection
 * mark and a sort marker, and moves them when columns or rows are inserted, removed or sorted.
 */
#include "grid/CGridModel.h"

#include "grid/CellCompare.h"

#include <QObject>

#include <algorithm>
#include <numeric>
#include <utility>

CGridModel::CGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

CGridModel::~CGridModel() = default;

void CGridModel::SetRowStore(IGridRows* rows)
{
    // The store is swapped inside a model reset. The selection mark is cleared afterwards because
    // row indexes from the old store do not apply to the new one.
    beginResetModel();
    m_rows = rows;
    endResetModel();
    SetSelectionMark(-1);
}

// ---- columns ----

int CGridModel::InsertColumn(int index, const QString& title, int width)
{
    // An out-of-range index is clamped. With 4 columns, index 99 inserts at 4 and -2 inserts at 0.
    // The return value tells the caller where the column actually went.
    index = std::clamp(index, 0, ColumnCount());
    beginInsertColumns(QModelIndex(), index, index);
    m_columns.insert(m_columns.begin() + index, SColumn{title, width, std::nullopt});
    // The row-number and check columns follow their own columns: one at or after the insert point
    // moves right by one. Because index is at least 0, a value of -1 always stays -1.
    if (m_rowNumberColumn >= index)
        ++m_rowNumberColumn;
    if (m_checkColumn >= index)
        ++m_checkColumn;
    // The store gains its column before endInsertColumns, so views that read cells on that signal
    // see the new column in every row.
    if (m_rows)
        m_rows->InsertColumn(index);
    endInsertColumns();
    return index;
}

bool CGridModel::DeleteColumn(int index)
{
    if (index < 0 || index >= ColumnCount())
        return false;
    beginRemoveColumns(QModelIndex(), index, index);
    m_columns.erase(m_columns.begin() + index);
    // A deleted special column becomes -1, and one to its right shifts left. For example, deleting
    // column 1 turns a check column of 3 into 2.
    for (int* column : {&m_rowNumberColumn, &m_checkColumn}) {
        if (*column == index)
            *column = -1;
        else if (*column > index)
            --*column;
    }
    if (m_rows)
        m_rows->RemoveColumn(index);
    endRemoveColumns();
    return true;
}

QString CGridModel::ColumnTitle(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[column].title : QString();
}

int CGridModel::ColumnWidth(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[column].width : 0;
}

// ---- rows ----

void CGridModel::InsertStoredRows(int index, int count, const std::function<void()>& insert)
{
    // The insert callback must add exactly count rows to the store, which the assertion checks in
    // debug builds. Inserting with no store does nothing.
    if (count <= 0 || !m_rows)
        return;
    index = std::clamp(index, 0, RowCount());
    beginInsertRows(QModelIndex(), index, index + count - 1);
    [[maybe_unused]] const int before = RowCount();
    insert();
    Q_ASSERT(RowCount() == before + count);
    // A mark at or after the insert point moves down with its row. For example, with the mark on
    // 5, inserting 2 rows at 3 puts it on 7.
    if (m_selectionMark >= index)
        m_selectionMark += count;
    endInsertRows();
}

void CGridModel::RemoveStoredRows(int index, int count, const std::function<void()>& remove)
{
    // The whole range must lie inside the existing rows; otherwise nothing is removed and the
    // callback does not run.
    if (count <= 0 || index < 0 || index + count > RowCount())
        return;
    beginRemoveRows(QModelIndex(), index, index + count - 1);
    remove();
    endRemoveRows();
    // With index 2 and count 3, rows 2 to 4 go. A mark on 6 moves to 3, and a mark on 3 is cleared
    // because its row is gone.
    if (m_selectionMark >= index + count)
        SetSelectionMark(m_selectionMark - count);
    else if (m_selectionMark >= index)
        SetSelectionMark(-1);
}

void CGridModel::StoredRowsChanged(int firstRow, int lastRow)
{
    // The range is clamped to the existing rows, so a caller may pass something like 0 to INT_MAX.
    // An empty range or a table with no columns emits nothing.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, RowCount() - 1);
    if (firstRow > lastRow || ColumnCount() == 0)
        return;
    Q_EMIT dataChanged(index(firstRow, 0), index(lastRow, ColumnCount() - 1));
}

bool CGridModel::DeleteRow(int index)
{
    if (index < 0 || index >= RowCount())
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    m_rows->Remove(index);
    endRemoveRows();
    // The mark follows the rows below the deleted one up by one, and is cleared when its own row
    // is deleted.
    if (m_selectionMark == index)
        SetSelectionMark(-1);
    else if (m_selectionMark > index)
        SetSelectionMark(m_selectionMark - 1);
    return true;
}

void CGridModel::ClearRows()
{
    // The sort marker is cleared before the reset, and sortMarkerChanged is emitted only if a
    // marker was set.
    SetSortMarker(-1, Qt::AscendingOrder);
    beginResetModel();
    if (m_rows)
        m_rows->Clear();
    endResetModel();
    SetSelectionMark(-1);
}

quint64 CGridModel::RowId(int row) const
{
    Q_ASSERT(IsRow(row));
    return m_rows->Id(row);
}

int CGridModel::RowOfId(quint64 id) const
{
    // A linear scan of the store's ids; -1 when no row has the id.
    for (int row = 0; row < RowCount(); ++row) {
        if (m_rows->Id(row) == id)
            return row;
    }
    return -1;
}

void CGridModel::SetCellText(int row, int column, const QString& text)
{
    // The row-number column shows the store's Number, not a text, so writes to it are ignored
    // along with any out-of-range cell.
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount() || column == m_rowNumberColumn)
        return;
    m_rows->SetText(row, column, text);
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

int CGridModel::SetColumnTexts(int column, int firstRow, const QVector<QString>& texts)
{
    // texts[i] goes to row firstRow+i, and texts past the last row are dropped. For example, with
    // 10 rows, firstRow 8 and 5 texts, only rows 8 and 9 are written.
    if (column < 0 || column >= ColumnCount() || firstRow < 0 || firstRow >= RowCount() || texts.isEmpty())
        return 0;
    const int lastRow = std::min(RowCount() - 1, firstRow + int(texts.size()) - 1);
    int firstChanged = -1;
    int lastChanged = -1;
    int changed = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        const QString& text = texts[row - firstRow];
        // Unchanged cells are skipped, so the single dataChanged covers only the span from the
        // first to the last changed row, and the return value counts real changes.
        if (column == m_rowNumberColumn || m_rows->Text(row, column) == text)
            continue;
        m_rows->SetText(row, column, text);
        if (firstChanged < 0)
            firstChanged = row;
        lastChanged = row;
        ++changed;
    }
    if (firstChanged < 0)
        return 0;
    Q_EMIT dataChanged(index(firstChanged, column), index(lastChanged, column), {Qt::DisplayRole, Qt::EditRole});
    return changed;
}

QString CGridModel::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0)
        return QString();
    // The row-number column shows the store's number, and blank when the number is 0 or below.
    // Columns past the end are not checked here but passed to the store.
    if (column == m_rowNumberColumn) {
        const int number = m_rows->Number(row);
        return number > 0 ? QString::number(number) : QString();
    }
    return m_rows->Text(row, column).toString();
}

QVector<QString> CGridModel::RowTexts(int row) const
{
    // The vector always has ColumnCount entries; for a row that does not exist they stay empty.
    QVector<QString> texts(ColumnCount());
    if (!IsRow(row))
        return texts;
    for (int column = 0; column < ColumnCount(); ++column)
        texts[column] = CellText(row, column);
    return texts;
}

// ---- cell records ----

void CGridModel::SetRowNumberColumn(int column)
{
    m_rowNumberColumn = column;
    if (column >= 0 && column < ColumnCount() && RowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(RowCount() - 1, column), {Qt::DisplayRole, Qt::EditRole});
}

void CGridModel::RenumberRows()
{
    int firstChanged = -1;
    int lastChanged = -1;
    for (int row = 0; row < RowCount(); ++row) {
        // Numbers start at 1 and only rows holding a different number are rewritten. For example,
        // numbers 1,3,2 rewrite rows 1 and 2, and one signal spans that range.
        if (m_rows->Number(row) == row + 1)
            continue;
        m_rows->SetNumber(row, row + 1);
        if (firstChanged < 0)
            firstChanged = row;
        lastChanged = row;
    }
    if (firstChanged >= 0 && m_rowNumberColumn >= 0 && m_rowNumberColumn < ColumnCount())
        Q_EMIT dataChanged(index(firstChanged, m_rowNumberColumn), index(lastChanged, m_rowNumberColumn),
                           {Qt::DisplayRole, Qt::EditRole});
}

void CGridModel::SetColumnRecord(int column, const SEditCtrl& record)
{
    if (column < 0 || column >= ColumnCount())
        return;
    // A shared record must carry no window (asserted). Its nCol is forced to the column it is set
    // on.
    Q_ASSERT(record.pWnd == nullptr);
    m_columns[std::size_t(column)].record = record;
    m_columns[std::size_t(column)].record->nCol = column;
    if (RowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(RowCount() - 1, column), {CellTypeRole, Qt::CheckStateRole});
}

void CGridModel::ClearColumnRecords()
{
    // Only the shared records are dropped; own records in the store stay, and no dataChanged is
    // emitted.
    for (SColumn& column : m_columns)
        column.record.reset();
}

const SEditCtrl* CGridModel::ColumnRecord(int column) const
{
    if (column < 0 || column >= ColumnCount() || !m_columns[std::size_t(column)].record)
        return nullptr;
    return &*m_columns[std::size_t(column)].record;
}

void CGridModel::SetCellEditable(int row, int column)
{
    SEditCtrl record;
    record.nRow = row;
    record.nCol = column;
    SetCellRecord(record);
}

void CGridModel::SetCheckCell(int row, int checked)
{
    // With no check column set, nothing happens. A checked value of 1 writes CheckedText, and any
    // other value writes UncheckedText.
    if (m_checkColumn < 0)
        return;
    SEditCtrl record;
    record.nRow = row;
    record.nCol = m_checkColumn;
    record.nCheck = checked;
    record.nType = CET_CHECK;
    SetCellRecord(record);
    SetCellText(row, m_checkColumn, checked == 1 ? CheckedText() : UncheckedText());
}

void CGridModel::SetCellRecord(const SEditCtrl& record)
{
    // The record's own nRow and nCol pick the cell. A column out of range still stores the record
    // but gives an invalid index, so no signal is sent.
    if (!IsRow(record.nRow))
        return;
    StoreRecord(record.nRow, record);
    const QModelIndex changed = index(record.nRow, record.nCol);
    if (changed.isValid())
        Q_EMIT dataChanged(changed, changed, {CellTypeRole, Qt::CheckStateRole});
}

void CGridModel::StoreRecord(int row, const SEditCtrl& record)
{
    // The old own record is always dropped first. A new record that SameAs judges equal to the
    // column's shared one is not stored, so the cell falls back to the shared record.
    m_rows->DropOwnRecord(row, record.nCol);
    const SEditCtrl* shared = ColumnRecord(record.nCol);
    if (shared && shared->SameAs(record))
        return;
    m_rows->SetOwnRecord(row, record);
}

void CGridModel::RemoveCellRecord(int row, int column)
{
    if (!IsRow(row))
        return;
    m_rows->DropOwnRecord(row, column);
    // Dropping the own record alone would let the column's shared record show through again. A
    // CET_NONE record is stored instead, and FindRecord reads that as no record.
    if (ColumnRecord(column)) {
        SEditCtrl none;
        none.nCol = column;
        none.nType = CET_NONE;
        m_rows->SetOwnRecord(row, none);
    }
}

int CGridModel::FindCellType(int row, int column) const
{
    const SEditCtrl* record = FindRecord(row, column);
    // Gives -1 when the cell has no record, including a cell hidden by CET_NONE.
    return record ? record->nType : -1;
}

std::optional<SEditCtrl> CGridModel::FindCellRecord(int row, int column) const
{
    const SEditCtrl* record = FindRecord(row, column);
    if (!record)
        return std::nullopt;
    // The copy is stamped with this cell's row and column, because a shared record found for the
    // cell carries only its column.
    SEditCtrl copy = *record;
    copy.nRow = row;
    copy.nCol = column;
    return copy;
}

const SEditCtrl* CGridModel::FindRecord(int row, int column) const
{
    if (!IsRow(row))
        return nullptr;
    // Own records win over the column's shared record. CET_NONE yields null rather than falling
    // through to the shared record.
    if (const SEditCtrl* own = m_rows->OwnRecord(row, column))
        return own->nType == CET_NONE ? nullptr : own;
    return ColumnRecord(column);
}

// ---- row colours ----

std::optional<SColoredRow> CGridModel::RowColor(int row) const
{
    if (!IsRow(row))
        return std::nullopt;
    std::optional<SColoredRow> color = m_rows->Color(row);
    // The store's colour entry is stamped with the row it was asked for.
    if (color)
        color->nRow = row;
    return color;
}

// ---- column sort types ----

void CGridModel::SetColumnType(int column, int type)
{
    // An existing entry for the column is erased before the new one is appended, so each column
    // has at most one type.
    int position = -1;
    if (GetColumnType(column, &position) >= 0)
        m_columnTypes.erase(m_columnTypes.begin() + position);
    m_columnTypes.push_back(SColumnTypes{type, column});
}

int CGridModel::GetColumnType(int column, int* index) const
{
    for (std::size_t i = 0; i < m_columnTypes.size(); ++i) {
        if (m_columnTypes[i].nColumn == column) {
            if (index)
                *index = int(i);
            return m_columnTypes[i].nType;
        }
    }
    return -1;
}

void CGridModel::ClearColumnTypes()
{
    m_columnTypes.clear();
}

void CGridModel::SetSortMarker(int column, Qt::SortOrder order)
{
    // An unchanged column and order emit nothing, so repeated calls do not disturb listeners.
    if (m_sortColumn == column && m_sortOrder == order)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT sortMarkerChanged(column, order);
}

bool CGridModel::AppendOwnersRow()
{
    if (!m_appendRow)
        return false;
    // Gives true only if the owner's callback actually added rows; false when no callback is set.
    const int before = RowCount();
    m_appendRow();
    return RowCount() > before;
}

void CGridModel::SetSelectionMark(int row)
{
    if (m_selectionMark == row)
        return;
    m_selectionMark = row;
    Q_EMIT selectionMarkChanged(row);
}

// ---- edits ----

bool CGridModel::CommitEdit(int row, int column, const QString& text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return false;
    // An unchanged text gives false and sends no cellChanged, so the owner hears only of real
    // edits.
    if (CellText(row, column) == text)
        return false;
    SetCellText(row, column, text);
    NotifyCellChanged(row, column);
    return true;
}

void CGridModel::SetCellTextAndNotify(int row, int column, const QString& text)
{
    // Unlike CommitEdit, this notifies even when the text is unchanged.
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return;
    SetCellText(row, column, text);
    NotifyCellChanged(row, column);
}

bool CGridModel::ToggleCheck(int row, int column)
{
    const SEditCtrl* found = FindRecord(row, column);
    // Only unlocked check cells toggle. A value of 1 becomes 0, and any other value becomes 1.
    if (!found || found->nType != CET_CHECK || found->nLocked == 1)
        return false;
    SEditCtrl record = *found;
    record.nRow = row;
    record.nCol = column;
    record.nCheck = record.nCheck == 1 ? 0 : 1;
    const bool checked = record.nCheck == 1;
    StoreRecord(row, record);
    NotifyRowChanged(row);
    // The owner hears of the click before the cell's text changes.
    NotifyCellChanged(row, column);
    SetCellText(row, column, checked ? CheckedText() : UncheckedText());
    return true;
}

void CGridModel::SortRows(int column, Qt::SortOrder order, int firstRow, int endRow)
{
    // A column with no type sorts as type 0.
    SortRowsAs(std::max(GetColumnType(column), 0), column, order, firstRow, endRow);
}

void CGridModel::SortRowsAs(int type, int column, Qt::SortOrder order, int firstRow, int endRow)
{
    // The half-open range [firstRow, endRow) is clamped. With 10 rows, -3 and 50 become 0 and 10.
    // Fewer than two rows need no sorting.
    firstRow = std::clamp(firstRow, 0, RowCount());
    endRow = std::clamp(endRow, firstRow, RowCount());
    const int count = endRow - firstRow;
    if (count < 2)
        return;

    // Each text is read once; the rows are then ordered by their keys.
    std::vector<SCellSortKey> keys;
    keys.reserve(std::size_t(count));
    for (int row = firstRow; row < endRow; ++row)
        keys.push_back(MakeSortKey(CellText(row, column), type));
    std::vector<int> sorted(static_cast<std::size_t>(count)); // [new position] = old position, both from firstRow
    std::iota(sorted.begin(), sorted.end(), 0);
    const bool ascending = order == Qt::AscendingOrder;
    // A stable sort keeps rows with equal keys in their current order.
    std::stable_sort(sorted.begin(), sorted.end(), [&keys, type, ascending](int a, int b) {
        return SortsBefore(keys[std::size_t(a)], keys[std::size_t(b)], type, ascending);
    });
    if (std::is_sorted(sorted.begin(), sorted.end()))
        return; // already in order: nothing moves

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newRowOf maps each old row to its new row, and rows outside the range map to themselves. For
    // example, with firstRow 2 and sorted {1,0,2}, old row 3 goes to 2 and old row 2 goes to 3.
    std::vector<int> newRowOf(static_cast<std::size_t>(RowCount()));
    std::iota(newRowOf.begin(), newRowOf.end(), 0);
    for (int position = 0; position < count; ++position)
        newRowOf[std::size_t(firstRow + sorted[std::size_t(position)])] = firstRow + position;
    // The store is reordered between the two layout signals, and the persistent indexes are
    // remapped, so the selection and current cell in views stay on the same rows.
    m_rows->Reorder(firstRow, sorted);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newRowOf[std::size_t(index.row())], index.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The mark stays on the row the user selected, so that Delete removes that row.
    if (m_selectionMark >= 0 && m_selectionMark < RowCount())
        SetSelectionMark(newRowOf[std::size_t(m_selectionMark)]);
}

// ---- cell marks ----

void CGridModel::NotifyMarksChanged(int firstRow, int lastRow)
{
    // The range is clamped as in StoredRowsChanged, and the signal names only the mark, background
    // and tooltip roles.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, RowCount() - 1);
    if (firstRow > lastRow || ColumnCount() == 0)
        return;
    Q_EMIT dataChanged(index(firstRow, 0), index(lastRow, ColumnCount() - 1),
                       {CellMarkRole, Qt::BackgroundRole, Qt::ToolTipRole});
}

void CGridModel::NotifyRowMarksChanged(int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, RowCount() - 1);
    // Row marks live only in the row-number column, so with no such column nothing is emitted.
    if (firstRow > lastRow || m_rowNumberColumn < 0 || m_rowNumberColumn >= ColumnCount())
        return;
    Q_EMIT dataChanged(index(firstRow, m_rowNumberColumn), index(lastRow, m_rowNumberColumn),
                       {RowMarkRole, Qt::ToolTipRole});
}

std::optional<SRowMark> CGridModel::RowMark(int row, int column) const
{
    // Only the row-number column carries a row mark, and only when a row-mark source is set.
    if (!m_rowMarks || column != m_rowNumberColumn)
        return std::nullopt;
    return m_rowMarks->RowMark(row);
}

QString CGridModel::ToolTip(int row, int column) const
{
    // The cell's text is cut to 79 characters. For a mark with 5 reasons, the tooltip shows 3
    // reasons and then a line with "…".
    const QString text = CellText(row, column).left(79);
    const std::optional<SCellMark> mark = m_cellMarks ? m_cellMarks->Mark(row, column) : std::nullopt;
    const std::optional<SRowMark> rowMark = RowMark(row, column);
    if (!mark && !rowMark)
        return text;
    // A tooltip of a few lines: the row's mark and the reasons first, then the cell's text.
    constexpr int kShownReasons = 3;
    QStringList lines;
    if (rowMark)
        lines.append(rowMark->text);
    if (mark) {
        lines += mark->lines.mid(0, kShownReasons);
        if (mark->lines.size() > kShownReasons)
            lines.append(QStringLiteral("\u2026"));
    }
    if (!text.isEmpty())
        lines.append(text);
    return lines.join(QLatin1Char('\n'));
}

// ---- QAbstractItemModel ----

int CGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: any valid parent has no rows or columns.
    return parent.isValid() ? 0 : RowCount();
}

int CGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    // Indexes that are invalid or belong to another model give an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return CellText(row, column);
    case Qt::ToolTipRole: return ToolTip(row, column);
    case CellMarkRole: {
        const std::optional<SCellMark> mark = m_cellMarks ? m_cellMarks->Mark(row, column) : std::nullopt;
        return mark ? QVariant(int(mark->kind)) : QVariant();
    }
    case RowMarkRole: {
        const std::optional<SRowMark> mark = RowMark(row, column);
        return mark ? QVariant(int(mark->kind)) : QVariant();
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case CellTypeRole: return FindCellType(row, column);
    case Qt::CheckStateRole: {
        const SEditCtrl* record = FindRecord(row, column);
        if (!record || record->nType != CET_CHECK)
            return QVariant();
        return int(record->nCheck == 1 ? Qt::Checked : Qt::Unchecked);
    }
    case CellListRole:
    case CellSpanRole: {
        const SEditCtrl* record = FindRecord(row, column);
        if (!record)
            return QVariant();
        return role == CellListRole ? QVariant(record->strList) : QVariant(record->nSpanTo);
    }
    case RowTextColorRole:
    case RowBackgroundColorRole: {
        const std::optional<SColoredRow> color = m_rows->Color(row);
        if (!color)
            return QVariant();
        // A row with no colour entry gives an empty value for both colour roles, so views keep
        // their defaults.
        return role == RowTextColorRole ? color->crText : color->crBk;
    }
    case RowIdRole: return m_rows->Id(row);
    // SortRole gives the key built from the column's sort type, so a proxy sorts the same way
    // SortRowsAs does.
    case SortRole: return SortValue(row, column);
    default: return QVariant();
    }
}

bool CGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const int row = index.row();
    const int column = index.column();
    // A click passes only on a cell that shows a check state and is checkable, that is unlocked.
    // The check toggles only when the requested state differs, but true is returned either way.
    if (role == Qt::CheckStateRole) {
        const QVariant state = data(index, Qt::CheckStateRole);
        if (!state.isValid() || !(flags(index) & Qt::ItemIsUserCheckable))
            return false;
        if (state.toInt() != value.toInt())
            RunChange([&] { ToggleCheck(row, column); });
        return true;
    }
    // Text is taken only on editable cells, and true is returned even when CommitEdit finds the
    // text unchanged.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    RunChange([&] { CommitEdit(row, column, value.toString()); });
    return true;
}

void CGridModel::RunChange(const std::function<void()>& change)
{
    // With no runner, or when already inside one, the change runs directly, so a change that
    // causes another setData is not wrapped twice.
    if (!m_changeRunner || m_changeDepth > 0) {
        change();
        return;
    }
    ++m_changeDepth;
    m_changeRunner(change);
    --m_changeDepth;
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header shows 1-based row numbers, so section 0 shows 1.
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= ColumnCount())
        return QVariant();
    switch (role) {
    // The whole title, for a header too narrow to show it.
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return m_columns[section].title;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case ColumnWidthRole: return m_columns[section].width;
    default: return QVariant();
    }
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const SEditCtrl* record = FindRecord(index.row(), index.column());
    // A cell with no record, or one of type CET_WINDOW, is only selectable. Check cells are
    // checkable unless locked, and every other type is editable.
    if (!record || record->nType == CET_WINDOW)
        return result;
    if (record->nType != CET_CHECK)
        result |= Qt::ItemIsEditable;
    else if (record->nLocked != 1)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

// ---- helpers ----

QVariant CGridModel::SortValue(int row, int column) const
{
    // A column with no type is keyed as type 0, matching SortRows.
    const int type = std::max(GetColumnType(column), 0);
    return SortKeyValue(MakeSortKey(CellText(row, column), type), type);
}

void CGridModel::NotifyRowChanged(int row)
{
    // The whole row is announced, since a check toggle can change how every cell of the row looks.
    if (ColumnCount() == 0)
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount() - 1));
}

void CGridModel::NotifyCellChanged(int row, int column)
{
    Q_EMIT cellChanged(row, column);
}
