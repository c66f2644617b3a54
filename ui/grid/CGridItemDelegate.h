#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// The grid's cells: creates the in-place editor a cell's kind calls for (CreateInPlaceEditor), gives it
// the cell's text and stores what it ends with through CGridModel::CommitEdit, so that the owner hears of
// every change by cellChanged. Check cells toggle on a click or Space. Paints the row's colours, a cell
// mark's tint (kept in selected cells, which get a frame instead of the fill), one line of text with an
// ellipsis (or word-wrapped lines when the grid asks for them), a frame on the current cell, and check
// cells as a box with a tick.
class CGridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Fill of selected cells without a mark.
    static constexpr QRgb kSelectionFill = 0xFFC6D6EF; // RGB(198, 214, 239)

    explicit CGridItemDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Room for the text with the margins paint leaves (a double click on a column's edge fits the column).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Stores the editor's text unless it was cancelled (Escape).
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Word-wrapped text instead of one line.
    void SetMultiLineDrawing(bool on) { m_multiLineDrawing = on; }
    bool MultiLineDrawing() const { return m_multiLineDrawing; }

    // The check box of a check cell, centred in rect.
    static void DrawCheckBox(QPainter* painter, const QRect& rect, bool checked, bool locked);

Q_SIGNALS:
    // The editor ended by itself (focus loss, a chosen item, Escape) or by a key that leaves the cell: the view
    // stores its text and moves the current cell by the steps (Tab and Shift+Tab: to the next edited cell).
    void editorFinished(QWidget* editor, int rowStep, int columnStep, bool tab) const;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The keys that end an edit and move, as in a spreadsheet; everything else belongs to the editor.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void DrawWrappedText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                const QString& text, const QColor& color);

    QAbstractItemView* m_view;
    bool m_multiLineDrawing = false;
};
