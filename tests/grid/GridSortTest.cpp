/*
 * Checks how grid cells compare and sort under each column sort type. CompareCells is tested on
 * pairs in both argument orders, and ReadCellDate is tested on its own. SortRows runs on a small
 * pricing grid whose rows carry texts, an editable cell, a check record and an entry colour, and
 * all of these must move together. Further tests check that the sort is stable, that it leaves
 * rows outside its range alone, that persistent indexes and the selection mark stay on their rows,
 * that missing values stay last in either direction, and that SortRole gives the value a sort
 * compares.
 */
#include "grid/CGridModel.h"
#include "grid/CellCompare.h"
#include "support/TestGrid.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One parameter row for CellComparison: two UTF-8 texts, a column sort type, and the expected sign
// (-1, 0 or 1) of comparing a with b.
struct SCompareCase
{
    const char* name;
    int type;
    const char* a;
    const char* b;
    int sign; // of CompareCells(a, b)
};

// Lets gtest print a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const SCompareCase& compareCase, std::ostream* out)
{
    *out << compareCase.name;
}

class CellComparison : public ::testing::TestWithParam<SCompareCase>
{
};

// Each case is checked in both argument orders, so a comparison that is not antisymmetric fails
// even when one order looks right; a sign of 0 must hold both ways.
TEST_P(CellComparison, OrdersTwoTextsByTheColumnType)
{
    const SCompareCase& c = GetParam();
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    const int result = CompareCells(a, b, c.type);
    // Maps any int to -1, 0 or 1, because only the sign of CompareCells is specified: a result of
    // 7 gives 1 - 0 = 1, and a result of -2 gives 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
    const int reverse = CompareCells(b, a, c.type);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
}

// Each pair isolates one rule. "10" sorts before "9" as text, but "9 pcs" sorts before "10" as an
// integer. Empty or unreadable values come after every real one. A decimal comma reads like a
// point. Dates 400 ms apart are equal, but 500 ms apart they differ. Type 99 falls back to text.
const SCompareCase kCompareCases[] = {
    {"TextIsOrdinal", CST_TEXT, "10", "9", -1},
    {"TextIsCaseSensitive", CST_TEXT, "B", "a", -1},
    {"IntegerReadsLeadingDigits", CST_INTEGER, "9 pcs", "10", -1},
    {"IntegerWithoutDigitsIsLast", CST_INTEGER, "none", "0", 1},
    {"IntegerIsNoText", CST_INTEGER, "2", "10", -1},
    {"EmptyIntegerIsLast", CST_INTEGER, "", "999999", 1},
    {"TwoEmptyIntegersAreEqual", CST_INTEGER, "", "x", 0},
    {"IntegerNegative", CST_INTEGER, "-3", "2", -1},
    {"RealByValue", CST_REAL, "9.5", "10", -1},
    {"RealWithExponent", CST_REAL, "1e3", "999.9", 1},
    {"RealReadsADecimalComma", CST_REAL, "1,9", "1.5", 1},
    {"RealDecimalCommaFraction", CST_REAL, "1,50", "1,10", 1},
    {"RealUnreadableIsLast", CST_REAL, "abc", "-5", 1},
    {"EmptyTextIsLast", CST_TEXT, "", "a", 1},
    {"DateIso", CST_DATE, "2019-08-13", "2019-08-20", -1},
    {"DateAcrossYears", CST_DATE, "2018-12-31", "2019-01-01", -1},
    {"DatesWithinHalfASecondAreEqual", CST_DATE, "2019-08-13T10:00:00.000", "2019-08-13T10:00:00.400", 0},
    {"DatesHalfASecondApartDiffer", CST_DATE, "2019-08-13T10:00:00.000", "2019-08-13T10:00:00.500", -1},
    {"NoDateAfterADate", CST_DATE, "", "2019-08-13", 1},
    {"TwoNonDatesAreEqual", CST_DATE, "", "soon", 0},
    {"TextReversed", CST_TEXT_REVERSED, "a", "b", 1},
    {"TextReversedEqual", CST_TEXT_REVERSED, "a", "a", 0},
    {"UnknownTypeIsText", 99, "a", "b", -1},
};

