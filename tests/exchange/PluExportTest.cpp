/*
 * Tests the export side. It checks how ExportTargetFor turns a chosen file name and dialog filter
 * into a path and format, and what ExportTable writes. Round trips through .xls and .xlsx in each
 * layout must read every cell back through ReadImportFile. Other tests open the written workbook
 * with a workbook reader or libzip to check header titles, quantity pricing values, the row limit,
 * compression, a large table, failures that must keep an existing file, and the permissions a
 * written file gets.
 */
#include "ExchangeTestSupport.h"

#include "app/Language.h"
#include "app/StringTable.h"
#include "exchange/PluExport.h"
#include "exchange/PluFileLayout.h"
#include "exchange/PluImport.h"
#include "exchange/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

namespace {

using ExchangeTest::CImportedTable;
using ExchangeTest::EditorType;
using ExchangeTest::FillTable;
using ExchangeTest::STableFixture;
using ExchangeTest::Strings;
using ExchangeTest::Text;
using ExchangeTest::Texts;

constexpr EPluMode kPricing = EPluMode::Pricing;
constexpr EPluMode kCounting = EPluMode::Counting;
constexpr ELimitMode kNoLimits = ELimitMode::Off;
constexpr ELimitMode kLimits = ELimitMode::On;

// Reads the file as UTF-8 text, or returns an empty string when it cannot be opened.
QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Replaces the table's rows with rows holding a PLU No. alone, as fast as a large table needs; no entry
// row follows them (as FillTable leaves it).
void FillWithPluNumbers(CPluTable& table, int count, const QString& pluNo)
{
    std::vector<SPluRow> rows(static_cast<size_t>(count));
    for (SPluRow& row : rows)
        row.cells = {QString(), pluNo};
    table.ReplaceRows(std::move(rows));
    table.RemoveEntryRow();
}

// With the default arguments, a name without .xls or .xlsx (in any case) gets .xls appended, only
// the last suffix counts (table.xls.bak becomes table.xls.bak.xls), and a dot in a folder name is
// not an extension.
TEST(ExportTarget, PathRules)
{
    const std::tuple<const char*, const char*, EWorkbookFormat> cases[] = {
        {"table", "table.xls", EWorkbookFormat::Xls},
        {"table.xls", "table.xls", EWorkbookFormat::Xls},
        {"table.XLS", "table.XLS", EWorkbookFormat::Xls},
        {"table.XLSX", "table.XLSX", EWorkbookFormat::Xlsx},
        {"table.xlsx", "table.xlsx", EWorkbookFormat::Xlsx},
        {"table.xls.bak", "table.xls.bak.xls", EWorkbookFormat::Xls},
        {"table.CSV.xls", "table.CSV.xls", EWorkbookFormat::Xls},
        {"/data/x.xlsx.d/table", "/data/x.xlsx.d/table.xls", EWorkbookFormat::Xls},
    };
    for (const auto& [chosen, path, format] : cases) {
        const SExportTarget target = ExportTargetFor(QString::fromLatin1(chosen));
        EXPECT_EQ(target.path, QString::fromLatin1(path)) << chosen;
        EXPECT_EQ(target.format, format) << chosen;
    }
}

// The save dialog's .xlsx filter gives a name without one of the two extensions its own; a name that has one keeps
// it, whatever the filter.
TEST(ExportTarget, ANameWithoutExtensionTakesTheChosenFiltersOne)
{
    const std::tuple<const char*, const char*, EWorkbookFormat> cases[] = {
        {"table", "table.xlsx", EWorkbookFormat::Xlsx},
        {"table.xls", "table.xls", EWorkbookFormat::Xls},
        {"table.XLSX", "table.XLSX", EWorkbookFormat::Xlsx},
        {"table.csv.bak", "table.csv.bak.xlsx", EWorkbookFormat::Xlsx},
    };
    for (const auto& [chosen, path, format] : cases) {
        const SExportTarget target = ExportTargetFor(QString::fromLatin1(chosen), EWorkbookFormat::Xlsx);
        EXPECT_EQ(target.path, QString::fromLatin1(path)) << chosen;
        EXPECT_EQ(target.format, format) << chosen;
    }
}

// A name ending in .csv, or the .csv filter, writes comma-separated text.
TEST(ExportTarget, CsvByTheNameOrTheFilter)
{
    // Each case gives the chosen name, whether the .csv filter was chosen, the expected path and
    // whether CSV text is written; .xlsx wins over the .csv filter, while table.txt gets .csv
    // appended.
    const std::tuple<const char*, bool, const char*, bool> cases[] = {
        {"table.csv", false, "table.csv", true},    {"table.CSV", false, "table.CSV", true},
        {"table", true, "table.csv", true},         {"table.xlsx", true, "table.xlsx", false},
        {"table.txt", true, "table.txt.csv", true},
    };
    for (const auto& [chosen, csvFilter, path, csv] : cases) {
        const SExportTarget target = ExportTargetFor(QString::fromLatin1(chosen), EWorkbookFormat::Xls, csvFilter);
        EXPECT_EQ(target.path, QString::fromLatin1(path)) << chosen;
        EXPECT_EQ(target.csv, csv) << chosen;
    }
}

// name also becomes the name of the instantiated test.
struct SLayoutCase
{
    const char* name;
    EPluMode pluMode;
    ELimitMode limitMode;
    EWorkbookFormat format;
};

class ExportRoundTrip : public ::testing::TestWithParam<SLayoutCase>
{
};

// Export, then Import in the same layout: every written cell comes back as written, the pricing
// layout's Quantity pricing marks included, and the table's entry row (empty) leaves nothing in the file.
TEST_P(ExportRoundTrip, EveryLayoutReadsBackUnchanged)
{
    const SLayoutCase& c = GetParam();
    // Leading zeros, quotes with a comma, a line break, a negative number and non-Latin text must
    // all survive; the third row is empty except for its ×.
    const QList<QStringList> rows = {
        Strings({"1", "2.5", "6901234567892", "苹果", "500g", "新鲜", "7", "√"}),
        Strings({"0002", "99999.99", "", "香蕉 \"big\", ripe", "", "", "", "×"}),
        Strings({"", "", "", "", "", "", "", "×"}),
        Strings({"4", "-3.7", "x", "Äpfel", "1kg", "line\nbreak", "30", "√"}),
    };
    STableFixture fixture(c.pluMode, c.limitMode);
    FillTable(fixture.table, rows);
    fixture.table.AppendNewRow();

    QTemporaryDir dir;
    const QString path =
        dir.filePath(c.format == EWorkbookFormat::Xls ? QStringLiteral("t.xls") : QStringLiteral("t.xlsx"));
    const SExportResult exported = ExportTable(fixture.table, SExportTarget{path, c.format});
    ASSERT_TRUE(exported.ok) << exported.error.toStdString();

    // The row number column is not written, so the file has one column fewer than the layout.
    const int columns = PluLayout::ColumnCount(c.pluMode, c.limitMode) - 1;
    const SImportResult imported = ReadImportFile(path, c.pluMode, c.limitMode);
    ASSERT_TRUE(imported.ok) << imported.error.toStdString();
    EXPECT_EQ(imported.columnCount, columns);
    EXPECT_EQ(imported.limitMode, c.limitMode);
    ASSERT_EQ(imported.rows.size(), size_t(rows.size()));
    const CImportedTable table(imported);
    for (int row = 0; row < rows.size(); ++row) {
        // The import fills column 0 with the row number, counting from 1.
        EXPECT_EQ(Text(table.Row(row), 0), QString::number(row + 1));
        for (int column = 1; column <= columns; ++column) {
            EXPECT_EQ(Text(table.Row(row), column), rows[row][column - 1]) << row << "," << column;
            // Only column 8, quantity pricing, is edited as a check box.
            EXPECT_EQ(EditorType(table.Row(row), column), column == 8 ? CET_CHECK : CET_EDIT);
        }
    }
}

// Six cases cover both formats for pricing, counting and counting with limits; each instantiation
// is named after its param's name.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ExportRoundTrip,
    ::testing::Values(SLayoutCase{"PricingXls", kPricing, kNoLimits, EWorkbookFormat::Xls},
                      SLayoutCase{"PricingXlsx", kPricing, kNoLimits, EWorkbookFormat::Xlsx},
                      SLayoutCase{"CountingXls", kCounting, kNoLimits, EWorkbookFormat::Xls},
                      SLayoutCase{"CountingXlsx", kCounting, kNoLimits, EWorkbookFormat::Xlsx},
                      SLayoutCase{"CountingLimitsXls", kCounting, kLimits, EWorkbookFormat::Xls},
                      SLayoutCase{"CountingLimitsXlsx", kCounting, kLimits, EWorkbookFormat::Xlsx}),
    [](const ::testing::TestParamInfo<SLayoutCase>& info) { return std::string(info.param.name); });

