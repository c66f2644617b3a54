/*
 * Runs an editable, spreadsheet-like grid on top of QTableView. The constructor wires up the
 * delegate, the header and the shortcut actions. setModel rewires the model's signals on each new
 * model, so column widths, the row number column and the sort marker follow resets and inserts.
 * Editing goes through one tracked editor: edit records it and installs an application-wide event
 * filter, and FinishEditor and closeEditor clear that state and remove the filter. Clipboard,
 * clear, find and mark commands work on CGridModel through free helpers, and keys, the context
 * menu and header clicks map onto them.
 */
#include "ui/grid/CMFCListCtrlEx.h"

#include "grid/GridFind.h"
#include "ui/grid/CGridFindBar.h"
#include "ui/grid/CGridHeader.h"
#include "ui/grid/CGridItemDelegate.h"
#include "ui/grid/IInPlaceEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Room beside a row number for the cell's margins and a row's mark.
constexpr int kRowNumberPadding = 28;

// Cut and Delete use this so that only cells whose type AcceptsPaste allows are emptied.
bool TakesText(const QModelIndex& index)
{
    return AcceptsPaste(index.data(CGridModel::CellTypeRole).toInt());
}

} // namespace

CMFCListCtrlEx::CMFCListCtrlEx(QWidget* parent)
    : QTableView(parent)
    , m_delegate(new CGridItemDelegate(this))
{
    setItemDelegate(m_delegate);
    // The delegate's editorFinished always lands in FinishEditor, which ignores any editor other
    // than the tracked one.
    connect(m_delegate, &CGridItemDelegate::editorFinished, this,
            [this](QWidget* editor, int rowStep, int columnStep, bool tab) {
                FinishEditor(editor, rowStep, columnStep, tab);
            });
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing in a cell open its editor, as in a spreadsheet.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab key navigation is off because event() sends Tab and Backtab to keyPressEvent, which
    // moves with MoveCurrent instead.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);

    // Fixed, equal row heights keep scrolling and painting independent of the number of rows.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kRowHeight);

    setHorizontalHeader(new CGridHeader(Qt::Horizontal, this));
    QHeaderView* columns = horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    // The last column takes the room the others leave; a double click on a column's edge fits it to its texts.
    columns->setStretchLastSection(true);
    columns->setSectionsClickable(true);
    // The indicator stays hidden until ShowSortMarker gets a column of 0 or more.
    columns->setSortIndicatorShown(false);
    connect(columns, &QHeaderView::sectionClicked, this, [this](int column) { OnHeaderClicked(column); });

    // Each entry becomes a QAction with a window-wide shortcut, so the key works while focus is
    // elsewhere in the same window. F3 searches again for the bar's current text, and FindBar
    // builds the bar first if it does not exist yet.
    const struct
    {
        QKeySequence key;
        std::function<void()> run;
    } commands[] = {
        {QKeySequence::Find, [this] { OpenFindBar(); }},
        {QKeySequence(Qt::Key_F3), [this] { FindNext(FindBar().Text()); }},
        {QKeySequence(Qt::Key_F8), [this] { NextMark(); }},
    };
    for (const auto& command : commands) {
        auto* action = new QAction(this);
        action->setShortcut(command.key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, command.run);
        addAction(action);
    }
}

CMFCListCtrlEx::~CMFCListCtrlEx()
{
    // The window is going away: what is still in an editor is not stored.
    if (auto* editor = dynamic_cast<IInPlaceEditor*>(m_editor.data()))
        editor->SetEndHandler({});
}

