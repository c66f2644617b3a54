/*
 * Drives CDownloadSession against a fake serial line and a scripted prompt to pin down how a
 * pricing table goes to a scale one record at a time. Each test builds SDownloadFixture, which
 * fills a CGridModel through CPluTable and wires the session's progress and finished signals to
 * the label, toolTip and failedRow fields. Deliver feeds answer bytes in as if they came from the
 * receive thread, and Settle runs the queued hand-overs before the fields are checked. The session
 * tests cover answer framing, retries, time-outs, echoes, refusals and rows edited mid-download.
 * The TransferLog tests read back the file each download appends a line to, and the last test
 * checks how the text code page is chosen.
 */
#include "app/Language.h"
#include "download/CDownloadSession.h"
#include "download/CTransferLog.h"
#include "download/DownloadLabels.h"
#include "download/PluRecord.h"
#include "download/TextCodePage.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "support/FakeSerialLine.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The acknowledgement a scale sends after a record: STX, the four answer bytes, then CRLF; the
// answer cases below show which of these parts may be missing or surrounded by other bytes.
const QByteArray kAck = QByteArrayLiteral("\x02SPOK\r\n");

// A pricing table with the given (PLU No., Unit price) rows; the entry row follows them.
struct SDownloadFixture
{
    // Temporary settings store; the constructor writes the PLU mode into it before the table
    // enters stored mode.
    CTempSettings settings;
    CScriptedPrompt prompt;
    CGridModel grid;
    // The table and the session take the members declared above them, and members are built in
    // declaration order, so this order has to stay.
    CPluTable table{grid, settings.Settings(), prompt};
    CFakeSerialLine line;
    CDownloadSession session{table, line, prompt};
    QString label;
    QString toolTip;
    // Stays -2 until finished fires, so a test can tell "never reported" from the 0-based row
    // indices that finished passes.
    int failedRow = -2;

    explicit SDownloadFixture(const std::vector<std::pair<const char*, const char*>>& rows, bool entryRow = false)
    {
        // The tests compare messages and reasons with fixed texts, so the language in force is set
        // before anything is built.
        Language::SetLanguageInForce(1033);
        // Pricing layout: column 1 holds the PLU number and column 2 the unit price, which is how
        // the loop below fills the rows.
        settings.Settings().WriteInt(ESetting::PluMode, PluLayout::SettingOf(EPluMode::Pricing));
        table.EnterStoredMode();
        // Starts from an empty grid so that row indices match the positions in the given list.
        grid.ClearRows();
        for (const auto& [plu, price] : rows) {
            const int row = grid.RowCount();
            // The row is added through the table, and its cells are then written straight into the
            // grid at the index the row received.
            table.AppendNewRow();
            grid.SetCellText(row, 1, QString::fromUtf8(plu));
            grid.SetCellText(row, 2, QString::fromUtf8(price));
        }
        if (entryRow)
            table.AppendNewRow();
        // A short time-out keeps the failing tests fast; tests that wait for it allow 2000 ms.
        session.SetAcknowledgementTimeoutMs(200);
        // Each progress signal becomes the label the window would show, for example 1 of 2 becomes
        // "50%".
        QObject::connect(&session, &CDownloadSession::progress, &session,
                         [this](int done, int total) { label = DownloadLabels::Progress(done, total); });
        // finished replaces the progress label with the outcome text and keeps the reason and the
        // 0-based failing row for the checks.
        QObject::connect(&session, &CDownloadSession::finished, &session,
                         [this](bool success, int row, const QString& reason) {
                             label = DownloadLabels::Outcome(success);
                             toolTip = reason;
                             failedRow = row;
                         });
    }

    // firstRow is the 0-based grid row to begin at, and retries is how many extra sendings an
    // unanswered record gets; the device path and rate are checked later against the fake line and
    // the log line.
    CDownloadSession::EStart Start(int firstRow = 0, int retries = 0)
    {
        SDownloadRequest request;
        request.devicePath = QStringLiteral("/dev/ttyUSB2");
        request.baudRate = 9600;
        request.textCodePage = 65001;
        request.firstRow = firstRow;
        request.retries = retries;
        return session.Start(request);
    }

    // Lets the queued hand-overs from the receive thread run.
    void Settle() { QCoreApplication::processEvents(); }

    // Polls the event loop until the line is closed and the session has stopped, both of which
    // must hold before a new Start or a log check; returns false after timeoutMs.
    bool WaitUntilClosed(int timeoutMs = 2000)
    {
        return QTest::qWaitFor([this] { return !line.IsOpen() && !session.IsRunning(); }, timeoutMs);
    }

    // Reads the PLU number from the four characters at offset 3 of the index-th written record;
    // toInt yields 0 if they are not digits.
    int WrittenPlu(int index) { return line.Written().at(index).mid(3, 4).toInt(); }
};

