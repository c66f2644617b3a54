// The shop's named scales in the window: the dialog that names them, the panel that loads the ticked ones side by
// side, Stop, and the question about rows that cannot be sent. Against simulated scales on pseudo-terminals.

#include "app/IRelauncher.h"
#include "app/Language.h"
#include "download/CTransferLog.h"
#include "download/NamedScales.h"
#include "grid/CGridModel.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "tools/CSimulatedScale.h"
#include "ui/CScalesDlg.h"
#include "ui/CScalesPanel.h"
#include "ui/CTalvexDlg.h"
#include "ui/CToolBarEx.h"
#include "ui/CommandIds.h"
#include "ui/grid/CMFCListCtrlEx.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kPluNo = 1;
constexpr int kUnitPrice = 2;

class CNoRelaunch final : public IRelauncher
{
public:
    bool Relaunch(const QString&, const QStringList&) override { return false; }
};

// Two USB adapters the system lists, by their labels and stable names.
PortDiscovery::PortList ListedPorts()
{
    return {{QStringLiteral("FT232R USB UART (ttyUSB0)"), QStringLiteral("/dev/ttyUSB0"),
             QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0")},
            {QStringLiteral("CP2102 (ttyUSB1)"), QStringLiteral("/dev/ttyUSB1"),
             QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102_B7-if00-port0")}};
}

// The window with a pricing table of four rows and one named scale per entry of the options: "Counter", "Deli",
// "Back", each a simulated scale on a pseudo-terminal.
struct SScalesWindow
{
    CTempSettings settings;
    CScriptedPrompt prompt;
    CNoRelaunch relauncher;
    // Pseudo-terminals come back under the same names: each window remembers its own scales.
    QTemporaryDir memoryFolder;
    std::vector<std::unique_ptr<CSimulatedScale>> scales;
    std::optional<CTalvexDlg> window;

    explicit SScalesWindow(const std::vector<SScaleOptions>& options, int rows = 4)
    {
        Language::SetLanguageInForce(1033);
        qputenv(CScaleMemory::kPathVariable, memoryFolder.filePath(QStringLiteral("scales.sqlite")).toUtf8());
        settings.Settings().WriteInt(ESetting::PluMode, 0);
        settings.Settings().WriteInt(ESetting::AckTimeout, 300);
        const char* names[] = {"Counter", "Deli", "Back"};
        NamedScaleList named;
        for (std::size_t i = 0; i < options.size(); ++i) {
            SScaleOptions scaleOptions = options[i];
            scaleOptions.pluMode = EPluMode::Pricing;
            scales.push_back(std::make_unique<CSimulatedScale>(scaleOptions));
            QString error;
            EXPECT_TRUE(scales.back()->Start(&error)) << error.toStdString();
            named.append({QString::fromUtf8(names[i]), scales.back()->DevicePath(), 115200, 3, true});
        }
        NamedScales::Write(settings.Settings(), named);
        SWindowOptions windowOptions;
        windowOptions.discoverPorts = [](const QStringList&) { return ListedPorts(); };
        window.emplace(settings.Settings(), prompt, relauncher, QStringList(), windowOptions);
        window->resize(900, 400);
        window->show();
        for (int row = 0; row < rows; ++row)
            Type(QString::number(row + 1), QStringLiteral("2.5"));
    }

    void Type(const QString& plu, const QString& price)
    {
        const int row = Grid().RowCount() - 1;
        Grid().CommitEdit(row, kPluNo, plu);
        Grid().CommitEdit(row, kUnitPrice, price);
    }

    CGridModel& Grid() { return window->Grid(); }
    CScalesPanel& Panel() { return window->ScalesPanel(); }
    CScalesDownload& Scales() { return window->ScalesDownload(); }

    QString Cell(int line, int column) { return Panel().Lines().item(line, column)->text(); }

    bool WaitForEnd(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this] { return !Scales().IsRunning(); }, timeoutMs);
    }

    QVariant RowSign(int row) { return Grid().index(row, 0).data(CGridModel::RowMarkRole); }

    QString LogText()
    {
        QFile file(window->TransferLog().Path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// Runs the Scales dialog the command opens with what the test does to it.
void WithScalesDialog(std::function<void(CScalesDlg&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<CScalesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

QComboBox& Combo(CScalesDlg& dialog, int row, int column)
{
    return *qobject_cast<QComboBox*>(dialog.Table().cellWidget(row, column));
}

SScaleOptions Refusing(int record)
{
    SScaleOptions options;
    options.refuseRecord = record;
    return options;
}

SScaleOptions Slow(int replyDelayMs)
{
    SScaleOptions options;
    options.replyDelayMs = replyDelayMs;
    return options;
}

} // namespace

TEST(ScalesWindow, TheDialogKeepsTheListOnlyWhenEveryScaleCanBeLoaded)
{
    SScalesWindow f({SScaleOptions(), SScaleOptions()});
    const QString deliPort = f.scales[1]->DevicePath();
    bool checked = false;
    WithScalesDialog([&](CScalesDlg& dialog) {
        ASSERT_EQ(dialog.Table().rowCount(), 2);
        EXPECT_EQ(dialog.Table().item(1, CScalesDlg::kNameColumn)->text(), QStringLiteral("Deli"));
        // A path the system does not list is shown as it was typed.
        EXPECT_EQ(Combo(dialog, 1, CScalesDlg::kPortColumn).currentText(), deliPort);
        EXPECT_EQ(Combo(dialog, 1, CScalesDlg::kBaudColumn).currentText(), QStringLiteral("115200"));
        EXPECT_EQ(Combo(dialog, 1, CScalesDlg::kEncodingColumn).currentText(), QStringLiteral("UTF-8"));

        // A new scale takes the first listed port, shown by its label and kept by its stable name.
        QTest::mouseClick(&dialog.AddButton(), Qt::LeftButton);
        ASSERT_EQ(dialog.Table().rowCount(), 3);
        EXPECT_EQ(Combo(dialog, 2, CScalesDlg::kPortColumn).currentText(), QStringLiteral("FT232R USB UART (ttyUSB0)"));
        dialog.Table().item(2, CScalesDlg::kNameColumn)->setText(QStringLiteral("Deli"));
        Combo(dialog, 2, CScalesDlg::kBaudColumn).setCurrentText(QStringLiteral("4800"));

        // Two scales named alike: the dialog stays, and says why.
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.FaultsLabel().text(), QStringLiteral("Two scales are named Deli."));
        dialog.Table().item(2, CScalesDlg::kNameColumn)->setText(QStringLiteral("Back"));
        // Two scales on one device: the same.
        Combo(dialog, 2, CScalesDlg::kPortColumn).setEditText(deliPort);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.FaultsLabel().text().startsWith(QStringLiteral("The scales Deli and Back are both on")));
        Combo(dialog, 2, CScalesDlg::kPortColumn).setCurrentIndex(1);
        dialog.Table().item(0, CScalesDlg::kNameColumn)->setCheckState(Qt::Unchecked);
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
        checked = true;
    });
    f.window->OnCommand(CommandId::Scales);
    ASSERT_TRUE(checked);
    const NamedScaleList stored = NamedScales::Read(f.settings.Settings());
    ASSERT_EQ(stored.size(), 3);
    EXPECT_FALSE(stored[0].ticked);
    EXPECT_EQ(stored[2].name, QStringLiteral("Back"));
    EXPECT_EQ(stored[2].port, QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102_B7-if00-port0"));
    EXPECT_EQ(stored[2].baudRate, 4800);
    // The panel has a line for each.
    EXPECT_EQ(f.Panel().Lines().rowCount(), 3);

    // Removing the selected scale, then Cancel: the stored list stays as it was.
    WithScalesDialog([](CScalesDlg& dialog) {
        dialog.Table().selectRow(1);
        QTest::mouseClick(&dialog.RemoveButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.Table().rowCount(), 2);
        EXPECT_EQ(dialog.Values().at(1).name, QStringLiteral("Back"));
        dialog.reject();
    });
    f.window->OnCommand(CommandId::Scales);
    EXPECT_EQ(NamedScales::Read(f.settings.Settings()), stored);
}

TEST(ScalesWindow, ThePanelShowsEachScaleAndTheGridTheChosenScalesRowSigns)
{
    SScaleOptions noScale;
    noScale.noScale = true;
    SScalesWindow f({SScaleOptions(), Refusing(3), noScale});
    f.window->OnCommand(CommandId::DownloadToScales);
    EXPECT_TRUE(f.Panel().isVisible());
    EXPECT_FALSE(f.Panel().DownloadButton().isEnabled());
    EXPECT_TRUE(f.Panel().StopButton().isEnabled());
    ASSERT_TRUE(f.WaitForEnd());

    const std::vector<std::vector<const char*>> expected = {
        {"Counter", "4 / 4", "", "Success"},
        {"Deli", "2 / 4", "", "Fail!"},
        {"Back", "0 / 4", "", "Fail!"},
    };
    for (int line = 0; line < 3; ++line) {
        for (int column = 0; column < CScalesPanel::kColumnCount; ++column)
            EXPECT_EQ(f.Cell(line, column), QString::fromUtf8(expected[line][column])) << line << ' ' << column;
    }
    EXPECT_TRUE(f.Panel().Lines().item(1, CScalesPanel::kResultColumn)->toolTip().contains(QStringLiteral("row 3")));
    EXPECT_TRUE(f.Panel().DownloadButton().isEnabled());
    EXPECT_FALSE(f.Panel().StopButton().isEnabled());
    EXPECT_EQ(f.scales[0]->AcceptedRows().size(), 4u);
    EXPECT_EQ(f.prompt.messages.size(), 0u);

    // The first scale is chosen as the download starts; choosing another shows its rows in the grid.
    EXPECT_EQ(f.Panel().ChosenLine(), 0);
    EXPECT_EQ(f.RowSign(2), QVariant(int(ERowMark::Done)));
    f.Panel().Lines().selectRow(1);
    EXPECT_EQ(f.RowSign(1), QVariant(int(ERowMark::Done)));
    EXPECT_EQ(f.RowSign(2), QVariant(int(ERowMark::Failed)));
    EXPECT_EQ(f.RowSign(3), QVariant(int(ERowMark::Pending)));
    f.Panel().Lines().clearSelection();
    EXPECT_EQ(f.RowSign(2), QVariant()) << "no line chosen: the single download's signs, of which there are none";

    // Deli goes on at its row 3 once it takes it; the others start again from the first row.
    f.scales[1]->SetOptions(SScaleOptions());
    const int counterBefore = f.scales[0]->RecordsReceived();
    const int deliBefore = f.scales[1]->RecordsReceived();
    f.window->OnCommand(CommandId::DownloadToScales);
    ASSERT_EQ(f.prompt.QuestionCount(), 1);
    EXPECT_EQ(f.prompt.messages.back().text,
              QStringLiteral("The last download stopped part-way on Deli (row 3). Continue each of them where it "
                             "stopped, or start every scale from the first row?"));
    ASSERT_TRUE(f.WaitForEnd());
    EXPECT_EQ(f.scales[0]->RecordsReceived() - counterBefore, 4);
    EXPECT_EQ(f.scales[1]->RecordsReceived() - deliBefore, 2);
    EXPECT_EQ(f.Cell(1, CScalesPanel::kResultColumn), QStringLiteral("Success"));
}

TEST(ScalesWindow, StopEndsEveryLoadingScaleAndTheLogSaysStopped)
{
    SScalesWindow f({Slow(100), Slow(100), Slow(100)}, 30);
    f.window->OnCommand(CommandId::DownloadToScales);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Scales().RowsDone(2) >= 3; }, 5000));
    // A scale under way shows the time its pace leaves: about 27 rows at 100 ms each.
    const QString timeLeft = f.Cell(2, CScalesPanel::kTimeLeftColumn);
    EXPECT_TRUE(timeLeft == QStringLiteral("0:02") || timeLeft == QStringLiteral("0:03") ||
                timeLeft == QStringLiteral("0:04"))
        << timeLeft.toStdString();
    QTest::mouseClick(&f.Panel().StopButton(), Qt::LeftButton);
    EXPECT_FALSE(f.Scales().IsRunning());
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(f.Cell(line, CScalesPanel::kResultColumn), QStringLiteral("Stopped"));
        EXPECT_EQ(f.Cell(line, CScalesPanel::kTimeLeftColumn), QString());
    }
    EXPECT_EQ(f.LogText().count(QStringLiteral("stopped by the user")), 3) << f.LogText().toStdString();
    EXPECT_TRUE(f.Panel().DownloadButton().isEnabled());

    // The Download button's menu carries the commands, the chosen port's first; Stop also ends a single download to
    // the chosen port.
    QMenu* menu = f.window->ToolBar().Button(2)->menu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Download changes"), QString(),
                                  QStringLiteral("Download to the ticked scales"),
                                  QStringLiteral("Download changes to the ticked scales"), QStringLiteral("Stop"),
                                  QString(), QStringLiteral("Scales panel")}));
}

