/*
 * Paints, sizes and edits the grid's cells from CGridModel's roles: a background tint, the text
 * (one elided line, or wrapped lines when m_multiLineDrawing is set), a drawn check box for cells
 * with a check state, and a row mark disc at the right end of a cell. Editors are IInPlaceEditor
 * widgets from CreateInPlaceEditor. When an editor ends by itself, or eventFilter takes Tab, Enter
 * or an arrow key from it, editorFinished(editor, rowStep, columnStep, tab) tells the view where
 * to move. editorEvent toggles check boxes on a left click or a bare Space.
 */
#include "ui/grid/CGridItemDelegate.h"

#include "grid/CGridModel.h"
#include "ui/grid/CEditEx.h"
#include "ui/grid/IInPlaceEditor.h"
#include "ui/grid/InPlaceEditorFactory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>

namespace {

// Outer size of the check box in pixels; DrawCheckBox draws it as a rectangle one pixel smaller.
constexpr int kBoxSize = 15;
// Largest diameter of the row mark disc; paint and sizeHint reserve room from it.
constexpr int kRowMarkSize = 14;

// The sign of a row's mark, drawn at the right end of the row number cell: a disc in the mark's colour with a
// symbol, so that the marks differ in shape as well as in colour.
void DrawRowMark(QPainter* painter, const QRect& cell, ERowMark mark)
{
    // The disc shrinks in low rows, keeping 2 pixels above and below it: a 12-pixel cell gives an
    // 8-pixel disc, and a cell under 10 pixels high gets no mark.
    const int size = std::min(cell.height() - 4, kRowMarkSize);
    if (size < 6)
        return;
    // Placed 2 pixels in from the cell's right edge and centred vertically.
    const QRectF disc(cell.right() - size - 2, cell.center().y() - size / 2.0, size, size);
    QColor colour;
    QString symbol;
    switch (mark) {
    case ERowMark::Done:
        colour = QColor(40, 150, 60);
        symbol = QStringLiteral("\u2713");
        break;
    case ERowMark::Failed:
        colour = QColor(205, 35, 35);
        symbol = QStringLiteral("\u2715");
        break;
    case ERowMark::Unanswered:
        colour = QColor(225, 130, 0);
        symbol = QStringLiteral("?");
        break;
    // Pending has no symbol; it is drawn as a ring below.
    case ERowMark::Pending: colour = QColor(150, 150, 150); break;
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (mark == ERowMark::Pending) {
        // Not sent: an empty ring.
        painter->setPen(QPen(colour, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(disc.adjusted(1, 1, -1, -1));
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawEllipse(disc);
    QFont font = painter->font();
    // The symbol is 4 pixels smaller than the disc but never under 6 pixels: a 14-pixel disc gets
    // 10-pixel text.
    font.setPixelSize(std::max(6, size - 4));
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(disc, Qt::AlignCenter, symbol);
}

} // namespace

CGridItemDelegate::CGridItemDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

void CGridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // initStyleOption fills the copy with the index's own brush and palette, and option stays as
    // the view passed it.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Any valid CellMarkRole value counts as a mark.
    const bool marked = index.data(CGridModel::CellMarkRole).isValid();
    const bool selected = option.state & QStyle::State_Selected;
    // A cell without its own background brush takes the palette's Base colour.
    QColor background = cell.backgroundBrush.style() != Qt::NoBrush ? cell.backgroundBrush.color()
                                                                    : option.palette.color(QPalette::Base);
    // A marked cell keeps its tint when selected, so that the reason stays in sight; a frame shows the selection.
    if (selected && !marked)
        background = QColor::fromRgb(kSelectionFill);
    const QColor text = cell.palette.color(QPalette::Text);

    painter->save();
    painter->fillRect(option.rect, background);
    const QVariant rowMark = index.data(CGridModel::RowMarkRole);
    // The row's mark keeps the right end of its cell for itself.
    const int markWidth = rowMark.isValid() ? kRowMarkSize + 4 : 0;
    // Column 0 has a 2-pixel left inset and the other columns 6; one pixel stays free at the top,
    // the bottom and the right, besides the mark's room.
    const QRect textRect = option.rect.adjusted(index.column() == 0 ? 2 : 6, 1, -1 - markWidth, -1);
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        // A cell with a check state that is not user-checkable is drawn locked, in paler colours.
        DrawCheckBox(painter, textRect, check.toInt() == Qt::Checked, !(index.flags() & Qt::ItemIsUserCheckable));
    } else if (m_multiLineDrawing) {
        DrawWrappedText(painter, option, textRect, index.data(Qt::DisplayRole).toString(), text);
    } else {
        const QString elided =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
        painter->setFont(option.font);
        painter->setPen(text);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    }
    if (rowMark.isValid())
        DrawRowMark(painter, option.rect, ERowMark(rowMark.toInt()));
    painter->setRenderHint(QPainter::Antialiasing, false);
    // A marked cell shows its selection as a 2-pixel highlight frame instead of the selection
    // fill.
    if (selected && marked) {
        painter->setPen(QPen(option.palette.color(QPalette::Active, QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
    // The current cell, where typing goes, is framed as in a spreadsheet.
    if (m_view && index == m_view->currentIndex() && m_view->hasFocus()) {
        painter->setPen(QPen(Qt::black, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
    // Restores the pen, brush, font and render hints this method changed.
    painter->restore();
}

QSize CGridItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The width is the text's advance plus 8 pixels, or plus 26 (14 for the disc and 12) with a
    // row mark; the height is one line of the font.
    const int marginsAndMark = index.data(CGridModel::RowMarkRole).isValid() ? kRowMarkSize + 12 : 8;
    const QString text = index.data(Qt::DisplayRole).toString();
    return QSize(option.fontMetrics.horizontalAdvance(text) + marginsAndMark, option.fontMetrics.height());
}

QWidget* CGridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // CellTypeRole picks the editor; when the factory gives none, nullptr goes back and the view
    // opens no editor.
    IInPlaceEditor* editor = CreateInPlaceEditor(index.data(CGridModel::CellTypeRole).toInt(), parent);
    if (!editor)
        return nullptr;
    QWidget* widget = editor->Widget();
    widget->setFont(m_view ? m_view->font() : parent->font());
    // An editor that ends by itself moves no row; only EditNextCell moves one column right and
    // counts as Tab.
    editor->SetEndHandler([this, widget](IInPlaceEditor::EEnd how) {
        const bool tab = how == IInPlaceEditor::EEnd::EditNextCell;
        Q_EMIT editorFinished(widget, 0, tab ? 1 : 0, tab);
    });
    return widget;
}

void CGridItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Widgets that are not IInPlaceEditor are left alone.
    auto* inPlace = dynamic_cast<IInPlaceEditor*>(editor);
    if (!inPlace)
        return;
    // Once only: the view sets the data again whenever the model changes the cell.
    if (editor->property("talvexBegun").toBool())
        return;
    // The flag is kept on the widget, so each new editor begins exactly once.
    editor->setProperty("talvexBegun", true);
    const QVariant list = index.data(CGridModel::CellListRole);
    // An invalid CellListRole gives an empty list string; the list is set before Begin receives
    // the starting text.
    inPlace->SetList(list.toString());
    inPlace->Begin(index.data(Qt::EditRole).toString());
}

void CGridItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* inPlace = dynamic_cast<IInPlaceEditor*>(editor);
    // Only an editor that reports Commits writes its text; otherwise the model is not touched.
    if (inPlace && inPlace->Commits())
        model->setData(index, inPlace->Text(), Qt::EditRole);
}

void CGridItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    auto* inPlace = dynamic_cast<IInPlaceEditor*>(editor);
    if (!inPlace)
        return;
    QRect rect = option.rect;
    // An editor that spans columns reaches the right edge of its last one.
    const int spanTo = index.data(CGridModel::CellSpanRole).toInt();
    // Only a QTableView can give the last spanned column's rect; CellSpanRole holds that column's
    // index, so 0, an invalid value or the cell's own column leaves the editor one cell wide.
    if (const auto* table = qobject_cast<const QTableView*>(m_view); table && spanTo > index.column()) {
        const QRect last = table->visualRect(index.siblingAtColumn(spanTo));
        // When visualRect gives no valid rect, the editor keeps the cell's own width.
        if (last.isValid())
            rect.setRight(last.right());
    }
    inPlace->Place(rect);
}

bool CGridItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // Cells that are not user-checkable or have no check state return false, so the view deals
    // with the event as usual.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !index.data(Qt::CheckStateRole).isValid())
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the cell toggles; a press alone does nothing.
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space with no modifier but the keypad flag.
        toggle = key->key() == Qt::Key_Space && !(key->modifiers() & ~Qt::KeypadModifier);
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Returns what setData returns, so a change the model refuses counts as unhandled.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool CGridItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(watched);
    // Only key presses and shortcut overrides are examined; any other event reaches the editor
    // unchanged.
    if (!editor || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    // Ctrl, Alt and any other combination, Shift with another key included, stay with the editor.
    if (modifiers != Qt::NoModifier && !shift)
        return false;
    // line is set only for CEditEx editors and combo only for combo boxes; other editors keep
    // their arrow keys.
    const auto* line = qobject_cast<const CEditEx*>(editor);
    const bool combo = qobject_cast<const QComboBox*>(editor) != nullptr;
    int rowStep = 0;
    int columnStep = 0;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    switch (key->key()) {
    case Qt::Key_Tab: columnStep = 1; break;
    case Qt::Key_Backtab: columnStep = -1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A multi-line editor takes Enter as a line break.
        if (!line && !combo)
            return false;
        // Shift+Enter moves up a row, Enter down.
        rowStep = shift ? -1 : 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down leave only a CEditEx and only without Shift, so a combo box keeps them for
        // its list.
        if (!line || shift)
            return false;
        rowStep = key->key() == Qt::Key_Up ? -1 : 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Within the text the arrows move the caret; at its ends they leave the cell.
        if (!line || shift || line->hasSelectedText())
            return false;
        const bool left = key->key() == Qt::Key_Left;
        // With the text "abc", Right leaves the cell only at cursor position 3 and Left only at 0.
        if (line->cursorPosition() != (left ? 0 : int(line->text().size())))
            return false;
        columnStep = left ? -1 : 1;
        break;
    }
    default: return false;
    }
    // The accepted override lets the same key come back as a KeyPress, and only that KeyPress
    // emits editorFinished, so each key moves once.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the window's shortcuts do not take these keys from the editor
        return true;
    }
    // rowStep and columnStep are each -1, 0 or 1; tab says whether the move came from Tab or
    // Backtab.
    Q_EMIT editorFinished(editor, rowStep, columnStep, tab);
    return true;
}

void CGridItemDelegate::DrawWrappedText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                        const QString& text, const QColor& color)
{
    // The wrapped lines are centred as a block; a last line that does not fit ends in an ellipsis.
    const QFontMetrics& metrics = option.fontMetrics;
    const int lineHeight = metrics.lineSpacing();
    // At least one line is drawn, even in a rect lower than one line.
    const int fittingLines = std::max(1, rect.height() / lineHeight);
    QStringList lines;
    QTextLayout layout(text, option.font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        if (lines.size() == fittingLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const int height = int(lines.size()) * lineHeight;
    QRect block = rect;
    // A block lower than the rect is centred vertically; otherwise it starts at the rect's top.
    if (height < rect.height())
        block = QRect(rect.left(), rect.top() + (rect.height() - height) / 2, rect.width(), height);
    painter->setFont(option.font);
    painter->setPen(color);
    // The lines are joined with newlines, so drawText keeps the breaks made here.
    painter->drawText(block, Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n')));
}

void CGridItemDelegate::DrawCheckBox(QPainter* painter, const QRect& rect, bool checked, bool locked)
{
    // Centred with a width of 16 when the rect is wider than the box: a 40-pixel rect puts the box
    // 12 pixels in; a narrower rect puts it at the left edge.
    const int left = rect.left() + (rect.width() > kBoxSize ? (rect.width() - 16) / 2 : 0);
    // Centred vertically when the rect is at least 15 pixels high: a height of 20 puts the box 2
    // pixels down.
    const int top = rect.top() + (rect.height() > kBoxSize - 1 ? (rect.height() - kBoxSize) / 2 : 0);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Outlines cover their end pixels, so a 15-pixel box is drawn as a 14-pixel rectangle.
    painter->setPen(locked ? QColor(212, 213, 213) : QColor(142, 143, 143));
    painter->setBrush(Qt::white);
    painter->drawRect(QRect(left, top, kBoxSize - 1, kBoxSize - 1));
    painter->setPen(QColor(184, 187, 191));
    painter->setBrush(QColor(230, 230, 240));
    // An inner 10-pixel square, 2 pixels inside the border, in a light fill.
    painter->drawRect(QRect(left + 2, top + 2, 10, 10));
    if (checked) {
        // A locked cell's tick is paler.
        QPen tick(locked ? QColor(163, 221, 152) : QColor(113, 171, 22), 2);
        painter->setPen(tick);
        // The tick runs from the box's left middle down to near its bottom, then up to its top
        // right corner.
        const QPoint points[] = {{left + 1, top + 8}, {left + 5, top + 13}, {left + 13, top + 1}};
        painter->drawPolyline(points, 3);
    }
    painter->restore();
}
