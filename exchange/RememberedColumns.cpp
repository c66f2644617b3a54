/*
 * Keeps the user's column choices in one settings string, one line per header, with the lines in
 * order from the one chosen longest ago to the newest. Find looks up the line whose key matches
 * the header and layout, and Remember replaces that line, then trims the oldest lines.
 */
#include "exchange/RememberedColumns.h"

#include "app/CSettings.h"
#include "exchange/ColumnTitles.h"

namespace RememberedColumns {
namespace {

// One line a header: the layout's key, the header's titles as compared, and the mapping, tabs between them.
QString KeyOf(const QStringList& header, EPluMode mode)
{
    QStringList titles;
    for (const QString& title : header)
        titles.append(ColumnTitles::Normalized(title));
    return (mode == EPluMode::Pricing ? QStringLiteral("pricing|") : QStringLiteral("counting|")) +
           titles.join(QLatin1Char('|'));
}

QStringList Lines(const CSettings& settings)
{
    return settings.ReadString(ESetting::ImportColumns).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

std::optional<SColumnMapping> Find(const CSettings& settings, const QStringList& header, EPluMode mode)
{
    // The tab closes the key, so a header that is a prefix of another never matches its line: the
    // key "pricing|a\t" does not start the line "pricing|a|b\t...".
    const QString key = KeyOf(header, mode) + QLatin1Char('\t');
    for (const QString& line : Lines(settings)) {
        if (line.startsWith(key))
            return ColumnMapping::FromText(line.mid(key.size()), mode);
    }
    return std::nullopt;
}

void Remember(CSettings& settings, const QStringList& header, EPluMode mode, const SColumnMapping& mapping)
{
    const QString key = KeyOf(header, mode) + QLatin1Char('\t');
    QStringList lines = Lines(settings);
    // Dropping the header's old line before appending keeps one line per header and makes it the
    // newest, so it is the last to be trimmed past kMost.
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [&key](const QString& line) { return line.startsWith(key); }),
        lines.end());
    lines.append(key + ColumnMapping::ToText(mapping, mode));
    while (lines.size() > kMost)
        lines.removeFirst();
    settings.WriteString(ESetting::ImportColumns, lines.join(QLatin1Char('\n')));
}

} // namespace RememberedColumns
