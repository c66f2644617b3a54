#pragma once

#include "download/CDownloadSession.h"
#include "download/ChangesPlan.h"
#include "download/NamedScales.h"
#include "serial/PortDiscovery.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class CGridModel;
class CPluTable;
class CRowChecks;
class CScaleMemory;
class CTransferLog;
class CTransferStates;
class IPrompt;

// Loads the table into every ticked scale of the shop at once, each over a line and a session of its own, and keeps
// for each scale what the panel shows: rows done of all, the time left, the outcome, and what became of each row.
// One scale's failure is its own: the others go on. What each scale's rows did is kept between downloads, so that a
// scale whose download failed can go on where it stopped, under the conditions of a single download.
class CScalesDownload final : public QObject
{
    Q_OBJECT

public:
    enum class EState
    {
        Idle,      // not loaded since the list was set
        Sending,   // its download runs
        Succeeded, // every row went
        Failed,    // the port did not open, or the scale refused or did not answer a row
        Stopped,   // Stop ended it
    };

    // How the downloads of one start run; each scale brings its own port, baud rate and encoding.
    struct SStart
    {
        PortDiscovery::PortList ports; // the system's ports, to find a scale's device by its stable name
        int languageLcid = 0;          // for the "default" encoding
        int retries = 0;
        int ackTimeoutMs = CDownloadSession::kAcknowledgementTimeoutMs;
        bool resume = false;           // a scale whose last download failed part-way goes on there
        bool passOverRejected = false; // rows the scale cannot be sent are listed at the end, not stopped at
        bool changesOnly = false;      // only the rows each scale is not known to hold (see PlanChanges)
    };

    // The grid, table, checks and prompt must outlive this object.
    CScalesDownload(CGridModel& grid, CPluTable& table, const CRowChecks& checks, IPrompt& prompt,
                    QObject* parent = nullptr);
    ~CScalesDownload() override;

    // The lines of the panel, one per scale; a scale still named with the same port keeps what its rows did.
    // Ignored while a download runs.
    void SetScales(const NamedScaleList& scales);
    // Ticks or unticks a scale for the next start, even while others are loading.
    void SetTicked(int line, bool ticked);
    // What each scale holds is written here as the scales acknowledge, and read by a download of changes; null keeps
    // nothing, and a download of changes then sends every row.
    void SetScaleMemory(CScaleMemory* memory);
    // Every session's outcome goes to this log; null keeps none.
    void SetTransferLog(const CTransferLog* log);

    int LineCount() const { return int(m_lines.size()); }
    const SNamedScale& Scale(int line) const;
    NamedScaleList Scales() const;
    EState State(int line) const;
    // Rows behind the download, and the table's rows without the entry row.
    int RowsDone(int line) const;
    int RowsTotal(int line) const;
    // Milliseconds left for a sending scale, from its pace since it started; nothing before its first row is done.
    std::optional<qint64> MsLeft(int line) const;
    // Why it failed or stopped; empty otherwise.
    QString Reason(int line) const;
    const CTransferStates& TransferStates(int line) const;
    const CDownloadSession& Session(int line) const;

    // A download runs, or a line is still closing after its outcome.
    bool IsRunning() const;
    // A download runs.
    bool IsSending() const;
    // The result column of the line: Sending, Success, "Fail!", Stopped, or nothing before its first download.
    QString ResultText(int line) const;
    // The ticked scales whose last download failed part-way and could go on now, as "name (row N)".
    QStringList ResumableScales(const SStart& start) const;
    // What a download of changes would send to each ticked scale, by line, from what each is known to hold.
    std::vector<std::pair<int, SChangesPlan>> PlanChanges(const SStart& start) const;
    // After a download of changes: the PLU Nos. the scale holds that the table lacks.
    const std::vector<int>& HeldNotInTable(int line) const;
    // Starts every ticked scale; false (nothing started) when none is ticked or the table has no row to send.
    bool Start(const SStart& start);
    // Ends every running download at once; each is logged as interrupted, and its line says Stopped.
    void Stop();

    // The pace of a download so far, as the time it will still take: elapsed for done rows, left rows to go.
    static std::optional<qint64> EstimateMsLeft(qint64 elapsedMs, int done, int left);

Q_SIGNALS:
    // Something shown on this line changed.
    void lineChanged(int line);
    // The lines were replaced (SetScales).
    void linesReset();
    // The last running download of a start has ended.
    void finished();
    // A scale's download could not write its line of the transfer log (the message names the log and why).
    void transferLogFailed(const QString& message);

private:
    struct SLine;

    int IndexOf(const SLine* line) const;
    int TableRows(int rowCount) const;
    SDownloadRequest RequestFor(const SLine& line, const SStart& start) const;
    void OnFinished(int line, bool success, const QString& reason);

    CGridModel& m_grid;
    CPluTable& m_table;
    const CRowChecks& m_checks;
    IPrompt& m_prompt;
    const CTransferLog* m_log = nullptr;
    CScaleMemory* m_memory = nullptr;
    std::vector<std::unique_ptr<SLine>> m_lines;
    bool m_stopping = false;
    bool m_starting = false; // Start is starting the scales one after another
};
