/*
 * Turns a port as the user gives it into a device path, and a device path back into the name that
 * finds it again, both checked against the discovered port list.
 */
#include "cli/PortArguments.h"

#include "serial/PortSelection.h"
#include "serial/StablePortName.h"

namespace Cli::PortArguments {

QString Resolve(const QString& given, const PortDiscovery::PortList& ports)
{
    bool isNumber = false;
    const int number = given.toInt(&isNumber);
    if (isNumber)
        return PortDiscovery::DevicePathForPortNumber(ports, number);
    const int listed = PortSelection::IndexOfName(ports, given);
    return listed >= 0 ? ports.at(listed).devicePath : given;
}

QString StableNameOfDevice(const QString& device, const PortDiscovery::PortList& ports)
{
    for (const PortDiscovery::SPortEntry& entry : ports) {
        if (entry.devicePath == device)
            return PortDiscovery::StableNameOf(entry);
    }
    return StablePortName::ForDevice(device, QStringLiteral("/dev/serial/by-id"));
}

} // namespace Cli::PortArguments
