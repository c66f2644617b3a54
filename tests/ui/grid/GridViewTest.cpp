/*
 * Drives a grid view (CMFCListCtrlEx) over a CGridOverRows<CGridViewModel> with simulated mouse
 * and key events and checks what lands in the model. SGridViewFixture builds a shown, active
 * window with a fixed four-row grid, so each test starts from the same cells, texts, check states
 * and row colours. Plain tests cover column sizing, selection, opening editors, check cells,
 * toolbar commits, edits across row changes and painting. Two parameterised suites run tables of
 * cases: one for the ways an editor session ends, one for the keys that move to another cell. Each
 * case is named by its own name field.
 */
#include "support/TestGrid.h"
#include "ui/grid/CEditEx.h"
#include "ui/grid/CGridViewModel.h"
#include "ui/grid/CMFCListCtrlEx.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Columns 0 to 8; the fixture fills text only in columns 1 to 7, leaving the last column to the
// check cells.
constexpr int kColumns = 9;
constexpr int kRows = 4;
// The rightmost editable column; Tab from it passes columns 5 to 7, which have no editor, and
// lands on the check column.
constexpr int kLastEditable = 4;
constexpr int kCheckColumn = 8;

// The text seeded into each cell, e.g. Text(1, 2) is "r1c2"; comparing against it proves that a
// cell was left unchanged.
QString Text(int row, int column)
{
    return QStringLiteral("r%1c%2").arg(row).arg(column);
}

// A window with a toolbar button above a grid of four rows: columns 1, 2 and 4 editable, column 3
// not, column 8 a check cell (checked in row 1, locked in row 2); rows 1 and 3 are entry rows (red), rows
// 0 and 2 white.
struct SGridViewFixture
{
    // Declared before the window, so it is destroyed after it; the view, a child of the window,
    // holds a pointer to the grid through SetGrid and is gone before the grid is.
    CGridOverRows<CGridViewModel> grid;
    QWidget window;
    // The button and the view have the window as their Qt parent, which deletes them with it.
    QToolButton* button = new QToolButton(&window);
    CMFCListCtrlEx* view = new CMFCListCtrlEx(&window);

