#pragma once

#include "exchange/CCsvRecordReader.h"
#include "exchange/ColumnMapping.h"
#include "exchange/ImportLimits.h"
#include "plu/CPluRows.h"
#include "plu/PluLayout.h"

#include <QString>
#include <QStringList>

#include <vector>

// How Import reads a file, chosen by the last four characters of its path with ASCII letters folded
// to one case: ".CSV" is comma-separated text, ".XLS" an .xls workbook, ".ODS" an OpenDocument
// spreadsheet, and every other ending (".xlsx" among them) an .xlsx workbook.
enum class EImportRoute
{
    Text,
    Xls,
    Xlsx,
    Ods,
};

EImportRoute ImportRouteFor(const QString& path);

// The last characters of a path with the ASCII letters a-z turned to capitals, for comparing endings.
QString AsciiUpperEnding(const QString& path, int length);

// A file read into table rows, ready to replace the table's rows.
struct SImportResult
{
    bool ok = false;
    QString error;                          // when not ok: the message for the user, naming the file and the reason
    int columnCount = -1;                   // the file's column count; -1 when a text file has no first line
    EPluMode pluMode = EPluMode::Pricing;   // the layout the file was read for
    ELimitMode limitMode = ELimitMode::Off; // the limits the file asks for, for which the rows are laid out
    // The rows' texts by table column (Sr.No. left to the row's position and the Quantity pricing
    // column to the row's mark), and the mark; no entry row. The layout's columns give every cell its
    // editor.
    std::vector<SPluRow> rows;
    QStringList header;                                   // the header's texts (of a text file, at most 20)
    SColumnMapping mapping;                               // the field each file column went to
    EColumnSource columnSource = EColumnSource::Position; // how the columns were chosen
    SCsvFormat csvFormat;                                 // text files: the code page and separator read in
};

// How Import chooses the columns of a file. Without a choice, a header whose titles name at least two of
// the layout's fields decides where each is read from (the other columns are ignored); otherwise file
// column k holds table column k+1.
struct SImportOptions
{
    std::optional<SColumnMapping> columns; // chosen columns: the file column's field, or not imported
    EColumnSource chosenBy = EColumnSource::Given;
    std::vector<SNamedColumn> namedColumns; // looked up in the header; a column not there refuses the file
    SCsvFormat csvFormat;                   // text files: a code page or separator the user chose (0, null: found)
    std::optional<bool> decimalComma;       // text files: whether numbers have a decimal comma; none: the
                                            // separator decides (a comma separates, anything else makes it decimal)
    SImportLimits limits;
};

// Reads the whole file for a table in the given layout. The header (first line or row) is not
// imported; its field count (at most 20) or the sheet's column extent decides the limits setting.
// A text file without a first line keeps the current limits setting. A file beyond the limits is
// refused with a message that names the bound.
SImportResult ReadImportFile(const QString& path, EPluMode mode, ELimitMode limitMode,
                             const SImportLimits& limits = SImportLimits());
// The same with the columns chosen as the options say. With titles or chosen columns, the counting
// layout's limits are on exactly when Hi or Lo is read.
SImportResult ReadImportFile(const QString& path, EPluMode mode, ELimitMode limitMode, const SImportOptions& options);

// The field count of a text file's first line that Import uses at most.
constexpr int kMaxTextColumns = 20;
