/*
 * Tests the workbook readers that CreateWorkbookReader makes for .xls, .xlsx and .ods, the XML
 * parser behind them, and the .xls and .xlsx writers. The inputs are fixture files and packages
 * built byte by byte with HandMadePackage. A reader is made for one format, and Load either
 * succeeds or leaves ErrorString set. Only then are LastRow, LastCol and Cell queried, with
 * 0-based positions, while LastRow and LastCol give counts, one past the last index used. Fault
 * tests look for exact wording: the kind of XML fault, then " at byte ", then the part name, or "a
 * damaged zip archive: " and a reason for package faults.
 */
#include "ExchangeTestSupport.h"
#include "HandMadePackage.h"

#include "app/StringTable.h"
#include "exchange/CBiffWorkbookStream.h"
#include "exchange/CWorkbookPackage.h"
#include "exchange/CXlsWriter.h"
#include "exchange/CXlsxWriter.h"
#include "exchange/CXmlSaxParser.h"
#include "exchange/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using ExchangeTest::FixturePath;

// A failed load is reported with the reader's error text, but the reader is still returned, so the
// test goes on and its cell checks fail as well.
std::unique_ptr<IWorkbookReader> Load(EWorkbookFormat format, const QString& path)
{
    std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(format);
    EXPECT_TRUE(reader->Load(path)) << reader->ErrorString().toStdString();
    return reader;
}

// Positions outside the used range also answer, with empty text that is not a number, so this
// helper serves for empty cells too.
void ExpectText(const IWorkbookReader& reader, int row, int column, const QString& text)
{
    const SWorkbookCell cell = reader.Cell(row, column);
    EXPECT_FALSE(cell.isNumber) << row << "," << column;
    EXPECT_EQ(cell.text, text) << row << "," << column;
}

// Exact equality, so each expected value must be the double the file stores, not a rounded one.
void ExpectNumber(const IWorkbookReader& reader, int row, int column, double value)
{
    const SWorkbookCell cell = reader.Cell(row, column);
    EXPECT_TRUE(cell.isNumber) << row << "," << column;
    EXPECT_EQ(cell.number, value) << row << "," << column;
}

// The same pricing table written by xlwt (.xls) and openpyxl (.xlsx) reads the same through both readers.
class PricingFixture : public ::testing::TestWithParam<std::pair<EWorkbookFormat, const char*>>
{
};

// LastRow and LastCol of 8 mean that indexes 0 to 7 hold data, so row 8 is past the range and
// reads as empty text. A 13-digit code stored as a number reads as a double, and the same digits
// stored as text stay text with any leading zeros. A boolean TRUE reads as the number 1.
TEST_P(PricingFixture, ReadsNumbersTextsBooleansAndTheUsedRange)
{
    const auto reader = Load(GetParam().first, FixturePath(QString::fromLatin1(GetParam().second)));
    EXPECT_EQ(reader->LastRow(), 8);
    EXPECT_EQ(reader->LastCol(), 8);
    ExpectText(*reader, 0, 7, QStringLiteral("Quantity pricing"));
    ExpectNumber(*reader, 1, 1, 2.5);
    ExpectNumber(*reader, 1, 2, 4006381333931.0);
    ExpectText(*reader, 1, 3, QString::fromUtf8("苹果"));
    ExpectNumber(*reader, 2, 1, 99999.99);
    ExpectText(*reader, 2, 2, QStringLiteral("6901234567892"));
    ExpectText(*reader, 2, 4, QString());
    ExpectText(*reader, 3, 0, QString()); // the empty row
    ExpectNumber(*reader, 4, 0, -3.7);
    ExpectText(*reader, 5, 0, QStringLiteral("0001"));
    ExpectNumber(*reader, 6, 7, 1); // TRUE
    ExpectText(*reader, 7, 7, QString::fromUtf8("×"));
    ExpectText(*reader, 8, 0, QString()); // past the used range
}

// The instances are named after the library that wrote each fixture, so a failure shows which file
// broke.
INSTANTIATE_TEST_SUITE_P(Readers, PricingFixture,
                         ::testing::Values(std::make_pair(EWorkbookFormat::Xls, "pricing_xlwt.xls"),
                                           std::make_pair(EWorkbookFormat::Xlsx, "pricing_openpyxl.xlsx")),
                         [](const auto& info) {
                             return info.param.first == EWorkbookFormat::Xls ? "xlwt" : "openpyxl";
                         });

// Each column in row 1 holds a different kind of cell. An error value such as #DIV/0! reads as
// empty text rather than its code, and a text in several runs comes back joined.
TEST(XlsxReader, FollowsRelationshipsAndReadsEveryKindOfCell)
{
    const auto reader = Load(EWorkbookFormat::Xlsx, FixturePath(QStringLiteral("inline_strings.xlsx")));
    // A cell that only has a format (H4) is not part of the used range.
    EXPECT_EQ(reader->LastRow(), 4);
    EXPECT_EQ(reader->LastCol(), 7);
    ExpectText(*reader, 0, 0, QStringLiteral("header"));
    ExpectText(*reader, 0, 6, QStringLiteral("header"));
    ExpectText(*reader, 1, 0, QString::fromUtf8("苹果 & pear"));
    ExpectNumber(*reader, 1, 1, 2.5);
    ExpectText(*reader, 1, 2, QStringLiteral("formula text"));
    ExpectNumber(*reader, 1, 3, 2);
    ExpectNumber(*reader, 1, 4, 1);
    ExpectText(*reader, 1, 5, QString()); // #DIV/0!
    ExpectText(*reader, 1, 6, QStringLiteral("inline"));
    ExpectText(*reader, 2, 0, QString());
    ExpectText(*reader, 3, 1, QStringLiteral("rich text"));
}

