// Downloads of chosen rows, downloads that pass over rejected rows, and what they write into the memory of what
// the scale holds.

#include "app/Language.h"
#include "download/CDownloadSession.h"
#include "download/CScaleMemory.h"
#include "download/CTransferLog.h"
#include "download/DownloadLabels.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "support/FakeSerialLine.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The answers the fake line delivers as the scale's: one acknowledges the record sent, the other
// refuses it.
const QByteArray kAck = QByteArrayLiteral("\x02SPOK\r\n");
const QByteArray kRefusal = QByteArrayLiteral("\x02SPNG\r\n");
// Every Start uses this path, and the memory is keyed by it, which is what Held() reads.
const QString kDevice = QStringLiteral("/dev/ttyUSB2");

// A pricing table of (PLU No., Unit price) rows on a fake line, with a memory and a log in a folder of their own.
struct SChangesFixture
{
    CTempSettings settings;
    CScriptedPrompt prompt;
    CGridModel grid;
    CPluTable table{grid, settings.Settings(), prompt};
    CFakeSerialLine line;
    CDownloadSession session{table, line, prompt};
    QTemporaryDir dir;
    CScaleMemory memory{dir.filePath(QStringLiteral("scales.sqlite"))};
    CTransferLog log{dir.filePath(QStringLiteral("transfers.log"))};
    QString label;
    QString reason;
    // -2 tells a download that never finished apart from one that reported -1, meaning no row.
    int failedRow = -2;

    // Each pair is a PLU No. and a unit price, written as text into columns 1 and 2. Language 1033
    // is set so that the labels and reasons compared below are the English texts.
    explicit SChangesFixture(const std::vector<std::pair<const char*, const char*>>& rows)
    {
        Language::SetLanguageInForce(1033);
        settings.Settings().WriteInt(ESetting::PluMode, PluLayout::SettingOf(EPluMode::Pricing));
        table.EnterStoredMode();
        grid.ClearRows();
        for (const auto& [plu, price] : rows) {
            // The index is taken before AppendNewRow, so it names the row just added.
            const int row = grid.RowCount();
            table.AppendNewRow();
            grid.SetCellText(row, 1, QString::fromUtf8(plu));
            grid.SetCellText(row, 2, QString::fromUtf8(price));
        }
        // A short time-out keeps the "no answer" case well inside WaitUntilClosed's 2 s.
        session.SetAcknowledgementTimeoutMs(200);
        session.SetScaleMemory(&memory);
        session.SetTransferLog(&log);
        // The session is the context object, so both connections go when it is destroyed. Progress
        // overwrites label, and finished overwrites it again at the end.
        QObject::connect(&session, &CDownloadSession::progress, &session,
                         [this](int done, int total) { label = DownloadLabels::Progress(done, total); });
        QObject::connect(&session, &CDownloadSession::finished, &session,
                         [this](bool success, int row, const QString& why) {
                             label = DownloadLabels::Outcome(success);
                             reason = why;
                             failedRow = row;
                         });
    }

