#include "exchange/PluImport.h"

#include "app/RegularFile.h"
#include "app/StringTable.h"
#include "exchange/CCsvRecordReader.h"
#include "exchange/CCsvTextFile.h"
#include "exchange/DecimalComma.h"
#include "exchange/PluFileLayout.h"
#include "exchange/Workbook.h"
#include "plu/PluLayout.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Builds one table row at a time: file cell j goes to table column j+1, a number cell of a decimal
// column keeps six decimals, and the check column's cell sets the row's mark. Sr.No. is left to the
// row's position and the editors to the layout's columns. The row's texts are the caller's until
// Take() copies them into the row, so that a cell's text is copied once.
class CRowBuilder
{
public:
    CRowBuilder(EPluMode mode, ELimitMode limits)
        : m_fields(PluLayout::Fields(mode, limits))
        , m_checkColumn(PluLayout::CheckColumn(mode))
        , m_texts(m_fields.size())
        , m_numberTexts(m_fields.size())
    {
    }

    int TableColumns() const { return int(m_fields.size()); }

    void Begin()
    {
        std::fill(m_texts.begin(), m_texts.end(), QStringView());
        m_checked = false;
    }

    // The text must stay as it is until Take().
    void SetText(int tableColumn, QStringView text)
    {
        if (tableColumn >= TableColumns())
            return;
        if (tableColumn == m_checkColumn)
            m_checked = PluFileLayout::QuantityPricingChecked(text);
        else
            m_texts[std::size_t(tableColumn)] = text;
    }

    void SetNumber(int tableColumn, double value)
    {
        if (tableColumn >= TableColumns())
            return;
        if (tableColumn == m_checkColumn) {
            m_checked = PluFileLayout::QuantityPricingChecked(value);
        } else {
            QString& text = m_numberTexts[std::size_t(tableColumn)];
            text = PluFileLayout::NumberCellText(value, m_fields[std::size_t(tableColumn)].kind == EFieldKind::Decimal);
            m_texts[std::size_t(tableColumn)] = text;
        }
    }

    SPluRow Take()
    {
        SPluRow row;
        row.checked = m_checked;
        row.cells = m_texts;
        return row;
    }

private:
    const std::vector<SPluField>& m_fields;
    int m_checkColumn;
    std::vector<QStringView> m_texts;
    std::vector<QString> m_numberTexts; // the texts SetNumber makes, for m_texts to refer to
    bool m_checked = false;
};

SImportResult Failure(const QString& message)
{
    SImportResult result;
    result.error = message;
    return result;
}

QString CannotRead(const QString& path, const QString& reason)
{
    return MessageString(StringId::ImportCannotRead).arg(path, reason);
}

QString TooManyRows(const QString& path, int maxRows)
{
    return CannotRead(path, MessageString(StringId::ImportTooManyRows).arg(MessageNumber(maxRows)));
}

QString TooLarge(const QString& path, qint64 maxBytes)
{
    return CannotRead(path, MessageString(StringId::ImportTooLarge).arg(DescribeByteCount(maxBytes)));
}

// Decides where each file column goes, from the options or the header; false when a named column is
// not in the header.
bool ChooseColumns(const QString& path, int columnCount, EPluMode mode, const SImportOptions& options,
                   SImportResult& result)
{
    if (!options.namedColumns.empty()) {
        QString reason;
        const std::optional<SColumnMapping> named =
            ColumnMapping::ResolveNamedColumns(options.namedColumns, result.header, &reason);
        if (!named) {
            result.error = CannotRead(path, reason);
            return false;
        }
        result.mapping = *named;
        result.columnSource = EColumnSource::Given;
    } else if (options.columns) {
        result.mapping = *options.columns;
        result.columnSource = options.chosenBy;
    } else {
        result.mapping = ColumnMapping::ByTitles(result.header, mode);
        result.columnSource = EColumnSource::Titles;
    }
    // Columns the file does not have are not read.
    if (int(result.mapping.fields.size()) > columnCount)
        result.mapping.fields.resize(std::size_t(std::max(columnCount, 0)));
    const ELimitMode positionLimits = PluLayout::WantedLimitMode(mode, columnCount);
    const SColumnMapping byPosition = ColumnMapping::ByPosition(mode, positionLimits, columnCount);
    // Titles that stand where the table's order puts them say that the file is in that order: its other
    // columns are read by position too, whatever their titles.
    if (result.columnSource == EColumnSource::Titles &&
        (result.mapping.MappedCount() < ColumnMapping::kTitlesThatDecide ||
         ColumnMapping::Agrees(result.mapping, byPosition))) {
        result.limitMode = positionLimits;
        result.mapping = byPosition;
        result.columnSource = EColumnSource::Position;
    } else if (result.columnSource != EColumnSource::Position) {
        result.limitMode = ColumnMapping::LimitsFor(result.mapping, mode);
    }
    return true;
}

