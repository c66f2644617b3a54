/*
 * Tests ApplyImportResult, which merges a read import file into a PLU table, and
 * ImportSummaryText, which describes the outcome. In Update mode rows are matched by PLU No.: only
 * the columns the file holds are written into a matching row, new PLU Nos. are inserted before the
 * entry row, and rows without a PLU No. are counted and skipped. The Read helper writes CSV bytes
 * to a file, passes it through ReadImportFile with limits off and expects the read to succeed. The
 * summary counts rows read, updated, added, without a PLU No. and rejected, and it lists the
 * ignored titles.
 */
#include "ExchangeTestSupport.h"

#include "app/Language.h"
#include "exchange/ImportApply.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ExchangeTest::FillTable;
using ExchangeTest::FixturePath;
using ExchangeTest::STableFixture;
using ExchangeTest::Strings;

constexpr EPluMode kPricing = EPluMode::Pricing;
constexpr EPluMode kCounting = EPluMode::Counting;

// Converts a message for gtest's failure output.
std::string Name(const QString& text)
{
    return text.toStdString();
}

class ImportUpdate : public ::testing::Test
{
protected:
    SImportResult Read(const QByteArray& csv, EPluMode mode, const SImportOptions& options = SImportOptions())
    {
        const QString path = m_dir.filePath(QStringLiteral("prices.csv"));
        QFile file(path);
        // Truncate replaces whatever an earlier Read left in the file.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(csv);
        file.close();
        SImportResult result = ReadImportFile(path, mode, ELimitMode::Off, options);
        EXPECT_TRUE(result.ok) << Name(result.error);
        return result;
    }

    static QStringList Column(const CPluTable& table, int column)
    {
        QStringList texts;
        for (int row = 0; row < table.RowCount(); ++row)
            texts.append(table.CellText(row, column));
        return texts;
    }

    QTemporaryDir m_dir;
};

