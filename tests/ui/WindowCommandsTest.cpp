/*
 * Drives the main window's toolbar commands end to end and checks their effect on the grid, the
 * prompts shown and the stored settings. SCommandsFixture owns temporary settings, a scripted
 * prompt that records messages and questions and returns preset answers, a relauncher that starts
 * nothing, and preset file dialogs. Open builds the window on these, so anything a test sets on
 * them must be in place before Open runs. Rows are filled through the grid model. Deletes, sorts
 * and language choices go through real clicks, menu actions or OnCommand. The last group runs one
 * discard-question check per command.
 */
#include "app/IRelauncher.h"
#include "app/Language.h"
#include "app/StringTable.h"
#include "support/PresetFileDialogs.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "ui/CTalvexDlg.h"
#include "ui/CToolBarEx.h"
#include "ui/CommandIds.h"
#include "ui/grid/CMFCListCtrlEx.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// Reports every relaunch as done without starting anything, so a language change still leaves the
// window waiting to restart, as checked below.
class CNoRelauncher final : public IRelauncher
{
public:
    bool Relaunch(const QString&, const QStringList&) override { return true; }
};

// The window is declared last, so it is destroyed before the settings, prompt, relauncher and
// dialogs it was given. It sits in an optional so each test can prepare those first and build it
// with Open.
struct SCommandsFixture
{
    CTempSettings settings;
    CScriptedPrompt prompt;
    CNoRelauncher relauncher;
    CPresetFileDialogs dialogs;
    std::optional<CTalvexDlg> window;

    // Waiting until the window is exposed gives the views their real geometry, so later clicks
    // land on cells and buttons. A second call replaces the earlier window.
    CTalvexDlg& Open()
    {
        window.emplace(settings.Settings(), prompt, relauncher, QStringList());
        window->SetFileDialogs(&dialogs);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&*window));
        return *window;
    }

    // Types a PLU No. and a value into the entry row, which completes it.
    void CompleteEntryRow(const QString& plu)
    {
        // The grid's last row is the entry row. Committing a PLU in column 1 and a value in column
        // 2 completes it and a new entry row follows, so three calls on a fresh window give four
        // rows, as the first test checks.
        CGridModel& grid = window->Grid();
        const int row = grid.RowCount() - 1;
        grid.CommitEdit(row, 1, plu);
        grid.CommitEdit(row, 2, QStringLiteral("1.5"));
    }

    // EndEdit closes any editor the click opened, leaving the cell's row chosen for a following
    // toolbar command.
    void ClickCell(int row, int column)
    {
        CMFCListCtrlEx& view = window->GridView();
        const QRect cell = view.visualRect(window->Grid().index(row, column));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
        view.EndEdit();
    }
};

TEST(WindowCommands, DeleteLeavesNoRowMarkedAndTheButtonNeverHoldsTheFocus)
{
    SCommandsFixture f;
    CTalvexDlg& window = f.Open();
    for (const char* plu : {"1", "2", "3"})
        f.CompleteEntryRow(QString::fromLatin1(plu));
    ASSERT_EQ(window.Grid().RowCount(), 4);

    // Row 1 holds PLU 2, since the rows were completed in the order 1, 2, 3.
    f.ClickCell(1, 3);
    // Button 5 is Delete: the reachable list in the overflow test gives the toolbar order Import,
    // Export, Download, New, Add, Delete, Setting, Language.
    QToolButton* deleteButton = window.ToolBar().Button(5);
    QTest::mouseClick(deleteButton, Qt::LeftButton, {}, QPoint(5, 5));
    // Three completed rows plus the entry row made four; deleting the row of PLU 2 moves PLU 3 up
    // to row 1.
    EXPECT_EQ(window.Grid().RowCount(), 3);
    EXPECT_EQ(window.Grid().CellText(1, 1), QStringLiteral("3"));
    // No row is left marked, so a second Delete has nothing to act on.
    EXPECT_EQ(window.Grid().SelectionMark(), -1);
    EXPECT_TRUE(window.GridView().selectionModel()->selectedRows().isEmpty());
    EXPECT_NE(QApplication::focusWidget(), deleteButton);

    // Neither a second click nor Space or Enter deletes another row: the user is told to choose one.
    QTest::mouseClick(deleteButton, Qt::LeftButton, {}, QPoint(5, 5));
    // focusWidget can be null, and then only the second click is tried. EndEdit closes any editor
    // the Space opened in the grid.
    if (QWidget* focus = QApplication::focusWidget()) {
        QTest::keyClick(focus, Qt::Key_Space);
        window.GridView().EndEdit();
    }
    EXPECT_EQ(window.Grid().RowCount(), 3);
    // There is exactly one message over the second click and the key press together, and it is the
    // notice to choose a row.
    ASSERT_EQ(f.prompt.MessageCount(), 1);
    EXPECT_EQ(f.prompt.QuestionCount(), 1); // for the first click's row
    EXPECT_EQ(f.prompt.messages.back().text, LoadString(StringId::Unselected));
    // Every toolbar button refuses focus, which is why no click can leave focus on Delete.
    for (int n = 0; n < window.ToolBar().ButtonCount(); ++n)
        EXPECT_EQ(window.ToolBar().Button(n)->focusPolicy(), Qt::NoFocus) << n;
}

