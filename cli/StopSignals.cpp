#include "cli/StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Written by the handler, read by the notifier: the only thing a handler may safely do is write a byte.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[std::size(kSignals)];

void OnSignal(int signal)
{
    const int savedErrno = errno;
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

CStopSignals::CStopSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CStopSignals::OnReadable);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the stop is handled on the owner's thread, not where the signal struck.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

CStopSignals::~CStopSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CStopSignals::OnReadable()
{
    char number = 0;
    while (::read(g_pipe[0], &number, 1) == 1)
        Q_EMIT stopped(int(number));
}

int CStopSignals::ExitCode(int signal)
{
    return signal == SIGPIPE ? 1 : 128 + signal;
}

QString CStopSignals::Describe(int signal)
{
    switch (signal) {
    case SIGINT: return QStringLiteral("SIGINT (interrupted from the terminal)");
    case SIGTERM: return QStringLiteral("SIGTERM (asked to end)");
    case SIGHUP: return QStringLiteral("SIGHUP (the terminal went away)");
    case SIGPIPE: return QStringLiteral("standard output was closed");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

} // namespace Cli
