#pragma once

#include <QByteArray>
#include <QString>

// A tmpfs of the given size mounted on a folder while it lives, so that a test can fill a disk for real. Mounting
// needs privileges: without them IsMounted() is false and the test skips.
class CSmallFileSystem
{
public:
    CSmallFileSystem(const QString& mountPoint, int kilobytes);
    ~CSmallFileSystem();
    CSmallFileSystem(const CSmallFileSystem&) = delete;
    CSmallFileSystem& operator=(const CSmallFileSystem&) = delete;

    bool IsMounted() const { return m_mounted; }

private:
    QByteArray m_target;
    bool m_mounted = false;
};
