/*
 * Tests CScaleMemory, an SQLite-backed store that keeps, for each scale key, the PLU records sent
 * to it and the payloads it acknowledged, plus when it was last loaded and last fully loaded. Most
 * tests write through one instance, then read the same file through another with Holding, Scales
 * and Forget. Other tests place unreadable things at the store's path: damaged bytes, a foreign
 * schema, a newer user_version, a folder, a FIFO. Each is expected to raise exactly one
 * problemFound whose text equals Problem(). Damaged files are expected to be renamed with a
 * ".damaged" suffix and replaced by a fresh store that keeps working.
 */
#include "download/CScaleMemory.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// The stable by-id name used as the scale key in most tests; ScaleKey returns such a name
// unchanged.
const QString kScale = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

// An unopenable file gives an empty array, so comparing a set-aside file that was never made fails
// as a plain mismatch.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test carries on after
// a failed open.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate makes the new bytes replace the whole file instead of overwriting its start.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An SQLite file made by someone else: a table of the memory's name with other columns, or a later version.
void WriteForeignDatabase(const QString& path, const QStringList& statements)
{
    {
        // A connection of its own name keeps this foreign write apart from any connection
        // CScaleMemory opens; the inner block ends db's life before removeDatabase, which Qt
        // requires for a clean removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements)
            ASSERT_TRUE(QSqlQuery(db).exec(statement)) << statement.toStdString();
        db.close();
    }
    // Dropping the named connection lets a later call add "foreign" again without a duplicate-name
    // warning.
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

// Two keys are recorded a minute apart; the first instance's scope closes it, so everything
// checked afterwards was read back from the file.
TEST(ScaleMemory, KeepsWhatEachScaleAcknowledgedAcrossRuns)
{
    QTemporaryDir dir;
    // The data/talvex folders do not exist yet, so the constructor has to create them.
    const QString path = dir.filePath(QStringLiteral("data/talvex/scales.sqlite"));
    const QDateTime loaded(QDate(2026, 12, 13), QTime(9, 30), Qt::UTC);
    {
        CScaleMemory memory(path);
        // A fixed clock lets lastLoad and lastFullLoad be compared exactly.
        memory.SetNow(loaded);
        memory.RecordSending(kScale, 5);
        memory.RecordAcknowledged(kScale, 5, "five");
        memory.RecordSending(kScale, 6);
        memory.RecordAcknowledged(kScale, 6, "six");
        // Only the first key gets a full load; the TCP key never does, so its lastFullLoad stays
        // invalid.
        memory.RecordFullLoad(kScale);
        // A record that went out without its acknowledgement: the scale may hold it or the one before.
        memory.RecordSending(kScale, 6);
        // PLU 7, also sent without an acknowledgement, is likewise held with an empty payload.
        memory.RecordSending(kScale, 7);
        // Moving the clock 60 s on makes the second key's lastLoad distinguishable from the
        // first's.
        memory.SetNow(loaded.addSecs(60));
        // An acknowledgement with no RecordSending before it still makes the scale known.
        memory.RecordAcknowledged(QStringLiteral("tcp://10.0.0.7:4001"), 1008, "last");
        EXPECT_TRUE(memory.Problem().isEmpty()) << memory.Problem().toStdString();
    }
    CScaleMemory memory(path);
    // nullopt means nothing is known of a scale, which is distinct from a known but empty list.
    const std::optional<CScaleMemory::Records> held = memory.Holding(kScale);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(*held, (CScaleMemory::Records{{5, "five"}, {6, QByteArray()}, {7, QByteArray()}}));
    EXPECT_FALSE(memory.Holding(QStringLiteral("/dev/ttyUSB9")).has_value());

    const std::vector<CScaleMemory::SScale> scales = memory.Scales();
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0].port, kScale);
    // Holding lists three PLUs for this key, yet plusHeld is expected to be 1: only PLU 5 has a
    // known payload.
    EXPECT_EQ(scales[0].plusHeld, 1);
    EXPECT_EQ(scales[0].lastLoad, loaded);
    EXPECT_EQ(scales[0].lastFullLoad, loaded);
    EXPECT_EQ(scales[1].port, QStringLiteral("tcp://10.0.0.7:4001"));
    EXPECT_EQ(scales[1].plusHeld, 1);
    EXPECT_EQ(scales[1].lastLoad, loaded.addSecs(60));
    EXPECT_FALSE(scales[1].lastFullLoad.isValid());

    // Forget returns true only if something was removed, so a second call on the same key returns
    // false.
    EXPECT_TRUE(memory.Forget(kScale));
    EXPECT_FALSE(memory.Holding(kScale).has_value());
    EXPECT_FALSE(memory.Forget(kScale));
    EXPECT_EQ(memory.Scales().size(), 1u);
}