TEST(ScalesWindow, RowsThatCannotBeSentAreSaidBeforeTheDownload)
{
    SScalesWindow f({SScaleOptions()});
    // Rows 2 and 4 cannot be sent: no PLU No. above 1,009... of such a price.
    f.Grid().CommitEdit(1, kUnitPrice, QStringLiteral("abc"));
    f.Grid().CommitEdit(3, kUnitPrice, QStringLiteral("abc"));
    ASSERT_EQ(f.window->RowChecks().Summary().rejected, 2);

    // Going to the first: nothing is sent, and the grid stands on its cell.
    f.prompt.ChooseNext(0);
    f.window->OnCommand(CommandId::DownloadToScales);
    ASSERT_EQ(f.prompt.QuestionCount(), 1);
    EXPECT_TRUE(f.prompt.messages.back().text.startsWith(
        QStringLiteral("Rows that cannot be sent to the scale: 2. The first is row 2: ")))
        << f.prompt.messages.back().text.toStdString();
    EXPECT_EQ(f.prompt.lastAnswers,
              (QStringList{QStringLiteral("Go to row 2"), QStringLiteral("Send the other rows")}));
    EXPECT_FALSE(f.Scales().IsRunning());
    EXPECT_EQ(f.scales[0]->RecordsReceived(), 0);
    EXPECT_EQ(f.window->GridView().currentIndex().row(), 1);
    EXPECT_EQ(f.window->GridView().currentIndex().column(), kUnitPrice);

    // Sending the others: they all go, and the two are listed at the end.
    f.prompt.ChooseNext(1);
    f.window->OnCommand(CommandId::DownloadToScales);
    ASSERT_TRUE(f.WaitForEnd());
    EXPECT_EQ(f.scales[0]->AcceptedRows().size(), 2u);
    ASSERT_EQ(f.prompt.MessageCount(), 1);
    const QString listed = f.prompt.messages.back().text;
    EXPECT_TRUE(listed.startsWith(QStringLiteral("The other rows were sent. Not sent: "))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("2")) && listed.contains(QStringLiteral("4"))) << listed.toStdString();

    // The single download to the chosen port asks the same.
    f.prompt.ChooseNext(-1);
    f.window->OnCommand(CommandId::Download);
    EXPECT_EQ(f.prompt.QuestionCount(), 3);
    EXPECT_FALSE(f.window->Download().IsRunning());
}

