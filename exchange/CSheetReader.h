#pragma once

#include "exchange/CSheetCells.h"
#include "exchange/Workbook.h"

// What the readers that load a whole sheet into cells share: the cells of the columns the limits let
// through, the answers about them, and the reason of the last failure.
class CSheetReader : public IWorkbookReader
{
public:
    QString ErrorString() const override { return m_error; }
    int LastRow() const override { return m_cells.LastRow(); }
    int LastCol() const override { return m_cells.LastCol(); }
    SWorkbookCell Cell(int row, int column) const override { return m_cells.Cell(row, column); }
    void ReadCell(int row, int column, SWorkbookCell& into) const override { m_cells.ReadCell(row, column, into); }

protected:
    explicit CSheetReader(const SImportLimits& limits)
        : m_limits(limits)
    {
        m_cells.SetColumnLimit(limits.maxColumns);
    }

    SImportLimits m_limits;
    CSheetCells m_cells;
    QString m_error;
};