// A non-empty stable name wins; otherwise the device path is used, lowercased as the TCP example
// shows.
TEST(ScaleMemory, AScaleIsKnownByItsStableNameOrItsAddressWhateverTheCase)
{
    EXPECT_EQ(CScaleMemory::ScaleKey(kScale, QStringLiteral("/dev/ttyUSB0")), kScale);
    EXPECT_EQ(CScaleMemory::ScaleKey(QString(), QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(CScaleMemory::ScaleKey(QString(), QStringLiteral("TCP://Shop-Server:4001")),
              QStringLiteral("tcp://shop-server:4001"));
}

// Whatever is in the store's place, nothing is known of any scale and it is said once, naming the file; a damaged
// store is moved aside and started afresh, so that the next loads are remembered again.
TEST(ScaleMemory, AStoreThatCannotBeReadMeansUnknownAndIsSaidOnce)
{
    // make builds the unreadable thing at the path, said is the text expected right after the
    // path, and setAside tells whether the file must end up at path + ".damaged".
    const struct
    {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* said; // after the path
        bool setAside;
    } cases[] = {
        {"not a database", [](const QString& path) { WriteAll(path, QByteArray(4096, '\x5a')); }, ", is damaged;",
         true},
        {"a text file", [](const QString& path) { WriteAll(path, "port,plu\n/dev/ttyUSB0,5\n"); }, ", is damaged;",
         true},
        {"a truncated database",
         [](const QString& path) {
             {
                 // This writes 1008 payloads of 77 bytes each, so halving the file's size leaves a
                 // database cut off part way through.
                 CScaleMemory memory(path);
                 for (int plu = 1; plu <= 1008; ++plu)
                     memory.RecordAcknowledged(kScale, plu, QByteArray(77, char('A' + plu % 26)));
             }
             QFile file(path);
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         ", is damaged;", true},
        {"tables of another kind",
         [](const QString& path) {
             // A table with the store's name but other columns is treated as damaged and set
             // aside, unlike the newer-version case, which is left in place.
             WriteForeignDatabase(path, {QStringLiteral("CREATE TABLE scales (name TEXT, weight REAL)")});
         },
         ", is damaged;", true},
        {"a newer version's store",
         [](const QString& path) { WriteForeignDatabase(path, {QStringLiteral("PRAGMA user_version = 7")}); },
         ", cannot be used: it was written by a newer version of the program.", false},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
         ", cannot be used: it is a folder, not a file.", false},
        {"a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         ", cannot be used: it is a pipe (FIFO), not a file.", false},
    };
    // Each case gets its own temporary folder, so no case sees another's leftovers.
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("scales.sqlite"));
        c.make(path);
        // The original bytes are kept only for set-aside cases, so the .damaged copy can be
        // compared byte for byte.
        const QByteArray before = c.setAside ? ReadAll(path) : QByteArray();

        CScaleMemory memory(path);
        // The spy is attached after construction, yet one signal is expected, so the problem is
        // raised on first use and not in the constructor.
        QSignalSpy said(&memory, &CScaleMemory::problemFound);
        EXPECT_FALSE(memory.Holding(kScale).has_value()) << c.name;
        EXPECT_TRUE(memory.Scales().empty()) << c.name;
        // Five calls follow and all of them meet the same problem, but the count below must stay
        // at one.
        memory.RecordSending(kScale, 5);
        memory.RecordAcknowledged(kScale, 5, "five");
        EXPECT_FALSE(memory.Forget(QStringLiteral("/dev/ttyUSB9"))) << c.name;

        ASSERT_EQ(said.size(), 1) << c.name;
        // This is the message text: the first argument of the first emission.
        const QString message = said.front().front().toString();
        EXPECT_EQ(message, memory.Problem()) << c.name;
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("The memory of what the scales hold, %1%2").arg(path, QString::fromUtf8(c.said))))
            << c.name << ": " << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1Char('\n'))) << c.name;
        if (c.setAside) {
            // Nothing is lost: the damaged file is kept beside the fresh one, which remembers from now on.
            EXPECT_EQ(ReadAll(path + QStringLiteral(".damaged")), before) << c.name;
            EXPECT_TRUE(message.contains(path + QStringLiteral(".damaged"))) << c.name;
            // The fresh store set up in place of the damaged one keeps the record written after
            // the problem was found.
            EXPECT_EQ(memory.Holding(kScale), (CScaleMemory::Records{{5, "five"}})) << c.name;
            // A new instance opens the fresh file with no problem to report.
            CScaleMemory next(path);
            EXPECT_EQ(next.Holding(kScale), (CScaleMemory::Records{{5, "five"}})) << c.name;
            EXPECT_TRUE(next.Problem().isEmpty()) << c.name;
        }
    }
}

