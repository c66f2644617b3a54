/*
 * Holds the PLU table's rows for the grid model as a vector of SPluRow. The check column's cell
 * holds no text: it is the row's checked flag, which Text and SetText turn into a mark text and
 * back. A set mark uses one shared record. Every other record of a cell's own is kept in
 * m_otherRecords, keyed by the row's id, so records follow their rows through Reorder without
 * being changed. The store deletes each record's window when the record, its row or its column
 * goes.
 */
#include "plu/CPluRows.h"

#include "grid/RowReorder.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

const QString& CheckMarkText(bool checked)
{
    // The texts are made once, on the first call. Text returns a QStringView into them, so they
    // must outlive every call.
    static const QString kChecked = CheckedText();
    static const QString kUnchecked = UncheckedText();
    return checked ? kChecked : kUnchecked;
}

// The record of a set mark, beside the check column's own (the mark cleared).
const SEditCtrl& SetMarkRecord()
{
    // OwnRecord hands out a pointer to this one static record for every checked cell that has no
    // other record.
    static const SEditCtrl record = [] {
        SEditCtrl mark;
        mark.nType = CET_CHECK;
        mark.nCheck = 1;
        return mark;
    }();
    return record;
}

} // namespace

// Counts the rows that are checked or that hold any text. Insert keeps the check column's text
// empty, so that cell counts only through checked.
int FilledRows(const std::vector<SPluRow>& rows)
{
    return int(std::count_if(rows.begin(), rows.end(), [](const SPluRow& row) {
        if (row.checked)
            return true;
        for (int column = 0; column < row.cells.size(); ++column) {
            if (!row.cells.View(column).isEmpty())
                return true;
        }
        return false;
    }));
}