    SGridViewFixture()
    {
        // Column widths of 40 + 5 * column, e.g. 55 for column 3; the first test reads them back.
        for (int column = 0; column < kColumns; ++column)
            grid.InsertColumn(column, QStringLiteral("c%1").arg(column), 40 + 5 * column);
        grid.SetCheckColumn(kCheckColumn);
        for (int row = 0; row < kRows; ++row) {
            grid.InsertRow(row, Text(row, 0));
            for (int column = 1; column < kColumns - 1; ++column)
                grid.SetCellText(row, column, Text(row, column));
            grid.SetCellEditable(row, 1);
            grid.SetCellEditable(row, 2);
            grid.SetCellEditable(row, kLastEditable);
            // Only row 1 starts checked; rows 0, 2 and 3 start unchecked.
            grid.SetCheckCell(row, row == 1 ? 1 : 0);
            // Odd rows, 1 and 3, are entry rows; the paint test expects them in the entry colour.
            grid.Rows().SetEntry(row, row % 2 == 1);
        }
        // The record is copied, changed and written back with SetCellRecord, so the model sees the
        // lock through its own setter.
        SEditCtrl locked = *grid.FindCellRecord(2, kCheckColumn);
        locked.nLocked = 1;
        grid.SetCellRecord(locked);

        button->setText(QStringLiteral("New"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(view);
        // The grid is attached after the layout is in place, so the view takes its columns and
        // rows from the model at that point.
        view->SetGrid(&grid);
        window.resize(700, 300);
        window.show();
        window.activateWindow();
        // Key clicks and focus checks need the window to be active; a window that never activates
        // fails every test here at this line.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Viewport coordinates, which is what mouse events sent to view->viewport() expect.
    QPoint CellCentre(int row, int column) const { return view->visualRect(grid.index(row, column)).center(); }

    void Click(int row, int column)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    }

    // A double click opens the cell's editor.
    void Edit(int row, int column)
    {
        // A real double click starts with a click: the view edits the cell that the first press chose.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
        // Both events hit the same point, so the press of the double click lands on the cell that
        // the click just made current.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    }

    // Null when no editor is open or the open editor is not a CEditEx; tests assert on it before
    // use.
    CEditEx* Editor() const { return qobject_cast<CEditEx*>(view->Editor()); }

    // Renders the viewport into an off-screen image, so pixel colours can be read without grabbing
    // the screen.
    QImage Paint()
    {
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        view->viewport()->render(&image);
        return image;
    }
};

// Column widths come from the model, the last column stretches to fill the viewport, rows are a
// fixed 18 pixels, and selection works by cells.
TEST(GridView, ShowsTheModelsColumnsWithFixedRowsAndCellSelection)
{
    SGridViewFixture fixture;
    CMFCListCtrlEx& view = *fixture.view;
    for (int column = 0; column < kColumns - 1; ++column)
        EXPECT_EQ(view.columnWidth(column), 40 + 5 * column) << column;
    // A column added after the view is set up: the previous last column, 8, drops back to its own
    // width of 40 + 5 * 8 = 80, and the new one stretches.
    fixture.grid.InsertColumn(kColumns, QStringLiteral("late"), 123);
    EXPECT_EQ(view.columnWidth(kColumns - 1), 40 + 5 * (kColumns - 1));
    // The last column takes the room the others leave.
    EXPECT_GT(view.columnWidth(kColumns), 123);
    // The header is exactly as long as the viewport is wide, so the stretch leaves no gap and no
    // overflow.
    EXPECT_EQ(view.horizontalHeader()->length(), view.viewport()->width());

    // Rows are 18 pixels high whatever their contents; the editing test uses this to click below
    // the last row.
    EXPECT_EQ(view.rowHeight(0), 18);
    EXPECT_EQ(view.rowHeight(kRows - 1), 18);
    EXPECT_FALSE(view.verticalHeader()->isVisible());
    EXPECT_TRUE(view.showGrid());
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(view.horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    // Deleting all rows keeps what the user made of the widths.
    view.setColumnWidth(1, 200);
    // Clearing the rows must not reset the sections of the header.
    fixture.grid.ClearRows();
    EXPECT_EQ(view.columnWidth(1), 200);
}

TEST(GridView, TheRowNumberColumnFitsTheLargestNumberAndAnEdgeDoubleClickFitsAColumn)
{
    SGridViewFixture fixture;
    CMFCListCtrlEx& view = *fixture.view;
    auto& grid = fixture.grid;
    // Column 0 becomes the row-number column; renumbering writes numbers that start at 1.
    grid.SetRowNumberColumn(0);
    grid.RenumberRows();
    const int narrow = view.columnWidth(0);
    // 995 default rows after the fixture's 4 give 999 rows, so the last number, "999", has the
    // most digits.
    std::vector<SPluRow> rows(995);
    grid.InsertRows(grid.RowCount(), std::move(rows));
    grid.RenumberRows();
    ASSERT_EQ(grid.CellText(998, 0), QStringLiteral("999"));
    const QString widest = QStringLiteral("999");
    // The column must fit the widest number plus at least 8 pixels of margin.
    EXPECT_GE(view.columnWidth(0), view.fontMetrics().horizontalAdvance(widest) + 8);
    EXPECT_GE(view.columnWidth(0), narrow);

    // A title of a column too narrow for its texts: a double click on the edge fits the column to them.
    grid.SetCellText(0, 2, QStringLiteral("a rather long text in a narrow column"));
    QHeaderView* header = view.horizontalHeader();
    // The last pixel of section 2, halfway down the header: the point where a double click hits
    // that section's edge.
    const QPoint edge(header->sectionViewportPosition(2) + header->sectionSize(2) - 1, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, edge);
    // The fitted width takes at least the advance of the long text set above.
    EXPECT_GE(view.columnWidth(2), view.fontMetrics().horizontalAdvance(grid.CellText(0, 2)));
}

TEST(GridView, SelectionMarkFollowsTheRowLastSelected)
{
    SGridViewFixture fixture;
    // -1 until any row has been selected.
    EXPECT_EQ(fixture.grid.SelectionMark(), -1);
    fixture.Click(2, 0);
    EXPECT_EQ(fixture.grid.SelectionMark(), 2);
    fixture.Click(1, 3);
    EXPECT_EQ(fixture.grid.SelectionMark(), 1);
    EXPECT_TRUE(fixture.view->selectionModel()->isSelected(fixture.grid.index(1, 3)));
    // A single click selects the cell but opens no editor.
    EXPECT_FALSE(fixture.view->IsEditing());
}

TEST(GridView, DoubleClickOpensTheEditorOverACellWithARecordOnly)
{
    SGridViewFixture fixture;
    fixture.Edit(1, 2);
    CEditEx* editor = fixture.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    // The editor covers exactly the cell's visual rectangle.
    EXPECT_EQ(editor->geometry(), fixture.view->visualRect(fixture.grid.index(1, 2)));
    EXPECT_EQ(editor->text(), Text(1, 2));
    // All the text is selected on opening, so the first typed key replaces it.
    EXPECT_EQ(editor->selectedText(), Text(1, 2));
    EXPECT_EQ(editor->maxLength(), 254);
    // Closes this editor before the loop below tries other cells.
    QTest::keyClick(editor, Qt::Key_Escape);

    // Column 0 and column 3 have no editable record, so a double click on them opens nothing.
    for (int column : {0, 3}) {
        fixture.Edit(1, column);
        EXPECT_FALSE(fixture.view->IsEditing()) << column;
    }
    // Below the last row.
    QTest::mouseDClick(fixture.view->viewport(), Qt::LeftButton, {}, QPoint(60, kRows * 18 + 40));
    EXPECT_FALSE(fixture.view->IsEditing());
}

// The four ways an editor session can end.
enum class EEnding
{
    Enter,
    Escape,
    Tab,
    FocusLoss,
};

struct SEndingCase
{
    const char* name;
    const char* typed; // nullptr: nothing typed
    EEnding ending;
    // Whether the typed text should end up in the cell, with exactly one cellChanged.
    bool stored;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const SEndingCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// The last case types the cell's own text over the selected text, so the result equals what was
// there.
const SEndingCase kEndingCases[] = {
    {"EnterStoresTheText", "new", EEnding::Enter, true},
    {"TabStoresTheText", "new", EEnding::Tab, true},
    {"FocusLossStoresTheText", "new", EEnding::FocusLoss, true},
    {"EscapeAfterTypingKeepsTheCell", "new", EEnding::Escape, false},
    {"EnterWithoutTypingNotifiesNothing", nullptr, EEnding::Enter, false},
    {"RetypingTheSameTextNotifiesNothing", "r1c1", EEnding::Enter, false},
};

class GridViewEditing : public ::testing::TestWithParam<SEndingCase>
{
};

TEST_P(GridViewEditing, EndingTheEditorStoresAndNotifiesOnlyAChange)
{
    const SEndingCase& ending = GetParam();
    SGridViewFixture fixture;
    // Records each cellChanged emitted while the editor opens and closes.
    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    fixture.Edit(1, 1);
    CEditEx* editor = fixture.Editor();
    ASSERT_NE(editor, nullptr);
    // The editor opens with all its text selected, so typing replaces it.
    if (ending.typed)
        QTest::keyClicks(editor, QString::fromUtf8(ending.typed));

    switch (ending.ending) {
    case EEnding::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
    case EEnding::Escape: QTest::keyClick(editor, Qt::Key_Escape); break;
    case EEnding::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
    // Moving the focus to the view takes it away from the editor.
    case EEnding::FocusLoss: fixture.view->setFocus(); break;
    }

    // The typed text when the case stores it, otherwise the seeded text of row 1, column 1.
    const QString expected = ending.stored ? QString::fromUtf8(ending.typed) : Text(1, 1);
    EXPECT_EQ(fixture.grid.CellText(1, 1), expected);
    // ASSERT, so that changed.at(0) below is never read from an empty spy.
    ASSERT_EQ(changed.count(), ending.stored ? 1 : 0);
    if (ending.stored) {
        // The signal carries the row and column of the stored cell, here 1 and 1.
        EXPECT_EQ(changed.at(0), (QVariantList{1, 1}));
    }
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(fixture.view->IsEditing());
}

// Each case's name becomes the suffix of its test name, e.g.
// Endings/GridViewEditing.EndingTheEditorStoresAndNotifiesOnlyAChange/EnterStoresTheText.
INSTANTIATE_TEST_SUITE_P(Endings, GridViewEditing, ::testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridView, F2OrTypingOpensTheEditorAndSpaceTogglesACheckCell)
{
    SGridViewFixture f;
    QSignalSpy changed(&f.grid, &CGridModel::cellChanged);
    f.view->setFocus();
    f.view->setCurrentIndex(f.grid.index(1, 1));
    // An ASSERT inside the lambda returns from the lambda only, so the EXPECTs after each call
    // still run.
    const auto expectEditorOn = [&](int row, int column, const QString& text) {
        ASSERT_NE(f.Editor(), nullptr) << row << "," << column;
        EXPECT_EQ(f.view->EditRow(), row);
        EXPECT_EQ(f.view->EditColumn(), column);
        EXPECT_EQ(f.Editor()->text(), text);
    };

    // F2 opens the editor with the cell's text; Escape leaves it as it was.
    QTest::keyClick(f.view, Qt::Key_F2);
    expectEditorOn(1, 1, Text(1, 1));
    QTest::keyClick(f.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(f.view->IsEditing());
    // Escape closes the editor but leaves the current cell where it was.
    EXPECT_EQ(f.view->currentIndex(), f.grid.index(1, 1));

    // A typed character starts the editor with that character in place of the text.
    QTest::keyClick(f.view, Qt::Key_Right);
    EXPECT_EQ(f.view->currentIndex(), f.grid.index(1, 2));
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.grid.index(1, 2)));
    // A printable key on the view opens the current cell's editor, and the key's text replaces the
    // cell's text.
    QTest::keyClicks(f.view, QStringLiteral("7"));
    expectEditorOn(1, 2, QStringLiteral("7"));
    QTest::keyClicks(f.Editor(), QStringLiteral(".5"));
    QTest::keyClick(f.Editor(), Qt::Key_Return);
    EXPECT_EQ(f.grid.CellText(1, 2), QStringLiteral("7.5"));
    // One change so far, for "7.5" stored in row 1, column 2.
    ASSERT_EQ(changed.size(), 1);

    // Keys on a cell without an editor open nothing; Space toggles a check cell.
    f.view->setCurrentIndex(f.grid.index(1, 3));
    // Column 3 has no editor, so neither a typed key nor F2 opens one, and its text stays as
    // seeded.
    QTest::keyClicks(f.view, QStringLiteral("x"));
    QTest::keyClick(f.view, Qt::Key_F2);
    EXPECT_FALSE(f.view->IsEditing());
    EXPECT_EQ(f.grid.CellText(1, 3), Text(1, 3));
    f.view->setCurrentIndex(f.grid.index(0, kCheckColumn));
    // Row 0's check cell starts unchecked (0); Space sets it to 1 and emits the second change.
    QTest::keyClick(f.view, Qt::Key_Space);
    EXPECT_EQ(f.grid.FindCellRecord(0, kCheckColumn)->nCheck, 1);
    EXPECT_EQ(changed.size(), 2);
}

// The keys that leave a cell, with its editor open or not: where the current cell goes and whether the
// typed text is stored. Tab skips cells that are not edited and wraps to the next row.
struct SMoveCase
{
    const char* name;
    // Where the current cell starts.
    int row;
    int column;
    bool editing; // "new" typed into the cell's editor first
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Where the current cell must be after the key.
    int toRow;
    int toColumn;
};

void PrintTo(const SMoveCase& c, std::ostream* out)
{
    *out << c.name;
}

// From column 2 Tab passes column 3 to reach 4; from the check column of row 1 it wraps to column
// 1 of row 2; Shift+Tab from column 1 of row 1 wraps back to the check column of row 0.
const SMoveCase kMoveCases[] = {
    {"EnterStoresAndMovesDown", 1, 1, true, Qt::Key_Return, {}, 2, 1},
    {"KeypadEnterStoresAndMovesDown", 1, 1, true, Qt::Key_Enter, Qt::KeypadModifier, 2, 1},
    {"ShiftEnterStoresAndMovesUp", 1, 1, true, Qt::Key_Return, Qt::ShiftModifier, 0, 1},
    {"TabStoresAndMovesRight", 1, 1, true, Qt::Key_Tab, {}, 1, 2},
    {"TabSkipsACellWithoutEditor", 1, 2, true, Qt::Key_Tab, {}, 1, kLastEditable},
    {"TabFromTheLastCellWrapsToTheNextRow", 1, kCheckColumn, false, Qt::Key_Tab, {}, 2, 1},
    {"TabFromTheLastEditorGoesToTheCheckCell", 1, kLastEditable, true, Qt::Key_Tab, {}, 1, kCheckColumn},
    {"ShiftTabWrapsToThePreviousRow", 1, 1, true, Qt::Key_Backtab, Qt::ShiftModifier, 0, kCheckColumn},
    {"DownStoresAndMovesDown", 1, 2, true, Qt::Key_Down, {}, 2, 2},
    {"UpStoresAndMovesUp", 2, 2, true, Qt::Key_Up, {}, 1, 2},
    {"RightAtTheEndOfTheTextMovesRight", 1, 1, true, Qt::Key_Right, {}, 1, 2},
    {"EnterWithoutEditorMovesDown", 0, 4, false, Qt::Key_Return, {}, 1, 4},
    {"EnterInTheLastRowStays", kRows - 1, 1, true, Qt::Key_Return, {}, kRows - 1, 1},
    {"TabAtTheLastCellOfTheTableStays", kRows - 1, kCheckColumn, false, Qt::Key_Tab, {}, kRows - 1, kCheckColumn},
};

class GridViewMoves : public ::testing::TestWithParam<SMoveCase>
{
};

TEST_P(GridViewMoves, LeaveTheCellAndStoreWhatWasTyped)
{
    const SMoveCase& c = GetParam();
    SGridViewFixture f;
    QSignalSpy changed(&f.grid, &CGridModel::cellChanged);
    f.view->setFocus();
    // The starting cell is made current without a click, so no editor is open yet.
    f.view->setCurrentIndex(f.grid.index(c.row, c.column));
    QWidget* target = f.view;
    if (c.editing) {
        QTest::keyClick(f.view, Qt::Key_F2);
        ASSERT_NE(f.Editor(), nullptr);
        // setText clears QLineEdit's modified flag, so it is set again to make the text count as
        // typed.
        f.Editor()->setText(QStringLiteral("new"));
        f.Editor()->setModified(true);
        // With the editor open the key goes to the editor, otherwise to the view.
        target = f.Editor();
    }
    QTest::keyClick(target, c.key, c.modifiers);
    EXPECT_FALSE(f.view->IsEditing());
    EXPECT_EQ(f.view->currentIndex(), f.grid.index(c.toRow, c.toColumn));
    EXPECT_TRUE(f.view->selectionModel()->isSelected(f.grid.index(c.toRow, c.toColumn)));
    // Moving replaces the selection with the new cell rather than extending it.
    EXPECT_EQ(f.view->selectionModel()->selectedIndexes().size(), 1);
    if (c.editing) {
        EXPECT_EQ(f.grid.CellText(c.row, c.column), QStringLiteral("new"));
        EXPECT_EQ(changed.size(), 1);
    }
    // Typing goes on in the cell moved to.
    if (f.grid.index(c.toRow, c.toColumn).flags() & Qt::ItemIsEditable) {
        QTest::keyClicks(f.view, QStringLiteral("9"));
        ASSERT_NE(f.Editor(), nullptr);
        EXPECT_EQ(f.view->EditRow(), c.toRow);
        EXPECT_EQ(f.view->EditColumn(), c.toColumn);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, GridViewMoves, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridView, ArrowsWithinTheTextMoveTheCaret)
{
    SGridViewFixture f;
    f.view->setFocus();
    f.view->setCurrentIndex(f.grid.index(1, 1));
    QTest::keyClicks(f.view, QStringLiteral("a")); // the first key opens the editor, which takes the next
    ASSERT_NE(f.Editor(), nullptr);
    QTest::keyClicks(f.Editor(), QStringLiteral("b"));
    // Two Lefts take the caret from the end of "ab", position 2, back to 0.
    QTest::keyClick(f.Editor(), Qt::Key_Left);
    QTest::keyClick(f.Editor(), Qt::Key_Left);
    ASSERT_TRUE(f.view->IsEditing());
    EXPECT_EQ(f.Editor()->cursorPosition(), 0);
    QTest::keyClick(f.Editor(), Qt::Key_Left); // at the start of the text: the cell to the left
    EXPECT_FALSE(f.view->IsEditing());
    EXPECT_EQ(f.view->currentIndex(), f.grid.index(1, 0));
    // Leaving the cell with an arrow stores the typed text like Enter does.
    EXPECT_EQ(f.grid.CellText(1, 1), QStringLiteral("ab"));
}

TEST(GridView, CheckCellsToggleOnClickUnlessLocked)
{
    SGridViewFixture fixture;
    QStringList textsSeenByOwner;
    // The slot reads the cell's text as the signal arrives, so the list shows whether the text had
    // already changed when cellChanged was emitted.
    QObject::connect(&fixture.grid, &CGridModel::cellChanged, &fixture.grid, [&](int row, int column) {
        textsSeenByOwner << QStringLiteral("%1,%2:%3").arg(row).arg(column).arg(fixture.grid.CellText(row, column));
    });

    // Row 1 starts checked, so this click unchecks it.
    fixture.Click(1, kCheckColumn);
    EXPECT_FALSE(fixture.view->IsEditing());
    EXPECT_EQ(fixture.grid.CellText(1, kCheckColumn), UncheckedText());
    fixture.Click(0, kCheckColumn);
    EXPECT_EQ(fixture.grid.CellText(0, kCheckColumn), CheckedText());
    // The locked cell keeps its state and emits nothing, so the list below has two entries.
    fixture.Click(2, kCheckColumn); // locked
    EXPECT_EQ(fixture.grid.CellText(2, kCheckColumn), UncheckedText());

    EXPECT_EQ(textsSeenByOwner,
              (QStringList{QStringLiteral("1,8:") + CheckedText(), QStringLiteral("0,8:") + UncheckedText()}));
}

TEST(GridView, AToolbarButtonCommitsTheOpenEditorBeforeItsCommandRuns)
{
    SGridViewFixture fixture;
    ASSERT_EQ(fixture.button->focusPolicy(), Qt::TabFocus); // a click does not take the focus
    QString textSeenByCommand;
    QObject::connect(fixture.button, &QToolButton::clicked, fixture.button,
                     [&] { textSeenByCommand = fixture.grid.CellText(3, 2); });
    fixture.Edit(3, 2);
    QTest::keyClicks(fixture.Editor(), QStringLiteral("typed"));
    // The click must store the editor's text before clicked is emitted, so the command sees
    // "typed".
    QTest::mouseClick(fixture.button, Qt::LeftButton);
    EXPECT_EQ(textSeenByCommand, QStringLiteral("typed"));
    EXPECT_FALSE(fixture.view->IsEditing());
}

TEST(GridView, DoubleClickingAnotherCellCommitsAndOpensThatCell)
{
    SGridViewFixture fixture;
    fixture.Edit(0, 1);
    QTest::keyClicks(fixture.Editor(), QStringLiteral("one"));
    // The first editor had its text selected, so "one" replaced it and is stored when the second
    // cell opens.
    fixture.Edit(2, 4);
    EXPECT_EQ(fixture.grid.CellText(0, 1), QStringLiteral("one"));
    ASSERT_TRUE(fixture.view->IsEditing());
    EXPECT_EQ(fixture.view->EditRow(), 2);
    EXPECT_EQ(fixture.view->EditColumn(), 4);
}

TEST(GridView, AnEditFollowsItsRowAndIsDroppedWithIt)
{
    SGridViewFixture fixture;
    fixture.Edit(2, 1);
    QTest::keyClicks(fixture.Editor(), QStringLiteral("moved"));
    // Inserting a row above moves the edited row from 2 to 3; Enter stores into row 3, and row 2
    // now holds the old row 1.
    fixture.grid.InsertRow(0, QStringLiteral("top"));
    QTest::keyClick(fixture.Editor(), Qt::Key_Return);
    EXPECT_EQ(fixture.grid.CellText(3, 1), QStringLiteral("moved"));
    EXPECT_EQ(fixture.grid.CellText(2, 1), Text(1, 1));

    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    fixture.Edit(3, 2);
    QTest::keyClicks(fixture.Editor(), QStringLiteral("lost"));
    // Deleting the edited row drops the edit: the editor closes and nothing is stored or
    // signalled.
    fixture.grid.DeleteRow(3);
    EXPECT_FALSE(fixture.view->IsEditing());
    // Moving the focus after the drop checks that a focus change stores nothing for the deleted
    // row.
    fixture.view->setFocus();
    // After the insert and the delete, row 3 holds the fixture's row 3, so its text is "r3c2".
    EXPECT_EQ(fixture.grid.CellText(3, 2), Text(3, 2)); // the row that took its place
    EXPECT_EQ(changed.count(), 0);

    fixture.Edit(1, 1);
    ASSERT_TRUE(fixture.view->IsEditing());
    // Clearing all rows closes the open editor as well.
    fixture.grid.ClearRows();
    EXPECT_FALSE(fixture.view->IsEditing());
}

TEST(GridView, OpeningAndClosingALongCellKeepsItsText)
{
    SGridViewFixture fixture;
    const QString longText(300, QLatin1Char('x'));
    fixture.grid.SetCellText(0, 2, longText);
    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    fixture.Edit(0, 2);
    // The editor shows only 254 of the 300 characters.
    EXPECT_EQ(fixture.Editor()->text().size(), 254);
    QTest::keyClick(fixture.Editor(), Qt::Key_Return);
    // Enter without typing keeps all 300 characters in the cell and emits no change.
    EXPECT_EQ(fixture.grid.CellText(0, 2), longText);
    EXPECT_EQ(changed.count(), 0);
}

TEST(GridView, PaintsRowColoursAndCheckBoxes)
{
    SGridViewFixture fixture;
    // Without a selection no highlight covers the row colours being checked.
    fixture.view->clearSelection();
    QImage image = fixture.Paint();

    // Backgrounds of unselected rows, clear of their text: an entry row red, another white.
    const auto background = [&](int row) {
        // Column 3 holds no editor; the sampled point lies 3 pixels inside its right edge, clear
        // of the left-aligned text.
        const QRect cell = fixture.view->visualRect(fixture.grid.index(row, 3));
        return QColor(image.pixel(cell.right() - 3, cell.center().y()));
    };
    // Row 3 is an entry row, painted in the entry colour; row 2 is not, and stays white.
    EXPECT_EQ(background(3), QColor(240, 100, 100));
    EXPECT_EQ(background(2), QColor(Qt::white));

    // A point of the tick's long stroke, on the inner square: drawn in the checked row only, paler when locked.
    const auto tickPoint = [&](int row) {
        // The check box is a 16 by 15 square centred in the cell's rectangle shrunk by 6 pixels on
        // the left and 1 on each other side; the point at 7, 10 inside it lies on the tick.
        const QRect text = fixture.view->visualRect(fixture.grid.index(row, kCheckColumn)).adjusted(6, 1, -1, -1);
        const int left = text.left() + (text.width() - 16) / 2;
        const int top = text.top() + (text.height() - 15) / 2;
        return QColor(image.pixel(left + 7, top + 10));
    };
    // The checked row shows the tick's colour at that point; the unchecked row shows the colour of
    // the inner square.
    EXPECT_EQ(tickPoint(1), QColor(113, 171, 22));
    EXPECT_EQ(tickPoint(0), QColor(230, 230, 240));

    // Locking the checked row and painting again must draw its tick in the paler colour.
    SEditCtrl locked = *fixture.grid.FindCellRecord(1, kCheckColumn);
    locked.nLocked = 1;
    fixture.grid.SetCellRecord(locked);
    image = fixture.Paint();
    EXPECT_EQ(tickPoint(1), QColor(163, 221, 152));
}

} // namespace
