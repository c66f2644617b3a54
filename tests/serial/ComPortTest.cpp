/*
 * Exercises CComPort against a pseudo-terminal pair: the port opens the pair's slave side, while
 * the test writes and reads at the other end through m_pty and records what the port hands over
 * through a CDeliveryLog receiver. The tests pin down the raw line settings, byte transparency,
 * and how received bytes are grouped into deliveries by quiet time, line end and buffer size. They
 * also cover exclusive access and open errors. Close is checked from outside and from inside a
 * callback, during streaming, and after a hang-up. The receiver must be set before Open, or bytes
 * arriving meanwhile are dropped.
 */
#include "DeliveryLog.h"
#include "PtyPair.h"

#include "serial/CComPort.h"
#include "serial/CSerialException.h"
#include "serial/PortOpenFailure.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <sys/file.h>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Portwire::CComPort;
using Portwire::IReceiver;

namespace {

// Baud rate used wherever a test does not choose its own.
constexpr int kBaud = 9600;

// Each test gets a fresh pseudo-terminal pair, so no device state or lock carries over between
// tests.
class ComPortTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test runs without a device.
    void SetUp() override { ASSERT_TRUE(m_pty.IsValid()) << "no pseudo-terminal available"; }

    // Opens the port on the pty with the log attached.
    void OpenWithLog(CComPort& port, CDeliveryLog& log)
    {
        // Attaching before Open matters: CallbackRegisteredAfterOpenSeesOnlyLaterBytes shows that
        // bytes read while no receiver is set are lost.
        log.Attach(port);
        ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));
    }

    CPtyPair m_pty;
};

// All 256 values in order, including NUL, CR, LF and the flow-control characters. Any translation,
// flow control or line processing left on would therefore show as a difference.
QByteArray EveryByteValue()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(char(value));
    return bytes;
}

// Sends the bytes one at a time with the pause between them. Returns whether every pause really made lay within
// [shortest, longest]: on a loaded machine a sleep can last much longer than asked.
bool SendSpaced(CPtyPair& pty, const QByteArray& bytes, std::chrono::milliseconds pause,
                std::chrono::milliseconds shortest, std::chrono::milliseconds longest)
{
    // One slipped pause spoils the whole run, but the remaining bytes are still sent so the
    // receiver sees the full text.
    bool timingHeld = true;
    auto previous = Clock::now();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // No pause before the first byte: "abc" with 50ms gets two pauses.
        if (i > 0) {
            std::this_thread::sleep_for(pause);
            const auto now = Clock::now();
            // Example: with pause 10ms and range [0ms, 20ms], a sleep that really took 23ms makes
            // this false and the caller retries.
            timingHeld = timingHeld && now - previous >= shortest && now - previous <= longest;
            previous = now;
        }
        // A failed send stops at once; the caller's wait for all the bytes then fails.
        if (!pty.Send(bytes.mid(i, 1)))
            return false;
    }
    return timingHeld;
}

// Whether a second connection can take the device, trying until the time is up.
bool DeviceBecomesFree(const QString& devicePath, std::chrono::milliseconds timeout)
{
    // The do-while tries at least once, so a 0ms timeout means exactly one attempt with no
    // waiting.
    const auto deadline = Clock::now() + timeout;
    do {
        // Declared inside the loop so the probing port is destroyed, and the device released,
        // after a failed try and also on return true.
        CComPort other;
        if (other.Open(devicePath, kBaud))
            return true;
        std::this_thread::sleep_for(10ms);
    } while (Clock::now() < deadline);
    return false;
}

} // namespace

