/*
 * Writes a file by way of a temporary file beside the resolved target. The constructor follows
 * links once, Begin checks the target and creates the temporary file, Write and WriteFileContent
 * append to it through a replaceable write function, and Commit syncs it, sets its mode, closes it
 * and renames it over the target. Each failure goes through Fail, which keeps the first reason and
 * calls Discard to close the descriptor and unlink the temporary file; the destructor calls
 * Discard too, so an uncommitted temporary file does not outlive the object. Once m_fd is -1,
 * Write and Commit return false.
 */
#include "exchange/CReplacingFile.h"

#include "app/RegularFile.h"
#include "app/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Null means write(2) is used; atomic so that a test may set it while another thread writes.
std::atomic<CReplacingFile::WriteFunction> g_write{nullptr};

// The file a path names, links followed, also when the link's file does not exist yet.
QString FinalTarget(const QString& path)
{
    QFileInfo info(path);
    // The cap of 40 hops ends a link loop; an empty link target stops the walk at the link itself.
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops) {
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            break;
        info = QFileInfo(next);
    }
    return info.absoluteFilePath();
}

// A new file gets 0666 less the umask; a replaced one keeps its own permissions.
mode_t FinalMode(const QByteArray& target)
{
    struct stat existing;
    // Only the permission bits are kept; & 07777 drops the file-type bits of st_mode.
    if (::stat(target.constData(), &existing) == 0)
        return existing.st_mode & 07777;
    // The umask can only be read by setting it, so it is set to 0 and put back at once; a umask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

CReplacingFile::CReplacingFile(const QString& targetPath)
    : m_target(FinalTarget(targetPath))
{
}

CReplacingFile::~CReplacingFile()
{
    Discard();
}

void CReplacingFile::SetWriteFunctionForTests(WriteFunction write)
{
    g_write = write;
}

bool CReplacingFile::Fail(const QString& reason)
{
    // Only the first reason is kept, so Error() names what failed first.
    if (!m_failed)
        m_error = reason;
    m_failed = true;
    Discard();
    return false;
}

void CReplacingFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // After a successful Commit m_temporary is empty, so the renamed target is not unlinked.
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

bool CReplacingFile::Begin()
{
    const QFileInfo target(m_target);
    if (target.isDir())
        return Fail(MessageString(StringId::ExportFolderHasName));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return Fail(MessageString(StringId::ExportNoFolder).arg(folder.path()));
    if (target.exists()) {
        const QString notRegular = RegularFile::NotRegularReason(m_target);
        if (!notRegular.isEmpty())
            return Fail(notRegular);
        // A file nobody may write is refused, also for a user (root) whom the system would let write it.
        struct stat status;
        const QByteArray encoded = QFile::encodeName(m_target);
        // 0222 tests the owner, group and other write bits together.
        if (::stat(encoded.constData(), &status) == 0 && (status.st_mode & 0222) == 0)
            return Fail(MessageString(StringId::WriteFileReadOnly));
        if (::access(encoded.constData(), W_OK) != 0)
            return Fail(errno == EACCES ? MessageString(StringId::WriteFileReadOnly)
                                        : RegularFile::WriteFailureText(errno));
    }
    // The temporary name is the target's name with a leading dot and six X that mkostemp replaces;
    // in the same folder, rename can replace the target in one step.
    QByteArray pattern = QFile::encodeName(folder.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        return Fail(RegularFile::WriteFailureText(errno));
    m_temporary = QFile::decodeName(pattern);
    return true;
}

bool CReplacingFile::Write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return false;
    const WriteFunction write = g_write ? g_write.load() : &::write;
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(m_fd, at, size_t(left));
        // An interrupted write is retried; a zero return counts as EIO so that the loop cannot
        // spin.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return Fail(RegularFile::WriteFailureText(written < 0 ? errno : EIO));
        // A partial write advances, and the rest is written on the next pass.
        at += written;
        left -= written;
    }
    return true;
}

bool CReplacingFile::WriteFileContent(const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(source.errorString());
    // One chunk of 1 MiB at a time keeps memory bounded for a large source.
    constexpr qint64 kChunkBytes = qint64(1) << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return Fail(source.errorString());
        if (!Write(chunk))
            return false;
    }
    return true;
}

bool CReplacingFile::Commit()
{
    if (m_fd < 0)
        return false;
    const QByteArray target = QFile::encodeName(m_target);
    const QByteArray temporary = QFile::encodeName(m_temporary);
    // A full disk may show only when the bytes reach it.
    if (::fsync(m_fd) != 0)
        return Fail(RegularFile::WriteFailureText(errno));
    ::fchmod(m_fd, FinalMode(target));
    // m_fd is cleared before close, so that Discard never closes the descriptor a second time, yet
    // still unlinks the temporary file.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(RegularFile::WriteFailureText(errno));
    if (std::rename(temporary.constData(), target.constData()) != 0)
        return Fail(RegularFile::WriteFailureText(errno));
    // Without this the destructor's Discard would unlink the file that now has the target's name.
    m_temporary.clear();
    return true;
}
