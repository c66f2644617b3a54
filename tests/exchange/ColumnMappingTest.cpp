/*
 * Tests how a file's columns are matched to PLU fields for import: single titles in either layout,
 * whole headers, a "field=column" option, the saved settings text, and fixture files read end to
 * end. ColumnTitles::FieldOfTitle matches one title against the pricing or counting layout.
 * ColumnMapping builds the per-column mapping from a header, an option or settings text.
 * ReadImportFile reads a file with titles, by position or with the caller's mapping, and reports
 * which of these was used in columnSource. The one test that changes the language in force puts it
 * back before it asserts anything.
 */
#include "ExchangeTestSupport.h"

#include "app/Language.h"
#include "app/StringTable.h"
#include "exchange/ColumnMapping.h"
#include "exchange/ColumnTitles.h"
#include "exchange/PluImport.h"

#include <gtest/gtest.h>

namespace {

using ExchangeTest::CImportedTable;
using ExchangeTest::FixturePath;
using ExchangeTest::Strings;
using ExchangeTest::Texts;

constexpr EPluMode kPricing = EPluMode::Pricing;
constexpr EPluMode kCounting = EPluMode::Counting;
// Language ids each layout title is loaded in; a title must be recognised whichever of these
// languages the file was exported in.
constexpr int kLanguages[] = {9, 7, 10, 12, 16, 2052, 3076};

// Turns a QString into std::string so it can be streamed into a gtest failure message.
std::string Name(const QString& text)
{
    return text.toStdString();
}

// Every column title of both layouts, in every language, names its own field in its own layout.
TEST(ColumnTitles, EveryLayoutTitleInEveryLanguageNamesItsField)
{
    for (const EPluMode mode : {kPricing, kCounting}) {
        for (const SPluField& field : PluLayout::Fields(mode, ELimitMode::On)) {
            for (const int lcid : kLanguages) {
                // Each title is loaded from the string table in one language and looked up in the
                // same layout it came from, so it must give back exactly the field it titles.
                const QString title = LoadString(field.titleId, lcid);
                const std::optional<EPluField> found = ColumnTitles::FieldOfTitle(title, mode);
                if (field.field == EPluField::SrNo)
                    EXPECT_FALSE(found) << Name(title); // numbered by the table, never read
                else
                    EXPECT_EQ(found, field.field) << Name(title) << " in language " << lcid;
            }
        }
    }
}

TEST(ColumnTitles, TitlesOfTillSystemsAndTheirSpellings)
{
    // One title, the layout it is looked up in, and the field it must give, or nullopt when it
    // must match nothing.
    struct SCase
    {
        const char* title;
        EPluMode mode;
        std::optional<EPluField> field;
    };
    // A title can match in one layout and not in the other: "Preis" is UnitValue when pricing but
    // nothing when counting, where UnitValue is a weight.
    const SCase cases[] = {
        // Case, spaces and punctuation do not count; accents neither.
        {"plu no", kPricing, EPluField::PluNo},
        {" PLU-NO ", kCounting, EPluField::PluNo},
        {"EXPIRATION (days)", kPricing, EPluField::ExpirationDays},
        {"Designation", kPricing, EPluField::GoodsName},
        {"ＥＡＮ", kPricing, EPluField::GoodsId}, // full-width letters
        // The common titles.
        {"PLU", kPricing, EPluField::PluNo},
        {"PLU-Nr", kPricing, EPluField::PluNo},
        {"Artikelnr", kPricing, EPluField::PluNo},
        {"Art.-Nr.", kCounting, EPluField::PluNo},
        {"Item", kPricing, EPluField::PluNo},
        {"Code", kPricing, EPluField::PluNo},
        {"Preis", kPricing, EPluField::UnitValue},
        {"VK", kPricing, EPluField::UnitValue},
        {"Price", kPricing, EPluField::UnitValue},
        {"Prix", kPricing, EPluField::UnitValue},
        {"Precio", kPricing, EPluField::UnitValue},
        {"Prezzo", kPricing, EPluField::UnitValue},
        {"单价", kPricing, EPluField::UnitValue},
        {"價格", kPricing, EPluField::UnitValue},
        {"EAN", kCounting, EPluField::GoodsId},
        {"GTIN", kPricing, EPluField::GoodsId},
        {"Barcode", kPricing, EPluField::GoodsId},
        {"Bezeichnung", kPricing, EPluField::GoodsName},
        {"Name", kCounting, EPluField::GoodsName},
        {"Description", kPricing, EPluField::GoodsName},
        {"Désignation", kPricing, EPluField::GoodsName},
        {"Descripción", kPricing, EPluField::GoodsName},
        {"Descrizione", kPricing, EPluField::GoodsName},
        {"品名", kPricing, EPluField::GoodsName},
        {"名稱", kPricing, EPluField::GoodsName},
        // The layout's own title wins: German exports call the Goods Id "Artikelnummer".
        {"Artikelnummer", kPricing, EPluField::GoodsId},
        // A price is no weight and a weight no price.
        {"Preis", kCounting, std::nullopt},
        {"Unit price", kCounting, std::nullopt},
        {"Gewicht", kCounting, EPluField::UnitValue},
        {"Unit weight", kPricing, std::nullopt},
        // Fields the layout lacks, and titles that name nothing.
        {"Hi", kPricing, std::nullopt},
        {"Expiration(Days)", kCounting, std::nullopt},
        {"Sr.No.", kPricing, std::nullopt},
        {"Einheit", kPricing, std::nullopt},
        {"", kPricing, std::nullopt},
        {"--", kPricing, std::nullopt},
    };
    // QString::fromUtf8 keeps the full-width, accented and Chinese titles as they are written in
    // the source.
    for (const SCase& c : cases)
        EXPECT_EQ(ColumnTitles::FieldOfTitle(QString::fromUtf8(c.title), c.mode), c.field) << c.title;
}

TEST(ColumnMapping, TwoTitlesDecideAndEachFieldIsTakenOnce)
{
    // Trace in pricing: "EAN" gives GoodsId, "Preis" gives UnitValue, "x" matches nothing and
    // "PLU" gives PluNo. "VK" would also be UnitValue, but column 1 already took it, so column 4
    // stays unmapped and three columns are mapped.
    const SColumnMapping mapping = ColumnMapping::ByTitles(Strings({"EAN", "Preis", "x", "PLU", "VK"}), kPricing);
    // The mapping has one entry per header column, whether or not that column is mapped.
    ASSERT_EQ(mapping.fields.size(), 5u);
    EXPECT_EQ(mapping.FieldOf(0), EPluField::GoodsId);
    EXPECT_EQ(mapping.FieldOf(1), EPluField::UnitValue);
    EXPECT_EQ(mapping.FieldOf(2), std::nullopt);
    EXPECT_EQ(mapping.FieldOf(3), EPluField::PluNo);
    EXPECT_EQ(mapping.FieldOf(4), std::nullopt); // the price came first
    EXPECT_EQ(mapping.MappedCount(), 3);
}

TEST(ColumnMapping, KeysNameColumnsByTitleOrNumber)
{
    const QStringList header = Strings({"Artikelnr", "Bezeichnung", "Preis", "EAN", "Einheit"});
    QString error;
    // Columns are named by title, with the same loose spelling rules as header titles
    // ("artikel-NR" finds "Artikelnr"), or by a 1-based number ("price=3" is the third column,
    // "Preis").
    const auto named =
        ColumnMapping::ParseNamedColumns(QStringLiteral("plu=artikel-NR, price=3,name=Bezeichnung"), kPricing, &error);
    ASSERT_TRUE(named) << Name(error);
    // Parsing sees only keys and values; resolving against the header turns them into positions.
    // "EAN" would match by title, but because it is not named it stays unmapped, like "Einheit".
    const auto mapping = ColumnMapping::ResolveNamedColumns(*named, header, &error);
    ASSERT_TRUE(mapping) << Name(error);
    EXPECT_EQ(mapping->fields,
              (std::vector<std::optional<EPluField>>{EPluField::PluNo, EPluField::GoodsName, EPluField::UnitValue,
                                                     std::nullopt, std::nullopt}));

    struct SCase
    {
        const char* option;
        EPluMode mode;
        const char* named; // a part of the message
    };
    // Each option, the layout it is parsed for, and a part of the refusal message. Some options
    // fail when parsed and others only when resolved against the five-column header; the loop
    // tries both steps and checks only the message.
    const SCase refused[] = {
        {"plu=1,colour=2", kPricing, "'colour'"},
        {"hi=1", kPricing, "'hi'"},
        {"days=1", kCounting, "'days'"},
        {"plu=", kPricing, "'plu' names no column"},
        {"plu", kPricing, "'plu' names no column"},
        {"plu=1,plu=2", kPricing, "'plu' is named twice"},
        {"", kPricing, "names no column"},
        {"plu=6", kPricing, "no column 6"},
        {"plu=0", kPricing, "no column 0"},
        {"plu=Artikel", kPricing, "no column titled 'Artikel'"},
    };
    for (const SCase& c : refused) {
        // Cleared so that the message checked is this case's own and not left over from the one
        // before.
        error.clear();
        const auto parsed = ColumnMapping::ParseNamedColumns(QString::fromUtf8(c.option), c.mode, &error);
        // Only an option that parsed is resolved, and either step must leave its reason in error.
        if (parsed) {
            EXPECT_FALSE(ColumnMapping::ResolveNamedColumns(*parsed, header, &error)) << c.option;
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << c.option << ": " << Name(error);
    }
}

TEST(ColumnMapping, SettingsTextRoundTrips)
{
    // Saved as comma-separated keys, one per column, with an empty slot for each unmapped column.
    // The key depends on the mode, so UnitValue is written "weight" when counting.
    SColumnMapping mapping;
    mapping.fields = {std::nullopt, EPluField::UnitValue, EPluField::PluNo, std::nullopt, EPluField::Hi};
    const QString text = ColumnMapping::ToText(mapping, kCounting);
    EXPECT_EQ(text, QStringLiteral(",weight,plu,,hi"));
    EXPECT_EQ(ColumnMapping::FromText(text, kCounting), mapping);
    // FromText refuses the whole text rather than dropping the one key the layout lacks.
    EXPECT_FALSE(ColumnMapping::FromText(text, kPricing)); // no Hi when pricing
}

// The till systems' price lists, each with its own titles and order, in every format.
class TillFile : public ::testing::TestWithParam<const char*>
{
};

TEST_P(TillFile, ColumnsAreReadByTheirTitles)
{
    const int previous = Language::LanguageInForce();
    Language::SetLanguageInForce(1031); // Windows-1252 is the German system's code page
    const QString name = QString::fromLatin1(GetParam());
    const SImportResult result = ReadImportFile(FixturePath(name), kPricing, ELimitMode::Off);
    // Put back before the assertions, since a failed ASSERT returns at once and would leave the
    // language changed for later tests.
    Language::SetLanguageInForce(previous);
    ASSERT_TRUE(result.ok) << Name(result.error);
    EXPECT_EQ(result.columnSource, EColumnSource::Titles);
    EXPECT_EQ(result.mapping.MappedCount(), 4); // the unit has no column in the table
    ASSERT_EQ(result.rows.size(), 4u);
    // Workbooks store the price as a number, so its text comes from the table column's format. CSV
    // keeps the text as written, as in "2.10".
    const bool workbook = !name.endsWith(QLatin1String(".csv"));
    const CImportedTable table(result);
    // Workbook numbers become texts by the column they land in: six decimals in the price, whole in the ids.
    EXPECT_EQ(Texts(table.Row(0), 5),
              Strings({"1", "101", workbook ? "2.490000" : "2.49", "4006381333931", "Äpfel Elstar"}));
    EXPECT_EQ(Texts(table.Row(1), 5),
              Strings({"2", "102", workbook ? "3.190000" : "3.19", "4000417025005", "Birnen \"Williams\""}));
    // No fixture gives row 3 an EAN, so that cell is an empty text.
    EXPECT_EQ(Texts(table.Row(3), 5), Strings({"4", "9999", workbook ? "2.100000" : "2.10", "", "Brot"}));
    EXPECT_EQ(Texts(table.Row(0), 8).mid(5), Strings({"", "", ""})); // nothing reaches the other columns
}

INSTANTIATE_TEST_SUITE_P(Formats, TillFile,
                         ::testing::Values("till_de.csv", "till_de.xlsx", "till_de.xls", "till_fr.csv", "till_fr.xlsx",
                                           "till_fr.xls", "till_zh.csv", "till_zh.xlsx", "till_zh.xls"));

// The program's own exports, in each language, with the columns moved about in a spreadsheet program.
class ShuffledExport : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ShuffledExport, ReadsBackAsWritten)
{
    // The fixture name is built from the language code the test is instantiated with.
    const QString name = QStringLiteral("own_export_shuffled_%1.xlsx").arg(QString::fromLatin1(GetParam()));
    const SImportResult result = ReadImportFile(FixturePath(name), kPricing, ELimitMode::Off);
    ASSERT_TRUE(result.ok) << Name(result.error);
    EXPECT_EQ(result.columnSource, EColumnSource::Titles);
    const CImportedTable table(result);
    EXPECT_EQ(Texts(table.Row(0), 9), Strings({"1", "1", "2.5", "4006381333931", "Äpfel", "kg", "frisch", "7", "√"}));
    EXPECT_EQ(Texts(table.Row(1), 9), Strings({"2", "2", "0.99", "42", "苹果", "", "", "30", "×"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShuffledExport, ::testing::Values("en", "de", "es", "fr", "it", "zh_CN", "zh_TW"));

TEST(ColumnChoice, WithoutTitlesTheFileIsReadByPosition)
{
    // With no recognised header, the file's columns fill the table's columns in order after the
    // numbering column, whatever they hold: the name lands where the PLU number goes and the EAN
    // where the price goes.
    const SImportResult result =
        ReadImportFile(FixturePath(QStringLiteral("no_header.csv")), kPricing, ELimitMode::Off);
    ASSERT_TRUE(result.ok) << Name(result.error);
    EXPECT_EQ(result.columnSource, EColumnSource::Position);
    EXPECT_EQ(Texts(CImportedTable(result).Row(0), 3), Strings({"1", "Äpfel", "4006381333931"}));
}

TEST(ColumnChoice, ChosenAndNamedColumnsReplaceTheTitles)
{
    SImportOptions chosen;
    // The chosen mapping says which field each file column holds, so the file's fourth column
    // becomes the PLU number and the first one the name.
    chosen.columns = SColumnMapping{{EPluField::GoodsName, EPluField::GoodsId, EPluField::UnitValue, EPluField::PluNo}};
    const SImportResult result =
        ReadImportFile(FixturePath(QStringLiteral("no_header.csv")), kPricing, ELimitMode::Off, chosen);
    ASSERT_TRUE(result.ok) << Name(result.error);
    EXPECT_EQ(result.columnSource, EColumnSource::Given);
    // The decimal comma follows the column the field lands in.
    EXPECT_EQ(Texts(CImportedTable(result).Row(2), 5), Strings({"3", "205", "12.90", "4311501475366", "Käse"}));

    // Named columns read only what they name, and a counting table takes the limits when Hi is named.
    SImportOptions named;
    // Traced in row 0: PluNo gets 101 from the fourth file column, and the value under Hi is 2.49,
    // the third file column's price.
    named.namedColumns = {{EPluField::PluNo, QStringLiteral("4")}, {EPluField::Hi, QStringLiteral("spalte c")}};
    const SImportResult counting =
        ReadImportFile(FixturePath(QStringLiteral("no_header.csv")), kCounting, ELimitMode::Off, named);
    ASSERT_TRUE(counting.ok) << Name(counting.error);
    // Naming Hi turns limits on even though ELimitMode::Off was passed.
    EXPECT_EQ(counting.limitMode, ELimitMode::On);
    EXPECT_EQ(Texts(CImportedTable(counting).Row(0), 8), Strings({"1", "101", "", "", "", "", "2.49", ""}));

    // A column named by its title needs a header that has that title; no_header.csv has none, so
    // the read fails and the message quotes the title.
    named.namedColumns = {{EPluField::PluNo, QStringLiteral("Artikelnr")}};
    const SImportResult missing =
        ReadImportFile(FixturePath(QStringLiteral("no_header.csv")), kPricing, ELimitMode::Off, named);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("'Artikelnr'"))) << Name(missing.error);
}

} // namespace