TEST_F(ComPortTest, ConfiguresTheLineForEveryBaudRate)
{
    for (const int baud : {4800, 9600, 19200, 38400, 56000, 57600, 115200}) {
        // Makes a failure report which rate it happened at.
        SCOPED_TRACE(baud);
        // A new port per rate; the previous one closed at the end of its iteration, so this Open
        // is not refused as busy.
        CComPort port;
        ASSERT_TRUE(port.Open(m_pty.SlavePath(), baud));
        SLineSettings line;
        // Line settings belong to the terminal, so the pair's own slave descriptor shows what the
        // port configured.
        ASSERT_TRUE(ReadLineSettings(m_pty.SlaveFd(), line));
        EXPECT_EQ(line.outputSpeed, unsigned(baud));
        EXPECT_EQ(line.inputSpeed, unsigned(baud));
        // Raw 8N1: eight data bits, no parity, one stop bit, no flow control and no line, input or
        // output processing.
        EXPECT_TRUE(line.eightDataBits);
        EXPECT_FALSE(line.parity);
        EXPECT_FALSE(line.twoStopBits);
        EXPECT_FALSE(line.hardwareFlowControl);
        EXPECT_FALSE(line.softwareFlowControl);
        EXPECT_FALSE(line.lineProcessing);
        EXPECT_FALSE(line.inputTranslation);
        EXPECT_FALSE(line.outputProcessing);
    }
}

TEST_F(ComPortTest, PassesEveryByteValueUnchangedBothWays)
{
    CComPort port;
    CDeliveryLog log;
    OpenWithLog(port, log);
    const QByteArray bytes = EveryByteValue();

    // Write returns the number of bytes written, here all 256.
    EXPECT_EQ(port.Write(bytes.constData(), int(bytes.size())), bytes.size());
    // Waits up to 5s at the other end for exactly that many bytes.
    EXPECT_EQ(m_pty.Receive(int(bytes.size()), 5s), bytes);

    ASSERT_TRUE(m_pty.Send(bytes));
    ASSERT_TRUE(log.WaitForBytes(int(bytes.size())));
    EXPECT_EQ(log.AllBytes(), bytes);
    // Deliveries come from the port's own receive thread, not from the thread that opened it.
    EXPECT_NE(log.CallbackThread(), std::this_thread::get_id());
    // With echo on, the terminal would send received bytes back to the other end; 100ms with
    // nothing arriving counts as no echo.
    EXPECT_TRUE(m_pty.Receive(1, 100ms).isEmpty()) << "the line echoed received bytes";
}

TEST_F(ComPortTest, BytesTenMillisecondsApartArriveAsOneDelivery)
{
    CComPort port;
    CDeliveryLog log;
    OpenWithLog(port, log);
    bool grouped = false;
    // Up to five tries because SendSpaced may report slipped timing; one attempt that both held
    // its timing and grouped is enough.
    for (int attempt = 0; attempt < 5 && !grouped; ++attempt) {
        log.Clear();
        // Five bytes with pauses of at most 20ms; the LF comes last, so the line-end rule cannot
        // split them.
        const bool timingHeld = SendSpaced(m_pty, "SPOK\n", 10ms, 0ms, 20ms);
        ASSERT_TRUE(log.WaitForBytes(5));
        // Deliveries lists the chunks in the order the receiver got them; a single chunk means the
        // gaps stayed under the port's quiet interval.
        grouped = timingHeld && log.Deliveries() == QList<QByteArray>{"SPOK\n"};
    }
    EXPECT_TRUE(grouped) << "last attempt delivered " << log.Deliveries().size() << " parts";
}

TEST_F(ComPortTest, BytesFiftyMillisecondsApartArriveSeparately)
{
    CComPort port;
    CDeliveryLog log;
    OpenWithLog(port, log);
    bool separate = false;
    for (int attempt = 0; attempt < 5 && !separate; ++attempt) {
        log.Clear();
        // Pauses of 45ms to 1000ms, each expected to end a delivery, so the quiet interval the
        // test expects lies under 45ms.
        const bool timingHeld = SendSpaced(m_pty, "abc", 50ms, 45ms, 1000ms);
        ASSERT_TRUE(log.WaitForBytes(3));
        separate = timingHeld && log.Deliveries() == QList<QByteArray>{"a", "b", "c"};
    }
    EXPECT_TRUE(separate) << "last attempt delivered " << log.Deliveries().size() << " parts";
}