// Only the first sheet counts, so LastRow and LastCol describe it alone.
TEST(OdsReader, ReadsTheFirstSheet)
{
    const auto reader = Load(EWorkbookFormat::Ods, FixturePath(QStringLiteral("pricing.ods")));
    EXPECT_EQ(reader->LastRow(), 2);
    EXPECT_EQ(reader->LastCol(), 7);
    ExpectNumber(*reader, 1, 0, 12.9);
    ExpectText(*reader, 1, 3, QString::fromUtf8("苹果"));
    ExpectText(*reader, 0, 6, QStringLiteral("Lo"));
}

// Documents that are sound XML, however unusual, and documents that are not, each with the fault that
// names why.
const std::string_view kSoundXml[] = {
    "<?xml version=\"1.0\"?>\n<a b=\"x &amp; &lt;y&gt; &#65;&#x42;&#x10FFFF;&#0065; &apos;\">t&quot;</a>\r\n",
    "<a b='single \"quoted\"' c=\"it's\"><!-- a & b < c --><![CDATA[ x & y < z ]]><?pi a & b?></a>",
    "<!DOCTYPE a><a>&#1114111;<b/></a>",
    "<a>\xe8\x8b\xb9 &#xD7FF;&#xE000;</a>",
    "<x:a xmlns:x=\"u\"><b></b><c><d/></c></x:a >",
};
// Pairs a faulty document with the fault description that must stand in the error text right
// before " at byte ".
struct SFaultyXml
{
    std::string_view xml;
    std::string_view what;
};
// A character reference must name a code point XML allows, so zero, surrogates and anything above
// 0x10FFFF are refused, even when the digits overflow 32 bits. A sign, an uppercase X or a missing
// semicolon makes a reference malformed. A document type with an internal subset is refused
// outright, and an entity named only in an external DTD stays undefined.
const SFaultyXml kFaultyXml[] = {
    {"<a>&#x110000;</a>", "XML that is not well formed"},
    {"<a>&#1114112;</a>", "XML that is not well formed"},
    {"<a>&#99999999999999999999;</a>", "XML that is not well formed"}, // would overflow 32 bits
    {"<a b=\"&#-1;\"/>", "a malformed reference"},
    {"<a>&#x-1;&#+65;</a>", "a malformed reference"},
    {"<a>&#X41;</a>", "a malformed reference"},
    {"<a>&#;&#x;</a>", "XML that is not well formed"},
    {"<a>x & y</a>", "XML that is not well formed"},
    {"<a>&amp</a>", "a malformed reference"},
    {"<a b=\"&x\"/>text;<c/>", "a malformed reference"},
    {"<a b=\"x&amp;y>z</a>", "an unclosed attribute value"},
    {"<a b=\"x&amp;", "an unclosed attribute value"},
    {"<a b='x\"/>", "an unclosed attribute value"},
    {"<a><!-- x", "an unclosed comment"},
    {"<a><![CDATA[ x ]]", "an unclosed CDATA section"},
    {"<?xml version=\"1.0\"", "XML that is not well formed"},
    {"<?xml version=\"1.0\"<a/>", "XML that is not well formed"},
    {"<?xml version=\"&amp;?><a/>", "XML that is not well formed"},
    {"<a><!---->", "an element that is never closed"},
    {"<a><![CDATA[]]>", "an element that is never closed"},
    {"<?xml version=\"1.0\"?>", "a document that does not end with a tag"},
    {"<a b=\"1\"<b/>", "XML that is not well formed"},
    {"<a><b", "an unclosed tag"},
    {"<!DOCTYPE a [<!ENTITY x \"y\">]><a/>", "a document type with an internal subset"},
    {"<a>x&amp;&amp;", "an element that is never closed"},
    {"<a/>x", "a document that does not end with a tag"},
    {"<a>&bogus;</a>", "an undefined entity"},
    {"<a b=\"&custom;\"/>", "an undefined entity"},
    {"<a>&\xe8\x8b\xb9;</a>", "an undefined entity"},
    {"<a>&#0;</a>", "XML that is not well formed"},
    {"<a>&#x0000;</a>", "XML that is not well formed"},
    {"<a>&#xD800;</a>", "XML that is not well formed"},
    {"<a>&#57343;</a>", "XML that is not well formed"},
    {"<a><b></a></b>", "an end tag that does not match its start tag"},
    {"<a><b></bb></a>", "an end tag that does not match its start tag"},
    {"<a></a></a>", "a document that does not end with a tag"},
    {"<a><b>", "an element that is never closed"},
    {"<a><b/>  ", "an element that is never closed"},
    {"<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a>&x;</a>", "an undefined entity"},
    {"<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><a>&x;</a>", "a document type with an internal subset"},
};

