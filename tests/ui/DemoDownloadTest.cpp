#include "app/IRelauncher.h"
#include "app/Language.h"
#include "download/CScaleMemory.h"
#include "grid/CGridModel.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "tools/CSimulatedScale.h"
#include "ui/CTalvexDlg.h"
#include "ui/CommandIds.h"
#include "ui/grid/CMFCListCtrlEx.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CNoRelaunch final : public IRelauncher
{
public:
    bool Relaunch(const QString&, const QStringList&) override { return false; }
};

// The window as --demo starts it: the simulated scale is the port the program brings along.
struct SDemoWindow
{
    CTempSettings settings;
    CScriptedPrompt prompt;
    CNoRelaunch relauncher;
    CSimulatedScale scale;
    // Pseudo-terminals come back under the same names: each window remembers its own scale.
    QTemporaryDir memoryFolder;
    std::optional<CTalvexDlg> window;

    explicit SDemoWindow(int pluMode)
    {
        Language::SetLanguageInForce(1033);
        qputenv(CScaleMemory::kPathVariable, memoryFolder.filePath(QStringLiteral("scales.sqlite")).toUtf8());
        settings.Settings().WriteInt(ESetting::PluMode, pluMode);
        QString error;
        EXPECT_TRUE(scale.Start(&error)) << error.toStdString();
        SWindowOptions options;
        options.providedPort =
            SProvidedPort{{QStringLiteral("Simulated scale (%1)").arg(scale.DevicePath()), scale.DevicePath()},
                          [this](EPluMode layout, ELimitMode limits) { scale.SetMode(layout, limits); }};
        options.serialDevices = {QStringLiteral("/dev/does-not-exist")};
        window.emplace(settings.Settings(), prompt, relauncher, QStringList(), options);
        window->show();
        // The ports are read once the window is drawn.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->ArePortsRead(); }));
    }

    void Type(int row, const QStringList& cells)
    {
        for (int column = 0; column < cells.size(); ++column)
            window->Grid().CommitEdit(row, column + 1, cells[column]);
    }
};

TEST(DemoDownload, TheSimulatedScaleIsTheLastPortAndTakesTheTable)
{
    SDemoWindow f(0);
    CTalvexDlg& window = *f.window;
    QComboBox& ports = window.PortSelector();
    ASSERT_GE(ports.count(), 2);
    EXPECT_EQ(ports.itemText(ports.count() - 2), QStringLiteral("/dev/does-not-exist"));
    EXPECT_TRUE(ports.currentText().startsWith(QStringLiteral("Simulated scale (/dev/pts/")))
        << ports.currentText().toStdString();

    f.Type(0, {QStringLiteral("12"), QStringLiteral("3.5"), QStringLiteral("K42"), QStringLiteral("Apples")});
    f.Type(1, {QStringLiteral("13"), QStringLiteral("1.25")});
    ASSERT_EQ(window.Grid().RowCount(), 3);
    window.BaudSelector().setCurrentIndex(6);
    window.OnCommand(CommandId::Download);
    // The port that opened and its baud rate are remembered for the next start.
    EXPECT_EQ(f.settings.Settings().ReadInt(ESetting::Port), ports.count() - 1);
    EXPECT_EQ(f.settings.Settings().ReadInt(ESetting::Bps), 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ProgressLabel().text() == QStringLiteral("Success"); }, 10000))
        << window.ProgressLabel().text().toStdString();
    const std::vector<QStringList> rows = f.scale.AcceptedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mid(0, 4), (QStringList{QStringLiteral("12"), QStringLiteral("3.50"), QStringLiteral("K42"),
                                              QStringLiteral("Apples")}));
    EXPECT_EQ(rows[1].mid(0, 2), (QStringList{QStringLiteral("13"), QStringLiteral("1.25")}));
    EXPECT_EQ(f.prompt.MessageCount(), 0);
}

TEST(DemoDownload, FollowsTheTablesLayoutAndShowsTheFailedRow)
{
    SDemoWindow f(0);
    CTalvexDlg& window = *f.window;
    window.OnCommand(CommandId::Counting); // nothing typed yet: no question
    f.Type(0, {QStringLiteral("1"), QStringLiteral("0.5")});
    f.Type(1, {QStringLiteral("2000"), QStringLiteral("0.5")});
    f.settings.Settings().WriteInt(ESetting::AckTimeout, 300);
    f.prompt.ChooseNext(1); // the row that cannot be sent is passed over, and named at the end
    window.OnCommand(CommandId::Download);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ProgressLabel().text() == QStringLiteral("Fail!"); }, 10000));
    EXPECT_EQ(f.scale.AcceptedRows().size(), 1u); // the counting record was taken
    EXPECT_TRUE(window.ProgressLabel().toolTip().contains(QStringLiteral("2000")))
        << window.ProgressLabel().toolTip().toStdString();
    EXPECT_EQ(window.GridView().currentIndex().row(), 1);
}

TEST(DemoDownload, ChangesGoToTheChosenPortOnlyWhereTheScaleHoldsSomethingElse)
{
    SDemoWindow f(0);
    CTalvexDlg& window = *f.window;
    for (int row = 0; row < 4; ++row)
        f.Type(row, {QString::number(row + 1), QStringLiteral("2.5")});
    const auto waitForSuccess = [&] {
        // The port closes just after the last answer: the next download starts once it has.
        return QTest::qWaitFor(
            [&] {
                return window.ProgressLabel().text() == QStringLiteral("Success") && !window.Download().IsRunning();
            },
            10000);
    };
    const QString port = window.PortSelector().currentText();

    // Nothing is known of the scale yet: the question says every row goes, and Cancel sends nothing.
    f.prompt.AnswerNext(false);
    window.OnCommand(CommandId::DownloadChanges);
    ASSERT_EQ(f.prompt.QuestionCount(), 1);
    EXPECT_EQ(f.prompt.messages.back().text, QStringLiteral("Only what changed goes to each scale:\n%1: what it "
                                                            "holds is not known, so all 4 rows go.\nStart?")
                                                 .arg(port));
    EXPECT_FALSE(window.Download().IsRunning());
    EXPECT_EQ(f.scale.RecordsReceived(), 0);

    window.OnCommand(CommandId::Download);
    ASSERT_TRUE(waitForSuccess());
    ASSERT_EQ(f.scale.RecordsReceived(), 4);

    // A changed price, a new row and a deleted one: two records go, and the deleted PLU is named before.
    window.Grid().CommitEdit(1, 2, QStringLiteral("3.75"));
    f.Type(4, {QStringLiteral("9"), QStringLiteral("1")});
    window.Table().DeleteRows({3});
    window.ProgressLabel().clear();
    window.OnCommand(CommandId::DownloadChanges);
    EXPECT_EQ(f.prompt.messages.back().text,
              QStringLiteral("Only what changed goes to each scale:\n%1: 2 rows go; the other 2 are already there.\n"
                             "%1 holds PLU No. 4, which the table no longer has: a download cannot delete them.\n"
                             "Start?")
                  .arg(port))
        << f.prompt.messages.back().text.toStdString();
    ASSERT_TRUE(waitForSuccess());
    EXPECT_EQ(f.scale.RecordsReceived(), 6);
    const std::vector<QStringList> rows = f.scale.AcceptedRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4].mid(0, 2), (QStringList{QStringLiteral("2"), QStringLiteral("3.75")}));
    EXPECT_EQ(rows[5].mid(0, 2), (QStringList{QStringLiteral("9"), QStringLiteral("1.00")}));
}

} // namespace
