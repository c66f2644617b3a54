#include "download/CDownloadSession.h"

#include "app/IPrompt.h"
#include "app/Language.h"
#include "app/StringTable.h"
#include "download/CScaleMemory.h"
#include "download/CTransferLog.h"
#include "download/ISerialLine.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "serial/PromptWakeUps.h"

#include <algorithm>
#include <numeric>

CDownloadSession::CDownloadSession(CPluTable& table, ISerialLine& line, IPrompt& prompt, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_line(line)
    , m_prompt(prompt)
{
    m_ackTimer.setSingleShot(true);
    // A coarse timer may fire 5% early, at 2850 ms: the scale's 3 s are meant to the millisecond.
    m_ackTimer.setTimerType(Qt::PreciseTimer);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(1);
    connect(&m_ackTimer, &QTimer::timeout, this, &CDownloadSession::OnAcknowledgementTimeout);
    connect(&m_closeTimer, &QTimer::timeout, this, &CDownloadSession::ClosePort);
    // Emitted on the receive thread; the queued connection runs the member on this object's thread, in order.
    connect(this, &CDownloadSession::lineEventsQueued, this, &CDownloadSession::TakeLineEvents, Qt::QueuedConnection);
}

CDownloadSession::~CDownloadSession()
{
    // A download cut short by closing its owner (the window) still leaves its line in the log.
    if (m_running && !m_ended && m_log) {
        STransferEntry entry = LogEntry(false, std::min(m_rowCursor, m_rowCount - 1), QString());
        entry.interrupted = true;
        m_log->Append(entry);
    }
    // Stops the receive thread before the parser it calls goes away.
    ClosePort();
}

CDownloadSession::EStart CDownloadSession::Start(const SDownloadRequest& request)
{
    if (m_running || m_line.IsOpen())
        return EStart::AlreadyRunning;
    m_startFailure.clear();
    if (m_table.RowCount() <= 1) {
        m_prompt.ShowMessage(ApplicationCaption(), LoadString(StringId::NoData), IPrompt::EIcon::Information);
        return EStart::NoData;
    }
    m_request = request;
    m_startedAt = QDateTime::currentDateTimeUtc();
    m_rowCount = m_table.RowCount();
    ChooseRows(request);
    m_recordsSent = 0;
    m_recordsAcknowledged = 0;
    m_retriesMade = 0;
    m_rejectedRows.clear();
    m_memoryKey = CScaleMemory::ScaleKey(request.portName, request.devicePath);
    if (request.changesOnly && m_rows.empty())
        return FinishWithoutSending();
    QString error;
    if (!m_line.Open(request.devicePath, request.baudRate, &error)) {
        if (error.isEmpty())
            return RefuseStart(EStart::PortNotOpened, m_line.OpenFailureReason());
        m_prompt.ShowMessage(ApplicationCaption(), error, IPrompt::EIcon::Error);
        ClosePort();
        return RefuseStart(EStart::SerialError, error);
    }
    // The receive thread resets its parser when the first delivery of this generation comes: the
    // parser is never touched from here, even by bytes that arrive between the open and now.
    ++m_generation;
    m_line.SetReceiver(this);
    if (!m_promptWakeUps)
        m_promptWakeUps = std::make_unique<PromptWakeUps::CRequest>();

    m_running = true;
    m_retries = std::max(0, request.retries);
    m_retriesLeft = 0;
    Q_EMIT started(m_rowCursor, m_rowCount);
    Q_EMIT progress(m_rowIndex, RowsToVisit());
    m_textCodePage = unsigned(request.textCodePage);
    // Every record of one download uses the same code page for Goods Id.
    m_goodsIdCodePage = Language::AnsiCodePage(Language::LanguageInForce());
    m_baudRate = request.baudRate;
    m_pacedLine = m_line.IsPacedByBaudRate();
    m_recordInFlight = false;
    m_sendings.clear();
    m_answers = 0;
    m_slowestAnswer = Clock::duration::zero();
    m_recordBytes.clear();
    m_previousRecord.clear();
    m_linesAnswered = 0;
    m_echoes = 0;
    m_sentAny = false;
    m_ended = false;
    m_prepared = SPreparedRecord();

    // Every row to visit was rejected and passed over: nothing goes out, and the outcome lists them now.
    if (!SendPluRecord() && !m_ended && m_rowCursor >= m_rowCount && !m_rejectedRows.empty()) {
        FinishAtEnd();
        return EStart::Started;
    }
    if (!m_ended) {
        m_ackTimer.start(m_ackTimeoutMs);
        PrepareNextRecord();
    }
    return EStart::Started;
}

void CDownloadSession::ChooseRows(const SDownloadRequest& request)
{
    m_rows.clear();
    m_rowIndex = 0;
    if (request.changesOnly) {
        for (const int row : request.rows) {
            if (row >= 0 && row < m_rowCount)
                m_rows.push_back(row);
        }
        std::sort(m_rows.begin(), m_rows.end());
        m_rows.erase(std::unique(m_rows.begin(), m_rows.end()), m_rows.end());
    } else {
        m_rows.resize(std::size_t(m_rowCount));
        std::iota(m_rows.begin(), m_rows.end(), 0);
        m_rowIndex = std::clamp(request.firstRow, 0, m_rowCount);
    }
    m_rowCursor = RowAt(m_rowIndex);
}

int CDownloadSession::RowAt(int index) const
{
    return index < RowsToVisit() ? m_rows[std::size_t(index)] : m_rowCount;
}

void CDownloadSession::Advance()
{
    ++m_rowIndex;
    m_rowCursor = RowAt(m_rowIndex);
}

CDownloadSession::EStart CDownloadSession::FinishWithoutSending()
{
    // Every row is already in the scale: the port is not even opened, and the log says that nothing went.
    m_running = true;
    m_ended = false;
    m_rowCursor = m_rowCount;
    Q_EMIT started(m_rowCursor, m_rowCount);
    Q_EMIT progress(0, 0);
    Finish(true, -1, QString());
    return EStart::Started;
}

CDownloadSession::EStart CDownloadSession::RefuseStart(EStart outcome, const QString& reason)
{
    m_startFailure = reason;
    WriteLog(LogEntry(false, -1, reason));
    return outcome;
}

void CDownloadSession::Interrupt(const QString& why)
{
    if (!m_running || m_ended)
        return;
    const int row = std::min(m_rowCursor, m_rowCount - 1);
    if (m_recordInFlight)
        Q_EMIT rowTransferred(row, ETransferState::NoAnswer);
    m_ended = true;
    m_recordInFlight = false;
    ClosePort();
    STransferEntry entry = LogEntry(false, row, why);
    entry.interrupted = true;
    WriteLog(entry);
    Q_EMIT finished(false, row, MessageString(StringId::DownloadInterrupted).arg(row + 1).arg(m_rowCount).arg(why));
}

SPluRecord CDownloadSession::RecordAt(int row)
{
    const QVector<QString> cells = m_table.RowTexts(row);
    const EPluMode pluMode = m_table.PluMode();
    const ELimitMode limitMode = m_table.LimitMode();
    if (m_prepared.row == row && m_prepared.pluMode == pluMode && m_prepared.limitMode == limitMode &&
        m_prepared.cells == cells) {
        m_prepared.row = -1;
        return std::move(m_prepared.record);
    }
    return BuildPluRecord(cells, pluMode, limitMode, m_textCodePage, m_goodsIdCodePage);
}

void CDownloadSession::PrepareNextRecord()
{
    m_prepared = SPreparedRecord();
    const EPluMode pluMode = m_table.PluMode();
    const ELimitMode limitMode = m_table.LimitMode();
    // Rows without PLU No. or value are quick to pass over again when the acknowledgement comes.
    for (int index = m_rowIndex + 1; index < RowsToVisit(); ++index) {
        const int row = m_rows[std::size_t(index)];
        QVector<QString> cells = m_table.RowTexts(row);
        SPluRecord record = BuildPluRecord(cells, pluMode, limitMode, m_textCodePage, m_goodsIdCodePage);
        if (record.IsSkipped())
            continue;
        m_prepared = {row, std::move(cells), pluMode, limitMode, std::move(record)};
        return;
    }
}

bool CDownloadSession::SendPluRecord()
{
    for (;;) {
        if (m_rowCursor >= m_rowCount)
            return false;
        const SPluRecord record = RecordAt(m_rowCursor);
        switch (record.outcome) {
        case EPluRecordOutcome::Skipped: Advance(); continue;
        case EPluRecordOutcome::Rejected:
            Q_EMIT rowTransferred(m_rowCursor, ETransferState::NotSent);
            if (m_request.passOverRejected) {
                m_rejectedRows.push_back({m_rowCursor, record.reason});
                Advance();
                continue;
            }
            // Nothing goes out, so no answer can come: the download ends here and names the row.
            Fail(m_rowCursor, MessageString(StringId::DownloadRowRejected).arg(m_rowCursor + 1).arg(record.reason));
            return false;
        case EPluRecordOutcome::Sendable:
            m_retriesLeft = m_retries;
            m_sendings.clear();
            m_answers = 0;
            m_previousRecord = m_recordBytes;
            m_recordPlu = record.pluNumber >= 0 && record.pluNumber <= kHighestPluNumber ? int(record.pluNumber) : -1;
            // Until the scale acknowledges it, the scale may hold this record or the one before.
            if (m_memory && m_recordPlu >= 0)
                m_memory->RecordSending(m_memoryKey, m_recordPlu);
            return WriteRecord(record.bytes);
        }
    }
}

bool CDownloadSession::WriteRecord(const QByteArray& bytes)
{
    QString error;
    const Clock::time_point writtenAt = Clock::now();
    m_sendings.push_back({writtenAt, writtenAt + LineTime(int(bytes.size()))});
    m_recordInFlight = true;
    m_recordBytes = bytes;
    if (!m_line.Write(bytes, &error)) {
        m_prompt.ShowMessage(ApplicationCaption(), error, IPrompt::EIcon::Error);
        Q_EMIT rowTransferred(m_rowCursor, ETransferState::NotSent);
        Fail(m_rowCursor, MessageString(StringId::DownloadRowNotSent).arg(m_rowCursor + 1).arg(error));
        return false;
    }
    m_sentAny = true;
    ++m_recordsSent;
    return true;
}

// ---- receive thread ----

void CDownloadSession::OnReceive(const char* bytes, int count)
{
    const Clock::time_point receivedAt = Clock::now();
    const quint64 generation = m_generation.load();
    if (m_parserGeneration != generation) {
        m_parser.Reset();
        m_parserGeneration = generation;
    }
    std::vector<QByteArray> lines;
    m_parser.Feed(bytes, count, lines);
    for (QByteArray& line : lines)
        PostLineEvent({generation, false, std::move(line), receivedAt});
}

void CDownloadSession::OnConnectionLost()
{
    PostLineEvent({m_generation.load(), true, QByteArray(), Clock::now()});
}

void CDownloadSession::PostLineEvent(const SLineEvent& event)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(m_lineEventsMutex);
        wasEmpty = m_lineEvents.empty();
        m_lineEvents.push_back(event);
    }
    // One wake-up takes all the events queued until it runs: a line that floods the program with lines
    // does not flood its event queue as well.
    if (wasEmpty)
        Q_EMIT lineEventsQueued();
}