// Each document as the sheet of an .xlsx: a sound one reads, a faulty one is refused naming the fault, the
// byte and the part.
TEST(WorkbookReaders, RefuseSheetsThatAreNotWellFormedXml)
{
    using namespace HandMadePackage;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
    // Each document is the whole sheet part of an otherwise sound .xlsx, so any fault must come
    // from that part and be named with it.
    for (const std::string_view xml : kSoundXml) {
        ASSERT_TRUE(WriteFile(path, Xlsx(QByteArray(xml.data(), qsizetype(xml.size())))));
        std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(EWorkbookFormat::Xlsx);
        EXPECT_TRUE(reader->Load(path)) << xml << ": " << reader->ErrorString().toStdString();
    }
    for (const auto& c : kFaultyXml) {
        ASSERT_TRUE(WriteFile(path, Xlsx(QByteArray(c.xml.data(), qsizetype(c.xml.size())))));
        std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(EWorkbookFormat::Xlsx);
        EXPECT_FALSE(reader->Load(path)) << c.xml;
        const std::string error = reader->ErrorString().toStdString();
        EXPECT_NE(error.find(std::string(c.what) + " at byte "), std::string::npos) << c.xml << ": " << error;
        EXPECT_NE(error.find(" of xl/worksheets/sheet1.xml"), std::string::npos) << c.xml << ": " << error;
    }
    // A sheet part with no bytes at all has its own message rather than being reported as XML
    // without a root element.
    ASSERT_TRUE(WriteFile(path, Xlsx(QByteArray())));
    std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(EWorkbookFormat::Xlsx);
    EXPECT_FALSE(reader->Load(path));
    EXPECT_TRUE(reader->ErrorString().endsWith(QStringLiteral("the part xl/worksheets/sheet1.xml is empty")))
        << reader->ErrorString().toStdString();
}

// The events a document gives the readers, as one text.
class CEventRecord : public IXmlHandler
{
public:
    // Each element is recorded as <prefix:name, then name=value for each attribute, then >. An
    // empty prefix shows as a bare colon, as in <:a>. Text is appended as it comes and ends as
    // </prefix:name>, so two parses compare as plain strings.
    std::string events;

    void StartElement(const CXmlElement& element) override
    {
        events.append("<").append(element.prefix).append(":").append(element.name);
        for (int i = 0; i < element.AttributeCount(); ++i)
            events.append(" ").append(element.AttributeName(i)).append("=").append(element.AttributeValue(i));
        events.append(">");
    }
    void EndElement(std::string_view prefix, std::string_view name) override
    {
        events.append("</").append(prefix).append(":").append(name).append(">");
    }
    void Characters(std::string_view text) override { events.append(text); }
};

// The callback hands over at most step bytes per call, fewer when the parser's buffer or the rest
// of the document is smaller, and 0 once the text is used up. For "<a/>" with step 3 it gives
// "<a/", then ">", then 0. Fault() is read after Parse returns, and the events stay in the
// caller's record.
std::optional<SXmlFault> ParseInPieces(std::string_view xml, size_t step, CEventRecord& record)
{
    CXmlSaxParser parser(record);
    size_t at = 0;
    parser.Parse([&](char* into, size_t size) {
        const size_t piece = std::min({step, size, xml.size() - at});
        std::copy_n(xml.data() + at, piece, into);
        at += piece;
        return piece;
    });
    return parser.Fault();
}

// A part is parsed in pieces as it unpacks: wherever the pieces end (inside a reference, an attribute value,
// a comment, a CDATA section, a tag's name or the last tag), the document gives the events and the fault
// that it gives whole.
TEST(XmlSaxParser, PiecesGiveWhatTheWholeDocumentGives)
{
    // Sound and faulty documents alike go through the same piece-by-piece comparison below.
    std::vector<std::string_view> documents(std::begin(kSoundXml), std::end(kSoundXml));
    for (const auto& c : kFaultyXml)
        documents.push_back(c.xml);
    // A 64-byte step then ends inside a long attribute value, a comment full of dashes and a CDATA
    // section full of brackets. The end markers --> and ]]> can therefore be split across two
    // pieces.
    const std::string longRun = "<a b=\"" + std::string(90, 'v') + "&amp;\"><!--" + std::string(150, '-') + " -->" +
                                std::string(200, 't') + "<![CDATA[" + std::string(120, ']') + "]]></a>";
    documents.push_back(longRun);
    // A part whose bytes the decoder cannot take (half a surrogate pair in UTF-16) is refused, not read cut
    // short; and a declared encoding is not taken up (the bytes read as UTF-8).
    const char utf16[] = "\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0";
    CEventRecord cut;
    // A fault is expected: a non-empty optional means the parser refused the part.
    EXPECT_TRUE(ParseInPieces(std::string_view(utf16, sizeof utf16 - 1), 64, cut));
    CEventRecord declared;
    EXPECT_FALSE(ParseInPieces("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA4</a>", 64, declared));
    EXPECT_EQ(declared.events, "<:a>\xC3\xA4</:a>");
    // References read as their characters, in text and in attributes alike.
    CEventRecord record;
    // A step of 5 cuts the references inside both the attribute value and the text. In the
    // expected events, the xmlns:x declaration does not appear as an attribute.
    EXPECT_FALSE(ParseInPieces("<x:a xmlns:x=\"u\" b=\"1 &amp; &lt;2&gt; &#65;\">&quot;&#x42;&amp;</x:a>", 5, record));
    EXPECT_EQ(record.events, "<x:a b=1 & <2> A>\"B&</x:a>");
    for (const std::string_view xml : documents) {
        CEventRecord whole;
        // The maximum with 1 keeps the step above zero for any document, so this run reads the
        // whole text in one piece.
        const std::optional<SXmlFault> wholeFault = ParseInPieces(xml, std::max<size_t>(xml.size(), 1), whole);
        // Steps of 1, 7 and 64 move the cut points across every construct. Faulty documents are
        // compared only on the kind of fault, and sound ones on their full events.
        for (const size_t step : {1, 7, 64}) {
            CEventRecord pieces;
            const std::optional<SXmlFault> fault = ParseInPieces(xml, step, pieces);
            ASSERT_EQ(fault.has_value(), wholeFault.has_value()) << xml << " step " << step;
            if (fault)
                EXPECT_EQ(fault->what, wholeFault->what) << xml << " step " << step;
            else
                EXPECT_EQ(pieces.events, whole.events) << xml << " step " << step;
        }
    }
}

