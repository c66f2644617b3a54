/*
 * Writes the PLU table to the file chosen on export. ExportTargetFor settles the path and format
 * from the chosen name and the dialog's filter. ExportTable writes text through WriteTableAsCsv or
 * builds a workbook. For a workbook, CExportedRows supplies the header and row texts as views into
 * the table, and WriteWorkbook writes them as text cells into a scratch file. VerifyWrittenFile
 * then checks the file's leading bytes, and CReplacingFile copies it over the target and commits.
 */
#include "exchange/PluExport.h"

#include "app/StringTable.h"
#include "exchange/CReplacingFile.h"
#include "exchange/CsvTableWriter.h"
#include "exchange/PluFileLayout.h"
#include "exchange/PluImport.h"
#include "plu/CPluTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

const QByteArray kXlsSignature = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
const QByteArray kXlsxSignature = QByteArrayLiteral("PK\x03\x04");

// Checks that the library wrote a file that starts as its format does.
bool VerifyWrittenFile(const QString& path, EWorkbookFormat format, QString& reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    // The Xls signature is used for .xls only; every other format is compared with the second one.
    const QByteArray& signature = format == EWorkbookFormat::Xls ? kXlsSignature : kXlsxSignature;
    // Only as many bytes as the signature are read. A shorter file compares unequal and is
    // reported as incomplete.
    if (file.read(signature.size()) != signature) {
        reason = MessageString(StringId::ExportIncomplete);
        return false;
    }
    return true;
}

// The header goes to sheet row 0 and table row r to sheet row r + 1. Each write runs only while ok
// holds, so the first failure skips the rest and Save, and the writer's ErrorString becomes the
// reason.
bool WriteWorkbook(const CPluTable& table, const QString& path, EWorkbookFormat format, QString& reason)
{
    const std::unique_ptr<IWorkbookWriter> writer = CreateWorkbookWriter(format, path);
    if (!writer) {
        reason = MessageString(StringId::ExportTypeUnwritable);
        return false;
    }
    bool ok = writer->AddSheet(QStringLiteral("Sheet1"));
    CExportedRows exported(table);
    const std::vector<QStringView>& header = exported.Header();
    for (std::size_t i = 0; ok && i < header.size(); ++i)
        ok = writer->WriteText(0, int(i), header[i]);
    const int rows = table.RowCount();
    for (int row = 0; ok && row < rows; ++row) {
        // Each row's views are written before the next row is asked for, because Row reuses one
        // vector.
        const std::vector<QStringView>& texts = exported.Row(row);
        for (std::size_t i = 0; ok && i < texts.size(); ++i)
            ok = writer->WriteText(row + 1, int(i), texts[i]);
    }
    if (ok)
        ok = writer->Save();
    if (!ok)
        reason = writer->ErrorString();
    return ok;
}

} // namespace

SExportTarget ExportTargetFor(const QString& chosenPath, EWorkbookFormat chosenFormat, bool csvChosen)
{
    SExportTarget target;
    // A workbook ending keeps its format even when the CSV filter is chosen.
    const bool knownEnding = AsciiUpperEnding(chosenPath, 5) == QLatin1String(".XLSX") ||
                             AsciiUpperEnding(chosenPath, 4) == QLatin1String(".XLS");
    if (AsciiUpperEnding(chosenPath, 4) == QLatin1String(".CSV") || (csvChosen && !knownEnding)) {
        target.csv = true;
        target.path = chosenPath;
        // For example, "table" with the CSV filter becomes "table.csv", while "a.CSV" stays as it
        // is.
        if (AsciiUpperEnding(chosenPath, 4) != QLatin1String(".CSV"))
            target.path += QLatin1String(".csv");
        return target;
    }
    if (AsciiUpperEnding(chosenPath, 5) == QLatin1String(".XLSX")) {
        target.path = chosenPath;
        target.format = EWorkbookFormat::Xlsx;
        return target;
    }
    target.path = chosenPath;
    target.format = EWorkbookFormat::Xls;
    if (AsciiUpperEnding(chosenPath, 4) == QLatin1String(".XLS"))
        return target;
    // For example, "a.txt" with the .xlsx filter becomes "a.txt.xlsx".
    target.format = chosenFormat;
    target.path += chosenFormat == EWorkbookFormat::Xlsx ? QLatin1String(".xlsx") : QLatin1String(".xls");
    return target;
}