TEST(ScalesWindow, DownloadChangesSaysPerScaleWhatGoesAndSendsOnlyThat)
{
    SScalesWindow f({SScaleOptions(), SScaleOptions()});
    // Nothing is known of either scale yet: everything would go.
    f.prompt.AnswerNext(false);
    f.window->OnCommand(CommandId::DownloadChangesToScales);
    ASSERT_EQ(f.prompt.QuestionCount(), 1);
    EXPECT_EQ(
        f.prompt.messages.back().text,
        QStringLiteral("Only what changed goes to each scale:\nCounter: what it holds is not known, so all 4 rows "
                       "go.\nDeli: what it holds is not known, so all 4 rows go.\nStart?"));
    EXPECT_EQ(f.scales[0]->RecordsReceived(), 0) << "Cancel sends nothing";

    // A full load makes both known; then a changed price, a new row and a deleted row.
    f.window->OnCommand(CommandId::DownloadToScales);
    ASSERT_TRUE(f.WaitForEnd());
    f.Grid().CommitEdit(1, kUnitPrice, QStringLiteral("3.75"));
    f.Type(QStringLiteral("9"), QStringLiteral("1"));
    f.window->Table().DeleteRows({3});
    const int counterBefore = f.scales[0]->RecordsReceived();
    f.window->OnCommand(CommandId::DownloadChangesToScales);
    EXPECT_EQ(f.prompt.messages.back().text,
              QStringLiteral("Only what changed goes to each scale:\nCounter: 2 rows go; the other 2 are already "
                             "there.\nDeli: 2 rows go; the other 2 are already there.\nStart?"));
    ASSERT_TRUE(f.WaitForEnd());
    EXPECT_EQ(f.scales[0]->RecordsReceived() - counterBefore, 2);
    EXPECT_EQ(f.Cell(0, CScalesPanel::kRowsColumn), QStringLiteral("2 / 2"));
    EXPECT_EQ(f.Cell(1, CScalesPanel::kResultColumn), QStringLiteral("Success"));
    // The deleted row's PLU stays in the scales: the summary says so, once for each.
    ASSERT_EQ(f.prompt.MessageCount(), 1);
    EXPECT_EQ(f.prompt.messages.back().text,
              QStringLiteral("Counter holds PLU No. 4, which the table no longer has: a download cannot delete "
                             "them.\n\nDeli holds PLU No. 4, which the table no longer has: a download cannot delete "
                             "them."));
}
