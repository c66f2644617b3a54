/*
 * Reads the first worksheet of an .xlsx package into a CSheetCells. The root relationships lead to
 * the workbook part, and its first sheet element gives a relationship id. The workbook's own
 * relationships turn that id into a sheet part, which CSheetHandler streams, turning each c
 * element into one SetNumber, SetText, SetEscapedText, SetSharedText or SetEmpty call. The shared
 * strings are parsed only after the sheet and handed over whole, so cells carry bare indexes until
 * then. Faults throw CPackageError with a message for the user, and Load clears the cells whenever
 * ReadWorkbookPackage reports failure.
 */
#include "exchange/CXlsxReader.h"

#include "app/StringTable.h"
#include "exchange/CWorkbookPackage.h"
#include "exchange/CXmlSaxParser.h"
#include "exchange/XlsxTextEscapes.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Limits of a cell reference: rows 1 to kMaxRows, columns up to kMaxColumns, which is the column
// "XFD" (24 * 676 + 6 * 26 + 4 = 16384).
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Whether the name is the literal; with the literal's length known the comparison needs no call.
template <std::size_t N>
bool Is(std::string_view name, const char (&literal)[N])
{
    // N counts the literal's terminating NUL, hence N - 1.
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

bool IsXmlSpace(char c)
{
    // Only XML's four whitespace characters count, so a non-breaking space or other Unicode space
    // is kept.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The folder of a part name, with its trailing slash ("xl/workbook.xml" -> "xl/").
std::string FolderOf(std::string_view part)
{
    const size_t slash = part.rfind('/');
    // A part at the root, such as "workbook.xml", has the empty folder.
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship's target as a part name of the archive: absolute targets start at the package root,
// others are relative to the folder of the part that refers to them.
std::string ResolveTarget(std::string_view sourceFolder, std::string_view target)
{
    // Example: folder "xl/" with target "../docProps/app.xml" joins to "xl/../docProps/app.xml".
    // The ".." drops "xl", giving "docProps/app.xml".
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : std::string(sourceFolder) + std::string(target);
    std::vector<std::string> segments;
    size_t start = 0;
    // The "<=" lets the text after the last slash count as a segment. A trailing slash yields an
    // empty segment at the end, which is skipped like "//" and ".". A ".." at the root is dropped
    // rather than climbing above the package.
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& segment : segments) {
        if (!result.empty())
            result += '/';
        result += segment;
    }
    return result;
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
std::string RelationshipsPartOf(std::string_view part)
{
    const std::string folder = FolderOf(part);
    // A part at the root, such as "workbook.xml", maps to "_rels/workbook.xml.rels".
    return folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
}

struct SRelationship
{
    std::string id;
    std::string type;
    std::string target;
};

// Keeps every Relationship element by its local name, whatever its prefix. A missing Id, Type or
// Target reads as an empty string.
class CRelationshipsHandler : public IXmlHandler
{
public:
    std::vector<SRelationship> relationships;

    void StartElement(const CXmlElement& element) override
    {
        if (element.name != "Relationship")
            return;
        relationships.push_back(SRelationship{std::string(element.Value("Id").value_or("")),
                                              std::string(element.Value("Type").value_or("")),
                                              std::string(element.Value("Target").value_or(""))});
    }
};

// Finds the first sheet of the workbook part: its relationship id.
class CWorkbookHandler : public IXmlHandler
{
public:
    std::string firstSheetId;
    bool found = false;

    void StartElement(const CXmlElement& element) override
    {
        // Only the first sheet element is looked at. found is set even when it has no prefixed id,
        // leaving firstSheetId empty, and if several prefixed ids exist the last one wins.
        if (found || element.name != "sheet")
            return;
        found = true;
        // The id is the one attribute of that name with a prefix (r:id).
        for (int i = 0; i < element.AttributeCount(); ++i) {
            if (element.AttributeName(i) == "id" && !element.AttributePrefix(i).empty())
                firstSheetId = element.AttributeValue(i);
        }
    }
};

// Collects the text of each string item; the runs of rich text are joined, phonetic hints left out.
class CSharedStringsHandler : public IXmlHandler
{
public:
    explicit CSharedStringsHandler(std::vector<QString>& strings)
        : m_strings(strings)
    {
    }

    void StartElement(const CXmlElement& element) override
    {
        if (element.name == "si") {
            m_inItem = true;
            m_text.clear();
        } else if (element.name == "rPh") {
            // Counts nested phonetic runs; t elements inside any of them are left out.
            ++m_phoneticDepth;
        } else if (element.name == "t" && m_inItem && m_phoneticDepth == 0) {
            m_inText = true;
        }
    }
    void EndElement(std::string_view, std::string_view name) override
    {
        if (name == "t") {
            m_inText = false;
        } else if (name == "rPh") {
            --m_phoneticDepth;
        } else if (name == "si") {
            QString text = QString::fromUtf8(m_text.data(), qsizetype(m_text.size()));
            // Unescaping is only tried when "_x" occurs, which most strings lack.
            if (m_text.find("_x") != std::string::npos)
                text = UnescapeXlsxText(text);
            m_strings.push_back(std::move(text));
            m_inItem = false;
        }
    }
    void Characters(std::string_view text) override
    {
        if (m_inText)
            m_text.append(text);
    }

private:
    std::vector<QString>& m_strings;
    std::string m_text;
    bool m_inItem = false;
    bool m_inText = false;
    int m_phoneticDepth = 0;
};

// "AB12" -> column 27, row 11.
void ParseCellReference(std::string_view reference, int& row, int& column)
{
    size_t i = 0;
    long long columnNumber = 0;
    // Only upper-case letters are taken, so "a1" has no column and is refused as malformed. The
    // limit is checked at each letter, so a long run of letters fails before columnNumber can
    // overflow. For "AB12": A gives 1, then B gives 1 * 26 + 2 = 28.
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z') {
        columnNumber = columnNumber * 26 + (reference[i] - 'A' + 1);
        if (columnNumber > kMaxColumns)
            throw CPackageError(MessageString(StringId::SheetCellReferenceOutside));
        ++i;
    }
    long long rowNumber = 0;
    const auto result = std::from_chars(reference.data() + i, reference.data() + reference.size(), rowNumber);
    // Refused: no letters, no digits ("A"), anything after the digits ("A1B"), and rows outside
    // 1..kMaxRows, which also catches a minus sign that from_chars accepts.
    if (i == 0 || result.ec != std::errc() || result.ptr != reference.data() + reference.size() || rowNumber < 1 ||
        rowNumber > kMaxRows)
        throw CPackageError(MessageString(StringId::SheetCellReferenceMalformed));
    row = int(rowNumber - 1);
    column = int(columnNumber - 1);
}

int ParseRowNumber(std::string_view text)
{
    long long number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || number < 1 || number > kMaxRows)
        throw CPackageError(MessageString(StringId::SheetRowNumberMalformed));
    // Row numbers are 1-based in the file and 0-based in the cells. Unlike ParseNumber, no
    // whitespace is trimmed.
    return int(number - 1);
}

bool ParseNumber(std::string_view text, double& value)
{
    text = Trimmed(text);
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text has to be the number, so "12 " reads as 12 while "12a" does not
    // parse.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Turns sheetData into cell calls. m_target routes character data into m_value (v) or m_inline (t
// within is). m_row and m_column follow the position, so rows and cells without an r attribute can
// be placed after their predecessors.
class CSheetHandler : public IXmlHandler
{
public:
    explicit CSheetHandler(CSheetCells& cells)
        : m_cells(cells)
    {
    }

    void StartElement(const CXmlElement& element) override
    {
        const std::string_view name = element.name;
        if (Is(name, "sheetData")) {
            m_inSheetData = true;
        } else if (m_inSheetData) {
            if (Is(name, "c"))
                StartCell(element.Value("", "r").value_or(""), element.Value("", "t").value_or(""));
            else if (Is(name, "v")) {
                // A v outside a c is ignored. m_hasValue tells an empty <v/> apart from a missing
                // v.
                if (m_inCell)
                    m_target = ETarget::Value, m_hasValue = true;
            } else if (Is(name, "t")) {
                // Each t of a rich-text inline string appends to m_inline, so its runs are joined;
                // t elements within phonetic runs are not collected.
                if (m_inInlineString && m_phoneticDepth == 0)
                    m_target = ETarget::InlineText;
            } else if (Is(name, "is")) {
                if (m_inCell)
                    m_inInlineString = true, m_hasInline = true;
            } else if (Is(name, "row"))
                StartRow(element.Value("", "r").value_or(""));
            else if (Is(name, "rPh"))
                ++m_phoneticDepth;
        }
    }

    void EndElement(std::string_view, std::string_view name) override
    {
        if (Is(name, "v") || Is(name, "t")) {
            m_target = ETarget::None;
        } else if (Is(name, "c")) {
            // An end of c is not filtered by sheetData, so m_inCell keeps stray c elements from
            // committing a cell.
            if (m_inCell) {
                CommitCell();
                m_inCell = false;
            }
        } else if (Is(name, "is")) {
            m_inInlineString = false;
        } else if (Is(name, "rPh")) {
            --m_phoneticDepth;
        } else if (Is(name, "sheetData")) {
            m_inSheetData = false;
        }
    }

    void Characters(std::string_view text) override
    {
        if (m_target == ETarget::Value)
            m_value.append(text);
        else if (m_target == ETarget::InlineText)
            m_inline.append(text);
    }

private:
    enum class ETarget
    {
        None,
        Value,
        InlineText,
    };

    void StartRow(std::string_view number)
    {
        // A row without r follows the previous one, and the first such row is row 0 since m_row
        // starts at -1. ParseRowNumber already keeps explicit numbers below kMaxRows, so the check
        // below catches only the step past the last row.
        m_row = number.empty() ? m_row + 1 : ParseRowNumber(number);
        if (m_row >= kMaxRows)
            throw CPackageError(MessageString(StringId::SheetRowOutside).arg(MessageNumber(kMaxRows)));
        // The first cell without r in each row then lands in column 0.
        m_column = -1;
    }

    void StartCell(std::string_view reference, std::string_view type)
    {
        if (reference.empty()) {
            // A cell with no reference follows the previous cell in its row; before any row
            // element it goes to row 0. After a cell "B3", a cell without r becomes row 2, column
            // 2 (C3). An explicit reference sets the cell's own row even when it differs from the
            // row element's.
            m_cellRow = m_row < 0 ? 0 : m_row;
            m_cellColumn = m_column + 1;
            if (m_cellColumn >= kMaxColumns)
                throw CPackageError(MessageString(StringId::SheetCellOutside).arg(MessageNumber(kMaxColumns)));
        } else {
            ParseCellReference(reference, m_cellRow, m_cellColumn);
        }
        m_column = m_cellColumn;
        // The cell's fields are reused from cell to cell, so each of them is reset here.
        m_type.assign(type);
        m_value.clear();
        m_inline.clear();
        m_hasValue = false;
        m_hasInline = false;
        m_inCell = true;
    }

    void CommitCell()
    {
        // The cell type decides the call. A shared string's index is parsed from its trimmed text;
        // an index that does not parse gives an empty cell rather than a fault. The index is not
        // compared with the string count, as the strings are read only after the sheet.
        if (Is(m_type, "s")) {
            if (!m_hasValue)
                return;
            unsigned long index = 0;
            const std::string_view text = Trimmed(m_value);
            const auto result = std::from_chars(text.data(), text.data() + text.size(), index);
            // The bound is needed where unsigned long is 64 bits, before narrowing to quint32.
            if (result.ec == std::errc() && index <= 0xFFFFFFFFul)
                m_cells.SetSharedText(m_cellRow, m_cellColumn, quint32(index));
            else
                m_cells.SetEmpty(m_cellRow, m_cellColumn);
        } else if (Is(m_type, "inlineStr")) {
            if (m_hasInline)
                AddText(m_inline);
        } else if (Is(m_type, "str") || Is(m_type, "d")) {
            // Formula strings ("str") and date texts ("d") stay text, with no conversion to a
            // number.
            if (m_hasValue)
                AddText(m_value);
        } else if (Is(m_type, "b")) {
            if (m_hasValue) {
                const std::string_view text = Trimmed(m_value);
                // Case matters here: "1" and "true" give 1, while anything else, "TRUE" included,
                // gives 0.
                m_cells.SetNumber(m_cellRow, m_cellColumn, text == "1" || text == "true" ? 1 : 0);
            }
        } else if (Is(m_type, "e")) {
            if (m_hasValue)
                m_cells.SetEmpty(m_cellRow, m_cellColumn); // an error value reads as empty text
        } else if (m_hasValue) {
            double number = 0;
            if (ParseNumber(m_value, number))
                m_cells.SetNumber(m_cellRow, m_cellColumn, number);
            else
                AddText(m_value);
        } else if (m_hasInline) {
            AddText(m_inline);
        }
        // Otherwise a cell with a format only: no value.
    }

    void AddText(const std::string& text)
    {
        // Text with "_x" goes through SetEscapedText, other text is set as it stands.
        if (text.find("_x") != std::string::npos)
            m_cells.SetEscapedText(m_cellRow, m_cellColumn, text);
        else
            m_cells.SetText(m_cellRow, m_cellColumn, text);
    }

    CSheetCells& m_cells;
    bool m_inSheetData = false;
    // -1 means no row element seen yet. m_column is the last column used in the current row, -1
    // before its first cell.
    int m_row = -1;
    int m_column = -1;
    bool m_inCell = false;
    int m_cellRow = 0;
    int m_cellColumn = 0;
    std::string m_type;
    std::string m_value;
    std::string m_inline;
    bool m_hasValue = false;
    bool m_hasInline = false;
    bool m_inInlineString = false;
    int m_phoneticDepth = 0;
    ETarget m_target = ETarget::None;
};

std::vector<SRelationship> ReadRelationships(const CWorkbookPackage& package, const std::string& part, bool required)
{
    CRelationshipsHandler handler;
    package.ParseXmlPart(part, required, handler);
    return handler.relationships;
}

const SRelationship* FindByType(const std::vector<SRelationship>& relationships, std::string_view typeEnd)
{
    // The type is matched by its ending, so any namespace in front of it matches. The first match
    // wins.
    for (const SRelationship& relationship : relationships) {
        if (EndsWith(relationship.type, typeEnd))
            return &relationship;
    }
    return nullptr;
}

void ReadFirstSheet(const CWorkbookPackage& package, CSheetCells& cells)
{
    const std::vector<SRelationship> root = ReadRelationships(package, "_rels/.rels", true);
    const SRelationship* office = FindByType(root, "/officeDocument");
    if (!office)
        throw CPackageError(MessageString(StringId::PackageNoWorkbook));
    // Targets of the root relationships are resolved from the package root, hence the empty
    // folder.
    const std::string workbookPart = ResolveTarget("", office->target);

    CWorkbookHandler workbook;
    package.ParseXmlPart(workbookPart, true, workbook);
    if (!workbook.found)
        throw CPackageError(MessageString(StringId::WorkbookNoSheet));

    const std::string workbookFolder = FolderOf(workbookPart);
    const std::vector<SRelationship> parts = ReadRelationships(package, RelationshipsPartOf(workbookPart), true);
    const SRelationship* sheet = nullptr;
    // There is no break, so when several relationships share the id, the last one is used.
    for (const SRelationship& relationship : parts) {
        if (relationship.id == workbook.firstSheetId)
            sheet = &relationship;
    }
    if (!sheet)
        throw CPackageError(MessageString(StringId::FirstSheetUnnamed));

    const SRelationship* strings = FindByType(parts, "/sharedStrings");
    const std::string sheetPart = ResolveTarget(workbookFolder, sheet->target);
    const quint64 sheetSize = package.DeclaredSize(sheetPart);
    // A cell takes some 30 bytes of XML at the least; room that is never used costs no memory pages.
    cells.Reserve(size_t(sheetSize / 30), size_t(strings ? sheetSize / 100 : sheetSize / 4));
    CSheetHandler handler(cells);
    package.ParseXmlPart(sheetPart, true, handler);
    // The cells hold indexes into the shared strings, which may come from their part after them.
    if (strings) {
        std::vector<QString> sharedStrings;
        CSharedStringsHandler stringsHandler(sharedStrings);
        package.ParseXmlPart(ResolveTarget(workbookFolder, strings->target), false, stringsHandler);
        cells.SetSharedStrings(std::move(sharedStrings));
    }
    // Finish runs only after the shared strings are in place.
    cells.Finish();
}

} // namespace

bool CXlsxReader::Load(const QString& path)
{
    // Clearing first means nothing from an earlier load survives. Clearing again on failure drops
    // any cells read before the fault.
    m_cells.Clear();
    m_error.clear();
    const bool read = ReadWorkbookPackage(
        path, m_limits, QStringLiteral(".xlsx"),
        [this](const CWorkbookPackage& package) { ReadFirstSheet(package, m_cells); }, m_error);
    if (!read)
        m_cells.Clear();
    return read;
}
