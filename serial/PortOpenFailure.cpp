/*
 * Gathers what is known about a failed port open and turns it into a message for the user. Examine
 * and CheckNotHeldElsewhere fill an SPortOpenFailure with the device and the error. Depending on
 * the error, they also record the device's group, the processes holding it, a lock file and
 * whether brltty runs. Message later picks wording from those fields: by connect error for network
 * addresses and by open error for devices.
 */
#include "serial/PortOpenFailure.h"

#include "app/StringTable.h"
#include "app/SystemErrorText.h"
#include "serial/TcpTransport.h"
#include "serial/UucpLock.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace PortOpenFailure {

namespace {

const QString kModemManager = QStringLiteral("ModemManager");

QString GroupOfDevice(const QString& devicePath)
{
    // stat follows links, so a by-id link yields the group of the device it points to.
    struct stat info = {};
    if (::stat(QFile::encodeName(devicePath).constData(), &info) != 0)
        return QString();
    group entry = {};
    group* found = nullptr;
    char buffer[4096];
    // A group entry too large for the buffer, like a missing one, gives no group and so the
    // plainer permission message.
    if (::getgrgid_r(info.st_gid, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return QString();
    return QString::fromLocal8Bit(found->gr_name);
}

bool IsUsbSerialDevice(const QString& devicePath)
{
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    // The name is tested on the resolved device, so a by-id link still counts as USB; a path that
    // does not resolve is tested as given.
    const QString name = QFileInfo(canonical.isEmpty() ? devicePath : canonical).fileName();
    return name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
}

// Unix98 pseudo-terminal slaves have the majors 136 to 143.
bool IsPseudoTerminal(const struct stat& info)
{
    const unsigned deviceMajor = major(info.st_rdev);
    return S_ISCHR(info.st_mode) && deviceMajor >= 136 && deviceMajor <= 143;
}

QString HolderNames(const QList<PortHolders::SProcess>& holders)
{
    QStringList names;
    for (const PortHolders::SProcess& holder : holders)
        names.append(PortHolders::Describe(holder));
    return names.join(QStringLiteral(", "));
}

QString BusyMessage(const SPortOpenFailure& failure)
{
    // The port is held only by this process, with no other holder or lock found.
    if (failure.heldHere && failure.holders.isEmpty() && failure.lockFile.isEmpty())
        return MessageString(StringId::PortInUseHere).arg(failure.device);
    QString text;
    // A lock file with its owner comes first, then named holders, then the bare in-use text.
    if (!failure.lockFile.isEmpty() && !failure.holders.isEmpty())
        text =
            MessageString(StringId::PortLockedBy).arg(failure.device, HolderNames(failure.holders), failure.lockFile);
    else if (!failure.holders.isEmpty())
        text = MessageString(StringId::PortInUseBy).arg(failure.device, HolderNames(failure.holders));
    else
        text = MessageString(StringId::PortInUse).arg(failure.device);
    // The ModemManager hint is added at most once, however many holders carry that name.
    for (const PortHolders::SProcess& holder : failure.holders) {
        if (holder.name == kModemManager) {
            text += QLatin1Char(' ') + MessageString(StringId::PortModemManagerHint);
            break;
        }
    }
    return text;
}

QString NetworkMessage(const SPortOpenFailure& failure)
{
    // A reason from the connection step takes precedence over the error number.
    if (!failure.reason.isEmpty())
        return MessageString(StringId::ConnectCheckAddress).arg(failure.device, failure.reason);
    switch (failure.error) {
    case ECONNREFUSED: return MessageString(StringId::ConnectRefused).arg(failure.device);
    case EHOSTUNREACH:
    case ENETUNREACH: return MessageString(StringId::ConnectUnreachable).arg(failure.device);
    case ETIMEDOUT: return MessageString(StringId::ConnectNoAnswer).arg(failure.device);
    default: return MessageString(StringId::ConnectFailed).arg(failure.device, SystemErrorText(failure.error));
    }
}

QString DeviceMessage(const SPortOpenFailure& failure)
{
    switch (failure.error) {
    case EACCES:
    case EPERM:
        // EACCES and EPERM share wording, and the group is named only when Examine found one.
        if (failure.group.isEmpty())
            return MessageString(StringId::PortPermissionDenied).arg(failure.device);
        return MessageString(StringId::PortPermissionGroup).arg(failure.device, failure.group);
    case EBUSY: return BusyMessage(failure);
    case ENOTTY:
    case EISDIR: return MessageString(StringId::PortNotSerial).arg(failure.device);
    case ENOENT: return MessageString(StringId::PortNotFound).arg(failure.device);
    case ENODEV:
    case ENXIO: return MessageString(StringId::PortGone).arg(failure.device);
    default: return MessageString(StringId::PortFailed).arg(failure.device, SystemErrorText(failure.error));
    }
}

} // namespace

SPortOpenFailure Examine(const QString& device, int error, const SSerialEnvironment& environment)
{
    SPortOpenFailure failure;
    failure.device = device;
    failure.error = error;
    // With no error, no device or a network address, there is nothing on the device to examine.
    if (error == 0 || device.isEmpty() || TcpTransport::IsTcpAddress(device))
        return failure;
    if (error == EACCES || error == EPERM)
        failure.group = GroupOfDevice(device);
    if (error == EBUSY) {
        failure.holders = PortHolders::ProcessesHoldingDevice(device, environment.procRoot);
        failure.heldHere = PortHolders::IsHeldByThisProcess(device, environment.procRoot);
    }
    // The brltty check runs for every device error, not only busy ones, but only on ttyUSB and
    // ttyACM names.
    failure.brlttyRunning =
        IsUsbSerialDevice(device) && PortHolders::IsProgramRunning(QStringLiteral("brltty"), environment.procRoot);
    return failure;
}

SPortOpenFailure CheckNotHeldElsewhere(int fd, const QString& devicePath, const SSerialEnvironment& environment)
{
    SPortOpenFailure failure;
    failure.device = devicePath;
    const UucpLock::SLockOwner lock = UucpLock::LiveOwner(devicePath, environment.lockDirectories);
    // A live lock owner makes the port busy before any descriptor scan and is named as the holder
    // by its pid.
    if (lock.pid != 0) {
        failure.error = EBUSY;
        failure.lockFile = lock.lockFile;
        failure.holders = {{lock.pid, PortHolders::ProcessName(lock.pid, environment.procRoot)}};
        return failure;
    }
    struct stat info = {};
    // A descriptor that cannot be examined, or is not a character device, passes with no holders.
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))
        return failure;
    if (environment.pseudoTerminalsExempt && IsPseudoTerminal(info))
        return failure;
    failure.holders = PortHolders::ProcessesHoldingDevice(devicePath, environment.procRoot);
    // Any other process with a descriptor on the device makes the open count as busy.
    if (!failure.holders.isEmpty())
        failure.error = EBUSY;
    return failure;
}

QString Message(const SPortOpenFailure& failure)
{
    // With no device at all, the message is that no port was chosen, whatever the error.
    if (failure.device.isEmpty())
        return MessageString(StringId::PortNotChosen);
    QString text = TcpTransport::IsTcpAddress(failure.device) ? NetworkMessage(failure) : DeviceMessage(failure);
    if (failure.brlttyRunning)
        text += QLatin1Char(' ') + MessageString(StringId::PortBrlttyHint);
    return text;
}

} // namespace PortOpenFailure
