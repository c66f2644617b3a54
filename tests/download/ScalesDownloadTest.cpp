// Loading several scales at once: each over its own line, one scale's failure its own, Stop, and going on per scale.

#include "download/CScalesDownload.h"

#include "app/Language.h"
#include "download/CRowChecks.h"
#include "download/CTransferLog.h"
#include "download/CTransferStates.h"
#include "download/DownloadLabels.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "tools/CSimulatedScale.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using EState = CScalesDownload::EState;

// A counting table and one simulated scale per entry of the options, each named "Scale 1", "Scale 2"...
struct SScalesFixture
{
    // Members are built in declaration order: table needs grid, settings and prompt; checks needs
    // grid and table; log needs logFolder; download needs all of these.
    CTempSettings settings;
    CScriptedPrompt prompt;
    CGridModel grid;
    CPluTable table{grid, settings.Settings(), prompt};
    CRowChecks checks{grid, table};
    QTemporaryDir logFolder;
    CTransferLog log{logFolder.filePath(QStringLiteral("transfer.log"))};
    // unique_ptr keeps each simulated scale at a fixed address while the vector grows.
    std::vector<std::unique_ptr<CSimulatedScale>> scales;
    NamedScaleList named;
    CScalesDownload download{grid, table, checks, prompt};

    explicit SScalesFixture(const std::vector<SScaleOptions>& options, int rows = 6)
    {
        Language::SetLanguageInForce(1033);
        table.EnterStoredMode();
        // Each row is committed into the current last, entry row: PLU numbers 1 to rows at price
        // 1.5, so the default gives six rows.
        for (int row = 0; row < rows; ++row) {
            const int r = grid.RowCount() - 1;
            grid.CommitEdit(r, 1, QString::number(row + 1));
            grid.CommitEdit(r, 2, QStringLiteral("1.5"));
        }
        for (std::size_t i = 0; i < options.size(); ++i) {
            scales.push_back(std::make_unique<CSimulatedScale>(options[i]));
            QString error;
            EXPECT_TRUE(scales.back()->Start(&error)) << error.toStdString();
            named.append({QStringLiteral("Scale %1").arg(i + 1), scales.back()->DevicePath(), 115200, 3, true});
        }
        download.SetTransferLog(&log);
        download.SetScales(named);
    }

    CScalesDownload::SStart Start(bool resume = false) const
    {
        CScalesDownload::SStart start;
        start.languageLcid = 1033;
        // A 300 ms acknowledgement timeout keeps the no-scale and refusal cases short.
        start.ackTimeoutMs = 300;
        start.resume = resume;
        return start;
    }

    bool WaitForEnd(int timeoutMs = 10000)
    {
        // qWaitFor spins the event loop, so the serial replies and session timers are handled
        // during the wait.
        return QTest::qWaitFor([this] { return !download.IsRunning(); }, timeoutMs);
    }

    std::vector<EState> States() const
    {
        std::vector<EState> states;
        for (int line = 0; line < download.LineCount(); ++line)
            states.push_back(download.State(line));
        return states;
    }

