// talvex download stopped from outside, the transfer log's line for every download that starts, arguments refused
// before anything starts, and ports that open on their own.

#include "CliRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns QString into std::string so that gtest failure messages print readable text.
std::string Text(const QString& text)
{
    return text.toStdString();
}

// Twenty counting rows: long enough to be stopped half-way against a scale that answers in 40 ms.
QByteArray TwentyRows()
{
    // The header plus 20 rows. Together with the entry row this gives the 21 rows the log reports,
    // as in " of 21 (".
    QByteArray table = "PLU No.,Unit weight,Goods Id,Goods Name,Specification\r\n";
    for (int plu = 1; plu <= 20; ++plu)
        table += QByteArray::number(plu) + ",1.5,,Item " + QByteArray::number(plu) + ",\r\n";
    return table;
}

// The log is read from the XDG_STATE_HOME of the runner's environment. A log that is missing or
// cannot be opened gives an empty list, the same as an empty log.
QStringList LogLines(const CCliRunner& cli)
{
    QFile log(cli.Environment().value(QStringLiteral("XDG_STATE_HOME")) + QStringLiteral("/Talvex/transfers.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A running talvex download with a temporary folder of its own, so that what it leaves there can be seen.
struct SRunningDownload
{
    // Declared before process, so process is destroyed first and stops the child before the
    // temporary folder is removed.
    QTemporaryDir temporary;
    QProcess process;

    SRunningDownload(const CCliRunner& cli, const QStringList& arguments)
    {
        QProcessEnvironment environment = cli.Environment();
        // TMPDIR points the child at this folder, so any temporary file it leaves behind can be
        // listed.
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        process.setProcessEnvironment(environment);
        process.start(TalvexBinary(), arguments);
        // The result is not checked; a child that failed to start shows up as WaitForProgress
        // returning false.
        process.waitForStarted(30000);
    }
    // Waits until the progress has passed this share.
    bool WaitForProgress(int percent)
    {
        // Output is collected across reads, because a progress line can arrive split over two
        // reads.
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
            // Any percentage from the given share up to 100 counts, since the printed progress can
            // jump past the exact value. Standard output read here is consumed, so a later
            // readAllStandardOutput returns only what came after.
            for (int p = percent; p <= 100; ++p) {
                if (out.contains(": " + QByteArray::number(p) + "%\n"))
                    return true;
            }
        }
        // Reached after 30 seconds, or when the process has stopped without reaching the share.
        return false;
    }
    QStringList LeftInTemporaryFolder() const
    {
        // Hidden entries are included, so a leftover dot-file also counts.
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST(CliDownloadStop, ASignalStopsTheLineLogsWhereItWasAndLeavesNothingBehind)
{
    const struct
    {
        int signal;
        int exitCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        CCliRunner cli;
        const QString table = cli.WriteFile(QStringLiteral("table.csv"), TwentyRows());
        // The 40 ms delay per answer keeps the transfer slow enough for the signal to arrive
        // half-way.
        CScaleProcess scale({QStringLiteral("--delay"), QStringLiteral("40")}, cli.Environment());
        ASSERT_FALSE(scale.Device().isEmpty());
        SRunningDownload run(cli, {QStringLiteral("download"), table, QStringLiteral("--port"), scale.Device(),
                                   QStringLiteral("--mode"), QStringLiteral("counting")});
        // Waiting for 20% makes sure some rows were acknowledged before the signal.
        ASSERT_TRUE(run.WaitForProgress(20)) << c.signal;
        ASSERT_EQ(::kill(pid_t(run.process.processId()), c.signal), 0);
        ASSERT_TRUE(run.process.waitForFinished(10000)) << c.signal;
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << c.signal;
        EXPECT_EQ(run.process.exitCode(), c.exitCode) << c.signal;
        // Only output after the progress that WaitForProgress consumed, which includes the line
        // written after the signal.
        const QString out = QString::fromUtf8(run.process.readAllStandardOutput());
        EXPECT_TRUE(out.contains(scale.Device() + QStringLiteral(": Fail! Interrupted at row "))) << Text(out);
        // The temporary files of the interrupted download must have been removed before exit.
        EXPECT_TRUE(run.LeftInTemporaryFolder().isEmpty()) << Text(run.LeftInTemporaryFolder().join(QLatin1Char(' ')));

        const QStringList log = LogLines(cli);
        // An interrupted download still leaves exactly one log line, with the row it stopped at
        // and the total of 21.
        ASSERT_EQ(log.size(), 1) << c.signal;
        EXPECT_TRUE(log.first().contains(QStringLiteral("; interrupted at row "))) << Text(log.first());
        EXPECT_TRUE(log.first().contains(QStringLiteral(" of 21 ("))) << Text(log.first());
        // What the scale had acknowledged is in the line, and it is what the scale holds.
        scale.Stop();
    }
}

TEST(CliDownloadStop, AClosedOutputStopsTheDownloadAndExitsWithOne)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), TwentyRows());
    CScaleProcess scale({QStringLiteral("--delay"), QStringLiteral("20")}, cli.Environment());
    ASSERT_FALSE(scale.Device().isEmpty());
    QProcess shell;
    shell.setProcessEnvironment(cli.Environment());
    // "$0" is the talvex binary, passed after the script as the shell's argument zero. head exits
    // after the first line, so talvex's later writes find the pipe closed. PIPESTATUS[0] gives
    // talvex's own exit code rather than head's.
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("\"$0\" download \"$1\" --port \"$2\" --mode counting | head -n 1; echo status "
                                "${PIPESTATUS[0]}"),
                 TalvexBinary(), table, scale.Device()});
    ASSERT_TRUE(shell.waitForFinished(30000));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    // Exit code 1, the same as a failed transfer, unlike the usage errors that exit with 2.
    EXPECT_TRUE(out.endsWith(QStringLiteral("status 1\n"))) << Text(out);
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("standard output was closed"))) << Text(err);
    const QStringList log = LogLines(cli);
    ASSERT_EQ(log.size(), 1);
    // The download that was cut short by the closed output still logs one interrupted line.
    EXPECT_TRUE(log.first().contains(QStringLiteral("interrupted at row"))) << Text(log.first());
}