class PluExport : public ::testing::Test
{
protected:
    // A failed load is recorded, but the reader is still returned.
    std::unique_ptr<IWorkbookReader> ReadBack(const QString& path, EWorkbookFormat format)
    {
        std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(format);
        EXPECT_TRUE(reader->Load(path)) << reader->ErrorString().toStdString();
        return reader;
    }

    QStringList FolderEntries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

TEST_F(PluExport, HeaderHoldsTheTitlesOfTheLanguageInForceCutTo39)
{
    const int previous = Language::LanguageInForce();
    Language::SetLanguageInForce(1031); // German
    // FillTable runs while German is in force so the header titles are German; the previous
    // language is restored right after.
    STableFixture fixture(kCounting, kLimits);
    FillTable(fixture.table, {});
    Language::SetLanguageInForce(previous);
    CGridModel& grid = fixture.grid;
    const QString longTitle = QString::fromUtf8("很长的标题").repeated(9); // 45 characters
    // Column 7 is replaced by one titled with the 45-character text; it is written as the file's
    // seventh column, index 6.
    grid.DeleteColumn(7);
    grid.InsertColumn(7, longTitle, 90);

    for (const EWorkbookFormat format : {EWorkbookFormat::Xls, EWorkbookFormat::Xlsx}) {
        const QString path =
            m_dir.filePath(format == EWorkbookFormat::Xls ? QStringLiteral("h.xls") : QStringLiteral("h.xlsx"));
        ASSERT_TRUE(ExportTable(fixture.table, SExportTarget{path, format}).ok);
        const auto reader = ReadBack(path, format);
        // LastRow counts the header, so 1 means no data row.
        EXPECT_EQ(reader->LastRow(), 1); // the header only: the table has no rows
        EXPECT_EQ(reader->LastCol(), 7);
        EXPECT_EQ(reader->Cell(0, 0).text, LoadString(StringId::PluNo, 1031));
        EXPECT_EQ(reader->Cell(0, 1).text, LoadString(StringId::UnitWeight, 1031));
        EXPECT_EQ(reader->Cell(0, 5).text, LoadString(StringId::Hi, 1031));
        // Titles longer than 39 characters are cut to their first 39.
        EXPECT_EQ(reader->Cell(0, 6).text, longTitle.left(39));
        EXPECT_FALSE(reader->Cell(0, 6).isNumber);
    }
    // 38 x's and an emoji of two UTF-16 units make 40; cutting at 39 would split the emoji, so the
    // whole emoji is dropped and 38 remain.
    EXPECT_EQ(PluFileLayout::HeaderTitle(QStringLiteral("x").repeated(38) + QString::fromUtf8("😀")),
              QStringLiteral("x").repeated(38)); // never half a surrogate pair
}

TEST_F(PluExport, PricingExportWritesQuantityPricingAsOneOrZero)
{
    STableFixture fixture(kPricing, kNoLimits);
    // The second row has only a PLU No. and a price; the third is empty except for its √.
    FillTable(fixture.table, {Strings({"1", "2.5", "3", "n", "s", "r", "7", "√"}), Strings({"2", "1"}),
                              Strings({"", "", "", "", "", "", "", "√"})});
    // The entry row carries no mark of its own, and an empty row writes no cell at all.
    fixture.table.AppendNewRow();
    const QString path = m_dir.filePath(QStringLiteral("p.xlsx"));
    ASSERT_TRUE(ExportTable(fixture.table, SExportTarget{path, EWorkbookFormat::Xlsx}).ok);
    const auto reader = ReadBack(path, EWorkbookFormat::Xlsx);
    EXPECT_EQ(reader->LastCol(), 8);
    // The header plus three rows; the entry row is not written.
    EXPECT_EQ(reader->LastRow(), 4);
    EXPECT_EQ(reader->Cell(0, 7).text, LoadString(StringId::QuantityPricing));
    EXPECT_EQ(reader->Cell(1, 1).text, QStringLiteral("2.5"));
    EXPECT_FALSE(reader->Cell(1, 1).isNumber); // numbers are written as text
    // √ becomes 1, and a row without a mark writes 0.
    EXPECT_EQ(reader->Cell(1, 7).text, QStringLiteral("1"));
    EXPECT_EQ(reader->Cell(2, 7).text, QStringLiteral("0"));
    EXPECT_EQ(reader->Cell(3, 7).text, QStringLiteral("1")); // a mark alone is content

    // Eight columns are not the counting layout with limits.
    const SImportResult counting = ReadImportFile(path, kCounting, kLimits);
    ASSERT_TRUE(counting.ok);
    // An eight-column file read as counting with limits is taken as the layout without limits.
    EXPECT_EQ(counting.limitMode, kNoLimits);
    const CImportedTable table(counting);
    // The row number 1, then the file's first five cells.
    EXPECT_EQ(Texts(table.Row(0), 6), Strings({"1", "1", "2.5", "3", "n", "s"}));
}

TEST_F(PluExport, XlsRefusesMoreRowsThanASheetHoldsBeforeWriting)
{
    const QString path = m_dir.filePath(QStringLiteral("big.xls"));
    STableFixture fixture(kCounting, kNoLimits);
    // 65535 rows plus the header fill 65536 sheet rows, which an .xls sheet still takes.
    FillWithPluNumbers(fixture.table, 65535, QStringLiteral("1"));
    ASSERT_TRUE(ExportTable(fixture.table, SExportTarget{path, EWorkbookFormat::Xls}).ok);
    EXPECT_EQ(ReadBack(path, EWorkbookFormat::Xls)->LastRow(), 65536);

    // One more row would need 65537 sheet rows, so the export is refused before any file is
    // written.
    FillWithPluNumbers(fixture.table, 65536, QStringLiteral("1"));
    const QString refusedPath = m_dir.filePath(QStringLiteral("bigger.xls"));
    const SExportResult refused = ExportTable(fixture.table, SExportTarget{refusedPath, EWorkbookFormat::Xls});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(refusedPath));
    // The message gives the limit as 65,536 and mentions .xlsx.
    EXPECT_TRUE(refused.error.contains(QStringLiteral("65,536")));
    EXPECT_TRUE(refused.error.contains(QStringLiteral(".xlsx")));
    // Only the earlier file exists, because bigger.xls was never created.
    EXPECT_EQ(FolderEntries(), QStringList(QStringLiteral("big.xls")));

