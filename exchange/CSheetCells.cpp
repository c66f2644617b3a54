/*
 * Holds a sheet's cells as an append-only list, with their UTF-8 texts in one shared buffer. Add
 * widens the extent and notes whether cells arrive in row and column order. Finish sorts them when
 * they did not and builds m_rowStart, the per-row index into the list. ReadCell scans one row's
 * slice and turns the stored form into a QString. Every setter ignores negative coordinates.
 * Finish must run after the last setter and before any read: until it has run, m_rowStart is empty
 * and every cell reads as empty.
 */
#include "exchange/CSheetCells.h"

#include "exchange/XlsxTextEscapes.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

void CSheetCells::Clear()
{
    // The reset replaces every member, so the column limit is saved and restored around it.
    const int columnLimit = m_columnLimit;
    *this = CSheetCells();
    m_columnLimit = columnLimit;
}

void CSheetCells::Reserve(size_t cells, size_t textBytes)
{
    m_cells.reserve(cells);
    m_texts.reserve(textBytes);
}

CSheetCells::SCell* CSheetCells::Add(int row, int column, EKind kind)
{
    // The extent grows before the limit check, so a cut column still counts for LastCol().
    m_lastRow = std::max(m_lastRow, row + 1);
    m_lastCol = std::max(m_lastCol, column + 1);
    if (column >= m_columnLimit)
        return nullptr;
    if (!m_cells.empty()) {
        const SCell& last = m_cells.back();
        // An equal column counts as out of order too: (2,5) then (2,5) or (2,3) clears m_ordered,
        // so that Finish sorts.
        if (row < last.row || (row == last.row && column <= last.column))
            m_ordered = false;
    }
    SCell cell;
    cell.row = row;
    cell.column = column;
    cell.kind = kind;
    cell.number = 0;
    m_cells.push_back(cell);
    return &m_cells.back();
}

void CSheetCells::SetNumber(int row, int column, double value)
{
    if (row < 0 || column < 0)
        return;
    if (SCell* cell = Add(row, column, EKind::Number))
        cell->number = value;
}

void CSheetCells::SetText(int row, int column, std::string_view utf8)
{
    AddText(row, column, utf8, EKind::Text);
}

void CSheetCells::SetEscapedText(int row, int column, std::string_view utf8)
{
    AddText(row, column, utf8, EKind::EscapedText);
}

void CSheetCells::AddText(int row, int column, std::string_view utf8, EKind kind)
{
    if (row < 0 || column < 0)
        return;
    SCell* cell = Add(row, column, kind);
    if (!cell)
        return;
    // The cell keeps only an offset and a length into m_texts; the bytes themselves are appended
    // once to the shared buffer.
    cell->text.offset = quint32(m_texts.size());
    cell->text.length = quint32(utf8.size());
    m_texts.append(utf8);
}

void CSheetCells::SetSharedText(int row, int column, quint32 sharedIndex)
{
    if (row < 0 || column < 0)
        return;
    if (SCell* cell = Add(row, column, EKind::SharedText))
        cell->sharedIndex = sharedIndex;
}

void CSheetCells::SetSharedUtf16Text(int row, int column, quint32 sharedIndex)
{
    if (row < 0 || column < 0)
        return;
    if (SCell* cell = Add(row, column, EKind::SharedUtf16Text))
        cell->sharedIndex = sharedIndex;
}

void CSheetCells::SetEmpty(int row, int column)
{
    if (row >= 0 && column >= 0)
        Add(row, column, EKind::Empty);
}

void CSheetCells::SetSharedStrings(std::vector<QString> strings)
{
    m_sharedStrings = std::move(strings);
}

void CSheetCells::SetSharedUtf16Strings(std::u16string text, std::vector<quint32> starts)
{
    m_sharedUtf16 = std::move(text);
    m_sharedUtf16Starts = std::move(starts);
}