TEST(DownloadSession, NeedsMoreThanOneRow)
{
    // Zero rows and a single row are both refused before the port is opened, each time with
    // exactly one "No data!" message.
    for (int rows : {0, 1}) {
        std::vector<std::pair<const char*, const char*>> data;
        if (rows == 1)
            data.push_back({"1", "2"});
        SDownloadFixture f(data);
        EXPECT_EQ(f.Start(), CDownloadSession::EStart::NoData);
        EXPECT_EQ(f.line.openCalls, 0);
        ASSERT_EQ(f.prompt.MessageCount(), 1);
        EXPECT_EQ(f.prompt.messages.front().text, QStringLiteral("No data!"));
    }
}

TEST(DownloadSession, SendsOneRecordPerAcknowledgement)
{
    SDownloadFixture f({{"1", "2.5"}, {"2", "3.5"}});
    // Start opens the port and writes the first record at once, before any answer arrives; the
    // label starts at " 0%", with its leading space.
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    EXPECT_EQ(f.line.lastDevice, QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(f.line.lastBaud, 9600);
    EXPECT_EQ(f.label, QStringLiteral(" 0%"));
    ASSERT_EQ(f.line.Written().size(), 1);
    EXPECT_EQ(f.WrittenPlu(0), 1);

    // Each acknowledgement releases exactly one further record: after the first of two, row 1 goes
    // out and the label reads 50%.
    f.line.Deliver(kAck);
    f.Settle();
    ASSERT_EQ(f.line.Written().size(), 2);
    EXPECT_EQ(f.WrittenPlu(1), 2);
    EXPECT_EQ(f.label, QStringLiteral("50%"));

    f.line.Deliver(kAck);
    f.Settle();
    // The last acknowledgement ends the download without writing anything more, and the port is
    // closed exactly once.
    EXPECT_EQ(f.label, QStringLiteral("Success"));
    EXPECT_TRUE(f.WaitUntilClosed());
    EXPECT_EQ(f.line.closeCalls, 1);
    EXPECT_EQ(f.line.Written().size(), 2);
}

TEST(DownloadSession, PassesOverEmptyRows)
{
    // The middle row has no PLU number and is passed over: after the first acknowledgement row 2
    // is written, and 2 of 3 rows shows as 66%, rounded down.
    SDownloadFixture f({{"1", "2"}, {"", ""}, {"3", "4"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    f.line.Deliver(kAck);
    f.Settle();
    ASSERT_EQ(f.line.Written().size(), 2);
    EXPECT_EQ(f.WrittenPlu(1), 3);
    EXPECT_EQ(f.label, QStringLiteral("66%"));
}

TEST(DownloadSession, NothingToSendFailsAfterTheTimeOut)
{
    // No row has a PLU number, so nothing is written and nothing can be answered; the download
    // ends only when the 200 ms time-out fires, and that failure carries a reason.
    SDownloadFixture f({{"", "2"}, {"", "3"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    EXPECT_TRUE(f.line.Written().isEmpty());
    EXPECT_EQ(f.label, QStringLiteral(" 0%"));
    EXPECT_TRUE(f.WaitUntilClosed());
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
    EXPECT_FALSE(f.toolTip.isEmpty());
}

TEST(DownloadSession, RejectedFirstRowEndsTheDownloadAtStart)
{
    // 2000 is a PLU number the session does not build a record for; the failure is reported during
    // Start with failedRow 0 and nothing written.
    SDownloadFixture f({{"2000", "2"}, {"2", "3"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    EXPECT_TRUE(f.line.Written().isEmpty());
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
    EXPECT_EQ(f.failedRow, 0);
    EXPECT_TRUE(f.WaitUntilClosed());
}

TEST(DownloadSession, AnswerWithNothingInFlightIsDropped)
{
    SDownloadFixture f({{"", "2"}, {"", "3"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    // An acknowledgement with no record in flight neither moves the label nor ends the download;
    // the time-out still does.
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.label, QStringLiteral(" 0%"));
    EXPECT_TRUE(f.WaitUntilClosed());
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
}

// On a serial device the record takes its time on the line (79 bytes at 9600 baud: 82 ms), and so does the
// answer: an answer that comes sooner cannot be the scale's answer to it.
TEST(DownloadSession, OnASerialLineAnAnswerSoonerThanTheRecordCanCrossIsDropped)
{
    SDownloadFixture f({{"1", "2"}, {"2", "3"}});
    // paced makes the fake line behave as a serial device, which brings in the timing rule
    // described above.
    f.line.paced = true;
    f.session.SetAcknowledgementTimeoutMs(3000); // well past the wait below, on a slow machine too
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    // This answer arrives at once, well under the 82 ms the record needs on the line, so it is
    // dropped: one record is written and the label stays " 0%".
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.line.Written().size(), 1);
    EXPECT_EQ(f.label, QStringLiteral(" 0%"));

    // 100 ms is longer than the 82 ms crossing time, so this acknowledgement is accepted.
    QTest::qWait(100);
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.line.Written().size(), 2);
    EXPECT_EQ(f.label, QStringLiteral("50%"));
}

TEST(DownloadSession, RejectedRowEndsTheDownloadAtOnceAndIsNamed)
{
    // Row 1 holds the refused PLU 2000: after row 0's acknowledgement the download fails instead
    // of writing that row.
    SDownloadFixture f({{"1", "2"}, {"2000", "3"}, {"3", "4"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.line.Written().size(), 1);       // nothing goes out for the rejected row
    EXPECT_EQ(f.label, QStringLiteral("Fail!")); // without waiting for the time-out
    // A stray answer now finds nothing in flight and moves nothing on.
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_TRUE(f.WaitUntilClosed());
    EXPECT_EQ(f.line.Written().size(), 1);
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
    // failedRow is 0-based while the reason counts rows from 1, hence index 1 here and "Row 2" in
    // the tooltip.
    EXPECT_EQ(f.failedRow, 1);
    EXPECT_TRUE(f.toolTip.contains(QStringLiteral("Row 2"))) << f.toolTip.toStdString();
    EXPECT_TRUE(f.toolTip.contains(QStringLiteral("2000"))) << f.toolTip.toStdString();
}

// One framing case: the byte chunks fed in order, then the number of records and the label
// expected afterwards.
struct SAnswerCase
{
    const char* name;
    std::vector<QByteArray> deliveries;
    int expectedRecords; // written after the deliveries
    const char* expectedLabel;
};

class DownloadAnswers : public ::testing::TestWithParam<SAnswerCase>
{
};

TEST_P(DownloadAnswers, AreJudgedByTheirFirstFourBytes)
{
    const SAnswerCase& c = GetParam();
    // Four rows, so an accepted acknowledgement gives 2 written records and 25%, while an ignored
    // delivery leaves 1 record and " 0%".
    SDownloadFixture f({{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    // Each chunk is settled before the next one, so answers split across chunks exercise buffering
    // across separate hand-overs.
    for (const QByteArray& delivery : c.deliveries) {
        f.line.Deliver(delivery);
        f.Settle();
    }
    EXPECT_EQ(f.line.Written().size(), c.expectedRecords);
    EXPECT_EQ(f.label, QString::fromUtf8(c.expectedLabel));
}

// Each case's name becomes its test name. An acknowledgement counts with or without STX, across
// deliveries, after noise or after a preceding line; two in one burst count only once, and a
// refusal following an acknowledgement in the same burst is dropped rather than judging the next
// record. A refusal fails the download, while unrelated or overlong lines change nothing. In the
// last case "SP\n" would read as "SPOK" if the bytes of the earlier answer were kept; the expected
// Fail! shows the line is judged on its own bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadAnswers,
    ::testing::Values(
        SAnswerCase{"WithStx", {QByteArrayLiteral("\x02SPOK\r\n")}, 2, "25%"},
        SAnswerCase{"WithoutStx", {QByteArrayLiteral("SPOK\r\n")}, 2, "25%"},
        SAnswerCase{"SplitAcrossDeliveries", {QByteArrayLiteral("SP"), QByteArrayLiteral("OK\r\n")}, 2, "25%"},
        SAnswerCase{"TwoInOneDeliveryCountOnce", {QByteArrayLiteral("\x02SPOK\r\n\x02SPOK\r\n")}, 2, "25%"},
        SAnswerCase{"NoiseBeforeStx", {QByteArrayLiteral("xyz\x02SPOK\r\n")}, 2, "25%"},
        SAnswerCase{"OtherLinesIgnored", {QByteArrayLiteral("HELLO\r\n")}, 1, " 0%"},
        SAnswerCase{"StatusLineBeforeTheAnswerInOneBurst", {QByteArrayLiteral("\x02ST,00\r\n\x02SPOK\r\n")}, 2, "25%"},
        SAnswerCase{"BlankLineBeforeTheAnswerInOneBurst", {QByteArrayLiteral("\r\nSPOK\r\n")}, 2, "25%"},
        SAnswerCase{"AnswerAfterAnAcknowledgementInOneBurstIsDropped",
                    {QByteArrayLiteral("\x02SPOK\r\n\x02SPNG\r\n")},
                    2,
                    "25%"},
        SAnswerCase{"Refusal", {QByteArrayLiteral("\x02SPNG\r\n")}, 1, "Fail!"},
        // 20 bytes and then "SPOK": a buffer of 20 bytes that wraps would find "SPOK" at its start.
        SAnswerCase{"LineLongerThanAnyAnswerIsNoAnswer",
                    {QByteArrayLiteral("\x02") + QByteArray(20, 'x') + QByteArrayLiteral("SPOK\r\n")},
                    1,
                    " 0%"},
        SAnswerCase{"LongLineThenAnswer", {QByteArray(300, 'y') + QByteArrayLiteral("\r\n\x02SPOK\r\n")}, 2, "25%"},
        SAnswerCase{"ShortLineIsNotAnOldAcknowledgement",
                    {QByteArrayLiteral("SPOK\r\n"), QByteArrayLiteral("SP\n")},
                    2,
                    "Fail!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The grid stays editable during a download: each record goes out as its row reads when the previous one is
// acknowledged, also when the session had built it beforehand. The edits bypass the grid's notifications.
struct SEditCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> rows;
    // Changes the grid directly after the first record has gone out and before that record's
    // acknowledgement arrives.
    void (*edit)(CGridModel&);
    int secondPlu; // PLU No. of the second record written; 0 when none is
    // The label expected once the first acknowledgement has been handled.
    const char* label;
};

class DownloadRowEdits : public ::testing::TestWithParam<SEditCase>
{
};

TEST_P(DownloadRowEdits, GoOutAsTheRowReadsWhenItsTurnComes)
{
    const SEditCase& c = GetParam();
    SDownloadFixture f(c.rows);
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    ASSERT_EQ(f.line.Written().size(), 1);
    // The edit lands while row 0's record is in flight, so the second record has to reflect it.
    c.edit(f.grid);
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.label, QString::fromUtf8(c.label)) << f.toolTip.toStdString();
    if (c.secondPlu == 0) {
        EXPECT_EQ(f.line.Written().size(), 1);
        return;
    }
    ASSERT_EQ(f.line.Written().size(), 2);
    EXPECT_EQ(f.WrittenPlu(1), c.secondPlu);
    // Rebuilds the record from the row the session now points at, using the table's current modes
    // and the same code pages, and compares it byte for byte with what was written.
    const int row = f.session.RowCursor();
    const SPluRecord now =
        BuildPluRecord(f.table.RowTexts(row), f.table.PluMode(), f.table.LimitMode(), 65001, DefaultRecordCodePage());
    EXPECT_EQ(f.line.Written().at(1), now.bytes);
}

// Editing the next row sends it as edited. Emptying it skips ahead to row 2 (66%), and filling an
// empty row sends the new PLU. Setting PLU 2000 fails without writing anything, mending 2000 to 5
// sends 5, and deleting row 1 moves PLU 3 into its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadRowEdits,
    ::testing::Values(
        SEditCase{"PriceChanged",
                  {{"1", "2"}, {"2", "3"}, {"3", "4"}},
                  [](CGridModel& g) { g.SetCellText(1, 2, QStringLiteral("7.25")); },
                  2,
                  "33%"},
        SEditCase{"NameTyped",
                  {{"1", "2"}, {"2", "3"}, {"3", "4"}},
                  [](CGridModel& g) { g.SetCellText(1, 4, QStringLiteral("Pears")); },
                  2,
                  "33%"},
        SEditCase{"RowEmptied",
                  {{"1", "2"}, {"2", "3"}, {"3", "4"}},
                  [](CGridModel& g) { g.SetCellText(1, 1, QString()); },
                  3,
                  "66%"},
        SEditCase{"EmptyRowFilled",
                  {{"1", "2"}, {"", ""}, {"3", "4"}},
                  [](CGridModel& g) {
                      g.SetCellText(1, 1, QStringLiteral("7"));
                      g.SetCellText(1, 2, QStringLiteral("8"));
                  },
                  7,
                  "33%"},
        SEditCase{"RowMadeUnsendable",
                  {{"1", "2"}, {"2", "3"}, {"3", "4"}},
                  [](CGridModel& g) { g.SetCellText(1, 1, QStringLiteral("2000")); },
                  0,
                  "Fail!"},
        SEditCase{"UnsendableRowMended",
                  {{"1", "2"}, {"2000", "3"}, {"3", "4"}},
                  [](CGridModel& g) { g.SetCellText(1, 1, QStringLiteral("5")); },
                  5,
                  "33%"},
        SEditCase{
            "RowsReordered", {{"1", "2"}, {"2", "3"}, {"3", "4"}}, [](CGridModel& g) { g.DeleteRow(1); }, 3, "33%"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadSession, ShowsZeroPercentAfterTheFirstOfTwoHundred)
{
    // 200 identical rows: after one acknowledgement, 1 of 200 is 0.5%, which shows as " 0%"
    // because the percentage is rounded down.
    std::vector<std::pair<const char*, const char*>> rows(200, {"1", "1"});
    SDownloadFixture f(rows);
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.label, QStringLiteral(" 0%"));
}

TEST(DownloadSession, LostDeviceFailsAtOnce)
{
    SDownloadFixture f({{"1", "2"}, {"2", "3"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    QElapsedTimer timer;
    timer.start();
    // The device vanishing is itself the event that fails the download, without waiting for the
    // time-out.
    f.line.LoseConnection();
    f.Settle();
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
    EXPECT_EQ(f.failedRow, 0);
    EXPECT_TRUE(f.WaitUntilClosed());
    EXPECT_LT(timer.elapsed(), 150); // well before the 200 ms time-out of this test
}

TEST(DownloadSession, SecondDownloadWhileRunningIsRefused)
{
    SDownloadFixture f({{"1", "2"}, {"2", "3"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    // A second Start while one is running is refused without opening the port again, and the
    // running download keeps its port open.
    EXPECT_EQ(f.Start(), CDownloadSession::EStart::AlreadyRunning);
    EXPECT_EQ(f.line.openCalls, 1);
    EXPECT_TRUE(f.line.IsOpen());
}

TEST(DownloadSession, PortThatDoesNotOpenChangesNothing)
{
    SDownloadFixture f({{"1", "2"}, {"2", "3"}});
    f.line.openSucceeds = false;
    // PortNotOpened leaves the label and the prompt untouched: neither progress nor finished was
    // seen, and the session showed no message.
    EXPECT_EQ(f.Start(), CDownloadSession::EStart::PortNotOpened);
    EXPECT_TRUE(f.label.isEmpty());
    EXPECT_EQ(f.prompt.MessageCount(), 0);
}

TEST(DownloadSession, WriteErrorIsShownAndEndsTheDownload)
{
    SDownloadFixture f({{"1", "2"}, {"2", "3"}});
    // The fake line refuses the write. The session shows one message, fails at row 0 and closes
    // the port, so a later Start can open it again.
    f.line.writeSucceeds = false;
    EXPECT_EQ(f.Start(), CDownloadSession::EStart::Started);
    EXPECT_EQ(f.prompt.MessageCount(), 1);
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
    EXPECT_EQ(f.failedRow, 0);
    EXPECT_TRUE(f.WaitUntilClosed());
    // The next download can open the port again.
    f.line.writeSucceeds = true;
    EXPECT_EQ(f.Start(), CDownloadSession::EStart::Started);
}

TEST(DownloadSession, LateAnswerOfAnEarlierDownloadIsDropped)
{
    SDownloadFixture f({{"1", "2"}, {"2", "3"}, {"3", "4"}});
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    // A refusal ends the first download; once that download has closed, a fresh Start begins at "
    // 0%" with nothing carried over.
    f.line.Deliver(QByteArrayLiteral("\x02SPNG\r\n"));
    f.Settle();
    ASSERT_TRUE(f.WaitUntilClosed());
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    EXPECT_EQ(f.label, QStringLiteral(" 0%"));
}

TEST(DownloadSession, RecordWithoutAnswerIsSentAgainAsOftenAsAllowed)
{
    struct
    {
        int retries;
        bool success;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SDownloadFixture f({{"1", "2"}, {"2", "3"}});
        ASSERT_EQ(f.Start(0, c.retries), CDownloadSession::EStart::Started);
        // The first record's answer is lost; the time-out comes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.line.Written().size() == 2 || !f.session.IsRunning(); }, 2000));
        if (!c.success) {
            EXPECT_EQ(f.label, QStringLiteral("Fail!"));
            EXPECT_EQ(f.line.Written().size(), 1);
            continue;
        }
        EXPECT_EQ(f.line.Written().at(1), f.line.Written().at(0)); // the same record again
        // Both sendings of the first record are answered before the second record goes out.
        f.line.Deliver(kAck);
        f.Settle();
        EXPECT_EQ(f.line.Written().size(), 2);
        f.line.Deliver(kAck);
        f.Settle();
        ASSERT_EQ(f.line.Written().size(), 3);
        EXPECT_EQ(f.WrittenPlu(2), 2);
        f.line.Deliver(kAck);
        f.Settle();
        EXPECT_EQ(f.label, QStringLiteral("Success"));
        // Counters after the run: one resend, three writes in all, and two records acknowledged.
        EXPECT_EQ(f.session.RetriesMade(), 1);
        EXPECT_EQ(f.session.RecordsSent(), 3);
        EXPECT_EQ(f.session.RecordsAcknowledged(), 2);
    }
}

// A record sent again after its time-out has two answers coming, in the order of the sendings. They are both
// waited for before the next record goes out, and they must agree.
TEST(DownloadSession, EverySendingOfARecordIsAnsweredBeforeTheNextGoesOut)
{
    const struct
    {
        const char* name;
        std::vector<QByteArray> answers; // after the second sending of the first record
        int recordsWritten;              // then, the second record included once the first is done
        const char* label;
        const char* reasonHas;
    } cases[] = {
        {"both acknowledged", {kAck, kAck}, 3, "50%", ""},
        {"acknowledged, then refused", {kAck, QByteArrayLiteral("\x02SPNG\r\n")}, 2, "Fail!", "twice"},
        {"refused", {QByteArrayLiteral("\x02SPNG\r\n")}, 2, "Fail!", "refused row 1"},
        {"one answer only: after a quiet wait", {kAck}, 3, "50%", ""},
    };
    for (const auto& c : cases) {
        SDownloadFixture f({{"1", "2"}, {"2", "3"}});
        // One retry is allowed, so after the time-out the first record is written twice; the
        // answers are then fed in order.
        ASSERT_EQ(f.Start(0, 1), CDownloadSession::EStart::Started) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.line.Written().size() == 2; }, 2000)) << c.name;
        for (const QByteArray& answer : c.answers) {
            f.line.Deliver(answer);
            f.Settle();
        }
        // Only the single-acknowledgement case has to wait for the owed answer; the other cases
        // are already settled here.
        if (c.answers.size() == 1 && c.answers.front() == kAck) {
            // The second answer is owed: nothing goes out until the line stayed quiet past the time-out.
            EXPECT_EQ(f.line.Written().size(), 2) << c.name;
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.line.Written().size() == 3; }, 2000)) << c.name;
        }
        EXPECT_EQ(f.line.Written().size(), c.recordsWritten) << c.name;
        EXPECT_EQ(f.label, QString::fromUtf8(c.label)) << c.name;
        // An empty reasonHas matches any tooltip, so the two successful cases check no reason
        // text.
        EXPECT_TRUE(f.toolTip.contains(QString::fromUtf8(c.reasonHas))) << c.name << ": " << f.toolTip.toStdString();
        if (c.recordsWritten == 3) {
            EXPECT_EQ(f.WrittenPlu(2), 2) << c.name;
            f.line.Deliver(kAck);
            f.Settle();
            EXPECT_EQ(f.label, QStringLiteral("Success")) << c.name;
        } else {
            // Every failing case names row index 0, the first record.
            EXPECT_EQ(f.failedRow, 0) << c.name;
        }
    }
}

// The answer was on its way when the time-out fired: it judges the record, and the record is not sent again.
TEST(DownloadSession, AnAnswerQueuedBeforeTheTimeOutRanStillJudgesTheRecord)
{
    for (const int retries : {0, 1}) {
        for (const QByteArray& answer : {kAck, QByteArrayLiteral("\x02SPNG\r\n")}) {
            SDownloadFixture f({{"1", "2"}, {"2", "3"}});
            ASSERT_EQ(f.Start(0, retries), CDownloadSession::EStart::Started);
            f.line.Deliver(answer);
            // The window's thread is busy past the time-out: the answer and the time-out wait side by side.
            QThread::msleep(300);
            f.Settle();
            // An acknowledgement moves on to the second record (50%) with or without retries; a
            // refusal fails the download without a resend.
            const bool acknowledged = answer == kAck;
            EXPECT_EQ(f.line.Written().size(), acknowledged ? 2 : 1) << retries;
            EXPECT_EQ(f.label, acknowledged ? QStringLiteral("50%") : QStringLiteral("Fail!")) << retries;
        }
    }
}

// A line that echoes what is sent gives each record back: it is never taken for an answer.
TEST(DownloadSession, AnEchoOfTheRecordIsPassedOver)
{
    {
        SDownloadFixture f({{"1", "2"}, {"2", "3"}});
        ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
        // The exact bytes written are fed back as an echo, once whole and once as their first 20
        // bytes ended by CRLF; neither counts as an answer.
        const QByteArray record = f.line.Written().at(0);
        f.line.Deliver(record);
        f.line.Deliver(record.left(20) + QByteArrayLiteral("\r\n")); // its start only
        f.Settle();
        EXPECT_EQ(f.line.Written().size(), 1);
        f.line.Deliver(kAck);
        f.Settle();
        EXPECT_EQ(f.line.Written().size(), 2);
        EXPECT_EQ(f.label, QStringLiteral("50%"));
    }
    // Nothing but the echo: no scale is there, and the reason says so.
    for (const int retries : {0, 1}) {
        SDownloadFixture f({{"1", "2"}, {"2", "3"}});
        ASSERT_EQ(f.Start(0, retries), CDownloadSession::EStart::Started);
        // Each sending is echoed back and nothing else arrives; after the last allowed sending,
        // the time-out ends the download with a reason that mentions the echo.
        for (int sending = 1; sending <= retries + 1; ++sending) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.line.Written().size() == sending; }, 2000));
            f.line.Deliver(f.line.Written().constLast());
            f.Settle();
        }
        EXPECT_TRUE(f.WaitUntilClosed());
        EXPECT_EQ(f.label, QStringLiteral("Fail!"));
        EXPECT_TRUE(f.toolTip.contains(QStringLiteral("echo"))) << f.toolTip.toStdString();
        EXPECT_EQ(f.failedRow, 0);
    }
}

TEST(DownloadSession, RefusalIsNeverSentAgain)
{
    SDownloadFixture f({{"1", "2"}, {"2", "3"}});
    // Three retries are allowed, yet a refusal is final: only the one record is ever written.
    ASSERT_EQ(f.Start(0, 3), CDownloadSession::EStart::Started);
    f.line.Deliver(QByteArrayLiteral("\x02SPNG\r\n"));
    f.Settle();
    EXPECT_EQ(f.label, QStringLiteral("Fail!"));
    EXPECT_TRUE(f.WaitUntilClosed());
    QTest::qWait(300); // past the time-out that a retry would wait for
    EXPECT_EQ(f.line.Written().size(), 1);
}

TEST(DownloadSession, ResumesAtTheGivenRow)
{
    SDownloadFixture f({{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}});
    // Starting at row 2 of 4 makes the opening label 50% and the first record PLU 3.
    ASSERT_EQ(f.Start(2), CDownloadSession::EStart::Started);
    EXPECT_EQ(f.label, QStringLiteral("50%"));
    ASSERT_EQ(f.line.Written().size(), 1);
    EXPECT_EQ(f.WrittenPlu(0), 3);
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.WrittenPlu(1), 4);
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.label, QStringLiteral("Success"));
    EXPECT_EQ(f.line.Written().size(), 2);
}

// Every way a download ends leaves one line in the log, which names the outcome, the row and the reason.
TEST(TransferLog, KeepsALineForEveryDownload)
{
    QTemporaryDir dir;
    // The log sits in folders the new temporary directory does not have yet; since the file is
    // read back below, appending has to create them.
    const CTransferLog log(dir.filePath(QStringLiteral("state/Talvex/transfers.log")));
    const struct
    {
        const char* name;
        int retries;
        std::vector<QByteArray> answers; // delivered one after the other, with time for a retry between
        bool loseLine;
        // Text the newest log line must contain; rows in it count from 1.
        const char* expected;
    } cases[] = {
        {"success", 0, {kAck, kAck}, false, "2 records sent, 2 acknowledged, 0 retries; Success, "},
        {"refusal", 0, {QByteArrayLiteral("\x02SPNG\r\n")}, false, "Fail! at row 1 (The scale refused row 1.)"},
        {"time-out", 0, {}, false, "Fail! at row 1 (No answer from the scale for row 1"},
        {"vanished device", 0, {}, true, "Fail! at row 1 (The device was disconnected"},
        {"retried record", 1, {}, false, "3 records sent, 2 acknowledged, 1 retries; Success"},
    };
    // Every case appends to the same log, so after the n-th case the file must hold n lines.
    int lines = 0;
    for (const auto& c : cases) {
        SDownloadFixture f({{"1", "2"}, {"2", "3"}});
        f.session.SetTransferLog(&log);
        ASSERT_EQ(f.Start(0, c.retries), CDownloadSession::EStart::Started) << c.name;
        if (c.loseLine)
            f.line.LoseConnection();
        for (const QByteArray& answer : c.answers) {
            f.line.Deliver(answer);
            f.Settle();
        }
        // For the retried record: after the second sending, three acknowledgements answer both
        // sendings of record 1 and then record 2.
        if (c.retries > 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.line.Written().size() == 2; }, 2000)) << c.name;
            for (int answer = 0; answer < 3; ++answer) {
                f.line.Deliver(kAck);
                f.Settle();
            }
        }
        ASSERT_TRUE(f.WaitUntilClosed()) << c.name;
        QFile file(log.Path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const QStringList written = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(written.size(), ++lines) << c.name;
        EXPECT_TRUE(written.last().contains(QString::fromUtf8(c.expected)))
            << c.name << ": " << written.last().toStdString();
        // Every line also names the device, the rate and the layout.
        EXPECT_TRUE(written.last().contains(QStringLiteral("port /dev/ttyUSB2, 9600 baud, pricing"))) << c.name;
    }
}

// A download that never got going, and one cut short from outside, leave their line too.
TEST(TransferLog, APortThatDoesNotOpenAndAnInterruptionAreLogged)
{
    QTemporaryDir dir;
    const CTransferLog log(dir.filePath(QStringLiteral("transfers.log")));
    {
        SDownloadFixture f({{"1", "2"}, {"2", "3"}});
        f.session.SetTransferLog(&log);
        f.line.openSucceeds = false;
        // Even a port that does not open leaves a log line, with zero counts and Fail!.
        EXPECT_EQ(f.Start(), CDownloadSession::EStart::PortNotOpened);
    }
    {
        SDownloadFixture f({{"1", "2"}, {"2", "3"}, {"3", "4"}});
        f.session.SetTransferLog(&log);
        ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
        f.line.Deliver(kAck);
        f.Settle();
        // Interrupt acts at once: the port is closed, the session stops, and finished fires with
        // row index 1 and a reason that counts rows from 1.
        f.session.Interrupt(QStringLiteral("SIGINT"));
        EXPECT_FALSE(f.line.IsOpen());
        EXPECT_FALSE(f.session.IsRunning());
        EXPECT_EQ(f.label, QStringLiteral("Fail!"));
        EXPECT_EQ(f.failedRow, 1);
        EXPECT_EQ(f.toolTip, QStringLiteral("Interrupted at row 2 of 3: SIGINT"));
        // Nothing more happens: no answer, no time-out.
        f.line.Deliver(kAck);
        // 300 ms is past the 200 ms time-out, yet only the two records from before the
        // interruption were written.
        QTest::qWait(300);
        EXPECT_EQ(f.line.Written().size(), 2);
    }
    QFile file(log.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per download, in order: the failed open, then the interruption.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("0 records sent, 0 acknowledged, 0 retries; Fail!")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(
        QStringLiteral("2 records sent, 1 acknowledged, 0 retries; interrupted at row 2 of 3 (SIGINT)")))
        << lines[1].toStdString();
}

TEST(TransferLog, ALogThatCannotBeWrittenIsReportedAndTheOutcomeStays)
{
    QTemporaryDir dir;
    // A folder where the log's file should be.
    const CTransferLog log(dir.path());
    SDownloadFixture f({{"1", "2"}, {"2", "3"}});
    f.session.SetTransferLog(&log);
    // transferLogFailed must fire exactly once, while the download's own outcome remains Success.
    QSignalSpy logFailed(&f.session, &CDownloadSession::transferLogFailed);
    ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
    f.line.Deliver(kAck);
    f.Settle();
    f.line.Deliver(kAck);
    f.Settle();
    EXPECT_EQ(f.label, QStringLiteral("Success"));
    ASSERT_EQ(logFailed.size(), 1);
    EXPECT_TRUE(logFailed.front().front().toString().startsWith(
        QStringLiteral("The transfer log %1 could not be written: ").arg(dir.path())))
        << logFailed.front().front().toString().toStdString();
}

// A device server's line runs at the rate set on the server: the log does not claim one.
TEST(TransferLog, ADeviceServersLineSaysTcp)
{
    STransferEntry entry;
    entry.device = QStringLiteral("tcp://10.0.0.7:4001");
    entry.baudRate = 9600;
    entry.layout = QStringLiteral("pricing");
    EXPECT_TRUE(CTransferLog::Format(entry).contains(QStringLiteral("port tcp://10.0.0.7:4001, tcp, pricing")))
        << CTransferLog::Format(entry).toStdString();
}

TEST(TransferLog, StartsAfreshAtItsSizeLimitAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const CTransferLog log(dir.filePath(QStringLiteral("transfers.log")));
    {
        // Fills the log to exactly kRotateBytes before the next append.
        QFile full(log.Path());
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        full.write(QByteArray(int(CTransferLog::kRotateBytes), 'x'));
    }
    STransferEntry entry;
    entry.success = true;
    // The append moves the full file to the name ending in ".1" and starts a new file that holds
    // only the new entry, under 200 bytes.
    ASSERT_TRUE(log.Append(entry));
    EXPECT_EQ(QFileInfo(log.Path() + QStringLiteral(".1")).size(), CTransferLog::kRotateBytes);
    EXPECT_LT(QFileInfo(log.Path()).size(), 200);
}

TEST(TextCodePageChoice, FollowsTheEncodingSelectorAndTheLanguage)
{
    const struct
    {
        int encoding;
        int language;
        int codePage;
    } cases[] = {{0, 2052, 936}, {0, 3076, 950}, {0, 1028, 950}, {0, 4100, 936},   {0, 1033, 65001},
                 {0, 7, 65001},  {1, 1033, 936}, {2, 2052, 950}, {3, 2052, 65001}, {-1, 1033, 0}};
    // Selector 0 takes the code page from the language ID, 1 to 3 pick one regardless of the
    // language, and -1 yields 0.
    for (const auto& c : cases)
        EXPECT_EQ(TextCodePageForEncoding(c.encoding, c.language), c.codePage) << c.encoding << " " << c.language;
}

} // namespace
