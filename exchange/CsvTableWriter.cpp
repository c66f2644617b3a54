#include "exchange/CsvTableWriter.h"

#include "exchange/CReplacingFile.h"
#include "exchange/PluExport.h"
#include "plu/CPluTable.h"

#include <algorithm>
#include <vector>

namespace {

// A long table's lines are gathered as UTF-16 and turned into UTF-8 in pieces of this many code units,
// at line ends, so that no cell costs a conversion or an allocation of its own.
constexpr qsizetype kConvertAfterUnits = 32 * 1024;

void AppendField(QString& line, QStringView text)
{
    const auto special = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    };
    if (std::none_of(text.begin(), text.end(), special)) {
        line += text;
        return;
    }
    line += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            line += QLatin1Char('"');
        line += c;
    }
    line += QLatin1Char('"');
}

void AppendLine(QString& lines, const std::vector<QStringView>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            lines += QLatin1Char(',');
        AppendField(lines, texts[i]);
    }
    lines += QLatin1String("\r\n");
}

void Convert(QString& lines, QByteArray& bytes)
{
    bytes += lines.toUtf8();
    lines.resize(0); // keeps its room for the next piece
}

} // namespace

bool WriteTableAsCsv(const CPluTable& table, const QString& path, QString* reason)
{
    // UTF-8 as it is built: the file's bytes are all a long table adds on top of its rows.
    CExportedRows exported(table);
    QString lines;
    AppendLine(lines, exported.Header());
    QByteArray bytes("\xEF\xBB\xBF");
    std::vector<QStringView> texts;
    for (int row = 0; row < table.RowCount(); ++row) {
        exported.Row(row, texts);
        AppendLine(lines, texts);
        if (lines.size() >= kConvertAfterUnits)
            Convert(lines, bytes);
    }
    Convert(lines, bytes);
    CReplacingFile file(path);
    const bool written = file.Begin() && file.Write(bytes);
    if (!written || !file.Commit()) {
        if (reason)
            *reason = file.Error();
        return false;
    }
    return true;
}
