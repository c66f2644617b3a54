#pragma once

#include <QString>

class CGridModel;

// A cell of the grid; row -1 for none.
struct SCellPosition
{
    int row = -1;
    int column = -1;

    bool IsValid() const { return row >= 0 && column >= 0; }
};

// The next cell after (row, column), row by row and wrapping past the end to the top, whose text holds
// the searched text (ignoring case); the cell itself comes last. A search that is a whole number finds the
// rows whose key column holds exactly that number first (PLU No. 12, not 112 nor a price of 12.50), and
// any cell holding the text only when no key cell does.
SCellPosition FindNextCell(const CGridModel& grid, const QString& text, int keyColumn, int row, int column);

// The next cell after (row, column), wrapping, that carries a mark (CGridModel::CellMarkRole).
SCellPosition FindNextMark(const CGridModel& grid, int row, int column);
