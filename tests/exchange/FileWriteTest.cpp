/*
 * Checks that each export format in kWriters writes its file over an existing path without losing
 * that file when something goes wrong. Write failures come either from CFailingWrites, which lets
 * a given number of bytes through and then fails with a chosen errno, or from a small tmpfs filled
 * up for real. The tests require the old bytes to survive, no extra file to remain in the folder,
 * and the error to name the path and end with the reason. Read-only files, devices and pipes are
 * refused, while symbolic links, dangling ones included, are written through to their target. Each
 * test loops over all of kWriters.
 */
#include "ExchangeTestSupport.h"

#include "exchange/PluExport.h"
#include "support/FailingWrites.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace {

using ExchangeTest::FillTable;
using ExchangeTest::STableFixture;
using ExchangeTest::Strings;

// One way the program writes a table file: the error message, empty when it was written.
struct SWriter
{
    // Printed with each failed expectation to tell the formats apart.
    const char* name;
    const char* file;
    const char* signature; // how the written file starts
    // Returns an empty string on success, otherwise the message the export would show.
    std::function<QString(const CPluTable&, const QString&)> write;
};

// All three entries make the same call; ExportTargetFor picks the format from the file's
// extension.
const SWriter kWriters[] = {
    {"Export and convert to .csv", "table.csv", "\xEF\xBB\xBFPLU No.",
     [](const CPluTable& table, const QString& path) { return ExportTable(table, ExportTargetFor(path)).error; }},
    {"Export to .xls", "table.xls", "\xD0\xCF\x11\xE0",
     [](const CPluTable& table, const QString& path) { return ExportTable(table, ExportTargetFor(path)).error; }},
    {"Export to .xlsx", "table.xlsx", "PK\x03\x04",
     [](const CPluTable& table, const QString& path) { return ExportTable(table, ExportTargetFor(path)).error; }},
};

// Returns an empty array when the file cannot be opened, so a lost file fails the byte comparison
// instead of stopping the test.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT only returns from this helper; the calling test carries on after a failed open.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FileWrite : public ::testing::Test
{
protected:
    FileWrite()
    {
        // Enough rows that every format writes more than the first failing write lets through.
        QList<QStringList> rows;
        // Each row holds a PLU No., a price, an Id and a name.
        for (int i = 1; i <= 300; ++i)
            rows.append({QString::number(i), QStringLiteral("%1.5").arg(i), QStringLiteral("ID%1").arg(i),
                         QStringLiteral("Goods name %1").arg(i)});
        FillTable(m_fixture.table, rows);
    }

    QStringList FolderEntries(const QString& folder) const
    {
        // Hidden and system entries are listed too, so a leftover temporary file whose name starts
        // with a dot would show up; sorting by name keeps the comparison stable.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    STableFixture m_fixture{EPluMode::Pricing, ELimitMode::Off};
    QTemporaryDir m_dir;
};

// Whatever fails, and however far the file got, the old file stays byte for byte and no temporary
// file is left; the reason is the program's own.
TEST_F(FileWrite, AFailingWriteLeavesTheOldFileInEveryFormat)
{
    // Pairs each errno with the reason the message must end with; ENOSPC and EDQUOT are both
    // reported as a full disk.
    const struct
    {
        int error;
        const char* reason;
    } failures[] = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk is full"},
        {EACCES, "permission denied"},
        {EIO, "Input/output error"},
    };
    for (const SWriter& writer : kWriters) {
        const QString path = m_dir.filePath(QString::fromLatin1(writer.file));
        WriteAll(path, "precious");
        for (const auto& failure : failures) {
            // With 0 the first write fails; with 1000 part of the new file gets out before the
            // failure.
            for (const long long bytesBefore : {0LL, 1000LL}) {
                // The failure lasts only for this iteration's write.
                const CFailingWrites failing(bytesBefore, failure.error);
                const QString error = writer.write(m_fixture.table, path);
                EXPECT_TRUE(error.contains(path)) << writer.name << ": " << error.toStdString();
                EXPECT_TRUE(error.endsWith(QString::fromUtf8(failure.reason)))
                    << writer.name << " after " << bytesBefore << " bytes: " << error.toStdString();
                EXPECT_EQ(ReadAll(path), QByteArray("precious")) << writer.name;
                // Only the original file is left, so no temporary file remained.
                EXPECT_EQ(FolderEntries(m_dir.path()), QStringList(QString::fromLatin1(writer.file))) << writer.name;
            }
        }
        // Removed so that the next writer's folder holds only its own file.
        QFile::remove(path);
    }
}

