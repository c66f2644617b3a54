#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace Cli {

// The signals that end a command from outside: SIGINT (Ctrl+C), SIGTERM, SIGHUP (the terminal went away) and SIGPIPE
// (standard output was closed, as by "| head -1"). While this object lives they no longer end the process at once:
// each is reported on the owner's thread, so that the command can stop its work cleanly and leave its record.
class CStopSignals final : public QObject
{
    Q_OBJECT

public:
    CStopSignals();
    ~CStopSignals() override;

    // The exit status the shell gives a process ended by the signal: 128 + its number; 1 for a closed output,
    // which is no failure of the user's asking.
    static int ExitCode(int signal);
    // The signal in words, for the log and the message.
    static QString Describe(int signal);

Q_SIGNALS:
    void stopped(int signal);

private:
    void OnReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Cli
