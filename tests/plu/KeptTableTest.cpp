/*
 * Checks the kept-table file and the keeper that writes a window's table to it. KeptTable turns an
 * SKeptTable into bytes or a file and back. Each layout must round trip unchanged, and any cut,
 * altered or padded byte string must be refused with a message. CTableKeeper watches a CPluTable,
 * writes a short delay after edits or at once on WriteNow, and gives each window in a folder its
 * own file. Tests check that the next keeper in that folder offers a table left behind by a
 * released or killed window, moves an unreadable one aside, and reports a failing folder once.
 */
#include "plu/KeptTable.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "plu/CTableKeeper.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds one row from its cells; the entry and checked flags default to false.
SPluRow Row(std::initializer_list<QString> cells, bool entry = false, bool checked = false)
{
    SPluRow row;
    row.cells = cells;
    row.entry = entry;
    row.checked = checked;
    return row;
}

// Every kind of cell a table holds: plain and empty texts, texts with separators, line ends, quotes and
// characters beyond the basic plane, a mark set and cleared, entry rows in the middle and at the end.
SKeptTable EveryKindOfCell(EPluMode mode, ELimitMode limits, bool unexported)
{
    SKeptTable table;
    // A fixed time to the millisecond, so the round trip must keep milliseconds.
    table.savedAt = QDateTime::fromMSecsSinceEpoch(1'800'000'000'123);
    table.pluMode = mode;
    table.limitMode = limits;
    table.unexported = unexported;
    // A source path with non-ASCII letters and a space.
    table.sourceFile = QString::fromUtf8("/home/ana/Läden/tabla 1.xlsx");
    // Row 0 has nine cells with quotes, a tab, CR LF, CJK text and a character beyond the basic
    // plane, and it is the checked row.
    table.rows.push_back(Row({QString(), QStringLiteral("1"), QStringLiteral("2.50"), QStringLiteral("7001"),
                              QString::fromUtf8("Äpfel \"Elstar\"\tlose"), QStringLiteral("1kg\r\nKiste"),
                              QString::fromUtf8("苹果 😀"), QStringLiteral("7"), QString()},
                             false, true));
    table.rows.push_back(Row({QString(), QStringLiteral("2"), QStringLiteral("0"), QString(), QString(), QString(),
                              QString(), QString(), QString()}));
    // Only two cells, so rows of different lengths must also round trip.
    table.rows.push_back(Row({QString(), QStringLiteral("3")}, true)); // typed into, not complete
    // A 4000-character cell, lone separator characters and a negative number, with both flags
    // false.
    table.rows.push_back(
        Row({QString(), QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("x"), QString(4000, QLatin1Char('w')),
             QStringLiteral(","), QStringLiteral(";"), QStringLiteral("99.5"), QStringLiteral("-1")},
            false, false));
    // A row with no cells at all, marked as the entry row.
    table.rows.push_back(Row({}, true)); // the entry row
    return table;
}

// Compares field by field. The row count is asserted first, so the helper returns before the loop
// could index past the shorter row list.
void ExpectSameTable(const SKeptTable& actual, const SKeptTable& expected, const char* name)
{
    EXPECT_EQ(actual.savedAt, expected.savedAt) << name;
    EXPECT_EQ(actual.pluMode, expected.pluMode) << name;
    EXPECT_EQ(actual.limitMode, expected.limitMode) << name;
    EXPECT_EQ(actual.unexported, expected.unexported) << name;
    EXPECT_EQ(actual.sourceFile, expected.sourceFile) << name;
    ASSERT_EQ(actual.rows.size(), expected.rows.size()) << name;
    for (std::size_t row = 0; row < actual.rows.size(); ++row) {
        EXPECT_TRUE(actual.rows[row].cells == expected.rows[row].cells) << name << " row " << row;
        EXPECT_EQ(actual.rows[row].entry, expected.rows[row].entry) << name << " row " << row;
        EXPECT_EQ(actual.rows[row].checked, expected.rows[row].checked) << name << " row " << row;
    }
}