TEST_F(FileWrite, AReadOnlyFileIsRefusedInEveryFormat)
{
    for (const SWriter& writer : kWriters) {
        const QString path = m_dir.filePath(QString::fromLatin1(writer.file));
        WriteAll(path, "precious");
        // Mode 0444 makes the file read-only for everyone.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        const QString error = writer.write(m_fixture.table, path);
        EXPECT_TRUE(error.endsWith(QStringLiteral("the file is read-only")))
            << writer.name << ": " << error.toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray("precious")) << writer.name;
        ::chmod(QFile::encodeName(path).constData(), 0644);
        QFile::remove(path);
    }
}

// A link stays a link and its file gets the new table, also when the file does not exist yet.
TEST_F(FileWrite, ALinkIsWrittenThroughInEveryFormat)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("real")));
    for (const SWriter& writer : kWriters) {
        const QString file = QString::fromLatin1(writer.file);
        const QString real = m_dir.filePath(QStringLiteral("real/") + file);
        const QString link = m_dir.filePath(QStringLiteral("link-") + file);
        WriteAll(real, "old");
        // First case: a link to an existing file holding old.
        ASSERT_TRUE(QFile::link(real, link));
        EXPECT_EQ(writer.write(m_fixture.table, link), QString()) << writer.name;
        // The link must not be replaced by a regular file.
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << writer.name;
        EXPECT_TRUE(ReadAll(real).startsWith(writer.signature)) << writer.name;

        const QString dangling = m_dir.filePath(QStringLiteral("dangling-") + file);
        const QString later = m_dir.filePath(QStringLiteral("real/later-") + file);
        // Second case: a dangling link whose target does not exist yet, so the export must create
        // later- in real.
        ASSERT_TRUE(QFile::link(later, dangling));
        EXPECT_EQ(writer.write(m_fixture.table, dangling), QString()) << writer.name;
        EXPECT_TRUE(QFileInfo(dangling).isSymLink()) << writer.name;
        EXPECT_TRUE(ReadAll(later).startsWith(writer.signature)) << writer.name;
    }
    // Each of the three writers leaves two files in real, the old target and the later one, so 3 ×
    // 2 = 6.
    EXPECT_EQ(FolderEntries(m_dir.filePath(QStringLiteral("real"))).size(), 6);
}

// A device or a pipe in the file's place is refused: renaming over it would take it away.
TEST_F(FileWrite, ADeviceOrAPipeIsRefusedInEveryFormat)
{
    for (const SWriter& writer : kWriters) {
        const QString file = QString::fromLatin1(writer.file);
        const QString device = m_dir.filePath(QStringLiteral("null-") + file);
        // A link to /dev/null puts a device behind the path.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
        EXPECT_TRUE(writer.write(m_fixture.table, device).endsWith(QStringLiteral("it is a device, not a file")))
            << writer.name;
        const QString pipe = m_dir.filePath(QStringLiteral("pipe-") + file);
        // mkfifo puts a named pipe at the path itself.
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        EXPECT_TRUE(writer.write(m_fixture.table, pipe).endsWith(QStringLiteral("it is a pipe (FIFO), not a file")))
            << writer.name;
    }
}

// A real full file system: a small tmpfs, where mounting one is allowed.
TEST_F(FileWrite, AFullFileSystemLeavesTheOldFileInEveryFormat)
{
    const QString mountPoint = m_dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("small")));
    const CSmallFileSystem fileSystem(mountPoint, 64);
    // Without permission to mount, the test is skipped rather than failed.
    if (!fileSystem.IsMounted())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";

    for (const SWriter& writer : kWriters) {
        const QString path = QDir(mountPoint).filePath(QString::fromLatin1(writer.file));
        // Each format first gets a small file holding precious.
        WriteAll(path, "precious");
    }
    // What is left of the file system is less than any of the files needs.
    const QString filler = QDir(mountPoint).filePath(QStringLiteral("filler"));
    QFile fill(filler);
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    // Writes 4096-byte blocks until one write is short or a flush fails, which happens once the
    // file system is full.
    while (fill.write(QByteArray(4096, 'f')) == 4096 && fill.flush()) {
    }
    fill.close();
    for (const SWriter& writer : kWriters) {
        const QString path = QDir(mountPoint).filePath(QString::fromLatin1(writer.file));
        const QString error = writer.write(m_fixture.table, path);
        EXPECT_TRUE(error.endsWith(QStringLiteral("the disk is full"))) << writer.name << ": " << error.toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray("precious")) << writer.name;
    }
    // Nothing beyond the filler and the three original files remains.
    EXPECT_EQ(FolderEntries(mountPoint), Strings({"filler", "table.csv", "table.xls", "table.xlsx"}));
}

} // namespace
