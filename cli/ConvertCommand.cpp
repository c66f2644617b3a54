#include "cli/CliCommands.h"
#include "cli/CliTable.h"
#include "exchange/PluExport.h"
#include "exchange/PluImport.h"

#include <QTextStream>

namespace Cli {
namespace {

// Whether convert writes a file with this ending (.csv, .xls, .xlsx, ASCII letters in either case).
bool IsWritableEnding(const QString& path)
{
    return AsciiUpperEnding(path, 4) == QLatin1String(".CSV") || AsciiUpperEnding(path, 4) == QLatin1String(".XLS") ||
           AsciiUpperEnding(path, 5) == QLatin1String(".XLSX");
}

} // namespace

// Imports IN as the window's Import does and writes OUT by its ending as Export writes it: .xls, .xlsx,
// or .csv as comma-separated UTF-8 text with the same columns. With --update TABLE, TABLE is imported and IN
// updates it by PLU No., as the window's Import does when it updates; the summary goes to standard error.
int RunConvert(const QStringList& arguments)
{
    const QString command = QStringLiteral("convert");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Imports IN and writes OUT (.csv, .xls or .xlsx)."));
    STableOptions options;
    const QCommandLineOption update(
        QStringLiteral("update"),
        QStringLiteral("Read TABLE (.csv, .xls, .xlsx, .ods) and let IN update it: rows of IN whose PLU No. is in "
                       "TABLE change the cells of the columns IN has, the others are added; --columns applies to IN."),
        QStringLiteral("TABLE"));
    parser.addOptions({options.mode, options.columns, update});
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("The table to read (.csv, .xls, .xlsx, .ods)."));
    parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The file to write (.csv, .xls, .xlsx)."));
    int exitCode = kSuccess;
    if (!ParseCommandLine(parser, arguments, command, &exitCode))
        return exitCode;

    if (parser.positionalArguments().size() != 2) {
        PrintError(command, QStringLiteral("give IN and OUT"));
        return kUsageError;
    }
    const QString out = parser.positionalArguments().at(1);
    // Export would append ".xls" to any other name; here the user named the file, so it is written as named or
    // not at all.
    if (!IsWritableEnding(out)) {
        PrintError(command, QStringLiteral("%1: OUT must end in .csv, .xls or .xlsx").arg(out));
        return kUsageError;
    }
    const QString in = parser.positionalArguments().at(0);
    CCommandTable table;
    if (!parser.isSet(update)) {
        if (!OpenTableFromArguments(command, parser, options, in, table))
            return kUsageError;
    } else {
        if (!OpenTableFromArguments(command, parser, options, parser.value(update), table, nullptr,
                                    EColumnsOption::Ignore))
            return kUsageError;
        SImportOptions importOptions;
        if (!ColumnsFromArguments(command, parser, options, table.Table().PluMode(), importOptions))
            return kUsageError;
        QString error;
        SImportSummary summary;
        if (!table.Import(in, &error, importOptions, EImportHow::Update, &summary)) {
            PrintError(command, error);
            return kUsageError;
        }
        QTextStream(stderr) << ImportSummaryText(summary, in) << '\n';
    }
    // The empty entry row is the window's place for typing, not part of the table's content.
    table.Table().RemoveEntryRow();

    const SExportResult result = ExportTable(table.Table(), ExportTargetFor(out));
    if (!result.ok) {
        PrintError(command, result.error);
        return kUsageError;
    }
    return kSuccess;
}

} // namespace Cli