// Names each instance after its case rather than after a running index, so case names must stay
// unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, CellComparison, ::testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ReadCellDate takes an ISO date, with or without a time and even with surrounding spaces. It
// gives an invalid QDateTime for an impossible day such as 30 February, for a word and for a null
// string.
TEST(CellDate, ReadsIsoDatesAndRejectsOtherText)
{
    EXPECT_EQ(ReadCellDate(QStringLiteral("2019-08-13")).date(), QDate(2019, 8, 13));
    EXPECT_EQ(ReadCellDate(QStringLiteral(" 2019-08-13 ")).date(), QDate(2019, 8, 13));
    EXPECT_EQ(ReadCellDate(QStringLiteral("2019-08-13T23:59:58")).time(), QTime(23, 59, 58));
    EXPECT_FALSE(ReadCellDate(QStringLiteral("2019-02-30")).isValid());
    EXPECT_FALSE(ReadCellDate(QStringLiteral("tomorrow")).isValid());
    EXPECT_FALSE(ReadCellDate(QString()).isValid());
}

// Rows of a pricing-like grid: Sr.No., PLU No., Unit price, and a check cell in column 3; the second row
// (priced prices[1]) is an entry row, the others are not.
struct SPriceGrid
{
    CTestGrid grid;

    explicit SPriceGrid(const QStringList& prices)
    {
        grid.InsertColumn(0, QStringLiteral("No."), 50);
        grid.InsertColumn(1, QStringLiteral("PLU"), 60);
        grid.InsertColumn(2, QStringLiteral("Price"), 60);
        grid.InsertColumn(3, QStringLiteral("Check"), 60);
        grid.SetColumnType(2, CST_REAL);
        // Row r gets Sr.No. r + 1, PLU text "plu" followed by r, its price, an editable PLU cell,
        // a check set only on odd rows, and the entry mark only on row 1; three prices give checks
        // 0, 1, 0.
        for (int row = 0; row < prices.size(); ++row) {
            grid.InsertRow(row, QString::number(row + 1));
            grid.SetCellText(row, 1, QStringLiteral("plu%1").arg(row));
            grid.SetCellText(row, 2, prices[row]);
            grid.SetCellEditable(row, 1);
            SEditCtrl check;
            check.nRow = row;
            check.nCol = 3;
            check.nType = CET_CHECK;
            check.nCheck = row % 2;
            grid.SetCellRecord(check);
            grid.Rows().SetEntry(row, row == 1);
        }
    }

    // Reads one column from top to bottom, so a test can check the whole order after a sort in one
    // comparison.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < grid.RowCount(); ++row)
            texts << grid.CellText(row, column);
        return texts;
    }
};

// Prices 10, 9.5, 100 sort as reals to 9.5, 10, 100, and each row's PLU text, check record, entry
// colour and editable cell must travel with it.
TEST(GridSort, RowsMoveWholeByTheColumnType)
{
    SPriceGrid fixture({QStringLiteral("10"), QStringLiteral("9.5"), QStringLiteral("100")});
    auto& grid = fixture.grid;
    // Fails the test at once if the model's signals during a sort break the item-model rules.
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The row priced 100 stays at row 2, so after the sort that row must still have no record in
    // column 1, while old row 0's editable record is found at row 1.
    grid.RemoveCellRecord(2, 1); // the row priced 100 has no editable PLU No.

    grid.SortRows(2, Qt::AscendingOrder, 0, grid.RowCount());
    EXPECT_EQ(fixture.Column(2), (QStringList{QStringLiteral("9.5"), QStringLiteral("10"), QStringLiteral("100")}));
    EXPECT_EQ(fixture.Column(1), (QStringList{QStringLiteral("plu1"), QStringLiteral("plu0"), QStringLiteral("plu2")}));
    // Old row 1 (9.5) was the only entry row and the only checked one; both its colour and its
    // check now sit at row 0, and the colour record's own row number is updated to 0.
    EXPECT_EQ(grid.RowColor(0)->crBk, CPluRows::kEntryRowColor);
    EXPECT_EQ(grid.RowColor(0)->nRow, 0);
    EXPECT_EQ(grid.RowColor(1)->crBk, CPluRows::kCompleteRowColor);
    EXPECT_EQ(grid.FindCellRecord(0, 3)->nCheck, 1);
    EXPECT_EQ(grid.FindCellRecord(1, 3)->nCheck, 0);
    EXPECT_EQ(grid.FindCellType(2, 1), -1);
    EXPECT_EQ(grid.FindCellType(1, 1), CET_EDIT);

    // The same rows sorted the other way must come out fully reversed.
    grid.SortRows(2, Qt::DescendingOrder, 0, grid.RowCount());
    EXPECT_EQ(fixture.Column(2), (QStringList{QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("9.5")}));
}

