/*
 * Finds the one span that differs between two row lists by trimming the rows both share at the
 * start and at the end.
 */
#include "plu/RowsChange.h"

#include <algorithm>

SRowsChange RowsChangeBetween(const std::vector<SPluRow>& before, const std::vector<SPluRow>& after)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head].SameAs(after[head]))
        ++head;
    std::size_t tail = 0;
    // Capping the tail at shorter - head keeps the trims from overlapping: [A,A] to [A] gives head
    // 1, tail 0.
    while (tail < shorter - head && before[before.size() - 1 - tail].SameAs(after[after.size() - 1 - tail]))
        ++tail;
    SRowsChange change;
    change.first = int(head);
    change.before.assign(before.begin() + std::ptrdiff_t(head), before.end() - std::ptrdiff_t(tail));
    change.after.assign(after.begin() + std::ptrdiff_t(head), after.end() - std::ptrdiff_t(tail));
    return change;
}
