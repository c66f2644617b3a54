#pragma once

#include "download/TransferState.h"
#include "grid/IRowMarks.h"
#include "plu/PluLayout.h"

#include <QString>

#include <QObject>

#include <optional>
#include <unordered_map>

class CDownloadSession;
class CGridModel;
class CPluTable;
class CRowChecks;
struct SDownloadRequest;

// What the downloads did with each row: acknowledged, refused, no answer, or not sent. The grid shows it as the
// row's mark, and a download that failed can go on at the row it stopped at. A row's state goes when its cells
// change; all states go when the rows are replaced (New, Import) or the layout changes. States follow their rows
// when the rows are sorted.
class CTransferStates final : public QObject, public IRowMarks
{
    Q_OBJECT

public:
    // Whether the grid shows these states from the start, or only once ShowOnGrid chooses them (one scale's states
    // among several).
    enum class EShown
    {
        OnGrid,
        WhenChosen,
    };

    // checks tells which rows a download sends; both it and the grid must outlive this object.
    CTransferStates(CGridModel& grid, const CPluTable& table, const CRowChecks& checks, QObject* parent = nullptr,
                    EShown shown = EShown::OnGrid);
    ~CTransferStates() override;

    // The grid's row marks become these states.
    void ShowOnGrid() const;
    bool IsShown() const;

    // Takes the states from every download of the session.
    void Follow(const CDownloadSession& session);

    std::optional<ETransferState> State(int row) const;
    // The row the last download failed at, when the next one may go on there: every row before it that a download
    // would send is acknowledged and unchanged since, and there is at least one. -1 otherwise.
    int ResumeRow() const;
    // The same for a download about to start: only one to the same port (by its stable name), at the same baud rate,
    // with the same layout and code page can go on where the last one failed; any other starts from the first row.
    int ResumeRowFor(const SDownloadRequest& next) const;
    // The port the last download failed on, as the question names it.
    const QString& FailedPort() const { return m_failedLine.device; }
    // Every row a download would send is acknowledged and unchanged since, and there is at least one: the scale
    // holds the whole table.
    bool AllAcknowledged() const;
    void Clear();

    // IRowMarks
    std::optional<SRowMark> RowMark(int row) const override;

private:
    void OnStarted(int firstRow, int rowCount);
    void OnRowTransferred(int row, ETransferState state);
    void OnFinished(bool success, int failedRow, const SDownloadRequest& request);
    void OnCellsChanged(int firstRow, int lastRow);

    // The line and the layout of a download: a failed one can go on only on the same.
    struct SLine
    {
        QString port; // the stable name, else the device
        QString device;
        int baudRate = 0;
        int textCodePage = 0;
        EPluMode pluMode = EPluMode::Counting;
        ELimitMode limitMode = ELimitMode::Off;
    };
    SLine LineOf(const SDownloadRequest& request) const;
    // Repaints the marks of these rows while the grid shows these states.
    void NotifyMarksChanged(int firstRow, int lastRow);

    CGridModel& m_grid;
    const CPluTable& m_table;
    const CRowChecks& m_checks;
    SLine m_startedLine; // of the download under way, or the last one
    SLine m_failedLine;
    std::unordered_map<quint64, ETransferState> m_states; // by row id
    quint64 m_failedRowId = 0;                            // 0 when the last download did not fail at a row
};
