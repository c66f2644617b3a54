/*
 * Searches the grid's cells in reading order, wrapping from the last cell to the first.
 * FirstCellAfter walks a single cell index over rows × columns and stops at the first cell its
 * test accepts. FindNextCell first looks for an exact whole number in the key column, then for the
 * text anywhere. FindNextMark looks for cells with a CellMarkRole value.
 */
#include "grid/GridFind.h"

#include "grid/CGridModel.h"

#include <functional>

namespace {

// Visits the cells after (row, column) in reading order, wrapping, ending with the cell itself; stops at the
// first cell the test accepts.
SCellPosition FirstCellAfter(const CGridModel& grid, int row, int column, const std::function<bool(int, int)>& test)
{
    const int rows = grid.RowCount();
    const int columns = grid.ColumnCount();
    if (rows == 0 || columns == 0)
        return {};
    // The count is kept in 64 bits so that rows × columns cannot overflow int.
    const qint64 cells = qint64(rows) * columns;
    // With 3 rows of 4 columns, starting at (1, 2) gives index 6. The steps visit 7 to 11, then 0
    // to 6, so the start cell comes last. A start outside the grid uses cells - 1, so the first
    // step wraps to (0, 0).
    const qint64 start =
        row >= 0 && row < rows && column >= 0 && column < columns ? qint64(row) * columns + column : cells - 1;
    for (qint64 step = 1; step <= cells; ++step) {
        const qint64 cell = (start + step) % cells;
        const int r = int(cell / columns);
        const int c = int(cell % columns);
        if (test(r, c))
            return {r, c};
    }
    return {};
}

bool IsWholeNumber(const QString& text)
{
    bool number = false;
    // toLongLong fails on "12.5" or "12 kg", so such searches only look for the text anywhere.
    text.toLongLong(&number);
    return number;
}

} // namespace

SCellPosition FindNextCell(const CGridModel& grid, const QString& text, int keyColumn, int row, int column)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return {};
    if (keyColumn >= 0 && keyColumn < grid.ColumnCount() && IsWholeNumber(wanted)) {
        const qint64 number = wanted.toLongLong();
        // The walk starts after the current row's key cell, and the test turns down every other
        // column.
        const SCellPosition key = FirstCellAfter(grid, row, keyColumn, [&](int r, int c) {
            bool isNumber = false;
            // isNumber is checked because a failed parse returns 0. Without it, a search for "0"
            // would match key cells that hold no number.
            return c == keyColumn && grid.CellText(r, c).trimmed().toLongLong(&isNumber) == number && isNumber;
        });
        if (key.IsValid())
            return key;
    }
    // The fallback starts from the caller's own column. It looks for the trimmed search text
    // inside the untrimmed cell text.
    return FirstCellAfter(grid, row, column,
                          [&](int r, int c) { return grid.CellText(r, c).contains(wanted, Qt::CaseInsensitive); });
}

SCellPosition FindNextMark(const CGridModel& grid, int row, int column)
{
    return FirstCellAfter(grid, row, column, [&](int r, int c) {
        return grid.data(grid.index(r, c), CGridModel::CellMarkRole).isValid();
    });
}