void CMFCListCtrlEx::setModel(QAbstractItemModel* model)
{
    // Connections to the previous model are dropped first, so a replaced model no longer drives
    // this view.
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();

    QTableView::setModel(model);
    // m_grid stays null for a model that is not a CGridModel; every grid-specific command then
    // returns early.
    m_grid = qobject_cast<CGridModel*>(model);
    if (!model)
        return;

    m_modelConnections << connect(model, &QAbstractItemModel::columnsInserted, this,
                                  [this](const QModelIndex&, int first, int last) { ApplyColumnWidths(first, last); });
    // A reset (all rows deleted) keeps the widths the user gave the columns.
    m_modelConnections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_widthsBeforeReset.clear();
        for (int column = 0; column < horizontalHeader()->count(); ++column)
            m_widthsBeforeReset << columnWidth(column);
    });
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // Zeroing m_fittedDigits makes FitRowNumberColumn measure again. Saved widths are reused
        // only when the column count is unchanged: 5 saved widths and 5 columns after the reset
        // are restored, while 5 against 6 applies the model's widths to every column.
        m_fittedDigits = 0;
        if (m_widthsBeforeReset.size() == this->model()->columnCount()) {
            for (int column = 0; column < m_widthsBeforeReset.size(); ++column)
                setColumnWidth(column, m_widthsBeforeReset[column]);
        } else {
            ApplyColumnWidths(0, this->model()->columnCount() - 1);
        }
        FitRowNumberColumn();
    });
    // The view would select the cells after deleted rows; a second Delete must find no row chosen.
    m_modelConnections << connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        selectionModel()->clearSelection();
        // The model's selection mark is cleared too, so it does not point at a deleted row.
        if (m_grid)
            m_grid->SetSelectionMark(-1);
    });
    m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, [this] { FitRowNumberColumn(); });
    if (m_grid) {
        m_modelConnections << connect(m_grid, &CGridModel::sortMarkerChanged, this,
                                      [this](int column, Qt::SortOrder order) { ShowSortMarker(column, order); });
        // Shows the new model's current sort state at once instead of waiting for
        // sortMarkerChanged.
        ShowSortMarker(m_grid->SortColumn(), m_grid->SortOrder());
    }
    // With no columns this is ApplyColumnWidths(0, -1), whose loop does nothing.
    ApplyColumnWidths(0, model->columnCount() - 1);
}

// ---- editing ----

void CMFCListCtrlEx::StartEdit(int row, int column)
{
    if (!model())
        return;
    const QModelIndex cell = model()->index(row, column);
    if (!cell.isValid())
        return;
    // Storing and closing any open editor first makes edit() treat the next editor as new.
    // AllEditTriggers opens the editor whatever triggers the view is set to accept.
    EndEdit();
    setCurrentIndex(cell);
    edit(cell, AllEditTriggers, nullptr);
}

bool CMFCListCtrlEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // QTableView::edit can also return true when an editor is already open for the cell.
    const bool handled = QTableView::edit(index, trigger, event);
    QWidget* editor = handled ? indexWidget(index) : nullptr;
    // If the editor is already the tracked one, the filter is not installed again and Opened is
    // not called a second time, so each editor gets both only once.
    if (!editor || editor == m_editor)
        return handled;
    m_editor = editor;
    m_editCell = index;
    // The application-wide filter sees presses anywhere in the window so they can end the edit;
    // closeEditor removes it.
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* inPlace = dynamic_cast<IInPlaceEditor*>(editor))
        inPlace->Opened();
    return handled;
}

void CMFCListCtrlEx::EndEdit()
{
    if (m_editor)
        FinishEditor(m_editor, 0, 0, false);
}

void CMFCListCtrlEx::FinishEditor(QWidget* editor, int rowStep, int columnStep, bool tab)
{
    // A late editorFinished for an editor that EndEdit or closeEditor already dropped does
    // nothing.
    if (!editor || editor != m_editor)
        return;
    // The editor ends once: hiding it moves the focus, which must not end it again.
    if (auto* inPlace = dynamic_cast<IInPlaceEditor*>(editor))
        inPlace->SetEndHandler({});
    // The cell is copied before closeEditor clears m_editCell, so the move can still start from
    // it.
    const QPersistentModelIndex cell = m_editCell;
    // commitData stores the text through the delegate's setModelData before the editor is closed.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Zero steps, as EndEdit passes, leave the current cell where it is.
    if (cell.isValid() && (rowStep != 0 || columnStep != 0)) {
        // MoveCurrent starts from currentIndex, so the edited cell, followed to its present row
        // through the persistent index, is made current first.
        setCurrentIndex(cell);
        MoveCurrent(rowStep, columnStep, tab);
    }
}