    // The same table fits an .xlsx sheet.
    const QString xlsx = m_dir.filePath(QStringLiteral("big.xlsx"));
    ASSERT_TRUE(ExportTable(fixture.table, SExportTarget{xlsx, EWorkbookFormat::Xlsx}).ok);
    // 65536 rows plus the header.
    EXPECT_EQ(ReadBack(xlsx, EWorkbookFormat::Xlsx)->LastRow(), 65537);
}

TEST_F(PluExport, XlsxPartsAreDeflated)
{
    STableFixture fixture(kPricing, kNoLimits);
    FillTable(fixture.table, {Strings({"1", "2.5", "3", "name"})});
    const QString path = m_dir.filePath(QStringLiteral("packed.xlsx"));
    ASSERT_TRUE(ExportTable(fixture.table, SExportTarget{path, EWorkbookFormat::Xlsx}).ok);
    int error = 0;
    // libzip opens the written workbook read-only and puts its code in error on failure.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr) << error;
    zip_stat_t sheet;
    ASSERT_EQ(zip_stat(archive, "xl/worksheets/sheet1.xml", 0, &sheet), 0);
    // The worksheet part must be stored with deflate and come out smaller than its content.
    EXPECT_EQ(sheet.comp_method, ZIP_CM_DEFLATE);
    EXPECT_LT(sheet.comp_size, sheet.size);
    // zip_discard closes the archive without writing anything back.
    zip_discard(archive);
}

