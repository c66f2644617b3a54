/*
 * Runs the Import and Export commands through the IFileDialogs, IPrompt and IImportColumnsDialog
 * interfaces, so tests can answer with preset paths and choices. Import first confirms discarding,
 * then asks for a path and reads a preview. It then decides the columns from a remembered choice,
 * the dialog or the header, reads the whole file, applies it and shows a summary. Export turns the
 * chosen save filter into a target, writes the table and clears the unexported count only on
 * success.
 */
#include "exchange/ExchangeCommands.h"

#include "app/IPrompt.h"
#include "exchange/IFileDialogs.h"
#include "exchange/IImportColumnsDialog.h"
#include "exchange/ImportPreview.h"
#include "exchange/PluExport.h"
#include "exchange/RememberedColumns.h"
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
    // The CSV filter also yields Xls here; RunExportCommand passes ExportFilterIsCsv alongside,
    // which tells the two apart.
    return filter.contains(QLatin1String("*.xlsx")) ? EWorkbookFormat::Xlsx : EWorkbookFormat::Xls;
}

bool ExportFilterIsCsv(const QString& filter)
{
    return filter.contains(QLatin1String("*.csv"));
}

namespace {

// The dialog's choice for the file; false when the user cancelled.
bool AskColumns(const CPluTable& table, const QString& path, const SImportPreview& preview,
                const std::optional<SColumnMapping>& remembered, const SImportColumnsHelp& help,
                SImportOptions& options, EImportHow& how)
{
    SImportChoice choice;
    choice.path = path;
    choice.mode = table.PluMode();
    choice.preview = preview;
    // A remembered mapping is the dialog's starting choice; only without one does the preview's
    // guess seed it.
    choice.mapping = remembered ? *remembered : GuessColumns(preview, table.PluMode());
    choice.decimalComma = preview.decimalComma;
    choice.csvFormat = preview.csvFormat;
    if (!help.dialog->Choose(choice))
        return false;
    options.columns = choice.mapping;
    // The source is Given even when the dialog started from a remembered mapping.
    options.chosenBy = EColumnSource::Given;
    // Decimal comma, code page and separator are taken from the dialog only for text files;
    // workbooks keep the options' defaults.
    if (preview.text) {
        options.decimalComma = choice.decimalComma;
        options.csvFormat = choice.csvFormat;
    }
    how = choice.how;
    // Stored under the preview's header and the table's mode, which is what Find looks up for the
    // next file.
    if (choice.remember && help.settings)
        RememberedColumns::Remember(*help.settings, preview.header, table.PluMode(), choice.mapping);
    return true;
}

} // namespace

bool ImportFileWithColumns(CPluTable& table, IPrompt& prompt, const QString& path, const SImportColumnsHelp& help)
{
    const SImportPreview preview = ReadImportPreview(path);
    if (!preview.ok) {
        prompt.ShowMessage(ApplicationCaption(), preview.error, IPrompt::EIcon::Warning);
        return false;
    }
    const std::optional<SColumnMapping> remembered =
        help.settings ? RememberedColumns::Find(*help.settings, preview.header, table.PluMode()) : std::nullopt;
    const bool titlesDecide =
        ColumnMapping::ByTitles(preview.header, table.PluMode()).MappedCount() >= ColumnMapping::kTitlesThatDecide;
    SImportOptions options;
    EImportHow how = EImportHow::Replace;
    // With a dialog, the user is asked when askAlways is set, or when nothing is remembered and
    // the titles name fewer than kTitlesThatDecide fields, such as a header naming only the PLU.
    // Otherwise a remembered mapping is taken as it is; failing that, options keep their defaults
    // and ReadImportFile decides.
    if (help.dialog && (help.askAlways || (!remembered && !titlesDecide))) {
        if (!AskColumns(table, path, preview, remembered, help, options, how))
            return false;
    } else if (remembered) {
        options.columns = *remembered;
        options.chosenBy = EColumnSource::Remembered;
    }
    SImportResult result = ReadImportFile(path, table.PluMode(), table.LimitMode(), options);
    if (!result.ok) {
        prompt.ShowMessage(ApplicationCaption(), result.error, IPrompt::EIcon::Warning);
        return false;
    }
    const SImportSummary summary = ApplyImportResult(table, std::move(result), how);
    const QString text = ImportSummaryText(summary, path);
    // A plain information box, except after remembered columns with a dialog at hand, where the
    // user may choose again.
    if (summary.columnSource != EColumnSource::Remembered || !help.dialog) {
        prompt.ShowMessage(ApplicationCaption(), text, IPrompt::EIcon::Information);
        return true;
    }
    // The columns of an earlier file were taken without a question: the user may choose again, and the file
    // then replaces the rows again.
    if (prompt.AskOkCancel(ApplicationCaption(),
                           text + QStringLiteral("\n\n") + MessageString(StringId::ImportChooseAgain),
                           IPrompt::EIcon::Information)) {
        // The repeated import runs with askAlways, so the dialog opens on the remembered mapping.
        // Its result is ignored; this call still returns true, because the first import already
        // put its rows in.
        SImportColumnsHelp again = help;
        again.askAlways = true;
        ImportFileWithColumns(table, prompt, path, again);
    }
    return true;
}

bool RunImportCommand(CPluTable& table, IFileDialogs& dialogs, IPrompt& prompt, QString* importedPath,
                      const SImportColumnsHelp& help)
{
    // Asked before the file dialog, so refusing never opens it.
    if (!table.ConfirmDiscard(StringId::NotExportedImport))
        return false;
    const QString path = dialogs.GetOpenFileName(ImportFileFilter());
    // A typed path to a file that does not exist ends here without a message.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    if (!ImportFileWithColumns(table, prompt, path, help))
        return false;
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
    // Only reached after a successful write; a failed export keeps the unexported count.
    table.SetUnexportedChanges(0);
    if (writtenPath)
        *writtenPath = target.path;
    return true;
}
