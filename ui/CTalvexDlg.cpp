/*
 * Builds and runs the main window: a toolbar of commands, a line of port, baud and encoding
 * selectors with progress and mark-count labels, and the PLU grid. The table, the single-port
 * download, the multi-scale download, undo and the kept-table file are members wired together in
 * the constructor. Every toolbar and menu command reaches OnCommand, which writes the kept table
 * before commands that replace or send rows and sends row changes through m_undo.Run. A download
 * reads the port list again so the selector's index still names the same device, and asks about
 * resuming, rejected rows and change plans. It stores the port, baud and port name only once the
 * download has started. Closing either restarts for a new language or asks about unexported rows,
 * then keeps or removes the table file.
 */
#include "ui/CTalvexDlg.h"

#include "download/LineChoices.h"

#include "app/CSettings.h"
#include "app/IPrompt.h"
#include "app/IRelauncher.h"
#include "app/Language.h"
#include "app/LanguageCommands.h"
#include "app/MenuText.h"
#include "app/RecentFiles.h"
#include "app/StartOptions.h"
#include "app/StringTable.h"
#include "app/TextNumbers.h"
#include "download/ChangesPlan.h"
#include "download/DownloadLabels.h"
#include "download/LineChoices.h"
#include "download/NamedScales.h"
#include "download/RejectedRowsQuestion.h"
#include "download/ResumeQuestion.h"
#include "download/TextCodePage.h"
#include "download/TransferSettings.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/PluImport.h"
#include "serial/PortDiscovery.h"
#include "serial/PortSelection.h"
#include "ui/CAboutDlg.h"
#include "ui/CDesktopFileOpener.h"
#include "ui/CFileDialogs.h"
#include "ui/CImportColumnsDlg.h"
#include "ui/CPortSelector.h"
#include "ui/CScalesDlg.h"
#include "ui/CScalesPanel.h"
#include "ui/CToolBarEx.h"
#include "ui/CTransferDlg.h"
#include "ui/CommandIds.h"
#include "ui/Resources.h"
#include "ui/grid/CMFCListCtrlEx.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMetaObject>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kEdge = 2;        // space between the window's edge and the selectors
constexpr int kSelectorGap = 4; // space between the selectors
constexpr int kRowGap = 2;      // space above and below the selector line
constexpr int kPortWidth = 240;
constexpr int kBaudWidth = 107;
constexpr int kEncodingWidth = 72;
constexpr int kLabelWidth = 228;
// The window's starting size; PlaceControls widens it when the toolbar's preferred width is
// larger.
constexpr QSize kInitialSize{880, 560};

// Adds a menu item that carries its command id as data, checkable if asked, for one of the
// toolbar's drop-down menus.
QAction* AddCommandItem(QMenu& menu, const QString& text, int command, bool checkable = false)
{
    QAction* item = menu.addAction(text);
    item->setData(command);
    item->setCheckable(checkable);
    return item;
}

} // namespace

CTalvexDlg::CTalvexDlg(CSettings& settings, IPrompt& prompt, IRelauncher& relauncher, QStringList restartArguments,
                       const SWindowOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_prompt(prompt)
    , m_relauncher(relauncher)
    , m_restartArguments(std::move(restartArguments))
    , m_table(m_grid, settings, prompt)
    , m_download(m_table, m_line, prompt)
    , m_keeper(m_table, options.keptTableFolder, options.handedOverTable)
{
    setWindowIcon(ProgramIcon());
    // Each replaceable service has a default the window owns. The rest of the code uses the raw
    // pointer, so the setters can put another in its place and fall back to the owned one on null.
    m_ownFileDialogs = std::make_unique<CFileDialogs>(this);
    m_fileDialogs = m_ownFileDialogs.get();
    m_ownColumnsDialog = std::make_unique<CImportColumnsDialogs>(this);
    m_columnsDialog = m_ownColumnsDialog.get();
    m_ownFileOpener = std::make_unique<CDesktopFileOpener>();
    m_fileOpener = m_ownFileOpener.get();
    CreateSelectorsAndGrid();
    m_serialDevices = options.serialDevices;
    m_discoverPorts = options.discoverPorts;
    m_providedPort = options.providedPort;
    const int baudIndex = m_settings.ReadInt(ESetting::Bps);
    // A stored baud index outside the list leaves no rate chosen.
    m_baudSelector->setCurrentIndex(baudIndex >= 0 && baudIndex < m_baudSelector->count() ? baudIndex : -1);
    CreateToolBar();
    CreateEditActions();
    ConnectTableAndDownload();
    CreateScalesPanel();
    // Runs after ConnectTableAndDownload, so any modeChanged it sends already reaches the handlers
    // connected there.
    m_table.EnterStoredMode();
    m_restartPending = 0;
    m_table.SetUnexportedChanges(0);
    m_encodingSelector->setCurrentIndex(0);
    PlaceControls();
    m_layout.SetUp(this);
    m_layout.AddControl(m_toolBar, 0, 0, 100, 0);
    m_layout.AddControl(m_gridView, 0, 0, 100, 100);
    setWindowTitle(QStringLiteral("Plu download www.talvex.example.com"));
    RestoreColumnWidths();
    // The geometry is stored as base64 text. An empty or missing value leaves the size
    // PlaceControls chose.
    const QByteArray geometry = QByteArray::fromBase64(m_settings.ReadString(ESetting::WindowGeometry).toLatin1());
    if (!geometry.isEmpty())
        restoreGeometry(geometry);

    connect(&m_keeper, &CTableKeeper::writeFailed, this, &CTalvexDlg::KeptTableFailed);
    FillRecentFilesMenu();

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { OnCommand(CommandId::About); });
    // The port selector gets the first focus, ahead of the grid.
    m_portSelector->setFocus();
}

CTalvexDlg::~CTalvexDlg()
{
    // The view goes before the grid model it shows.
    delete m_gridView;
    m_gridView = nullptr;
}

QComboBox& CTalvexDlg::PortSelector()
{
    return *m_portSelector;
}

