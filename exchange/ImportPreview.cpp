/*
 * Reads the header and first rows of an import file for the column chooser, and turns a file's
 * cells into table rows and guessed column mappings. ReadImportPreview picks a text or workbook
 * reader from the path's ending: text fields stay text and the separator decides whether numbers
 * use a decimal comma, while workbook number cells stay numbers. GuessColumns starts from the
 * mapping the header titles give. It then classes each column's data cells through KindOfColumn
 * and KindOf, and gives each still-free column the one field its kind suggests. ImportedRow
 * applies such a mapping to one row of cells.
 */
#include "exchange/ImportPreview.h"

#include "app/StringTable.h"
#include "exchange/CCsvRecordReader.h"
#include "exchange/CCsvTextFile.h"
#include "exchange/DecimalComma.h"
#include "exchange/PluFileLayout.h"
#include "exchange/PluImport.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

SImportPreview Failure(const QString& message)
{
    SImportPreview preview;
    preview.error = message;
    return preview;
}

QString CannotRead(const QString& path, const QString& reason)
{
    return MessageString(StringId::ImportCannotRead).arg(path, reason);
}

// Only the first record is the header. At most maxRows records follow, each cut to kMaxTextColumns
// fields like the header. The size bound is the default SImportLimits one. An empty file gives an
// ok preview with no header and no rows.
SImportPreview ReadTextPreview(const QString& path, const SCsvFormat& format, int maxRows)
{
    CCsvTextFile file;
    if (!file.Open(path, SImportLimits().maxFileBytes, format.codePage))
        return Failure(CannotRead(path, file.ErrorString()));
    SImportPreview preview;
    preview.text = true;
    CCsvRecordReader reader(file, format.separator);
    QStringList fields;
    if (reader.ReadRecord(fields))
        preview.header = fields.mid(0, kMaxTextColumns);
    // The row count is tested before ReadRecord, so no record past maxRows is consumed.
    while (int(preview.rows.size()) < maxRows && reader.ReadRecord(fields)) {
        std::vector<SWorkbookCell> cells(std::size_t(std::min(int(fields.size()), kMaxTextColumns)));
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i].text = fields[int(i)];
        preview.rows.push_back(std::move(cells));
    }
    // A read error met anywhere discards the rows already read.
    if (file.HasReadError())
        return Failure(CannotRead(path, file.ErrorString()));
    // Taken after reading, so it holds the separator the reader used. A separator other than a
    // comma, such as ';' or a tab, means the comma is the decimal sign.
    preview.csvFormat = reader.Format();
    preview.decimalComma = preview.csvFormat.separator != QLatin1Char(',');
    preview.ok = true;
    return preview;
}

// Sheet row 0 is the header, so maxRows + 1 sheet rows are read to leave maxRows data rows. With
// maxRows 20: LastRow 5 gives a header and 4 rows, and LastRow 100 gives a header and 20 rows.
// Columns are capped at limits.maxColumns.
SImportPreview ReadWorkbookPreview(const QString& path, EWorkbookFormat format, int maxRows)
{
    const SImportLimits limits;
    const std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(format, limits);
    if (!reader->Load(path))
        return Failure(CannotRead(path, reader->ErrorString()));
    SImportPreview preview;
    const int columns = std::min(reader->LastCol(), limits.maxColumns);
    const int rows = std::min(reader->LastRow(), maxRows + 1);
    for (int row = 0; row < rows; ++row) {
        // The max keeps a negative column count from turning into a huge size_t.
        std::vector<SWorkbookCell> cells(std::size_t(std::max(columns, 0)));
        for (int column = 0; column < columns; ++column)
            reader->ReadCell(row, column, cells[std::size_t(column)]);
        if (row == 0) {
            for (int column = 0; column < columns; ++column)
                preview.header.append(preview.CellTextOf(cells[std::size_t(column)]));
        } else {
            preview.rows.push_back(std::move(cells));
        }
    }
    preview.ok = true;
    return preview;
}