TEST_F(ImportUpdate, ChangesTheReadCellsOfRowsWithThePluNoAndAddsTheNewOnesBeforeTheEntryRow)
{
    STableFixture fixture(kPricing, ELimitMode::Off);
    CPluTable& table = fixture.table;
    FillTable(table, {Strings({"1", "1.00", "111", "Apple", "kg", "", "7", "1"}),
                      Strings({"12", "2.00", "222", "Pear", "kg"}), Strings({"3", "3.00", "333", "Plum"})});
    // The entry row follows the three rows, and the count is reset so the final check sees only
    // the import's change.
    table.AppendNewRow();
    table.SetUnexportedChanges(0);
    // Kept to check that an update changes the existing row rather than replacing it.
    const quint64 pearId = table.Grid().RowId(1);

    // Price and Qty by title, in another order than the table's; the name column is not in the file.
    const SImportResult file = Read("Preis,Artikelnr,Quantity pricing\n"
                                    "2.50,012,1\n" // 12 as the table writes it
                                    "1.00,1,1\n"   // as it is: no change
                                    "7.00,7,0\n"   // new
                                    "9.00,,1\n"    // no PLU No.
                                    "7.50,7,0\n",  // the later row of the file wins
                                    kPricing);
    // The pear's price changes, the apple's row stays as it is, PLU 7 is added once with its later
    // price 7.50, and the row with no PLU No. is skipped.
    const SImportSummary summary = ApplyImportResult(table, file, EImportHow::Update);

    EXPECT_EQ(summary.rowsRead, 5);
    EXPECT_EQ(summary.updated, 1);
    EXPECT_EQ(summary.added, 1);
    EXPECT_EQ(summary.withoutPlu, 1);
    EXPECT_EQ(Column(table, 1), Strings({"1", "12", "3", "7", ""}));
    EXPECT_EQ(Column(table, 2), Strings({"1.00", "2.50", "3.00", "7.50", ""}));
    EXPECT_EQ(Column(table, 4), Strings({"Apple", "Pear", "Plum", "", ""})); // not read, so kept
    // Quantity pricing: Apple already had 1 and the pear takes the file's 1, while Plum, the new
    // row with 0 and the entry row stay unmarked.
    EXPECT_EQ(Column(table, 8), Strings({"√", "√", "×", "×", "×"}));
    // Rows are numbered again after the insert.
    EXPECT_EQ(Column(table, 0), Strings({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(table.IsEntryRow(4));
    EXPECT_FALSE(table.IsEntryRow(3));
    // The row is the same row: its marks in the grid stay with it.
    EXPECT_EQ(table.Grid().RowId(1), pearId);
    // The import leaves one unexported change.
    EXPECT_EQ(table.UnexportedChanges(), 1);
}

TEST_F(ImportUpdate, RowsThatChangeNothingLeaveTheTableAndItsFlagAlone)
{
    STableFixture fixture(kPricing, ELimitMode::Off);
    FillTable(fixture.table, {Strings({"1", "1.00", "111", "Apple"})});
    fixture.table.SetUnexportedChanges(0);
    const SImportSummary summary =
        ApplyImportResult(fixture.table, Read("PLU,Price,Id,Name\n1,1.00,111,Apple\n", kPricing), EImportHow::Update);
    EXPECT_EQ(summary.updated, 0);
    EXPECT_EQ(summary.added, 0);
    EXPECT_EQ(fixture.table.UnexportedChanges(), 0);
}

TEST_F(ImportUpdate, KeepsTheLayoutAndIsUndoneAsOneChange)
{
    STableFixture fixture(kCounting, ELimitMode::Off);
    CPluTable& table = fixture.table;
    FillTable(table, {Strings({"5", "0.5", "55", "Screw", "M4"})});
    table.AppendNewRow();
    // Saves the rows and count from before the import so it can be undone below.
    const std::vector<SPluRow> before = table.RowsNow();
    const int unexportedBefore = table.UnexportedChanges();

    // Hi would switch the limits on in a replace; an update keeps the table's columns and says Hi was not read.
    const SImportSummary summary =
        ApplyImportResult(table, Read("PLU,Weight,Hi\n5,0.75,9\n6,1.5,9\n", kCounting), EImportHow::Update);
    EXPECT_EQ(table.LimitMode(), ELimitMode::Off);
    // Hi is reported as ignored because the update keeps the layout without limits.
    EXPECT_EQ(summary.ignored, Strings({"Hi"}));
    // Weight lands in column 2: PLU 5 changes to 0.75, PLU 6 is added with 1.5, and the entry row
    // follows.
    EXPECT_EQ(Column(table, 2), Strings({"0.75", "1.5", ""}));

    // Applying the recorded change with true is expected to restore both the rows and the count in
    // one step.
    const SRowsChange change = table.RecordChange(before, unexportedBefore);
    table.ApplyChange(change, true);
    EXPECT_EQ(Column(table, 1), Strings({"5", ""}));
    EXPECT_EQ(Column(table, 2), Strings({"0.5", ""}));
    EXPECT_EQ(table.UnexportedChanges(), unexportedBefore);
}

TEST(ImportSummary, SaysWhereEachColumnWentWhatWasIgnoredAndWhatADownloadWouldRefuse)
{
    const int previous = Language::LanguageInForce();
    // The summary is checked against English words, and the previous language is restored before
    // any check.
    Language::SetLanguageInForce(1033);
    STableFixture fixture(kPricing, ELimitMode::Off);
    const QString path = FixturePath(QStringLiteral("till_de.xlsx"));
    const SImportSummary summary =
        ApplyImportResult(fixture.table, ReadImportFile(path, kPricing, ELimitMode::Off), EImportHow::Replace);
    const QString text = ImportSummaryText(summary, path);
    Language::SetLanguageInForce(previous);

    // Four rows are read and all are added, although one of them, row 4 with PLU No. 9999, is
    // counted as one a download would refuse.
    EXPECT_EQ(summary.rowsRead, 4);
    EXPECT_EQ(summary.added, 4);
    EXPECT_EQ(summary.rejected, 1);
    // Einheit is the one title that maps to no column.
    EXPECT_EQ(summary.ignored, Strings({"Einheit"}));
    // Each part must appear somewhere in the text; their order is not checked.
    for (const char* part :
         {"4 rows read from till_de.xlsx", "Artikelnr \u2192 PLU No.", "Preis \u2192 Unit price", "EAN \u2192 Goods Id",
          "Bezeichnung \u2192 Goods Name", "Not imported: Einheit", "row 4: PLU No. 9999"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in:\n" << Name(text);
}

} // namespace