void CTalvexDlg::CreateSelectorsAndGrid()
{
    // Created in tab order: the selectors from left to right, then the grid.
    m_portSelector = new CPortSelector(this);
    // The port list is read again each time the drop-down is about to open, so a device plugged in
    // since then shows up.
    connect(m_portSelector, &CPortSelector::popupAboutToShow, this, &CTalvexDlg::RefreshPorts);
    // Only a choice made by the user records the port's stable name. RefreshPorts later uses that
    // name to keep the same device selected when the list's order changes.
    connect(m_portSelector, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_ports.size())
            m_chosenPortName = PortDiscovery::StableNameOf(m_ports.at(index));
    });
    m_baudSelector = new QComboBox(this);
    m_baudSelector->addItems(LineChoices::BaudRates());
    m_encodingSelector = new QComboBox(this);
    m_encodingSelector->addItems(LineChoices::Encodings());
    m_progressLabel = new QLabel(QStringLiteral("   "), this);

    m_markCounts = new QLabel(this);
    m_markCounts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_nextMark = new QToolButton(this);
    m_nextMark->setText(LoadString(StringId::NextMark));
    m_nextMark->setToolTip(QStringLiteral("%1 (F8)").arg(LoadString(StringId::NextMark)));

    m_gridView = new CMFCListCtrlEx(this);
    m_gridView->SetGrid(&m_grid);
    m_gridView->SetFindKeyColumn(CPluTable::kPluNoColumn);
    // Gives the grid the focus, then steps it to the next marked row.
    connect(m_nextMark, &QToolButton::clicked, m_gridView, [this] {
        m_gridView->setFocus();
        m_gridView->NextMark();
    });
    // The counts follow every change of the rows, once the checks have followed it.
    auto* recount = new QTimer(this);
    // Single-shot with zero delay, so many model signals in one pass restart the same pending
    // timer, and the counts are computed once, from the event loop.
    recount->setSingleShot(true);
    recount->setInterval(0);
    connect(recount, &QTimer::timeout, this, &CTalvexDlg::ShowMarkCounts);
    const auto later = [recount] { recount->start(); };
    connect(&m_grid, &QAbstractItemModel::dataChanged, recount, later);
    connect(&m_grid, &QAbstractItemModel::rowsInserted, recount, later);
    connect(&m_grid, &QAbstractItemModel::rowsRemoved, recount, later);
    connect(&m_grid, &QAbstractItemModel::modelReset, recount, later);
    connect(&m_grid, &QAbstractItemModel::layoutChanged, recount, later);
}

namespace {

// Picks the stored widths for the layout in force. Pricing shares one entry across the limit
// modes; counting keeps separate entries for limits on and limits off.
ESetting WidthsSetting(EPluMode pluMode, ELimitMode limitMode)
{
    if (pluMode == EPluMode::Pricing)
        return ESetting::WidthsPricing;
    return limitMode == ELimitMode::On ? ESetting::WidthsCountingLimits : ESetting::WidthsCounting;
}

} // namespace

// Writes one width per grid column, separated by spaces, under the key of the layout in force now.
// It has to run before a mode change, as OnCommand does, or the widths are stored under the new
// layout's key.
void CTalvexDlg::SaveColumnWidths()
{
    QStringList widths;
    for (int column = 0; column < m_grid.ColumnCount(); ++column)
        widths << QString::number(m_gridView->columnWidth(column));
    m_settings.WriteString(WidthsSetting(m_table.PluMode(), m_table.LimitMode()), widths.join(QLatin1Char(' ')));
}

void CTalvexDlg::RestoreColumnWidths()
{
    // With no view, as after the destructor, there is nothing to restore.
    if (!m_gridView)
        return;
    const QStringList widths = m_settings.ReadString(WidthsSetting(m_table.PluMode(), m_table.LimitMode()))
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Widths kept for other columns than the layout's (an older program) are left alone.
    if (widths.size() != m_grid.ColumnCount())
        return;
    for (int column = 0; column < widths.size(); ++column) {
        // A value that does not parse, or is zero or less, keeps that column's present width. For
        // example, "120 x 90" for three columns restores the first and the third.
        const int width = widths[column].toInt();
        if (width > 0)
            m_gridView->setColumnWidth(column, width);
    }
}

void CTalvexDlg::ShowMarkCounts()
{
    // Both the full text and the bare numbers are kept so FitMarkCounts can pick the one that
    // fits. For 2 rejected, 5 with warnings and 0 repeated, the numbers read "2 / 5 / 0".
    const CRowChecks::SSummary summary = m_rowChecks.Summary();
    m_markCountsText =
        LoadString(StringId::MarkCounts).arg(summary.rejected).arg(summary.withWarnings).arg(summary.repeated);
    m_markCountsNumbers =
        QStringLiteral("%1 / %2 / %3").arg(summary.rejected).arg(summary.withWarnings).arg(summary.repeated);
    FitMarkCounts();
}

void CTalvexDlg::FillPortSelector()
{
    // Set first, so a later paint or drop-down does not fill the list a second time.
    m_portsRead = true;
    m_ports = DiscoverPorts();
    int index = PortSelection::InitialIndex(m_ports, m_settings.ReadString(ESetting::PortName),
                                            m_settings.ReadInt(ESetting::Port));
    // DiscoverPorts always appends the provided port last, so that port is selected over whatever
    // was stored.
    if (m_providedPort)
        index = int(m_ports.size()) - 1;
    // When no port is selected, the stored name is kept, so RefreshPorts can still find that
    // device by name if it appears later.
    m_chosenPortName =
        index >= 0 ? PortDiscovery::StableNameOf(m_ports.at(index)) : m_settings.ReadString(ESetting::PortName);
    m_port.SetPorts(m_ports);
    m_portSelector->addItems(PortDiscovery::Labels(m_ports));
    m_portSelector->setCurrentIndex(index);
}

PortDiscovery::PortList CTalvexDlg::DiscoverPorts() const
{
    // A discovery function given in the options takes the place of the system scan.
    PortDiscovery::PortList ports =
        m_discoverPorts ? m_discoverPorts(m_serialDevices) : PortDiscovery::DiscoverSerialPorts(m_serialDevices);
    if (m_providedPort)
        ports.append(m_providedPort->entry);
    return ports;
}

void CTalvexDlg::RefreshPorts()
{
    // A drop-down opened before the deferred first read does the full first fill instead, which
    // applies the stored choice.
    if (!m_portsRead) {
        FillPortSelector();
        return;
    }
    m_ports = DiscoverPorts();
    m_port.SetPorts(m_ports);
    // Signals are blocked while the items are replaced, so clearing and refilling emit no index
    // changes.
    const QSignalBlocker quiet(m_portSelector);
    m_portSelector->clear();
    m_portSelector->addItems(PortDiscovery::Labels(m_ports));
    // Selects again by stable name, so the same device stays selected even if a new device is
    // listed before it.
    m_portSelector->setCurrentIndex(PortSelection::IndexOfName(m_ports, m_chosenPortName));
}

void CTalvexDlg::ConnectTableAndDownload()
{
    // On a layout switch the menu checks and the widths stored for the new layout follow. A
    // provided port that follows layouts is told the new modes.
    connect(&m_table, &CPluTable::modeChanged, this, [this](EPluMode pluMode, ELimitMode limitMode) {
        SetModeChecks(pluMode, limitMode);
        RestoreColumnWidths();
        if (m_providedPort && m_providedPort->followLayout)
            m_providedPort->followLayout(pluMode, limitMode);
    });
    m_download.SetTransferLog(&m_transferLog);
    m_transferStates.Follow(m_download);
    connect(&m_download, &CDownloadSession::progress, this, &CTalvexDlg::OnDownloadProgress);
    connect(&m_download, &CDownloadSession::finished, this, &CTalvexDlg::OnDownloadFinished);
    // Queued: the download's outcome is shown first, and no question waits inside the session's own steps.
    const auto logFailed = [this](const QString& message) {
        m_prompt.ShowMessage(ApplicationCaption(), message, IPrompt::EIcon::Warning);
    };
    connect(&m_download, &CDownloadSession::transferLogFailed, this, logFailed, Qt::QueuedConnection);
    m_scales.SetTransferLog(&m_transferLog);
    // Every download keeps the memory of what its scale holds; a store that cannot serve is said once.
    m_download.SetScaleMemory(&m_scaleMemory);
    m_scales.SetScaleMemory(&m_scaleMemory);
    connect(&m_scaleMemory, &CScaleMemory::problemFound, this, logFailed, Qt::QueuedConnection);
    connect(&m_scales, &CScalesDownload::transferLogFailed, this, logFailed, Qt::QueuedConnection);
    // Edits made in the grid itself also run through the undo recorder, so they can be undone like
    // toolbar commands.
    m_grid.SetChangeRunner([this](const std::function<void()>& change) { m_undo.Run(change); });
    connect(m_gridView, &CMFCListCtrlEx::sortRequested, this,
            [this](int column, Qt::SortOrder order) { m_undo.Run([&] { m_table.SortByColumn(column, order); }); });
    connect(m_gridView, &CMFCListCtrlEx::insertRowRequested, this, [this] { InsertRowHere(); });
    connect(m_gridView, &CMFCListCtrlEx::deleteRowsRequested, this, [this] { DeleteSelectedRows(); });
    // The grid's marks use the code pages a download started now would use.
    connect(m_encodingSelector, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int language = Language::LanguageInForce();
        m_rowChecks.SetCodePages(TextCodePageForEncoding(index, language), Language::AnsiCodePage(language));
    });
}

