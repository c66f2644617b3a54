// talvex download against simulated scales (talvex-scale processes on pseudo-terminals).

#include "CliRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Written as the scale prints its fields, so that the rows it keeps read back byte for byte.
const QByteArray kCountingTable = "PLU No.,Unit weight,Goods Id,Goods Name,Specification\r\n"
                                  "5,0.2500,A5,Bolts M6,steel\r\n"
                                  "6,1.5000,A6,\"Nuts, M6\",zinc\r\n"
                                  "1008,12.5000,,\xc3\x9c"
                                  "ber \xe4\xb8\xad\xe6\x96\x87,\r\n";

std::string Text(const QString& text)
{
    return text.toStdString();
}

// A simulated counting scale that writes the rows it accepted to its own CSV file.
struct SScale
{
    QString csv;
    std::unique_ptr<CScaleProcess> process;

    // The csv member is declared before process, so its path is already built when it is handed to
    // the scale as "--csv <path>". Any misbehaviour options are appended after that pair.
    SScale(const CCliRunner& cli, const QString& name, const QStringList& misbehaviour = {})
        : csv(cli.Path(name + QStringLiteral(".csv")))
        , process(std::make_unique<CScaleProcess>(QStringList{QStringLiteral("--csv"), csv} + misbehaviour,
                                                  cli.Environment()))
    {
    }
    // The tests treat an empty device path as a scale that did not start, and stop at an ASSERT
    // before using it.
    const QString& Device() const { return process->Device(); }
};

// A serial device server on the loopback address: the first connection it takes is joined to a device (the
// simulated scale's line), byte for byte in both directions.
class CTcpRelay
{
public:
    // Binding to port 0 (the zeroed address) lets the kernel pick a free loopback port, and
    // getsockname reads back which one it chose. If bind, listen or getsockname fails, the
    // constructor returns early: m_address stays empty, no eventfd is made and no thread starts.
    // The tests check Address() for emptiness to catch this.
    explicit CTcpRelay(const QString& device)
    {
        // SOCK_CLOEXEC keeps the listening socket out of the CLI and scale processes the tests
        // start, so it closes for good when this object closes it.
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // A backlog of 1 is enough, since Relay accepts a single connection and then stops
        // listening for more.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_address = QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(address.sin_port));
        // The eventfd is the only way to end a relay thread that is blocked in poll; Stop writes
        // to it.
        m_wake = ::eventfd(0, EFD_CLOEXEC);
        // With an empty device no thread runs, and the object just reserves a port. The
        // refused-connection test relies on this: it destroys the relay so the listener is closed
        // and the address then refuses connections.
        if (!device.isEmpty())
            m_thread = std::thread([this, device] { Relay(device); });
    }
    // Stop joins the thread before the listener and eventfd it polls are closed.
    ~CTcpRelay()
    {
        Stop();
        ::close(m_listener);
        if (m_wake >= 0)
            ::close(m_wake);
    }
    const QString& Address() const { return m_address; }
    // Stop returns at once when no thread is running or it was already joined. This lets a test
    // call it early and the destructor call it again.
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        // Adding 1 to the eventfd counter makes it readable, which wakes whichever poll the relay
        // thread is in.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }

private:
    // The thread waits at most 30 s for a client; a timeout, a poll error or a wake ends it
    // without accepting. After one connection it opens the device and copies bytes both ways until
    // poll fails, the wake fires, or a copy fails. It then closes both ends, so the CLI sees a
    // dropped connection when the scale's line goes away.
    void Relay(const QString& device)
    {
        pollfd accepting[2] = {{m_listener, POLLIN, 0}, {m_wake, POLLIN, 0}};
        // revents set on the eventfd means Stop was called while waiting for a client.
        if (::poll(accepting, 2, 30000) <= 0 || accepting[1].revents)
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling
        // terminal.
        const int line = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw = {};
        // Raw mode turns off echo, line buffering and character translation on the scale's line,
        // so bytes pass through unchanged. If the accept, open or tcgetattr fails, nothing is
        // relayed, but whatever did open is still closed below.
        if (client >= 0 && line >= 0 && ::tcgetattr(line, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(line, TCSANOW, &raw);
            pollfd fds[3] = {{client, POLLIN, 0}, {line, POLLIN, 0}, {m_wake, POLLIN, 0}};
            // The wake is checked before any data, so Stop ends the loop even when bytes are still
            // pending. A hang-up shows in revents without data, and the following read then
            // returns 0 or fails, which breaks the loop.
            while (::poll(fds, 3, -1) > 0 && !fds[2].revents) {
                if ((fds[0].revents && !Forward(client, line)) || (fds[1].revents && !Forward(line, client)))
                    break;
            }
        }
        if (line >= 0)
            ::close(line);
        if (client >= 0)
            ::close(client);
    }

    // Forward does one read of up to 512 bytes and one write. It returns false on end of file, a
    // read error, or a write shorter than what was read; a short write is not retried.
    static bool Forward(int from, int to)
    {
        char buffer[512];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        return n > 0 && ::write(to, buffer, size_t(n)) == n;
    }

    int m_listener = -1;
    int m_wake = -1;
    QString m_address;
    std::thread m_thread;
};

// A file that cannot be opened reads as an empty array, so a scale that wrote nothing compares as
// empty rather than failing here.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CliDownload, LoadsTheScaleAndShowsProgressLineByLine)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    SScale scale(cli, QStringLiteral("scale"));
    ASSERT_FALSE(scale.Device().isEmpty());