    QString LogText() const
    {
        QFile file(log.Path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

SScaleOptions Refusing(int record)
{
    SScaleOptions options;
    options.refuseRecord = record;
    return options;
}

SScaleOptions Paced(int replyDelayMs)
{
    SScaleOptions options;
    options.replyDelayMs = replyDelayMs;
    return options;
}

} // namespace

TEST(ScalesDownload, EachScaleGetsTheWholeTableAndAFailureIsItsOwn)
{
    SScaleOptions noScale;
    noScale.noScale = true;
    // Four lines: a normal scale, one refusing record 3, one where no scale answers, and a normal
    // one that is unticked.
    SScalesFixture f({SScaleOptions(), Refusing(3), noScale, SScaleOptions()});
    f.named[3].ticked = false;
    f.download.SetScales(f.named);
    QSignalSpy finished(&f.download, &CScalesDownload::finished);
    ASSERT_TRUE(f.download.Start(f.Start()));
    // The scales run side by side: each has its first record before any download has ended.
    EXPECT_TRUE(f.download.IsRunning());
    ASSERT_TRUE(f.WaitForEnd());
    EXPECT_EQ(finished.count(), 1);

    EXPECT_EQ(f.States(), (std::vector<EState>{EState::Succeeded, EState::Failed, EState::Failed, EState::Idle}));
    EXPECT_EQ(f.scales[0]->AcceptedRows().size(), 6u);
    // Refusing record 3 leaves two accepted rows; the reason names "row 3" while TransferStates
    // uses index 2, so reasons are one-based and states zero-based.
    EXPECT_EQ(f.scales[1]->AcceptedRows().size(), 2u);
    EXPECT_EQ(f.scales[3]->RecordsReceived(), 0) << "an unticked scale is left alone";
    EXPECT_EQ(f.download.RowsDone(0), 6);
    EXPECT_EQ(f.download.RowsTotal(0), 6);
    EXPECT_EQ(f.download.RowsDone(1), 2);
    EXPECT_TRUE(f.download.Reason(0).isEmpty());
    EXPECT_TRUE(f.download.Reason(1).contains(QStringLiteral("row 3"))) << f.download.Reason(1).toStdString();
    EXPECT_FALSE(f.download.Reason(2).isEmpty());

    // What each scale did with the rows stays its own.
    EXPECT_EQ(f.download.TransferStates(0).State(2), ETransferState::Acknowledged);
    EXPECT_EQ(f.download.TransferStates(1).State(2), ETransferState::Refused);
    EXPECT_EQ(f.download.TransferStates(1).State(3), ETransferState::NotSent);
    // No prompt was needed: each outcome stands on its line.
    EXPECT_EQ(f.prompt.MessageCount(), 0);
    const QString log = f.LogText();
    // Three log lines, one per ticked scale; the unticked scale writes none.
    EXPECT_EQ(log.count(QLatin1Char('\n')), 3) << log.toStdString();
}

TEST(ScalesDownload, StopEndsEveryDownloadAsInterruptedAndTheLogSaysSo)
{
    // Each record's reply is delayed 150 ms and there are 20 rows, so the run lasts long enough to
    // stop it part way.
    SScalesFixture f({Paced(150), Paced(150)}, 20);
    ASSERT_TRUE(f.download.Start(f.Start()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.download.RowsDone(0) >= 2 && f.download.RowsDone(1) >= 2; }, 5000));
    // Two rows took their time: what is left is estimated from that pace.
    const std::optional<qint64> left = f.download.MsLeft(0);
    ASSERT_TRUE(left.has_value());
    // For example, 2 rows in about 300 ms is 150 ms each; 18 rows left gives about 2700 ms, well
    // above 1000.
    EXPECT_GT(*left, 1000);
    // Stop takes effect at once: IsRunning is already false on the next line, without waiting on
    // the event loop.
    f.download.Stop();
    EXPECT_FALSE(f.download.IsRunning());
    EXPECT_EQ(f.States(), (std::vector<EState>{EState::Stopped, EState::Stopped}));
    EXPECT_TRUE(f.download.Reason(0).contains(QStringLiteral("stopped by the user")))
        << f.download.Reason(0).toStdString();
    const QString log = f.LogText();
    EXPECT_EQ(log.count(QStringLiteral("stopped by the user")), 2) << log.toStdString();
    const int received = f.scales[0]->RecordsReceived();
    // 400 ms is longer than two reply delays, so a record still going out would be counted here.
    QTest::qWait(400);
    EXPECT_EQ(f.scales[0]->RecordsReceived(), received) << "nothing more goes to a stopped scale";
}

TEST(ScalesDownload, AFailedScaleGoesOnWhereItStoppedWhileTheOthersStartAgain)
{
    SScalesFixture f({SScaleOptions(), Refusing(4)});
    ASSERT_TRUE(f.download.Start(f.Start()));
    ASSERT_TRUE(f.WaitForEnd());
    ASSERT_EQ(f.States(), (std::vector<EState>{EState::Succeeded, EState::Failed}));
    // The refused record 4 is reported one-based as "(row 4)", the row where this scale would go
    // on.
    EXPECT_EQ(f.download.ResumableScales(f.Start()), QStringList{QStringLiteral("Scale 2 (row 4)")});

    // The second scale takes row 4 now.
    f.scales[1]->SetOptions(SScaleOptions());
    const int firstReceived = f.scales[0]->RecordsReceived();
    const int secondReceived = f.scales[1]->RecordsReceived();
    // When resuming, the scale that succeeded starts again with all 6 rows, while the failed one
    // sends only rows 4 to 6, three records.
    ASSERT_TRUE(f.download.Start(f.Start(true)));
    ASSERT_TRUE(f.WaitForEnd());
    EXPECT_EQ(f.States(), (std::vector<EState>{EState::Succeeded, EState::Succeeded}));
    EXPECT_EQ(f.scales[0]->RecordsReceived() - firstReceived, 6);
    EXPECT_EQ(f.scales[1]->RecordsReceived() - secondReceived, 3);

    // Another encoding is another line: no going on there.
    f.scales[1]->SetOptions(Refusing(f.scales[1]->RecordsReceived() + 2));
    ASSERT_TRUE(f.download.Start(f.Start()));
    ASSERT_TRUE(f.WaitForEnd());
    ASSERT_EQ(f.download.State(1), EState::Failed);
    EXPECT_EQ(f.download.ResumableScales(f.Start()).size(), 1);
    // Changing the encoding of the failed line makes it a different line, so it is no longer
    // resumable.
    f.named[1].encodingIndex = 1;
    f.download.SetScales(f.named);
    EXPECT_TRUE(f.download.ResumableScales(f.Start()).isEmpty());
}

TEST(ScalesDownload, NothingStartsWithoutATickedScaleOrARow)
{
    {
        SScalesFixture f({SScaleOptions()});
        f.named[0].ticked = false;
        f.download.SetScales(f.named);
        EXPECT_FALSE(f.download.Start(f.Start()));
        ASSERT_EQ(f.prompt.messages.size(), 1u);
        EXPECT_TRUE(f.prompt.messages[0].text.startsWith(QStringLiteral("No scale is ticked")));
    }
    {
        // Two scales but no rows: Start refuses and prompts once for the whole set.
        SScalesFixture f({SScaleOptions(), SScaleOptions()}, 0);
        EXPECT_FALSE(f.download.Start(f.Start()));
        // Said once, not once per scale.
        ASSERT_EQ(f.prompt.messages.size(), 1u);
        EXPECT_EQ(f.prompt.messages[0].text, QStringLiteral("No data!"));
        EXPECT_EQ(f.scales[0]->RecordsReceived(), 0);
    }
}

TEST(ScalesDownload, APortThatDoesNotOpenFailsItsLineOnly)
{
    SScalesFixture f({SScaleOptions()});
    // A path with no device behind it fails only its own line, and the reason names the path.
    f.named.append({QStringLiteral("Gone"), QStringLiteral("/dev/talvex-no-such-port"), 9600, 0, true});
    f.download.SetScales(f.named);
    ASSERT_TRUE(f.download.Start(f.Start()));
    ASSERT_TRUE(f.WaitForEnd());
    EXPECT_EQ(f.States(), (std::vector<EState>{EState::Succeeded, EState::Failed}));
    EXPECT_TRUE(f.download.Reason(1).contains(QStringLiteral("/dev/talvex-no-such-port")))
        << f.download.Reason(1).toStdString();
}

TEST(ScalesDownload, TimeLeftFollowsThePaceSoFar)
{
    struct SCase
    {
        const char* name;
        qint64 elapsedMs;
        int done;
        int left;
        std::optional<qint64> expected;
    };
    // Rows left times the pace so far: 1000 ms / 5 × 5 = 1000; 89 ms × 999 = 88911. With nothing
    // done there is no pace, so nullopt; with nothing left, 0.
    const SCase cases[] = {
        {"nothing done yet", 500, 0, 10, std::nullopt},
        {"half way", 1000, 5, 5, 1000},
        {"one row of a thousand", 89, 1, 999, 88911},
        {"all done", 3000, 10, 0, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CScalesDownload::EstimateMsLeft(c.elapsedMs, c.done, c.left), c.expected) << c.name;
}

TEST(ScalesDownload, ThePanelWritesRowsAndTimeLeftShortly)
{
    Language::SetLanguageInForce(1033);
    // Language 1033 makes the counts use a comma thousands separator.
    EXPECT_EQ(DownloadLabels::RowsDone(12, 1008), QStringLiteral("12 / 1,008"));
    struct SCase
    {
        qint64 ms;
        const char* text;
    };
    // Seconds are rounded up (1 ms gives 0:01, 89.5 s gives 1:30), negatives clamp to 0:00, and an
    // hour or more adds an h: field.
    const SCase cases[] = {{0, "0:00"},        {1, "0:01"},          {7000, "0:07"},       {89500, "1:30"},
                           {3599000, "59:59"}, {3600000, "1:00:00"}, {3725000, "1:02:05"}, {-5, "0:00"}};
    for (const SCase& c : cases)
        EXPECT_EQ(DownloadLabels::TimeLeft(c.ms), QString::fromUtf8(c.text)) << c.ms;
}