// Such parts once stopped the whole program inside the XML parser; now the file is refused.
TEST(WorkbookReaders, RefusePartsThatTheXmlParserCannotBeTrustedWith)
{
    using namespace HandMadePackage;
    QTemporaryDir dir;
    // %1 is a plain marker filled with QByteArray::replace, so the reference goes into the XML
    // byte for byte rather than through any escaping.
    const QByteArray xlsxCell = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%1</t></is></c></row>";
    const QByteArray odsCell = "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                               "</table:table-cell></table:table-row>";
    const struct
    {
        EWorkbookFormat format;
        QByteArray file;
        const char* name;
    } cases[] = {
        {EWorkbookFormat::Xlsx, Xlsx(SheetXml(QByteArray(xlsxCell).replace("%1", "&#x110000;"))), "bad.xlsx"},
        {EWorkbookFormat::Xlsx, Xlsx(SheetXml("<row r=\"1\"><c r=\"A1&#-1;\"><v>1</v></c></row>")), "attr.xlsx"},
        {EWorkbookFormat::Ods, Ods(OdsContent(QByteArray(odsCell).replace("%1", "&#1114112;"))), "bad.ods"},
        {EWorkbookFormat::Xlsx, Xlsx(SheetXml("<row r=\"1\"><c r=\"A1\" s=\"&amp;><v>1</v></c></row>")),
         "unclosed.xlsx"},
        {EWorkbookFormat::Ods, Ods(OdsContent("<table:table-row table:style-name=\"&amp;></table:table-row>")),
         "unclosed.ods"},
    };
    // Every case, in text, in an attribute, or an attribute value left open, must fail Load with
    // an error that names the byte. This holds for .xlsx and .ods alike.
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteFile(path, c.file));
        std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(c.format);
        EXPECT_FALSE(reader->Load(path)) << c.name;
        EXPECT_TRUE(reader->ErrorString().contains(QStringLiteral(" at byte ")))
            << c.name << ": " << reader->ErrorString().toStdString();
    }

    // Well-formed references still read as their characters.
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    // Decimal and hexadecimal references, including one above the ASCII range, still read as their
    // characters.
    ASSERT_TRUE(WriteFile(good, Xlsx(SheetXml(QByteArray(xlsxCell).replace("%1", "&#65;&#x42;&#x82F9;")))));
    ExpectText(*Load(EWorkbookFormat::Xlsx, good), 0, 0, QString::fromUtf8("AB苹"));
    const QString goodOds = dir.filePath(QStringLiteral("good.ods"));
    ASSERT_TRUE(WriteFile(goodOds, Ods(OdsContent(QByteArray(odsCell).replace("%1", "&#65;&#x42;")))));
    ExpectText(*Load(EWorkbookFormat::Ods, goodOds), 0, 0, QStringLiteral("AB"));
}