TEST_F(ComPortTest, ALineIsHandedOverAtItsLineEndWithoutWaitingForTheQuietInterval)
{
    CComPort port;
    CDeliveryLog log;
    OpenWithLog(port, log);
    bool split = false;
    for (int attempt = 0; attempt < 5 && !split; ++attempt) {
        log.Clear();
        // Ten milliseconds apart: one burst, but the line before the pause ends with LF.
        ASSERT_TRUE(m_pty.Send("\x02SPOK\r\n"));
        std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(m_pty.Send("ST"));
        // 9 bytes: 7 from the first chunk and 2 from "ST".
        ASSERT_TRUE(log.WaitForBytes(9));
        // The split must fall exactly after the LF.
        split = log.Deliveries() == QList<QByteArray>{"\x02SPOK\r\n", "ST"};
    }
    EXPECT_TRUE(split) << "last attempt delivered " << log.Deliveries().size() << " parts";
}

TEST_F(ComPortTest, LongBurstIsSplitAtTheBufferSize)
{
    CComPort port;
    CDeliveryLog log;
    OpenWithLog(port, log);
    QByteArray burst;
    // Letters A to Z cycling, e.g. i = 27 gives 'B'; with no line end anywhere, only the buffer
    // size can split the burst.
    for (int i = 0; i < 3000; ++i)
        burst.append(char('A' + i % 26));

    ASSERT_TRUE(m_pty.Send(burst));
    ASSERT_TRUE(log.WaitForBytes(3000));
    const QList<QByteArray> deliveries = log.Deliveries();
    // 3000 bytes sent at once: 2048 in the first delivery, 3000 - 2048 = 952 in the second.
    ASSERT_EQ(deliveries.size(), 2);
    EXPECT_EQ(deliveries[0].size(), 2048);
    EXPECT_EQ(deliveries[1].size(), 952);
    EXPECT_EQ(log.AllBytes(), burst);
}

TEST_F(ComPortTest, CallbackRegisteredAfterOpenSeesOnlyLaterBytes)
{
    CComPort port;
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));
    // Sent with no receiver set; the test expects these five bytes to be read and dropped.
    ASSERT_TRUE(m_pty.Send("early"));
    // Time for the receive thread to read and drop the early bytes.
    std::this_thread::sleep_for(300ms);

    CDeliveryLog log;
    log.Attach(port);
    ASSERT_TRUE(m_pty.Send("late"));
    ASSERT_TRUE(log.WaitForBytes(4));
    EXPECT_EQ(log.AllBytes(), "late");
}

TEST_F(ComPortTest, UnregisteredCallbackIsNeverCalledAgain)
{
    CComPort port;
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));
    std::atomic<bool> sending{true};
    // Sends 10-byte chunks about every millisecond until told to stop, so deliveries keep running
    // while receivers are swapped.
    std::thread scale([&] {
        while (sending.load()) {
            m_pty.Send("0123456789");
            std::this_thread::sleep_for(1ms);
        }
    });

    // Registration races with deliveries; once it returns with no callback the log may go away.
    for (int round = 0; round < 20; ++round) {
        // A fresh log each round, destroyed at the round's end, so a late call into it would touch
        // freed memory.
        auto log = std::make_unique<CDeliveryLog>();
        port.SetReceiver(log.get());
        // The result is ignored: a round without bytes still exercises the unregister.
        log->WaitForBytes(1, 1s);
        port.SetReceiver(nullptr);
        // Counted after SetReceiver(nullptr) returned; any growth 5ms later means a delivery
        // reached a receiver that was already removed.
        const int deliveries = int(log->Deliveries().size());
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(log->Deliveries().size(), deliveries);
    }
    // Stopped and joined before the thread object is destroyed; destroying a joinable std::thread
    // calls std::terminate.
    sending.store(false);
    scale.join();
}

TEST_F(ComPortTest, SecondOpenOfTheSameDeviceFailsAndTheFirstKeepsWorking)
{
    CComPort first;
    CDeliveryLog log;
    OpenWithLog(first, log);

    CComPort second;
    EXPECT_FALSE(second.Open(m_pty.SlavePath(), kBaud));
    EXPECT_FALSE(second.IsOpen());
    // EBUSY, and second stays closed.
    EXPECT_EQ(second.LastOpenError(), EBUSY);
    // Under another name, too; the message says who holds it: this program, not the one at the line's other end.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("scale"));
    // A symlink to the same device: the refusal must follow the device, not the path string.
    ASSERT_TRUE(QFile::link(m_pty.SlavePath(), link));
    CComPort third;
    EXPECT_FALSE(third.Open(link, kBaud));
    // The message uses the path as given, i.e. the link.
    EXPECT_EQ(PortOpenFailure::Message(third.LastOpenFailure()),
              QStringLiteral("Cannot open %1: it is already in use by this download.").arg(link));

    // The refused opens left the first connection working both ways.
    EXPECT_EQ(first.Write("PLU", 3), 3);
    EXPECT_EQ(m_pty.Receive(3, 5s), "PLU");
    ASSERT_TRUE(m_pty.Send("SPOK"));
    ASSERT_TRUE(log.WaitForBytes(4));
    EXPECT_EQ(log.AllBytes(), "SPOK");

    first.Close();
    // The earlier-refused object can open once the device is free, so a failed Open leaves it
    // reusable.
    EXPECT_TRUE(second.Open(m_pty.SlavePath(), kBaud));
}