// ---- owner's thread ----

void CDownloadSession::TakeLineEvents()
{
    std::vector<SLineEvent> events;
    {
        std::lock_guard<std::mutex> lock(m_lineEventsMutex);
        events.swap(m_lineEvents);
    }
    for (const SLineEvent& event : events) {
        if (event.lost)
            OnLineLost(event.generation);
        else
            OnLine(event);
    }
}

void CDownloadSession::OnLine(const SLineEvent& event)
{
    if (!m_running || event.generation != m_generation.load() || m_ended)
        return;
    if (IsEcho(event.line)) {
        ++m_echoes;
        m_line.Note(QStringLiteral("a line repeats the record sent (an echo); it is no answer and is passed over"));
        return;
    }
    const CAckParser::EVerdict verdict = CAckParser::Judge(event.line);
    if (verdict == CAckParser::EVerdict::None)
        return;
    ++m_linesAnswered;
    if (AnswersNextSending(event))
        OnAnswer(verdict, event);
}

bool CDownloadSession::IsEcho(const QByteArray& line) const
{
    return (!m_recordBytes.isEmpty() && CAckParser::RepeatsRecord(line, m_recordBytes)) ||
           (!m_previousRecord.isEmpty() && CAckParser::RepeatsRecord(line, m_previousRecord));
}