void CTalvexDlg::CreateToolBar()
{
    m_toolBar = new CToolBarEx(this);
    struct SButton
    {
        int command;
        unsigned text;
        const char* icon;
        CToolBarEx::EButtonStyle style;
    };
    // The order of this array sets the button indices used below: Import is 0, Download 2, Setting
    // 6 and Language 7.
    const SButton buttons[] = {
        {CommandId::Import, StringId::Import, "import", CToolBarEx::kButton},
        {CommandId::Export, StringId::Export, "export", CToolBarEx::kButton},
        {CommandId::Download, StringId::Download, "download", CToolBarEx::kButton},
        {CommandId::New, StringId::New, "new", CToolBarEx::kButton},
        {CommandId::Add, StringId::Add, "add", CToolBarEx::kButton},
        {CommandId::Delete, StringId::Delete, "delete", CToolBarEx::kButton},
        {CommandId::Setting, StringId::Setting, "setting", CToolBarEx::kDropDown},
        {CommandId::Language, StringId::Language, "language", CToolBarEx::kDropDown},
    };
    for (const SButton& button : buttons)
        m_toolBar->AddButton(button.command, button.style, ToolBarIcon(QLatin1String(button.icon)),
                             LoadString(button.text));

    // The names of the languages are written in their own language, whatever the language in force.
    QMenu languages;
    AddCommandItem(languages, QString::fromUtf8("简体中文"), CommandId::LanguageChineseSimplified);
    AddCommandItem(languages, QString::fromUtf8("繁體中文"), CommandId::LanguageChineseTraditional);
    AddCommandItem(languages, QStringLiteral("English"), CommandId::LanguageEnglish);
    AddCommandItem(languages, QStringLiteral("Español"), CommandId::LanguageSpanish);
    AddCommandItem(languages, QStringLiteral("lingua italiana"), CommandId::LanguageItalian);
    AddCommandItem(languages, QStringLiteral("Français"), CommandId::LanguageFrench);
    AddCommandItem(languages, QStringLiteral("Deutsch"), CommandId::LanguageGerman);
    // Index 7 is the Language button in the array above.
    m_toolBar->SetDropDownMenu(7, languages);

    QMenu setting;
    AddCommandItem(setting, LoadString(StringId::Pricing), CommandId::Pricing, true);
    AddCommandItem(setting, LoadString(StringId::Counting), CommandId::Counting, true);
    AddCommandItem(setting, LoadString(StringId::Lim), CommandId::Lim, true);
    setting.addSeparator();
    AddCommandItem(setting, MenuItemText(LoadString(StringId::TransferMenu)), CommandId::TransferSettings);
    AddCommandItem(setting, MenuItemText(LoadString(StringId::TransferLogMenu)), CommandId::TransferLog);
    AddCommandItem(setting, MenuItemText(LoadString(StringId::ScalesMenu)), CommandId::Scales);
    // The desktop has no window menu to carry the About item, so it ends the Setting menu.
    const QString about = LoadString(StringId::AboutMenu);
    // An empty About text leaves out both the item and its separator.
    if (!about.isEmpty()) {
        setting.addSeparator();
        AddCommandItem(setting, MenuItemText(about), CommandId::About);
    }
    // Index 6 is the Setting button.
    m_toolBar->SetDropDownMenu(6, setting);

    m_toolBar->ApplyButtons();
    // A plain button takes its menu once it exists.
    CreateDownloadMenu();
    connect(m_toolBar, &CToolBarEx::commandTriggered, this, [this](int command) { OnCommand(command); });
}

// Held down, the Download button opens its menu; a click still loads the chosen port.
void CTalvexDlg::CreateDownloadMenu()
{
    QMenu download;
    AddCommandItem(download, LoadString(StringId::DownloadChanges), CommandId::DownloadChanges);
    download.addSeparator();
    AddCommandItem(download, LoadString(StringId::DownloadToScales), CommandId::DownloadToScales);
    AddCommandItem(download, LoadString(StringId::DownloadChangesToScales), CommandId::DownloadChangesToScales);
    AddCommandItem(download, LoadString(StringId::DownloadStop), CommandId::StopDownloads);
    download.addSeparator();
    AddCommandItem(download, LoadString(StringId::ScalesPanelMenu), CommandId::ScalesPanel);
    // Index 2 is the Download button.
    m_toolBar->SetDropDownMenu(2, download);
}

void CTalvexDlg::CreateEditActions()
{
    QAction* undo = m_undo.Stack().createUndoAction(this, LoadString(StringId::Undo));
    // Undo keeps the platform's standard keys; redo gets both Ctrl+Y and Ctrl+Shift+Z.
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = m_undo.Stack().createRedoAction(this, LoadString(StringId::Redo));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    auto* insert = new QAction(LoadString(StringId::InsertRow), this);
    insert->setShortcut(QKeySequence(Qt::Key_Insert));
    insert->setShortcutContext(Qt::WidgetShortcut); // the grid's own key; the menu shows it
    connect(insert, &QAction::triggered, this, [this] { InsertRowHere(); });
    auto* remove = new QAction(LoadString(StringId::DeleteRows), this);
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, [this] { DeleteSelectedRows(); });
    for (QAction* action : {undo, redo}) {
        // Within a cell's editor the keys undo the typing instead.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    // All four also appear in the grid's context menu.
    for (QAction* action : {undo, redo, insert, remove})
        m_gridView->AddContextAction(action);
}

void CTalvexDlg::DeleteSelectedRows()
{
    const QList<int> rows = m_gridView->SelectedRows();
    if (rows.isEmpty()) {
        m_prompt.ShowMessage(ApplicationCaption(), LoadString(StringId::Unselected), IPrompt::EIcon::None);
        return;
    }
    // One row gets the plain question; several rows get the question with their count.
    const QString question = rows.size() == 1
                                 ? MessageString(StringId::DeleteRowQuestion)
                                 : MessageString(StringId::DeleteRowsQuestion).arg(MessageNumber(rows.size()));
    if (!m_prompt.AskOkCancel(ApplicationCaption(), question, IPrompt::EIcon::Warning))
        return;
    // Runs as one undo step, so all the rows deleted here come back together.
    m_undo.Run([&] { m_table.DeleteRows(rows); });
}