// The table column of each file column, -1 for one not read.
std::vector<int> TableColumnsOf(const SImportResult& result)
{
    std::vector<int> columns;
    for (const std::optional<EPluField>& field : result.mapping.fields)
        columns.push_back(field ? PluLayout::ColumnOf(result.pluMode, result.limitMode, *field) : -1);
    return columns;
}

SImportResult ReadTextFile(const QString& path, EPluMode mode, ELimitMode limits, const SImportOptions& options)
{
    const SImportLimits& bounds = options.limits;
    CCsvTextFile file;
    if (!file.Open(path, bounds.maxFileBytes, options.csvFormat.codePage))
        return Failure(QStringLiteral("Open file fail\n%1:\n%2").arg(path, file.ErrorString()));
    // The file was measured before; this holds one that grows meanwhile.
    if (file.BytesRead() > bounds.maxFileBytes)
        return Failure(TooLarge(path, bounds.maxFileBytes));

    SImportResult result;
    result.pluMode = mode;
    result.limitMode = limits;
    CCsvRecordReader reader(file, options.csvFormat.separator);
    QStringList fields;
    if (reader.ReadRecord(fields)) {
        result.csvFormat = reader.Format();
        result.columnCount = std::min(int(fields.size()), kMaxTextColumns);
        result.header = fields.mid(0, result.columnCount);
        if (!ChooseColumns(path, result.columnCount, mode, options, result))
            return Failure(result.error);
        // Where the comma does not separate fields, it is the decimal sign of numbers.
        const bool decimalComma = options.decimalComma.value_or(reader.Separator() != QLatin1Char(','));
        const std::vector<SPluField>& columns = PluLayout::Fields(mode, result.limitMode);
        const std::vector<int> targets = TableColumnsOf(result);
        CRowBuilder builder(mode, result.limitMode);
        while (reader.ReadRecord(fields)) {
            if (int(result.rows.size()) + 1 >= bounds.maxRows)
                return Failure(TooManyRows(path, bounds.maxRows));
            const int count = std::min(int(targets.size()), int(fields.size()));
            builder.Begin();
            for (int j = 0; j < count; ++j) {
                const int target = targets[std::size_t(j)];
                if (target < 0)
                    continue;
                if (decimalComma && columns[std::size_t(target)].kind == EFieldKind::Decimal)
                    fields[j] = WithDecimalPoint(fields[j]);
                builder.SetText(target, fields[j]);
            }
            result.rows.push_back(builder.Take());
        }
    }
    if (file.HasReadError())
        return Failure(CannotRead(path, file.ErrorString()));
    if (reader.UnclosedQuoteLine() != 0)
        return Failure(CannotRead(path, MessageString(StringId::ImportUnclosedQuote).arg(reader.UnclosedQuoteLine())));
    result.ok = true;
    return result;
}

QString HeaderCellText(const SWorkbookCell& cell)
{
    return cell.isNumber ? QString::number(cell.number, 'g', 15) : cell.text;
}