bool CDownloadSession::AnswersNextSending(const SLineEvent& answer) const
{
    if (!m_recordInFlight || m_answers >= int(m_sendings.size()))
        return false;
    const SSending& sending = m_sendings[std::size_t(m_answers)];
    // Whatever arrived before the record went out (the rest of an earlier answer's burst, say) cannot answer it.
    if (answer.receivedAt < sending.writtenAt)
        return false;
    if (!m_pacedLine)
        return true;
    // The record's bytes, then the answer's, take their time on the line: an answer that comes sooner was
    // sent before the scale had the record, and answers something else.
    return answer.receivedAt >= sending.answerableAt + LineTime(int(answer.line.size()));
}

CDownloadSession::Clock::duration CDownloadSession::LineTime(int bytes) const
{
    if (m_baudRate <= 0)
        return Clock::duration::zero();
    // 10 bits a byte: start bit, 8 data bits, stop bit.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(qint64(bytes) * 10 * 1000000000 / m_baudRate));
}

void CDownloadSession::OnAnswer(CAckParser::EVerdict verdict, const SLineEvent& answer)
{
    const SSending& sending = m_sendings[std::size_t(m_answers)];
    m_slowestAnswer = std::max(m_slowestAnswer, answer.receivedAt - sending.writtenAt);
    if (verdict == CAckParser::EVerdict::Refused) {
        // A refusal stands, whatever an earlier sending's answer said: the scale may not hold the record.
        const bool disagreeing = m_answers > 0;
        m_ackTimer.stop();
        Q_EMIT rowTransferred(m_rowCursor, ETransferState::Refused);
        Fail(m_rowCursor, MessageString(disagreeing ? StringId::DownloadAnswersDisagree : StringId::DownloadRowRefused)
                              .arg(m_rowCursor + 1));
        return;
    }
    ++m_answers;
    if (m_answers == int(m_sendings.size())) {
        OnRecordAcknowledged();
        return;
    }
    // The record went out more than once: the answers still due belong to it, not to the next record. They are
    // waited for until the line has stayed quiet, since the last sending and the last answer, for the time-out and
    // the slowest answer so far: a scale that takes the sendings one after the other answers within that.
    const Clock::time_point quietFrom = std::max(m_sendings.back().writtenAt, answer.receivedAt);
    const Clock::time_point quietUntil = quietFrom + std::chrono::milliseconds(m_ackTimeoutMs) + m_slowestAnswer;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(quietUntil - Clock::now()).count();
    m_ackTimer.start(int(std::max<qint64>(0, qint64(left) + 1)));
}