// A missing store is created together with its parent folders, and no signal is raised.
TEST(ScaleMemory, AMissingStoreStartsEmptyInAFolderOfItsOwnWithoutAWord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new/folder/scales.sqlite"));
    CScaleMemory memory(path);
    QSignalSpy said(&memory, &CScaleMemory::problemFound);
    EXPECT_FALSE(memory.Holding(kScale).has_value());
    memory.RecordAcknowledged(kScale, 1, "one");
    EXPECT_EQ(memory.Holding(kScale), (CScaleMemory::Records{{1, "one"}}));
    EXPECT_EQ(said.size(), 0);

    // A folder that cannot be made (a file stands where it would go) is said as well.
    WriteAll(dir.filePath(QStringLiteral("file")), "x");
    // "file" is a regular file, so the folder file/ can never be created for the store.
    CScaleMemory nowhere(dir.filePath(QStringLiteral("file/scales.sqlite")));
    EXPECT_FALSE(nowhere.Holding(kScale).has_value());
    EXPECT_TRUE(nowhere.Problem().contains(QStringLiteral("cannot be used: the folder")))
        << nowhere.Problem().toStdString();
}

// Two instances on one file, as the window and the command line may be, each see what the other wrote.
TEST(ScaleMemory, TwoUsersOfOneStoreSeeEachOthersLoads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scales.sqlite"));
    CScaleMemory window(path);
    CScaleMemory commandLine(path);
    window.RecordAcknowledged(kScale, 1, "one");
    commandLine.RecordAcknowledged(kScale, 2, "two");
    // Holding on one instance reflects writes made through the other, so reads are not served from
    // a private copy.
    EXPECT_EQ(window.Holding(kScale), (CScaleMemory::Records{{1, "one"}, {2, "two"}}));
    EXPECT_EQ(commandLine.Holding(kScale), window.Holding(kScale));
}

TEST(ScaleMemory, TheEnvironmentNamesAnotherFile)
{
    // The previous value is restored at the end only if it was non-empty; an empty or unset
    // variable is left unset.
    const QByteArray saved = qgetenv(CScaleMemory::kPathVariable);
    qputenv(CScaleMemory::kPathVariable, "/tmp/elsewhere/scales.sqlite");
    EXPECT_EQ(CScaleMemory::DefaultPath(), QStringLiteral("/tmp/elsewhere/scales.sqlite"));
    qunsetenv(CScaleMemory::kPathVariable);
    // Without the variable, the default path still ends in the scales.sqlite file name.
    EXPECT_TRUE(CScaleMemory::DefaultPath().endsWith(QStringLiteral("/scales.sqlite")));
    if (!saved.isEmpty())
        qputenv(CScaleMemory::kPathVariable, saved);
}

} // namespace
