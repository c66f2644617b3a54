/*
 * Turns a table's rows into records, built afresh or taken from existing checks, and plans a
 * download of changes by comparing each row with the bytes the scale is known to hold for its PLU
 * No. Skipped rows never become records. Rejected rows always go to the send list, and when the
 * holdings are unknown every row goes. Only the last sendable row of each PLU No. is compared;
 * earlier rows with that number count as already there, since the later one overwrites them.
 * Finally the PLU Nos. the scale holds that no sendable row files under are listed.
 */
#include "download/ChangesPlan.h"

#include "download/CRowChecks.h"
#include "plu/CPluTable.h"

#include <map>

namespace {

SRowRecord RowRecord(int row, EPluRecordOutcome outcome, qint64 pluNumber, QByteArray bytes)
{
    SRowRecord record;
    record.row = row;
    record.outcome = outcome;
    // Only a Sendable row within the PLU No. range carries its number and bytes; other outcomes
    // keep SRowRecord's defaults.
    if (outcome == EPluRecordOutcome::Sendable && pluNumber >= 0 && pluNumber <= kHighestPluNumber) {
        record.pluNumber = int(pluNumber);
        record.bytes = std::move(bytes);
    } else if (outcome == EPluRecordOutcome::Sendable) {
        // A record the scale would file under no PLU No. cannot be known to be there.
        record.pluNumber = -1;
    }
    return record;
}

} // namespace

std::vector<SRowRecord> TableRecords(const CPluTable& table, int textCodePage, int goodsIdCodePage)
{
    std::vector<SRowRecord> records;
    for (int row = 0; row < table.RowCount(); ++row) {
        // Built with the table's current layout, so the records match what a download would send
        // now.
        SPluRecord record = BuildPluRecord(table.RowTexts(row), table.PluMode(), table.LimitMode(),
                                           unsigned(textCodePage), goodsIdCodePage);
        if (!record.IsSkipped())
            records.push_back(RowRecord(row, record.outcome, record.pluNumber, std::move(record.bytes)));
    }
    return records;
}

std::vector<SRowRecord> TableRecords(const CRowChecks& checks)
{
    std::vector<SRowRecord> records;
    for (int row = 0; row < checks.RowCount(); ++row) {
        const CRowChecks::SRowCheck& check = checks.Check(row);
        if (check.outcome != EPluRecordOutcome::Skipped)
            records.push_back(RowRecord(row, check.outcome, check.pluNumber, check.bytes));
    }
    return records;
}

SChangesPlan PlanChanges(const std::vector<SRowRecord>& table, const std::optional<CScaleMemory::Records>& held)
{
    SChangesPlan plan;
    // Without holdings nothing can be matched, and the plan below sends every row.
    plan.known = held.has_value();
    // The last sendable row of each PLU No. is what the scale ends up with.
    std::map<int, int> lastRowOfPlu;
    for (const SRowRecord& record : table) {
        if (record.outcome == EPluRecordOutcome::Sendable && record.pluNumber >= 0)
            lastRowOfPlu[record.pluNumber] = record.row;
    }
    for (const SRowRecord& record : table) {
        if (record.outcome == EPluRecordOutcome::Rejected) {
            plan.rowsToSend.push_back(record.row);
            ++plan.rejectedRows;
            continue;
        }
        // A row with no PLU No. cannot be found among the holdings, so it is always sent.
        if (!plan.known || record.pluNumber < 0) {
            plan.rowsToSend.push_back(record.row);
            continue;
        }
        // Example: rows 3 and 7 both file PLU No. 12; row 3 is counted as already there and only
        // row 7 is compared with what the scale holds.
        if (lastRowOfPlu[record.pluNumber] != record.row) {
            ++plan.rowsAlreadyThere;
            continue;
        }
        const auto found = held->find(record.pluNumber);
        // An empty record: one went out unanswered, so what the scale holds is not known.
        if (found == held->end() || found->second.isEmpty() || found->second != record.bytes)
            plan.rowsToSend.push_back(record.row);
        else
            ++plan.rowsAlreadyThere;
    }
    if (plan.known) {
        for (const auto& [plu, bytes] : *held) {
            // A held PLU No. that no sendable row files under stays on the scale untouched by this
            // download.
            if (lastRowOfPlu.count(plu) == 0)
                plan.heldNotInTable.push_back(plu);
        }
    }
    return plan;
}
