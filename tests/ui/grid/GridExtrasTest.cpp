/*
 * Exercises the grid view CMFCListCtrlEx over a CGridOverRows<CGridViewModel> model. It covers
 * mouse and keyboard selection, scrolling while dragging, painting of selected and current cells,
 * copy and paste, the context menu, cell and header tooltips, header titles, and sorting by header
 * clicks. SExtrasFixture builds a forty-by-five grid, shows the view and waits until it is active
 * so key clicks reach it. Its helpers send presses, drag moves and releases at cell centres in
 * viewport coordinates. Tests read back the result through SelectedRange, the selection model, the
 * grid texts and rendered pixels.
 */
#include "support/TestGrid.h"
#include "ui/grid/CGridHeader.h"
#include "ui/grid/CGridViewModel.h"
#include "ui/grid/CMFCListCtrlEx.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Forty rows in a 250-pixel-high view are more than fit, so the scrolling test has rows below the
// visible ones.
constexpr int kColumns = 5;
constexpr int kRows = 40;

// Each cell's starting text names its place, e.g. Text(10, 1) is "r10c1", so a test can tell where
// a row moved.
QString Text(int row, int column)
{
    return QStringLiteral("r%1c%2").arg(row).arg(column);
}

// A grid of forty white rows: column 0 without a record (a row number), columns 1 and 2 plain text,
// column 3 a check cell, column 4 a real number sorted as such. Only some rows fit in the window.
struct SExtrasFixture
{
    // The grid is declared before the view, so the view is destroyed first while the grid it shows
    // still exists.
    CGridOverRows<CGridViewModel> grid;
    CMFCListCtrlEx view;

    SExtrasFixture()
    {
        for (int column = 0; column < kColumns; ++column)
            grid.InsertColumn(column, QStringLiteral("c%1").arg(column), 70);
        // Column 4 compares as numbers when sorted, so "9.5" comes before "10".
        grid.SetColumnType(4, CST_REAL);
        for (int row = 0; row < kRows; ++row) {
            grid.InsertRow(row, Text(row, 0));
            for (int column = 1; column < kColumns; ++column)
                grid.SetCellText(row, column, Text(row, column));
            // Only columns 1 and 2 take typed text; column 0 has no record and column 3 only a
            // check record. The paste and context-menu tests rely on this split.
            grid.SetCellEditable(row, 1);
            grid.SetCellEditable(row, 2);
            SEditCtrl check;
            check.nRow = row;
            check.nCol = 3;
            check.nType = CET_CHECK;
            grid.SetCellRecord(check);
            grid.Rows().SetEntry(row, false);
        }
        view.SetGrid(&grid);
        view.resize(400, 250);
        view.show();
        view.activateWindow();
        // Key clicks go to the active window, so the keyboard tests depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    // The rectangle is in viewport coordinates, the ones that mouse events on the viewport use.
    QRect CellRect(int row, int column) const { return view.visualRect(grid.index(row, column)); }

    // Sends only the press, so a caller can follow it with a drag move, a release or nothing, as
    // the right-press test does.
    void Press(int row, int column, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(view.viewport(), button, modifiers, CellRect(row, column).center());
    }

    void MoveTo(const QPoint& point)
    {
        // QTest::mouseMove sends no buttons; a drag carries the pressed one.
        QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        // Sent straight to the viewport rather than queued, so the selection has already changed
        // when MoveTo returns.
        QApplication::sendEvent(view.viewport(), &move);
    }

    void Release(const QPoint& point) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, point); }

    // A single move straight to the target, which is enough for a rectangle but not for scrolling.
    void Drag(int fromRow, int fromColumn, int toRow, int toColumn)
    {
        Press(fromRow, fromColumn);
        MoveTo(CellRect(toRow, toColumn).center());
        Release(CellRect(toRow, toColumn).center());
    }

    // Renders the viewport into an RGB32 image so tests can read cell colours pixel by pixel.
    QImage Paint()
    {
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        view.viewport()->render(&image);
        return image;
    }
};

// SelectedRange is normalised: a drag from row 3 up to row 1 still reports firstRow 1 and lastRow
// 3.
void ExpectRange(const CMFCListCtrlEx& view, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    const SCellRange range = view.SelectedRange();
    EXPECT_EQ(range.firstRow, firstRow);
    EXPECT_EQ(range.firstColumn, firstColumn);
    EXPECT_EQ(range.lastRow, lastRow);
    EXPECT_EQ(range.lastColumn, lastColumn);
}

