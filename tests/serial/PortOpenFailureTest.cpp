// Why a port does not open, as the user is told: programs holding the device, lock files, permissions, drivers.

#include "PtyPair.h"

#include "serial/CComPort.h"
#include "serial/PortOpenFailure.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using Portwire::CComPort;

namespace {

// Baud rate for every Open in this file.
constexpr int kBaud = 9600;

// std::string lets gtest print both texts readably when a comparison fails.
std::string Text(const QString& text)
{
    return text.toStdString();
}

// A program other than the test that holds the device open, as a terminal program would.
class CHoldingProcess
{
public:
    explicit CHoldingProcess(const QString& devicePath)
    {
        // sleep's standard input is the device, so the child keeps it open for up to 30 seconds.
        m_process.setStandardInputFile(devicePath);
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        // Callers check Pid() > 0 to confirm the start.
        m_process.waitForStarted();
    }
    ~CHoldingProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    qint64 Pid() const { return m_process.processId(); }
    // Lets a test release the device mid-test; the destructor ends the process in any case.
    void End()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// A process table of the test's own: <root>/<pid>/comm and <root>/<pid>/fd/<n> links.
class CFakeProc
{
public:
    QString Root() const { return m_dir.path(); }
    void AddProcess(qint64 pid, const QString& name, const QStringList& openFiles = {})
    {
        // The layout mirrors /proc: one folder per process id.
        const QString folder = m_dir.filePath(QString::number(pid));
        // mkpath creates the pid folder and its fd folder in one call.
        QDir().mkpath(folder + QStringLiteral("/fd"));
        QFile comm(folder + QStringLiteral("/comm"));
        if (comm.open(QIODevice::WriteOnly))
            comm.write(name.toUtf8() + '\n');
        for (int i = 0; i < openFiles.size(); ++i)
            QFile::link(openFiles[i], folder + QStringLiteral("/fd/%1").arg(i + 3));
    }

private:
    QTemporaryDir m_dir;
};

class PortOpenFailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.IsValid()) << "no pseudo-terminal available";
        // Lock files are looked for only in the test's own temporary folder, so none from the
        // machine take part.
        m_environment.lockDirectories = {m_locks.path()};
    }

    CPtyPair m_pty;
    QTemporaryDir m_locks;
    SSerialEnvironment m_environment;
};

TEST_F(PortOpenFailureTest, AnotherProgramHoldingTheDeviceMakesItBusyNamingTheProgram)
{
    CHoldingProcess holder(m_pty.SlavePath());
    ASSERT_GT(holder.Pid(), 0);
    CComPort port;

    // The program at a pseudo-terminal's other end normally holds it: not refused by default.
    port.SetEnvironment(m_environment);
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), kBaud));
    port.Close();

    // As a real serial device, it is refused, and the message names the holder.
    m_environment.pseudoTerminalsExempt = false;
    port.SetEnvironment(m_environment);
    EXPECT_FALSE(port.Open(m_pty.SlavePath(), kBaud));
    EXPECT_EQ(port.LastOpenError(), EBUSY);
    EXPECT_FALSE(port.IsOpen());
    // The holder is named by its process name, sleep, and its pid.
    EXPECT_EQ(Text(PortOpenFailure::Message(port.LastOpenFailure())),
              Text(QStringLiteral("Cannot open %1: it is in use by sleep (process %2). Close that program, then "
                                  "try again.")
                       .arg(m_pty.SlavePath())
                       .arg(holder.Pid())));

    // This process's own descriptors (the test's side of the line) never count; once the holder is gone it opens.
    holder.End();
    EXPECT_TRUE(port.Open(m_pty.SlavePath(), kBaud)) << Text(PortOpenFailure::Message(port.LastOpenFailure()));
}