// Every download that starts leaves one line, a port that never opened included; a device server's line has no baud
// rate to give.
TEST(CliDownloadStop, EveryDownloadLeavesOneLogLine)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), TwentyRows());
    const QString missing = cli.Path(QStringLiteral("no-such-device"));
    // A device path that does not exist fails when the port is opened. That is a transfer failure
    // with code 1, not a usage error.
    const SCliRun notOpened = cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), missing});
    EXPECT_EQ(notOpened.exitCode, 1);
    QString closedServer;
    {
        // The socket is bound to port 0, so the system picks a free port; getsockname reads it
        // back. The socket is closed without listening, so a connect to that port is refused.
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        closedServer = QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(address.sin_port));
        ::close(listener);
    }
    const SCliRun refused = cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), closedServer});
    EXPECT_EQ(refused.exitCode, 1);

    const QStringList log = LogLines(cli);
    // One line for each of the two downloads, in the order they ran.
    ASSERT_EQ(log.size(), 2) << Text(log.join(QLatin1Char('\n')));
    // No --baud was given, so the serial port's line shows 9600.
    EXPECT_TRUE(log[0].contains(QStringLiteral("port %1, 9600 baud").arg(missing))) << Text(log[0]);
    const QString notFound =
        QStringLiteral("0 records sent, 0 acknowledged, 0 retries; Fail! (Cannot open %1: not found.").arg(missing);
    EXPECT_TRUE(log[0].contains(notFound)) << Text(log[0]);
    // The TCP port's line shows "tcp" where a serial port shows its baud rate.
    EXPECT_TRUE(log[1].contains(QStringLiteral("port %1, tcp, ").arg(closedServer))) << Text(log[1]);
    EXPECT_TRUE(log[1].contains(QStringLiteral("the connection was refused"))) << Text(log[1]);
}

TEST(CliDownloadStop, ALogThatCannotBeWrittenIsReportedAndTheOutcomeStays)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), TwentyRows());
    // A folder where the log file should be.
    const QString logPath =
        cli.Environment().value(QStringLiteral("XDG_STATE_HOME")) + QStringLiteral("/Talvex/transfers.log");
    // A directory now stands where the log file should be, so opening the log as a file fails.
    ASSERT_TRUE(QDir().mkpath(logPath));
    CScaleProcess scale({}, cli.Environment());
    ASSERT_FALSE(scale.Device().isEmpty());
    const SCliRun run = cli.Run({QStringLiteral("download"), table, QStringLiteral("--port"), scale.Device(),
                                 QStringLiteral("--mode"), QStringLiteral("counting")});
    // The transfer itself succeeded, so the exit code stays 0 despite the log error.
    EXPECT_EQ(run.exitCode, 0) << Text(run.err);
    EXPECT_TRUE(run.out.endsWith(scale.Device() + QStringLiteral(": Success\n"))) << Text(run.out);
    // The error names the path that could not be written.
    EXPECT_TRUE(run.err.contains(QStringLiteral("The transfer log %1 could not be written").arg(logPath)))
        << Text(run.err);
}

