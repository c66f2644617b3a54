#pragma once

#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// Writes a file so that the one it replaces is never lost: the bytes go to a temporary file beside the
// target, which is synced, closed and renamed over the target only when every write, the sync and the
// close succeeded. Any failure removes the temporary file and leaves the target exactly as it was.
// A link is written through to the file it names; a folder, a device, a pipe or a read-only file is
// refused before anything is written. Reasons are in the program's words ("the disk is full").
class CReplacingFile
{
public:
    explicit CReplacingFile(const QString& targetPath);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Checks the target and creates the temporary file; false with Error().
    bool Begin();
    // Appends bytes; false with Error() on the first write that fails.
    bool Write(QByteArrayView bytes);
    // Appends the whole content of another file (what a library wrote).
    bool WriteFileContent(const QString& path);
    // Syncs, closes and renames over the target; false with Error(), the target untouched.
    bool Commit();

    QString Error() const { return m_error; }

    // Every byte of the program's written files passes through this function (write(2)); tests put one
    // in its place that fails as a full disk does. nullptr puts write(2) back.
    using WriteFunction = ssize_t (*)(int fd, const void* bytes, size_t count);
    static void SetWriteFunctionForTests(WriteFunction write);

private:
    bool Fail(const QString& reason);
    void Discard();

    QString m_target;    // the file itself, links followed
    QString m_temporary; // beside it
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
};
