/*
 * Runs one download for each ticked scale at the same time and gathers their progress and outcomes
 * into per-line state for a panel. Each SLine owns a port, a line over that port, a
 * CDownloadSession and a CTransferStates that follows the session. SetScales rebuilds the list and
 * keeps lines whose name and port still match. Start plans the changes-only rows from the scale
 * memory when asked, then starts every ticked session. Each session's progress and finished
 * signals update its line and emit lineChanged. finished is emitted once no line is sending and
 * Start has left its loop.
 */
#include "download/CScalesDownload.h"

#include "app/IPrompt.h"
#include "app/Language.h"
#include "app/StringTable.h"
#include "download/CComPortLine.h"
#include "download/CScaleMemory.h"
#include "download/CTransferStates.h"
#include "download/DownloadLabels.h"
#include "download/TextCodePage.h"
#include "plu/CPluTable.h"
#include "serial/CComPort.h"
#include "serial/PortSelection.h"

#include <algorithm>

// One scale of the panel: its line to the scale, its session and what its rows did.
struct CScalesDownload::SLine
{
    SNamedScale scale;
    Portwire::CComPort port;
    // line is built over port, so port must be declared before it: members are initialised in
    // declaration order. session uses line in the same way.
    CComPortLine line{port};
    CDownloadSession session;
    CTransferStates states;
    EState state = EState::Idle;
    int done = 0;
    int total = 0;
    int startDone = 0; // rows behind the download when it started (it went on from a failure)
    bool changesOnly = false;
    std::vector<int> heldNotInTable; // by the last download of changes
    // MsLeft measures elapsed time from here.
    QElapsedTimer sinceStart;
    QString reason;

    // session and states refer to this line's members, and the signal lambdas capture the SLine's
    // address, so an SLine must stay where it is; it lives behind a unique_ptr.
    SLine(const SNamedScale& named, CGridModel& grid, CPluTable& table, const CRowChecks& checks, IPrompt& prompt)
        : scale(named)
        , session(table, line, prompt)
        , states(grid, table, checks, nullptr, CTransferStates::EShown::WhenChosen)
    {
        // Follow ties the transfer states to this session, so they track the rows this session
        // sends.
        states.Follow(session);
    }
};

CScalesDownload::CScalesDownload(CGridModel& grid, CPluTable& table, const CRowChecks& checks, IPrompt& prompt,
                                 QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_table(table)
    , m_checks(checks)
    , m_prompt(prompt)
{
}

CScalesDownload::~CScalesDownload() = default;

void CScalesDownload::SetScales(const NamedScaleList& scales)
{
    // Replacing the lines during a run would destroy sessions that are still sending.
    if (IsRunning())
        return;
    std::vector<std::unique_ptr<SLine>> lines;
    for (const SNamedScale& scale : scales) {
        const auto kept = std::find_if(m_lines.begin(), m_lines.end(), [&scale](const std::unique_ptr<SLine>& line) {
            // A line is kept only when both its name and its port match. It takes its settings,
            // such as ticked, baud rate and encoding, from the new entry, while its session,
            // states and results stay.
            return line && line->scale.name == scale.name && line->scale.port == scale.port;
        });
        if (kept != m_lines.end()) {
            (*kept)->scale = scale;
            lines.push_back(std::move(*kept));
            continue;
        }
        auto line = std::make_unique<SLine>(scale, m_grid, m_table, m_checks, m_prompt);
        line->session.SetTransferLog(m_log);
        // The pointer stays valid because the SLine lives on the heap, and moving the unique_ptr
        // does not move it. IndexOf turns it back into the current index at each signal.
        SLine* added = line.get();
        line->session.SetScaleMemory(m_memory);
        connect(&added->session, &CDownloadSession::progress, this, [this, added](int done, int total) {
            // Changes only: total counts the rows to send, never the entry row.
            added->total = added->changesOnly ? total : TableRows(total);
            // done is clamped to total. Example: progress 5 of 5 on a table whose last row is the
            // entry row gives total 4 and done 4.
            added->done = std::min(done, added->total);
            Q_EMIT lineChanged(IndexOf(added));
        });
        connect(
            &added->session, &CDownloadSession::finished, this,
            [this, added](bool success, int, const QString& reason) { OnFinished(IndexOf(added), success, reason); });
        lines.push_back(std::move(line));
    }
    // Lines that were not matched are destroyed here, with their sessions. linesReset tells views
    // that any index may have changed.
    m_lines = std::move(lines);
    Q_EMIT linesReset();
}

void CScalesDownload::SetScaleMemory(CScaleMemory* memory)
{
    m_memory = memory;
    for (const auto& line : m_lines)
        line->session.SetScaleMemory(memory);
}

std::vector<std::pair<int, SChangesPlan>> CScalesDownload::PlanChanges(const SStart& start) const
{
    std::vector<std::pair<int, SChangesPlan>> plans;
    // The Goods Id code page follows the start's language. Each scale's text code page comes from
    // that scale's encoding, through RequestFor.
    const int goodsIdCodePage = Language::AnsiCodePage(start.languageLcid);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const SLine& line = *m_lines[i];
        if (!line.scale.ticked)
            continue;
        const SDownloadRequest request = RequestFor(line, start);
        // Without a memory, or for a scale the memory does not know, held is nullopt.
        const std::optional<CScaleMemory::Records> held =
            m_memory ? m_memory->Holding(CScaleMemory::ScaleKey(request.portName, request.devicePath)) : std::nullopt;
        plans.emplace_back(int(i), ::PlanChanges(TableRecords(m_table, request.textCodePage, goodsIdCodePage), held));
    }
    return plans;
}