    const SCliRun run = cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), scale.Device(),
                                 QStringLiteral("--mode"), QStringLiteral("counting")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.out) << Text(run.err);
    // Three rows and the entry row, a quarter each; the entry row is passed over, so the third answer ends the
    // download. Not on a terminal, so one plain line per step.
    EXPECT_EQ(Text(run.out),
              Text(QStringLiteral("%1: 0%\n%1: 25%\n%1: 50%\n%1: 100%\n%1: Success\n").arg(scale.Device())));
    // Stop ends the scale and returns what it reported, and it must come before reading the CSV.
    // The check below fails if any reported line carries the scale's "talvex-scale:" prefix.
    const QString problems = scale.process->Stop();
    // The check is byte for byte: the header, the CRLF endings, the quoted field with a comma and
    // the non-ASCII row must all come back unchanged.
    EXPECT_EQ(ReadAll(scale.csv).toStdString(), kCountingTable.toStdString());
    EXPECT_FALSE(problems.contains(QLatin1String("talvex-scale:"))) << Text(problems);
}

TEST(CliDownload, DrawsABarOnATerminal)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    SScale scale(cli, QStringLiteral("scale"));
    ASSERT_FALSE(scale.Device().isEmpty());

    const SCliRun run = cli.RunOnTerminal({QStringLiteral("download"), table, QStringLiteral("--port"), scale.Device(),
                                           QStringLiteral("--mode"), QStringLiteral("counting")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.out) << Text(run.err);
    // Redrawn in place: each state starts at the line's beginning and clears what was there.
    const QString clear = QStringLiteral("\r\x1b[K");
    // The bar is 40 characters wide, so 25% fills 10 with '#' and pads 30 with spaces. The
    // percentage takes three characters after a space, giving "]  25%" here and "] 100%" when
    // full.
    EXPECT_TRUE(run.out.contains(clear + QLatin1Char('[') + QString(10, QLatin1Char('#')) +
                                 QString(30, QLatin1Char(' ')) + QStringLiteral("]  25%")))
        << Text(run.out);
    EXPECT_TRUE(run.out.contains(clear + QLatin1Char('[') + QString(40, QLatin1Char('#')) + QStringLiteral("] 100%")))
        << Text(run.out);
    EXPECT_TRUE(run.out.endsWith(scale.Device() + QStringLiteral(": Success\r\n"))) << Text(run.out);
}

