// The window's table kept between runs: offered after a crash, carried over by a language restart, and what
// closing asks when the table has unexported changes.

#include "app/IRelauncher.h"
#include "app/Language.h"
#include "app/StartOptions.h"
#include "app/StringTable.h"
#include "exchange/ExchangeCommands.h"
#include "plu/KeptTable.h"
#include "support/PresetFileDialogs.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "ui/CTalvexDlg.h"
#include "ui/CommandIds.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reports every relaunch as started and keeps the arguments, so a language restart goes on as if a
// new process had begun; the test then reads those arguments itself, as that process would.
class CRecordingRelauncher final : public IRelauncher
{
public:
    bool Relaunch(const QString&, const QStringList& given) override
    {
        ++calls;
        arguments = given;
        return true;
    }
    int calls = 0;
    QStringList arguments;
};

// Windows of one user: they share the settings and the folder the tables are kept in.
struct SKeptWindows
{
    // Every window opened from one fixture keeps its table in this folder, so a second window
    // finds the file the first one left; a new fixture in each loop pass starts with an empty
    // folder.
    QTemporaryDir folder;
    CTempSettings settings;
    CScriptedPrompt prompt;
    CRecordingRelauncher relauncher;
    CPresetFileDialogs dialogs;

    SKeptWindows() { Language::SetLanguageInForce(1033); }

    // Builds a new window over the shared settings, prompt, relauncher and folder each time; an
    // empty handedOver means no table comes from the command line, and the port search answers
    // with a default-constructed list whatever names it is given.
    std::unique_ptr<CTalvexDlg> Open(const QString& handedOver = QString())
    {
        SWindowOptions options;
        options.discoverPorts = [](const QStringList&) { return PortDiscovery::PortList(); };
        options.keptTableFolder = folder.path();
        options.handedOverTable = handedOver;
        auto window = std::make_unique<CTalvexDlg>(settings.Settings(), prompt, relauncher, QStringList(), options);
        window->SetFileDialogs(&dialogs);
        window->show();
        return window;
    }

    // Counting with limits, two complete rows, one of them with a Hi limit, and a half-typed entry row.
    static void Type(CTalvexDlg& window)
    {
        // Lim comes first so that the limit columns exist; row 0 then gets its Hi limit in column
        // 6, and row 2 gets only a name, which leaves it the half-typed entry row, three rows in
        // all.
        window.OnCommand(CommandId::Lim);
        CGridModel& grid = window.Grid();
        grid.CommitEdit(0, 1, QStringLiteral("21"));
        grid.CommitEdit(0, 2, QStringLiteral("0.5"));
        grid.CommitEdit(0, 6, QStringLiteral("12"));
        grid.CommitEdit(1, 1, QStringLiteral("22"));
        grid.CommitEdit(1, 2, QStringLiteral("1"));
        grid.CommitEdit(2, 4, QString::fromUtf8("Müsli"));
    }

    // Each row's texts with "entry" appended for the entry row, so a comparison also fails when a
    // row turns from complete into the entry row or back.
    static std::vector<QVector<QString>> Rows(CTalvexDlg& window)
    {
        std::vector<QVector<QString>> rows;
        for (int row = 0; row < window.Table().RowCount(); ++row)
            rows.push_back(window.Table().RowTexts(row)
                           << (window.Table().IsEntryRow(row) ? QStringLiteral("entry") : QString()));
        return rows;
    }
};

TEST(KeptTableWindow, ATableLeftBehindIsOfferedWithItsTimeAndRowsAndRestoredExactly)
{
    // Both answers run in turn, each with a fresh fixture, so the "no" pass never sees a file the
    // "yes" pass restored.
    for (const bool restore : {true, false}) {
        SKeptWindows f;
        auto crashed = f.Open();
        SKeptWindows::Type(*crashed);
        // The file is written at once instead of whenever the keeper would write it, and Release
        // then drops the window without a normal close, so the file is still there for the next
        // window.
        ASSERT_TRUE(crashed->Keeper().WriteNow());
        const auto typed = SKeptWindows::Rows(*crashed);
        crashed->Keeper().Release(); // gone without a normal close

        auto next = f.Open();
        // Only the empty entry row: the kept table waits for the answer to OfferKeptTable.
        EXPECT_EQ(next->Table().RowCount(), 1); // nothing restored before the user answers
        f.prompt.AnswerNext(restore);
        next->OfferKeptTable();
        ASSERT_EQ(f.prompt.QuestionCount(), 1) << restore;
        const QString question = f.prompt.messages.back().text;
        // The expected question takes its time from the file's own savedAt, in English short
        // format, so the text does not depend on when the test runs.
        const SKeptTable kept = *KeptTable::Read(next->Keeper().FilePath());
        EXPECT_EQ(question, QStringLiteral("Restore the table of %1, 3 rows?")
                                .arg(QLocale(QLocale::English).toString(kept.savedAt.time(), QLocale::ShortFormat)));
        if (restore) {
            EXPECT_EQ(SKeptWindows::Rows(*next), typed);
            // A restored table brings back the limit mode, counts as one unexported change and
            // leaves nothing to undo, so Undo cannot empty the restored rows.
            EXPECT_EQ(next->Table().LimitMode(), ELimitMode::On);
            EXPECT_EQ(next->UnexportedChanges(), 1);
            EXPECT_FALSE(next->UndoStack().canUndo());
        } else {
            EXPECT_EQ(next->Table().RowCount(), 1);
            EXPECT_EQ(next->UnexportedChanges(), 0);
        }
        // The crashed window goes before the fixture's folder and settings do.
        crashed.reset();
    }
}

