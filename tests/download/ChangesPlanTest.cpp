#include "download/ChangesPlan.h"

#include <gtest/gtest.h>

namespace {

SRowRecord Sendable(int row, int plu, const QByteArray& bytes)
{
    return {row, EPluRecordOutcome::Sendable, plu, bytes};
}

SRowRecord Rejected(int row)
{
    return {row, EPluRecordOutcome::Rejected, -1, QByteArray()};
}

TEST(ChangesPlan, SendsWhatTheScaleIsNotKnownToHoldAndListsWhatTheTableLacks)
{
    const CScaleMemory::Records held = {{1, "one"}, {2, "two"}, {3, "three"}, {4, QByteArray()}, {9, "nine"}};
    const struct
    {
        const char* name;
        std::vector<SRowRecord> table;
        std::optional<CScaleMemory::Records> held;
        std::vector<int> rowsToSend;
        int alreadyThere;
        int rejected;
        std::vector<int> heldNotInTable;
    } cases[] = {
        {"nothing known: every row",
         {Sendable(0, 1, "one"), Rejected(1), Sendable(2, 2, "two")},
         std::nullopt,
         {0, 1, 2},
         0,
         1,
         {}},
        {"all there", {Sendable(0, 1, "one"), Sendable(1, 2, "two"), Sendable(2, 3, "three")}, held, {}, 3, 0, {4, 9}},
        {"a changed record",
         {Sendable(0, 1, "one"), Sendable(1, 2, "TWO"), Sendable(2, 3, "three")},
         held,
         {1},
         2,
         0,
         {4, 9}},
        {"a new PLU", {Sendable(0, 1, "one"), Sendable(1, 5, "five")}, held, {1}, 1, 0, {2, 3, 4, 9}},
        // PLU 4 went out without an acknowledgement: what the scale holds is not known, so it goes again.
        {"a record sent and never acknowledged", {Sendable(0, 4, "four")}, held, {0}, 0, 0, {1, 2, 3, 9}},
        // The scale keeps the later of two records with one PLU No.: only that one counts.
        {"a repeated PLU whose last record is there",
         {Sendable(0, 1, "old one"), Sendable(1, 1, "one")},
         held,
         {},
         2,
         0,
         {2, 3, 4, 9}},
        {"a repeated PLU whose last record changed",
         {Sendable(0, 1, "one"), Sendable(1, 1, "new one")},
         held,
         {1},
         1,
         0,
         {2, 3, 4, 9}},
        // The download meets a rejected row as it always does: it stops there, or passes over it when asked.
        {"a rejected row", {Sendable(0, 1, "one"), Rejected(1)}, held, {1}, 1, 1, {2, 3, 4, 9}},
        {"an empty memory of a known scale", {Sendable(0, 1, "one")}, CScaleMemory::Records{}, {0}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        const SChangesPlan plan = PlanChanges(c.table, c.held);
        EXPECT_EQ(plan.known, c.held.has_value()) << c.name;
        EXPECT_EQ(plan.rowsToSend, c.rowsToSend) << c.name;
        EXPECT_EQ(plan.rowsAlreadyThere, c.alreadyThere) << c.name;
        EXPECT_EQ(plan.rejectedRows, c.rejected) << c.name;
        EXPECT_EQ(plan.heldNotInTable, c.heldNotInTable) << c.name;
    }
}

} // namespace