void CMFCListCtrlEx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Every close of the tracked editor, whether or not it started in FinishEditor, clears the
    // tracking state and removes the filter here.
    if (editor == m_editor) {
        if (auto* inPlace = dynamic_cast<IInPlaceEditor*>(editor))
            inPlace->SetEndHandler({});
        m_editor = nullptr;
        m_editCell = QPersistentModelIndex();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    QTableView::closeEditor(editor, hint);
}

bool CMFCListCtrlEx::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editor && watched->isWidgetType() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* target = static_cast<QWidget*>(watched);
        // The window check leaves presses in other top-level windows alone, such as a drop-down
        // list with its own window. Presses on the editor or its children keep it open.
        if (target->window() == window() && target != m_editor && !m_editor->isAncestorOf(target))
            EndEdit();
    }
    // The press is never consumed: EndEdit runs first and the press still reaches its target.
    return QTableView::eventFilter(watched, event);
}

void CMFCListCtrlEx::MoveCurrent(int rowStep, int columnStep, bool tab)
{
    if (!model())
        return;
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    QModelIndex cell = currentIndex();
    if (!cell.isValid() || rows == 0 || columns == 0)
        return;
    // Row steps stop at the edges: Enter on the last of 10 rows clamps 9 + 1 to 9 and stays there.
    int row = std::clamp(cell.row() + rowStep, 0, rows - 1);
    // For Tab, columnStep is left out here and applied by the loop below.
    int column = std::clamp(cell.column() + (tab ? 0 : columnStep), 0, columns - 1);
    if (tab) {
        // Cells that are editable or checkable are the stops for Tab.
        const auto edited = [this](int r, int c) {
            return bool(model()->index(r, c).flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        };
        int r = row;
        int c = column;
        // With 4 columns, Tab from (2, 3) goes to c = 4, which wraps to (3, 0); if that cell is
        // not a stop, the loop goes on to (3, 1), and so on.
        do {
            c += columnStep;
            if (c >= columns) {
                c = 0;
                ++r;
            } else if (c < 0) {
                c = columns - 1;
                --r;
            }
        } while (r >= 0 && r < rows && !edited(r, c));
        // Running past the first or last row finds no stop, so the current cell is selected again
        // in place.
        if (r >= 0 && r < rows) {
            row = r;
            column = c;
        }
    }
    SelectCell(row, column);
}

// ---- selection ----

void CMFCListCtrlEx::SelectCell(int row, int column, bool extend)
{
    if (!model())
        return;
    const QModelIndex cell = model()->index(row, column);
    if (!cell.isValid())
        return;
    // The rectangle runs from the current cell to the target. NoUpdate moves the current cell
    // without replacing that rectangle, as ClearAndSelect on the cell alone would.
    if (extend && currentIndex().isValid()) {
        const QModelIndex from = currentIndex();
        selectionModel()->select(
            QItemSelection(model()->index(std::min(from.row(), row), std::min(from.column(), column)),
                           model()->index(std::max(from.row(), row), std::max(from.column(), column))),
            QItemSelectionModel::ClearAndSelect);
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    }
    scrollTo(cell);
}

SCellRange CMFCListCtrlEx::SelectedRange() const
{
    const QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty()) {
        const QModelIndex current = currentIndex();
        return current.isValid() ? SCellRange{current.row(), current.column(), current.row(), current.column()}
                                 : SCellRange{};
    }
    // Returns the bounding rectangle, so a Ctrl selection of (1, 1) and (4, 3) gives rows 1 to 4
    // and columns 1 to 3, including the unselected cells between them.
    SCellRange range{cells.first().row(), cells.first().column(), cells.first().row(), cells.first().column()};
    for (const QModelIndex& cell : cells) {
        range.firstRow = std::min(range.firstRow, cell.row());
        range.lastRow = std::max(range.lastRow, cell.row());
        range.firstColumn = std::min(range.firstColumn, cell.column());
        range.lastColumn = std::max(range.lastColumn, cell.column());
    }
    return range;
}