void CTalvexDlg::InsertRowHere()
{
    // Closes an open cell editor first, so its text is stored before the row is inserted.
    m_gridView->EndEdit();
    const QModelIndex current = m_gridView->currentIndex();
    // The new row goes at the current row, or after the last row when there is no current cell.
    const int row = current.isValid() ? current.row() : m_table.RowCount();
    m_undo.Run([&] { m_table.InsertEntryRow(row); });
    // Keeps the column the user was in, or the PLU number column when there was no current cell.
    m_gridView->SelectCell(row, current.isValid() ? current.column() : CPluTable::kPluNoColumn);
}

void CTalvexDlg::PlaceControls()
{
    const QSize toolBarSize = m_toolBar->sizeHint();
    // The window is at least as wide as the toolbar's preferred width, so no button is cut off at
    // the start.
    const int width = std::max(kInitialSize.width(), toolBarSize.width());
    resize(width, kInitialSize.height());
    m_toolBar->setGeometry(0, 0, width, toolBarSize.height());

    const int rowTop = toolBarSize.height() + kRowGap;
    // The whole selector line has one height, that of the tallest of the three selectors.
    const int rowHeight = std::max({m_portSelector->sizeHint().height(), m_baudSelector->sizeHint().height(),
                                    m_encodingSelector->sizeHint().height()});
    int x = kEdge;
    // Places a control at x with at least the given width, then moves x past it and one gap. The
    // port selector is placed directly with its fixed width instead.
    const auto placeInRow = [&](QWidget* control, int minimumWidth) {
        const int controlWidth = std::max(minimumWidth, control->sizeHint().width());
        control->setGeometry(x, rowTop, controlWidth, rowHeight);
        x += controlWidth + kSelectorGap;
    };
    m_portSelector->setGeometry(x, rowTop, kPortWidth, rowHeight);
    x += kPortWidth + kSelectorGap;
    placeInRow(m_baudSelector, kBaudWidth);
    placeInRow(m_encodingSelector, kEncodingWidth);
    // The progress label sits one extra gap further to the right than the next control would.
    m_progressLabel->setGeometry(x + kSelectorGap, rowTop, kLabelWidth, rowHeight);

    // The next-mark button stands kEdge from the window's right edge; FitMarkCounts moves it as
    // the window is resized.
    m_nextMark->setGeometry(width - kEdge - m_nextMark->sizeHint().width(), rowTop, m_nextMark->sizeHint().width(),
                            rowHeight);
    ShowMarkCounts();

    const int gridTop = rowTop + rowHeight + kRowGap;
    // The grid fills the starting height below the selector line. Example: a toolbar 30 high and a
    // row 24 high give rowTop 32 and gridTop 58, so the grid is 502 high.
    m_gridView->setGeometry(0, gridTop, width, kInitialSize.height() - gridTop);
}

void CTalvexDlg::SetPortEntries(const QStringList& entries)
{
    // Fills the selector with the given texts instead of discovered ports, and marks the list as
    // read so paintEvent does not replace it. m_ports is left as it is.
    m_portsRead = true;
    m_portSelector->clear();
    m_portSelector->addItems(entries);
    const int index = m_settings.ReadInt(ESetting::Port);
    // The stored index is selected only when it falls within the given entries.
    m_portSelector->setCurrentIndex(index >= 0 && index < m_portSelector->count() ? index : -1);
}

int CTalvexDlg::PortIndex() const
{
    return m_portSelector->currentIndex();
}

int CTalvexDlg::BaudIndex() const
{
    return m_baudSelector->currentIndex();
}

int CTalvexDlg::EncodingIndex() const
{
    return m_encodingSelector->currentIndex();
}

void CTalvexDlg::SetProgressText(const QString& text)
{
    m_progressLabel->setText(text);
}

void CTalvexDlg::SetModeChecks(EPluMode pluMode, ELimitMode limitMode)
{
    m_toolBar->SetMenuItemChecked(CommandId::Pricing, pluMode == EPluMode::Pricing);
    // Counting is checked for any mode other than Pricing, and Lim for any limit mode other than
    // Off.
    m_toolBar->SetMenuItemChecked(CommandId::Counting, pluMode != EPluMode::Pricing);
    m_toolBar->SetMenuItemChecked(CommandId::Lim, limitMode != ELimitMode::Off);
}

bool CTalvexDlg::OnCommand(int commandId)
{
    // Language commands return before any cell editor is closed or the table is kept.
    if (const int lcid = LanguageCommands::LcidForCommand(commandId)) {
        OnLanguageCommand(lcid);
        return true;
    }
    // A command started from the keyboard finds a cell editor open: its text counts first.
    m_gridView->EndEdit();
    // Recent-file commands use a range of ids, and the offset from the first id is the index in
    // the stored list. An index past the list's end gives an empty path, which does nothing.
    if (commandId >= CommandId::RecentFileFirst && commandId <= CommandId::RecentFileLast) {
        const QString path = RecentFiles::Read(m_settings).value(commandId - CommandId::RecentFileFirst);
        if (!path.isEmpty()) {
            SaveColumnWidths(); // an import may switch the limits
            // The import runs as one undo step; if it switches the layout, CTableUndo empties the
            // stack instead.
            m_undo.Run([this, &path] { ImportFile(path); });
        }
        return true;
    }
    // The table as it stands is kept before a command that replaces the rows or sends them.
    switch (commandId) {
    case CommandId::Import:
    case CommandId::ImportWithColumns:
    case CommandId::Download:
    case CommandId::DownloadChanges:
    case CommandId::DownloadToScales:
    case CommandId::DownloadChangesToScales:
    case CommandId::New:
    case CommandId::Pricing:
    case CommandId::Counting:
    case CommandId::Lim: m_keeper.WriteNow(); break;
    default: break;
    }
    switch (commandId) {
    case CommandId::Import:
        SaveColumnWidths(); // an import may switch the limits
        m_undo.Run([this] { OnImport(false); });
        return true;
    case CommandId::ImportWithColumns:
        SaveColumnWidths();
        m_undo.Run([this] { OnImport(true); });
        return true;
    case CommandId::Export: OnExport(); return true;
    case CommandId::Download: OnDownload(); return true;
    case CommandId::DownloadChanges: OnDownload(true); return true;
    // New can be undone like any other change to the rows.
    case CommandId::New: m_undo.Run([this] { m_table.NewTable(); }); return true;
    case CommandId::Add: InsertRowHere(); return true;
    case CommandId::Delete: DeleteSelectedRows(); return true;
    case CommandId::Pricing:
        SaveColumnWidths();
        // Pricing, Counting and Lim change the layout without m_undo.Run. The stack is emptied by
        // CTableUndo's own connection when the table reports modeChanged.
        m_table.SetPluMode(EPluMode::Pricing);
        return true;
    case CommandId::Counting:
        SaveColumnWidths();
        m_table.SetPluMode(EPluMode::Counting);
        return true;
    case CommandId::Lim:
        SaveColumnWidths();
        m_table.ToggleLimitMode();
        return true;
    case CommandId::TransferSettings: OnTransferSettings(); return true;
    case CommandId::TransferLog: OnOpenTransferLog(); return true;
    case CommandId::Scales: OnScalesDialog(); return true;
    case CommandId::DownloadToScales: OnDownloadToScales(false); return true;
    case CommandId::DownloadChangesToScales: OnDownloadToScales(true); return true;
    case CommandId::StopDownloads: StopDownloads(); return true;
    case CommandId::ScalesPanel: ShowScalesPanel(); return true;
    case CommandId::About: ShowAbout(); return true;
    // The drop-down buttons open their menus and send no command; these IDs ask for nothing.
    case CommandId::Setting:
    case CommandId::Language: return true;
    // Returning false tells the caller the id was not handled here.
    default: return false;
    }
}