// Asks the selection model, which holds each chosen cell, whereas SelectedRange gives only the
// enclosing rectangle.
bool IsSelected(const SExtrasFixture& fixture, int row, int column)
{
    return fixture.view.selectionModel()->isSelected(fixture.grid.index(row, column));
}

// ---- selection ----

TEST(GridSelection, PressDragAndShiftPressChooseARectangle)
{
    SExtrasFixture fixture;
    fixture.Drag(3, 0, 1, 3); // up and to the right, from a cell without an editor
    EXPECT_FALSE(fixture.view.IsEditing());
    ExpectRange(fixture.view, 1, 0, 3, 3);
    EXPECT_TRUE(IsSelected(fixture, 2, 2));
    EXPECT_FALSE(IsSelected(fixture, 4, 2));
    // The current cell follows the mouse to the end of the drag.
    EXPECT_EQ(fixture.grid.SelectionMark(), 1);

    // Shift extends from the drag's start at (3, 0), not its end, down to (5, 0), giving rows 3 to
    // 5 of column 0.
    fixture.Press(5, 0, Qt::ShiftModifier);
    fixture.Release(fixture.CellRect(5, 0).center());
    ExpectRange(fixture.view, 3, 0, 5, 0);

    // A plain press starts over with the single cell.
    fixture.Press(6, 0);
    fixture.Release(fixture.CellRect(6, 0).center());
    ExpectRange(fixture.view, 6, 0, 6, 0);
    EXPECT_EQ(fixture.view.SelectedRows(), (QList<int>{6}));
}

TEST(GridSelection, CtrlClickAddsCellsShiftArrowsStretchAndCtrlASelectsAll)
{
    SExtrasFixture fixture;
    fixture.Press(2, 1);
    fixture.Release(fixture.CellRect(2, 1).center());
    // Ctrl adds (5, 2) without dropping (2, 1), so the cells between them stay unselected.
    fixture.Press(5, 2, Qt::ControlModifier);
    fixture.Release(fixture.CellRect(5, 2).center());
    EXPECT_TRUE(IsSelected(fixture, 2, 1));
    EXPECT_TRUE(IsSelected(fixture, 5, 2));
    EXPECT_FALSE(IsSelected(fixture, 3, 1));
    EXPECT_EQ(fixture.view.SelectedRows(), (QList<int>{2, 5}));
    ExpectRange(fixture.view, 2, 1, 5, 2); // what Copy takes: the rectangle around them

    // Shift+Down stretches from the current cell (5, 2) to (6, 2).
    QTest::keyClick(&fixture.view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(IsSelected(fixture, 6, 2));

    // Ctrl+A selects every cell, 40 rows by 5 columns, and opens no editor.
    QTest::keyClick(&fixture.view, Qt::Key_A, Qt::ControlModifier);
    ExpectRange(fixture.view, 0, 0, kRows - 1, kColumns - 1);
    EXPECT_EQ(fixture.view.SelectedRows().size(), kRows);
    EXPECT_FALSE(fixture.view.IsEditing());
}

TEST(GridSelection, DraggingPastTheLastVisibleRowScrollsOn)
{
    SExtrasFixture fixture;
    // This is the row at the viewport's last pixel line. The asserts make sure rows lie above it
    // and at least two lie below it.
    const int lastVisible = fixture.view.rowAt(fixture.view.viewport()->height() - 1);
    ASSERT_GT(lastVisible, 0);
    ASSERT_LT(lastVisible, kRows - 2);

    fixture.Press(0, 0);
    // Thirty pixels below the viewport in column 1, outside any cell.
    const QPoint below(fixture.CellRect(0, 1).center().x(), fixture.view.viewport()->height() + 30);
    fixture.MoveTo(below);
    // Held there, the selection goes on growing downwards as the rows scroll by.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.view.SelectedRange().lastRow >= lastVisible + 2; }, 3000));
    // The scroll bar moved, so the growth came from scrolling and not from rows already on screen.
    EXPECT_GT(fixture.view.verticalScrollBar()->value(), 0);
    fixture.Release(below);
    // The anchor stays at (0, 0) throughout.
    EXPECT_EQ(fixture.view.SelectedRange().firstRow, 0);
    EXPECT_EQ(fixture.view.SelectedRange().firstColumn, 0);
}

TEST(GridSelection, SelectedCellsAreFilledAndTheCurrentCellIsFramed)
{
    SExtrasFixture fixture;
    fixture.Drag(0, 0, 2, 2);
    QImage image = fixture.Paint();
    const auto colourAt = [&](int row, int column) {
        const QRect cell = fixture.CellRect(row, column);
        // Four pixels in from the right edge, past the two-pixel frame, so the fill colour is read
        // rather than the frame.
        return QColor(image.pixel(cell.right() - 4, cell.center().y()));
    };
    // Rows 0 to 2 by columns 0 to 2 are filled. (4, 1) lies below the range and (1, 3) to its
    // right, so both stay white.
    EXPECT_EQ(colourAt(1, 2), QColor(198, 214, 239));
    EXPECT_EQ(colourAt(0, 2), QColor(198, 214, 239));
    EXPECT_EQ(colourAt(4, 1), QColor(Qt::white));
    EXPECT_EQ(colourAt(1, 3), QColor(Qt::white));
    // The current cell, where the drag ended, has a black frame two pixels wide inside its edge.
    const QRect current = fixture.CellRect(2, 2);
    // One pixel inside the right and bottom edges falls within the frame.
    EXPECT_EQ(QColor(image.pixel(current.right() - 1, current.center().y())), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(current.center().x(), current.bottom() - 1)), QColor(Qt::black));
    const QRect other = fixture.CellRect(1, 1);
    // A selected cell that is not current has no frame.
    EXPECT_NE(QColor(image.pixel(other.right() - 1, other.center().y())), QColor(Qt::black));
}