TEST_F(PluExport, ALargeTableReadsBackWholeAndInOrder)
{
    // Large enough for the rows to be built in several parts.
    constexpr int kRows = 40000;
    STableFixture fixture(kCounting, kLimits);
    std::vector<SPluRow> rows(static_cast<size_t>(kRows));
    for (int r = 0; r < kRows; ++r) {
        // Each row has eight cells: the empty row number column, PLU No., a weight, an empty
        // column, a name, two empty columns and a negative number in column 7.
        rows[size_t(r)].cells = {QString(),
                                 QString::number(r),
                                 QStringLiteral("%1.5").arg(r),
                                 QString(),
                                 QString::fromUtf8("名称%1").arg(r),
                                 QString(),
                                 QString(),
                                 QString::number(-r)};
    }
    fixture.table.ReplaceRows(std::move(rows));
    fixture.table.RemoveEntryRow();
    for (const EWorkbookFormat format : {EWorkbookFormat::Xls, EWorkbookFormat::Xlsx}) {
        const QString path =
            m_dir.filePath(format == EWorkbookFormat::Xls ? QStringLiteral("l.xls") : QStringLiteral("l.xlsx"));
        ASSERT_TRUE(ExportTable(fixture.table, SExportTarget{path, format}).ok);
        // Read as counting without limits, the file's column count is expected to switch the
        // result to limits on.
        const SImportResult result = ReadImportFile(path, kCounting, kNoLimits);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.limitMode, kLimits);
        ASSERT_EQ(result.rows.size(), size_t(kRows));
        const CImportedTable table(result);
        for (int r = 0; r < kRows; ++r) {
            const ExchangeTest::SRowRef row = table.Row(r);
            // The ASSERT stops at the first wrong row instead of reporting up to 40000 failures.
            ASSERT_EQ(Texts(row, 8),
                      QStringList({QString::number(r + 1), QString::number(r), QStringLiteral("%1.5").arg(r), QString(),
                                   QString::fromUtf8("名称%1").arg(r), QString(), QString(), QString::number(-r)}))
                << r;
            ASSERT_EQ(EditorType(row, 7), CET_EDIT) << r;
        }
    }
}