SImportResult ReadWorkbook(const QString& path, EWorkbookFormat format, EPluMode mode, const SImportOptions& options)
{
    const SImportLimits& limits = options.limits;
    const std::unique_ptr<IWorkbookReader> reader = CreateWorkbookReader(format, limits);
    if (!reader->Load(path))
        return Failure(CannotRead(path, reader->ErrorString()));

    SImportResult result;
    result.pluMode = mode;
    const int lastRow = reader->LastRow();
    // Every row up to the last used one becomes a table row, so one far-away cell decides the count.
    if (lastRow > limits.maxRows)
        return Failure(TooManyRows(path, limits.maxRows));
    const int lastCol = reader->LastCol();
    result.columnCount = lastCol;
    SWorkbookCell headerCell;
    for (int column = 0; lastRow > 0 && column < std::min(lastCol, limits.maxColumns); ++column) {
        reader->ReadCell(0, column, headerCell);
        result.header.append(HeaderCellText(headerCell));
    }
    if (!ChooseColumns(path, int(result.header.size()), mode, options, result))
        return Failure(result.error);
    if (result.columnSource == EColumnSource::Position) {
        // The sheet's extent, not the columns read, decides the limits.
        result.limitMode = PluLayout::WantedLimitMode(mode, lastCol);
        result.mapping = ColumnMapping::ByPosition(mode, result.limitMode, lastCol);
    }
    const std::vector<int> targets = TableColumnsOf(result);
    result.rows.resize(size_t(std::max(lastRow - 1, 0)));
    CRowBuilder builder(mode, result.limitMode);
    // One cell a column, each keeping its text's room from row to row.
    std::vector<SWorkbookCell> cells(targets.size());
    for (int index = 0; index < int(result.rows.size()); ++index) {
        builder.Begin();
        for (int column = 0; column < int(targets.size()); ++column) {
            const int target = targets[std::size_t(column)];
            if (target < 0)
                continue;
            SWorkbookCell& cell = cells[std::size_t(column)];
            reader->ReadCell(index + 1, column, cell);
            if (cell.isNumber)
                builder.SetNumber(target, cell.number);
            else
                builder.SetText(target, cell.text);
        }
        result.rows[size_t(index)] = builder.Take();
    }
    result.ok = true;
    return result;
}

} // namespace

QString AsciiUpperEnding(const QString& path, int length)
{
    QString ending = path.right(length);
    for (QChar& c : ending) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return ending;
}

EImportRoute ImportRouteFor(const QString& path)
{
    const QString ending = AsciiUpperEnding(path, 4);
    if (ending == QLatin1String(".CSV"))
        return EImportRoute::Text;
    if (ending == QLatin1String(".XLS"))
        return EImportRoute::Xls;
    if (ending == QLatin1String(".ODS"))
        return EImportRoute::Ods;
    return EImportRoute::Xlsx;
}

SImportResult ReadImportFile(const QString& path, EPluMode mode, ELimitMode limitMode, const SImportLimits& limits)
{
    SImportOptions options;
    options.limits = limits;
    return ReadImportFile(path, mode, limitMode, options);
}

SImportResult ReadImportFile(const QString& path, EPluMode mode, ELimitMode limitMode, const SImportOptions& options)
{
    const SImportLimits& limits = options.limits;
    const EImportRoute route = ImportRouteFor(path);
    // Refused before any reader opens it: a pipe would block and a device never end.
    const QString notRegular = RegularFile::NotRegularReason(path);
    if (!notRegular.isEmpty())
        return Failure(CannotRead(path, notRegular));
    // Both are read whole: refused before reading when larger than the bound.
    if ((route == EImportRoute::Text || route == EImportRoute::Xls) && QFileInfo(path).size() > limits.maxFileBytes)
        return Failure(TooLarge(path, limits.maxFileBytes));
    switch (route) {
    case EImportRoute::Text: return ReadTextFile(path, mode, limitMode, options);
    case EImportRoute::Xls: return ReadWorkbook(path, EWorkbookFormat::Xls, mode, options);
    case EImportRoute::Ods: return ReadWorkbook(path, EWorkbookFormat::Ods, mode, options);
    case EImportRoute::Xlsx: break;
    }
    return ReadWorkbook(path, EWorkbookFormat::Xlsx, mode, options);
}