// Prices 5, 1, 5, 1, 0 with the sort limited to the first four rows; row 4 is priced 0 and would
// sort first if included, so its staying last shows the range holds.
TEST(GridSort, EqualTextsKeepTheirOrderAndRowsOutsideTheRangeStay)
{
    SPriceGrid fixture(
        {QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0")});
    auto& grid = fixture.grid;
    grid.SortRows(2, Qt::AscendingOrder, 0, 4);
    // The equal 1s keep plu1 before plu3, and the equal 5s keep plu0 before plu2.
    EXPECT_EQ(fixture.Column(1), (QStringList{QStringLiteral("plu1"), QStringLiteral("plu3"), QStringLiteral("plu0"),
                                              QStringLiteral("plu2"), QStringLiteral("plu4")}));
    grid.SortRows(2, Qt::DescendingOrder, 0, 4);
    // Sorting descending from that state still keeps plu0 before plu2 and plu1 before plu3, so
    // equal keys keep their current order in either direction rather than being reversed.
    EXPECT_EQ(fixture.Column(1), (QStringList{QStringLiteral("plu0"), QStringLiteral("plu2"), QStringLiteral("plu1"),
                                              QStringLiteral("plu3"), QStringLiteral("plu4")}));
}

TEST(GridSort, PersistentIndexesAndTheSelectionMarkFollowTheirRows)
{
    SPriceGrid fixture({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")});
    auto& grid = fixture.grid;
    // Row 0 is priced 3 and the mark is on row 2, priced 2; the ascending order 1, 2, 3 moves old
    // row 0 to row 2 and old row 2 to row 1.
    const QPersistentModelIndex edited = grid.index(0, 1);
    grid.SetSelectionMark(2);
    // Counts layoutChanged, which must fire once for a sort that moves rows.
    QSignalSpy layout(&grid, &CGridModel::layoutChanged);

    grid.SortRows(2, Qt::AscendingOrder, 0, grid.RowCount());
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(edited.row(), 2);
    EXPECT_EQ(edited.data().toString(), QStringLiteral("plu0"));
    EXPECT_EQ(grid.SelectionMark(), 1);
    EXPECT_EQ(grid.CellText(grid.SelectionMark(), 1), QStringLiteral("plu2"));

    // Rows already in order: nothing moves and the views are not disturbed.
    grid.SortRows(2, Qt::AscendingOrder, 0, grid.RowCount());
    // The count is still 1, so the second sort emitted no layout change.
    EXPECT_EQ(layout.count(), 1);
}

// Text sorts by code point, so "B" comes before "a". A non-number sorts after the integers, a null
// date sorts after both dates, and reversed text sorted ascending gives c, b, a.
TEST(GridSort, EveryColumnTypeOrdersItsTexts)
{
    struct SCase
    {
        int type;
        QStringList texts;
        QStringList sorted;
    };
    const SCase cases[] = {
        {CST_TEXT,
         {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")},
         {QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}},
        {CST_INTEGER,
         {QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("x")},
         {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("x")}},
        {CST_REAL,
         {QStringLiteral("10"), QStringLiteral("9.5"), QStringLiteral("100")},
         {QStringLiteral("9.5"), QStringLiteral("10"), QStringLiteral("100")}},
        {CST_DATE,
         {QStringLiteral("2019-08-20"), QString(), QStringLiteral("2019-08-13")},
         {QStringLiteral("2019-08-13"), QStringLiteral("2019-08-20"), QString()}},
        {CST_TEXT_REVERSED,
         {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")},
         {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}},
    };
    for (const SCase& c : cases) {
        SPriceGrid fixture(c.texts);
        // Setting the type after construction replaces the CST_REAL the fixture gave column 2.
        fixture.grid.SetColumnType(2, c.type);
        fixture.grid.SortRows(2, Qt::AscendingOrder, 0, fixture.grid.RowCount());
        EXPECT_EQ(fixture.Column(2), c.sorted) << "type " << c.type;
    }
}

// Empty cells and cells without the number their column holds stay below the others, whichever way the rows are
// sorted, in the order they stood.
TEST(GridSort, MissingValuesStayLastInEitherDirection)
{
    struct SCase
    {
        const char* name;
        int type;
        QStringList texts;
        QStringList ascending;
        QStringList descending;
    };
    // The empty cell stood before "kg", so both directions end with empty and then "kg". In the
    // integer case, "-" has no digits and ends up with the missing values, still ahead of the
    // empty cell it preceded.
    const SCase cases[] = {
        {"decimal comma",
         CST_REAL,
         {QStringLiteral("1,50"), QString(), QStringLiteral("1,10"), QStringLiteral("kg"), QStringLiteral("2")},
         {QStringLiteral("1,10"), QStringLiteral("1,50"), QStringLiteral("2"), QString(), QStringLiteral("kg")},
         {QStringLiteral("2"), QStringLiteral("1,50"), QStringLiteral("1,10"), QString(), QStringLiteral("kg")}},
        {"integer",
         CST_INTEGER,
         {QStringLiteral("100"), QStringLiteral("-"), QStringLiteral("2"), QString(), QStringLiteral("10")},
         {QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("-"), QString()},
         {QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("-"), QString()}},
        {"text",
         CST_TEXT,
         {QString(), QStringLiteral("b"), QStringLiteral("a")},
         {QStringLiteral("a"), QStringLiteral("b"), QString()},
         {QStringLiteral("b"), QStringLiteral("a"), QString()}},
    };
    for (const SCase& c : cases) {
        SPriceGrid fixture(c.texts);
        fixture.grid.SetColumnType(2, c.type);
        fixture.grid.SortRows(2, Qt::AscendingOrder, 0, fixture.grid.RowCount());
        EXPECT_EQ(fixture.Column(2), c.ascending) << c.name;
        fixture.grid.SortRows(2, Qt::DescendingOrder, 0, fixture.grid.RowCount());
        EXPECT_EQ(fixture.Column(2), c.descending) << c.name;
    }
}

// The sort role gives the value the column's sort type compares, so that a view or a proxy sorting by
// it orders the rows as a header click does.
TEST(GridSort, TheSortRoleHoldsTheValueTheColumnTypeCompares)
{
    struct SCase
    {
        const char* name;
        int type;
        const char* text;
        QVariant value;
    };
    // The meta type is compared as well as the value. An integer must come back as qint64, and a
    // date as milliseconds since the epoch at the start of its day. A text the type cannot read
    // gives a null QVariant.
    const SCase cases[] = {
        {"text", CST_TEXT, "10 pcs", QVariant(QStringLiteral("10 pcs"))},
        {"integer reads its leading digits", CST_INTEGER, "9 pcs", QVariant::fromValue(qint64(9))},
        {"integer without digits", CST_INTEGER, "none", QVariant()},
        {"decimal comma", CST_REAL, "1,25", QVariant(1.25)},
        {"decimal", CST_REAL, "2.75", QVariant(2.75)},
        {"date", CST_DATE, "2019-08-13", QVariant::fromValue(QDate(2019, 8, 13).startOfDay().toMSecsSinceEpoch())},
        {"no date", CST_DATE, "soon", QVariant()},
        {"reversed text", CST_TEXT_REVERSED, "b", QVariant(QStringLiteral("b"))},
    };
    for (const SCase& c : cases) {
        SPriceGrid fixture({QString::fromUtf8(c.text)});
        // Also checks that data() keeps the item-model rules while the column type changes.
        QAbstractItemModelTester tester(&fixture.grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
        fixture.grid.SetColumnType(2, c.type);
        const QVariant value = fixture.grid.index(0, 2).data(CGridModel::SortRole);
        EXPECT_EQ(value.metaType(), c.value.metaType()) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    // A column without a type compares its texts.
    SPriceGrid untyped({QStringLiteral("5")});
    // Column 1 was never given a type, so its sort value is its own text.
    EXPECT_EQ(untyped.grid.index(0, 1).data(CGridModel::SortRole), QVariant(QStringLiteral("plu0")));
}

} // namespace