// A large sheet is refused for a fault as a small one is, whether the check or the parser finds it.
TEST(WorkbookReaders, ALargePartIsCheckedAsASmallOneIs)
{
    using namespace HandMadePackage;
    QTemporaryDir dir;
    QByteArray rows;
    for (int r = 1; r <= 30000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                "\" t=\"inlineStr\"><is><t>Apple</t></is></c></row>";
    // "1A" has its digits before its letters, so it is not a cell reference.
    const QByteArray badCell = "<row r=\"30001\"><c r=\"1A\"><v>1</v></c></row>";
    const struct
    {
        QByteArray sheet;
        const char* message; // empty: read
    } cases[] = {
        {rows, ""},
        {rows + "<row r=\"30001\"><c r=\"A30001\"><v>&bogus;</v></c></row>", "an undefined entity at byte "},
        {rows + badCell, "a malformed cell reference"},
        {badCell + rows + "<row>", "an end tag that does not match its start tag at byte "},
    };
    for (const auto& c : cases) {
        // 1 << 20 is 1,048,576 bytes. At about 74 bytes a row, the 30,000 rows come to about 2.2
        // MB.
        ASSERT_GT(c.sheet.size(), 1 << 20);
        const QString path = dir.filePath(QStringLiteral("large.xlsx"));
        ASSERT_TRUE(WriteFile(path, Xlsx(SheetXml(c.sheet))));
        std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(EWorkbookFormat::Xlsx);
        // An empty message marks the one sheet that must read. Its last row has index 29,999,
        // because rows count from 0.
        if (*c.message == '\0') {
            ASSERT_TRUE(reader->Load(path)) << reader->ErrorString().toStdString();
            EXPECT_EQ(reader->LastRow(), 30000);
            EXPECT_EQ(reader->Cell(29999, 0).text, QStringLiteral("Apple"));
            continue;
        }
        // In the last case the bad reference comes first, yet the expected error is the XML fault
        // from the unclosed row at the end.
        EXPECT_FALSE(reader->Load(path)) << c.message;
        EXPECT_TRUE(reader->ErrorString().contains(QString::fromLatin1(c.message)))
            << c.message << ": " << reader->ErrorString().toStdString();
    }
}

// A part must unpack to exactly the bytes its package declares for it, or the workbook would be read
// cut short or padded with zeros.
TEST(WorkbookReaders, RefusePackagesWhosePartsContradictWhatTheyDeclare)
{
    using namespace HandMadePackage;
    QTemporaryDir dir;
    const QByteArray sheet = SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const QByteArray content = OdsContent("<table:table-row><table:table-cell office:value-type=\"float\" "
                                          "office:value=\"1\"/></table:table-row>");
    // These lambdas change only the declared header fields of an entry and keep the packed data as
    // it is. Lowering declaredSize by 10 makes the data unpack to 10 bytes more than declared.
    const auto inflatesToMore = [](SEntry entry) {
        entry.declaredSize -= 10;
        return entry;
    };
    // Raising declaredSize by 10 leaves the data 10 bytes short of what is declared.
    const auto inflatesToLess = [](SEntry entry) {
        entry.declaredSize += 10;
        return entry;
    };
    // A stored entry keeps the same bytes packed and unpacked, so declaring one byte fewer packed
    // makes the two sizes disagree.
    const auto storedSizesDiffer = [](SEntry entry) {
        entry.declaredPackedSize = entry.declaredSize - 1;
        return entry;
    };
    // Flipping the lowest bit gives a checksum that no longer matches the data.
    const auto wrongChecksum = [](SEntry entry) {
        entry.crc ^= 1;
        return entry;
    };
    const struct
    {
        const char* name;
        SEntry sheetEntry;
        SEntry contentEntry;
        const char* reason;
    } cases[] = {
        {"more", inflatesToMore(Deflated("xl/worksheets/sheet1.xml", sheet)),
         inflatesToMore(Deflated("content.xml", content)), "unpacks to more than the"},
        {"less", inflatesToLess(Deflated("xl/worksheets/sheet1.xml", sheet)),
         inflatesToLess(Deflated("content.xml", content)), "bytes it declares"},
        {"stored", storedSizesDiffer(Stored("xl/worksheets/sheet1.xml", sheet)),
         storedSizesDiffer(Stored("content.xml", content)), "bytes packed and"},
        {"checksum", wrongChecksum(Deflated("xl/worksheets/sheet1.xml", sheet)),
         wrongChecksum(Stored("content.xml", content)), "does not match its checksum"},
    };
    // Each damaged entry goes into both an .xlsx and an .ods, so both package readers must give
    // the same reason and keep LastRow at 0.
    for (const auto& c : cases) {
        const QString xlsx = dir.filePath(QStringLiteral("%1.xlsx").arg(QLatin1String(c.name)));
        const QString ods = dir.filePath(QStringLiteral("%1.ods").arg(QLatin1String(c.name)));
        ASSERT_TRUE(WriteFile(xlsx, Zip(XlsxParts(c.sheetEntry))));
        ASSERT_TRUE(WriteFile(ods, Zip(OdsParts(c.contentEntry))));
        for (const auto& [format, path] :
             {std::pair(EWorkbookFormat::Xlsx, xlsx), std::pair(EWorkbookFormat::Ods, ods)}) {
            std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(format);
            EXPECT_FALSE(reader->Load(path)) << c.name;
            const std::string error = reader->ErrorString().toStdString();
            EXPECT_NE(error.find("a damaged zip archive: "), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_EQ(reader->LastRow(), 0);
        }
    }
    // The same parts, sound, read.
    const QString sound = dir.filePath(QStringLiteral("sound.xlsx"));
    // The unchanged sheet reads, which shows that the failures above come only from the changed
    // fields.
    ASSERT_TRUE(WriteFile(sound, Zip(XlsxParts(Deflated("xl/worksheets/sheet1.xml", sheet)))));
    ExpectNumber(*Load(EWorkbookFormat::Xlsx, sound), 0, 0, 1);
}

// A large part is parsed while it unpacks. When its archive turns out damaged, that is what the reader
// reports, not the fault the check found in the bytes unpacked before.
TEST(WorkbookReaders, ADamagedLargePartIsReportedAsDamagedRatherThanAsFaultyXml)
{
    using namespace HandMadePackage;
    QTemporaryDir dir;
    // The undefined entity sits in the very first row, so the XML fault appears in the first bytes
    // unpacked, before any damage further on. The other rows hold r * 7919 % 100003; for example,
    // row 2 holds 15838.
    QByteArray rows = "<row r=\"1\"><c r=\"A1\"><v>&bogus;</v></c></row>";
    for (int r = 2; r <= 50000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r * 7919 % 100003) + "</v></c></row>";
    const SEntry sheet = Deflated("xl/worksheets/sheet1.xml", SheetXml(rows));
    ASSERT_GT(sheet.declaredSize, 2u << 20); // unpacks in several chunks
    const QString faulty = dir.filePath(QStringLiteral("faulty.xlsx"));
    ASSERT_TRUE(WriteFile(faulty, Zip(XlsxParts(sheet))));
    std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(EWorkbookFormat::Xlsx);
    EXPECT_FALSE(reader->Load(faulty));
    EXPECT_TRUE(reader->ErrorString().contains(QStringLiteral("an undefined entity at byte ")))
        << reader->ErrorString().toStdString();

    const struct
    {
        const char* name;
        SEntry entry;
        const char* reason;
    } cases[] = {
        {"cut",
         [&] {
             // Half of the packed bytes are dropped, so unpacking cannot reach the declared size.
             SEntry e = sheet;
             e.data.truncate(e.data.size() / 2);
             return e;
         }(),
         "cannot be unpacked"},
        {"more",
         [&] {
             SEntry e = sheet;
             e.declaredSize -= 10;
             return e;
         }(),
         "unpacks to more than the"},
        {"less",
         [&] {
             SEntry e = sheet;
             e.declaredSize += 10;
             return e;
         }(),
         "bytes it declares"},
        {"checksum",
         [&] {
             SEntry e = sheet;
             e.crc ^= 1;
             return e;
         }(),
         "does not match its checksum"},
    };
    // The bad entity stays in the first row of every case. The error must still name the archive
    // damage and carry no " at byte ", so the damage is reported in place of the earlier XML
    // fault.
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(QLatin1String(c.name)));
        ASSERT_TRUE(WriteFile(path, Zip(XlsxParts(c.entry))));
        reader = CreateWorkbookReader(EWorkbookFormat::Xlsx);
        EXPECT_FALSE(reader->Load(path)) << c.name;
        const std::string error = reader->ErrorString().toStdString();
        EXPECT_NE(error.find("a damaged zip archive: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find(" at byte "), std::string::npos) << error;
    }
}

// LibreOffice stores identical neighbours once with a repeat count, and repeats empty rows and cells
// to the sheet's edge.
TEST(OdsReader, RepeatedRowsAndCellsAreReadAsTheRowsAndCellsTheyStandFor)
{
    // Empty rows and cells repeated to the sheet's edge do not widen the used range, which stays
    // at 5 by 5. Every copy of a repeated cell must hold the same value, and the text is compared
    // with both of its spaces.
    const auto reader = Load(EWorkbookFormat::Ods, FixturePath(QStringLiteral("repeated.ods")));
    EXPECT_EQ(reader->LastRow(), 5);
    EXPECT_EQ(reader->LastCol(), 5);
    for (int row = 1; row <= 3; ++row) {
        ExpectNumber(*reader, row, 0, 5);
        ExpectNumber(*reader, row, 1, 2.5);
        for (int column = 2; column <= 4; ++column)
            ExpectText(*reader, row, column, QStringLiteral("same  x"));
    }
    ExpectNumber(*reader, 4, 0, 0); // a boolean false
    ExpectText(*reader, 4, 1, QString());
    ExpectText(*reader, 4, 2, QStringLiteral("two\nlines"));
}

TEST(OdsReader, RepeatsStayWithinTheSheet)
{
    using namespace HandMadePackage;
    QTemporaryDir dir;
    // 1,048,577 repeats of a row with a value go one past the 1,048,576-row limit. 16,384 empty
    // cells before a value put that value at column index 16384, one past the 16,384-column limit.
    const QByteArray cell = "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>";
    // A row with a value repeated past the sheet's last row, and a cell repeated past its last column.
    const QByteArray pastRows =
        "<table:table-row table:number-rows-repeated=\"1048577\">" + cell + "</table:table-row>";
    const QByteArray pastColumns =
        "<table:table-row><table:table-cell table:number-columns-repeated=\"16384\"/>" + cell + "</table:table-row>";
    // Both cases must name the limit they cross, written with thousands separators as in the
    // message.
    for (const auto& [rows, bound] :
         {std::pair(pastRows, "1,048,576 rows"), std::pair(pastColumns, "16,384 columns")}) {
        const QString path = dir.filePath(QStringLiteral("past.ods"));
        ASSERT_TRUE(WriteFile(path, Ods(OdsContent(rows))));
        std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(EWorkbookFormat::Ods);
        EXPECT_FALSE(reader->Load(path));
        EXPECT_TRUE(reader->ErrorString().contains(QStringLiteral("outside the sheet")))
            << reader->ErrorString().toStdString();
        EXPECT_TRUE(reader->ErrorString().contains(QLatin1String(bound))) << reader->ErrorString().toStdString();
    }
    // A million repeats of a row with values count in full, but only the rows Import could take are kept.
    const QString many = dir.filePath(QStringLiteral("many.ods"));
    ASSERT_TRUE(WriteFile(many, Ods(OdsContent("<table:table-row table:number-rows-repeated=\"1000000\">"
                                               "<table:table-cell table:number-columns-repeated=\"20\" "
                                               "office:value-type=\"float\" office:value=\"1\"/>"
                                               "</table:table-row>"))));
    // maxRows bounds what is stored, not what is counted. LastRow reports all 1,000,000 rows and
    // LastCol 20, while Cell(9, 19), the last cell within the 10 kept rows, still holds 1.
    SImportLimits limits;
    limits.maxRows = 10;
    std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(EWorkbookFormat::Ods, limits);
    ASSERT_TRUE(reader->Load(many)) << reader->ErrorString().toStdString();
    EXPECT_EQ(reader->LastRow(), 1000000);
    EXPECT_EQ(reader->LastCol(), 20);
    ExpectNumber(*reader, 9, 19, 1);
}

// Texts that XML cannot hold, and texts that look like the escapes for them, read back unchanged, and
// the sheet holds them as escapes.
TEST(XlsxWriter, EveryTextRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("escapes.xlsx"));
    // U+0001, U+FFFE and a lone surrogate cannot appear in XML, so they are written as _xHHHH_
    // escapes. A literal text that already looks like an escape has its leading underscore written
    // as _x005F_: _x0041_ becomes _x005F_x0041_, so the reader does not turn it into A.
    const QString texts[] = {
        QStringLiteral("a\u0001b"),
        QString(QChar(0xFFFE)),
        QStringLiteral("_x0041_"),
        QStringLiteral("_x005F_"),
        QStringLiteral("tab\tline\ncr\r"),
        QString(QChar(0xD800)) + QStringLiteral("x"),
        QString::fromUtf8("\xF0\x9F\x98\x80 _x12_ _xABCG_ _X0041_"),
        QStringLiteral("\u001F_x0000_\u0008"),
    };
    {
        CXlsxWriter writer(path);
        ASSERT_TRUE(writer.AddSheet(QStringLiteral("Sheet1")));
        for (int row = 0; row < int(std::size(texts)); ++row)
            ASSERT_TRUE(writer.WriteText(row, 0, texts[row]));
        ASSERT_TRUE(writer.Save()) << writer.ErrorString().toStdString();
    }
    const auto reader = Load(EWorkbookFormat::Xlsx, path);
    for (int row = 0; row < int(std::size(texts)); ++row)
        ExpectText(*reader, row, 0, texts[row]);

    // Reading the raw sheet part shows that the escapes are really in the file, and not only
    // produced on reading.
    CWorkbookPackage package{SImportLimits()};
    ASSERT_TRUE(package.Open(path));
    const QByteArray xml = package.Part("xl/worksheets/sheet1.xml", true);
    const std::string_view sheet(xml.constData(), size_t(xml.size()));
    for (const char* written :
         {"a_x0001_b", "_xFFFE_", "_x005F_x0041_", "_x005F_x005F_", "_xD800_x", "_x001F__x005F_x0000__x0008_"})
        EXPECT_NE(sheet.find(written), std::string_view::npos) << written;
}

// Each reader refuses a plain text file, a missing file and a workbook of another format, with a
// non-empty error and LastRow left at 0.
TEST(WorkbookReaders, RefuseFilesOfAnotherKindWithAReason)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("table.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PLU,Price\n1,2\n");
    file.close();
    const QString missing = dir.filePath(QStringLiteral("missing.xlsx"));
    const QString xls = FixturePath(QStringLiteral("pricing_xlwt.xls"));
    const QString xlsx = FixturePath(QStringLiteral("pricing_openpyxl.xlsx"));
    const std::pair<EWorkbookFormat, QString> cases[] = {
        {EWorkbookFormat::Xlsx, text},    {EWorkbookFormat::Xls, text},    {EWorkbookFormat::Ods, text},
        {EWorkbookFormat::Xlsx, missing}, {EWorkbookFormat::Xls, missing}, {EWorkbookFormat::Xlsx, xls},
        {EWorkbookFormat::Xls, xlsx},     {EWorkbookFormat::Ods, xlsx},
    };
    for (const auto& [format, path] : cases) {
        std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(format);
        EXPECT_FALSE(reader->Load(path)) << path.toStdString();
        EXPECT_FALSE(reader->ErrorString().isEmpty()) << path.toStdString();
        EXPECT_EQ(reader->LastRow(), 0);
    }
}