const std::vector<int>& CScalesDownload::HeldNotInTable(int line) const
{
    return m_lines.at(std::size_t(line))->heldNotInTable;
}

void CScalesDownload::SetTransferLog(const CTransferLog* log)
{
    m_log = log;
    for (const auto& line : m_lines)
        line->session.SetTransferLog(log);
}

int CScalesDownload::IndexOf(const SLine* line) const
{
    const auto found = std::find_if(m_lines.begin(), m_lines.end(),
                                    [line](const std::unique_ptr<SLine>& l) { return l.get() == line; });
    // A pointer that is not in the list gives m_lines.size().
    return int(found - m_lines.begin());
}

// Example: with 11 table rows where row 10 is the entry row, 11 becomes 10. A count past the
// table's end, or one whose last counted row is not the entry row, is returned as given.
int CScalesDownload::TableRows(int rowCount) const
{
    // The empty entry row at the end is never sent: the panel counts the rows the user typed.
    return rowCount > 0 && rowCount <= m_table.RowCount() && m_table.IsEntryRow(rowCount - 1) ? rowCount - 1 : rowCount;
}

void CScalesDownload::SetTicked(int line, bool ticked)
{
    m_lines.at(std::size_t(line))->scale.ticked = ticked;
    Q_EMIT lineChanged(line);
}

NamedScaleList CScalesDownload::Scales() const
{
    NamedScaleList scales;
    for (const auto& line : m_lines)
        scales.append(line->scale);
    return scales;
}

const SNamedScale& CScalesDownload::Scale(int line) const
{
    return m_lines.at(std::size_t(line))->scale;
}

CScalesDownload::EState CScalesDownload::State(int line) const
{
    return m_lines.at(std::size_t(line))->state;
}

int CScalesDownload::RowsDone(int line) const
{
    return m_lines.at(std::size_t(line))->done;
}

int CScalesDownload::RowsTotal(int line) const
{
    return m_lines.at(std::size_t(line))->total;
}

std::optional<qint64> CScalesDownload::MsLeft(int line) const
{
    const SLine& l = *m_lines.at(std::size_t(line));
    if (l.state != EState::Sending)
        return std::nullopt;
    // Speed is measured over the rows done since this start, leaving out the startDone rows
    // already behind a resumed download.
    return EstimateMsLeft(l.sinceStart.elapsed(), l.done - l.startDone, l.total - l.done);
}

QString CScalesDownload::Reason(int line) const
{
    return m_lines.at(std::size_t(line))->reason;
}

const CTransferStates& CScalesDownload::TransferStates(int line) const
{
    return m_lines.at(std::size_t(line))->states;
}

const CDownloadSession& CScalesDownload::Session(int line) const
{
    return m_lines.at(std::size_t(line))->session;
}

bool CScalesDownload::IsSending() const
{
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [](const std::unique_ptr<SLine>& line) { return line->state == EState::Sending; });
}

bool CScalesDownload::IsRunning() const
{
    // A session closes its port just after its outcome: until then the line is not free for the next start.
    return IsSending() || std::any_of(m_lines.begin(), m_lines.end(),
                                      [](const std::unique_ptr<SLine>& line) { return line->port.IsOpen(); });
}

QString CScalesDownload::ResultText(int line) const
{
    switch (State(line)) {
    case EState::Idle: return QString();
    case EState::Sending: return LoadString(StringId::ScaleSending);
    case EState::Succeeded: return DownloadLabels::Outcome(true);
    case EState::Failed: return DownloadLabels::Outcome(false);
    case EState::Stopped: return LoadString(StringId::DownloadStopped);
    }
    Q_UNREACHABLE();
}

std::optional<qint64> CScalesDownload::EstimateMsLeft(qint64 elapsedMs, int done, int left)
{
    // Linear estimate: 30000 ms for 10 rows with 20 left gives 60000 ms. No rows done yet, or a
    // negative input, gives no estimate.
    if (done <= 0 || left < 0 || elapsedMs < 0)
        return std::nullopt;
    return elapsedMs * left / done;
}

SDownloadRequest CScalesDownload::RequestFor(const SLine& line, const SStart& start) const
{
    SDownloadRequest request;
    // A scale is named by its device's stable name, as the port selector lists it, or by a path or tcp:// address.
    const int listed = PortSelection::IndexOfName(start.ports, line.scale.port);
    request.devicePath = listed >= 0 ? start.ports.at(listed).devicePath : line.scale.port;
    request.portName = listed >= 0 ? PortDiscovery::StableNameOf(start.ports.at(listed)) : line.scale.port;
    request.baudRate = line.scale.baudRate;
    request.textCodePage = TextCodePageForEncoding(line.scale.encodingIndex, start.languageLcid);
    request.retries = start.retries;
    request.passOverRejected = start.passOverRejected;
    return request;
}