// ---- clipboard and context menu ----

TEST(GridClipboardCommands, CtrlCCopiesTheRange)
{
    SExtrasFixture fixture;
    // With only a current cell and no drag, Copy takes that one cell.
    fixture.view.setCurrentIndex(fixture.grid.index(1, 2));
    QTest::keyClick(&fixture.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Text(1, 2));

    fixture.Drag(2, 0, 3, 2);
    QTest::keyClick(&fixture.view, Qt::Key_C, Qt::ControlModifier);
    // Columns are joined by tabs and rows by CR LF, with no line end after the last row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("r2c0\tr2c1\tr2c2\r\nr3c0\tr3c1\tr3c2"));

    // The whole-row command widens the same rows 2 and 3 to all five columns.
    fixture.view.RunContextCommand(kCopyWholeRowCommand);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("r2c0\tr2c1\tr2c2\tr2c3\tr2c4\r\nr3c0\tr3c1\tr3c2\tr3c3\tr3c4"));
}

TEST(GridClipboardCommands, PasteAtTheNumberCellSkipsToTheFirstEditableColumn)
{
    SExtrasFixture fixture;
    // A drag onto itself selects the single cell (7, 0) in the number column.
    fixture.Drag(7, 0, 7, 0);
    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ttwo"));
    // The pasted fields keep their columns: "one" falls on column 0, which takes no text, and
    // "two" on column 1. With no third field, column 2 is untouched, so exactly one cellChanged is
    // emitted, for (7, 1).
    fixture.view.RunContextCommand(kPasteCommand);
    EXPECT_EQ(fixture.grid.CellText(7, 0), Text(7, 0));
    EXPECT_EQ(fixture.grid.CellText(7, 1), QStringLiteral("two"));
    EXPECT_EQ(fixture.grid.CellText(7, 2), Text(7, 2));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0), (QVariantList{7, 1}));

    // At the last row only its own line is written and no row is added.
    fixture.Press(kRows - 1, 0);
    fixture.Release(fixture.CellRect(kRows - 1, 0).center());
    // Two lines pasted from the last row; the second would need a row 40, which does not exist.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\tlast\r\nx\tbeyond"));
    fixture.view.Paste();
    EXPECT_EQ(fixture.grid.CellText(kRows - 1, 1), QStringLiteral("last"));
    EXPECT_EQ(fixture.grid.RowCount(), kRows);
}

QStringList MenuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

TEST(GridContextMenu, OffersPasteOnlyOnCellsThatTakeText)
{
    SExtrasFixture fixture;
    const QString copy = QStringLiteral("Copy");
    const QString copyRow = QStringLiteral("Copy whole row");
    const QString paste = QStringLiteral("Paste");
    // The expected menu for each column at row 2: column 0 has no editor, column 1 is editable
    // text, and column 3 is a check cell.
    const struct
    {
        int column;
        QStringList texts;
    } cases[] = {
        {0, {copy, copyRow}},
        {1, {copy, copyRow, paste}},
        {3, {copy, copyRow}},
    };
    for (const auto& c : cases) {
        QMenu menu;
        fixture.view.FillContextMenu(menu, 2, c.column);
        EXPECT_EQ(MenuTexts(menu), c.texts) << c.column;
        // Each action's data is a command id, and its label is the text that ContextCommandText
        // gives for that id.
        for (const QAction* action : menu.actions())
            EXPECT_EQ(ContextCommandText(action->data().toInt()), action->text());
    }
}