TEST_F(ComPortTest, OpenOnAnOpenConnectionRefusesAndKeepsTheOpenOne)
{
    CPtyPair otherPty;
    ASSERT_TRUE(otherPty.IsValid());
    CComPort port;
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));

    // A port already open refuses Open with EALREADY and keeps its device.
    EXPECT_FALSE(port.Open(otherPty.SlavePath(), kBaud));
    EXPECT_EQ(port.LastOpenError(), EALREADY);
    EXPECT_EQ(port.DevicePath(), m_pty.SlavePath());
    EXPECT_EQ(port.Write("x", 1), 1);
    EXPECT_EQ(m_pty.Receive(1, 5s), "x");
    // One try with 0ms: the device of the refused Open must not have been taken or locked.
    EXPECT_TRUE(DeviceBecomesFree(otherPty.SlavePath(), 0ms)) << "the refused device was left held";
}

TEST_F(ComPortTest, MissingDeviceOrPortNumberReturnsFalseWithoutRaising)
{
    CComPort port;
    // A missing device returns false with ENOENT rather than throwing.
    EXPECT_FALSE(port.Open(QStringLiteral("/dev/talvex-no-such-device"), kBaud));
    EXPECT_EQ(port.LastOpenError(), ENOENT);
    // No port list is set, so port number 7 has no entry and fails with ENOENT as well.
    EXPECT_FALSE(port.Open(7, kBaud));
    EXPECT_EQ(port.LastOpenError(), ENOENT);
    EXPECT_FALSE(port.IsOpen());
    // Close on a port that never opened must do nothing.
    port.Close();
}

TEST_F(ComPortTest, PortNumberOpensItsEntryInThePortList)
{
    CPtyPair secondPty;
    ASSERT_TRUE(secondPty.IsValid());
    CComPort port;
    // Entries pair a name with a device path; numbers count from 1, so 2 selects the second entry.
    port.SetPorts({{QStringLiteral("first"), m_pty.SlavePath()}, {QStringLiteral("second"), secondPty.SlavePath()}});

    // 0, -1 and 3 (one past the end) are all refused.
    for (const int missing : {0, -1, 3})
        EXPECT_FALSE(port.Open(missing, kBaud)) << missing;
    ASSERT_TRUE(port.Open(2, kBaud));
    EXPECT_EQ(port.PortNumber(), 2);
    EXPECT_EQ(port.DevicePath(), secondPty.SlavePath());
    port.Write("2", 1);
    EXPECT_EQ(secondPty.Receive(1, 5s), "2");
}

TEST_F(ComPortTest, ConfigurationFailureRaisesAndReleasesTheDevice)
{
    // A plain file has no line to configure: it is refused as no serial device before anything is tried on it.
    QTemporaryFile notATerminal;
    ASSERT_TRUE(notATerminal.open());
    CComPort port;
    // A regular file is refused with ENOTTY and returns false.
    EXPECT_FALSE(port.Open(notATerminal.fileName(), kBaud));
    EXPECT_EQ(port.LastOpenError(), ENOTTY);
    EXPECT_FALSE(port.IsOpen());
    // flock with LOCK_NB on the test's own descriptor succeeds only if the port left no exclusive
    // lock on the file.
    EXPECT_EQ(::flock(notATerminal.handle(), LOCK_EX | LOCK_NB), 0) << "the file is still locked";

    try {
        // Unlike open errors, an invalid baud rate throws CSerialException with EINVAL.
        port.Open(m_pty.SlavePath(), 0);
        FAIL() << "baud rate 0 did not raise";
    } catch (const CSerialException& error) {
        EXPECT_EQ(error.Error(), EINVAL);
    }
    // After the throw the port is closed and the device released, so a normal Open on it succeeds.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.Open(m_pty.SlavePath(), kBaud));
}