void CSheetCells::Finish()
{
    if (!m_ordered) {
        // A cell given twice keeps its last value: the stable order puts it last among its equals.
        std::stable_sort(m_cells.begin(), m_cells.end(), [](const SCell& a, const SCell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        m_ordered = true;
    }
    // Entry r is the index of the first cell whose row is at least r. Cells in rows 0, 0 and 2
    // with m_lastRow 3 give 0, 2, 2, 3, so row 1 is the empty slice 2..2. The last entry equals
    // the number of cells.
    m_rowStart.assign(size_t(m_lastRow) + 1, 0);
    size_t cell = 0;
    for (int row = 0; row <= m_lastRow; ++row) {
        while (cell < m_cells.size() && m_cells[cell].row < row)
            ++cell;
        m_rowStart[size_t(row)] = quint32(cell);
    }
}

namespace {

// Makes the text empty, keeping its room unless another string shares it.
void Empty(QString& text)
{
    // A detached string keeps its capacity for the next cell; a shared one is replaced so that the
    // other holder's text stays as it was.
    if (text.isDetached())
        text.resize(0);
    else
        text = QString();
}

void AssignUtf8(QString& text, const char* utf8, qsizetype length)
{
    // As QString::fromUtf8 does: a leading byte order mark is dropped, a malformed byte replaced.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    Empty(text);
    // requiredSpace is an upper bound; the text is cut back to what the decoder actually wrote.
    text.resize(decoder.requiredSpace(length));
    const QChar* end = decoder.appendToBuffer(text.data(), QByteArrayView(utf8, length));
    text.truncate(end - text.constData());
}

} // namespace

SWorkbookCell CSheetCells::Cell(int row, int column) const
{
    SWorkbookCell cell;
    ReadCell(row, column, cell);
    return cell;
}

void CSheetCells::ReadCell(int row, int column, SWorkbookCell& into) const
{
    into.isNumber = false;
    into.number = 0;
    // The size check also covers a read before Finish, when m_rowStart is still empty.
    if (row < 0 || row >= m_lastRow || size_t(row) + 1 >= m_rowStart.size()) {
        Empty(into.text);
        return;
    }
    const SCell* found = nullptr;
    // The scan goes on past a match, so of duplicates, which the stable sort leaves in the order
    // given, the last one wins; it stops at the first column beyond the wanted one.
    for (quint32 i = m_rowStart[size_t(row)]; i < m_rowStart[size_t(row) + 1]; ++i) {
        if (m_cells[i].column == column)
            found = &m_cells[i];
        else if (m_cells[i].column > column)
            break;
    }
    if (!found) {
        Empty(into.text);
        return;
    }
    switch (found->kind) {
    case EKind::Number:
        into.isNumber = true;
        into.number = found->number;
        Empty(into.text);
        break;
    // Text decodes into the existing buffer; escaped text builds a new string because it must be
    // unescaped.
    case EKind::Text: AssignUtf8(into.text, m_texts.data() + found->text.offset, qsizetype(found->text.length)); break;
    case EKind::EscapedText:
        into.text =
            UnescapeXlsxText(QString::fromUtf8(m_texts.data() + found->text.offset, qsizetype(found->text.length)));
        break;
    case EKind::SharedText:
        // An index past the shared table reads as empty text.
        if (found->sharedIndex < m_sharedStrings.size())
            into.text = m_sharedStrings[found->sharedIndex];
        else
            Empty(into.text);
        break;
    case EKind::SharedUtf16Text: {
        Empty(into.text);
        // String i needs starts[i + 1]: starts {0, 3, 7} hold strings 0 and 1, and index 2 reads
        // as empty.
        if (size_t(found->sharedIndex) + 1 < m_sharedUtf16Starts.size()) {
            const quint32 start = m_sharedUtf16Starts[found->sharedIndex];
            const quint32 end = m_sharedUtf16Starts[size_t(found->sharedIndex) + 1];
            // Starts that run backwards or past the text give empty text rather than a read out of
            // range.
            if (start <= end && end <= m_sharedUtf16.size())
                into.text.append(reinterpret_cast<const QChar*>(m_sharedUtf16.data() + start), qsizetype(end - start));
        }
        break;
    }
    case EKind::Empty: Empty(into.text); break;
    }
}