TEST_F(PortOpenFailureTest, ModemManagerHoldingTheDeviceGetsItsHint)
{
    CFakeProc proc;
    // Fake pid 4242 holds /dev/null at fd/3 and the device at fd/4; the scan must find the device
    // among other descriptors.
    proc.AddProcess(4242, QStringLiteral("ModemManager"), {QStringLiteral("/dev/null"), m_pty.SlavePath()});
    // Holds only /dev/null, so it must not be named.
    proc.AddProcess(4243, QStringLiteral("bash"), {QStringLiteral("/dev/null")});
    // The holder scan reads the fake table instead of the system's.
    m_environment.procRoot = proc.Root();
    m_environment.pseudoTerminalsExempt = false;
    CComPort port;
    port.SetEnvironment(m_environment);

    EXPECT_FALSE(port.Open(m_pty.SlavePath(), kBaud));
    const QString message = PortOpenFailure::Message(port.LastOpenFailure());
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Cannot open %1: it is in use by ModemManager (process 4242).").arg(m_pty.SlavePath())))
        << Text(message);
    // The ModemManager case carries the ignore setting text in its hint.
    EXPECT_TRUE(message.contains(QLatin1String("ENV{ID_MM_DEVICE_IGNORE}=\"1\""))) << Text(message);
    EXPECT_FALSE(message.contains(QLatin1String("bash"))) << Text(message);
}

TEST_F(PortOpenFailureTest, PermissionDeniedNamesTheDevicesGroup)
{
    struct stat info = {};
    // The expected group is read from the real device's owner group.
    ASSERT_EQ(::stat(QFile::encodeName(m_pty.SlavePath()).constData(), &info), 0);
    const group* owner = ::getgrgid(info.st_gid);
    ASSERT_NE(owner, nullptr);
    const QString groupName = QString::fromLocal8Bit(owner->gr_name);
    // Every open fails with EACCES, so no real permission change is needed.
    m_environment.openDevice = [](const char*, int) {
        errno = EACCES;
        return -1;
    };
    CComPort port;
    port.SetEnvironment(m_environment);

    EXPECT_FALSE(port.Open(m_pty.SlavePath(), kBaud));
    EXPECT_EQ(port.LastOpenError(), EACCES);
    EXPECT_EQ(Text(PortOpenFailure::Message(port.LastOpenFailure())),
              Text(QStringLiteral("Cannot open %1: permission denied. The device belongs to the group \"%2\": add "
                                  "your user to it (sudo usermod -aG %2 $USER), then log out and in again.")
                       .arg(m_pty.SlavePath(), groupName)));
}

TEST_F(PortOpenFailureTest, LiveLockFilesAreHonouredAndStaleOnesIgnored)
{
    // A live process whose pid goes into the lock file; its input is /dev/null, so it does not
    // hold the device itself.
    CHoldingProcess lockOwner(QStringLiteral("/dev/null"));
    const qint64 live = lockOwner.Pid();
    ASSERT_GT(live, 0);
    // Native int, written as its raw bytes for the binary lock form.
    const int binaryLive = int(live);
    const struct
    {
        const char* name;
        QByteArray content;
        bool refused;
    } cases[] = {
        {"live process, text form", QByteArray::number(live).rightJustified(10) + '\n', true},
        {"live process, binary form", QByteArray(reinterpret_cast<const char*>(&binaryLive), sizeof binaryLive), true},
        {"process that is gone", QByteArray("  99999999\n"), false},
        {"this process", QByteArray::number(qint64(::getpid())) + '\n', false},
        {"not a process id", QByteArray("locked\n"), false},
        {"empty", QByteArray(), false},
    };
    // Drops "/dev/" and turns slashes into underscores: "/dev/pts/3" becomes "LCK..pts_3".
    const QString lockFile = m_locks.filePath(QStringLiteral("LCK..") +
                                              m_pty.SlavePath().mid(5).replace(QLatin1Char('/'), QLatin1Char('_')));
    for (const auto& c : cases) {
        QFile lock(lockFile);
        // Truncate rewrites the file for each case, so no earlier content lingers.
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(c.content);
        lock.close();
        CComPort port;
        port.SetEnvironment(m_environment);

        EXPECT_EQ(port.Open(m_pty.SlavePath(), kBaud), !c.refused) << c.name;
        if (c.refused) {
            // The message names the lock's owner by process name and pid, and the lock file's
            // path.
            EXPECT_EQ(Text(PortOpenFailure::Message(port.LastOpenFailure())),
                      Text(QStringLiteral("Cannot open %1: it is locked by sleep (process %2) (lock file %3). Close "
                                          "that program, then try again.")
                               .arg(m_pty.SlavePath())
                               .arg(live)
                               .arg(lockFile)))
                << c.name;
        }
    }
    // Anyone can put a pipe in the lock folder under the lock file's name: it is no lock, and reading it
    // must not wait for a writer.
    ASSERT_TRUE(QFile::remove(lockFile));
    // A FIFO: opening one for reading normally waits for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0666), 0);
    CComPort port;
    port.SetEnvironment(m_environment);
    // Expected to open without waiting, the pipe not counting as a lock.
    EXPECT_TRUE(port.Open(m_pty.SlavePath(), kBaud)) << "a pipe named like the lock file";
}

