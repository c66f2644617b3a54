#pragma once

#include "serial/PortDiscovery.h"

#include <QString>

// A port as the commands take it: a number or stable name from 'talvex ports', a device path, or a tcp:// address.
namespace Cli::PortArguments {

// The device of the port given; empty when a number names no port.
QString Resolve(const QString& given, const PortDiscovery::PortList& ports);

// The name that finds the device again, as the window remembers it: the listed port's, else the device's by-id link.
QString StableNameOfDevice(const QString& device, const PortDiscovery::PortList& ports);

} // namespace Cli::PortArguments
