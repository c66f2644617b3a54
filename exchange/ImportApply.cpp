/*
 * Puts an import's rows into the table and describes what happened. Replace swaps in every row and
 * adopts the file's limit mode. Update matches file rows to table rows by PLU key, writes only the
 * mapped cells that differ, and inserts unmatched rows before the entry row. Both paths collect
 * the touched rows, which CheckRows builds into records to count rejected ones. DescribeColumns
 * lists the placed and ignored columns, and ImportSummaryText joins everything into the message.
 */
#include "exchange/ImportApply.h"

#include "app/StringTable.h"
#include "download/PluRecord.h"
#include "plu/CPluTable.h"

#include <QFileInfo>
#include <QHash>

#include <utility>

namespace {

// Reasons shown after an import; the grid marks every rejected row.
constexpr int kReasonsShown = 3;

// PLU Nos. compared as numbers where they are numbers ("012" is 12), else as the text without spaces.
QString PluKey(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    bool isNumber = false;
    // "012" and " 12 " both give "12"; text such as "A-12" stays as trimmed text, and blank gives
    // empty, which callers treat as having no PLU.
    const qlonglong number = trimmed.toLongLong(&isNumber);
    return isNumber ? QString::number(number) : trimmed.toString();
}

// The columns of the table that the file's mapping fills, in the layout in force.
std::vector<int> ColumnsRead(const SImportResult& result, EPluMode mode, ELimitMode limits)
{
    std::vector<int> columns;
    for (const std::optional<EPluField>& field : result.mapping.fields) {
        // Fields with no column in the layout in force are dropped.
        const int column = field ? PluLayout::ColumnOf(mode, limits, *field) : -1;
        if (column >= 0)
            columns.push_back(column);
    }
    return columns;
}

void UpdateRows(CPluTable& table, SImportResult& result, SImportSummary& summary, std::vector<int>& touched)
{
    const std::vector<int> columns = ColumnsRead(result, table.PluMode(), table.LimitMode());
    // The check column's text comes from the file row's checked flag, not from its cells.
    const int checkColumn = PluLayout::CheckColumn(table.PluMode());
    QHash<QString, std::vector<int>> rowsOfPlu;
    for (int row = 0; row < table.RowCount(); ++row) {
        const QStringView plu = table.StoredText(row, PluLayout::kPluNoColumn);
        // Rows with a blank PLU are not indexed, and one key can list several table rows.
        if (!plu.trimmed().isEmpty())
            rowsOfPlu[PluKey(plu)].push_back(row);
    }
    std::vector<SPluRow> added;
    QHash<QString, std::size_t> addedOfPlu;
    for (std::size_t index = 0; index < result.rows.size(); ++index) {
        SPluRow& fileRow = result.rows[index];
        const QString plu = PluKey(fileRow.cells.View(PluLayout::kPluNoColumn));
        if (plu.isEmpty()) {
            ++summary.withoutPlu;
            if (summary.reasons.size() < kReasonsShown)
                summary.reasons.append(MessageString(StringId::ImportRowWithoutPlu).arg(index + 2));
            continue;
        }
        const auto found = rowsOfPlu.constFind(plu);
        if (found == rowsOfPlu.constEnd()) {
            // New rows with the same PLU collapse into one added row, kept at the place of the
            // first one.
            const auto again = addedOfPlu.constFind(plu);
            if (again != addedOfPlu.constEnd())
                added[again.value()] = std::move(fileRow); // a later row of the file wins
            else {
                addedOfPlu.insert(plu, added.size());
                added.push_back(std::move(fileRow));
            }
            continue;
        }
        // Every row with the PLU No. changes, so that no stale copy is left for the scale.
        bool anyChanged = false;
        for (const int row : found.value()) {
            bool changed = false;
            for (const int column : columns) {
                // The PLU No. found the row: it stays as the table writes it ("12" for the file's "012").
                if (column == PluLayout::kPluNoColumn)
                    continue;
                const QString text =
                    column == checkColumn ? (fileRow.checked ? CheckedText() : UncheckedText()) : fileRow.cells[column];
                // Equal cells are not written, so a row without differences is neither marked
                // changed nor checked later.
                if (table.StoredText(row, column) == text)
                    continue;
                table.Grid().SetCellText(row, column, text);
                changed = true;
            }
            if (changed) {
                table.OnCellCommitted(row);
                table.SetUnexportedChanges(1);
                touched.push_back(row);
                anyChanged = true;
            }
        }
        // updated counts file rows, not table rows: a PLU on three table rows counts once.
        if (anyChanged)
            ++summary.updated;
    }
    if (!added.empty()) {
        // Before the entry row at the end, where the user types.
        int at = table.RowCount();
        // With no entry row, or an empty table, the rows go at the very end.
        if (at > 0 && table.IsEntryRow(at - 1))
            --at;
        summary.added = int(added.size());
        // Indices are recorded before InsertRows takes the moved rows; the added rows occupy at
        // through at + n - 1.
        for (int i = 0; i < summary.added; ++i)
            touched.push_back(at + i);
        table.InsertRows(at, std::move(added));
        table.SetUnexportedChanges(1);
    }
}

QString ColumnName(const SImportResult& result, int fileColumn)
{
    // A column beyond the header, or one with a blank title, is named by its number from 1.
    const QString title = result.header.value(fileColumn).trimmed();
    return title.isEmpty() ? MessageString(StringId::ImportColumnNumber).arg(fileColumn + 1) : title;
}

void DescribeColumns(const SImportResult& result, const CPluTable& table, SImportSummary& summary)
{
    // The larger count covers both a mapping shorter than the header, as ByPosition can give, and
    // one longer than it.
    const int columns = std::max(int(result.header.size()), int(result.mapping.fields.size()));
    for (int fileColumn = 0; fileColumn < columns; ++fileColumn) {
        const std::optional<EPluField> field = result.mapping.FieldOf(fileColumn);
        const int column = field ? PluLayout::ColumnOf(table.PluMode(), table.LimitMode(), *field) : -1;
        // A mapped field without a column in the layout in force is reported like an unmapped one.
        if (column < 0) {
            // A file's own columns that no one named are ignored; empty ones are no loss.
            if (!result.header.value(fileColumn).trimmed().isEmpty())
                summary.ignored.append(ColumnName(result, fileColumn));
            continue;
        }
        summary.placed.append(
            QStringLiteral("%1 \u2192 %2")
                .arg(ColumnName(result, fileColumn), MessageString(table.Columns()[std::size_t(column)].titleId)));
    }
}

void CheckRows(const CPluTable& table, const std::vector<int>& rows, SImportSummary& summary)
{
    for (const int row : rows) {
        // Only touched rows are built, so rows the import left alone are never counted as
        // rejected.
        const SPluRecord record = BuildPluRecord(table.RowTexts(row), table.PluMode(), table.LimitMode(), 0);
        if (!record.IsRejected())
            continue;
        ++summary.rejected;
        if (summary.reasons.size() < kReasonsShown)
            summary.reasons.append(MessageString(StringId::ImportRowRejected).arg(row + 1).arg(record.reason));
    }
}

} // namespace