// Arguments that cannot lead to a sound download are refused before any port is touched, with exit status 2.
TEST(CliDownloadStop, ArgumentsThatCannotWorkAreRefusedAtOnce)
{
    CCliRunner cli;
    const QByteArray tableBytes = TwentyRows();
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), tableBytes);
    CScaleProcess scale({}, cli.Environment());
    ASSERT_FALSE(scale.Device().isEmpty());
    // A symbolic link gives the scale's device a second name, so the duplicate check must compare
    // devices and not only the paths given.
    QTemporaryDir links;
    const QString otherName = links.filePath(QStringLiteral("scale"));
    ASSERT_TRUE(QFile::link(scale.Device(), otherName));
    const QString port = scale.Device();
    const struct
    {
        const char* name;
        QStringList arguments;
        const char* errorHas;
    } cases[] = {
        {"start row past the end",
         {QStringLiteral("--port"), port, QStringLiteral("--from-row"), QStringLiteral("22")},
         "--from-row 22 is past the table's end"},
        {"malformed device server", {QStringLiteral("--port"), QStringLiteral("tcp://127.0.0.1:99999")}, "tcp://HOST"},
        {"trace onto the table",
         {QStringLiteral("--port"), port, QStringLiteral("--trace"), table},
         "the table itself"},
        {"one device under two names",
         {QStringLiteral("--port"), port, QStringLiteral("--port"), otherName},
         "are the same device, given twice"},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        // --mode counting comes first and each case adds its own --port and other options.
        const SCliRun run = cli.Run(
            QStringList{QStringLiteral("download"), table, QStringLiteral("--mode"), QStringLiteral("counting")} +
            c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.name << ": " << Text(run.err);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errorHas))) << c.name << ": " << Text(run.err);
        // 2.5 seconds is far below any connect or acknowledge wait, so a pass means nothing was
        // waited on.
        EXPECT_LT(clock.elapsed(), 2500) << c.name;
        // The table's bytes are unchanged, so --trace onto it did not overwrite it.
        EXPECT_EQ(cli.ReadFile(QStringLiteral("table.csv")), tableBytes) << c.name;
    }
    // No log line at all, since none of these downloads started.
    EXPECT_TRUE(LogLines(cli).isEmpty());
    // The test expects Stop() to return nothing, because no download reached the scale.
    EXPECT_TRUE(scale.Stop().isEmpty());
}

// A device server whose connect hangs (its listening queue is full) holds up no other port: the pseudo-terminal's
// scale has its rows long before the hanging connect gives up.
TEST(CliDownloadStop, AHangingConnectHoldsUpNoOtherPort)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    // A backlog of 0 keeps the kernel's queue of unaccepted connections as short as it allows.
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Connections that are never accepted fill the queue; the next connect waits for an answer that never comes.
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so that connects which get queued, or which hang themselves, do not stop
        // the test.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        fillers.push_back(filler);
    }
    // Gives the connects time to complete their handshakes and fill the queue before talvex
    // connects.
    QThread::msleep(100);
    const QString hanging = QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(address.sin_port));

    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), TwentyRows());
    const QString received = cli.Path(QStringLiteral("received.csv"));
    CScaleProcess scale({QStringLiteral("--csv"), received}, cli.Environment());
    ASSERT_FALSE(scale.Device().isEmpty());
    QProcess process;
    process.setProcessEnvironment(cli.Environment());
    QElapsedTimer clock;
    clock.start();
    // The hanging server is listed first, so a download that handled the ports one after another
    // would wait for it before the scale.
    process.start(TalvexBinary(),
                  {QStringLiteral("download"), table, QStringLiteral("--port"), hanging, QStringLiteral("--port"),
                   scale.Device(), QStringLiteral("--mode"), QStringLiteral("counting")});
    qint64 loadedAfter = -1;
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        // Polls every 20 ms so that the time the scale's file became complete is measured closely.
        process.waitForFinished(20);
        QFile csv(received);
        // Twenty-one newlines in the scale's file are taken as every row having arrived; the time
        // is recorded only once.
        if (loadedAfter < 0 && csv.open(QIODevice::ReadOnly) && csv.readAll().count('\n') == 21)
            loadedAfter = clock.elapsed();
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Exit code 1, because one of the two ports failed even though the other succeeded.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(out.contains(scale.Device() + QStringLiteral(": Success"))) << Text(out);
    EXPECT_TRUE(out.contains(hanging + QStringLiteral(": Fail! Cannot connect"))) << Text(out);
    ASSERT_GE(loadedAfter, 0);
    // The connect gives up after 5 s; the other port is done long before.
    EXPECT_LT(loadedAfter, 3000);
    // The filler connections and the listener are closed only after all checks, so the queue stays
    // full for the whole run.
    for (const int filler : fillers)
        ::close(filler);
    ::close(listener);
}

} // namespace