TEST(CliDownload, AFailedDownloadExitsWithOneAndNamesTheRow)
{
    // rowsKept counts only data rows. The scale's CSV also holds the header line, hence the 1 +
    // rowsKept below.
    const struct
    {
        const char* name;
        QStringList scaleOptions;
        QByteArray table;
        QString reason;
        int rowsKept; // by the scale, before the failure
    } cases[] = {
        {"refused by the scale",
         {QStringLiteral("--refuse"), QStringLiteral("2")},
         kCountingTable,
         QStringLiteral("Fail! The scale refused row 2."),
         1},
        {"no answer",
         {QStringLiteral("--silent"), QStringLiteral("3")},
         kCountingTable,
         QStringLiteral("Fail! No answer from the scale for row 3 within 0.5 s."),
         2},
        {"rejected row",
         {},
         "PLU No.,Unit weight,Goods Id,Goods Name,Specification\r\n5,0.25,A5,Bolts,steel\r\n2000,1,,,\r\n",
         QStringLiteral("Fail! Row 2 rejected: PLU No. 2000 is above 1008"),
         1},
    };
    // Each case gets a fresh runner and scale, so no table, CSV or device carries over from the
    // one before.
    for (const auto& c : cases) {
        CCliRunner cli;
        const QString table = cli.WriteFile(QStringLiteral("table.csv"), c.table);
        SScale scale(cli, QStringLiteral("scale"), c.scaleOptions);
        ASSERT_FALSE(scale.Device().isEmpty()) << c.name;

        const SCliRun run = cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), scale.Device(),
                                     QStringLiteral("--mode"), QStringLiteral("counting"),
                                     QStringLiteral("--ack-timeout"), QStringLiteral("500")});
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << Text(run.out) << Text(run.err);
        EXPECT_TRUE(run.out.endsWith(scale.Device() + QStringLiteral(": ") + c.reason + QLatin1Char('\n')))
            << c.name << ": " << Text(run.out);
        scale.process->Stop();
        // Every row, header included, ends in "\r\n", so counting '\n' counts lines.
        EXPECT_EQ(ReadAll(scale.csv).count('\n'), 1 + c.rowsKept) << c.name;
    }
}

TEST(CliDownload, RetriesALostAnswerAndResumesAtAGivenRow)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    // These options are shared by both runs below and appended after each run's own options.
    const QStringList counting = {QStringLiteral("--mode"), QStringLiteral("counting"), QStringLiteral("--ack-timeout"),
                                  QStringLiteral("500")};

    // With one retry, the single lost answer for row 2 is recovered by sending the row again. The
    // scale's file must still equal the table, with no row written twice.
    SScale silentOnce(cli, QStringLiteral("silent"), {QStringLiteral("--silent"), QStringLiteral("2")});
    ASSERT_FALSE(silentOnce.Device().isEmpty());
    const SCliRun retried = cli.Run(QStringList{QStringLiteral("download"), table, QStringLiteral("--port"),
                                                silentOnce.Device(), QStringLiteral("--retries"), QStringLiteral("1")} +
                                    counting);
    ASSERT_TRUE(retried.finished);
    EXPECT_EQ(retried.exitCode, 0) << Text(retried.out) << Text(retried.err);
    silentOnce.process->Stop();
    EXPECT_EQ(ReadAll(silentOnce.csv).toStdString(), kCountingTable.toStdString());

    SScale resumed(cli, QStringLiteral("resumed"));
    ASSERT_FALSE(resumed.Device().isEmpty());
    // Rows are numbered from 1 after the header, so resuming at row 3 sends only the 1008 row.
    const SCliRun run = cli.Run(QStringList{QStringLiteral("download"), table, QStringLiteral("--port"),
                                            resumed.Device(), QStringLiteral("--from-row"), QStringLiteral("3")} +
                                counting);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.out) << Text(run.err);
    EXPECT_TRUE(run.out.endsWith(resumed.Device() + QStringLiteral(": Success\n"))) << Text(run.out);
    resumed.process->Stop();
    const QList<QByteArray> lines = ReadAll(resumed.csv).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("1008,")) << lines[1].toStdString();
    // Two newlines means the header plus exactly one data row.
    EXPECT_EQ(ReadAll(resumed.csv).count('\n'), 2);
}

TEST(CliDownload, APortThatCannotBeOpenedFailsWithTheWindowsMessage)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    QString closedServer;
    {
        // The relay is built without a device and destroyed at the end of this block, so its
        // address names a loopback port that nothing listens on any more.
        CTcpRelay relay{QString()};
        closedServer = relay.Address();
    }
    const struct
    {
        QString port;
        QString message;
    } cases[] = {
        {cli.Path(QStringLiteral("no-such-device")),
         QStringLiteral("Cannot open %1: the device is no longer there. Plug it in again, then choose its port.")
             .arg(cli.Path(QStringLiteral("no-such-device")))},
        {closedServer, QStringLiteral("Cannot connect to %1: the connection was refused. Check that the device server "
                                      "is on and that the port number is right.")
                           .arg(closedServer)},
    };
    for (const auto& c : cases) {
        const SCliRun run = cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), c.port});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        // Nothing but the failure line is printed, so the whole output can be compared exactly.
        EXPECT_EQ(Text(run.out), Text(c.port + QStringLiteral(": Fail! ") + c.message + QLatin1Char('\n')));
    }
}