TEST_F(ComPortTest, WriteOnAClosedConnectionRaises)
{
    CComPort port;
    // Write throws both before any Open and after Close.
    EXPECT_THROW(port.Write("x", 1), CSerialException);
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));
    port.Close();
    EXPECT_THROW(port.Write("x", 1), CSerialException);
}

TEST_F(ComPortTest, CloseIsHarmlessWhenClosedAndReleasesTheDevice)
{
    CComPort port;
    // Close before any Open, then twice after an Open, must all be harmless.
    port.Close();
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));
    port.Close();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // 0ms: a single try, so the device must already be free when Close returns.
    EXPECT_TRUE(DeviceBecomesFree(m_pty.SlavePath(), 0ms));
    {
        // Left open on purpose: only the destructor can release it.
        CComPort scoped;
        ASSERT_TRUE(scoped.Open(m_pty.SlavePath(), kBaud));
    }
    EXPECT_TRUE(DeviceBecomesFree(m_pty.SlavePath(), 0ms)) << "the destructor did not close";
}

TEST_F(ComPortTest, CloseReturnsQuicklyWhileBytesStreamIn)
{
    CComPort port;
    CDeliveryLog log;
    OpenWithLog(port, log);
    std::atomic<bool> sending{true};
    std::thread scale([&] {
        while (sending.load()) {
            // About 64 bytes per millisecond.
            m_pty.Send(QByteArray(64, 'z'));
            std::this_thread::sleep_for(1ms);
        }
    });
    // Waiting for 1000 bytes ensures the receive thread is busy delivering when Close runs.
    ASSERT_TRUE(log.WaitForBytes(1000));

    const auto started = Clock::now();
    port.Close();
    // The second Close falls inside the timed span too.
    port.Close();
    const auto took = Clock::now() - started;
    // Counted right after Close, then compared after 100ms more streaming.
    const int deliveriesAtClose = int(log.Deliveries().size());
    std::this_thread::sleep_for(100ms);
    sending.store(false);
    scale.join();

    EXPECT_LT(took, 2s);
    EXPECT_EQ(log.Deliveries().size(), deliveriesAtClose) << "a callback came after Close";
}

TEST_F(ComPortTest, HangUpOfTheOtherSideEndsTheThreadAndReportsTheLoss)
{
    CComPort port;
    CDeliveryLog log;
    OpenWithLog(port, log);
    ASSERT_TRUE(m_pty.Send("SP"));
    ASSERT_TRUE(log.WaitForBytes(2));

    // Closing the pair's other end hangs up the line the port reads from.
    m_pty.CloseMaster();
    ASSERT_TRUE(log.WaitForLost());
    // Exactly one loss report, and it comes after every delivery.
    EXPECT_EQ(log.LostReports(), 1);
    EXPECT_TRUE(log.LostReportedLast());
    // The port stays open after the loss; only Close ends it.
    EXPECT_TRUE(port.IsOpen()) << "the owner closes; the thread only reports";
    // Writing to the hung-up line throws.
    EXPECT_THROW(port.Write("x", 1), CSerialException);

    const auto started = Clock::now();
    port.Close();
    EXPECT_LT(Clock::now() - started, 2s);
    // Close neither hangs nor reports the loss a second time.
    EXPECT_EQ(log.LostReports(), 1);
}

TEST_F(ComPortTest, CallbackCanAnswerThroughTheConnection)
{
    struct SEcho : IReceiver
    {
        explicit SEcho(CComPort& port)
            : port(port)
        {
        }
        CComPort& port;
        // Writes from within a delivery, on the receive thread, to the same port.
        void OnReceive(const char* bytes, int count) override { port.Write(bytes, count); }
        void OnConnectionLost() override {}
    };
    CComPort port;
    // Declared after port, so it is destroyed first; hence the explicit Close before the end of
    // the scope.
    SEcho echo(port);
    port.SetReceiver(&echo);
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));

    ASSERT_TRUE(m_pty.Send("SPOK\r\n"));
    // The six bytes come back to the other end, showing a write from inside OnReceive does not
    // block.
    EXPECT_EQ(m_pty.Receive(6, 5s), "SPOK\r\n");
    port.Close(); // before the receiver goes
}