void CTalvexDlg::SetFileDialogs(IFileDialogs* dialogs)
{
    // A null argument puts the window's own dialogs back.
    m_fileDialogs = dialogs ? dialogs : m_ownFileDialogs.get();
}

void CTalvexDlg::SetImportColumnsDialog(IImportColumnsDialog* dialog)
{
    m_columnsDialog = dialog ? dialog : m_ownColumnsDialog.get();
}

SImportColumnsHelp CTalvexDlg::ImportColumnsHelp(bool askColumns)
{
    SImportColumnsHelp help;
    help.dialog = m_columnsDialog;
    help.settings = &m_settings;
    // askColumns is true only for the Import with Columns command; ImportFile always passes false.
    help.askAlways = askColumns;
    return help;
}

void CTalvexDlg::SetFileOpener(IFileOpener* opener)
{
    m_fileOpener = opener ? opener : m_ownFileOpener.get();
}

void CTalvexDlg::OnImport(bool askColumns)
{
    QString path;
    // Only a completed import records the file as used.
    if (RunImportCommand(m_table, *m_fileDialogs, m_prompt, &path, ImportColumnsHelp(askColumns)))
        FileUsed(path);
}

bool CTalvexDlg::OnExport()
{
    QString path;
    if (!RunExportCommand(m_table, *m_fileDialogs, m_prompt, &path))
        return false;
    FileUsed(path);
    m_keeper.WriteNow(); // the flag of unexported changes is off now
    const QString written = MessageString(StringId::ExportWritten).arg(MessageNumber(m_table.FilledRowCount()));
    const QFontMetrics metrics = m_progressLabel->fontMetrics();
    // The path is shortened in the middle to fit the label's width left over by the rest of the
    // message. A negative room is raised to 0.
    const int room = m_progressLabel->width() - metrics.horizontalAdvance(written.arg(QString()));
    m_progressLabel->setText(written.arg(metrics.elidedText(path, Qt::ElideMiddle, std::max(room, 0))));
    // The tooltip keeps the full path.
    m_progressLabel->setToolTip(written.arg(path));
    return true;
}

void CTalvexDlg::OfferKeptTable()
{
    // A fault in reading a left-behind table is reported first. Whether a table is then offered
    // depends only on LeftBehind.
    if (!m_keeper.LeftBehindFault().isEmpty())
        m_prompt.ShowMessage(ApplicationCaption(),
                             MessageString(StringId::KeptTableUnreadable).arg(m_keeper.LeftBehindFault()),
                             IPrompt::EIcon::Warning);
    if (!m_keeper.LeftBehind())
        return;
    const SKeptTable& kept = *m_keeper.LeftBehind();
    // A table handed over through the restart argument is restored without a question; one left by
    // an earlier session is offered first.
    if (!m_keeper.IsHandedOver()) {
        const QLocale locale = Language::MessageLocale();
        // The save time is shown alone when it falls on today, otherwise as date and time, in the
        // message locale.
        const QString when = kept.savedAt.date() == QDate::currentDate()
                                 ? locale.toString(kept.savedAt.time(), QLocale::ShortFormat)
                                 : locale.toString(kept.savedAt, QLocale::ShortFormat);
        const QString question =
            MessageString(StringId::RestoreQuestion).arg(when, MessageNumber(FilledRows(kept.rows)));
        if (!m_prompt.AskOkCancel(ApplicationCaption(), question, IPrompt::EIcon::Information)) {
            m_keeper.Decline();
            return;
        }
    }
    m_keeper.Restore(kept);
    // The restore itself is not an undo step, and all earlier steps are dropped.
    m_undo.Clear();
}

void CTalvexDlg::KeptTableFailed(const QString& path, const QString& reason)
{
    m_prompt.ShowMessage(ApplicationCaption(), MessageString(StringId::KeptTableUnwritable).arg(path, reason),
                         IPrompt::EIcon::Warning);
}

bool CTalvexDlg::ImportFile(const QString& path)
{
    // Asks before replacing unexported rows; a refusal leaves the table as it is.
    if (!m_table.ConfirmDiscard(StringId::NotExportedImport))
        return false;
    // The table is kept on disk before the import replaces it.
    m_keeper.WriteNow();
    if (!ImportFileWithColumns(m_table, m_prompt, path, ImportColumnsHelp(false)))
        return false;
    FileUsed(path);
    return true;
}

void CTalvexDlg::FileUsed(const QString& path)
{
    // A used file becomes the kept table's source and moves into the recent list, and the Import
    // menu is rebuilt from that list.
    m_keeper.SetSourceFile(path);
    RecentFiles::Remember(m_settings, path);
    FillRecentFilesMenu();
}

void CTalvexDlg::FillRecentFilesMenu()
{
    const QStringList files = RecentFiles::Read(m_settings);
    QMenu menu;
    AddCommandItem(menu, LoadString(StringId::ImportWithColumns), CommandId::ImportWithColumns);
    if (!files.isEmpty())
        menu.addSeparator();
    for (int i = 0; i < files.size(); ++i) {
        QString text = QDir::toNativeSeparators(files.at(i));
        // A single & would be read as a mnemonic in menu text, so each one is doubled. A path such
        // as a&b.csv then shows as written.
        AddCommandItem(menu, text.replace(QLatin1Char('&'), QLatin1String("&&")), CommandId::RecentFileFirst + i);
    }
    // Held down, the Import button opens its menu; a click still imports.
    m_toolBar->SetDropDownMenu(0, menu);
}

