#include "exchange/ExchangeCommands.h"

#include "app/IPrompt.h"
#include "exchange/IFileDialogs.h"
#include "exchange/PluExport.h"
#include "plu/CPluTable.h"

#include <QFileInfo>

#include <utility>

QString ImportFileFilter()
{
    return QStringLiteral("Excel Files (*.xls *.CSV *.xlsx *.XLS *.csv *.XLSX *.ods *.ODS)");
}

QString ExportFileFilter()
{
    return QStringLiteral(
        "Excel 97-2003 Files (*.xls *.XLS);;Excel Files (*.xlsx *.XLSX);;CSV Files, UTF-8, comma (*.csv *.CSV)");
}

EWorkbookFormat ExportFilterFormat(const QString& filter)
{
    return filter.contains(QLatin1String("*.xlsx")) ? EWorkbookFormat::Xlsx : EWorkbookFormat::Xls;
}

bool ExportFilterIsCsv(const QString& filter)
{
    return filter.contains(QLatin1String("*.csv"));
}

bool RunImportCommand(CPluTable& table, IFileDialogs& dialogs, IPrompt& prompt, QString* importedPath)
{
    if (!table.ConfirmDiscard(StringId::NotExportedImport))
        return false;
    const QString path = dialogs.GetOpenFileName(ImportFileFilter());
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    SImportResult result = ReadImportFile(path, table.PluMode(), table.LimitMode());
    if (!result.ok) {
        prompt.ShowMessage(ApplicationCaption(), result.error, IPrompt::EIcon::Warning);
        return false;
    }
    ApplyImportResult(table, std::move(result));
    if (importedPath)
        *importedPath = path;
    return true;
}

bool RunExportCommand(CPluTable& table, IFileDialogs& dialogs, IPrompt& prompt, QString* writtenPath)
{
    QString filter;
    const QString path = dialogs.GetSaveFileName(ExportFileFilter(), &filter);
    if (path.isEmpty())
        return false;
    const SExportTarget target = ExportTargetFor(path, ExportFilterFormat(filter), ExportFilterIsCsv(filter));
    const SExportResult result = ExportTable(table, target);
    if (!result.ok) {
        prompt.ShowMessage(ApplicationCaption(), result.error, IPrompt::EIcon::Warning);
        return false;
    }
    table.SetUnexportedChanges(0);
    if (writtenPath)
        *writtenPath = target.path;
    return true;
}