CExportedRows::CExportedRows(const CPluTable& table)
    : m_table(table)
    , m_columns(PluLayout::ExportedColumns(table.PluMode(), table.LimitMode()))
{
    const std::vector<SPluField>& fields = table.Columns();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const int column = m_columns[i];
        // m_checkAt is a position in m_columns, not a table column, and stays -1 when no exported
        // column is a check column.
        if (fields[std::size_t(column)].kind == EFieldKind::Check)
            m_checkAt = int(i);
        m_titles.append(PluFileLayout::HeaderTitle(table.ColumnTitle(column)));
    }
    // The header views refer to the strings m_titles holds for the object's lifetime.
    for (const QString& title : std::as_const(m_titles))
        m_header.emplace_back(title);
    m_texts.resize(m_columns.size());
}

const std::vector<QStringView>& CExportedRows::Row(int row)
{
    // The returned vector is overwritten by the next call, so its views last until then.
    Row(row, m_texts);
    return m_texts;
}

void CExportedRows::Row(int row, std::vector<QStringView>& texts) const
{
    texts.resize(m_columns.size());
    bool empty = true;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (int(i) == m_checkAt) {
            texts[i] = PluFileLayout::CheckFileText(m_table.StoredText(row, m_columns[i]));
            // A row counts as empty only when its mark is "0" and every other cell is empty. An
            // entry row then writes no cells at all, while a row holding only the mark "1" keeps
            // it.
            if (texts[i] != u"0")
                empty = false;
        } else {
            texts[i] = m_table.StoredText(row, m_columns[i]);
            empty = empty && texts[i].isEmpty();
        }
    }
    // A row the user left empty (the entry row) writes no cell: a "0" alone would come back from the
    // file as a row of its own.
    if (empty && m_checkAt >= 0)
        texts[std::size_t(m_checkAt)] = QStringView();
}

SExportResult ExportTable(const CPluTable& table, const SExportTarget& target)
{
    SExportResult result;
    // Every failure names the target path and the reason. It returns before Commit, so the target
    // is not replaced.
    auto fail = [&](const QString& reason) {
        result.error = MessageString(StringId::ExportCannotWrite).arg(target.path, reason);
        return result;
    };

    if (target.csv) {
        QString reason;
        if (!WriteTableAsCsv(table, target.path, &reason))
            return fail(reason);
        result.ok = true;
        return result;
    }

    // The header takes a sheet row too. With a limit of 100 rows, a 99-row table fits and a
    // 100-row table is refused.
    const int sheetRows = table.RowCount() + 1;
    const int maxRows = MaxSheetRows(target.format);
    if (sheetRows > maxRows) {
        if (target.format == EWorkbookFormat::Xls)
            return fail(MessageString(StringId::ExportTooManyRowsXls)
                            .arg(MessageNumber(table.RowCount()), MessageNumber(maxRows)));
        return fail(
            MessageString(StringId::ExportTooManyRows).arg(MessageNumber(table.RowCount()), MessageNumber(maxRows)));
    }

    CReplacingFile file(target.path);
    if (!file.Begin())
        return fail(file.Error());
    // The workbook libraries write to a file of their own; its bytes then reach the target through the
    // one write that sees a full disk and keeps the old file.
    const QTemporaryDir scratch;
    // The scratch directory and its book file are removed when scratch goes out of scope, on
    // success or failure.
    if (!scratch.isValid())
        return fail(scratch.errorString());
    const QString scratchPath = scratch.filePath(target.format == EWorkbookFormat::Xls ? QStringLiteral("book.xls")
                                                                                       : QStringLiteral("book.xlsx"));
    QString reason;
    if (!WriteWorkbook(table, scratchPath, target.format, reason))
        return fail(reason);
    // Checked before copying, so a workbook the library left short never reaches the target.
    if (!VerifyWrittenFile(scratchPath, target.format, reason))
        return fail(reason);
    if (!file.WriteFileContent(scratchPath) || !file.Commit())
        return fail(file.Error());
    result.ok = true;
    return result;
}