TEST(CliDownload, ASerialDeviceServerOverTcpLoadsTheScale)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    SScale scale(cli, QStringLiteral("scale"));
    ASSERT_FALSE(scale.Device().isEmpty());
    CTcpRelay server(scale.Device());
    ASSERT_FALSE(server.Address().isEmpty());

    const SCliRun run = cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), server.Address(),
                                 QStringLiteral("--mode"), QStringLiteral("counting")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.out) << Text(run.err);
    EXPECT_TRUE(run.out.endsWith(server.Address() + QStringLiteral(": Success\n"))) << Text(run.out);
    // The relay thread is joined before the scale is stopped and its file is read.
    server.Stop();
    scale.process->Stop();
    EXPECT_EQ(ReadAll(scale.csv).toStdString(), kCountingTable.toStdString());
}

TEST(CliDownload, ADroppedDeviceServerConnectionFailsAsAnUnpluggedDevice)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    // The scale's line disappears at row 2. The relay's read of it then fails and the relay closes
    // the TCP connection, and that closed connection is what the CLI reports.
    SScale scale(cli, QStringLiteral("scale"), {QStringLiteral("--vanish-at"), QStringLiteral("2")});
    ASSERT_FALSE(scale.Device().isEmpty());
    CTcpRelay server(scale.Device());

    const SCliRun run = cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), server.Address(),
                                 QStringLiteral("--mode"), QStringLiteral("counting")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.endsWith(server.Address() +
                                 QStringLiteral(": Fail! The device was disconnected while row 2 was being sent.\n")))
        << Text(run.out);
}

TEST(CliDownload, TwoScalesLoadInParallel)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    SScale first(cli, QStringLiteral("first"));
    // The second answers slowly: the first must not wait for it.
    SScale second(cli, QStringLiteral("second"), {QStringLiteral("--delay"), QStringLiteral("300")});
    ASSERT_FALSE(first.Device().isEmpty());
    ASSERT_FALSE(second.Device().isEmpty());

    const SCliRun run =
        cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), first.Device(), QStringLiteral("--port"),
                 second.Device(), QStringLiteral("--mode"), QStringLiteral("counting")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.out) << Text(run.err);
    // SkipEmptyParts drops the empty piece after the final newline, so last() is the final summary
    // line.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // One summary line per port, in the order given, after the progress of both.
    EXPECT_EQ(Text(lines[lines.size() - 2]), Text(first.Device() + QStringLiteral(": Success")));
    EXPECT_EQ(Text(lines.last()), Text(second.Device() + QStringLiteral(": Success")));
    // Both were under way together: the second had started before the first was done.
    EXPECT_LT(lines.indexOf(second.Device() + QStringLiteral(": 0%")),
              lines.indexOf(first.Device() + QStringLiteral(": 100%")))
        << Text(run.out);
    first.process->Stop();
    second.process->Stop();
    EXPECT_EQ(ReadAll(first.csv).toStdString(), kCountingTable.toStdString());
    EXPECT_EQ(ReadAll(second.csv).toStdString(), kCountingTable.toStdString());
}

TEST(CliDownload, OneFailedPortOfTwoFailsTheRunButNotTheOtherPort)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    // This scale refuses the very first row, while the other port loads normally in the same run.
    SScale refusing(cli, QStringLiteral("refusing"), {QStringLiteral("--refuse"), QStringLiteral("1")});
    SScale good(cli, QStringLiteral("good"));
    ASSERT_FALSE(refusing.Device().isEmpty());
    ASSERT_FALSE(good.Device().isEmpty());

    const SCliRun run =
        cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), refusing.Device(),
                 QStringLiteral("--port"), good.Device(), QStringLiteral("--mode"), QStringLiteral("counting")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << Text(run.out) << Text(run.err);
    // The exit code is 1 because one port failed, yet both summaries appear, in the order the
    // ports were given.
    EXPECT_TRUE(run.out.endsWith(refusing.Device() + QStringLiteral(": Fail! The scale refused row 1.\n") +
                                 good.Device() + QStringLiteral(": Success\n")))
        << Text(run.out);
    good.process->Stop();
    EXPECT_EQ(ReadAll(good.csv).toStdString(), kCountingTable.toStdString());
}

