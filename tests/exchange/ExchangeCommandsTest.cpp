/*
 * Runs the Import and Export commands on a real grid model and PLU table. CPresetFileDialogs
 * answers the open and save dialogs, and CScriptedPrompt answers questions and records messages.
 * Each test first calls Start, which writes the PLU and limit modes into temporary settings,
 * builds the table in its stored layout and leaves two typed rows above an entry row. The test
 * then calls RunImportCommand or RunExportCommand and checks the grid's cells, colours and cell
 * types, the limit mode in the table and in the settings, the unexported-changes count and the
 * messages shown. m_table stays null until Start runs, so every test must call Start first.
 */
#include "exchange/ExchangeCommands.h"
#include "app/CSettings.h"
#include "app/StringTable.h"
#include "exchange/IFileDialogs.h"
#include "exchange/Workbook.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "support/FailingWrites.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

// Answers every open or save dialog with its preset path, counts the calls, and keeps the filter
// it was shown so tests can check which extensions were offered; an empty answer is how the tests
// cancel a dialog.
class CPresetFileDialogs final : public IFileDialogs
{
public:
    QString openAnswer;
    QString saveAnswer;
    int openCalls = 0;
    int saveCalls = 0;
    // Holds the last filter passed to either dialog; each call overwrites it, so it reflects only
    // the most recent dialog.
    QString filter;

    QString GetOpenFileName(const QString& f) override
    {
        ++openCalls;
        filter = f;
        return openAnswer;
    }
    // The second argument is left unwritten; only the filter and the preset answer matter here.
    QString GetSaveFileName(const QString& f, QString*) override
    {
        ++saveCalls;
        filter = f;
        return saveAnswer;
    }
};

// Background the entry row is expected to have; imported rows are expected to be white instead.
const quint32 kNewRowColor = PackRgb(240, 100, 100);

class ExchangeCommands : public ::testing::Test
{
protected:
    // A table in the stored layout with two typed rows before the entry row.
    void Start(int pluMode, int limitMode)
    {
        // The modes go into the settings before the table is constructed from them.
        m_settings.Settings().WriteInt(ESetting::PluMode, pluMode);
        m_settings.Settings().WriteInt(ESetting::LimMode, limitMode);
        m_table = std::make_unique<CPluTable>(m_grid, m_settings.Settings(), m_prompt);
        m_table->EnterStoredMode();
        // Each pass types old0 or old1 into column 1 of the current last row and then appends a
        // fresh entry row, so the grid ends with three rows: old0, old1 and an empty entry row.
        for (int row = 0; row < 2; ++row) {
            m_grid.SetCellText(row, 1, QStringLiteral("old%1").arg(row));
            m_table->AppendNewRow();
        }
    }

    // A failed open is recorded as a test failure, but the path is still returned; the QFile
    // closes when the helper returns, so the bytes are on disk before a command reads them.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Covers every grid row, the entry row included, so comparisons also show whether a row was
    // added or dropped.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < m_grid.RowCount(); ++row)
            texts.append(m_grid.CellText(row, column));
        return texts;
    }

    // m_table is declared last, so it is destroyed before the grid, prompt and settings it was
    // built with.
    QTemporaryDir m_dir;
    CTempSettings m_settings;
    CScriptedPrompt m_prompt;
    CGridModel m_grid;
    CPresetFileDialogs m_dialogs;
    std::unique_ptr<CPluTable> m_table;
};