TEST_F(ComPortTest, FailingCallbackDoesNotEndTheReceiveThread)
{
    struct SThrowOnce : CDeliveryLog
    {
        std::atomic<bool> thrown{false};
        void OnReceive(const char* bytes, int count) override
        {
            // exchange returns the previous value, so only the first call throws, and it records
            // nothing.
            if (!thrown.exchange(true))
                throw CSerialException(EIO, QStringLiteral("write"), QString());
            CDeliveryLog::OnReceive(bytes, count);
        }
    };
    CComPort port;
    SThrowOnce callback;
    port.SetReceiver(&callback);
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));

    ASSERT_TRUE(m_pty.Send("first"));
    // The second burst must come after the first was delivered, so that the two stay apart.
    const auto deadline = Clock::now() + 5s;
    // Waits up to 5s until the first call has thrown.
    while (!callback.thrown.load() && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(m_pty.Send("second"));
    ASSERT_TRUE(callback.WaitForBytes(6));
    // Only "second" is recorded: the chunk whose callback threw is dropped, and the thread kept
    // delivering.
    EXPECT_EQ(callback.AllBytes(), "second");
    port.Close(); // before the receiver goes
}

TEST_F(ComPortTest, CloseFromInsideTheCallbackDoesNotDeadlock)
{
    struct SCloseOnReceive : IReceiver
    {
        explicit SCloseOnReceive(CComPort& port)
            : port(port)
        {
        }
        CComPort& port;
        std::atomic<int> calls{0};
        void OnReceive(const char*, int) override
        {
            ++calls;
            // Close from the receive thread itself.
            port.Close();
        }
        void OnConnectionLost() override {}
    };
    CComPort port;
    SCloseOnReceive callback(port);
    port.SetReceiver(&callback);
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));

    ASSERT_TRUE(m_pty.Send("SPOK"));
    const auto deadline = Clock::now() + 5s;
    while (callback.calls.load() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Exactly one call: the port stopped delivering after closing inside the first delivery.
    ASSERT_EQ(callback.calls.load(), 1);
    // Up to 5s for the device to be released.
    EXPECT_TRUE(DeviceBecomesFree(m_pty.SlavePath(), 5s));
    EXPECT_FALSE(port.IsOpen());
    m_pty.Send("more");
    std::this_thread::sleep_for(100ms);
    // Bytes sent after the close are never delivered.
    EXPECT_EQ(callback.calls.load(), 1);
}

TEST_F(ComPortTest, CloseWaitsForTheDeliveryInProgressAndJoinsTheThread)
{
    // A receiver that takes its time: Close must neither cut it short nor leave the thread behind.
    struct SSlow : IReceiver
    {
        std::atomic<bool> entered{false};
        std::atomic<bool> returned{false};
        std::atomic<int> calls{0};
        void OnReceive(const char*, int) override
        {
            ++calls;
            entered.store(true);
            // Keeps the delivery running long enough for Close to start while it is still in
            // progress.
            std::this_thread::sleep_for(200ms);
            returned.store(true);
        }
        void OnConnectionLost() override {}
    };
    SSlow slow;
    CComPort port;
    port.SetReceiver(&slow);
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));
    ASSERT_TRUE(m_pty.Send("SPOK"));
    const auto deadline = Clock::now() + 5s;
    // Waits up to 5s for the delivery to begin, so Close overlaps it.
    while (!slow.entered.load() && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(slow.entered.load());

    port.Close();
    // Close returned only after OnReceive had finished.
    EXPECT_TRUE(slow.returned.load());
    EXPECT_FALSE(port.IsOpen());
    // Joined: the device is free at once, and nothing is delivered any more.
    CComPort other;
    // Another port can open right away, so the device was released when Close returned.
    EXPECT_TRUE(other.Open(m_pty.SlavePath(), kBaud));
    other.Close();
    m_pty.Send("more");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(slow.calls.load(), 1);
}
