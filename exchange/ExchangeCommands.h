#pragma once

#include "exchange/ImportApply.h"
#include "exchange/PluImport.h"
#include "exchange/Workbook.h"

#include <QString>

class CPluTable;
class CSettings;
class IFileDialogs;
class IImportColumnsDialog;
class IPrompt;

// The filters of the Import and Export dialogs; Export's are one for each format it writes, ";;" between them.
QString ImportFileFilter();
QString ExportFileFilter();
// The format of one of Export's filters: .xlsx for the filter that names it, .xls otherwise.
EWorkbookFormat ExportFilterFormat(const QString& filter);
// Whether the filter is Export's comma-separated text.
bool ExportFilterIsCsv(const QString& filter);

// How Import goes about a file's columns: with the dialog it shows the dialog when the header names too
// few of the table's columns, or always when asked to; with the settings it remembers the columns chosen
// there and imports the next file with the same header with them. Without either, the titles or the
// positions decide.
struct SImportColumnsHelp
{
    IImportColumnsDialog* dialog = nullptr;
    CSettings* settings = nullptr;
    bool askAlways = false;
};

// Imports the file into the table: chooses its columns (see SImportColumnsHelp), reads it whole, puts its
// rows in as chosen (replacing or updating) and shows the summary; after columns remembered from an earlier
// file it offers to choose them anew. A file that cannot be read is named with the reason and leaves the
// table as it was. True when the rows were put in.
bool ImportFileWithColumns(CPluTable& table, IPrompt& prompt, const QString& path,
                           const SImportColumnsHelp& help = SImportColumnsHelp());

// The Import command: asks first when there are unexported changes, shows the open-file dialog, then
// imports the file as ImportFileWithColumns does. True when the rows were put in; importedPath then names
// the file.
bool RunImportCommand(CPluTable& table, IFileDialogs& dialogs, IPrompt& prompt, QString* importedPath = nullptr,
                      const SImportColumnsHelp& help = SImportColumnsHelp());

// The Export command: shows the save-file dialog, writes the table, and clears UnexportedChanges when
// the file was written; otherwise shows why and leaves the flag set. True when the file was written; writtenPath
// then names it.
bool RunExportCommand(CPluTable& table, IFileDialogs& dialogs, IPrompt& prompt, QString* writtenPath = nullptr);