TEST(WindowCommands, AddTwiceThenSortLeavesTheEmptyRowsAtTheEnd)
{
    SCommandsFixture f;
    CTalvexDlg& window = f.Open();
    f.CompleteEntryRow(QStringLiteral("9"));
    f.CompleteEntryRow(QStringLiteral("4"));
    window.OnCommand(CommandId::Add);
    window.OnCommand(CommandId::Add);
    // Two completed rows, the entry row and two added rows make five.
    ASSERT_EQ(window.Grid().RowCount(), 5);

    QHeaderView* header = window.GridView().horizontalHeader();
    // Clicks five pixels inside the header of column 1, the PLU column; the expected order below
    // is ascending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QStringList plus;
    for (int row = 0; row < window.Grid().RowCount(); ++row)
        plus << window.Grid().CellText(row, 1);
    // An empty text compares before "4", yet the three rows without a PLU stay after the two
    // filled ones.
    EXPECT_EQ(plus, (QStringList{QStringLiteral("4"), QStringLiteral("9"), QString(), QString(), QString()}));
}

TEST(WindowCommands, PastingLinesIntoTheEntryRowAddsARowForEach)
{
    SCommandsFixture f;
    CTalvexDlg& window = f.Open();
    QGuiApplication::clipboard()->setText(QStringLiteral("11\n12\n13"));
    // Row 0 of a fresh window is the entry row, and the paste starts at its PLU cell.
    window.GridView().SelectCell(0, 1);
    window.GridView().Paste();
    ASSERT_EQ(window.Grid().RowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // Column 0 numbers the rows from 1, so row 0 shows "1" next to PLU 11.
        EXPECT_EQ(window.Grid().CellText(row, 0), QString::number(row + 1));
        EXPECT_EQ(window.Grid().CellText(row, 1), QString::number(11 + row));
    }
}

TEST(WindowCommands, TheChineseItemsOfTheLanguageMenuStoreTheirLanguage)
{
    for (const auto& [item, lcid] :
         {std::pair{0, Language::kSimplifiedChinese}, std::pair{1, Language::kTraditionalChineseHongKong}}) {
        // A fresh fixture for each item, so each language is written into empty settings and
        // checked alone.
        SCommandsFixture f;
        CTalvexDlg& window = f.Open();
        // Menu 7 is the Language button's drop-down; its first two items are the languages paired
        // with them here.
        window.ToolBar().DropDownMenu(7)->actions().at(item)->trigger();
        EXPECT_EQ(f.settings.Settings().ReadInt(ESetting::Language), lcid);
        EXPECT_TRUE(window.IsRestartPending());
        // Lets the events queued by the change run before this iteration's window is destroyed.
        QCoreApplication::processEvents();
    }
}

TEST(WindowCommands, ALanguageNameWithoutARegionGivesThatLanguage)
{
    // Both the variable's value and whether it was set at all are kept, so the end can restore or
    // unset it. Only non-fatal checks run before that, so the restoring always happens.
    const QByteArray savedLanguage = qgetenv("LANGUAGE");
    const bool hadLanguage = qEnvironmentVariableIsSet("LANGUAGE");
    const int languageBefore = Language::LanguageInForce();
    qputenv("LANGUAGE", "de");

    // As start-up does on a first run: nothing stored, the user's own language stays.
    SCommandsFixture f;
    // The fresh settings hold no language, so ChooseLanguage has only the system language to go
    // by; with LANGUAGE at "de" the window's texts come out in German.
    Language::SetLanguageInForce(
        Language::ChooseLanguage(f.settings.Settings().ReadInt(ESetting::Language), Language::SystemLcid()));
    CTalvexDlg& window = f.Open();
    EXPECT_EQ(window.ToolBar().Button(0)->text(), QStringLiteral("Importieren"));
    EXPECT_EQ(window.Grid().ColumnTitle(1), QStringLiteral("PLU-Nummer"));

    Language::SetLanguageInForce(languageBefore);
    if (hadLanguage)
        qputenv("LANGUAGE", savedLanguage);
    else
        qunsetenv("LANGUAGE");
}

