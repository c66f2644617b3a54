/*
 * Mounts a tmpfs capped at the given kilobytes and, only if mounting succeeded, detaches it lazily
 * (MNT_DETACH) when destroyed.
 */
#include "support/SmallFileSystem.h"

#include <QFile>

#include <sys/mount.h>

CSmallFileSystem::CSmallFileSystem(const QString& mountPoint, int kilobytes)
    : m_target(QFile::encodeName(mountPoint))
{
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    m_mounted = ::mount("tmpfs", m_target.constData(), "tmpfs", 0, options.constData()) == 0;
}

CSmallFileSystem::~CSmallFileSystem()
{
    if (m_mounted)
        ::umount2(m_target.constData(), MNT_DETACH);
}