    // Whatever the request holds, device, baud rate and code page are set here, so every download
    // goes to kDevice.
    CDownloadSession::EStart Start(SDownloadRequest request)
    {
        request.devicePath = kDevice;
        request.baudRate = 9600;
        request.textCodePage = 65001;
        return session.Start(request);
    }
    CDownloadSession::EStart StartChanges(std::vector<int> rows, bool passOverRejected = false)
    {
        SDownloadRequest request;
        request.changesOnly = true;
        request.rows = std::move(rows);
        request.passOverRejected = passOverRejected;
        return Start(request);
    }
    // One pass of the event loop lets the session handle the answer before the next expectation is
    // checked.
    void Answer(const QByteArray& answer)
    {
        line.Deliver(answer);
        QCoreApplication::processEvents();
    }
    bool WaitUntilClosed()
    {
        // Done only when the line is closed and the session has stopped, or false after 2 s.
        return QTest::qWaitFor([this] { return !line.IsOpen() && !session.IsRunning(); }, 2000);
    }
    // The PLU No. is read from bytes 3 to 6 of each record written.
    std::vector<int> WrittenPlus()
    {
        std::vector<int> plus;
        for (const QByteArray& record : line.Written())
            plus.push_back(record.mid(3, 4).toInt());
        return plus;
    }
    QString LastLogLine()
    {
        QFile file(log.Path());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        // Empty lines are skipped, so the last one is the newest download's entry.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }
    // A scale with no memory reads as an empty set of records.
    CScaleMemory::Records Held() { return memory.Holding(kDevice).value_or(CScaleMemory::Records{}); }
};

TEST(DownloadChanges, SendsOnlyTheChosenRowsAndCountsThemAlone)
{
    SChangesFixture f({{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}});
    // Row 9 is past the table's four rows and is dropped, and the second 1 is dropped as a repeat.
    // Rows 1 and 3, PLUs 2 and 4, go in table order. Progress counts 2 records: " 0%" at the start
    // and "50%" after the first acknowledgement.
    ASSERT_EQ(f.StartChanges({3, 1, 1, 9}), CDownloadSession::EStart::Started);
    EXPECT_EQ(f.label, QStringLiteral(" 0%"));
    f.Answer(kAck);
    EXPECT_EQ(f.label, QStringLiteral("50%"));
    f.Answer(kAck);
    EXPECT_EQ(f.label, QStringLiteral("Success"));
    ASSERT_TRUE(f.WaitUntilClosed());
    // In table order, each once; a row past the table's end is no row.
    EXPECT_EQ(f.WrittenPlus(), (std::vector<int>{2, 4}));
    EXPECT_TRUE(f.LastLogLine().contains(QStringLiteral(", changes only: 2 records sent, 2 acknowledged")))
        << f.LastLogLine().toStdString();
}

TEST(DownloadChanges, NothingToSendSucceedsAtOnceWithoutOpeningThePort)
{
    SChangesFixture f({{"1", "2"}, {"2", "3"}});
    ASSERT_EQ(f.StartChanges({}), CDownloadSession::EStart::Started);
    EXPECT_EQ(f.label, QStringLiteral("Success"));
    ASSERT_TRUE(f.WaitUntilClosed());
    // Nothing to send means the port is never opened.
    EXPECT_EQ(f.line.openCalls, 0);
    EXPECT_TRUE(f.LastLogLine().contains(QStringLiteral(", changes only: 0 records sent, 0 acknowledged, 0 retries; "
                                                        "Success")))
        << f.LastLogLine().toStdString();
}

// The memory holds what the scale acknowledged, and for a record sent without an acknowledgement (refused, no
// answer, the line gone, stopped) that the scale may hold it: the next download of changes sends it again.
TEST(DownloadChanges, TheMemoryHoldsEachAcknowledgedRecordAndForgetsOneInDoubt)
{
    const struct
    {
        const char* name;
        std::function<void(SChangesFixture&)> end; // after the first row's acknowledgement
        bool fullLoad;
    } cases[] = {
        {"success", [](SChangesFixture& f) { f.Answer(kAck); }, true},
        {"refusal", [](SChangesFixture& f) { f.Answer(kRefusal); }, false},
        {"no answer", [](SChangesFixture& f) { EXPECT_TRUE(f.WaitUntilClosed()); }, false},
        {"line lost", [](SChangesFixture& f) { f.line.LoseConnection(); }, false},
        {"interrupted", [](SChangesFixture& f) { f.session.Interrupt(QStringLiteral("SIGINT")); }, false},
    };
    for (const auto& c : cases) {
        SChangesFixture f({{"1", "2"}, {"2", "3"}});
        // Seeds what the scale held before, so the test can see that this entry is cleared once
        // PLU 2 is sent.
        f.memory.RecordAcknowledged(kDevice, 2, "what the scale held before");
        ASSERT_EQ(f.Start(SDownloadRequest()), CDownloadSession::EStart::Started) << c.name;
        // In flight and not yet acknowledged: either record may be in the scale.
        EXPECT_EQ(f.Held().at(1), QByteArray()) << c.name;
        f.Answer(kAck);
        ASSERT_EQ(f.line.Written().size(), 2) << c.name;
        // After its acknowledgement, PLU 1 holds the exact bytes sent, and PLU 2, now in flight,
        // is cleared.
        EXPECT_EQ(f.Held().at(1), f.line.Written().at(0)) << c.name;
        EXPECT_EQ(f.Held().at(2), QByteArray()) << c.name;
        c.end(f);
        ASSERT_TRUE(f.WaitUntilClosed()) << c.name;
        // Only success fills in PLU 2; every other ending leaves it in doubt.
        EXPECT_EQ(f.Held(), (CScaleMemory::Records{{1, f.line.Written().at(0)},
                                                   {2, c.fullLoad ? f.line.Written().at(1) : QByteArray()}}))
            << c.name;
        ASSERT_EQ(f.memory.Scales().size(), 1u);
        EXPECT_EQ(f.memory.Scales().front().lastFullLoad.isValid(), c.fullLoad) << c.name;
    }
}

// Only a download of every row from the first that succeeds is a full load.
TEST(DownloadChanges, OnlyADownloadOfEveryRowIsAFullLoad)
{
    const struct
    {
        const char* name;
        bool changesOnly;
        int firstRow;
        bool fullLoad;
    } cases[] = {
        {"every row", false, 0, true},
        {"every row from the second on", false, 1, false},
        {"every row as changes", true, 0, false},
    };
    for (const auto& c : cases) {
        SChangesFixture f({{"1", "2"}, {"2", "3"}});
        SDownloadRequest request;
        request.changesOnly = c.changesOnly;
        request.rows = {0, 1};
        // firstRow 1 skips the first row, and changesOnly marks the download as changes even when
        // it covers every row; neither is a full load.
        request.firstRow = c.firstRow;
        ASSERT_EQ(f.Start(request), CDownloadSession::EStart::Started) << c.name;
        // Acknowledges each record for as long as the session keeps the line open.
        while (f.session.IsRunning() && f.line.IsOpen())
            f.Answer(kAck);
        ASSERT_TRUE(f.WaitUntilClosed()) << c.name;
        EXPECT_EQ(f.label, QStringLiteral("Success")) << c.name;
        ASSERT_EQ(f.memory.Scales().size(), 1u) << c.name;
        EXPECT_EQ(f.memory.Scales().front().lastFullLoad.isValid(), c.fullLoad) << c.name;
    }
}

TEST(DownloadChanges, RejectedRowsArePassedOverWhenAskedAndListedAtTheEnd)
{
    // PLU 2000 and price -1 are rejected, so rows 1 and 3 are passed over, and the three
    // acknowledgements are for PLUs 1, 3 and 5.
    SChangesFixture f({{"1", "2"}, {"2000", "3"}, {"3", "4"}, {"4", "-1"}, {"5", "6"}});
    SDownloadRequest request;
    request.passOverRejected = true;
    ASSERT_EQ(f.Start(request), CDownloadSession::EStart::Started);
    for (int answer = 0; answer < 3; ++answer)
        f.Answer(kAck);
    ASSERT_TRUE(f.WaitUntilClosed());
    EXPECT_EQ(f.WrittenPlus(), (std::vector<int>{1, 3, 5}));
    // The scale does not hold the whole table: a failure, with no row to go on from.
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
    EXPECT_EQ(f.failedRow, -1);
    ASSERT_EQ(f.session.RejectedRows().size(), 2u);
    EXPECT_EQ(f.session.RejectedRows()[0].row, 1);
    EXPECT_EQ(f.session.RejectedRows()[1].row, 3);
    // The reason counts rows from 1 (Row 2, Row 4), while RejectedRows() counts from 0 (1, 3).
    EXPECT_TRUE(f.reason.startsWith(QStringLiteral("The other rows were sent. Not sent: Row 2 rejected: PLU No. "
                                                   "2000 is above 1008; Row 4 rejected: ")))
        << f.reason.toStdString();
    EXPECT_FALSE(f.memory.Scales().front().lastFullLoad.isValid());
}

TEST(DownloadChanges, RowsThatAreAllRejectedEndAtOnceWhenPassedOver)
{
    // With every row rejected, Start reports Fail! at once, before any answer, and nothing is
    // written.
    SChangesFixture f({{"2000", "3"}, {"2001", "4"}});
    SDownloadRequest request;
    request.passOverRejected = true;
    ASSERT_EQ(f.Start(request), CDownloadSession::EStart::Started);
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
    EXPECT_EQ(f.session.RejectedRows().size(), 2u);
    ASSERT_TRUE(f.WaitUntilClosed());
    EXPECT_TRUE(f.line.Written().isEmpty());
}

} // namespace