enum class ECellKind
{
    Empty,
    ArticleNumber, // 13 digits, as EAN-13 and GTIN-13 have
    Whole,
    Decimal,
    Word,
};

// Whole numbers with a magnitude from 1e12 up to, but not including, 1e13 have 13 integer digits.
// So 1234567890123 is an ArticleNumber, 42 is Whole and 3.5 is Decimal. Text is converted from a
// decimal comma first, so "3,5" reads as Decimal.
ECellKind KindOf(const SWorkbookCell& cell, bool decimalComma)
{
    if (cell.isNumber) {
        if (cell.number == std::trunc(cell.number))
            return std::abs(cell.number) >= 1e12 && std::abs(cell.number) < 1e13 ? ECellKind::ArticleNumber
                                                                                 : ECellKind::Whole;
        return ECellKind::Decimal;
    }
    const QString text = (decimalComma ? WithDecimalPoint(cell.text) : cell.text).trimmed();
    if (text.isEmpty())
        return ECellKind::Empty;
    static const QRegularExpression kArticle(QStringLiteral("^\\d{13}$"));
    static const QRegularExpression kWhole(QStringLiteral("^-?\\d+$"));
    static const QRegularExpression kDecimal(QStringLiteral("^-?\\d*\\.\\d+$"));
    // Tested before kWhole, since 13 digits would also match the whole-number pattern.
    if (kArticle.match(text).hasMatch())
        return ECellKind::ArticleNumber;
    if (kWhole.match(text).hasMatch())
        return ECellKind::Whole;
    if (kDecimal.match(text).hasMatch())
        return ECellKind::Decimal;
    return ECellKind::Word;
}

// The one kind every filled cell of the column has; Word when they differ.
ECellKind KindOfColumn(const SImportPreview& preview, int column)
{
    ECellKind kind = ECellKind::Empty;
    for (const std::vector<SWorkbookCell>& row : preview.rows) {
        if (column >= int(row.size()))
            continue;
        ECellKind cell = KindOf(row[std::size_t(column)], preview.decimalComma);
        // A price list writes some prices whole ("3") among decimal ones.
        if ((cell == ECellKind::Whole && kind == ECellKind::Decimal) ||
            (cell == ECellKind::Decimal && kind == ECellKind::Whole))
            cell = ECellKind::Decimal;
        if (cell == ECellKind::Empty || cell == kind)
            continue;
        // Decimal after Whole upgrades the column. Any other mix, such as article numbers with
        // small whole numbers, gives Word, and Word stays Word against every later kind. For
        // example, "3", "2.5", "abc" give Whole, then Decimal, then Word.
        kind = kind == ECellKind::Empty || (cell == ECellKind::Decimal && kind == ECellKind::Whole) ? cell
                                                                                                    : ECellKind::Word;
    }
    return kind;
}

} // namespace

const std::vector<SCsvCodePage>& CsvCodePages()
{
    // Built on the first call and returned by reference, so the list and its name pointers live as
    // long as the program.
    static const std::vector<SCsvCodePage> kCodePages = {
        {65001, "UTF-8"},
        {CCsvTextFile::kUtf16LittleEndian, "UTF-16LE"},
        {CCsvTextFile::kUtf16BigEndian, "UTF-16BE"},
        {1252, "Windows-1252"},
        {936, "GBK"},
        {950, "Big5"},
    };
    return kCodePages;
}

const std::vector<QChar>& CsvSeparators()
{
    static const std::vector<QChar> kSeparators = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    return kSeparators;
}

QString SImportPreview::CellTextOf(const SWorkbookCell& cell)
{
    // Fifteen significant digits show 13-digit article numbers in full without an exponent, e.g.
    // 1234567890123, while 3.5 stays "3.5".
    return cell.isNumber ? QString::number(cell.number, 'g', 15) : cell.text;
}