void CTalvexDlg::OnDownload(bool changesOnly)
{
    // A device plugged in or out since the list was read must not shift the port the download opens.
    RefreshPorts();
    SDownloadRequest request;
    // The port number is the selector's index plus one.
    request.devicePath = PortDiscovery::DevicePathForPortNumber(m_port.Ports(), PortIndex() + 1);
    // Only the leading integer of the selector's text is taken as the rate.
    request.baudRate = int(TextNumbers::ReadLeadingInteger(m_baudSelector->currentText()));
    request.textCodePage = TextCodePageForEncoding(EncodingIndex(), Language::LanguageInForce());
    // PrepareDownload can ask several questions; a Cancel at any of them ends the command here.
    if (!PrepareDownload(request, changesOnly))
        return;
    m_progressLabel->setToolTip(QString());
    const CDownloadSession::EStart start = m_download.Start(request);
    if (start == CDownloadSession::EStart::PortNotOpened) {
        // A port that did not open is reported with the details m_port kept about the failure.
        ReportPortOpenFailure(m_port.LastOpenFailure());
        return;
    }
    // Any outcome of Start other than Started ends the command without a message.
    if (start != CDownloadSession::EStart::Started)
        return;
    // Port, baud and port name are stored only after a download has started, so a failed attempt
    // leaves the stored choice as it was.
    m_settings.WriteInt(ESetting::Port, PortIndex());
    m_settings.WriteInt(ESetting::Bps, BaudIndex());
    RememberChosenPort();
    m_settings.Sync();
}

bool CTalvexDlg::PrepareDownload(SDownloadRequest& request, bool changesOnly)
{
    // A download in progress goes on as it is: Start turns this one away, without a question.
    if (m_download.IsRunning())
        return true;
    const int index = PortIndex();
    if (index >= 0 && index < m_ports.size())
        request.portName = PortDiscovery::StableNameOf(m_ports.at(index));
    // Rows acknowledged by one scale are not in another: going on is offered only on the line that failed. A
    // download of changes leaves out what was acknowledged anyway.
    if (!changesOnly) {
        const std::optional<int> firstRow =
            AskFirstRow(m_prompt, m_transferStates.ResumeRowFor(request), m_transferStates.FailedPort());
        // No value from AskFirstRow means Cancel; otherwise the download starts at the row it
        // gives.
        if (!firstRow)
            return false;
        request.firstRow = *firstRow;
    }
    // The rejected-rows question counts from the chosen first row.
    if (!AskAboutRejectedRows(&request.passOverRejected, request.firstRow))
        return false;
    if (changesOnly && !PlanChangesFor(request))
        return false;
    const STransferSettings transfer = ReadTransferSettings(m_settings);
    request.retries = transfer.retries;
    // Retries travel with the request, while the acknowledgement timeout is set on the session
    // itself.
    m_download.SetAcknowledgementTimeoutMs(transfer.ackTimeoutMs);
    return true;
}

bool CTalvexDlg::PlanChangesFor(SDownloadRequest& request)
{
    const std::optional<CScaleMemory::Records> held =
        m_scaleMemory.Holding(CScaleMemory::ScaleKey(request.portName, request.devicePath));
    const int goodsIdCodePage = Language::AnsiCodePage(Language::LanguageInForce());
    const SChangesPlan plan = PlanChanges(TableRecords(m_table, request.textCodePage, goodsIdCodePage), held);
    const QString name = PortSelector().currentText();
    const QString toSend = MessageNumber(qint64(plan.rowsToSend.size()));
    // plan.known chooses between a line that also gives how many rows are already in the scale and
    // a line that gives only how many will be sent.
    QString lines =
        plan.known ? MessageString(StringId::ChangesPlanLine).arg(name, toSend, MessageNumber(plan.rowsAlreadyThere))
                   : MessageString(StringId::ChangesPlanUnknown).arg(name, toSend);
    // Before the download rather than after it: what a download cannot delete is worth knowing before it starts.
    if (!plan.heldNotInTable.empty()) {
        QStringList plus;
        for (const int plu : plan.heldNotInTable)
            plus << QString::number(plu);
        // PLU numbers the scale holds but the table lacks are added on their own line, separated
        // by commas.
        lines += QLatin1Char('\n') + MessageString(StringId::HeldNotInTable).arg(name, plus.join(QStringLiteral(", ")));
    }
    if (!m_prompt.AskOkCancel(ApplicationCaption(), MessageString(StringId::ChangesPlanQuestion).arg(lines),
                              IPrompt::EIcon::Information))
        return false;
    // Only a confirmed plan changes the request, which then carries just the rows to send.
    request.changesOnly = true;
    request.rows = plan.rowsToSend;
    return true;
}

bool CTalvexDlg::AskAboutRejectedRows(bool* passOver, int firstRow)
{
    // The free function of the same name asks the question; this member turns the answer into
    // going on or stopping.
    const SRejectedRowsAnswer answer = ::AskAboutRejectedRows(m_prompt, m_rowChecks, firstRow);
    switch (answer.choice) {
    case SRejectedRowsAnswer::EChoice::NoneRejected: return true;
    // Sending the others sets the pass-over flag for the download and goes on.
    case SRejectedRowsAnswer::EChoice::SendOthers: *passOver = true; return true;
    case SRejectedRowsAnswer::EChoice::GoToFirst:
        m_gridView->setFocus();
        // Going to the first rejected row stops the command and puts the cursor there, in the
        // reported column, or in the PLU number column when no column is given.
        m_gridView->SelectCell(answer.row, answer.column >= 0 ? answer.column : CPluTable::kPluNoColumn);
        return false;
    case SRejectedRowsAnswer::EChoice::Cancel: return false;
    }
    Q_UNREACHABLE();
}

void CTalvexDlg::ReportPortOpenFailure(const SPortOpenFailure& failure)
{
    const QString message = PortOpenFailure::Message(failure);
    // A failure that names no device is shown as a plain notice. A failure tied to a device also
    // marks the progress label and keeps the message as its tooltip.
    if (failure.device.isEmpty()) {
        m_prompt.ShowMessage(ApplicationCaption(), message, IPrompt::EIcon::Information);
        return;
    }
    m_progressLabel->setText(QStringLiteral("Fail!"));
    m_progressLabel->setToolTip(message);
    m_prompt.ShowMessage(ApplicationCaption(), message, IPrompt::EIcon::Warning);
}

// Stored beside PORT, which the download stores: the name finds the device again when the list's order changed.
void CTalvexDlg::RememberChosenPort()
{
    const int index = PortIndex();
    if (index < 0 || index >= m_ports.size())
        return;
    m_chosenPortName = PortDiscovery::StableNameOf(m_ports.at(index));
    m_settings.WriteString(ESetting::PortName, m_chosenPortName);
}

void CTalvexDlg::OnDownloadProgress(int done, int total)
{
    m_progressLabel->setText(DownloadLabels::Progress(done, total));
}

void CTalvexDlg::OnDownloadFinished(bool success, int failedRow, const QString& reason)
{
    // The outcome text replaces the progress count, with the session's reason as the tooltip.
    m_progressLabel->setText(DownloadLabels::Outcome(success));
    m_progressLabel->setToolTip(reason);
    if (!success)
        ShowFailedRow(failedRow);
    // The rows passed over are listed once the others are in the scale, and the grid stands on the first.
    if (!m_download.RejectedRows().empty()) {
        ShowFailedRow(m_download.RejectedRows().front().row);
        m_prompt.ShowMessage(ApplicationCaption(), reason, IPrompt::EIcon::Warning);
    }
}

void CTalvexDlg::ShowFailedRow(int row)
{
    // Rows outside the grid, such as -1, are ignored.
    if (row < 0 || row >= m_grid.RowCount())
        return;
    m_gridView->selectRow(row);
    m_gridView->scrollTo(m_grid.index(row, 0));
}