// Row 123 holds 5,000 Chinese characters and row 124 holds 12,000 x's. Odd rows repeat a Chinese
// text 1 to 7 times and even rows a Latin one 1 to 9 times, following row % 7 + 1 and row % 9 + 1.
// Column 1 repeats the same text in every row.
TEST(XlsWriter, SharedStringsGoOnInContinueRecordsAndReadBack)
{
    // Long Latin and Chinese texts fill the shared string table well past one record, and two texts are
    // longer than a record by themselves; the reader must read every one of them back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    CXlsWriter writer(path);
    ASSERT_TRUE(writer.AddSheet(QStringLiteral("Sheet1")));
    QStringList expected;
    for (int row = 0; row < 400; ++row) {
        QString text = row % 2 ? QString::fromUtf8("商品名称%1-").arg(row).repeated(row % 7 + 1)
                               : QStringLiteral("Latin text %1 ").arg(row).repeated(row % 9 + 1);
        if (row == 123)
            text = QString::fromUtf8("长").repeated(5000);
        if (row == 124)
            text = QStringLiteral("x").repeated(12000);
        expected.append(text);
        ASSERT_TRUE(writer.WriteText(row, 0, text));
        ASSERT_TRUE(writer.WriteText(row, 1, QStringLiteral("same")));
    }
    ASSERT_TRUE(writer.Save()) << writer.ErrorString().toStdString();

    const auto reader = Load(EWorkbookFormat::Xls, path);
    // 400 rows and 2 columns, as counts.
    ASSERT_EQ(reader->LastRow(), 400);
    ASSERT_EQ(reader->LastCol(), 2);
    for (int row = 0; row < 400; ++row) {
        ASSERT_EQ(reader->Cell(row, 0).text, expected[row]) << row;
        ASSERT_EQ(reader->Cell(row, 1).text, QStringLiteral("same")) << row;
    }
}