TEST(PortOpenFailure, MessagesSayWhatToDo)
{
    CFakeProc withBrltty;
    // Two fake process tables: one with brltty running, one without.
    withBrltty.AddProcess(700, QStringLiteral("brltty"));
    CFakeProc without;
    without.AddProcess(701, QStringLiteral("bash"));
    const QString gone = QStringLiteral("the device is no longer there. Plug it in again, then choose its port.");
    const QString brltty = QStringLiteral("brltty, the braille display driver, is running");
    const struct
    {
        const char* name;
        QString device;
        int error;
        QString procRoot;
        QString starts;
        bool brlttyHint;
    } cases[] = {
        {"gone", QStringLiteral("/dev/ttyS0-gone"), ENOENT, without.Root(),
         QStringLiteral("Cannot open /dev/ttyS0-gone: ") + gone, false},
        {"USB adapter gone while brltty runs", QStringLiteral("/dev/ttyUSB7"), ENOENT, withBrltty.Root(),
         QStringLiteral("Cannot open /dev/ttyUSB7: ") + gone, true},
        {"USB adapter gone, no brltty", QStringLiteral("/dev/ttyACM3"), ENOENT, without.Root(),
         QStringLiteral("Cannot open /dev/ttyACM3: ") + gone, false},
        {"on-board port while brltty runs", QStringLiteral("/dev/ttyS9-gone"), ENOENT, withBrltty.Root(),
         QStringLiteral("Cannot open /dev/ttyS9-gone: ") + gone, false},
        {"busy without a known holder", QStringLiteral("/dev/ttyS8-gone"), EBUSY, without.Root(),
         QStringLiteral("Cannot open /dev/ttyS8-gone: it is in use by another program."), false},
        {"another system error", QStringLiteral("/dev/ttyS7-gone"), EIO, without.Root(),
         QStringLiteral("Cannot open /dev/ttyS7-gone: ") + QString::fromLocal8Bit(std::strerror(EIO)) +
             QLatin1Char('.'),
         false},
        {"no port chosen", QString(), ENOENT, without.Root(),
         QStringLiteral("No port is chosen. Choose the scale's port, then try again."), false},
        {"server refuses", QStringLiteral("tcp://127.0.0.1:9"), ECONNREFUSED, without.Root(),
         QStringLiteral("Cannot connect to tcp://127.0.0.1:9: the connection was refused."), false},
        {"server unreachable", QStringLiteral("tcp://10.255.255.1:4001"), EHOSTUNREACH, without.Root(),
         QStringLiteral("Cannot connect to tcp://10.255.255.1:4001: the host cannot be reached."), false},
    };
    for (const auto& c : cases) {
        SSerialEnvironment environment;
        environment.procRoot = c.procRoot;
        // Examine builds the failure from device path, error number and environment alone; no port
        // is opened.
        const QString message = PortOpenFailure::Message(PortOpenFailure::Examine(c.device, c.error, environment));
        // Only the start is compared, so hints may follow.
        EXPECT_TRUE(message.startsWith(c.starts)) << c.name << ": " << Text(message);
        // The brltty hint is expected only for the ttyUSB path with brltty running; the on-board
        // ttyS9 path gets none even then.
        EXPECT_EQ(message.contains(brltty), c.brlttyHint) << c.name << ": " << Text(message);
    }
}

} // namespace