TEST(GridContextMenu, RightClickOnACellOpensItsMenu)
{
    SExtrasFixture fixture;
    QStringList shown;
    int menus = 0;
    const auto openMenu = [&](const QPoint& point) {
        // The menu runs its own loop: it is read and closed from there.
        QTimer::singleShot(0, &fixture.view, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++menus;
                shown = MenuTexts(*menu);
                menu->close();
            }
        });
        // The press, the context-menu event and the release are sent in the order a right click
        // produces them.
        QTest::mousePress(fixture.view.viewport(), Qt::RightButton, {}, point);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, fixture.view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(fixture.view.viewport(), &event);
        QTest::mouseRelease(fixture.view.viewport(), Qt::RightButton, {}, point);
        // If no menu opened, the timer runs here and finds no popup, so it cannot fire during a
        // later call.
        QCoreApplication::processEvents();
    };

    openMenu(fixture.CellRect(4, 3).center());
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Copy"), QStringLiteral("Copy whole row")}));
    // The right press chose the cell, so Copy copies the check cell.
    ExpectRange(fixture.view, 4, 3, 4, 3);

    // Below the last row there is no cell and no menu.
    fixture.grid.ClearRows();
    // With the rows cleared, (20, 20) hits no cell; the timer finds no popup and the count stays
    // 1.
    openMenu(QPoint(20, 20));
    EXPECT_EQ(menus, 1);
}

TEST(GridContextMenu, ARightClickInsideTheSelectionKeepsItForTheMenu)
{
    SExtrasFixture fixture;
    fixture.Drag(2, 1, 5, 2);
    int menus = 0;
    QTimer::singleShot(0, &fixture.view, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++menus;
            menu->close();
        }
    });
    QWidget* viewport = fixture.view.viewport();
    const QPoint inside = fixture.CellRect(4, 1).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, inside);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, viewport->mapToGlobal(inside));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, inside);
    QCoreApplication::processEvents();
    EXPECT_EQ(menus, 1);
    // The press at (4, 1) lay inside rows 2 to 5 and columns 1 to 2, so the dragged range survives
    // the menu.
    ExpectRange(fixture.view, 2, 1, 5, 2);
}

TEST(GridContextMenu, RightPressInsideTheRangeKeepsIt)
{
    SExtrasFixture fixture;
    fixture.Drag(1, 0, 3, 2);
    // Inside the range, the right press changes nothing. Outside it, at (6, 1), it selects that
    // cell alone and opens no editor, even on the editable column.
    fixture.Press(2, 1, {}, Qt::RightButton);
    ExpectRange(fixture.view, 1, 0, 3, 2);
    fixture.Press(6, 1, {}, Qt::RightButton);
    ExpectRange(fixture.view, 6, 1, 6, 1);
    EXPECT_FALSE(fixture.view.IsEditing());
}

// ---- tooltips ----

TEST(GridToolTips, ShowTheFirst79CharactersOfTheCell)
{
    SExtrasFixture fixture;
    QString text;
    // A hundred letters cycling from a to z, longer than the tooltip shows.
    for (int i = 0; i < 100; ++i)
        text += QChar(u'a' + i % 26);
    fixture.grid.SetCellText(1, 2, text);
    const QPoint point = fixture.CellRect(1, 2).center();
    // Sent directly, so the test needs no hover delay.
    QHelpEvent help(QEvent::ToolTip, point, fixture.view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(fixture.view.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), text.left(79));
    // Hidden so the tooltip does not carry into later tests.
    QToolTip::hideText();
}

TEST(GridHeader, AColumnStartsWideEnoughForItsTitleAndANarrowedOneEndsInAnEllipsis)
{
    SExtrasFixture fixture;
    const QString title = QStringLiteral("Expiration(Days)");
    // Inserting at 1 shifts the later columns right; column 0, titled c0, stays in place.
    fixture.grid.InsertColumn(1, title, 40);
    QHeaderView* header = fixture.view.horizontalHeader();
    auto* gridHeader = qobject_cast<CGridHeader*>(header);
    ASSERT_NE(gridHeader, nullptr);
    // The table asked for 40 pixels; the title in the language in force needs more.
    EXPECT_GT(header->sectionSize(1), 40);
    EXPECT_EQ(gridHeader->ShownTitle(1), title);

    // Narrowed by the user: the title is cut with an ellipsis, and shown whole as the tooltip.
    header->resizeSection(1, 40);
    const QString shown = gridHeader->ShownTitle(1);
    // U+2026 is the horizontal ellipsis, and what precedes it must be the start of the title.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(title.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(gridHeader->ShownTitle(0), QStringLiteral("c0")); // a title that fits is left whole
    // Twenty pixels into the narrowed 40-pixel section, so the point lies on its title.
    const QPoint point(header->sectionViewportPosition(1) + 20, header->height() / 2);
    QHelpEvent help(QEvent::ToolTip, point, header->viewport()->mapToGlobal(point));
    QApplication::sendEvent(header->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), title);
    QToolTip::hideText();
}

