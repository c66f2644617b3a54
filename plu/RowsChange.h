#pragma once

#include "plu/CPluRows.h"

#include <vector>

// What one change did to the table's rows: the rows from first on that it replaced (before) and the rows
// that stand there now (after), with the unexported-changes flag on either side. Rows outside the span
// are untouched, so a change of one cell holds one or two rows however long the table is.
struct SRowsChange
{
    int first = 0;
    std::vector<SPluRow> before;
    std::vector<SPluRow> after;
    int unexportedBefore = 0;
    int unexportedAfter = 0;

    bool IsEmpty() const { return before.empty() && after.empty() && unexportedBefore == unexportedAfter; }
};

// The change that turned the rows before into the rows after: the span between the rows both begin with
// and the rows both end with.
SRowsChange RowsChangeBetween(const std::vector<SPluRow>& before, const std::vector<SPluRow>& after);
