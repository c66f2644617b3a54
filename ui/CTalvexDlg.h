#pragma once

#include "download/CComPortLine.h"
#include "download/CDownloadSession.h"
#include "download/CRowChecks.h"
#include "download/CScaleMemory.h"
#include "download/CScalesDownload.h"
#include "download/CTransferLog.h"
#include "download/CTransferStates.h"
#include "exchange/ExchangeCommands.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "plu/CTableKeeper.h"
#include "serial/CComPort.h"
#include "serial/PortDiscovery.h"
#include "serial/PortOpenFailure.h"
#include "ui/CLayoutManager.h"
#include "ui/CTableUndo.h"
#include "ui/grid/CGridViewModel.h"

#include <functional>
#include <memory>
#include <optional>

#include <QStringList>
#include <QWidget>

class CMFCListCtrlEx;
class IFileOpener;
class CPortSelector;
class CScalesPanel;
class IFileDialogs;
class IImportColumnsDialog;
class CSettings;
class CToolBarEx;
class IPrompt;
class IRelauncher;
class QComboBox;
class QLabel;
class QToolButton;

// A port the program brings along itself (the demo mode's simulated scale): offered as the last port
// and selected; it is told each layout the table enters, so that it reads records as they are sent.
struct SProvidedPort
{
    PortDiscovery::SPortEntry entry;
    std::function<void(EPluMode pluMode, ELimitMode limitMode)> followLayout;
};

// What the command line asks of the window.
struct SWindowOptions
{
    QStringList serialDevices; // offered after the system's serial ports (tcp:// device servers too)
    std::optional<SProvidedPort> providedPort;
    // Reads the machine's ports with the extra devices after them; empty: the system's list. Tests give their own.
    std::function<PortDiscovery::PortList(const QStringList& extraDevices)> discoverPorts;
    // Where the window keeps its working table between runs; empty: it keeps none.
    QString keptTableFolder;
    // The kept table a restart hands over (restored without a question).
    QString handedOverTable;
};

// The program's only window: the toolbar on top, the port, baud and encoding selectors with the
// progress label in one line below it, and the grid filling the rest. It dispatches the numeric
// commands of the toolbar and its menus.
class CTalvexDlg : public QWidget
{
    Q_OBJECT

public:
    CTalvexDlg(CSettings& settings, IPrompt& prompt, IRelauncher& relauncher, QStringList restartArguments,
               const SWindowOptions& options = {}, QWidget* parent = nullptr);
    ~CTalvexDlg() override;

    // The fixed entries of the baud and encoding selectors, in selector order.

    // Import's and Export's dialogs; the desktop's own unless a test sets others.
    void SetFileDialogs(IFileDialogs* dialogs);
    // Import's dialog of a file's columns; the window's own unless a test sets another.
    void SetImportColumnsDialog(IImportColumnsDialog* dialog);
    // What opens the transfer log; the desktop unless a test sets another.
    void SetFileOpener(IFileOpener* opener);
    // Start-up: restores the table a restart handed over, or offers the one a window left behind when it did not
    // close normally (a crash, a kill, a power cut).
    void OfferKeptTable();
    // Imports a file given on the command line, as Import does after its dialog (asking first when a restored
    // table holds unexported changes).
    bool ImportFile(const QString& path);

    // Runs a numeric command as the toolbar and its menus send it; false when the ID is not handled.
    bool OnCommand(int commandId);

    bool IsRestartPending() const { return m_restartPending != 0; }

    // Fills the port selector and selects the stored PORT entry; a stored index without an entry
    // leaves no entry selected.
    void SetPortEntries(const QStringList& entries);
    // Reads the ports again (the selector's list opens, a download starts), keeping the selection on the chosen
    // device wherever it is now listed, and on no entry while that device is absent.
    void RefreshPorts();
    int PortIndex() const;
    int BaudIndex() const;
    int EncodingIndex() const;
    void SetProgressText(const QString& text);

