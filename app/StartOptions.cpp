/*
 * Declares the window program's command-line options on a QCommandLineParser, reads them back into
 * SStartOptions, and turns them into the arguments for a restarted process. MissingDisplayReason
 * inspects the arguments and the environment before the toolkit starts.
 */
#include "app/StartOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>

namespace {

const QString kDemo = QStringLiteral("demo");
const QString kSerialDevice = QStringLiteral("serial-device");
const QString kKeptTable = QStringLiteral("kept-table");

} // namespace

void DeclareStartOptions(QCommandLineParser& parser)
{
    parser.addOption(QCommandLineOption(
        kDemo,
        QStringLiteral("Offer a simulated scale as the last port, so that Download can be tried without hardware.")));
    // The value is named path; repeating the option collects every value, and ReadStartOptions
    // takes all of them with values().
    parser.addOption(QCommandLineOption(
        kSerialDevice,
        QStringLiteral("Offer this device, or a tcp://HOST:PORT device server, in the port selector too (repeatable)."),
        QStringLiteral("path")));
    // Only the program passes it to itself.
    QCommandLineOption keptTable(kKeptTable, QStringLiteral("The table a restart carries over."),
                                 QStringLiteral("file"));
    keptTable.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(keptTable);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A table to import at start (.csv, .xls, .xlsx)."),
                                 QStringLiteral("[file]"));
}

// Only the first positional argument is used; keptTable is empty when the option is absent.
SStartOptions ReadStartOptions(const QCommandLineParser& parser)
{
    SStartOptions options;
    options.demo = parser.isSet(kDemo);
    options.serialDevices = parser.values(kSerialDevice);
    options.keptTable = parser.value(kKeptTable);
    if (!parser.positionalArguments().isEmpty())
        options.fileToImport = parser.positionalArguments().constFirst();
    return options;
}

// fileToImport and keptTable are left out, and a restart adds KeptTableArgument on its own. The
// two-string arg replaces %1 and %2 in one pass, so a device path that holds %1 stays literal.
QStringList RestartArguments(const SStartOptions& options)
{
    QStringList arguments;
    if (options.demo)
        arguments << QStringLiteral("--") + kDemo;
    // One argument each, so that a path that starts with a dash stays a path.
    for (const QString& device : options.serialDevices)
        arguments << QStringLiteral("--%1=%2").arg(kSerialDevice, device);
    return arguments;
}

QString KeptTableArgument(const QString& keptFile)
{
    return QStringLiteral("--%1=%2").arg(kKeptTable, keptFile);
}

QString MissingDisplayReason(const QStringList& arguments, const QStringList& environment)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // A variable counts only when it has a non-empty value: "DISPLAY=" is unset, while
    // "DISPLAY=:0" is set.
    const auto isSet = [&environment](QLatin1String name) {
        const QString prefix = name + QLatin1Char('=');
        return std::any_of(environment.begin(), environment.end(), [&prefix](const QString& entry) {
            return entry.startsWith(prefix) && entry.size() > prefix.size();
        });
    };
    // Matches an argument that is exactly -platform or --platform, as in -platform offscreen.
    const bool platformChosen = isSet(QLatin1String("QT_QPA_PLATFORM")) ||
                                arguments.contains(QLatin1String("-platform")) ||
                                arguments.contains(QLatin1String("--platform"));
    if (platformChosen || isSet(QLatin1String("DISPLAY")) || isSet(QLatin1String("WAYLAND_DISPLAY")))
        return QString();
    return QStringLiteral("no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. "
                          "The commands run without one (talvex --help).");
#else
    // On other platforms no check is made and the result is always empty.
    Q_UNUSED(arguments);
    Q_UNUSED(environment);
    return QString();
#endif
}
