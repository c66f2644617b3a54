/*
 * Tests CGridModel through CTestGrid. Per-cell records and entry or complete row colours move with
 * their rows when rows are inserted or deleted, and are forgotten on ClearRows while column types
 * survive. Commits and check clicks notify through cellChanged with fixed timing, and bulk column
 * writes emit a single dataChanged over only the changed cells. Column records give every row a
 * default editor that a cell record overrides, the row-number column shows numbers only
 * RenumberRows changes, and Qt roles and setData expose all of this to views. Several tests attach
 * QAbstractItemModelTester in fatal mode, so any inconsistent model signal during the changes
 * aborts the test.
 */
#include "grid/CGridModel.h"
#include "support/TestGrid.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A five-row grid of three columns; rows 2 and 4 entry rows (red), the others white; cells 1 and 2
// editable.
void FillFiveRows(CTestGrid& grid)
{
    grid.InsertColumn(0, QStringLiteral("No."), 50);
    grid.InsertColumn(1, QStringLiteral("A"), 60);
    grid.InsertColumn(2, QStringLiteral("B"), 60);
    for (int row = 0; row < 5; ++row) {
        grid.InsertRow(row, QString::number(row + 1));
        grid.SetCellText(row, 1, QStringLiteral("a%1").arg(row + 1));
        grid.SetCellEditable(row, 1);
        grid.SetCellEditable(row, 2);
        // row % 2 == 1 marks indexes 1 and 3, the rows numbered 2 and 4, as entry rows.
        grid.Rows().SetEntry(row, row % 2 == 1);
    }
}

TEST(GridModel, RecordsMoveWithTheirRowsOnDelete)
{
    CTestGrid grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FillFiveRows(grid);
    grid.RemoveCellRecord(3, 2); // row 4 has only one editable cell

    // Deleting index 1 moves old row 2 ("a3", complete) up to index 1 and old index 3 (entry,
    // without its column-2 record) to index 2. Old index 4 moves to 3 with both its records.
    ASSERT_TRUE(grid.DeleteRow(1));
    ASSERT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("a3"));
    EXPECT_EQ(grid.RowColor(1)->crBk, CPluRows::kCompleteRowColor);
    EXPECT_EQ(grid.RowColor(2)->crBk, CPluRows::kEntryRowColor);
    EXPECT_EQ(grid.FindCellType(2, 2), -1);
    EXPECT_EQ(grid.FindCellType(2, 1), CET_EDIT);
    EXPECT_EQ(grid.FindCellType(3, 2), CET_EDIT);
}

TEST(GridModel, InsertingAtTheTopMovesEveryRecordDown)
{
    CTestGrid grid;
    FillFiveRows(grid);
    // The new row has no records and takes the entry colour, while old row 0 (complete) and old
    // index 1 (entry) move down one, as does old index 4's record, to index 5.
    grid.InsertRow(0, QStringLiteral("new"));
    EXPECT_EQ(grid.FindCellType(0, 1), -1);
    EXPECT_EQ(grid.RowColor(0)->crBk, CPluRows::kEntryRowColor);
    EXPECT_EQ(grid.RowColor(1)->crBk, CPluRows::kCompleteRowColor);
    EXPECT_EQ(grid.RowColor(2)->crBk, CPluRows::kEntryRowColor);
    EXPECT_EQ(grid.FindCellType(5, 1), CET_EDIT);
}

TEST(GridModel, ClearRowsForgetsRecordsButKeepsColumnTypes)
{
    CTestGrid grid;
    FillFiveRows(grid);
    grid.SetColumnType(2, CST_REAL);
    grid.SetSortMarker(1, Qt::DescendingOrder);
    // ClearRows also drops the sort marker, as SortColumn returning -1 shows.
    grid.ClearRows();
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.SortColumn(), -1);
    grid.InsertRow(0, QStringLiteral("1"));
    EXPECT_EQ(grid.FindCellType(0, 1), -1);
    EXPECT_EQ(grid.RowColor(0)->crBk, CPluRows::kEntryRowColor);
    EXPECT_EQ(grid.GetColumnType(2), CST_REAL);
}

TEST(GridModel, CommitNotifiesOnlyAChangedText)
{
    CTestGrid grid;
    FillFiveRows(grid);
    QSignalSpy changed(&grid, &CGridModel::cellChanged);
    // Committing the text already in the cell returns false and emits nothing; a different text
    // returns true and emits one cellChanged carrying (row, column).
    EXPECT_FALSE(grid.CommitEdit(0, 1, QStringLiteral("a1")));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(grid.CommitEdit(0, 1, QStringLiteral("A1")));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(changed.at(0).at(1).toInt(), 1);
}