TEST(WindowCommands, ANarrowWindowKeepsEveryCommandWithinReach)
{
    SCommandsFixture f;
    CTalvexDlg& window = f.Open();
    // Both widths are too narrow for all eight buttons, so the overflow button must appear at
    // each.
    for (int width : {500, 520}) {
        window.resize(width, 400);
        QCoreApplication::processEvents();
        CToolBarEx& bar = window.ToolBar();
        ASSERT_TRUE(bar.OverflowButton()->isVisible()) << width;
        // The overflow button's right edge stays inside the bar, whose last pixel column is width
        // - 1.
        EXPECT_LE(bar.OverflowButton()->geometry().right(), bar.width() - 1) << width;
        QStringList reachable;
        for (int n = 0; n < bar.ButtonCount(); ++n) {
            if (bar.Button(n)->isVisible()) {
                // Every visible button ends left of the overflow button, so none is hidden under
                // it.
                EXPECT_LT(bar.Button(n)->geometry().right(), bar.OverflowButton()->x()) << width;
                reachable << bar.Button(n)->text();
            }
        }
        // Visible buttons first, then overflow items: together they must list all eight commands
        // once each, in toolbar order, with none lost or repeated.
        for (const QAction* item : bar.OverflowMenu()->actions())
            reachable << item->text();
        EXPECT_EQ(reachable, (QStringList{LoadString(StringId::Import), LoadString(StringId::Export),
                                          LoadString(StringId::Download), LoadString(StringId::New),
                                          LoadString(StringId::Add), LoadString(StringId::Delete),
                                          LoadString(StringId::Setting), LoadString(StringId::Language)}))
            << width;
    }
    // The mode is changed from the overflow menu's Setting submenu.
    QMenu* setting = nullptr;
    for (const QAction* item : window.ToolBar().OverflowMenu()->actions()) {
        // The overflow item for Setting carries the very submenu of button 6, so the same actions
        // work from either place.
        if (item->menu() == window.ToolBar().DropDownMenu(6))
            setting = item->menu();
    }
    ASSERT_NE(setting, nullptr);
    // Its first action chooses pricing mode.
    setting->actions().at(0)->trigger();
    EXPECT_EQ(window.Table().PluMode(), EPluMode::Pricing);
}

// A command that must ask before dropping unexported rows. It holds the instance name, the command
// id given to OnCommand, and the string id of the question the command must ask.
struct SDiscardCase
{
    const char* name;
    int command;
    unsigned question;
};

class DiscardQuestion : public ::testing::TestWithParam<SDiscardCase>
{
};

TEST_P(DiscardQuestion, SaysWhatHappensAndAcceptingLeavesNothingToAskOnClose)
{
    SCommandsFixture f;
    QTemporaryDir dir;
    // The file that Import opens, so that case has something to read once the question is
    // accepted.
    f.dialogs.openPath = dir.filePath(QStringLiteral("table.csv"));
    QFile file(f.dialogs.openPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PLU No.,Unit weight,Goods Id,Goods Name,Specification\n5,0.25,A5,Bolts,steel\n");
    file.close();

    CTalvexDlg& window = f.Open();
    f.CompleteEntryRow(QStringLiteral("1"));
    // The completed entry row counts as one unexported change, which is what makes each command
    // ask.
    ASSERT_EQ(window.UnexportedChanges(), 1);

    // AnswerNext sets the reply to the next question; false acts as Cancel.
    f.prompt.AnswerNext(false);
    window.OnCommand(GetParam().command);
    ASSERT_EQ(f.prompt.QuestionCount(), 1);
    EXPECT_EQ(f.prompt.messages.back().text, LoadString(GetParam().question));
    EXPECT_EQ(window.Grid().CellText(0, 1), QStringLiteral("1")); // Cancel keeps the row

    // Accepting lets the command go ahead, after which no unexported change is left and closing
    // has nothing to ask.
    f.prompt.AnswerNext(true);
    window.OnCommand(GetParam().command);
    EXPECT_EQ(f.prompt.QuestionCount(), 2);
    EXPECT_EQ(window.UnexportedChanges(), 0);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(f.prompt.QuestionCount(), 2); // closing asked nothing
}

// Each instance is named by its name field. Pricing and Lim share the mode-change question.
INSTANTIATE_TEST_SUITE_P(Commands, DiscardQuestion,
                         ::testing::Values(SDiscardCase{"New", CommandId::New, StringId::NotExportedNew},
                                           SDiscardCase{"Pricing", CommandId::Pricing, StringId::NotExportedModeChange},
                                           SDiscardCase{"Lim", CommandId::Lim, StringId::NotExportedModeChange},
                                           SDiscardCase{"Import", CommandId::Import, StringId::NotExportedImport}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowCommands, TheQuestionsOfNewModeChangeAndImportDifferInEveryLanguage)
{
    // All three pairs are compared for each of seven language codes passed to LoadString.
    for (int lcid : {9, 7, 10, 12, 16, 2052, 3076}) {
        const QString questions[] = {LoadString(StringId::NotExportedNew, lcid),
                                     LoadString(StringId::NotExportedModeChange, lcid),
                                     LoadString(StringId::NotExportedImport, lcid)};
        EXPECT_NE(questions[0], questions[1]) << lcid;
        EXPECT_NE(questions[0], questions[2]) << lcid;
        EXPECT_NE(questions[1], questions[2]) << lcid;
    }
}

} // namespace