QList<int> CMFCListCtrlEx::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // A range over rows 2 to 4 adds 2, 3 and 4. Sorting and unique then drop the repeats that come
    // from several columns or overlapping ranges.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CMFCListCtrlEx::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The frame of the current cell moves with it.
    if (previous.isValid())
        update(previous);
    // The model's selection mark follows the current row; rowsRemoved sets it to -1.
    if (m_grid && current.isValid())
        m_grid->SetSelectionMark(current.row());
}

// ---- clipboard ----

void CMFCListCtrlEx::Copy()
{
    const SCellRange range = SelectedRange();
    // Does nothing without a grid model, and does nothing when there is neither a selection nor a
    // current cell.
    if (!m_grid || range.firstRow < 0)
        return;
    QGuiApplication::clipboard()->setText(CopyRangeText(*m_grid, range));
}

void CMFCListCtrlEx::CopyWholeRows()
{
    const SCellRange range = SelectedRange();
    if (!m_grid || range.firstRow < 0)
        return;
    // Every column of the rows firstRow to lastRow is copied, whatever the selected columns are.
    QGuiApplication::clipboard()->setText(CopyWholeRowsText(*m_grid, range.firstRow, range.lastRow));
}

void CMFCListCtrlEx::Cut()
{
    Copy();
    // Only cells that TakesText accepts are emptied; the others are copied but stay as they were.
    ClearSelectedCells();
}

void CMFCListCtrlEx::Paste()
{
    const SCellRange range = SelectedRange();
    if (!m_grid || range.firstRow < 0)
        return;
    // An open editor would write its older text over the pasted one.
    EndEdit();
    const QString text = QGuiApplication::clipboard()->text();
    // Pasting starts at the range's top left cell whatever the selection's size, and runs inside
    // the model's RunChange.
    m_grid->RunChange([&] { PasteText(*m_grid, range.firstRow, range.firstColumn, text); });
}

void CMFCListCtrlEx::ClearSelectedCells()
{
    if (!m_grid)
        return;
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append(currentIndex());
    // Sorted in QModelIndex order, so cells are cleared row by row and, within a row, column by
    // column.
    std::sort(cells.begin(), cells.end());
    // Persistent indexes keep pointing at the right cells if a commit inside the change moves
    // rows; cells whose row is gone become invalid and are skipped.
    const QList<QPersistentModelIndex> targets(cells.begin(), cells.end());
    m_grid->RunChange([&] {
        for (const QPersistentModelIndex& cell : targets) {
            if (cell.isValid() && TakesText(cell))
                m_grid->CommitEdit(cell.row(), cell.column(), QString());
        }
    });
}

void CMFCListCtrlEx::RunContextCommand(int command)
{
    switch (command) {
    case kCopyCommand: Copy(); break;
    case kCopyWholeRowCommand: CopyWholeRows(); break;
    case kPasteCommand: Paste(); break;
    // Numbers other than the three, including owner actions, do nothing here.
    default: break;
    }
}

void CMFCListCtrlEx::FillContextMenu(QMenu& menu, int row, int column) const
{
    // A type of -1 is used without a grid model; ContextMenuCommands picks the commands for the
    // type.
    const int type = m_grid ? m_grid->FindCellType(row, column) : -1;
    for (int command : ContextMenuCommands(type))
        menu.addAction(ContextCommandText(command))->setData(command);
    if (m_contextActions.isEmpty())
        return;
    menu.addSeparator();
    for (QAction* action : m_contextActions)
        menu.addAction(action);
}

void CMFCListCtrlEx::SetMultiLineDrawing(bool on)
{
    m_delegate->SetMultiLineDrawing(on);
    // The delegate reads the flag when it paints, so the viewport is repainted to show the change.
    viewport()->update();
}