TEST(GridModel, CheckClickNotifiesBeforeTheTextChanges)
{
    CTestGrid grid;
    for (int column = 0; column < 9; ++column)
        grid.InsertColumn(column, QString::number(column), 40);
    // Column 8 is made the check column; SetCheckCell(0, 1) then writes CheckedText() into that
    // column of row 0.
    grid.SetCheckColumn(8);
    grid.InsertRow(0, QStringLiteral("1"));
    grid.SetCheckCell(0, 1);
    EXPECT_EQ(grid.CellText(0, 8), CheckedText());

    QString textSeenByOwner;
    QObject::connect(&grid, &CGridModel::cellChanged, &grid,
                     [&](int row, int column) { textSeenByOwner = grid.CellText(row, column); });
    // ToggleCheck emits cellChanged while the old text is still in the cell, and flips the text
    // afterwards.
    EXPECT_TRUE(grid.ToggleCheck(0, 8));
    EXPECT_EQ(textSeenByOwner, CheckedText());
    EXPECT_EQ(grid.CellText(0, 8), UncheckedText());

    SEditCtrl locked = *grid.FindCellRecord(0, 8);
    // A record with nLocked set makes ToggleCheck return false, emit nothing and leave the text.
    locked.nLocked = 1;
    grid.SetCellRecord(locked);
    textSeenByOwner.clear();
    EXPECT_FALSE(grid.ToggleCheck(0, 8));
    EXPECT_TRUE(textSeenByOwner.isEmpty());
}

TEST(GridModel, SetColumnTextsWritesARunOfRowsWithOneNotification)
{
    CTestGrid grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FillFiveRows(grid);
    QSignalSpy dataChanged(&grid, &CGridModel::dataChanged);
    QSignalSpy cellChanged(&grid, &CGridModel::cellChanged);
    // More texts than rows: the rest is dropped.
    EXPECT_EQ(grid.SetColumnTexts(2, 3, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}), 2);
    EXPECT_EQ(grid.CellText(2, 2), QString());
    EXPECT_EQ(grid.CellText(3, 2), QStringLiteral("x"));
    EXPECT_EQ(grid.CellText(4, 2), QStringLiteral("y"));
    EXPECT_EQ(grid.RowCount(), 5);
    ASSERT_EQ(dataChanged.count(), 1);
    EXPECT_EQ(dataChanged.at(0).at(0).toModelIndex(), grid.index(3, 2));
    EXPECT_EQ(dataChanged.at(0).at(1).toModelIndex(), grid.index(4, 2));

    // Cells that already hold their text are left alone and outside the notification.
    EXPECT_EQ(grid.SetColumnTexts(1, 0, {QStringLiteral("a1"), QStringLiteral("b"), QStringLiteral("a3")}), 1);
    ASSERT_EQ(dataChanged.count(), 2);
    EXPECT_EQ(dataChanged.at(1).at(0).toModelIndex(), grid.index(1, 1));
    EXPECT_EQ(dataChanged.at(1).at(1).toModelIndex(), grid.index(1, 1));
    EXPECT_EQ(grid.SetColumnTexts(1, 0, {QStringLiteral("a1")}), 0);
    EXPECT_EQ(dataChanged.count(), 2);
    // None of these bulk writes emits cellChanged.
    EXPECT_EQ(cellChanged.count(), 0);
}

TEST(GridModel, SetColumnTypeReplacesTheColumnsRecord)
{
    CTestGrid grid;
    // SetColumnType keeps one record per column: setting column 2 again replaces its record, which
    // is then reported at position 1, after column 7's. A column without a record gives -1.
    grid.SetColumnType(2, CST_REAL);
    grid.SetColumnType(7, CST_INTEGER);
    grid.SetColumnType(2, CST_TEXT_REVERSED);
    int position = -1;
    EXPECT_EQ(grid.GetColumnType(2, &position), CST_TEXT_REVERSED);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(grid.GetColumnType(5), -1);
    grid.ClearColumnTypes();
    EXPECT_TRUE(grid.ColumnTypes().empty());
}

} // namespace

