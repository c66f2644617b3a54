#include "cli/CliCommands.h"

#include "cli/CliTable.h"
#include "cli/PortArguments.h"
#include "download/CScaleMemory.h"
#include "serial/PortDiscovery.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace Cli {
namespace {

QString TimeText(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QStringLiteral("never");
}

// The scale's key as the downloads wrote it: the name given, else the stable name of the port it names.
QString RememberedKey(const CScaleMemory& memory, const QString& given)
{
    for (const CScaleMemory::SScale& scale : memory.Scales()) {
        if (scale.port == given || scale.port == CScaleMemory::ScaleKey(QString(), given))
            return scale.port;
    }
    const PortDiscovery::PortList ports = PortDiscovery::DiscoverSerialPorts({});
    const QString device = PortArguments::Resolve(given, ports);
    return device.isEmpty() ? QString()
                            : CScaleMemory::ScaleKey(PortArguments::StableNameOfDevice(device, ports), device);
}

} // namespace

// Lists the scales whose holding the downloads remember, one line each: the port, the PLUs it holds, when it was
// last loaded and last loaded in full; or forgets one, so that its next download of changes sends every row.
int RunScales(const QStringList& arguments)
{
    const QString command = QStringLiteral("scales");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists the scales whose PLUs the downloads remember, tab-separated: port, PLUs held, last "
                       "load, last full load (UTC)."));
    const QCommandLineOption forget(QStringLiteral("forget"),
                                    QStringLiteral("Forget what the scale on PORT holds: its next download of changes "
                                                   "sends every row."),
                                    QStringLiteral("PORT"));
    parser.addOption(forget);
    int exitCode = kSuccess;
    if (!ParseCommandLine(parser, arguments, command, &exitCode))
        return exitCode;
    if (!parser.positionalArguments().isEmpty()) {
        PrintError(command, QStringLiteral("takes no FILE"));
        return kUsageError;
    }

    CScaleMemory memory;
    QObject::connect(&memory, &CScaleMemory::problemFound, &memory,
                     [&command](const QString& message) { PrintError(command, message); });
    if (parser.isSet(forget)) {
        const QString given = parser.value(forget);
        const QString key = RememberedKey(memory, given);
        if (!memory.Problem().isEmpty())
            return kFailed;
        if (key.isEmpty() || !memory.Forget(key)) {
            if (memory.Problem().isEmpty())
                PrintError(command, QStringLiteral("no scale on %1 is remembered (see 'talvex scales')").arg(given));
            return kFailed;
        }
        QTextStream(stdout) << "Forgot what the scale on " << key << " holds.\n";
        return FinishStandardOutput(command, kSuccess);
    }

    const std::vector<CScaleMemory::SScale> scales = memory.Scales();
    {
        QTextStream out(stdout);
        for (const CScaleMemory::SScale& scale : scales)
            out << scale.port << '\t' << scale.plusHeld << '\t' << TimeText(scale.lastLoad) << '\t'
                << TimeText(scale.lastFullLoad) << '\n';
    }
    return FinishStandardOutput(command, memory.Problem().isEmpty() ? kSuccess : kFailed);
}

} // namespace Cli