bool CMFCListCtrlEx::MultiLineDrawing() const
{
    return m_delegate->MultiLineDrawing();
}

// ---- columns ----

void CMFCListCtrlEx::ApplyColumnWidths(int first, int last)
{
    if (!model())
        return;
    // Setting widths may narrow the row number column, so the fit is forced to measure again.
    m_fittedDigits = 0;
    for (int column = first; column <= last; ++column) {
        const QVariant width = model()->headerData(column, Qt::Horizontal, CGridModel::ColumnWidthRole);
        // A column starts wide enough for its title in the language in force.
        if (width.isValid())
            setColumnWidth(column, std::max(width.toInt(), horizontalHeader()->sectionSizeHint(column)));
    }
    FitRowNumberColumn();
}

void CMFCListCtrlEx::FitRowNumberColumn()
{
    if (!m_grid)
        return;
    const int column = m_grid->RowNumberColumn();
    if (column < 0 || column >= m_grid->ColumnCount())
        return;
    // Measured again only when the largest number gains a digit, so that adding rows one by one stays cheap.
    const QString largest = QString::number(std::max(m_grid->RowCount(), 1));
    if (largest.size() == m_fittedDigits && column == m_fittedColumn)
        return;
    m_fittedDigits = int(largest.size());
    m_fittedColumn = column;
    const int wanted = fontMetrics().horizontalAdvance(QString(largest.size(), QLatin1Char('9'))) + kRowNumberPadding;
    // The column is only widened, never narrowed, so a wider width the user set stays.
    if (columnWidth(column) < wanted)
        setColumnWidth(column, wanted);
}

// ---- find ----

CGridFindBar& CMFCListCtrlEx::FindBar()
{
    // Made when first wanted: a window that is never searched does not pay for it at start-up.
    if (!m_findBar) {
        m_findBar = new CGridFindBar(this);
        connect(m_findBar, &CGridFindBar::findNext, this, [this](const QString& text) { FindNext(text); });
        // Closing the bar gives the focus back to the grid.
        connect(m_findBar, &CGridFindBar::closed, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
    return *m_findBar;
}

void CMFCListCtrlEx::OpenFindBar()
{
    PlaceFindBar();
    FindBar().Open();
}

void CMFCListCtrlEx::PlaceFindBar()
{
    CGridFindBar& bar = FindBar();
    const QSize size = bar.sizeHint();
    const QRect area = viewport()->geometry();
    // Places the bar at the viewport's top right, 16 px in and 2 px down. It never starts left of
    // the viewport and is never wider than it: with right() at 399 and a bar 250 wide, x is 133.
    bar.setGeometry(std::max(area.left(), area.right() - size.width() - 16), area.top() + 2,
                    std::min(size.width(), area.width()), size.height());
}

bool CMFCListCtrlEx::FindNext(const QString& text)
{
    if (!m_grid)
        return false;
    // Any open editor is stored and closed before the search, so its text is searched and the
    // editor does not stay over a cell the selection moves away from.
    EndEdit();
    const QModelIndex current = currentIndex();
    const SCellPosition found =
        FindNextCell(*m_grid, text, m_findKeyColumn, current.isValid() ? current.row() : -1, current.column());
    // Blank text still gives ShowFound true, so the bar reports no failure when nothing was typed.
    FindBar().ShowFound(found.IsValid() || text.trimmed().isEmpty());
    if (found.IsValid())
        SelectCell(found.row, found.column);
    return found.IsValid();
}

bool CMFCListCtrlEx::NextMark()
{
    if (!m_grid)
        return false;
    // Any open editor is stored and closed first, so its text counts before the search for a mark.
    EndEdit();
    const QModelIndex current = currentIndex();
    const SCellPosition found = FindNextMark(*m_grid, current.isValid() ? current.row() : -1, current.column());
    if (found.IsValid())
        SelectCell(found.row, found.column);
    return found.IsValid();
}

void CMFCListCtrlEx::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Keeps a visible find bar at the viewport's top right as the grid changes size.
    if (m_findBar && m_findBar->isVisible())
        PlaceFindBar();
}

// ---- sorting ----

void CMFCListCtrlEx::OnHeaderClicked(int column)
{
    if (!m_grid || column < 0 || column >= m_grid->ColumnCount())
        return;
    // Any open editor is stored and closed first, so its text is not lost when rows are reordered.
    EndEdit();
    // Descending only when this column is already sorted ascending, so clicks on one column go
    // ascending, descending, ascending.
    const Qt::SortOrder order = m_grid->SortColumn() == column && m_grid->SortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    m_grid->SetSortMarker(column, order);
    ShowSortMarker(column, order);
    // A connected receiver does the sorting. Without one, the model sorts all its rows, from row 0
    // to RowCount.
    if (isSignalConnected(QMetaMethod::fromSignal(&CMFCListCtrlEx::sortRequested)))
        Q_EMIT sortRequested(column, order);
    else
        m_grid->SortRows(column, order, 0, m_grid->RowCount());
    Q_EMIT columnClicked(column);
}

void CMFCListCtrlEx::ShowSortMarker(int column, Qt::SortOrder order)
{
    QHeaderView* header = horizontalHeader();
    // Column -1 hides the indicator.
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, order);
}

