/*
 * Dispatches the command line to one of the command runners. Run creates the core application,
 * names it and its version, and switches messages to English. It answers the version flags itself.
 * It then rewrites the argument list so that each runner sees "talvex <command>" as its program
 * name. Any first argument that names no runner, including "help" and the help flags, prints the
 * general help. IsCommand and IsHelpOrVersion only inspect one argument, so they can be checked
 * before Run is called.
 */
#include "cli/CliCommands.h"

#include "app/Language.h"

#include <QCoreApplication>
#include <QTextStream>

namespace Cli {
namespace {

// The names that IsCommand accepts; "help" is among them but has no runner of its own, so Run
// answers it with PrintHelp.
const QStringList kCommands = {QStringLiteral("records"), QStringLiteral("download"), QStringLiteral("convert"),
                               QStringLiteral("ports"),   QStringLiteral("scales"),   QStringLiteral("help")};

// Always returns kSuccess, so asking for help is never an error exit.
int PrintHelp()
{
    QTextStream(stdout)
        << "Talvex prepares the PLU table of weighing scales and loads it over a serial line.\n\n"
           "Usage: talvex [--demo] [--serial-device PATH ...] [FILE]\n"
           "                                     open the window (with FILE imported); --demo offers a\n"
           "                                     simulated scale as the last port, --serial-device adds a port\n"
           "                                     (a device path or a tcp://HOST:PORT device server)\n"
           "       talvex records FILE [--mode pricing|counting] [--encoding default|GBK|BIG5|UTF-8]\n"
           "                                     show what each row of FILE would send to a scale\n"
           "       talvex download FILE --port P [--port P2 ...] [--changes] [--baud 9600] [--mode ...]\n"
           "                                     load FILE into the scale on each port (in parallel); with\n"
           "                                     --changes only the rows each scale does not hold yet\n"
           "       talvex convert IN OUT [--mode ...]\n"
           "                                     import IN and write OUT (.csv, .xls or .xlsx)\n"
           "       talvex ports                  list the serial ports as the window offers them\n"
           "       talvex scales [--forget PORT] list the scales whose PLUs the downloads remember\n"
           "Run 'talvex COMMAND --help' for a command's options.\n";
    return kSuccess;
}

} // namespace

// Exact, case-sensitive match against the list, so "Download" is not a command.
bool IsCommand(const QString& firstArgument)
{
    return kCommands.contains(firstArgument);
}

bool IsHelpOrVersion(const QString& firstArgument)
{
    return firstArgument == QLatin1String("--help") || firstArgument == QLatin1String("-h") ||
           firstArgument == QLatin1String("--version") || firstArgument == QLatin1String("-v");
}

// Creates the QCoreApplication itself, so it must be called only where no application object
// exists yet.
int Run(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVEX_VERSION));
    // Scripts read what the commands print; the tables and code pages still follow the user's language.
    Language::SetMessageLanguage(Language::kEnglishUnitedStates);
    QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    // The version is answered before the argument list is rewritten; "--help" and "-h" are not
    // handled here and reach PrintHelp at the end.
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        QTextStream(stdout) << "talvex " << QCoreApplication::applicationVersion() << '\n';
        return kSuccess;
    }
    // Each command parses "talvex <command> ..." as its own program name and options.
    arguments.removeAt(1);
    // Example: "talvex download t.csv --port P" becomes ["talvex download", "t.csv", "--port",
    // "P"], so the runner's parser meets the options right after the program name.
    arguments[0] = QStringLiteral("talvex ") + command;
    if (command == QLatin1String("records"))
        return RunRecords(arguments);
    if (command == QLatin1String("download"))
        return RunDownload(arguments);
    if (command == QLatin1String("convert"))
        return RunConvert(arguments);
    if (command == QLatin1String("ports"))
        return RunPorts(arguments);
    if (command == QLatin1String("scales"))
        return RunScales(arguments);
    // Any other first argument, including "help", "--help" and "-h", prints the general help and
    // exits with kSuccess.
    return PrintHelp();
}

} // namespace Cli