TEST(KeptTable, EveryKindOfCellComesBackByteForByteInEachLayout)
{
    struct SCase
    {
        const char* name;
        EPluMode mode;
        ELimitMode limits;
        bool unexported;
    };
    // The cases cover both PLU modes, limits on and off, and both unexported states.
    const SCase cases[] = {
        {"pricing, unexported", EPluMode::Pricing, ELimitMode::Off, true},
        {"counting, exported", EPluMode::Counting, ELimitMode::Off, false},
        {"counting with limits", EPluMode::Counting, ELimitMode::On, true},
    };
    QTemporaryDir folder;
    for (const SCase& c : cases) {
        const SKeptTable table = EveryKindOfCell(c.mode, c.limits, c.unexported);
        // Each case writes to its own file in one temporary folder.
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QString error;
        ASSERT_TRUE(KeptTable::Write(path, table, &error)) << c.name << ": " << error.toStdString();
        const std::optional<SKeptTable> back = KeptTable::Read(path, &error);
        ASSERT_TRUE(back) << c.name << ": " << error.toStdString();
        ExpectSameTable(*back, table, c.name);
        // Re-encoding the table read back must give the same bytes as the original, so Read drops
        // nothing that ToBytes wrote.
        EXPECT_EQ(KeptTable::ToBytes(*back), KeptTable::ToBytes(table)) << c.name;
    }
}

