/*
 * Drives the PLU table through a real CMFCListCtrlEx view with simulated mouse and keyboard input,
 * then checks the grid model and the table behind it. The fixture builds the settings, prompt,
 * grid and table in member order, puts the table into its stored layout, and only then attaches
 * the grid to a shown, active view, so that clicks land on real cell rectangles and key presses
 * reach the view. Each test acts only through the viewport, the editor the view opens, or the
 * header, and reads the results back from the grid and the table.
 */
#include "plu/CPluTable.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "ui/grid/CEditEx.h"
#include "ui/grid/CMFCListCtrlEx.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The table on a real grid view, edited with the mouse and the keyboard.
struct SPluGridFixture
{
    CTempSettings settings;
    CScriptedPrompt prompt;
    CGridModel grid;
    // Declared after settings, prompt and grid because members are built in declaration order and
    // the table takes all three.
    CPluTable table{grid, settings.Settings(), prompt};
    // Declared last, so it is destroyed first, before the grid it shows.
    CMFCListCtrlEx view;

    SPluGridFixture()
    {
        table.EnterStoredMode();
        view.SetGrid(&grid);
        // The default counting layout is 50+60+80+90+130+100 = 510 pixels wide, so every column
        // fits and each cell has a visible rectangle to click.
        view.resize(800, 300);
        view.show();
        view.activateWindow();
        // QTest's key events reach only an active window, so typing would do nothing if activation
        // failed.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    void Click(int row, int column)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(grid.index(row, column)).center());
    }

    void DoubleClick(int row, int column)
    {
        // A real double click starts with a click: the view edits the cell that the first press chose.
        const QPoint centre = view.visualRect(grid.index(row, column)).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre);
    }

    // Null while the view has no editor open or the open one is not a CEditEx, which is why tests
    // check it before typing.
    CEditEx* Editor() const { return qobject_cast<CEditEx*>(view.Editor()); }
};

TEST(PluGrid, TypingPluNoAndWeightIntoTheEntryRowCompletesIt)
{
    SPluGridFixture fixture;
    // Row 0 is the red entry row and column 1 its PLU No.
    fixture.DoubleClick(0, 1);
    ASSERT_NE(fixture.Editor(), nullptr);
    QTest::keyClicks(fixture.Editor(), QStringLiteral("101"));
    // Tab only moves to the value column: with the PLU No. alone the row is not complete, so no
    // row is appended yet.
    QTest::keyClick(fixture.Editor(), Qt::Key_Tab);
    EXPECT_EQ(fixture.view.currentIndex(), fixture.grid.index(0, 2));
    EXPECT_EQ(fixture.grid.RowCount(), 1);
    QTest::keyClicks(&fixture.view, QStringLiteral("0.25")); // typing opens the cell's editor
    ASSERT_NE(fixture.Editor(), nullptr);
    // Return commits the value, and with both PLU No. and value filled the row completes, turns
    // the complete colour and a numbered entry row is appended.
    QTest::keyClick(fixture.Editor(), Qt::Key_Return);

    EXPECT_FALSE(fixture.view.IsEditing());
    EXPECT_EQ(fixture.view.currentIndex(), fixture.grid.index(1, 2)); // down into the new entry row
    ASSERT_EQ(fixture.grid.RowCount(), 2);
    EXPECT_EQ(fixture.grid.RowColor(0)->crBk, CPluTable::kCompleteRowColor);
    EXPECT_EQ(fixture.grid.RowColor(1)->crBk, CPluTable::kEntryRowColor);
    EXPECT_EQ(fixture.grid.CellText(1, 0), QStringLiteral("2"));
    EXPECT_EQ(fixture.table.UnexportedChanges(), 1);
}

TEST(PluGrid, DeleteRemovesTheClickedRow)
{
    SPluGridFixture fixture;
    // Each pass completes the current entry row, so this leaves three complete rows and the entry
    // row, four in all.
    for (int n = 1; n <= 3; ++n) {
        const int row = fixture.grid.RowCount() - 1;
        fixture.grid.CommitEdit(row, 1, QString::number(n));
        fixture.grid.CommitEdit(row, 2, QStringLiteral("1"));
    }
    fixture.Click(1, 0); // Sr.No. opens no editor but selects the row
    EXPECT_FALSE(fixture.view.IsEditing());
    EXPECT_EQ(fixture.grid.SelectionMark(), 1);
    // Removing row 1 moves PLU "3" up to row 1 and renumbers it from 3 to 2, leaving three rows.
    fixture.table.DeleteMarkedRow();
    EXPECT_EQ(fixture.grid.RowCount(), 3);
    EXPECT_EQ(fixture.grid.CellText(1, 1), QStringLiteral("3"));
    EXPECT_EQ(fixture.grid.CellText(1, 0), QStringLiteral("2"));
}

TEST(PluGrid, HeaderClickSortsTheDataRowsAndKeepsTheEntryRowLast)
{
    SPluGridFixture fixture;
    // The window's one line.
    QObject::connect(&fixture.view, &CMFCListCtrlEx::sortRequested, &fixture.table, &CPluTable::SortByColumn);
    // Chosen so that numeric order (9.5, 10, 100) differs from text order ("10", "100", "9.5").
    const QStringList prices{QStringLiteral("10"), QStringLiteral("9.5"), QStringLiteral("100")};
    for (int row = 0; row < prices.size(); ++row) {
        fixture.grid.CommitEdit(row, 1, QStringLiteral("P%1").arg(row));
        fixture.grid.CommitEdit(row, 2, prices[row]);
    }
    ASSERT_EQ(fixture.grid.RowCount(), 4);

    QHeaderView* header = fixture.view.horizontalHeader();
    // Ten pixels into section 2 at half the header's height, in the header viewport's coordinates,
    // which is where mouseClick expects them.
    const QPoint unitWeight(header->sectionViewportPosition(2) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, unitWeight);
    const QStringList ascending{QStringLiteral("9.5"), QStringLiteral("10"), QStringLiteral("100"), QString()};
    const QStringList numbers{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    QStringList weights;
    QStringList srNo;
    for (int row = 0; row < fixture.grid.RowCount(); ++row) {
        weights << fixture.grid.CellText(row, 2);
        srNo << fixture.grid.CellText(row, 0);
    }
    EXPECT_EQ(weights, ascending);
    EXPECT_EQ(srNo, numbers);
    // P1 carried 9.5, the smallest value, so it moves to the top.
    EXPECT_EQ(fixture.grid.CellText(0, 1), QStringLiteral("P1"));
    EXPECT_EQ(fixture.grid.RowColor(3)->crBk, CPluTable::kEntryRowColor);
    EXPECT_EQ(header->sortIndicatorSection(), 2);

    // A second click on the same section reverses the order; the empty entry row still stays last
    // and is numbered 4.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, unitWeight);
    EXPECT_EQ(fixture.grid.CellText(0, 2), QStringLiteral("100"));
    EXPECT_EQ(fixture.grid.CellText(3, 2), QString());
    EXPECT_EQ(fixture.grid.CellText(3, 0), QStringLiteral("4"));
}

} // namespace