namespace {

// Three rows of four columns: column 0 numbers the rows, 1 and 2 share an editor, 3 a check mark.
void FillWithColumnRecords(CTestGrid& grid)
{
    for (int column = 0; column < 4; ++column)
        grid.InsertColumn(column, QString::number(column), 40);
    // Column 0 is the row-number column, so its text stays empty until RenumberRows, whatever
    // InsertRow was given.
    grid.SetRowNumberColumn(0);
    grid.SetCheckColumn(3);
    SEditCtrl edit;
    // A default SEditCtrl is an edit-type record, shown by cells in columns 1 and 2 reporting
    // CET_EDIT.
    grid.SetColumnRecord(1, edit);
    grid.SetColumnRecord(2, edit);
    SEditCtrl check;
    check.nType = CET_CHECK;
    grid.SetColumnRecord(3, check);
    for (int row = 0; row < 3; ++row) {
        grid.InsertRow(row, QString());
        grid.SetCellText(row, 1, QStringLiteral("r%1").arg(row));
        grid.SetCellText(row, 3, UncheckedText());
    }
}

TEST(GridModel, CellsTakeTheirColumnsRecordUnlessTheyHaveTheirOwn)
{
    CTestGrid grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FillWithColumnRecords(grid);
    EXPECT_EQ(grid.FindCellType(1, 0), -1);
    EXPECT_EQ(grid.FindCellType(1, 2), CET_EDIT);
    // A cell that uses its column's record still gets one reporting that cell's own row and
    // column.
    EXPECT_EQ(grid.FindCellRecord(1, 2)->nRow, 1);
    EXPECT_EQ(grid.FindCellRecord(1, 2)->nCol, 2);
    EXPECT_TRUE(grid.flags(grid.index(1, 2)) & Qt::ItemIsEditable);

    // A cell of its own: a combo in one row, no editor in another; the other rows keep the column's.
    SEditCtrl combo;
    combo.nRow = 0;
    combo.nCol = 2;
    combo.nType = CET_COMBO;
    combo.strList = QStringLiteral("a$b");
    grid.SetCellRecord(combo);
    // Removing a cell record is an override of its own: the cell then has no editor and is not
    // editable, even though its column has a record.
    grid.RemoveCellRecord(2, 2);
    EXPECT_EQ(grid.FindCellType(0, 2), CET_COMBO);
    EXPECT_EQ(grid.FindCellType(1, 2), CET_EDIT);
    EXPECT_EQ(grid.FindCellType(2, 2), -1);
    EXPECT_FALSE(grid.flags(grid.index(2, 2)) & Qt::ItemIsEditable);
    // The records go with their rows.
    ASSERT_TRUE(grid.DeleteRow(0));
    EXPECT_EQ(grid.FindCellType(0, 2), CET_EDIT);
    EXPECT_EQ(grid.FindCellType(1, 2), -1);
    // A record like the column's gives the cell back to the column.
    SEditCtrl plain;
    plain.nRow = 1;
    plain.nCol = 2;
    grid.SetCellRecord(plain);
    EXPECT_EQ(grid.FindCellType(1, 2), CET_EDIT);
}

// All rows share column 3's record, yet a toggle checks only row 1; CheckStateRole follows the
// cell's text and nCheck.
TEST(GridModel, ACheckClickMarksOnlyItsOwnRow)
{
    CTestGrid grid;
    FillWithColumnRecords(grid);
    EXPECT_TRUE(grid.ToggleCheck(1, 3));
    EXPECT_EQ(grid.data(grid.index(0, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(grid.data(grid.index(1, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid.data(grid.index(2, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(grid.CellText(1, 3), CheckedText());
    EXPECT_EQ(grid.CellText(0, 3), UncheckedText());
    EXPECT_TRUE(grid.ToggleCheck(1, 3));
    EXPECT_EQ(grid.FindCellRecord(1, 3)->nCheck, 0);
    EXPECT_EQ(grid.CellText(1, 3), UncheckedText());

    // SetCheckCell(2, 1) sets nCheck to 1 on row 2's check-column record and writes CheckedText()
    // there.
    grid.SetCheckCell(2, 1);
    EXPECT_EQ(grid.FindCellRecord(2, 3)->nCheck, 1);
    EXPECT_EQ(grid.CellText(2, 3), CheckedText());
}

TEST(GridModel, TheRowNumberColumnShowsEachRowsNumberAndRenumberingFollowsThePlaces)
{
    CTestGrid grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FillWithColumnRecords(grid);
    EXPECT_EQ(grid.CellText(1, 0), QString()); // not numbered yet
    grid.RenumberRows();
    // Text written to the row-number column is ignored; the cell keeps the number RenumberRows
    // gave it.
    grid.SetCellText(1, 0, QStringLiteral("typed")); // the number is not a text to change
    EXPECT_EQ(grid.CellText(1, 0), QStringLiteral("2"));

    // A number moves with its row until the rows are renumbered, with one notification.
    ASSERT_TRUE(grid.DeleteRow(0));
    // After the delete, r1 and r2 keep their numbers 2 and 3. Sorting column 1 in descending order
    // puts r2, numbered 3, first, so renumbering changes only that cell to 1.
    grid.SortRows(1, Qt::DescendingOrder, 0, grid.RowCount());
    EXPECT_EQ(grid.RowTexts(0),
              (QVector<QString>{QStringLiteral("3"), QStringLiteral("r2"), QString(), UncheckedText()}));
    QSignalSpy changed(&grid, &CGridModel::dataChanged);
    grid.RenumberRows(); // r1 kept its number 2: only the first row changes
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), grid.index(0, 0));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), grid.index(0, 0));
    EXPECT_EQ(grid.CellText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.data(grid.index(1, 0)).toString(), QStringLiteral("2"));
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("r1"));
}

} // namespace

namespace {

// What a view asks of the model through Qt's own roles, and what it may change through setData.
TEST(GridModel, StandardRolesTellWhatACellShowsAndTakes)
{
    CTestGrid grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FillWithColumnRecords(grid);
    // Row 2's check cell is locked, and row 0's column-2 cell becomes a combo with a list and a
    // span of 3, all through copies of the records found.
    SEditCtrl locked = *grid.FindCellRecord(2, 3);
    locked.nLocked = 1;
    grid.SetCellRecord(locked);
    SEditCtrl combo = *grid.FindCellRecord(0, 2);
    combo.nType = CET_COMBO;
    combo.strList = QStringLiteral("a$b");
    combo.nSpanTo = 3;
    grid.SetCellRecord(combo);

    const struct
    {
        const char* name;
        int row;
        int column;
        // Every cell reports enabled and selectable. A locked check cell loses user-checkable but
        // still reports its check state, and the row-number cell is neither editable nor
        // checkable.
        Qt::ItemFlags editing; // beside enabled and selectable
        QVariant check;
    } cells[] = {
        {"row number", 0, 0, {}, QVariant()},
        {"text", 1, 1, Qt::ItemIsEditable, QVariant()},
        {"check", 1, 3, Qt::ItemIsUserCheckable, QVariant(int(Qt::Unchecked))},
        {"locked check", 2, 3, {}, QVariant(int(Qt::Unchecked))},
    };
    for (const auto& c : cells) {
        const QModelIndex cell = grid.index(c.row, c.column);
        EXPECT_EQ(grid.flags(cell), Qt::ItemIsEnabled | Qt::ItemIsSelectable | c.editing) << c.name;
        EXPECT_EQ(cell.data(Qt::CheckStateRole), c.check) << c.name;
        EXPECT_EQ(cell.data(Qt::EditRole), cell.data(Qt::DisplayRole)) << c.name;
    }
    // CellListRole gives the record's strList and CellSpanRole its nSpanTo.
    EXPECT_EQ(grid.index(0, 2).data(CGridModel::CellListRole).toString(), QStringLiteral("a$b"));
    EXPECT_EQ(grid.index(0, 2).data(CGridModel::CellSpanRole).toInt(), 3);

    QSignalSpy changed(&grid, &CGridModel::cellChanged);
    EXPECT_TRUE(grid.setData(grid.index(1, 1), QStringLiteral("typed")));
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("typed"));
    // setData refuses the row-number cell.
    EXPECT_FALSE(grid.setData(grid.index(1, 0), QStringLiteral("7"))); // a row number is no cell to type in
    EXPECT_TRUE(grid.setData(grid.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(grid.CellText(1, 3), CheckedText());
    // Setting Checked on a cell already checked returns true but emits nothing, and the locked
    // check cell refuses; so only the text write and the first check emit, two signals in all.
    EXPECT_TRUE(grid.setData(grid.index(1, 3), Qt::Checked, Qt::CheckStateRole)); // already checked: no change
    EXPECT_FALSE(grid.setData(grid.index(2, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(grid.CellText(2, 3), UncheckedText());
    EXPECT_EQ(changed.count(), 2);
}

// Every change the user makes runs through the runner once, however many cells it touches.
TEST(GridModel, UserChangesRunThroughTheChangeRunner)
{
    CTestGrid grid;
    FillWithColumnRecords(grid);
    QStringList seen;
    // The runner receives each user change as a function and decides when to run it; this one
    // records column 1 of row 0 before and after.
    grid.SetChangeRunner([&](const std::function<void()>& change) {
        seen << grid.CellText(0, 1);
        change();
        seen << grid.CellText(0, 1);
    });
    grid.setData(grid.index(0, 1), QStringLiteral("x"));
    // Two setData calls inside RunChange pass through the runner once, not once each, so the four
    // entries show exactly two runs: "r0" to "x", then "x" to "y".
    grid.RunChange([&] {
        grid.setData(grid.index(0, 1), QStringLiteral("y"));
        grid.setData(grid.index(1, 3), Qt::Checked, Qt::CheckStateRole);
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("r0"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("y")}));
}

} // namespace
