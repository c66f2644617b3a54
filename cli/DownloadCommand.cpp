/*
 * Runs the download command. It checks the options, turns each --port into a device and refuses
 * two spellings of the same device, then imports the table once for every port. For each port it
 * stacks the device's line, a wrapper opened ahead and, with --trace, a tracing line, and puts a
 * session over the shared table on top. Each device opens on a thread of its own and then queues
 * its session's start on the event loop. The loop runs until every port has finished or failed to
 * start; stop signals interrupt all sessions. The summary per device decides the exit code.
 */
#include "app/Language.h"
#include "app/StringTable.h"
#include "cli/CliCommands.h"
#include "cli/CliTable.h"
#include "cli/OpenedAheadLine.h"
#include "cli/PortArguments.h"
#include "cli/StopSignals.h"
#include "download/CComPortLine.h"
#include "download/CDownloadSession.h"
#include "download/CLineTrace.h"
#include "download/CScaleMemory.h"
#include "download/CTracedLine.h"
#include "download/CTransferLog.h"
#include "download/ChangesPlan.h"
#include "download/LineChoices.h"
#include "download/TextCodePage.h"
#include "serial/CComPort.h"
#include "serial/PortDiscovery.h"
#include "serial/PortOpenFailure.h"
#include "serial/TcpTransport.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

#include <csignal>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Cli {
namespace {

// One port's download: its own connection and session over the shared table.
struct SPortDownload
{
    // What PortArguments::Resolve made of one --port value; an empty result stops the command
    // before anything opens.
    QString device;
    QString portName;  // the device's stable name, for the transfer log and the memory of what the scale holds
    SChangesPlan plan; // with --changes
    // The line below is made from this port; members are destroyed in reverse order, so the lines
    // and the session built on it go before it.
    Portwire::CComPort port;
    std::unique_ptr<CComPortLine> line;
    std::unique_ptr<COpenedAheadLine> aheadLine; // opened on a thread of its own
    std::unique_ptr<CTracedLine> tracedLine;     // with --trace: the line the session uses
    // Declared last, so it is destroyed first, before the lines it writes through.
    std::unique_ptr<CDownloadSession> session;
    // OnFinished shows 100% only when some share was shown before, so a download that never
    // reported progress stays without a bar.
    int percent = -1; // the last share shown; -1 before the first
    QString reason;   // why it failed; the session's texts name the row
    bool success = false;
};

// Progress on the terminal: on a terminal one line redrawn in place, with a bar and the percentage for
// each port; otherwise a plain line each time a port's percentage changes. The outcome is not shown
// here: the summary after the download names it, with the reason.
class CProgressPrinter
{
public:
    // Keeps a reference to the downloads, so the vector must outlive the printer. Bars are drawn
    // only when standard output is a terminal.
    explicit CProgressPrinter(const std::vector<std::unique_ptr<SPortDownload>>& downloads)
        : m_downloads(downloads)
        , m_bar(::isatty(STDOUT_FILENO) != 0)
    {
    }

    // Integer share, rounded down: 7 of 40 rows gives 17%.
    void OnProgress(SPortDownload& download, int done, int total)
    {
        // A download of changes that finds none has no progress to show.
        if (total > 0)
            Show(download, done * 100 / total);
    }

    // A failed download keeps the share where it stopped; only a success is drawn full.
    void OnFinished(SPortDownload& download)
    {
        if (download.success && download.percent >= 0)
            Show(download, 100);
    }

    // Ends the redrawn line before the summary.
    void Close()
    {
        // Nothing was drawn without a terminal or before the first share, so no extra blank line
        // is written then.
        if (m_drawn)
            QTextStream(stdout) << '\n';
        m_drawn = false;
    }

private:
    void Show(SPortDownload& download, int percent)
    {
        // Repeats are skipped, so without a terminal each port prints one line per new whole
        // percentage.
        if (percent == download.percent)
            return;
        download.percent = percent;
        if (m_bar)
            DrawBars();
        else
            QTextStream(stdout) << download.device << ": " << percent << "%\n";
    }