// ---- sorting ----

TEST(GridHeader, ClicksSortAllRowsAndShowTheDirection)
{
    SExtrasFixture fixture;
    // Rows 0 to 2 get 10, 9.5 and 100, and every later row gets 1000. Ascending numeric order
    // therefore puts former row 1 first and leaves former row 2 third.
    const QStringList prices{QStringLiteral("10"), QStringLiteral("9.5"), QStringLiteral("100")};
    for (int row = 0; row < kRows; ++row)
        fixture.grid.SetCellText(row, 4, row < 3 ? prices[row] : QStringLiteral("1000"));
    // The check cell of row 2 carries a marker; with 100 still third after the sort, the marker
    // stays in row 2.
    fixture.grid.SetCellText(2, 3, QStringLiteral("checked?"));
    QSignalSpy clicked(&fixture.view, &CMFCListCtrlEx::columnClicked);
    QHeaderView* header = fixture.view.horizontalHeader();
    const auto clickHeader = [&](int column) {
        const QPoint point(header->sectionViewportPosition(column) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    };

    clickHeader(4);
    EXPECT_EQ(fixture.grid.CellText(0, 4), QStringLiteral("9.5"));
    EXPECT_EQ(fixture.grid.CellText(1, 4), QStringLiteral("10"));
    EXPECT_EQ(fixture.grid.CellText(2, 4), QStringLiteral("100"));
    EXPECT_EQ(fixture.grid.CellText(0, 0), Text(1, 0)); // the row went with its price
    EXPECT_EQ(fixture.grid.CellText(2, 3), QStringLiteral("checked?"));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 4);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 4);

    clickHeader(4);
    // A second click on the same header reverses the order, sending 9.5 to the last row, 39.
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(fixture.grid.CellText(kRows - 1, 4), QStringLiteral("9.5"));

    // Another column starts ascending again; its texts compare as text.
    clickHeader(1);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(fixture.grid.CellText(0, 1), Text(0, 1));
    EXPECT_EQ(fixture.grid.CellText(1, 1), Text(10, 1)); // "r10c1" < "r1c1"
    EXPECT_EQ(fixture.grid.CellText(2, 1), Text(11, 1));

    // Deleting all rows takes the marker away.
    fixture.grid.ClearRows();
    EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST(GridHeader, AConnectedSorterSortsInsteadOfTheGrid)
{
    SExtrasFixture fixture;
    // The spy connects to sortRequested before any click, so the view has a receiver for the
    // request.
    QSignalSpy requested(&fixture.view, &CMFCListCtrlEx::sortRequested);
    QSignalSpy clicked(&fixture.view, &CMFCListCtrlEx::columnClicked);
    QHeaderView* header = fixture.view.horizontalHeader();
    const QPoint point(header->sectionViewportPosition(2) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(requested.at(0).at(0).toInt(), 2);
    EXPECT_EQ(requested.at(0).at(1).value<Qt::SortOrder>(), Qt::AscendingOrder);
    // This follows the same alternation as the view's own sorting: ascending first, then
    // descending.
    EXPECT_EQ(requested.at(1).at(1).value<Qt::SortOrder>(), Qt::DescendingOrder);
    // columnClicked is still sent for each click.
    EXPECT_EQ(clicked.count(), 2);
    // The rows are as they were: the sorter (here a spy) did nothing.
    EXPECT_EQ(fixture.grid.CellText(0, 2), Text(0, 2));
}

TEST(GridHeader, AClickCommitsTheOpenEditorFirst)
{
    SExtrasFixture fixture;
    fixture.view.StartEdit(3, 1);
    ASSERT_TRUE(fixture.view.IsEditing());
    // Typed into the editor opened on (3, 1).
    QTest::keyClicks(fixture.view.Editor(), QStringLiteral("a-first"));
    QHeaderView* header = fixture.view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    EXPECT_FALSE(fixture.view.IsEditing());
    // The header click committed the text before sorting. "a-first" sorts before every "r…" text,
    // so it moved to row 0.
    EXPECT_EQ(fixture.grid.CellText(0, 1), QStringLiteral("a-first"));
}

} // namespace