bool CTalvexDlg::ConfirmClose()
{
    // The window closes without a question unless the unexported-changes value is exactly 1.
    if (UnexportedChanges() != 1)
        return true;
    m_prompt.Beep(1000, 100);
    // Rows the scale holds are not lost with the window, but a file of them is still the user's to make.
    const unsigned question =
        m_transferStates.AllAcknowledged() ? StringId::CloseAllInScale : StringId::CloseNotExported;
    const QStringList answers{LoadString(StringId::ExportAnswer), LoadString(StringId::CloseWithoutExporting)};
    // Answer 0 exports and lets the window close only if the export succeeds; answer 1 closes as
    // it is; any other answer keeps the window.
    switch (m_prompt.AskChoice(ApplicationCaption(), MessageString(question), answers, IPrompt::EIcon::Warning)) {
    case 0: return OnExport();
    case 1: return true;
    default: return false;
    }
}

void CTalvexDlg::OnLanguageCommand(int lcid)
{
    // Asked before anything is written: Cancel leaves the stored language as it was. A table that cannot be kept
    // would be lost with the window, and the question says so.
    if (UnexportedChanges() == 1) {
        m_prompt.Beep(1000, 100);
        const QString question =
            m_keeper.IsKeeping() ? MessageString(StringId::RestartKeepsTable) : LoadString(StringId::NotExportedQuit);
        if (!m_prompt.AskOkCancel(ApplicationCaption(), question, IPrompt::EIcon::Warning))
            return;
    }
    m_settings.WriteInt(ESetting::Language, lcid);
    m_settings.Sync();
    // closeEvent reads this flag to restart instead of asking about unexported rows.
    m_restartPending = 1;
    // Posted, as the window's close box would: the command returns before the window closes.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool CTalvexDlg::Restart()
{
    // Starts from the arguments the program was given for a restart.
    QStringList arguments = m_restartArguments;
    if (m_keeper.IsKeeping()) {
        // Without the table on disk the new process would open empty: stay, and the user keeps it here.
        if (!m_keeper.WriteNow())
            return false;
        // The new process is pointed at the written file; OfferKeptTable then restores it there
        // without a question.
        arguments << KeptTableArgument(m_keeper.FilePath());
    }
    if (!m_relauncher.Relaunch(QCoreApplication::applicationFilePath(), arguments)) {
        // Vanishing without a new window would leave the user with nothing; say so and stay.
        m_prompt.ShowMessage(ApplicationCaption(), LoadString(StringId::RestartFailed), IPrompt::EIcon::Warning);
        return false;
    }
    // The file is the new process's now.
    m_keeper.Release();
    return true;
}

void CTalvexDlg::OnTransferSettings()
{
    // The settings are written and synced only when the dialog is accepted.
    CTransferDlg dialog(ReadTransferSettings(m_settings), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    WriteTransferSettings(m_settings, dialog.Values());
    m_settings.Sync();
}

void CTalvexDlg::CreateScalesPanel()
{
    // The scales download gets the stored list before the panel is built on it.
    m_scales.SetScales(NamedScales::Read(m_settings));
    m_scalesPanel = new CScalesPanel(m_scales, this);
    // The panel's download button goes through OnCommand like the menu item, so the table is kept
    // first.
    connect(m_scalesPanel, &CScalesPanel::downloadRequested, this, [this] { OnCommand(CommandId::DownloadToScales); });
    connect(m_scalesPanel, &CScalesPanel::stopRequested, this, &CTalvexDlg::StopDownloads);
    connect(m_scalesPanel, &CScalesPanel::lineChosen, this, &CTalvexDlg::ShowRowSignsOf);
    connect(m_scalesPanel, &CScalesPanel::tickChanged, this, &CTalvexDlg::OnScaleTicked);
    connect(&m_scales, &CScalesDownload::finished, this, &CTalvexDlg::SummariseScales);
}

void CTalvexDlg::OnScalesDialog()
{
    RefreshPorts();
    // Ports are read again first, so the dialog offers the devices present now.
    CScalesDlg dialog(NamedScales::Read(m_settings), m_ports, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    NamedScales::Write(m_settings, dialog.Values());
    m_settings.Sync();
    // The download model is given the accepted list as well, and the panel shows it from there.
    m_scales.SetScales(dialog.Values());
}

void CTalvexDlg::OnScaleTicked(int line, bool ticked)
{
    // The stored list is updated by matching names, so the tick lands on the stored scale with
    // that name even if the stored order differs from the panel's lines.
    m_scales.SetTicked(line, ticked);
    NamedScaleList scales = NamedScales::Read(m_settings);
    for (SNamedScale& scale : scales) {
        if (scale.name == m_scales.Scale(line).name)
            scale.ticked = ticked;
    }
    NamedScales::Write(m_settings, scales);
    m_settings.Sync();
}

void CTalvexDlg::ShowScalesPanel()
{
    // A list edited while the scales were loading takes effect once they are done.
    const NamedScaleList scales = NamedScales::Read(m_settings);
    // The stored list replaces the model's only when no download runs and the two lists differ.
    if (!m_scales.IsRunning() && scales != m_scales.Scales())
        m_scales.SetScales(scales);
    // First shown beside the window, where it covers neither the toolbar nor the grid, when the screen has room.
    if (!m_scalesPanel->isVisible() && screen()) {
        // The spot starts 8 pixels right of the window's frame; the panel moves there only if its
        // whole frame fits in the screen's available area.
        const QRect beside(frameGeometry().topRight() + QPoint(8, 0), m_scalesPanel->frameGeometry().size());
        if (screen()->availableGeometry().contains(beside))
            m_scalesPanel->move(beside.topLeft());
    }
    m_scalesPanel->show();
    m_scalesPanel->raise();
}

void CTalvexDlg::ShowRowSignsOf(int line)
{
    // A valid line shows that scale's row signs; -1 or any other number shows the single-port
    // download's signs.
    if (line >= 0 && line < m_scales.LineCount())
        m_scales.TransferStates(line).ShowOnGrid();
    else
        m_transferStates.ShowOnGrid();
}

void CTalvexDlg::SummariseScales()
{
    QStringList summary;
    // The rows passed over are the same for every scale: listed once.
    for (int line = 0; line < m_scales.LineCount(); ++line) {
        if (m_scales.State(line) == CScalesDownload::EState::Failed && !m_scales.Session(line).RejectedRows().empty()) {
            summary << m_scales.Reason(line);
            break;
        }
    }
    // Each scale that holds PLUs the table lacks gets its own paragraph; the whole summary is
    // shown in one message.
    for (int line = 0; line < m_scales.LineCount(); ++line) {
        QStringList plus;
        for (const int plu : m_scales.HeldNotInTable(line))
            plus << QString::number(plu);
        if (!plus.isEmpty())
            summary << MessageString(StringId::HeldNotInTable)
                           .arg(m_scales.Scale(line).name, plus.join(QStringLiteral(", ")));
    }
    if (!summary.isEmpty())
        m_prompt.ShowMessage(ApplicationCaption(), summary.join(QStringLiteral("\n\n")), IPrompt::EIcon::Warning);
}

bool CTalvexDlg::ConfirmChangesPlan(const CScalesDownload::SStart& start)
{
    QStringList lines;
    // One line for each scale the plan covers.
    for (const auto& [line, plan] : m_scales.PlanChanges(start)) {
        const QString& name = m_scales.Scale(line).name;
        const QString toSend = MessageNumber(qint64(plan.rowsToSend.size()));
        lines << (plan.known
                      ? MessageString(StringId::ChangesPlanLine).arg(name, toSend, MessageNumber(plan.rowsAlreadyThere))
                      : MessageString(StringId::ChangesPlanUnknown).arg(name, toSend));
    }
    if (lines.isEmpty())
        return true; // no scale is ticked: Start says so
    return m_prompt.AskOkCancel(ApplicationCaption(),
                                MessageString(StringId::ChangesPlanQuestion).arg(lines.join(QLatin1Char('\n'))),
                                IPrompt::EIcon::Information);
}

void CTalvexDlg::OnDownloadToScales(bool changesOnly)
{
    // A second start while scales are loading does nothing.
    if (m_scales.IsRunning())
        return;
    ShowScalesPanel();
    RefreshPorts();
    CScalesDownload::SStart start;
    start.ports = m_ports;
    start.languageLcid = Language::LanguageInForce();
    const STransferSettings transfer = ReadTransferSettings(m_settings);
    start.retries = transfer.retries;
    start.ackTimeoutMs = transfer.ackTimeoutMs;
    start.changesOnly = changesOnly;
    // Rows acknowledged by one scale are not in another: each scale goes on only where its own download stopped.
    // A download of changes leaves out what was acknowledged anyway.
    const QStringList resumable = changesOnly ? QStringList() : m_scales.ResumableScales(start);
    if (!resumable.isEmpty()) {
        const QString question =
            MessageString(StringId::ScalesResumeQuestion).arg(resumable.join(QStringLiteral(", ")));
        const QStringList answers{MessageString(StringId::ScalesContinue), MessageString(StringId::ResumeFromFirst)};
        const int answer = m_prompt.AskChoice(ApplicationCaption(), question, answers, IPrompt::EIcon::Information);
        // A dismissed question cancels. Answer 0 resumes each listed scale where it stopped;
        // answer 1 starts them all from the first row.
        if (answer < 0)
            return;
        start.resume = answer == 0;
    }
    // For the scales, the rejected-rows question always counts from row 0.
    if (!AskAboutRejectedRows(&start.passOverRejected, 0))
        return;
    if (changesOnly && !ConfirmChangesPlan(start))
        return;
    if (m_scales.Start(start) && m_scalesPanel->ChosenLine() < 0) {
        // The grid shows the first loading scale's row signs until another is chosen.
        for (int line = 0; line < m_scales.LineCount(); ++line) {
            // The first ticked line is selected, which fires lineChosen and puts that scale's
            // signs on the grid.
            if (m_scales.Scale(line).ticked) {
                m_scalesPanel->Lines().selectRow(line);
                break;
            }
        }
    }
}

void CTalvexDlg::StopDownloads()
{
    const QString why = MessageString(StringId::StoppedByUser);
    // Both downloads are stopped; the single-port one is given the reason.
    m_download.Interrupt(why);
    m_scales.Stop();
}

void CTalvexDlg::OnOpenTransferLog()
{
    const QString path = m_transferLog.Path();
    // Before the first download there is no log yet: an empty one shows where it will be.
    if (!m_transferLog.EnsureExists()) {
        m_prompt.ShowMessage(ApplicationCaption(), MessageString(StringId::TransferLogNotCreated).arg(path),
                             IPrompt::EIcon::Warning);
        return;
    }
    // The log is opened with the desktop's handler; when that fails, the message names the path.
    if (!m_fileOpener->Open(path))
        m_prompt.ShowMessage(ApplicationCaption(), MessageString(StringId::TransferLogNotOpened).arg(path),
                             IPrompt::EIcon::Warning);
}

void CTalvexDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CTalvexDlg::closeEvent(QCloseEvent* event)
{
    // An open cell editor is committed before the widths and geometry are saved.
    m_gridView->EndEdit();
    SaveColumnWidths();
    m_settings.WriteString(ESetting::WindowGeometry, QString::fromLatin1(saveGeometry().toBase64()));
    if (m_restartPending == 1) {
        // The language command has asked already.
        m_restartPending = 0;
        // A failed restart keeps the window open with the flag cleared, so the next close asks as
        // usual.
        if (!Restart()) {
            event->ignore();
            return;
        }
    } else {
        if (!ConfirmClose()) {
            event->ignore();
            return;
        }
        // A table with unexported changes stays on disk, to be offered at the next start.
        if (UnexportedChanges() == 1 && !m_transferStates.AllAcknowledged())
            m_keeper.WriteNow();
        else
            m_keeper.Remove();
        // Once the close is confirmed, the keeper lets go of the file either way.
        m_keeper.Release();
    }
    event->accept();
}

void CTalvexDlg::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Reading the system's serial ports takes longer than drawing the window: it is done once the window is
    // on screen, right after its first picture.
    if (!m_portsRead)
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer fires, since several paints can queue several reads, or
            // an opened drop-down may already have read the list.
            if (!m_portsRead)
                FillPortSelector();
        });
}

void CTalvexDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout.Resize(width(), height());
    FitMarkCounts();
}

void CTalvexDlg::FitMarkCounts()
{
    // The counts and their button keep to the room right of the selectors: in a narrow window the counts
    // shrink to their numbers (the whole text is their tooltip), then give way, then the button does.
    const int left = m_encodingSelector->geometry().right() + 1 + kSelectorGap;
    const int buttonWidth = m_nextMark->sizeHint().width();
    // The button stands kEdge from the right edge but never left of where the room starts; when
    // even that does not fit, it is hidden.
    const int buttonLeft = std::max(left, width() - kEdge - buttonWidth);
    m_nextMark->setVisible(buttonLeft + buttonWidth <= width());
    m_nextMark->move(buttonLeft, m_nextMark->y());
    const int room = buttonLeft - kSelectorGap - left;
    const QString& whole = m_markCountsText;
    const QString& numbers = m_markCountsNumbers;
    const QFontMetrics metrics = m_markCounts->fontMetrics();
    // Allows 8 pixels of slack: the whole text if it fits, else the numbers, else nothing.
    // Example: with room 150, whole text 200 and numbers 60, the numbers are shown.
    const QString shown = metrics.horizontalAdvance(whole) + 8 <= room     ? whole
                          : metrics.horizontalAdvance(numbers) + 8 <= room ? numbers
                                                                           : QString();
    m_markCounts->setText(shown);
    m_markCounts->setToolTip(whole);
    m_markCounts->setVisible(!shown.isEmpty() && m_nextMark->isVisible());
    // The label is at most 24 pixels wider than the whole text, never wider than the room, and
    // ends one gap left of the button.
    const int countsWidth = std::min(room, metrics.horizontalAdvance(whole) + 24);
    m_markCounts->setGeometry(buttonLeft - kSelectorGap - countsWidth, m_nextMark->y(), countsWidth,
                              m_nextMark->height());
}