SImportSummary ApplyImportResult(CPluTable& table, SImportResult result, EImportHow how)
{
    SImportSummary summary;
    summary.how = how;
    summary.columnSource = result.columnSource;
    summary.rowsRead = int(result.rows.size());
    std::vector<int> touched;
    if (how == EImportHow::Replace) {
        // The limit mode is switched before ReplaceRows, so the rows go in under the file's
        // layout.
        if (result.limitMode != table.LimitMode())
            table.ToggleLimitMode(false);
        summary.added = summary.rowsRead;
        table.ReplaceRows(std::move(result.rows));
        // The rows are the file's: nothing in them waits for an export.
        table.SetUnexportedChanges(0);
        for (int row = 0; row < summary.added; ++row)
            touched.push_back(row);
    } else {
        // Under Update the table keeps its limit mode, and file fields it lacks are dropped by
        // ColumnsRead.
        UpdateRows(table, result, summary, touched);
    }
    DescribeColumns(result, table, summary);
    CheckRows(table, touched, summary);
    return summary;
}

QString ImportSummaryText(const SImportSummary& summary, const QString& path)
{
    QStringList lines;
    lines.append(
        MessageString(StringId::ImportRowsRead).arg(MessageNumber(summary.rowsRead), QFileInfo(path).fileName()));
    if (summary.how == EImportHow::Replace)
        lines.append(MessageString(StringId::ImportReplaced));
    else
        lines.append(
            MessageString(StringId::ImportUpdated).arg(MessageNumber(summary.updated), MessageNumber(summary.added)));
    // Both kinds of failure share one count, and reasons holds up to kReasonsShown of them in the
    // order found: rows without a PLU first, then rejected rows.
    if (summary.rejected > 0 || summary.withoutPlu > 0) {
        lines.append(MessageString(StringId::ImportRejected).arg(MessageNumber(summary.rejected + summary.withoutPlu)));
        for (const QString& reason : summary.reasons)
            lines.append(QStringLiteral("  ") + reason);
    }
    // Titles and Given add no line of their own, since the placed list below already shows the
    // columns.
    switch (summary.columnSource) {
    case EColumnSource::Position: lines.append(MessageString(StringId::ImportByPosition)); break;
    case EColumnSource::Remembered: lines.append(MessageString(StringId::ImportRemembered)); break;
    case EColumnSource::Titles:
    case EColumnSource::Given: break;
    }
    // A positional import prints no placed list, only the by-position line above.
    if (summary.columnSource != EColumnSource::Position)
        lines.append(MessageString(StringId::ImportColumnsPlaced).arg(summary.placed.join(QStringLiteral(", "))));
    if (!summary.ignored.isEmpty())
        lines.append(MessageString(StringId::ImportColumnsIgnored).arg(summary.ignored.join(QStringLiteral(", "))));
    return lines.join(QLatin1Char('\n'));
}