void CPluRows::Insert(int index, std::vector<SPluRow> rows)
{
    for (SPluRow& row : rows) {
        // The store gives each inserted row a fresh id, whatever id the row brought. m_nextId only
        // grows, so no id is used twice.
        row.id = m_nextId++;
        // The mark is the row's flag; a text there would only repeat it.
        if (m_checkColumn >= 0 && !row.cells.View(m_checkColumn).isEmpty())
            row.cells.Set(m_checkColumn, QString());
    }
    // An empty store takes the vector whole instead of inserting the rows one by one.
    if (m_rows.empty())
        m_rows = std::move(rows);
    else
        m_rows.insert(m_rows.begin() + index, std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
}

void CPluRows::Restore(int index, std::vector<SPluRow> rows)
{
    // Restore keeps the rows' own ids and moves m_nextId past them. With restored ids 7 and 3 and
    // m_nextId at 5, m_nextId becomes 8, so a later Insert cannot hand out those ids again.
    for (const SPluRow& row : rows)
        m_nextId = std::max(m_nextId, row.id + 1);
    m_rows.insert(m_rows.begin() + index, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

void CPluRows::RemoveRange(int index, int count)
{
    // The records are found by each row's id before the rows are erased, because Id reads the
    // rows.
    for (int row = index; row < index + count; ++row) {
        const auto found = m_otherRecords.find(Id(row));
        if (found != m_otherRecords.end()) {
            DeleteWindows(found->second);
            m_otherRecords.erase(found);
        }
    }
    m_rows.erase(m_rows.begin() + index, m_rows.begin() + index + count);
}

void CPluRows::InsertEmpty(int index, int count)
{
    std::vector<SPluRow> rows(static_cast<std::size_t>(count));
    // Rows made here are entry rows, and Color gives them the entry colour.
    for (SPluRow& row : rows)
        row.entry = true;
    Insert(index, std::move(rows));
}

void CPluRows::Remove(int index)
{
    const auto found = m_otherRecords.find(Id(index));
    if (found != m_otherRecords.end()) {
        DeleteWindows(found->second);
        m_otherRecords.erase(found);
    }
    m_rows.erase(m_rows.begin() + index);
}

void CPluRows::Clear()
{
    for (auto& entry : m_otherRecords)
        DeleteWindows(entry.second);
    m_otherRecords.clear();
    m_rows.clear();
    // The capacity is released as well, not just the elements.
    m_rows.shrink_to_fit();
}

void CPluRows::Reorder(int first, const std::vector<int>& order)
{
    ReorderRows(m_rows, first, order);
}

void CPluRows::InsertColumn(int column)
{
    for (SPluRow& row : m_rows)
        row.cells.InsertCell(column);
    // Records at or after the new column move one column right, and so does the check column. A
    // check column at 2, with a column inserted at 2, becomes 3.
    for (auto& entry : m_otherRecords) {
        for (SEditCtrl& record : entry.second) {
            if (record.nCol >= column)
                ++record.nCol;
        }
    }
    if (m_checkColumn >= column)
        ++m_checkColumn;
}

void CPluRows::RemoveColumn(int column)
{
    for (SPluRow& row : m_rows) {
        row.cells.RemoveCell(column);
        // The flags belonged to the removed check column, so no row stays checked.
        if (column == m_checkColumn)
            row.checked = false;
    }
    for (auto it = m_otherRecords.begin(); it != m_otherRecords.end();) {
        auto& records = it->second;
        for (SEditCtrl& record : records) {
            if (record.nCol == column) {
                // The windows are deleted before remove_if drops their records, because after that
                // nothing points to them.
                delete record.pWnd;
                record.pWnd = nullptr;
            }
        }
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [column](const SEditCtrl& record) { return record.nCol == column; }),
                      records.end());
        // With records at columns 1, 3 and 5, removing column 3 leaves 1 and 4.
        for (SEditCtrl& record : records) {
            if (record.nCol > column)
                --record.nCol;
        }
        // A row whose list is now empty leaves the map, so the empty-map early returns still
        // apply.
        it = records.empty() ? m_otherRecords.erase(it) : std::next(it);
    }
    if (column == m_checkColumn)
        m_checkColumn = -1;
    else if (m_checkColumn > column)
        --m_checkColumn;
}

QStringView CPluRows::Text(int row, int column) const
{
    // The check column's text comes from the flag, not from the cells.
    if (column == m_checkColumn)
        return CheckMarkText(Row(row).checked);
    return Row(row).cells.View(column);
}

void CPluRows::SetText(int row, int column, const QString& text)
{
    SPluRow& stored = m_rows[std::size_t(row)];
    if (column == m_checkColumn)
        stored.checked = text == CheckMarkText(true);
    else
        stored.cells.Set(column, text);
}

const SEditCtrl* CPluRows::OwnRecord(int row, int column) const
{
    if (const SEditCtrl* other = OtherRecord(row, column))
        return other;
    // A checked cell without a record of its own gets the shared set-mark record. An unchecked one
    // gets nullptr, so it has its column's record.
    return column == m_checkColumn && Row(row).checked ? &SetMarkRecord() : nullptr;
}

void CPluRows::SetOwnRecord(int row, const SEditCtrl& record)
{
    // The old record is dropped first, so a cell holds at most one record of its own. On the check
    // column this also clears the flag before it is set again below.
    DropOwnRecord(row, record.nCol);
    SPluRow& stored = m_rows[std::size_t(row)];
    if (record.nCol == m_checkColumn) {
        stored.checked = record.nType == CET_CHECK && record.nCheck == 1;
        // A record that is the same as the shared set-mark record is not stored: the flag stands
        // for it.
        if (stored.checked && SetMarkRecord().SameAs(record))
            return;
    }
    // Anything else, a locked mark among them, is a record of the cell's own.
    m_otherRecords[stored.id].push_back(record);
}

void CPluRows::DropOwnRecord(int row, int column)
{
    DropOtherRecord(row, column);
    if (column == m_checkColumn)
        m_rows[std::size_t(row)].checked = false;
}

std::optional<SColoredRow> CPluRows::Color(int row) const
{
    // Every row has a colour, decided only by whether it is still an entry row.
    return SColoredRow{row, 0, Row(row).entry ? kEntryRowColor : kCompleteRowColor};
}

const SEditCtrl* CPluRows::OtherRecord(int row, int column) const
{
    // Most stores have no other records, so the id lookup is skipped.
    if (m_otherRecords.empty())
        return nullptr;
    const auto found = m_otherRecords.find(Id(row));
    if (found == m_otherRecords.end())
        return nullptr;
    for (const SEditCtrl& record : found->second) {
        if (record.nCol == column)
            return &record;
    }
    return nullptr;
}

void CPluRows::DropOtherRecord(int row, int column)
{
    if (m_otherRecords.empty())
        return;
    const auto found = m_otherRecords.find(Id(row));
    if (found == m_otherRecords.end())
        return;
    auto& records = found->second;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->nCol == column) {
            // The loop stops at the first match, since SetOwnRecord keeps one record per column.
            delete it->pWnd;
            records.erase(it);
            break;
        }
    }
    if (records.empty())
        m_otherRecords.erase(found);
}

void CPluRows::DeleteWindows(std::vector<SEditCtrl>& records)
{
    for (SEditCtrl& record : records) {
        // The pointer is cleared, so the records no longer point to a deleted window.
        delete record.pWnd;
        record.pWnd = nullptr;
    }
}