// Row 65535 and column 255 are the last indexes accepted, which gives 65,536 rows and 256 columns.
// Refused cells are not counted in CellCount.
TEST(XlsWriter, RefusesCellsOutsideASheet)
{
    CBiffWorkbookStream stream;
    EXPECT_TRUE(stream.AddText(65535, 255, u"last"));
    EXPECT_FALSE(stream.AddText(65536, 0, u"x"));
    EXPECT_FALSE(stream.AddText(0, 256, u"x"));
    EXPECT_EQ(stream.CellCount(), 1);
}

TEST(XlsWriter, SmallWorkbookReadsBack)
{
    // A stream this small lives in the compound file's short-sector area.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.xls"));
    CXlsWriter writer(path);
    ASSERT_TRUE(writer.AddSheet(QStringLiteral("Sheet1")));
    ASSERT_TRUE(writer.WriteText(0, 0, u"a"));
    ASSERT_TRUE(writer.WriteText(2, 3, QString::fromUtf8("Ä")));
    ASSERT_TRUE(writer.Save());
    const auto reader = Load(EWorkbookFormat::Xls, path);
    // LastRow 3 and LastCol 4 come from the cell at row 2, column 3, each plus one. The skipped
    // cell at 1,1 reads as empty text.
    EXPECT_EQ(reader->LastRow(), 3);
    EXPECT_EQ(reader->LastCol(), 4);
    ExpectText(*reader, 0, 0, QStringLiteral("a"));
    ExpectText(*reader, 2, 3, QString::fromUtf8("Ä"));
    ExpectText(*reader, 1, 1, QString());
}

} // namespace

