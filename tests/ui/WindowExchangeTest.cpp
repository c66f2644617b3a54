/*
 * Checks importing and exporting through the window's commands on a window that is built but never
 * shown. SExchangeWindow fixes the language in force and builds the window over temporary
 * settings, a scripted prompt, a refusing relauncher and preset dialogs. It also writes input
 * files into its own temporary directory. Each test sets dialogs.openPath or savePath before the
 * command that reads it.
 */
#include "app/IRelauncher.h"
#include "app/Language.h"
#include "grid/CGridModel.h"
#include "support/PresetFileDialogs.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "ui/CTalvexDlg.h"
#include "ui/CToolBarEx.h"
#include "ui/CommandIds.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Refuses every relaunch and starts nothing.
class CNoRelaunch final : public IRelauncher
{
public:
    bool Relaunch(const QString&, const QStringList&) override { return false; }
};

struct SExchangeWindow
{
    // Declared first, so it outlives the window, and the files written into it stay until the
    // window is gone.
    QTemporaryDir dir;
    CTempSettings settings;
    CScriptedPrompt prompt;
    CNoRelaunch relauncher;
    CPresetFileDialogs dialogs;
    std::optional<CTalvexDlg> window;

    SExchangeWindow()
    {
        // Set before the window is built, since the tests compare its texts with literal strings.
        Language::SetLanguageInForce(1033);
        window.emplace(settings.Settings(), prompt, relauncher, QStringList());
        window->SetFileDialogs(&dialogs);
    }

    // The QFile closes when it leaves scope at the return, so the bytes are on disk before the
    // path is used. A failed open is recorded as a test failure, but the path is still returned.
    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST(WindowExchange, ImportThenExportThroughTheToolbarCommands)
{
    SExchangeWindow f;
    CTalvexDlg& window = *f.window;
    // Seven columns and two data rows: the grid then holds those two plus the entry row.
    f.dialogs.openPath = f.WriteFile("table.csv", "PLU No.,Unit weight,Goods Id,Goods Name,Specification,Hi,Lo\n"
                                                  "5,0.25,A5,Bolts,steel,1.2,\n7,1.5,B7,Nuts,brass,,\n");
    ASSERT_TRUE(window.OnCommand(CommandId::Import));
    CGridModel& grid = window.Grid();
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(window.Table().LimitMode(), ELimitMode::On); // seven columns switch the limits on
    EXPECT_EQ(grid.CellText(1, 4), QStringLiteral("Nuts"));

    // Row 2 is the entry row; completing it makes the one unexported change.
    grid.CommitEdit(2, 1, QStringLiteral("9"));
    grid.CommitEdit(2, 2, QStringLiteral("2"));
    EXPECT_EQ(window.UnexportedChanges(), 1);
    // Given without an extension, the path is saved as out.xls, which is checked next.
    f.dialogs.savePath = f.dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(window.OnCommand(CommandId::Export));
    EXPECT_TRUE(QFileInfo::exists(f.dir.filePath(QStringLiteral("out.xls"))));
    EXPECT_EQ(window.UnexportedChanges(), 0);
    // The import's summary, and nothing else.
    ASSERT_EQ(f.prompt.messages.size(), 1u);
    // The summary starts with the row count and the file name: 2 rows from table.csv.
    EXPECT_TRUE(f.prompt.messages.back().text.startsWith(QStringLiteral("2 rows read from table.csv")))
        << f.prompt.messages.back().text.toStdString();
}

TEST(WindowExchange, AFileThatCannotBeReadLeavesTheTable)
{
    SExchangeWindow f;
    CTalvexDlg& window = *f.window;
    // The typed, unexported row must survive the failed import.
    window.Grid().CommitEdit(0, 1, QStringLiteral("3"));
    window.Grid().CommitEdit(0, 2, QStringLiteral("4"));
    const int rows = window.Grid().RowCount();
    // Named as a workbook but not one, so reading fails and ImportFile returns false.
    EXPECT_FALSE(window.ImportFile(f.WriteFile("broken.xlsx", "PK\x03\x04 not really a workbook")));
    EXPECT_EQ(window.Grid().RowCount(), rows);
    EXPECT_EQ(window.Grid().CellText(0, 1), QStringLiteral("3"));
    // The typed row was not exported: asked first, as Import asks.
    EXPECT_EQ(f.prompt.QuestionCount(), 1);
    // One message, and it names the file that failed.
    ASSERT_EQ(f.prompt.MessageCount(), 1);
    EXPECT_TRUE(f.prompt.messages.back().text.contains(QStringLiteral("broken.xlsx")))
        << f.prompt.messages.back().text.toStdString();
}

TEST(WindowExchange, TheImportButtonsMenuOffersTheLastFilesAndImportsOneAgain)
{
    SExchangeWindow f;
    CTalvexDlg& window = *f.window;
    QMenu* menu = window.ToolBar().Button(0)->menu();
    ASSERT_NE(menu, nullptr);
    // Before any import or export, the menu holds only the column-import item.
    EXPECT_EQ(menu->actions().size(), 1); // "Import with columns..." alone
    const QString first = f.WriteFile("first.csv", "PLU No.,Unit weight\n1,0.5\n");
    f.dialogs.openPath = first;
    ASSERT_TRUE(window.OnCommand(CommandId::Import));
    f.dialogs.savePath = f.dir.filePath(QStringLiteral("second.xlsx"));
    ASSERT_TRUE(window.OnCommand(CommandId::Export));

    // Read again after the commands rather than reusing the earlier pointer.
    menu = window.ToolBar().Button(0)->menu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (const QAction* item : menu->actions())
        texts << item->text();
    // The item text, a separator with empty text, then the recent files newest first: the exported
    // second.xlsx comes before the imported first.csv.
    EXPECT_EQ(texts, QStringList({QStringLiteral("Import with columns..."), QString(),
                                  f.dir.filePath(QStringLiteral("second.xlsx")), first}));

    window.Grid().CommitEdit(0, 1, QStringLiteral("7"));
    // With zero unexported changes, re-importing asks nothing.
    window.SetUnexportedChanges(0);
    // Each recent-file item carries in its data a command id that OnCommand accepts. Item 3 is
    // first.csv, whose import restores PLU 1.
    EXPECT_TRUE(window.OnCommand(menu->actions().at(3)->data().toInt()));
    EXPECT_EQ(window.Grid().CellText(0, 1), QStringLiteral("1"));
    // A click on the button itself still opens the Import dialog.
    f.dialogs.openPath.clear();
    window.ToolBar().Button(0)->click();
    // With openPath cleared no file is chosen, so the grid still shows PLU 1 after the click.
    EXPECT_EQ(window.Grid().CellText(0, 1), QStringLiteral("1"));
}

} // namespace