int SImportPreview::ColumnCount() const
{
    // The widest of the header and of any row counts, since a data row can have more fields than
    // the header.
    int columns = int(header.size());
    for (const std::vector<SWorkbookCell>& row : rows)
        columns = std::max(columns, int(row.size()));
    return columns;
}

QString SImportPreview::CellText(int row, int column) const
{
    // Past a row's end the cell reads as blank, so ragged rows show empty cells.
    if (row < 0 || row >= int(rows.size()) || column < 0 || column >= int(rows[std::size_t(row)].size()))
        return QString();
    return CellTextOf(rows[std::size_t(row)][std::size_t(column)]);
}

SImportPreview ReadImportPreview(const QString& path, const SCsvFormat& format, int maxRows)
{
    // Any ending other than csv, xls or ods, unknown ones included, is read as an xlsx workbook.
    switch (ImportRouteFor(path)) {
    case EImportRoute::Text: return ReadTextPreview(path, format, maxRows);
    case EImportRoute::Xls: return ReadWorkbookPreview(path, EWorkbookFormat::Xls, maxRows);
    case EImportRoute::Ods: return ReadWorkbookPreview(path, EWorkbookFormat::Ods, maxRows);
    case EImportRoute::Xlsx: break;
    }
    return ReadWorkbookPreview(path, EWorkbookFormat::Xlsx, maxRows);
}

SPluRow ImportedRow(const std::vector<SWorkbookCell>& cells, const SColumnMapping& mapping, EPluMode mode,
                    ELimitMode limits, bool decimalComma)
{
    const std::vector<SPluField>& fields = PluLayout::Fields(mode, limits);
    // Sized to the layout's fields, so each cell lands at its table column. Mapped fields the
    // layout lacks get -1 from ColumnOf and are skipped.
    QVector<QString> texts(int(fields.size()));
    SPluRow row;
    for (int column = 0; column < int(cells.size()); ++column) {
        const std::optional<EPluField> field = mapping.FieldOf(column);
        const int target = field ? PluLayout::ColumnOf(mode, limits, *field) : -1;
        if (target < 0)
            continue;
        const SWorkbookCell& cell = cells[std::size_t(column)];
        const EFieldKind kind = fields[std::size_t(target)].kind;
        // The check column only sets the row's mark; its text stays empty.
        if (kind == EFieldKind::Check)
            row.checked = cell.isNumber ? PluFileLayout::QuantityPricingChecked(cell.number)
                                        : PluFileLayout::QuantityPricingChecked(cell.text);
        else if (cell.isNumber)
            texts[target] = PluFileLayout::NumberCellText(cell.number, kind == EFieldKind::Decimal);
        else
            texts[target] = decimalComma && kind == EFieldKind::Decimal ? WithDecimalPoint(cell.text) : cell.text;
    }
    row.cells = texts;
    return row;
}

SColumnMapping GuessColumns(const SImportPreview& preview, EPluMode mode)
{
    // The header titles' choices come first. The resize gives every column of the preview a slot.
    SColumnMapping mapping = ColumnMapping::ByTitles(preview.header, mode);
    mapping.fields.resize(std::size_t(preview.ColumnCount()));
    // A column gets a field only when it has none yet and no other column holds that field. So
    // titles win, and the leftmost column of each kind takes the field. For example, with no
    // titles, columns of two whole numbers both read Whole, and only the first becomes the PLU No.
    const auto take = [&mapping](int column, EPluField field) {
        if (!mapping.fields[std::size_t(column)] && mapping.FileColumnOf(field) < 0)
            mapping.fields[std::size_t(column)] = field;
    };
    for (int column = 0; column < preview.ColumnCount(); ++column) {
        switch (KindOfColumn(preview, column)) {
        case ECellKind::ArticleNumber: take(column, EPluField::GoodsId); break;
        case ECellKind::Decimal: take(column, EPluField::UnitValue); break;
        case ECellKind::Whole: take(column, EPluField::PluNo); break;
        case ECellKind::Word: take(column, EPluField::GoodsName); break;
        case ECellKind::Empty: break;
        }
    }
    return mapping;
}
