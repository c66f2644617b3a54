#pragma once

#include "exchange/ImportApply.h"
#include "exchange/PluImport.h"
#include "exchange/Workbook.h"

#include <QString>

class CPluTable;
class IFileDialogs;
class IPrompt;

// The filters of the Import and Export dialogs; Export's are one for each format it writes, ";;" between them.
QString ImportFileFilter();
QString ExportFileFilter();
// The format of one of Export's filters: .xlsx for the filter that names it, .xls otherwise.
EWorkbookFormat ExportFilterFormat(const QString& filter);
// Whether the filter is Export's comma-separated text.
bool ExportFilterIsCsv(const QString& filter);

// The Import command: asks first when there are unexported changes, shows the open-file dialog, reads
// the file whole and replaces the rows only when it could be read; otherwise shows why and leaves the
// table as it was. True when the rows were replaced; importedPath then names the file.
bool RunImportCommand(CPluTable& table, IFileDialogs& dialogs, IPrompt& prompt, QString* importedPath = nullptr);

// The Export command: shows the save-file dialog, writes the table, and clears UnexportedChanges when
// the file was written; otherwise shows why and leaves the flag set. True when the file was written; writtenPath
// then names it.
bool RunExportCommand(CPluTable& table, IFileDialogs& dialogs, IPrompt& prompt, QString* writtenPath = nullptr);