TEST_F(ExchangeCommands, ImportReplacesTheRowsAndSwitchesLimitsOn)
{
    Start(1, 0);
    // The file has a seven-title header, one full row and a short row of two values; the grid
    // grows to eight columns because column 0 holds the row number and the file's columns start at
    // column 1.
    m_dialogs.openAnswer = WriteFile(QStringLiteral("seven.csv"), "a,b,c,d,e,f,g\n1,2,3,4,5,6,7\n8,9\n");
    ASSERT_TRUE(RunImportCommand(*m_table, m_dialogs, m_prompt));

    // Seven columns mean the layout with limits, and the switch is also stored in the settings as
    // 1.
    EXPECT_EQ(m_table->LimitMode(), ELimitMode::On);
    EXPECT_EQ(m_settings.Settings().ReadInt(ESetting::LimMode), 1);
    EXPECT_EQ(m_grid.ColumnCount(), 8);
    // Two file rows plus a new entry row.
    ASSERT_EQ(m_grid.RowCount(), 3);
    // Column 0 numbers the rows from 1, the entry row included.
    EXPECT_EQ(Column(0), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(m_grid.CellText(0, 7), QStringLiteral("7"));
    // The short line's second value lands in column 2; its missing columns stay empty.
    EXPECT_EQ(m_grid.CellText(1, 2), QStringLiteral("9"));
    EXPECT_EQ(m_grid.FindCellType(1, 3), CET_EDIT); // cells a short line misses are edited as in a typed row
    ASSERT_TRUE(m_grid.RowColor(0).has_value());
    EXPECT_EQ(m_grid.RowColor(0)->crBk, PackRgb(255, 255, 255)); // imported rows are no entry rows
    EXPECT_FALSE(m_table->IsEntryRow(0));
    ASSERT_TRUE(m_grid.RowColor(2).has_value());
    EXPECT_TRUE(m_table->IsEntryRow(2));
    EXPECT_EQ(m_grid.RowColor(2)->crBk, kNewRowColor); // the entry row
    // The summary after the import, and nothing else.
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages.back().icon, IPrompt::EIcon::Information);
    EXPECT_TRUE(m_prompt.messages.back().text.contains(QStringLiteral("in the table's order")))
        << m_prompt.messages.back().text.toStdString();
    // filter was last set by the open dialog, so this checks what Import offered.
    EXPECT_TRUE(m_dialogs.filter.contains(QStringLiteral("*.CSV")));
}

