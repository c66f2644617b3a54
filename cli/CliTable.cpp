/*
 * Shared pieces of the commands that load a table. CConsolePrompt turns the library's questions
 * and messages into lines on standard error and agrees to everything. CCommandTable keeps a grid
 * and a PLU table over a settings file in its own directory. OpenTableFromArguments works in a
 * fixed order: it chooses the language, reads --mode, reads --encoding, reads --columns, enters
 * the mode and only then imports. PrintError, ParseCommandLine and FinishStandardOutput turn
 * failures into one stderr line and the exit codes of CliCommands.h.
 */
#include "cli/CliTable.h"

#include "app/Language.h"
#include "app/RegularFile.h"
#include "cli/CliCommands.h"
#include "download/LineChoices.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/PluImport.h"

#include <QTextStream>

#include <cerrno>
#include <cstdio>

namespace Cli {

void CConsolePrompt::ShowMessage(const QString& caption, const QString& text, EIcon)
{
    // An empty caption prints only the text; otherwise the output is "caption: text".
    QTextStream(stderr) << (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) << text << '\n';
}

// Reads no input: the question is printed and always answered OK, so a command never blocks
// waiting for a user.
bool CConsolePrompt::AskOkCancel(const QString& caption, const QString& text, EIcon icon)
{
    ShowMessage(caption, text, icon);
    return true;
}

// m_settings is built from m_dir's path, and members are initialized in declaration order, so
// m_dir must be declared before m_settings, and m_settings before m_table.
CCommandTable::CCommandTable()
    : m_settings(m_dir.filePath(QStringLiteral("talvex.conf")))
    , m_table(m_grid, m_settings, m_prompt)
{
}

// The mode is written into this table's own settings file, with the limit setting at 0, before
// EnterStoredMode is called.
void CCommandTable::EnterMode(EPluMode mode)
{
    m_settings.WriteInt(ESetting::PluMode, PluLayout::SettingOf(mode));
    m_settings.WriteInt(ESetting::LimMode, 0);
    m_table.EnterStoredMode();
}

bool CCommandTable::Import(const QString& path, QString* error, const SImportOptions& options, EImportHow how,
                           SImportSummary* summary)
{
    // The file is read with the table's current mode and limit mode, so EnterMode has to come
    // first; on failure the table is left as it was.
    SImportResult result = ReadImportFile(path, m_table.PluMode(), m_table.LimitMode(), options);
    if (!result.ok) {
        if (error)
            *error = result.error;
        return false;
    }
    const SImportSummary applied = ApplyImportResult(m_table, std::move(result), how);
    if (summary)
        *summary = applied;
    return true;
}

// Without the option, the mode comes from the user's stored settings, the same as the window's.
// With it, the value is compared case-insensitively, so "Pricing" works. Any other word gives
// nullopt, which the caller reports.
std::optional<EPluMode> ModeFromOption(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    if (!parser.isSet(option)) {
        CSettings stored;
        return PluLayout::PluModeFromSetting(stored.ReadInt(ESetting::PluMode));
    }
    const QString value = parser.value(option).toLower();
    if (value == QLatin1String("pricing"))
        return EPluMode::Pricing;
    if (value == QLatin1String("counting"))
        return EPluMode::Counting;
    return std::nullopt;
}

// A name LineChoices does not know gives a negative index, which OpenTableFromArguments turns into
// a usage error.
int EncodingIndexFromOption(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    return LineChoices::EncodingIndexOf(parser.value(option));
}

// An absent --columns leaves importOptions unchanged and succeeds. A value that cannot be parsed
// for this mode prints the parser's error and returns false.
bool ColumnsFromArguments(const QString& command, const QCommandLineParser& parser, const STableOptions& options,
                          EPluMode mode, SImportOptions& importOptions)
{
    if (!parser.isSet(options.columns))
        return true;
    QString error;
    const auto named = ColumnMapping::ParseNamedColumns(parser.value(options.columns), mode, &error);
    if (!named) {
        PrintError(command, error);
        return false;
    }
    importOptions.namedColumns = *named;
    return true;
}

bool OpenTableFromArguments(const QString& command, const QCommandLineParser& parser, const STableOptions& options,
                            const QString& path, CCommandTable& table, int* encodingIndex, EColumnsOption columns)
{
    ChooseLanguageLikeTheWindow();
    const std::optional<EPluMode> mode = ModeFromOption(parser, options.mode);
    if (!mode) {
        PrintError(command, QStringLiteral("--mode takes pricing or counting"));
        return false;
    }
    if (encodingIndex) {
        *encodingIndex = EncodingIndexFromOption(parser, options.encoding);
        if (*encodingIndex < 0) {
            // The message lists every name and puts "or" before the last one: with names a, b and
            // c it reads "a, b or c".
            QStringList names = LineChoices::Encodings();
            const QString last = names.takeLast();
            PrintError(command,
                       QStringLiteral("--encoding takes %1 or %2").arg(names.join(QStringLiteral(", ")), last));
            return false;
        }
    }
    SImportOptions importOptions;
    // Columns are parsed only when the caller asks for them, and with the mode already known,
    // because the mode is passed to the column parser.
    if (columns == EColumnsOption::Apply && !ColumnsFromArguments(command, parser, options, *mode, importOptions))
        return false;
    table.EnterMode(*mode);
    QString error;
    if (!table.Import(path, &error, importOptions)) {
        PrintError(command, error);
        return false;
    }
    return true;
}

// The language comes from the stored setting and the system locale, the same inputs the window
// uses. A problem loading the settings is only reported on stderr; it does not stop the command.
void ChooseLanguageLikeTheWindow()
{
    CSettings stored;
    Language::SetLanguageInForce(Language::ChooseLanguage(stored.ReadInt(ESetting::Language), Language::SystemLcid()));
    const QString problem = stored.LoadProblem();
    if (!problem.isEmpty())
        QTextStream(stderr) << "talvex: " << problem << '\n';
}

int FinishStandardOutput(const QString& command, int exitCode)
{
    // errno is cleared first so that a nonzero value afterwards can only come from this fflush.
    // ferror also catches a write that failed earlier, even when the flush itself succeeds.
    // Without an errno value, EIO is reported.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return exitCode;
    PrintError(command, QStringLiteral("cannot write standard output: %1")
                            .arg(RegularFile::WriteFailureText(error != 0 ? error : EIO)));
    return kUsageError;
}

// Example: "Cannot open\n  t.csv\n" becomes "talvex download: Cannot open t.csv".
void PrintError(const QString& command, const QString& message)
{
    // The library's messages are laid out for a message box, one part a line; a terminal wants one line.
    QStringList parts = message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    QTextStream(stderr) << "talvex " << command << ": " << parts.join(QLatin1Char(' ')) << '\n';
}

// Returns false both on a parse error and after printing help. *exitCode tells which: kUsageError
// or kSuccess. The caller should run the command only on true.
bool ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments, const QString& command, int* exitCode)
{
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments)) {
        PrintError(command, parser.errorText() + QStringLiteral(" (see 'talvex %1 --help')").arg(command));
        *exitCode = kUsageError;
        return false;
    }
    // help-all is checked by name, because addHelpOption registers it but returns only the --help
    // option.
    if (parser.isSet(help) || parser.optionNames().contains(QLatin1String("help-all"))) {
        // The parser names the program by its path; the command is what the user typed.
        QString text = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        const qsizetype end = text.indexOf(QLatin1String(" [options]"));
        // Everything between "Usage: " and " [options]" is replaced. When the text lacks either
        // part it is printed unchanged.
        if (text.startsWith(usage) && end > 0)
            text.replace(0, end, usage + QStringLiteral("talvex ") + command);
        QTextStream(stdout) << text;
        *exitCode = kSuccess;
        return false;
    }
    return true;
}

} // namespace Cli