    // Check marks of the Setting menu: exactly one of Pricing (mode 0) and Counting (otherwise),
    // and Lim when the limit mode is not 0.
    void SetModeChecks(EPluMode pluMode, ELimitMode limitMode);

    // 1 after a row was completed since the last export: closing and restarting ask first.
    int UnexportedChanges() const { return m_table.UnexportedChanges(); }
    void SetUnexportedChanges(int value) { m_table.SetUnexportedChanges(value); }

    CToolBarEx& ToolBar() { return *m_toolBar; }
    // Its entries are read once the window has been drawn (RefreshPorts reads them at once).
    QComboBox& PortSelector();
    bool ArePortsRead() const { return m_portsRead; }
    QComboBox& BaudSelector() { return *m_baudSelector; }
    QComboBox& EncodingSelector() { return *m_encodingSelector; }
    QLabel& ProgressLabel() { return *m_progressLabel; }
    // How many rows a download would now reject, send with warnings and send as repeats, and the button that
    // goes to the next marked cell (F8).
    QLabel& MarkCounts() { return *m_markCounts; }
    QToolButton& NextMarkButton() { return *m_nextMark; }
    CMFCListCtrlEx& GridView() { return *m_gridView; }
    CGridModel& Grid() { return m_grid; }
    CPluTable& Table() { return m_table; }
    QUndoStack& UndoStack() { return m_undo.Stack(); }
    CTableKeeper& Keeper() { return m_keeper; }
    const CRowChecks& RowChecks() const { return m_rowChecks; }
    const CTransferStates& TransferStates() const { return m_transferStates; }
    const CTransferLog& TransferLog() const { return m_transferLog; }
    CDownloadSession& Download() { return m_download; }
    // The download to the shop's named scales, and its panel (shown by its command or when it starts).
    CScalesDownload& ScalesDownload() { return m_scales; }
    CScaleMemory& ScaleMemory() { return m_scaleMemory; }
    CScalesPanel& ScalesPanel() { return *m_scalesPanel; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateToolBar();
    void CreateSelectorsAndGrid();
    // Reads the ports and selects the stored PORT entry (once the window has been drawn, or when the ports are
    // wanted before that).
    void FillPortSelector();
    void ConnectTableAndDownload();
    void PlaceControls();
    void ShowMarkCounts();
    void FitMarkCounts();
    // The column widths the user left in the layout in force are kept in the settings, and given back when the
    // layout is entered again.
    void SaveColumnWidths();
    void RestoreColumnWidths();

    // With unexported changes: Export..., Close without exporting or Cancel; true when the window may go.
    bool ConfirmClose();
    void OnLanguageCommand(int lcid);
    // The language restart: keeps the table and hands it to the new process; false when the window stays.
    bool Restart();
    void ShowAbout();

    // Undo, redo, insert and delete rows: window shortcuts and the grid's context menu.
    void CreateEditActions();
    // Every selected row goes, after one question that says how many; "Unselected" when none is selected.
    void DeleteSelectedRows();
    // An empty entry row at the current row's place (at the end without a current row).
    void InsertRowHere();
    // askColumns: the import dialog whatever the file's titles say.
    void OnImport(bool askColumns);
    SImportColumnsHelp ImportColumnsHelp(bool askColumns);
    // True when the table was written to a file.
    bool OnExport();
    void KeptTableFailed(const QString& path, const QString& reason);
    // A file was imported or exported: the table's source and the first of the recent files.
    void FileUsed(const QString& path);
    // The Import button's menu: the recent files, each with its command.
    void FillRecentFilesMenu();
    // Every row, or only the rows the chosen port's scale is not known to hold.
    void OnDownload(bool changesOnly = false);
    // Fills in where the download starts (asking after a failure), how it retries and waits, and the port's name;
    // false when the user cancelled.
    bool PrepareDownload(SDownloadRequest& request, bool changesOnly);
    // Says what a download of changes sends to the chosen port and sets its rows; false when the user cancels.
    bool PlanChangesFor(SDownloadRequest& request);
    // Rows that would stop the download: goes to the first (false), or has the download pass over them (passOver).
    // False when no download should start.
    bool AskAboutRejectedRows(bool* passOver, int firstRow);
    void OnDownloadProgress(int done, int total);
    void OnDownloadFinished(bool success, int failedRow, const QString& reason);
    // Selects the row that a download failed at and scrolls it into view.
    void ShowFailedRow(int row);
    // The port did not open: "Fail!" with the reason as the label's tooltip, and a message that names the port and
    // says what to do; without a chosen port, the request to choose one.
    void ReportPortOpenFailure(const SPortOpenFailure& failure);
    void RememberChosenPort();
    void OnTransferSettings();
    void CreateDownloadMenu();
    void CreateScalesPanel();
    void OnScalesDialog();
    void OnDownloadToScales(bool changesOnly);
    // Before a download of changes: per scale, how many rows go and how many are there already; true to start.
    bool ConfirmChangesPlan(const CScalesDownload::SStart& start);
    // After the scales are done: the rows passed over, and the PLUs a scale holds that the table lacks.
    void SummariseScales();
    void ShowScalesPanel();
    // Ends every download that runs, the single one and those to the scales; each is logged as stopped.
    void StopDownloads();
    // The grid shows the row signs of the scale chosen in the panel; of the single download when none is.
    void ShowRowSignsOf(int line);
    void OnScaleTicked(int line, bool ticked);
    void OnOpenTransferLog();
    PortDiscovery::PortList DiscoverPorts() const;

    CSettings& m_settings;
    IPrompt& m_prompt;
    IRelauncher& m_relauncher;
    QStringList m_restartArguments;

    CGridViewModel m_grid;
    CPluTable m_table;
    CTableUndo m_undo{m_table};
    CRowChecks m_rowChecks{m_grid, m_table};
    CTransferStates m_transferStates{m_grid, m_table, m_rowChecks};
    Portwire::CComPort m_port;
    CComPortLine m_line{m_port};
    // Before the download, whose session writes to it until it is destroyed.
    CScaleMemory m_scaleMemory;
    CDownloadSession m_download;
    CTableKeeper m_keeper;
    CTransferLog m_transferLog;
    CScalesDownload m_scales{m_grid, m_table, m_rowChecks, m_prompt};
    std::optional<SProvidedPort> m_providedPort;
    QStringList m_serialDevices;
    std::function<PortDiscovery::PortList(const QStringList&)> m_discoverPorts;
    PortDiscovery::PortList m_ports;
    bool m_portsRead = false;
    // The stable name of the device the user chose or the settings named; empty when none is chosen.
    QString m_chosenPortName;
    std::unique_ptr<IFileDialogs> m_ownFileDialogs;
    IFileDialogs* m_fileDialogs = nullptr;
    std::unique_ptr<IImportColumnsDialog> m_ownColumnsDialog;
    IImportColumnsDialog* m_columnsDialog = nullptr;
    std::unique_ptr<IFileOpener> m_ownFileOpener;
    IFileOpener* m_fileOpener = nullptr;
    CToolBarEx* m_toolBar = nullptr;
    CPortSelector* m_portSelector = nullptr;
    QComboBox* m_baudSelector = nullptr;
    QComboBox* m_encodingSelector = nullptr;
    QLabel* m_progressLabel = nullptr;
    CScalesPanel* m_scalesPanel = nullptr;
    QLabel* m_markCounts = nullptr;
    QToolButton* m_nextMark = nullptr;
    QString m_markCountsText;
    QString m_markCountsNumbers;
    CMFCListCtrlEx* m_gridView = nullptr;
    CLayoutManager m_layout;

    int m_restartPending = 0;
};