// The trace holds, for each port, every record as 'talvex records' shows it and every answer, with times.
TEST(CliDownload, TheTraceHoldsEveryRecordsBytes)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kCountingTable);
    const QString tracePath = cli.Path(QStringLiteral("trace.txt"));
    SScale scale(cli, QStringLiteral("scale"), {QStringLiteral("--silent"), QStringLiteral("2")});
    ASSERT_FALSE(scale.Device().isEmpty());

    // The records command prints tab-separated lines; only those whose second field is "sendable"
    // are kept, and their third field holds the record as the trace should show it.
    const SCliRun records =
        cli.Run({QStringLiteral("records"), table, QStringLiteral("--mode"), QStringLiteral("counting")});
    ASSERT_EQ(records.exitCode, 0) << Text(records.err);
    QStringList expected;
    for (const QString& line : records.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.value(1) == QLatin1String("sendable"))
            expected << fields.value(2);
    }
    // The three sendable records are the three records the download sends. The first answer to the
    // second of them is withheld by "--silent 2".
    ASSERT_EQ(expected.size(), 3);
    // The second record goes unanswered once and is sent again.
    expected.insert(1, expected.at(1));

    const SCliRun run =
        cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), scale.Device(), QStringLiteral("--mode"),
                 QStringLiteral("counting"), QStringLiteral("--retries"), QStringLiteral("1"),
                 QStringLiteral("--ack-timeout"), QStringLiteral("500"), QStringLiteral("--trace"), tracePath});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.out) << Text(run.err);

    const QStringList trace = QString::fromUtf8(ReadAll(tracePath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A trace line has a time with three decimals, the port, a direction and the bytes. Here '>'
    // is sent, '<' is received and '-' is any other note, and the sent bytes are compared with
    // their spaces removed.
    static const QRegularExpression traced(QStringLiteral("^ *\\d+\\.\\d{3} (\\S+) ([<>-]) (.*)$"));
    QStringList sent;
    int answers = 0;
    for (const QString& line : trace) {
        // Lines starting with '#' are not records or answers and are skipped.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = traced.match(line);
        ASSERT_TRUE(match.hasMatch()) << Text(line);
        EXPECT_EQ(Text(match.captured(1)), Text(scale.Device()));
        if (match.captured(2) == QLatin1String(">"))
            sent << match.captured(3).remove(QLatin1Char(' '));
        else if (match.captured(2) == QLatin1String("<"))
            answers += match.captured(3).contains(QLatin1String("53 50 4f 4b")) ? 1 : 0;
    }
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(answers, 3);

    // A trace or a transfer log that cannot be written, even a pipe that would hold the download up, is
    // left out: the download goes on and says so.
    const QString tracePipe = cli.Path(QStringLiteral("trace-pipe.txt"));
    // A FIFO with no reader would block a writer that opens it, so a download writing its trace
    // there could hang. The test requires the download to go on instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tracePipe).constData(), 0600), 0);
    const QString logPath =
        cli.Environment().value(QStringLiteral("XDG_STATE_HOME")) + QStringLiteral("/Talvex/transfers.log");
    // Any log left from the runs above is removed first, since mkfifo fails when the path already
    // exists.
    QFile::remove(logPath);
    ASSERT_EQ(::mkfifo(QFile::encodeName(logPath).constData(), 0600), 0);
    // The second trace path lies in a directory that does not exist. The log FIFO stays in place
    // for both runs, so both runs must report the log warning as well.
    for (const QString& trace : {tracePipe, cli.Path(QStringLiteral("missing/trace.txt"))}) {
        const SCliRun without =
            cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), scale.Device(),
                     QStringLiteral("--mode"), QStringLiteral("counting"), QStringLiteral("--retries"),
                     QStringLiteral("1"), QStringLiteral("--trace"), trace},
                    30000);
        ASSERT_TRUE(without.finished) << Text(trace);
        EXPECT_EQ(without.exitCode, 0) << Text(without.err);
        EXPECT_TRUE(without.err.contains(QStringLiteral("cannot write the trace %1: ").arg(trace)))
            << Text(without.err);
        EXPECT_TRUE(without.err.contains(
            QStringLiteral("cannot write the transfer log %1: it is a pipe (FIFO), not a file").arg(logPath)))
            << Text(without.err);
    }
    // The download must leave the FIFO where it was rather than replace or delete it.
    EXPECT_TRUE(QFileInfo(tracePipe).exists());
}

} // namespace
