/*
 * Runs the talvex program, and the talvex-scale program beside it, for command-line tests, each in
 * an environment kept apart from the user's own. Environment() points the XDG config, state and
 * data folders into m_config and fixes the locale and display variables, and both runners start
 * the program in m_work. StoreSettings rewrites the config file, so it has to be called before Run
 * or RunOnTerminal to take effect. Run reads stdout and stderr through pipes, and RunOnTerminal
 * gives stdout a pseudo-terminal instead. CScaleProcess keeps talvex-scale running from
 * construction until Stop or destruction.
 */
#include "CliRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The binary folder comes from the TALVEX_BINARY_DIR macro, joined to the literal at compile time.
QString TalvexBinary()
{
    return QStringLiteral(TALVEX_BINARY_DIR "/bin/talvex");
}

QString ScaleBinary()
{
    return QStringLiteral(TALVEX_BINARY_DIR "/bin/talvex-scale");
}

CCliRunner::CCliRunner()
{
    // Creates the Talvex folder under m_config, which Environment() sets as XDG_CONFIG_HOME, so
    // that StoreSettings can open Talvex/talvex.conf.
    QDir(m_config.path()).mkpath(QStringLiteral("Talvex"));
    // Writes a file with the default language and no other lines, so every run starts with a
    // config file.
    StoreSettings(QString());
}

void CCliRunner::StoreSettings(const QString& lines, int language)
{
    QFile file(m_config.filePath(QStringLiteral("Talvex/talvex.conf")));
    // The file is truncated, so each call replaces the whole file. For example, lines "A=1" and
    // language 1033 give "[[SET]]\nLanguage=1033\nA=1". A failure to open is ignored.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral("[[SET]]\nLanguage=%1\n%2").arg(language).arg(lines).toUtf8());
}

QString CCliRunner::WriteFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(Path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    // The path is returned even when the file could not be opened.
    return file.fileName();
}

QByteArray CCliRunner::ReadFile(const QString& name) const
{
    QFile file(Path(name));
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QProcessEnvironment CCliRunner::Environment() const
{
    // Starts from the test's own environment and overrides it. LC_ALL is removed because it would
    // take precedence over the LANG set here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_config.path() + QStringLiteral("/state"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_config.path() + QStringLiteral("/data"));
    environment.remove(QStringLiteral("TALVEX_SCALE_MEMORY"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

SCliRun CCliRunner::Run(const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setWorkingDirectory(m_work.path());
    process.start(TalvexBinary(), arguments);
    SCliRun run;
    // False on a time-out and on a crash alike.
    run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        // After the kill, the wait uses Qt's default time-out.
        process.kill();
        process.waitForFinished();
    }
    // Read even when the process was killed, so it means something only when finished is true.
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

SCliRun CCliRunner::RunOnTerminal(const QStringList& arguments, int timeoutMs) const
{
    SCliRun run;
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // On any failure, the run is returned with its default values and no process is started.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        return run;
    }
    const QString slavePath = QString::fromLocal8Bit(::ptsname(master));
    // Held open so that what the program wrote can still be read after it ended.
    const int slave = ::open(slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);

    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setWorkingDirectory(m_work.path());
    // Only stdout goes to the terminal; stderr stays a pipe and is read at the end.
    process.setStandardOutputFile(slavePath);
    process.start(TalvexBinary(), arguments);

    QByteArray shown;
    // The first poll waits waitMs. Once data comes, the wait drops to 0, so it reads on until
    // nothing more is ready. It stops on end of file or on an error.
    auto drain = [&](int waitMs) {
        pollfd fd{master, POLLIN, 0};
        while (::poll(&fd, 1, waitMs) > 0 && (fd.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            if (count <= 0)
                break;
            shown.append(buffer, count);
            waitMs = 0;
        }
    };
    QElapsedTimer clock;
    clock.start();
    // The terminal holds only a few kilobytes: it is read while the program runs.
    while (!process.waitForFinished(20) && clock.elapsed() < timeoutMs)
        drain(0);
    // Checked through the process state, because the loop also ends on the time-out.
    run.finished = process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    // Picks up what was written just before the exit.
    drain(100);
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(shown);
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (slave >= 0)
        ::close(slave);
    ::close(master);
    return run;
}

CScaleProcess::CScaleProcess(const QStringList& arguments, const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.start(ScaleBinary(), arguments);
    // If it does not start within 30 s, m_device stays empty.
    if (!m_process.waitForStarted(30000))
        return;
    // The first line of its output is the device; a loaded machine may take a while to start it.
    QElapsedTimer clock;
    clock.start();
    // Waits for a whole line for up to 30 s, and stops early if the process exits.
    while (!m_process.canReadLine() && clock.elapsed() < 30000 && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(100);
    if (m_process.canReadLine())
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

CScaleProcess::~CScaleProcess()
{
    Stop();
}

QString CScaleProcess::Stop()
{
    // Asks the process to end first, and kills it only after 30 s without an exit. Stderr is
    // returned in full, so a later call, such as the destructor's, gets nothing new.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}