// ---- keys and menu ----

void CMFCListCtrlEx::keyPressEvent(QKeyEvent* event)
{
    // KeypadModifier is dropped so the keypad's Enter and minus match as the main keys do.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::Cut)) {
        Cut();
    } else if (event->matches(QKeySequence::Paste)) {
        Paste();
    } else if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        ClearSelectedCells();
    } else if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        // With no current cell, the requested row is the row count, which lies after the last row;
        // without a model it is 0.
        Q_EMIT insertRowRequested(currentIndex().isValid() ? currentIndex().row() : model() ? model()->rowCount() : 0);
    } else if (key == Qt::Key_Minus && modifiers == Qt::ControlModifier) {
        Q_EMIT deleteRowsRequested();
    } else if (enter && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        // Shift+Enter moves up; the moves stop at the first and last rows.
        MoveCurrent(modifiers == Qt::ShiftModifier ? -1 : 1, 0);
    } else if (key == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        MoveCurrent(0, 1, true);
    } else if (key == Qt::Key_Backtab) {
        // Shift+Tab arrives as Backtab, so its modifiers are not checked.
        MoveCurrent(0, -1, true);
    } else {
        // Arrows, Home, End and all other keys keep QTableView's behaviour.
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool CMFCListCtrlEx::event(QEvent* event)
{
    // Tab and Shift+Tab move between cells, not to the next control of the window.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Without this, QWidget's focus handling would take Tab and Backtab before
            // keyPressEvent saw them.
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void CMFCListCtrlEx::contextMenuEvent(QContextMenuEvent* event)
{
    // The event is accepted even when no menu opens, so it does not go on to the parent.
    event->accept();
    if (!m_grid)
        return;
    QModelIndex cell = currentIndex();
    // From the keyboard, the menu opens at the centre of the current cell.
    QPoint position = viewport()->mapToGlobal(visualRect(cell).center());
    if (event->reason() == QContextMenuEvent::Mouse) {
        cell = indexAt(viewport()->mapFromGlobal(event->globalPos()));
        position = event->globalPos();
        // A right click outside the selection selects the cell, as a left click would.
        if (cell.isValid() && !selectionModel()->isSelected(cell))
            SelectCell(cell.row(), cell.column());
    }
    // A click outside any cell opens no menu.
    if (!cell.isValid())
        return;
    QMenu menu(this);
    FillContextMenu(menu, cell.row(), cell.column());
    // Only chosen actions that carry data are passed on; an owner action runs through its own
    // triggered signal.
    if (QAction* chosen = menu.exec(position); chosen && chosen->data().isValid())
        RunContextCommand(chosen->data().toInt());
}