TEST_F(PluExport, AFailedExportLeavesTheExistingFileAndNoTemporaryFile)
{
    STableFixture fixture(kPricing, kNoLimits);
    // The second row has a 40000-character cell, which the export is expected to reject with a
    // message naming 32767.
    FillTable(fixture.table, {Strings({"1", "2"}), Strings({"2", "3", "", QByteArray(40000, 'x').constData()})});
    for (const char* name : {"old.xls", "old.xlsx"}) {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        WriteAll(path, "precious");
        // ExportTargetFor keeps each extension, so both formats are tried over a file holding
        // precious.
        const SExportResult result = ExportTable(fixture.table, ExportTargetFor(path));
        EXPECT_FALSE(result.ok) << name;
        EXPECT_TRUE(result.error.contains(path));
        EXPECT_TRUE(result.error.contains(QStringLiteral("32767"))) << result.error.toStdString();
        EXPECT_EQ(ReadAll(path), QStringLiteral("precious"));
    }
    // Neither failure left a temporary file next to the old ones.
    EXPECT_EQ(FolderEntries(), Strings({"old.xls", "old.xlsx"}));

    // A folder that does not exist produces its own reason.
    const SExportResult noFolder =
        ExportTable(fixture.table, ExportTargetFor(m_dir.filePath(QStringLiteral("missing/t.xls"))));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.error.contains(QStringLiteral("does not exist")));
}

TEST_F(PluExport, ReplacesAnExistingFileWithItsPermissionsOrGivesANewFileTheUsualOnes)
{
    STableFixture fixture(kPricing, kNoLimits);
    FillTable(fixture.table, {Strings({"1", "2"})});
    const QString existing = m_dir.filePath(QStringLiteral("shared.xls"));
    WriteAll(existing, "old");
    // 0640 is the mode the replaced file must keep.
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    ASSERT_TRUE(ExportTable(fixture.table, ExportTargetFor(existing)).ok);
    EXPECT_EQ(ReadBack(existing, EWorkbookFormat::Xls)->Cell(1, 0).text, QStringLiteral("1"));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(existing).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // With umask 022, a new file gets 0666 & ~022 = 0644; the old mask is restored before any
    // ASSERT can end the test.
    const mode_t mask = ::umask(022);
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.xlsx"));
    const bool ok = ExportTable(fixture.table, ExportTargetFor(fresh)).ok;
    ::umask(mask);
    ASSERT_TRUE(ok);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // No temporary file is left beside the two results.
    EXPECT_EQ(FolderEntries(), Strings({"fresh.xlsx", "shared.xls"}));
}

} // namespace
