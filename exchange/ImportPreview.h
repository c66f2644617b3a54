#pragma once

#include "exchange/ColumnMapping.h"
#include "exchange/Workbook.h"
#include "plu/CPluRows.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// The first rows of a file as it holds them, for choosing its columns before it is imported.
struct SImportPreview
{
    bool ok = false;
    QString error; // when not ok: the message for the user, naming the file and the reason
    QStringList header;
    std::vector<std::vector<SWorkbookCell>> rows; // the cells of the first rows after the header
    bool text = false;                            // a .csv file, whose fields are all text
    QChar separator;                              // text files: the separator of the fields
    bool decimalComma = false;                    // text files: numbers are written with a decimal comma

    int ColumnCount() const;
    static QString CellTextOf(const SWorkbookCell& cell);
    // A cell as the preview shows it (numbers in full, as few digits as they need).
    QString CellText(int row, int column) const;
};

// Reads the header and the first rows of the file, as Import reads it.
SImportPreview ReadImportPreview(const QString& path, int maxRows = 20);

// The row that Import makes of a file's cells with the mapping, for a table in the layout: numbers by the
// column they land in, decimal commas in decimal columns turned into points, the check column's mark.
SPluRow ImportedRow(const std::vector<SWorkbookCell>& cells, const SColumnMapping& mapping, EPluMode mode,
                    ELimitMode limits, bool decimalComma);

// The columns a file's cells suggest, where the titles name too few: the header's titles first, then a column
// of 13-digit numbers is a Goods Id, one of decimal numbers the unit price (or weight), one of small whole
// numbers the PLU No. and one of words the Goods Name; each field once.
SColumnMapping GuessColumns(const SImportPreview& preview, EPluMode mode);
