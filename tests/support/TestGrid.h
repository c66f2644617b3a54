#pragma once

#include "grid/CGridModel.h"
#include "plu/CPluRows.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

// A grid model (CGridModel or a view's model derived from it) over rows of the PLU table's kind, for
// tests of the grid and of what works on any grid: a row inserted here is an entry row (red) until
// Rows().SetEntry clears its flag, and the flag moves with the row's texts as rows are deleted,
// inserted and sorted.
template <class Model>
class CGridOverRows : public Model
{
public:
    CGridOverRows() { this->SetRowStore(&m_rows); }
    ~CGridOverRows() override { this->SetRowStore(nullptr); }

    CPluRows& Rows() { return m_rows; }

    // Inserts one entry row with the text in its first cell; returns where it went.
    int InsertRow(int index, const QString& firstCellText)
    {
        std::vector<SPluRow> rows(1);
        rows.front().cells.Set(0, firstCellText);
        rows.front().entry = true;
        index = std::clamp(index, 0, this->RowCount());
        InsertRows(index, std::move(rows));
        return index;
    }

    // Inserts rows made beforehand with a single notification.
    void InsertRows(int index, std::vector<SPluRow> rows)
    {
        const int count = int(rows.size());
        this->InsertStoredRows(index, count, [this, index, &rows] { m_rows.Insert(index, std::move(rows)); });
    }

private:
    CPluRows m_rows;
};

using CTestGrid = CGridOverRows<CGridModel>;