void CDownloadSession::OnRecordAcknowledged()
{
    m_recordInFlight = false;
    ++m_recordsAcknowledged;
    if (m_memory && m_recordPlu >= 0)
        m_memory->RecordAcknowledged(m_memoryKey, m_recordPlu, m_recordBytes);
    Q_EMIT rowTransferred(m_rowCursor, ETransferState::Acknowledged);
    // The order is fixed: the time-out starts again before the next record goes out.
    m_ackTimer.start(m_ackTimeoutMs);
    Advance();
    SendPluRecord();
    if (m_ended)
        return;
    if (m_rowCursor < m_rowCount) {
        Q_EMIT progress(m_rowIndex, RowsToVisit());
        PrepareNextRecord();
        return;
    }
    FinishAtEnd();
}

void CDownloadSession::FinishAtEnd()
{
    m_ackTimer.stop();
    if (!m_rejectedRows.empty()) {
        QStringList rejected;
        for (const SRejectedRow& row : m_rejectedRows)
            rejected << MessageString(StringId::DownloadRowRejected).arg(row.row + 1).arg(row.reason);
        Fail(-1, MessageString(StringId::DownloadRowsPassedOver).arg(rejected.join(QStringLiteral("; "))));
        return;
    }
    // The scale took every row of the table, from the first: it holds the whole table now.
    if (m_memory && !m_request.changesOnly && m_request.firstRow <= 0)
        m_memory->RecordFullLoad(m_memoryKey);
    Finish(true, -1, QString());
}