TEST_F(ExchangeCommands, ImportInPricingSwitchesStoredLimitsOff)
{
    Start(0, 1);
    // Starting with limits on, an eight-column file in this layout turns them off; the file's yes
    // shows as the check mark, and the entry row shows the cross.
    m_dialogs.openAnswer = WriteFile(QStringLiteral("p.csv"), "a,b,c,d,e,f,g,h\n1,2,3,4,5,6,7,yes\n");
    ASSERT_TRUE(RunImportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(m_table->LimitMode(), ELimitMode::Off);
    EXPECT_EQ(m_settings.Settings().ReadInt(ESetting::LimMode), 0);
    // One file row plus the entry row.
    ASSERT_EQ(m_grid.RowCount(), 2);
    EXPECT_EQ(m_grid.CellText(0, 8), QString::fromUtf8("√"));
    EXPECT_EQ(m_grid.CellText(1, 8), QString::fromUtf8("×"));
}

TEST_F(ExchangeCommands, AnUnreadableFileLeavesTheTableAndSaysWhy)
{
    Start(1, 1);
    const QStringList before = Column(1);
    // This .txt file is expected to fail to read: the command returns false, column 1 and the
    // limit mode stay unchanged, and one message names the file under the application caption.
    m_dialogs.openAnswer = WriteFile(QStringLiteral("table.txt"), "a,b,c,d,e\n1,2,3,4,5\n");
    EXPECT_FALSE(RunImportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(Column(1), before);
    EXPECT_EQ(m_table->LimitMode(), ELimitMode::On);
    ASSERT_EQ(m_prompt.MessageCount(), 1);
    EXPECT_TRUE(m_prompt.messages[0].text.contains(m_dialogs.openAnswer));
    EXPECT_EQ(m_prompt.messages[0].caption, ApplicationCaption());
}

TEST_F(ExchangeCommands, CancelOrAMissingFileChangesNothingAndSaysNothing)
{
    Start(1, 0);
    const QStringList before = Column(1);
    // An empty answer cancels the dialog, and a path in the temporary folder that was never
    // written does not exist; both return false without any message.
    for (const QString& answer : {QString(), m_dir.filePath(QStringLiteral("gone.csv"))}) {
        m_dialogs.openAnswer = answer;
        EXPECT_FALSE(RunImportCommand(*m_table, m_dialogs, m_prompt));
    }
    EXPECT_EQ(Column(1), before);
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(ExchangeCommands, ImportAsksFirstWhenRowsAreNotExported)
{
    Start(1, 0);
    // One unexported change makes Import ask before it opens the dialog.
    m_table->SetUnexportedChanges(1);
    m_dialogs.openAnswer = WriteFile(QStringLiteral("t.csv"), "a,b\n1,2\n");
    // Answering no stops the command before the open dialog is shown, as openCalls of 0 confirms.
    m_prompt.AnswerNext(false);
    EXPECT_FALSE(RunImportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(m_prompt.QuestionCount(), 1);
    // The question is recorded among the messages, so it is messages[0].
    EXPECT_EQ(m_prompt.messages[0].text, LoadString(StringId::NotExportedImport));
    EXPECT_EQ(m_dialogs.openCalls, 0);
    EXPECT_EQ(m_grid.CellText(0, 1), QStringLiteral("old0"));

    // OK, then the file dialog is cancelled: the rows stay, and so does the flag that guards them.
    const QString file = m_dialogs.openAnswer;
    m_dialogs.openAnswer.clear();
    m_prompt.AnswerNext(true);
    EXPECT_FALSE(RunImportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(m_grid.CellText(0, 1), QStringLiteral("old0"));
    // Cancelling the dialog after OK leaves the count at 1, so the next Import asks again.
    EXPECT_EQ(m_table->UnexportedChanges(), 1);

    m_dialogs.openAnswer = file;
    // The count is still 1, so this Import asks again and needs another scripted answer.
    m_prompt.AnswerNext(true);
    EXPECT_TRUE(RunImportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(m_grid.CellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(m_table->UnexportedChanges(), 0); // the table is the file's now
}

TEST_F(ExchangeCommands, ExportClearsTheFlagOnlyWhenTheFileWasWritten)
{
    Start(0, 0);
    m_table->SetUnexportedChanges(1);

    // Cancelling the save dialog writes nothing and keeps the count.
    m_dialogs.saveAnswer.clear();
    EXPECT_FALSE(RunExportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(m_table->UnexportedChanges(), 1);

    // A 40000-character cell is expected to make the export fail.
    m_grid.SetCellText(1, 4, QString(40000, QLatin1Char('x')));
    // A name without an extension is expected to be saved as table.xls, which is the path the
    // message must name and which must not exist afterwards.
    m_dialogs.saveAnswer = m_dir.filePath(QStringLiteral("table"));
    EXPECT_FALSE(RunExportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(m_table->UnexportedChanges(), 1);
    ASSERT_EQ(m_prompt.MessageCount(), 1);
    EXPECT_TRUE(m_prompt.messages[0].text.contains(m_dir.filePath(QStringLiteral("table.xls"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("table.xls"))));

    m_grid.SetCellText(1, 4, QStringLiteral("short"));
    // With the cell shortened, the same path exports, the count drops to 0 and table.xls exists.
    EXPECT_TRUE(RunExportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(m_table->UnexportedChanges(), 0);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("table.xls"))));
    // filter now holds what the save dialog offered.
    EXPECT_TRUE(m_dialogs.filter.contains(QStringLiteral("*.xlsx")));

    // And the file reads back into the table: the rows, then a new entry row.
    m_dialogs.openAnswer = m_dir.filePath(QStringLiteral("table.xls"));
    // The count is 0 after the export, so this Import asks nothing and needs no scripted answer.
    ASSERT_TRUE(RunImportCommand(*m_table, m_dialogs, m_prompt));
    EXPECT_EQ(Column(1), QStringList({QStringLiteral("old0"), QStringLiteral("old1"), QString()}));
    EXPECT_EQ(m_grid.CellText(1, 4), QStringLiteral("short"));
}

// A full disk during Export keeps the file the user had, says why, and leaves the rows unexported.
TEST_F(ExchangeCommands, ExportOntoAFullDiskKeepsTheOldFileAndSaysWhy)
{
    Start(0, 0);
    m_table->SetUnexportedChanges(1);
    for (const char* name : {"table.xls", "table.xlsx"}) {
        const QString path = WriteFile(QString::fromLatin1(name), "precious");
        m_dialogs.saveAnswer = path;
        // Messages accumulate across the loop, so each round counts from its own starting number.
        const int messagesBefore = m_prompt.MessageCount();
        {
            // Lets 100 bytes through and then fails writes with ENOSPC; the inner block ends the
            // failure before the old file is read back below.
            const CFailingWrites full(100, ENOSPC);
            EXPECT_FALSE(RunExportCommand(*m_table, m_dialogs, m_prompt)) << name;
        }
        EXPECT_EQ(m_table->UnexportedChanges(), 1) << name;
        ASSERT_EQ(m_prompt.MessageCount(), messagesBefore + 1) << name;
        // The message must name the chosen path and give the full disk as the reason.
        EXPECT_TRUE(m_prompt.messages.back().text.contains(path)) << name;
        EXPECT_TRUE(m_prompt.messages.back().text.contains(QStringLiteral("the disk is full")))
            << m_prompt.messages.back().text.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("precious")) << name;
    }
}

} // namespace
