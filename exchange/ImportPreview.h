#pragma once

#include "exchange/CCsvRecordReader.h"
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
    SCsvFormat csvFormat;                         // text files: the code page and the separator of the fields
    bool decimalComma = false;                    // text files: numbers are written with a decimal comma

    int ColumnCount() const;
    static QString CellTextOf(const SWorkbookCell& cell);
    // A cell as the preview shows it (numbers in full, as few digits as they need).
    QString CellText(int row, int column) const;
};

// The code pages a text file can be read in, with their names, and the separators it can have.
struct SCsvCodePage
{
    int codePage;
    const char* name;
};
const std::vector<SCsvCodePage>& CsvCodePages();
const std::vector<QChar>& CsvSeparators();

// Reads the header and the first rows of the file, as Import reads it; a text file in the code page and with
// the separator given, where they are not 0 and null.
SImportPreview ReadImportPreview(const QString& path, const SCsvFormat& format = SCsvFormat(), int maxRows = 20);

// The row that Import makes of a file's cells with the mapping, for a table in the layout: numbers by the
// column they land in, decimal commas in decimal columns turned into points, the check column's mark.
SPluRow ImportedRow(const std::vector<SWorkbookCell>& cells, const SColumnMapping& mapping, EPluMode mode,
                    ELimitMode limits, bool decimalComma);

// The columns a file's cells suggest, where the titles name too few: the header's titles first, then a column
// of 13-digit numbers is a Goods Id, one of decimal numbers the unit price (or weight), one of small whole
// numbers the PLU No. and one of words the Goods Name; each field once.
SColumnMapping GuessColumns(const SImportPreview& preview, EPluMode mode);