void CDownloadSession::OnLineLost(quint64 generation)
{
    if (!m_running || generation != m_generation.load() || m_ended)
        return;
    m_ackTimer.stop();
    if (m_recordInFlight)
        Q_EMIT rowTransferred(m_rowCursor, ETransferState::NoAnswer);
    Fail(m_rowCursor < m_rowCount ? m_rowCursor : -1,
         MessageString(StringId::DownloadDisconnected).arg(m_rowCursor + 1));
}

void CDownloadSession::OnAcknowledgementTimeout()
{
    if (!m_running || m_ended)
        return;
    // An answer that came before the time-out, or comes before the record goes out again, still judges the record.
    TakeLineEvents();
    if (m_ended || m_ackTimer.isActive())
        return;
    if (m_recordInFlight && m_answers > 0) {
        // Acknowledged, and the answers to its other sendings did not come while the line stayed quiet.
        OnRecordAcknowledged();
        return;
    }
    if (m_recordInFlight && m_retriesLeft > 0) {
        // The answer may have been lost on the line; the scale stores the same record again harmlessly.
        --m_retriesLeft;
        ++m_retriesMade;
        m_ackTimer.start(m_ackTimeoutMs);
        WriteRecord(m_recordBytes);
        return;
    }
    QString reason;
    int row = m_rowCursor;
    if (!m_sentAny) {
        row = -1;
        reason = MessageString(StringId::DownloadNothingSendable);
    } else {
        if (m_recordInFlight)
            Q_EMIT rowTransferred(row, ETransferState::NoAnswer);
        reason = NoAnswerReason(row);
    }
    // The time-out closes the port at once.
    Fail(row, reason);
    ClosePort();
}

QString CDownloadSession::NoAnswerReason(int row) const
{
    // A line that gives back every record and never an answer has no scale on it, or the scale is off.
    if (m_echoes > 0 && m_linesAnswered == 0)
        return MessageString(StringId::DownloadOnlyEchoes).arg(row + 1);
    return MessageString(StringId::DownloadNoAnswer)
        .arg(row + 1)
        .arg(Language::MessageLocale().toString(m_ackTimeoutMs / 1000.0));
}

void CDownloadSession::Fail(int row, const QString& reason)
{
    Finish(false, row, reason);
}

void CDownloadSession::Finish(bool success, int failedRow, const QString& reason)
{
    m_ended = true;
    m_recordInFlight = false;
    m_ackTimer.stop();
    WriteLog(LogEntry(success, failedRow, reason));
    m_closeTimer.start();
    Q_EMIT finished(success, failedRow, reason);
}

STransferEntry CDownloadSession::LogEntry(bool success, int failedRow, const QString& reason) const
{
    STransferEntry entry;
    entry.startedAt = m_startedAt;
    entry.port = m_request.portName.isEmpty() ? m_request.devicePath : m_request.portName;
    entry.device = m_request.devicePath;
    entry.baudRate = m_request.baudRate;
    const bool pricing = m_table.PluMode() == EPluMode::Pricing;
    entry.layout = pricing ? QStringLiteral("pricing") : QStringLiteral("counting");
    entry.textCodePage = m_request.textCodePage;
    entry.changesOnly = m_request.changesOnly;
    entry.recordsSent = m_recordsSent;
    entry.recordsAcknowledged = m_recordsAcknowledged;
    entry.retries = m_retriesMade;
    entry.success = success;
    entry.failedRow = failedRow;
    entry.rowCount = m_rowCount;
    entry.reason = reason;
    entry.durationMs = m_startedAt.msecsTo(QDateTime::currentDateTimeUtc());
    return entry;
}

void CDownloadSession::WriteLog(const STransferEntry& entry)
{
    if (!m_log)
        return;
    QString error;
    if (!m_log->Append(entry, &error))
        Q_EMIT transferLogFailed(MessageString(StringId::TransferLogNotWritten).arg(m_log->Path(), error));
}

void CDownloadSession::ClosePort()
{
    m_closeTimer.stop();
    m_ackTimer.stop();
    // Closing stops the receive thread first; it never waits for this thread, so this returns.
    m_line.Close();
    m_running = false;
    ++m_generation;
    m_promptWakeUps.reset();
}
