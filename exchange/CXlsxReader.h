#pragma once

#include "exchange/CSheetReader.h"

// Reads the first sheet of an .xlsx workbook, streaming its parts from the archive into the XML parser. The parts
// are found through the package's relationships, so absolute and relative part names both work, and
// cells hold shared strings, inline strings, numbers, booleans, formula results or errors.
//
// The used range is that of the cells that hold a value: LastRow is one past the highest row with
// such a cell, LastCol one past the highest column. A cell that only carries a format does not count.
class CXlsxReader final : public CSheetReader
{
public:
    explicit CXlsxReader(const SImportLimits& limits = SImportLimits())
        : CSheetReader(limits)
    {
    }

    bool Load(const QString& path) override;
};
