#pragma once

#include "download/CScaleMemory.h"
#include "download/PluRecord.h"

#include <QByteArray>

#include <optional>
#include <vector>

class CPluTable;
class CRowChecks;

// What a download would make of one row of the table: its outcome and, when it is sendable, its record.
struct SRowRecord
{
    int row = -1;
    EPluRecordOutcome outcome = EPluRecordOutcome::Skipped;
    int pluNumber = -1; // sendable only
    QByteArray bytes;   // sendable only
};

// What a download of changes sends to one scale.
struct SChangesPlan
{
    bool known = false;              // the scale's holding is known; otherwise every row goes
    std::vector<int> rowsToSend;     // in table order: changed, new and rejected rows (the download meets the latter)
    int rowsAlreadyThere = 0;        // sendable rows whose record the scale holds, byte for byte, or that a later row
                                     // with the same PLU No. replaces
    int rejectedRows = 0;            // among rowsToSend
    std::vector<int> heldNotInTable; // PLU Nos. the scale holds that no sendable row has: a download cannot delete
};

// The records of the table's rows that are not skipped, as a download started now would build them.
std::vector<SRowRecord> TableRecords(const CPluTable& table, int textCodePage, int goodsIdCodePage);
// The same from checks that keep their records (CRowChecks::ERecords::Keep).
std::vector<SRowRecord> TableRecords(const CRowChecks& checks);

// The rows to send to a scale that holds held (nothing: unknown). A PLU No. goes when its record differs from what
// the scale holds or the scale is not known to hold it; of several rows with one PLU No. only the last counts, as
// the scale keeps the last record it takes.
SChangesPlan PlanChanges(const std::vector<SRowRecord>& table, const std::optional<CScaleMemory::Records>& held);