QStringList CScalesDownload::ResumableScales(const SStart& start) const
{
    QStringList scales;
    for (const auto& line : m_lines) {
        // Only ticked lines are asked, and only a resume row past the first counts. The note shows
        // rows counted from one, so resume row 4 is listed as row 5.
        const int row = line->scale.ticked ? line->states.ResumeRowFor(RequestFor(*line, start)) : -1;
        if (row > 0)
            scales << QStringLiteral("%1 (%2)")
                          .arg(line->scale.name, MessageString(StringId::ScaleRowNumber))
                          .arg(row + 1);
    }
    return scales;
}

bool CScalesDownload::Start(const SStart& start)
{
    // A start is refused while any port is still open, even when every line already has its
    // outcome.
    if (IsRunning())
        return false;
    if (std::none_of(m_lines.begin(), m_lines.end(), [](const auto& line) { return line->scale.ticked; })) {
        m_prompt.ShowMessage(ApplicationCaption(), MessageString(StringId::NoScaleTicked), IPrompt::EIcon::Information);
        return false;
    }
    // Said once, not by each scale's session.
    if (m_table.RowCount() <= 1) {
        m_prompt.ShowMessage(ApplicationCaption(), LoadString(StringId::NoData), IPrompt::EIcon::Information);
        return false;
    }
    // Cleared before any session starts, so an earlier Stop does not turn this run's failures into
    // Stopped.
    m_stopping = false;
    std::vector<std::pair<int, SChangesPlan>> plans;
    // Every plan is made before any session starts, so each plan reads the memory as it was before
    // this run writes to it.
    if (start.changesOnly)
        plans = PlanChanges(start);
    // A session may finish inside its own Start. m_starting holds back finished until the loop is
    // over.
    m_starting = true;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        SLine& line = *m_lines[i];
        if (!line.scale.ticked)
            continue;
        SDownloadRequest request = RequestFor(line, start);
        // A negative resume row is taken as row 0.
        request.firstRow = start.resume ? std::max(0, line.states.ResumeRowFor(request)) : 0;
        line.changesOnly = start.changesOnly;
        line.heldNotInTable.clear();
        if (start.changesOnly) {
            const auto plan =
                std::find_if(plans.begin(), plans.end(), [i](const auto& p) { return p.first == int(i); });
            request.changesOnly = true;
            // Changes only ignores any resume row; the plan's list gives the rows.
            request.firstRow = 0;
            request.rows = plan->second.rowsToSend;
            line.heldNotInTable = plan->second.heldNotInTable;
        }
        line.port.SetPorts(start.ports);
        line.session.SetAcknowledgementTimeoutMs(start.ackTimeoutMs);
        line.state = EState::Sending;
        line.reason.clear();
        // total and done are set before Start, so the counts are right even when the session
        // finishes at once. Example: resuming at row 40 of 100 typed rows gives done 40, startDone
        // 40 and total 100.
        line.total = start.changesOnly ? int(request.rows.size()) : TableRows(m_table.RowCount());
        line.done = start.changesOnly ? 0 : std::min(request.firstRow, line.total);
        line.startDone = line.done;
        line.sinceStart.start();
        Q_EMIT lineChanged(int(i));
        // The outcome may come at once, through finished().
        const CDownloadSession::EStart started = line.session.Start(request);
        // The state check keeps an outcome that OnFinished already set during Start. Only a
        // refusal that brought no outcome becomes Failed, with the session's start failure as the
        // reason.
        if (started != CDownloadSession::EStart::Started && line.state == EState::Sending) {
            line.state = EState::Failed;
            line.reason = line.session.StartFailure();
            Q_EMIT lineChanged(int(i));
        }
    }
    m_starting = false;
    // When every start failed or finished at once, finished is emitted here, once, because
    // OnFinished held it back while m_starting was set.
    if (!IsSending())
        Q_EMIT finished();
    return true;
}

void CScalesDownload::Stop()
{
    // Set before the interrupts, so each interrupted line's OnFinished reports Stopped instead of
    // Failed.
    m_stopping = true;
    for (const auto& line : m_lines) {
        if (line->state == EState::Sending)
            line->session.Interrupt(MessageString(StringId::StoppedByUser));
    }
}

void CScalesDownload::OnFinished(int index, bool success, const QString& reason)
{
    SLine& line = *m_lines.at(std::size_t(index));
    // Any failure reads as Stopped once Stop was called in this run, whatever its reason.
    line.state = success ? EState::Succeeded : m_stopping ? EState::Stopped : EState::Failed;
    line.reason = success ? QString() : reason;
    // Success fills the bar, whatever count the last progress signal gave.
    if (success)
        line.done = line.total;
    Q_EMIT lineChanged(index);
    if (!IsSending() && !m_starting)
        Q_EMIT finished();
}
