#pragma once

#include "exchange/PluImport.h"

#include <QString>
#include <QStringList>

class CPluTable;

// What Import does with the rows of a file.
enum class EImportHow
{
    Replace, // the file's rows take the place of the table's
    Update,  // rows are found by PLU No.: a row of the table gets the file's cells of the columns read, rows
             // with a new PLU No. are added before the entry row, and every other row stays
};

// What an import did, for the message after it.
struct SImportSummary
{
    EImportHow how = EImportHow::Replace;
    EColumnSource columnSource = EColumnSource::Position;
    int rowsRead = 0;
    int updated = 0;     // rows of the table that the file changed (Update)
    int added = 0;       // rows the file added (Update), or the rows that replaced the table's (Replace)
    int withoutPlu = 0;  // rows of the file without a PLU No., which cannot update a row (Update)
    int rejected = 0;    // rows that came from the file and a download would refuse
    QStringList reasons; // the first few of the rejections, each naming its row
    QStringList placed;  // "Artikelnr → PLU No.": where each file column went
    QStringList ignored; // the titles of the file columns not imported
};

// Puts the file's rows into the table, replacing or updating (see EImportHow). A replace switches the
// limits first when the file asks for the other setting and leaves no unexported changes (the rows are the
// file's); an update keeps the layout, brings only the columns the layout has, and counts as an
// unexported change when it changed anything.
SImportSummary ApplyImportResult(CPluTable& table, SImportResult result, EImportHow how = EImportHow::Replace);

// The message after an import of the file, in the language of messages.
QString ImportSummaryText(const SImportSummary& summary, const QString& path);