namespace {

// Sheet data of `rows` rows of four cells (a number, an inline text, a text with a reference and an
// escape, and a plain value), some 5 MB for 40,000 rows: many pieces of the parser's input.
QByteArray LargeSheetData(int rows, bool numberedRows = true)
{
    QByteArray data;
    for (int row = 1; row <= rows; ++row) {
        const QByteArray n = QByteArray::number(row);
        // Without numberedRows, each row has no r attribute and must be placed right after the row
        // before it.
        data += numberedRows ? "<row r=\"" + n + "\">" : QByteArray("<row>");
        data += "<c r=\"A" + n + "\"><v>" + n + "</v></c>";
        data += "<c r=\"B" + n + "\" t=\"inlineStr\"><is><t>name " + n + "</t></is></c>";
        // The third and fourth cells carry no r attribute, so their columns come from the cells
        // before them. The reference and the escape must read as the two characters the check
        // expects.
        data += "<c t=\"inlineStr\"><is><t>&#x82F9;_x0041_ " + n + "</t></is></c>";
        data += "<c t=\"str\"><v>padding padding padding padding padding " + n + "</v></c>";
        data += "</row>";
    }
    return data;
}

} // namespace

// A large sheet is parsed in many pieces as it unpacks; what it reads must be what a small sheet gives,
// also for rows without their numbers and a row given twice.
TEST(WorkbookReaders, ALargeSheetReadsAsAWholeOneDoes)
{
    using namespace HandMadePackage;
    QTemporaryDir dir;
    constexpr int kRows = 40000;
    // Samples every 997th row, starting at row 0, and checks all four columns. The row's number
    // must be row + 1, since rows are written from 1.
    const auto expectRows = [](const IWorkbookReader& reader, int rows, const char* name) {
        ASSERT_EQ(reader.LastRow(), rows) << name;
        ASSERT_EQ(reader.LastCol(), 4) << name;
        for (int row = 0; row < rows; row += 997) {
            const QString n = QString::number(row + 1);
            EXPECT_EQ(reader.Cell(row, 0).number, row + 1) << name << " row " << row;
            EXPECT_EQ(reader.Cell(row, 1).text, QStringLiteral("name ") + n) << name;
            EXPECT_EQ(reader.Cell(row, 2).text, QString::fromUtf8("苹A ") + n) << name;
            EXPECT_EQ(reader.Cell(row, 3).text, QStringLiteral("padding padding padding padding padding ") + n);
        }
    };

    const QString plain = dir.filePath(QStringLiteral("plain.xlsx"));
    ASSERT_TRUE(
        WriteFile(plain, Zip(XlsxParts(Deflated("xl/worksheets/sheet1.xml", SheetXml(LargeSheetData(kRows)))))));
    expectRows(*Load(EWorkbookFormat::Xlsx, plain), kRows, "plain");

    // Rows without their numbers count on the rows before them.
    const QString unnumbered = dir.filePath(QStringLiteral("unnumbered.xlsx"));
    ASSERT_TRUE(WriteFile(
        unnumbered, Zip(XlsxParts(Deflated("xl/worksheets/sheet1.xml", SheetXml(LargeSheetData(kRows, false)))))));
    expectRows(*Load(EWorkbookFormat::Xlsx, unnumbered), kRows, "unnumbered");

    // A row given twice, far apart: its later cells win.
    const QString twice = dir.filePath(QStringLiteral("twice.xlsx"));
    QByteArray twiceData = LargeSheetData(kRows);
    // Row 3 is given again after row 40,000. Its B cell takes the later text while its A cell
    // keeps the earlier number, so the two copies of the row merge.
    twiceData += "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>later</t></is></c></row>";
    ASSERT_TRUE(WriteFile(twice, Zip(XlsxParts(Deflated("xl/worksheets/sheet1.xml", SheetXml(twiceData))))));
    const auto twiceReader = Load(EWorkbookFormat::Xlsx, twice);
    EXPECT_EQ(twiceReader->Cell(2, 1).text, QStringLiteral("later"));
    EXPECT_EQ(twiceReader->Cell(2, 0).number, 3);

    // A fault near the end is reported as it is for a small sheet.
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    QByteArray brokenData = LargeSheetData(kRows);
    brokenData += "<row r=\"40001\"><c r=\"1A\"><v>1</v></c></row>";
    ASSERT_TRUE(WriteFile(broken, Zip(XlsxParts(Deflated("xl/worksheets/sheet1.xml", SheetXml(brokenData))))));
    const QString small = dir.filePath(QStringLiteral("small.xlsx"));
    ASSERT_TRUE(WriteFile(small, Xlsx(SheetXml("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>"))));
    std::unique_ptr<IWorkbookReader> brokenReader = CreateWorkbookReader(EWorkbookFormat::Xlsx);
    std::unique_ptr<IWorkbookReader> smallReader = CreateWorkbookReader(EWorkbookFormat::Xlsx);
    EXPECT_FALSE(brokenReader->Load(broken));
    EXPECT_FALSE(smallReader->Load(small));
    EXPECT_FALSE(brokenReader->ErrorString().isEmpty());
    // The two errors must be equal as whole texts, so the message for a malformed cell reference
    // holds nothing that depends on where in the sheet it lies. LastRow 0 shows that none of the
    // 40,000 good rows are kept.
    EXPECT_EQ(brokenReader->ErrorString(), smallReader->ErrorString());
    EXPECT_EQ(brokenReader->LastRow(), 0);
}