    void DrawBars()
    {
        // One port gets a 40-wide bar without its name. Several share 40 columns but get at least
        // 10 each: 3 ports get 13, 5 ports get 10 rather than 8.
        const bool single = m_downloads.size() == 1;
        const int width = single ? 40 : std::max(10, 40 / int(m_downloads.size()));
        QStringList parts;
        for (const auto& download : m_downloads) {
            // A port that has shown nothing yet (-1) is drawn at 0%.
            const int percent = std::max(0, download->percent);
            // Rounded down: 50% of a 13-wide bar fills 6.
            const int filled = percent * width / 100;
            QString part = single ? QString() : download->device + QLatin1Char(' ');
            part += QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char(' ')) +
                    QStringLiteral("] ") + QString::number(percent).rightJustified(3) + QLatin1Char('%');
            parts << part;
        }
        // "\r" goes back to the line's start and "\033[K" clears what is left of it, so a shorter
        // line leaves no old characters behind.
        QTextStream(stdout) << "\r\033[K" << parts.join(QStringLiteral("  "));
        m_drawn = true;
    }

    const std::vector<std::unique_ptr<SPortDownload>>& m_downloads;
    bool m_bar;
    bool m_drawn = false;
};

// One device under every spelling of its path (a link, "..", a by-id name); a tcp:// address as it is written.
QString SameDeviceKey(const QString& device)
{
    if (TcpTransport::IsTcpAddress(device))
        return device.toLower();
    // canonicalFilePath is empty for a path that does not exist, such as a trace not yet written;
    // then the path as written is the key.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

// The rows of the table, without the empty entry row at its end.
int TableRows(const CPluTable& table)
{
    // Five rows whose last is the entry row count as 4; an empty table counts as 0.
    const int rows = table.RowCount();
    return rows > 0 && table.IsEntryRow(rows - 1) ? rows - 1 : rows;
}

// Says for each scale how many rows will go and how many are there already.
void PlanChanges(std::vector<std::unique_ptr<SPortDownload>>& downloads, const CPluTable& table, int textCodePage,
                 const CScaleMemory& memory)
{
    // The records are built once, with the code page the download will use, and each scale's plan
    // compares them with what the memory says it holds under its stable name and device.
    const std::vector<SRowRecord> records = TableRecords(table, textCodePage, DefaultRecordCodePage());
    QTextStream out(stdout);
    for (auto& download : downloads) {
        SChangesPlan& plan = download->plan;
        plan = ::PlanChanges(records, memory.Holding(CScaleMemory::ScaleKey(download->portName, download->device)));
        const int rows = int(plan.rowsToSend.size());
        out << download->device << ": ";
        if (!plan.known)
            out << "nothing is known of this scale: all " << rows << " rows will be sent\n";
        else if (rows == 0)
            out << "nothing to send: all " << plan.rowsAlreadyThere << " rows are there already\n";
        else
            out << rows << (rows == 1 ? " row" : " rows") << " will be sent, the other " << plan.rowsAlreadyThere
                << (plan.rowsAlreadyThere == 1 ? " is" : " are") << " there already\n";
    }
}

// The numbers are joined with ", ": PLU 12 and 40 read "the scale still holds PLU 12, 40, …".
QString HeldNotInTableText(const std::vector<int>& plus)
{
    QStringList numbers;
    for (const int plu : plus)
        numbers << QString::number(plu);
    return QStringLiteral("the scale still holds PLU %1, which the table no longer has (a download cannot delete "
                          "them)")
        .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace

// Returns kUsageError for any bad argument or unreadable table, the stop signal's code when
// interrupted, else kSuccess only when every port succeeded.
int RunDownload(const QStringList& arguments)
{
    const QString command = QStringLiteral("download");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads the table of FILE into the scale on each port."));
    STableOptions options;
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("A device path, a number or stable name from 'talvex ports', "
                                                       "or tcp://HOST:PORT for a serial device server (repeatable: "
                                                       "the ports load in parallel)."),
                                        QStringLiteral("P"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), QStringLiteral("Baud rate (default 9600)."),
                                        QStringLiteral("rate"), QStringLiteral("9600"));
    const QCommandLineOption timeoutOption(
        QStringLiteral("ack-timeout"), QStringLiteral("Milliseconds to wait for each answer (default 3000)."),
        QStringLiteral("ms"), QString::number(CDownloadSession::kAcknowledgementTimeoutMs));
    const QCommandLineOption fromRowOption(
        QStringLiteral("from-row"),
        QStringLiteral("Start at this row (1 is the first), as after a download that failed there."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption retriesOption(
        QStringLiteral("retries"),
        QStringLiteral("Send a record that gets no answer again, up to N times (default 0); a refusal is never "
                       "sent again."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption traceOption(
        QStringLiteral("trace"),
        QStringLiteral("Write every record sent and every answer received to FILE, in hex, with the milliseconds "
                       "since the start (for a technician; at most %1 MB).")
            .arg(CLineTrace::kLimitBytes / (1024 * 1024)),
        QStringLiteral("FILE"));
    const QCommandLineOption changesOption(
        QStringLiteral("changes"),
        QStringLiteral("Send each scale only the rows whose records it is not known to hold (all of them to a scale "
                       "not loaded before); list the PLUs it holds that the table no longer has."));
    const QCommandLineOption passOverOption(
        QStringLiteral("pass-over-rejected"),
        QStringLiteral("Send the other rows when a row would be rejected, and list the rejected rows at the end "
                       "(the download still fails), instead of stopping at the first."));
    parser.addOptions({portOption, baudOption, options.mode, options.encoding, options.columns, timeoutOption,
                       fromRowOption, retriesOption, traceOption, changesOption, passOverOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The table (.csv, .xls, .xlsx, .ods)."));
    int exitCode = kSuccess;
    if (!ParseCommandLine(parser, arguments, command, &exitCode))
        return exitCode;

    // --port repeats; each value becomes one parallel download.
    const QStringList portsGiven = parser.values(portOption);
    if (parser.positionalArguments().size() != 1 || portsGiven.isEmpty()) {
        PrintError(command, QStringLiteral("give one FILE and at least one --port"));
        return kUsageError;
    }
    const QString tablePath = parser.positionalArguments().constFirst();
    const QStringList baudRates = LineChoices::BaudRates();
    // The rate must match a listed rate as text: "9600" is found, "09600" is not.
    const int baudIndex = int(baudRates.indexOf(parser.value(baudOption)));
    if (baudIndex < 0) {
        PrintError(command, QStringLiteral("--baud takes %1").arg(baudRates.join(QStringLiteral(", "))));
        return kUsageError;
    }
    bool timeoutOk = false;
    const int timeoutMs = parser.value(timeoutOption).toInt(&timeoutOk);
    if (!timeoutOk || timeoutMs <= 0) {
        PrintError(command, QStringLiteral("--ack-timeout takes a number of milliseconds above 0"));
        return kUsageError;
    }
    bool fromRowOk = false;
    const int fromRow = parser.value(fromRowOption).toInt(&fromRowOk);
    if (!fromRowOk || fromRow < 1) {
        PrintError(command, QStringLiteral("--from-row takes a row number from 1 on"));
        return kUsageError;
    }
    bool retriesOk = false;
    const int retries = parser.value(retriesOption).toInt(&retriesOk);
    if (!retriesOk || retries < 0) {
        PrintError(command, QStringLiteral("--retries takes a number from 0 on"));
        return kUsageError;
    }
    const bool changesOnly = parser.isSet(changesOption);
    // Refused whenever --from-row is given at all, even as "--from-row 1".
    if (changesOnly && parser.isSet(fromRowOption)) {
        PrintError(command, QStringLiteral("--changes leaves out what each scale holds already: give no --from-row"));
        return kUsageError;
    }
    const bool tracing = parser.isSet(traceOption);
    // Opening the trace empties its file: never the table about to be sent.
    if (tracing && SameDeviceKey(parser.value(traceOption)) == SameDeviceKey(tablePath)) {
        PrintError(command, QStringLiteral("--trace %1 is the table itself; give the trace a file of its own")
                                .arg(parser.value(traceOption)));
        return kUsageError;
    }

    // Declared before the downloads, so that they outlive them: a session writes its last trace and log lines
    // while it is destroyed.
    CCommandTable table;
    CLineTrace trace;
    const CTransferLog transferLog;
    // The memory of what each scale holds feeds both the --changes plans and the sessions;
    // problems it finds are printed but do not stop the command.
    CScaleMemory memory;
    QObject::connect(&memory, &CScaleMemory::problemFound, &memory,
                     [&command](const QString& message) { PrintError(command, message); });
    // Discovered once, both to resolve each --port and to find its stable name.
    const PortDiscovery::PortList discovered = PortDiscovery::DiscoverSerialPorts({});
    std::vector<std::unique_ptr<SPortDownload>> downloads;
    for (const QString& given : portsGiven) {
        auto download = std::make_unique<SPortDownload>();
        download->device = PortArguments::Resolve(given, discovered);
        if (download->device.isEmpty()) {
            PrintError(command, QStringLiteral("there is no port %1 (see 'talvex ports')").arg(given));
            return kUsageError;
        }
        if (TcpTransport::IsTcpAddress(download->device) &&
            !TcpTransport::ParseAddress(download->device, nullptr, nullptr)) {
            PrintError(command, QStringLiteral("--port %1: %2").arg(given, MessageString(StringId::AddressNotTcp)));
            return kUsageError;
        }
        for (const auto& earlier : downloads) {
            // Two sessions on one device would take each other's answers.
            if (SameDeviceKey(earlier->device) == SameDeviceKey(download->device)) {
                PrintError(command, earlier->device == download->device
                                        ? QStringLiteral("%1 is given twice").arg(download->device)
                                        : QStringLiteral("%1 and %2 are the same device, given twice")
                                              .arg(earlier->device, download->device));
                return kUsageError;
            }
        }
        download->portName = PortArguments::StableNameOfDevice(download->device, discovered);
        downloads.push_back(std::move(download));
    }

    // Filled by OpenTableFromArguments with the selector's entry for --encoding.
    int encoding = -1;
    if (!OpenTableFromArguments(command, parser, options, tablePath, table, &encoding))
        return kUsageError;
    // Checked only after the import, since the row count is known only then: with 5 rows,
    // --from-row 5 is accepted and 6 is refused.
    if (fromRow > TableRows(table.Table())) {
        PrintError(command, QStringLiteral("--from-row %1 is past the table's end: %2 has %3 rows")
                                .arg(fromRow)
                                .arg(tablePath)
                                .arg(TableRows(table.Table())));
        return kUsageError;
    }

    // Opened only after every argument and the table have passed their checks, so a refused
    // command leaves an existing trace file as it was.
    if (tracing) {
        QString error;
        // The trace serves a technician; the download goes on without it.
        if (!trace.Open(parser.value(traceOption), &error))
            PrintError(command, QStringLiteral("cannot write the trace %1: %2; the download goes on without it")
                                    .arg(parser.value(traceOption), error));
    }

    CProgressPrinter progress(downloads);
    CStopSignals stopSignals;
    int stopSignal = 0;
    QEventLoop loop;
    // Each port counts down once, either when its start fails or when its session reports
    // finished; the loop ends at zero.
    int unfinished = int(downloads.size());
    const auto finishOne = [&unfinished, &loop] {
        if (--unfinished == 0)
            loop.quit();
    };
    // One request serves every port: the fields of each port are written just before its Start,
    // and the starts run one at a time on this thread.
    SDownloadRequest request;
    request.baudRate = baudRates.at(baudIndex).toInt();
    request.textCodePage = TextCodePageForEncoding(encoding, Language::LanguageInForce());
    // The option counts from 1, the request from 0: --from-row 3 starts at index 2.
    request.firstRow = fromRow - 1;
    request.retries = retries;
    request.changesOnly = changesOnly;
    request.passOverRejected = parser.isSet(passOverOption);
    // Planned before any opener starts, so each port's rowsToSend is ready when its start is
    // queued.
    if (changesOnly)
        PlanChanges(downloads, table.Table(), request.textCodePage, memory);
    // The download of a port whose device has opened (or failed to): on this thread, as soon as its opener is done.
    const auto startDownload = [&](SPortDownload* d) {
        request.devicePath = d->device;
        request.portName = d->portName;
        request.rows = d->plan.rowsToSend;
        const CDownloadSession::EStart start = d->session->Start(request);
        if (start == CDownloadSession::EStart::Started) {
            // Interrupted while this port was still opening: it stops at once, and the log says so.
            if (stopSignal != 0)
                d->session->Interrupt(CStopSignals::Describe(stopSignal));
            return;
        }
        // A start that neither begins nor finds no data leaves the session's own reason for the
        // summary.
        if (start == CDownloadSession::EStart::NoData)
            d->reason = QStringLiteral("The table has no row to send.");
        else
            d->reason = d->session->StartFailure();
        finishOne();
    };
    for (auto& download : downloads) {
        SPortDownload* d = download.get();
        // Line stack: the device's line, then the wrapper that holds the early open, then with
        // --trace the tracing line; the session uses the outermost one.
        d->line = std::make_unique<CComPortLine>(d->port);
        d->aheadLine = std::make_unique<COpenedAheadLine>(*d->line);
        ISerialLine* line = d->aheadLine.get();
        if (tracing) {
            d->tracedLine = std::make_unique<CTracedLine>(*d->aheadLine, trace);
            line = d->tracedLine.get();
        }
        d->session = std::make_unique<CDownloadSession>(table.Table(), *line, table.Prompt());
        d->session->SetAcknowledgementTimeoutMs(timeoutMs);
        d->session->SetTransferLog(&transferLog);
        d->session->SetScaleMemory(&memory);
        // The session is the context object, so these connections end with it; the lambdas hold d,
        // whose download outlives its session.
        QObject::connect(d->session.get(), &CDownloadSession::progress, d->session.get(),
                         [d, &progress](int done, int total) { progress.OnProgress(*d, done, total); });
        QObject::connect(d->session.get(), &CDownloadSession::finished, d->session.get(),
                         [d, &progress, &finishOne](bool success, int, const QString& reason) {
                             d->success = success;
                             d->reason = reason;
                             progress.OnFinished(*d);
                             finishOne();
                         });
        QObject::connect(d->session.get(), &CDownloadSession::transferLogFailed, d->session.get(),
                         [&command](const QString& message) { PrintError(command, message); });
    }
    // Only the first signal counts; later ones are ignored. Sessions still waiting on their device
    // are interrupted here and again right after their Start.
    QObject::connect(&stopSignals, &CStopSignals::stopped, &loop, [&](int signal) {
        if (stopSignal != 0)
            return;
        stopSignal = signal;
        for (auto& download : downloads)
            download->session->Interrupt(CStopSignals::Describe(signal));
    });
    // Each port opens on a thread of its own: a device server whose connect hangs holds up no other port.
    std::vector<std::thread> openers;
    for (auto& download : downloads) {
        SPortDownload* d = download.get();
        // A scale that holds every row already: its download ends at once, without opening the port.
        if (changesOnly && d->plan.rowsToSend.empty()) {
            QMetaObject::invokeMethod(
                &loop, [d, &startDownload] { startDownload(d); }, Qt::QueuedConnection);
            continue;
        }
        const int baud = request.baudRate;
        // The thread takes d and the rate by value and the loop and startDownload by reference;
        // both stay alive until the threads are joined after the loop.
        openers.emplace_back([d, baud, &loop, &startDownload] {
            d->aheadLine->OpenAhead(d->device, baud);
            // Posted to the loop's thread, so the session never starts on the opening thread.
            QMetaObject::invokeMethod(
                &loop, [d, &startDownload] { startDownload(d); }, Qt::QueuedConnection);
        });
    }
    loop.exec();
    // Every opener has queued its start before the loop can end, but a thread may still be
    // returning; join waits for it.
    for (std::thread& opener : openers)
        opener.join();

    progress.Close();
    // With standard output closed, what it would have said goes to standard error.
    QTextStream out(stopSignal == SIGPIPE ? stderr : stdout);
    bool allSucceeded = true;
    for (const auto& download : downloads) {
        // A port with no session outcome, such as one that had no row to send, counts as a
        // failure.
        allSucceeded = allSucceeded && download->success;
        out << download->device << ": ";
        if (download->success)
            out << "Success\n";
        else
            out << "Fail! " << download->reason << '\n';
        // Filled only by --changes planning; listed even after a success, since a download cannot
        // delete them.
        if (!download->plan.heldNotInTable.empty())
            out << download->device << ": " << HeldNotInTableText(download->plan.heldNotInTable) << '\n';
    }
    out.flush();
    // An interruption decides the exit code before any failure does.
    if (stopSignal != 0)
        return CStopSignals::ExitCode(stopSignal);
    return allSucceeded ? kSuccess : kFailed;
}

} // namespace Cli
