/*
 * Loads the first sheet of an OpenDocument spreadsheet into CSheetCells: Load hands
 * ReadWorkbookPackage a callback that parses content.xml with CContentHandler, whose callbacks
 * track the depth of tables, cells, paragraphs and annotations. A cell's value is settled from its
 * attributes when it starts and from its paragraph text when it ends, then buffered in m_rowCells;
 * when the row ends the buffer is stored once per repeated row. Repeats past the read limits still
 * widen the sheet's extent without storing copies, and malformed counts, or values past kMaxRows
 * or kMaxColumns, throw CPackageError.
 */
#include "exchange/COdsReader.h"

#include "app/StringTable.h"
#include "exchange/CWorkbookPackage.h"
#include "exchange/CXmlSaxParser.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr long long kMaxRows = 1048576;
constexpr long long kMaxColumns = 16384;

// Accepts only a whole decimal integer of at least 1: "3" gives 3, while "0", "-2", "3x" and ""
// throw with the message the caller names.
long long ParseCount(std::string_view text, unsigned malformed)
{
    long long count = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || count < 1)
        throw CPackageError(MessageString(malformed));
    return count;
}

// Fails on empty text and on any trailing characters, such as "1.5 ".
bool ParseNumber(std::string_view text, double& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The first table of content.xml, its repeated rows and cells written out.
class CContentHandler : public IXmlHandler
{
public:
    CContentHandler(CSheetCells& cells, const SImportLimits& limits)
        : m_cells(cells)
        , m_limits(limits)
    {
    }

    // Set by any table element, nested ones included; ReadFirstSheet refuses content without one.
    bool sawTable = false;

    void StartElement(const CXmlElement& element) override
    {
        const std::string_view ns = element.prefix;
        const std::string_view name = element.name;
        if (m_done)
            return;
        if (ns == "table" && name == "table") {
            ++m_tableDepth;
            sawTable = true;
            return;
        }
        // Only rows and cells directly inside the first table count; those of a table nested
        // deeper (depth 2 and more) are skipped.
        if (m_tableDepth != 1)
            return;
        if (ns == "table" && name == "table-row")
            StartRow(Pending(element));
        else if (ns == "table" && (name == "table-cell" || name == "covered-table-cell"))
            StartCell(Pending(element));
        else if (m_inCell)
            StartInCell(ns, name, Pending(element));
    }

    void EndElement(std::string_view ns, std::string_view name) override
    {
        if (m_done)
            return;
        if (ns == "table" && name == "table") {
            if (--m_tableDepth == 0)
                m_done = true; // the first sheet is read
            return;
        }
        if (m_tableDepth != 1)
            return;
        if (ns == "table" && name == "table-row")
            EndRow();
        else if (ns == "table" && (name == "table-cell" || name == "covered-table-cell"))
            EndCell();
        else if (m_inCell && ns == "office" && name == "annotation")
            --m_annotationDepth;
        else if (m_inCell && ns == "text" && name == "p")
            --m_paragraphDepth;
    }

    void Characters(std::string_view text) override
    {
        // Only text inside a cell's paragraph counts, and none of an annotation's.
        if (m_inCell && m_paragraphDepth > 0 && m_annotationDepth == 0)
            m_text.append(text);
    }

private:
    // The attributes of a starting element that the sheet's cells depend on.
    struct SPending
    {
        std::string_view repeat;
        std::string_view valueType;
        std::string_view value;
        std::string_view booleanValue;
        std::string_view stringValue;
        bool hasStringValue = false;
    };

    // One repeat field serves rows, cells and text:s runs alike; each caller reads it for its own
    // element.
    static SPending Pending(const CXmlElement& element)
    {
        SPending pending;
        for (int i = 0; i < element.AttributeCount(); ++i) {
            const std::string_view ns = element.AttributePrefix(i);
            const std::string_view name = element.AttributeName(i);
            const std::string_view value = element.AttributeValue(i);
            if (ns == "table") {
                if (name == "number-rows-repeated" || name == "number-columns-repeated")
                    pending.repeat = value;
            } else if (ns == "office") {
                if (name == "value-type")
                    pending.valueType = value;
                else if (name == "value")
                    pending.value = value;
                else if (name == "boolean-value")
                    pending.booleanValue = value;
                else if (name == "string-value")
                    pending.stringValue = value, pending.hasStringValue = true;
            } else if (ns == "text" && name == "c") {
                pending.repeat = value;
            }
        }
        return pending;
    }

    enum class EValue
    {
        None,
        Number,
        Text,
    };

    void StartRow(const SPending& pending)
    {
        m_rowRepeat = pending.repeat.empty() ? 1 : ParseCount(pending.repeat, StringId::OdsMalformedRowRepeat);
        m_column = 0;
        m_rowCells.clear();
        m_rowHasValue = false;
    }

    void EndRow()
    {
        // A row with no valued cell stores nothing and leaves the extent alone, so blank rows
        // neither throw nor widen the sheet.
        if (m_rowHasValue) {
            if (m_row + m_rowRepeat > kMaxRows)
                throw CPackageError(MessageString(StringId::SheetRowOutside).arg(MessageNumber(kMaxRows)));
            // Rows past what Import reads make the file too long anyway: they count, but are not kept.
            const long long kept = std::min(m_rowRepeat, std::max(0LL, m_limits.maxRows + 1LL - m_row));
            // With maxRows 100, m_row 98 and a repeat of 5, kept is 3: rows 98, 99 and 100 are
            // stored, and the extent still widens to 103.
            for (long long copy = 0; copy < kept; ++copy) {
                for (const SRowCell& cell : m_rowCells)
                    Store(int(m_row + copy), cell);
            }
            m_cells.WidenRowsTo(int(m_row + m_rowRepeat));
        }
        // Empty rows advance too; the clamp keeps a huge blank repeat from running past kMaxRows,
        // and any later row with a value then fails the bound check above.
        m_row += m_rowRepeat;
        // Empty rows past the edge are how spreadsheet programs end a sheet; only rows with values must fit.
        m_row = std::min(m_row, kMaxRows);
    }

    void StartCell(const SPending& pending)
    {
        m_cellRepeat = pending.repeat.empty() ? 1 : ParseCount(pending.repeat, StringId::OdsMalformedCellRepeat);
        m_inCell = true;
        m_text.clear();
        m_paragraphs = 0;
        m_paragraphDepth = 0;
        m_annotationDepth = 0;
        m_cell = SRowCell();
        const std::string_view type = pending.valueType;
        // Numeric types take office:value; a boolean becomes 1 or 0; other typed cells are text,
        // office:string-value first when present; an untyped cell holds nothing.
        if (type == "float" || type == "percentage" || type == "currency") {
            double number = 0;
            if (ParseNumber(pending.value, number)) {
                m_cell.value = EValue::Number;
                m_cell.number = number;
            } else {
                m_cell.value = EValue::Text; // a number the file does not give: its shown text
            }
        } else if (type == "boolean") {
            m_cell.value = EValue::Number;
            m_cell.number = pending.booleanValue == "true" ? 1 : 0;
        } else if (!type.empty()) {
            m_cell.value = EValue::Text;
            if (pending.hasStringValue)
                m_cell.text = pending.stringValue;
        } else {
            m_cell.value = EValue::None; // an empty cell, whatever text it shows
        }
        // A formula's result is stored like any other value.
        m_useStringValue = pending.hasStringValue && m_cell.value == EValue::Text;
    }

    void StartInCell(std::string_view ns, std::string_view name, const SPending& pending)
    {
        if (ns == "office" && name == "annotation") {
            ++m_annotationDepth;
            return;
        }
        if (m_annotationDepth > 0 || ns != "text")
            return;
        if (name == "p" || name == "h") {
            // Paragraphs after the first are joined by a newline: two paragraphs "a" and "b" give
            // "a\nb".
            if (m_paragraphs++ > 0)
                m_text.push_back('\n');
            ++m_paragraphDepth;
        } else if (m_paragraphDepth > 0 && name == "s") {
            const long long count =
                pending.repeat.empty() ? 1 : ParseCount(pending.repeat, StringId::OdsMalformedSpaceCount);
            // A space run longer than maxPartBytes throws before the spaces are appended.
            if (count > m_limits.maxPartBytes)
                throw CPackageError(MessageString(StringId::OdsSpaceRunTooLong));
            m_text.append(size_t(count), ' ');
        } else if (m_paragraphDepth > 0 && name == "tab") {
            m_text.push_back('\t');
        } else if (m_paragraphDepth > 0 && name == "line-break") {
            m_text.push_back('\n');
        }
    }

    void EndCell()
    {
        m_inCell = false;
        // The gathered paragraph text is used only when the attributes gave no string value.
        if (m_cell.value == EValue::Text && !m_useStringValue)
            m_cell.text = std::move(m_text);
        const long long first = m_column;
        // The column advances past empty cells too, so later cells land at their true position.
        m_column += m_cellRepeat;
        // Empty cells return before the column bound check: a long blank repeat at a row's end
        // passes, but a valued cell after it past kMaxColumns throws.
        if (m_cell.value == EValue::None)
            return;
        if (m_column > kMaxColumns)
            throw CPackageError(MessageString(StringId::SheetCellOutside).arg(MessageNumber(kMaxColumns)));
        m_rowHasValue = true;
        // Cells right of the columns read count for the extent only.
        const long long kept = std::min(m_column, std::max<long long>(first, m_limits.maxColumns)) - first;
        m_cell.column = int(first);
        for (long long copy = 0; copy < kept; ++copy) {
            m_rowCells.push_back(m_cell);
            ++m_cell.column;
        }
        m_cells.WidenTo(int(m_column));
    }

    struct SRowCell
    {
        int column = 0;
        EValue value = EValue::None;
        double number = 0;
        std::string text;
    };

    // Only Number and Text cells reach here; EndCell drops None cells.
    void Store(int row, const SRowCell& cell)
    {
        if (cell.value == EValue::Number)
            m_cells.SetNumber(row, cell.column, cell.number);
        else
            m_cells.SetText(row, cell.column, cell.text);
    }

    // Held by reference: the handler must not outlive the cells and limits it was given.
    CSheetCells& m_cells;
    const SImportLimits& m_limits;
    int m_tableDepth = 0;
    // Set when the first table closes; every later element is ignored.
    bool m_done = false;
    long long m_row = 0;
    long long m_rowRepeat = 1;
    long long m_column = 0;
    long long m_cellRepeat = 1;
    bool m_rowHasValue = false;
    // The current row's valued cells, held until the row ends and then stored once per repeat.
    std::vector<SRowCell> m_rowCells;
    bool m_inCell = false;
    bool m_useStringValue = false;
    SRowCell m_cell;
    std::string m_text;
    int m_paragraphs = 0;
    int m_paragraphDepth = 0;
    int m_annotationDepth = 0;
};

void ReadFirstSheet(const CWorkbookPackage& package, CSheetCells& cells, const SImportLimits& limits)
{
    CContentHandler handler(cells, limits);
    package.ParseXmlPart("content.xml", true, handler);
    if (!handler.sawTable)
        throw CPackageError(MessageString(StringId::WorkbookNoSheet));
    // Reached only when a table was found; any throw skips it.
    cells.Finish();
}

} // namespace

bool COdsReader::Load(const QString& path)
{
    m_cells.Clear();
    m_error.clear();
    const bool read = ReadWorkbookPackage(
        path, m_limits, QStringLiteral(".ods"),
        [this](const CWorkbookPackage& package) { ReadFirstSheet(package, m_cells, m_limits); }, m_error);
    // A failed read leaves none of the cells parsed before the failure.
    if (!read)
        m_cells.Clear();
    return read;
}
