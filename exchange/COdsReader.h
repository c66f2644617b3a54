#pragma once

#include "exchange/CSheetReader.h"

// Reads the first sheet of an OpenDocument spreadsheet from the package's content.xml. Rows and cells
// that the file stores once with a repeat count (as identical neighbours are stored) are read as the
// rows and cells they stand for; a cell holds a number, a boolean, text or a formula's stored result.
//
// The used range is that of the cells that hold a value: the empty rows and cells that spreadsheet
// programs repeat to the sheet's edge do not count.
class COdsReader final : public CSheetReader
{
public:
    explicit COdsReader(const SImportLimits& limits = SImportLimits())
        : CSheetReader(limits)
    {
    }

    bool Load(const QString& path) override;
};