TEST(KeptTableWindow, AFileOnTheCommandLineComesAfterTheQuestionAndAsksBeforeReplacingARestoredTable)
{
    SKeptWindows f;
    auto crashed = f.Open();
    SKeptWindows::Type(*crashed);
    ASSERT_TRUE(crashed->Keeper().WriteNow());
    crashed->Keeper().Release();
    QFile file(f.folder.filePath(QStringLiteral("given.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One data row whose PLU is 5, so the later check of cell (0, 1) tells the imported file from
    // the restored row 21.
    file.write("PLU No.,Unit weight\n5,0.25\n");
    file.close();

    auto next = f.Open();
    // Two answers queued in order: the first is taken by the restore question, the second by the
    // question before the file replaces the restored table.
    f.prompt.AnswerNext(true);  // restore
    f.prompt.AnswerNext(false); // and keep it rather than the file
    next->OfferKeptTable();
    // Keeping the restored table makes ImportFile return false and leaves row 0 at 21.
    EXPECT_FALSE(next->ImportFile(file.fileName()));
    EXPECT_EQ(f.prompt.QuestionCount(), 2);
    EXPECT_EQ(next->Grid().CellText(0, 1), QStringLiteral("21"));

    EXPECT_TRUE(next->ImportFile(file.fileName())); // asked again, and this time the file wins
    EXPECT_EQ(next->Grid().CellText(0, 1), QStringLiteral("5"));
}

TEST(KeptTableWindow, TheLanguageRestartCarriesTheTableOverWithoutAQuestionAboutQuitting)
{
    struct SCase
    {
        const char* name;
        bool unexported;
        bool oldWindowStillRunning; // the new process starts while the old one is closing
    };
    const SCase cases[] = {
        {"unexported changes", true, false},
        {"an imported table, nothing to export", false, false},
        {"the old window still holds its slot", true, true},
    };
    for (const SCase& c : cases) {
        SKeptWindows f;
        auto old = f.Open();
        SKeptWindows::Type(*old);
        old->SetUnexportedChanges(c.unexported ? 1 : 0);
        const auto typed = SKeptWindows::Rows(*old);
        // Queued for the quit question, which comes only with unexported changes; in the other
        // case no question is asked at all.
        f.prompt.AnswerNext(true);
        ASSERT_TRUE(old->OnCommand(CommandId::LanguageGerman)) << c.name;
        // The old window is expected hidden only after pending events have been processed.
        QCoreApplication::processEvents();
        ASSERT_FALSE(old->isVisible()) << c.name;
        ASSERT_EQ(f.prompt.QuestionCount(), c.unexported ? 1 : 0) << c.name;
        if (c.unexported) {
            EXPECT_EQ(f.prompt.messages.back().text, LoadString(StringId::RestartKeepsTable)) << c.name;
        }
        ASSERT_EQ(f.relauncher.calls, 1) << c.name;

        // The new process reads the file from its command line.
        QCommandLineParser parser;
        DeclareStartOptions(parser);
        // QCommandLineParser::parse takes the first element as the program name, so one is put
        // before the relauncher's arguments.
        ASSERT_TRUE(parser.parse(QStringList{QStringLiteral("talvex")} + f.relauncher.arguments)) << c.name;
        const QString handedOver = ReadStartOptions(parser).keptTable;
        // The new process is handed the old window's own kept file.
        ASSERT_EQ(handedOver, old->Keeper().FilePath()) << c.name;

        std::unique_ptr<CTalvexDlg> blocker;
        if (c.oldWindowStillRunning)
            blocker = f.Open(); // takes the slot the old window gave up, as the old process would still hold it
        auto restarted = f.Open(handedOver);
        restarted->OfferKeptTable();
        EXPECT_EQ(f.prompt.QuestionCount(), c.unexported ? 1 : 0) << c.name;
        EXPECT_EQ(SKeptWindows::Rows(*restarted), typed) << c.name;
        EXPECT_EQ(restarted->UnexportedChanges(), c.unexported ? 1 : 0) << c.name;
        // One file holds the table now, the new window's.
        EXPECT_TRUE(QFile::exists(restarted->Keeper().FilePath())) << c.name;
        // The handed-over file may stay only where it is also the new window's keep file; any
        // other path must be gone, so exactly one file holds the table.
        EXPECT_EQ(QFile::exists(handedOver), handedOver == restarted->Keeper().FilePath()) << c.name;
    }
}

TEST(KeptTableWindow, ClosingWithUnexportedChangesOffersExportCloseOrCancel)
{
    struct SCase
    {
        const char* name;
        int answer;       // 0 Export..., 1 Close without exporting, -1 Cancel
        bool exportNamed; // the save dialog is answered with a name
        bool closes;
        bool keptFileStays;
    };
    const SCase cases[] = {
        {"Cancel", -1, false, false, true},
        {"Close without exporting", 1, false, true, true},
        {"Export, then the dialog cancelled", 0, false, false, true},
        {"Export to a file", 0, true, true, false},
    };
    for (const SCase& c : cases) {
        SKeptWindows f;
        auto window = f.Open();
        SKeptWindows::Type(*window);
        ASSERT_TRUE(window->Keeper().WriteNow());
        // Only the "Export to a file" case gives the save dialog a name; the others leave savePath
        // empty.
        f.dialogs.savePath = c.exportNamed ? f.folder.filePath(QStringLiteral("closing.xlsx")) : QString();
        // Picks the answer by button index, as the case comment numbers them: 0 Export…, 1 Close
        // without exporting, -1 Cancel.
        f.prompt.ChooseNext(c.answer);
        EXPECT_EQ(window->close(), c.closes) << c.name;
        ASSERT_EQ(f.prompt.QuestionCount(), 1) << c.name;
        EXPECT_EQ(f.prompt.messages.back().text, LoadString(StringId::CloseNotExported)) << c.name;
        EXPECT_EQ(f.prompt.lastAnswers,
                  QStringList({QString::fromUtf8("Export…"), QStringLiteral("Close without exporting")}))
            << c.name;
        EXPECT_EQ(QFileInfo::exists(f.folder.filePath(QStringLiteral("closing.xlsx"))), c.exportNamed) << c.name;
        // The kept file goes only once the table has really been exported; Cancel, closing without
        // export and a cancelled save dialog all keep it.
        EXPECT_EQ(QFile::exists(window->Keeper().FilePath()), c.keptFileStays) << c.name;
    }
}

TEST(KeptTableWindow, ANormalCloseWithNothingUnexportedLeavesNothingToOffer)
{
    SKeptWindows f;
    auto window = f.Open();
    SKeptWindows::Type(*window);
    // A name without an extension, expected to be written as done.xls under the default filter.
    f.dialogs.savePath = f.folder.filePath(QStringLiteral("done"));
    ASSERT_TRUE(window->OnCommand(CommandId::Export));
    // Export says where it wrote and how many rows, and a name without an extension got one.
    EXPECT_TRUE(window->ProgressLabel().toolTip().startsWith(QStringLiteral("3 rows written to ")))
        << window->ProgressLabel().toolTip().toStdString();
    EXPECT_TRUE(window->ProgressLabel().toolTip().endsWith(QStringLiteral("done.xls")));
    EXPECT_TRUE(window->ProgressLabel().text().startsWith(QStringLiteral("3 rows written to ")));
    // With the .xlsx filter chosen, such a name becomes a .xlsx file.
    f.dialogs.savePath = f.folder.filePath(QStringLiteral("again"));
    // The filter string holds entries split by ";;"; the second one is the .xlsx filter, which
    // turns "again" into again.xlsx.
    f.dialogs.saveFilter = ExportFileFilter().split(QStringLiteral(";;")).value(1);
    ASSERT_TRUE(window->OnCommand(CommandId::Export));
    EXPECT_TRUE(QFileInfo::exists(f.folder.filePath(QStringLiteral("again.xlsx"))));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(f.prompt.QuestionCount(), 0);
    // After an export and a close with nothing unexported, the keep file is removed, so the next
    // window finds nothing left behind and asks nothing.
    EXPECT_FALSE(QFile::exists(window->Keeper().FilePath()));

    auto next = f.Open();
    EXPECT_FALSE(next->Keeper().LeftBehind());
    next->OfferKeptTable();
    EXPECT_EQ(f.prompt.QuestionCount(), 0);
}

} // namespace