TEST(KeptTable, DamagedFilesAreRefusedWhole)
{
    const QByteArray whole = KeptTable::ToBytes(EveryKindOfCell(EPluMode::Pricing, ELimitMode::Off, true));
    // Cut at every length: a file cut short after a complete row must not pass for a shorter table.
    for (int length = 0; length < whole.size(); ++length)
        ASSERT_FALSE(KeptTable::FromBytes(whole.left(length))) << "cut at " << length;

    // Alters the first byte of an otherwise complete file.
    QByteArray otherFile = whole;
    otherFile[0] = 'X';
    QByteArray newerFormat = whole;
    // Sets the byte at offset 7 to 9.
    newerFormat[7] = char(9);
    // Appends bytes after a complete table.
    QByteArray trailing = whole + QByteArray("more");
    // A row count no table has: refused before anything is allocated for it.
    QByteArray hugeCount = KeptTable::ToBytes(SKeptTable{});
    // Writes the largest positive 32-bit value into the four bytes that start eight bytes before
    // the end of an empty table.
    hugeCount.replace(hugeCount.size() - 8, 4, QByteArray("\x7f\xff\xff\xff", 4));
    // Each variant must be refused, and must leave a non-empty error message.
    for (const QByteArray& bytes : {otherFile, newerFormat, trailing, hugeCount}) {
        QString error;
        EXPECT_FALSE(KeptTable::FromBytes(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A window's table with its keeper over a temporary folder.
struct SKeeperFixture
{
    // Members are built in declaration order, so settings, prompt and grid exist before table is
    // built from them; keeper is declared last and so is destroyed first.
    CTempSettings settings;
    CScriptedPrompt prompt;
    CGridModel grid;
    CPluTable table{grid, settings.Settings(), prompt};
    std::unique_ptr<CTableKeeper> keeper;

    explicit SKeeperFixture(const QString& folder)
    {
        // The keeper is made only after the table enters stored mode; holding it in a unique_ptr
        // lets its construction wait for that call.
        table.EnterStoredMode();
        keeper = std::make_unique<CTableKeeper>(table, folder);
    }

    void CompleteRow(const QString& pluNo, const QString& value)
    {
        // Fills the last row, where the table keeps the row being typed into.
        const int row = grid.RowCount() - 1;
        grid.CommitEdit(row, CPluTable::kPluNoColumn, pluNo);
        grid.CommitEdit(row, CPluTable::kValueColumn, value);
    }
};

TEST(TableKeeper, WritesAFewMomentsAfterAChangeAndRestoresTheTableExactly)
{
    QTemporaryDir folder;
    SKeeperFixture window(folder.path());
    ASSERT_TRUE(window.keeper->IsKeeping());
    EXPECT_FALSE(window.keeper->LeftBehind());
    // A 30 ms delay keeps the wait short.
    window.keeper->SetDelayMs(30);
    window.keeper->SetSourceFile(QStringLiteral("/tmp/shop.csv"));
    // The limit toggle, two completed rows and two cell edits all count as changes to keep.
    window.table.ToggleLimitMode();
    window.CompleteRow(QStringLiteral("12"), QStringLiteral("0.125"));
    window.CompleteRow(QStringLiteral("13"), QStringLiteral("2"));
    window.grid.CommitEdit(0, 4, QString::fromUtf8("Schrauben ÄÖÜ"));
    window.grid.CommitEdit(1, 6, QStringLiteral("10"));     // Hi
    // Straight after the edits there is no file yet, because the write waits out the delay.
    EXPECT_FALSE(QFile::exists(window.keeper->FilePath())); // not while the user types
    // Polls for up to 2000 ms while processing events, so the keeper's delayed write can run.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(window.keeper->FilePath()), 2000);

    // The window goes without a normal close; the next one in the folder finds the table left behind.
    window.keeper->Release();
    SKeeperFixture next(folder.path());
    ASSERT_TRUE(next.keeper->LeftBehind());
    EXPECT_EQ(next.keeper->FilePath(), window.keeper->FilePath());
    // Restores from the table the new keeper found.
    next.keeper->Restore(*next.keeper->LeftBehind());
    EXPECT_EQ(next.table.PluMode(), EPluMode::Counting);
    EXPECT_EQ(next.table.LimitMode(), ELimitMode::On);
    EXPECT_EQ(next.table.UnexportedChanges(), 1);
    EXPECT_EQ(next.keeper->SourceFile(), QStringLiteral("/tmp/shop.csv"));
    ASSERT_EQ(next.table.RowCount(), window.table.RowCount());
    for (int row = 0; row < window.table.RowCount(); ++row) {
        EXPECT_EQ(next.table.RowTexts(row), window.table.RowTexts(row)) << row;
        EXPECT_EQ(next.table.IsEntryRow(row), window.table.IsEntryRow(row)) << row;
    }
    // Compares both snapshots' bytes from offset 16 onward, so the restored table must encode the
    // same as the original.
    EXPECT_EQ(KeptTable::ToBytes(CTableKeeper::Snapshot(next.table, next.keeper->SourceFile())).mid(16),
              KeptTable::ToBytes(CTableKeeper::Snapshot(window.table, window.keeper->SourceFile())).mid(16));
}

TEST(TableKeeper, TwoWindowsKeepTheirOwnTablesAndANormalCloseLeavesNothing)
{
    QTemporaryDir folder;
    SKeeperFixture first(folder.path());
    SKeeperFixture second(folder.path());
    ASSERT_TRUE(first.keeper->IsKeeping());
    ASSERT_TRUE(second.keeper->IsKeeping());
    // Two windows in one folder get different files.
    EXPECT_NE(first.keeper->FilePath(), second.keeper->FilePath());
    first.CompleteRow(QStringLiteral("1"), QStringLiteral("1"));
    second.CompleteRow(QStringLiteral("2"), QStringLiteral("2"));
    // WriteNow writes at once, without waiting for the delay.
    ASSERT_TRUE(first.keeper->WriteNow());
    ASSERT_TRUE(second.keeper->WriteNow());
    EXPECT_EQ(KeptTable::Read(first.keeper->FilePath())->rows.at(0).cells[1], QStringLiteral("1"));
    EXPECT_EQ(KeptTable::Read(second.keeper->FilePath())->rows.at(0).cells[1], QStringLiteral("2"));

    // Remove followed by Release is the normal close, and it must leave no file.
    first.keeper->Remove();
    first.keeper->Release();
    EXPECT_FALSE(QFile::exists(first.keeper->FilePath()));
    // The slot is free again, with nothing to offer; the second window's table stays its own.
    SKeeperFixture third(folder.path());
    // A third window takes the freed file path and finds nothing left behind there.
    EXPECT_EQ(third.keeper->FilePath(), first.keeper->FilePath());
    EXPECT_FALSE(third.keeper->LeftBehind());
    EXPECT_TRUE(QFile::exists(second.keeper->FilePath()));
}

TEST(TableKeeper, AnUnreadableFileIsMovedAsideNotOfferedNorLost)
{
    QTemporaryDir folder;
    {
        SKeeperFixture window(folder.path());
        window.CompleteRow(QStringLiteral("1"), QStringLiteral("1"));
        ASSERT_TRUE(window.keeper->WriteNow());
        QFile file(window.keeper->FilePath());
        // Cuts three bytes from the written file; the earlier test shows that any cut length is
        // refused.
        ASSERT_TRUE(file.resize(file.size() - 3));
        // Releases without Remove, so the damaged file stays for the next window.
        window.keeper->Release();
    }
    SKeeperFixture next(folder.path());
    EXPECT_FALSE(next.keeper->LeftBehind());
    // LeftBehindFault names the file the damaged table was moved to, which must exist, while the
    // keeper's own path is now free.
    ASSERT_FALSE(next.keeper->LeftBehindFault().isEmpty());
    EXPECT_TRUE(QFile::exists(next.keeper->LeftBehindFault()));
    EXPECT_FALSE(QFile::exists(next.keeper->FilePath()));
}

TEST(TableKeeper, AFolderThatCannotBeWrittenIsSaidOnce)
{
    QTemporaryDir folder;
    SKeeperFixture window(folder.path());
    ASSERT_TRUE(window.keeper->IsKeeping());
    QSignalSpy failures(window.keeper.get(), &CTableKeeper::writeFailed);
    // A folder where the file should be: the write fails the way a full disk or a lost folder does.
    ASSERT_TRUE(QDir().mkpath(window.keeper->FilePath()));
    // Two failed writes in a row must raise writeFailed only once.
    EXPECT_FALSE(window.keeper->WriteNow());
    EXPECT_FALSE(window.keeper->WriteNow());
    EXPECT_EQ(failures.count(), 1);
    EXPECT_FALSE(window.keeper->LastFault().isEmpty());
    // Once the folder blocking the path is gone, a write succeeds and LastFault is cleared.
    ASSERT_TRUE(QDir().rmdir(window.keeper->FilePath()));
    EXPECT_TRUE(window.keeper->WriteNow());
    EXPECT_TRUE(window.keeper->LastFault().isEmpty());
}

TEST(TableKeeper, AKilledWindowsTableIsFoundByTheNextStart)
{
    QTemporaryDir folder;
    CTempSettings settings;
    QProcess writer;
    // Runs a separate writer process with the temporary folder and the settings file.
    writer.start(QStringLiteral(TALVEX_BINARY_DIR "/tests/plu/kept_table_writer"),
                 {folder.path(), settings.FilePath()});
    ASSERT_TRUE(writer.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    // Polls its output every 200 ms, for up to 20 s, until it prints "kept".
    while (!writer.readAllStandardOutput().contains("kept") && waited.elapsed() < 20000)
        writer.waitForReadyRead(200);
    // The writer must still be running when it is killed; otherwise its exit code is reported.
    ASSERT_EQ(writer.state(), QProcess::Running) << "the writer ended with " << writer.exitCode();
    writer.kill(); // SIGKILL: no handler, no clean-up
    ASSERT_TRUE(writer.waitForFinished(10000));

    // A new keeper over the same folder must find the killed process's table.
    SKeeperFixture next(folder.path());
    ASSERT_TRUE(next.keeper->LeftBehind());
    const SKeptTable& kept = *next.keeper->LeftBehind();
    EXPECT_TRUE(kept.unexported);
    // The killed writer's table must come back as four rows: row 2 completed with PLU 33 and value
    // 3.25, and row 3 the entry row with its half-typed text in column 4.
    ASSERT_EQ(kept.rows.size(), 4u);
    EXPECT_EQ(kept.rows[2].cells[CPluTable::kPluNoColumn], QStringLiteral("33"));
    EXPECT_EQ(kept.rows[2].cells[CPluTable::kValueColumn], QStringLiteral("3.25"));
    EXPECT_TRUE(kept.rows[3].entry);
    EXPECT_EQ(kept.rows[3].cells[4], QStringLiteral("half typed"));
}

} // namespace
