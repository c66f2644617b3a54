/*
 * Rejects paths that are not regular files and gives a message naming what they are: KindReason
 * maps a stat mode to a text, NotRegularReason checks a path, and Open checks the descriptor it
 * actually opened.
 */
#include "app/RegularFile.h"

#include "app/StringTable.h"
#include "app/SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {
namespace {

QString KindReason(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return MessageString(StringId::FileIsFolder);
    if (S_ISFIFO(mode))
        return MessageString(StringId::FileIsPipe);
    if (S_ISSOCK(mode))
        return MessageString(StringId::FileIsSocket);
    // Character devices, block devices and any other kind not tested above all read as devices.
    return MessageString(StringId::FileIsDevice);
}

} // namespace

QString NotRegularReason(const QString& path)
{
    struct stat status;
    // A failed stat gives an empty result, which leaves it to the caller's open to report the
    // error.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return KindReason(status.st_mode);
}

int Open(const QString& path, int flags, QString* reason)
{
    // Without O_NONBLOCK, opening a pipe waits for its other end; a device might wait for a carrier.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // errno is saved before NotRegularReason can change it, and restored afterwards so callers
        // see the error from open itself.
        const int error = errno;
        // A pipe without a reader refuses a writer (ENXIO): say what it is rather than that.
        const QString kind = NotRegularReason(path);
        if (reason)
            *reason = kind.isEmpty() ? SystemErrorText(error) : kind;
        errno = error;
        return -1;
    }
    struct stat status;
    // Checking the opened descriptor rather than the path again means the kind that is checked is
    // the one the caller gets.
    const QString kind = ::fstat(fd, &status) == 0 ? KindReason(status.st_mode) : SystemErrorText(errno);
    if (!kind.isEmpty()) {
        ::close(fd);
        if (reason)
            *reason = kind;
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

QString WriteFailureText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return MessageString(StringId::WriteDiskFull);
    case EACCES:
    case EPERM: return MessageString(StringId::WritePermissionDenied);
    default: return SystemErrorText(error);
    }
}

} // namespace RegularFile
