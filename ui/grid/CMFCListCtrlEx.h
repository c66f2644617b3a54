#pragma once

#include "grid/CGridModel.h"
#include "grid/GridClipboard.h"

#include <QPointer>
#include <QTableView>

class CGridFindBar;
class CGridItemDelegate;
class QMenu;

// The editable grid: a table view over a CGridModel with its column widths, row colours and check cells,
// edited as a spreadsheet is. A double click, F2 or typing opens the cell's editor (CGridItemDelegate);
// Enter, Tab and the arrows store it and move on (Shift+Enter up, Shift+Tab left, Tab wrapping to the next
// row), Escape cancels it. Qt's selection model holds the selected cells (click, drag, Shift, Ctrl, Ctrl+A);
// Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste them, Delete clears them. The model's selection mark
// follows the current row. A header click sorts by the column (see sortRequested).
class CMFCListCtrlEx : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 18;

    explicit CMFCListCtrlEx(QWidget* parent = nullptr);
    ~CMFCListCtrlEx() override;

    void SetGrid(CGridModel* grid) { setModel(grid); }
    CGridModel* Grid() const { return m_grid; }
    void setModel(QAbstractItemModel* model) override;

    // Opens the editor of the cell's kind over it; nothing for a cell that is not edited in place.
    void StartEdit(int row, int column);
    // Stores an open editor's text and closes it, staying on the cell. Commands started by a shortcut or a
    // button, and closing the window, call it first.
    void EndEdit();
    bool IsEditing() const { return m_editor != nullptr; }
    // The open editor's widget, nullptr when none is open.
    QWidget* Editor() const { return m_editor; }
    // The cell whose editor is open (row -1 when none is, or its row is gone).
    int EditRow() const { return m_editCell.isValid() ? m_editCell.row() : -1; }
    int EditColumn() const { return m_editCell.isValid() ? m_editCell.column() : -1; }

    // The rectangle around every selected cell (the current cell when none is selected); row -1 when the
    // grid has no current cell.
    SCellRange SelectedRange() const;
    // The rows with a selected cell, in order; the current row when no cell is selected.
    QList<int> SelectedRows() const;
    // Selects the cell and makes it current (extend: from the current cell to it).
    void SelectCell(int row, int column, bool extend = false);

    // Copies the selected range; Copy whole rows copies every column of its rows.
    void Copy();
    void CopyWholeRows();
    // Copies, then empties the cells that take text.
    void Cut();
    // Writes the clipboard's lines from the selected range's top left cell (rows past the last get rows
    // the owner's way).
    void Paste();
    // Empties the selected cells that take text (the Delete key).
    void ClearSelectedCells();
    void RunContextCommand(int command);
    // The context menu of a cell: Copy and Copy whole row, and Paste on a cell that takes pasted text,
    // then the actions added with AddContextAction. Each command carries its number as its data.
    void FillContextMenu(QMenu& menu, int row, int column) const;
    // An action of the owner's (undo, redo, insert, delete) offered at the end of every context menu.
    void AddContextAction(QAction* action) { m_contextActions.append(action); }

    // Find (Ctrl+F opens the bar over the grid, Enter and F3 go to the next match) and the marks (F8 goes to the
    // next marked cell). The key column is where a whole number is looked for first (PLU No.).
    void SetFindKeyColumn(int column) { m_findKeyColumn = column; }
    void OpenFindBar();
    CGridFindBar& FindBar();
    // Makes the next match after the current cell current; false when no cell holds the text.
    bool FindNext(const QString& text);
    // Makes the next marked cell after the current one current; false when no cell has a mark.
    bool NextMark();

    // Cells draw their text word-wrapped instead of on one line.
    void SetMultiLineDrawing(bool on);
    bool MultiLineDrawing() const;

Q_SIGNALS:
    // ColumnClicked (code -107): a header click, after the rows were sorted.
    void columnClicked(int column);
    // A header click asks for the rows to be sorted by the column (the header already shows the
    // order: the first click on a column ascending, each further click the other way). When nothing
    // is connected here, the grid sorts all of its rows itself; a PLU table connects its SortByColumn,
    // which keeps the entry row last and renumbers the rows.
    void sortRequested(int column, Qt::SortOrder order);
    // Insert: an empty row is wanted at the current row's place.
    void insertRowRequested(int row);
    // Ctrl+minus: the selected rows are to be deleted.
    void deleteRowsRequested();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    // A press elsewhere in the window (a toolbar button that takes no focus) ends an open edit first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The editor ended (by itself or by a key that leaves the cell): its text is stored unless it was
    // cancelled, and the current cell moves by the steps; a column step past either end wraps to the
    // next or previous row.
    void FinishEditor(QWidget* editor, int rowStep, int columnStep, bool tab);
    // Moves the current cell, selecting it alone. Tab goes on to the next cell that is edited, wrapping rows;
    // the arrows' and Enter's moves stop at the table's edges.
    void MoveCurrent(int rowStep, int columnStep, bool tab = false);
    void ApplyColumnWidths(int first, int last);
    // Sr.No. (the row number column) is made wide enough for the largest number.
    void FitRowNumberColumn();
    void PlaceFindBar();
    void OnHeaderClicked(int column);
    void ShowSortMarker(int column, Qt::SortOrder order);

    QPointer<CGridModel> m_grid;
    CGridItemDelegate* m_delegate = nullptr;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editCell;
    QList<QMetaObject::Connection> m_modelConnections;
    QList<int> m_widthsBeforeReset;
    QList<QAction*> m_contextActions;
    CGridFindBar* m_findBar = nullptr;
    int m_findKeyColumn = -1;
    int m_fittedDigits = 0; // of the largest row number the row number column was last fitted to
    int m_fittedColumn = -1;
};
