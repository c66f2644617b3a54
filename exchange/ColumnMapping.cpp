/*
 * Builds the table of which field each file column holds, in one of several ways. It can follow
 * the layout's order (ByPosition) or the header's titles (ByTitles). It can also take the user's
 * keys, parsed by ParseNamedColumns and then found in the header by ResolveNamedColumns. The short
 * keys in kKeys serve both --columns and the settings text that ToText writes and FromText reads
 * back. FileColumnOf is the shared lookup: ByTitles uses it to keep each field in one column, and
 * LimitsFor uses it to see whether Hi or Lo arrived.
 */
#include "exchange/ColumnMapping.h"

#include "exchange/ColumnTitles.h"

#include <algorithm>

std::optional<EPluField> SColumnMapping::FieldOf(int fileColumn) const
{
    // Negative or past-the-end columns give none, the same as a column that is not imported, so
    // Agrees can read past the end of a shorter mapping.
    if (fileColumn < 0 || fileColumn >= int(fields.size()))
        return std::nullopt;
    return fields[std::size_t(fileColumn)];
}

int SColumnMapping::FileColumnOf(EPluField field) const
{
    // The search runs left to right, so with duplicates the leftmost column wins: {none, PluNo,
    // PluNo} gives 1.
    const auto found = std::find(fields.begin(), fields.end(), std::optional<EPluField>(field));
    return found == fields.end() ? -1 : int(found - fields.begin());
}

int SColumnMapping::MappedCount() const
{
    // Counts the imported columns; ImportFileWithColumns compares this count for ByTitles against
    // kTitlesThatDecide.
    return int(std::count_if(fields.begin(), fields.end(), [](const auto& field) { return field.has_value(); }));
}

namespace ColumnMapping {
namespace {

struct SFieldKey
{
    const char* key;
    EPluField field;
};

// The first key of a field is the one written; "weight" is the value column's key when counting.
const SFieldKey kKeys[] = {
    {"plu", EPluField::PluNo},
    {"price", EPluField::UnitValue},
    {"weight", EPluField::UnitValue},
    {"id", EPluField::GoodsId},
    {"name", EPluField::GoodsName},
    {"spec", EPluField::Specification},
    {"remark", EPluField::Remark},
    {"days", EPluField::ExpirationDays},
    {"qty", EPluField::QuantityPricing},
    {"hi", EPluField::Hi},
    {"lo", EPluField::Lo},
};

} // namespace

SColumnMapping ByPosition(EPluMode mode, ELimitMode limits, int fileColumns)
{
    const std::vector<SPluField>& layout = PluLayout::Fields(mode, limits);
    SColumnMapping mapping;
    // Layout entry 0 is skipped. With fileColumns 3 the mapping holds layout entries 1, 2 and 3.
    // File columns past the layout's end get no entry, so the mapping can be shorter than the
    // file.
    for (int column = 0; column < fileColumns && column + 1 < int(layout.size()); ++column)
        mapping.fields.push_back(layout[std::size_t(column) + 1].field);
    return mapping;
}

SColumnMapping ByTitles(const QStringList& header, EPluMode mode)
{
    SColumnMapping mapping;
    for (const QString& title : header) {
        std::optional<EPluField> field = ColumnTitles::FieldOfTitle(title, mode);
        // A second title for a field already taken still adds a column, as not imported, so
        // positions keep matching the file: titles naming PluNo, UnitValue, UnitValue give {PluNo,
        // UnitValue, none}.
        if (field && mapping.FileColumnOf(*field) >= 0)
            field.reset();
        mapping.fields.push_back(field);
    }
    return mapping;
}

bool Agrees(const SColumnMapping& mapping, const SColumnMapping& other)
{
    // Only the columns this mapping imports are checked, so it is one-sided: {PluNo} agrees with
    // {PluNo, GoodsName}, but not the other way round.
    for (int column = 0; column < int(mapping.fields.size()); ++column) {
        const std::optional<EPluField> field = mapping.FieldOf(column);
        if (field && field != other.FieldOf(column))
            return false;
    }
    return true;
}

ELimitMode LimitsFor(const SColumnMapping& mapping, EPluMode mode)
{
    // Pricing always gives Off; in counting, either limit column alone is enough to turn limits
    // on.
    const bool limits = mode == EPluMode::Counting &&
                        (mapping.FileColumnOf(EPluField::Hi) >= 0 || mapping.FileColumnOf(EPluField::Lo) >= 0);
    return limits ? ELimitMode::On : ELimitMode::Off;
}

std::optional<EPluField> FieldOfKey(QStringView key, EPluMode mode)
{
    for (const SFieldKey& entry : kKeys) {
        // Keys match without regard to case, so "PLU" and "Plu" both find plu.
        if (key.compare(QLatin1String(entry.key), Qt::CaseInsensitive) == 0) {
            // Limits are taken as on, so hi and lo count as counting's keys whatever the table's
            // limit mode is now. A key whose field the mode's layout lacks gives none.
            if (PluLayout::ColumnOf(mode, ELimitMode::On, entry.field) < 0)
                return std::nullopt;
            return entry.field;
        }
    }
    return std::nullopt;
}

QString KeyOf(EPluField field, EPluMode mode)
{
    // UnitValue is handled first because kKeys lists it under both price and weight; the loop
    // alone would always give price.
    if (field == EPluField::UnitValue)
        return mode == EPluMode::Pricing ? QStringLiteral("price") : QStringLiteral("weight");
    for (const SFieldKey& entry : kKeys) {
        if (entry.field == field)
            return QLatin1String(entry.key);
    }
    // A field with no key gives empty text, which ToText writes exactly as it writes a column that
    // is not imported.
    return QString();
}

std::optional<std::vector<SNamedColumn>> ParseNamedColumns(const QString& text, EPluMode mode, QString* error)
{
    std::vector<SNamedColumn> named;
    // Empty parts are dropped, so "plu=1,,name=Bez" is two entries.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Without '=', indexOf gives -1 and left(-1) returns the whole part, so "plu" alone is
        // read as the key and then fails the empty-column check below.
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString key = part.left(equals).trimmed();
        const std::optional<EPluField> field = FieldOfKey(key, mode);
        if (!field) {
            *error =
                QStringLiteral("--columns: '%1' is no column of the %2 layout (keys: %3)")
                    .arg(key, mode == EPluMode::Pricing ? QStringLiteral("pricing") : QStringLiteral("counting"),
                         mode == EPluMode::Pricing ? QStringLiteral("plu, price, id, name, spec, remark, days, qty")
                                                   : QStringLiteral("plu, weight, id, name, spec, hi, lo"));
            return std::nullopt;
        }
        const QString column = equals < 0 ? QString() : part.mid(equals + 1).trimmed();
        if (column.isEmpty()) {
            *error = QStringLiteral("--columns: '%1' names no column (write %1=TITLE or %1=NUMBER)").arg(key);
            return std::nullopt;
        }
        // Duplicates are judged by field, not by key: in pricing "price=2,weight=3" fails here,
        // since both keys name UnitValue.
        const auto same = [&](const SNamedColumn& earlier) { return earlier.field == *field; };
        if (std::any_of(named.begin(), named.end(), same)) {
            *error = QStringLiteral("--columns: '%1' is named twice").arg(key);
            return std::nullopt;
        }
        named.push_back({*field, column});
    }
    // An empty text, or one of commas only, ends here.
    if (named.empty()) {
        *error = QStringLiteral("--columns names no column");
        return std::nullopt;
    }
    return named;
}

std::optional<SColumnMapping> ResolveNamedColumns(const std::vector<SNamedColumn>& named, const QStringList& header,
                                                  QString* error)
{
    SColumnMapping mapping;
    // Every header column starts as not imported, and only the named ones get a field.
    mapping.fields.resize(std::size_t(header.size()));
    for (const SNamedColumn& choice : named) {
        bool isNumber = false;
        const int number = choice.column.toInt(&isNumber);
        int column = -1;
        if (isNumber) {
            // Numbers count from 1: "3" is index 2, while 0, negatives and numbers above the
            // header's count fail. Text that parses as a number is never matched against the
            // titles.
            column = number >= 1 && number <= header.size() ? number - 1 : -1;
        } else {
            const QString wanted = ColumnTitles::Normalized(choice.column);
            // Titles are compared after normalizing, and the first match wins: "art-nr" finds a
            // header "Art.-Nr.".
            for (int i = 0; i < header.size() && column < 0; ++i) {
                if (ColumnTitles::Normalized(header.at(i)) == wanted)
                    column = i;
            }
        }
        if (column < 0) {
            *error = isNumber ? QStringLiteral("--columns: the file has no column %1 (it has %2)")
                                    .arg(choice.column)
                                    .arg(header.size())
                              : QStringLiteral("--columns: the file has no column titled '%1' (its titles: %2)")
                                    .arg(choice.column, header.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        // When two choices resolve to one column, the later one overwrites the earlier.
        mapping.fields[std::size_t(column)] = choice.field;
    }
    return mapping;
}

QString ToText(const SColumnMapping& mapping, EPluMode mode)
{
    QStringList keys;
    for (const std::optional<EPluField>& field : mapping.fields)
        keys.append(field ? KeyOf(*field, mode) : QString());
    return keys.join(QLatin1Char(','));
}

std::optional<SColumnMapping> FromText(const QString& text, EPluMode mode)
{
    SColumnMapping mapping;
    // Empty parts are kept, so "plu,,name" comes back as three columns with the middle one not
    // imported.
    for (const QString& key : text.split(QLatin1Char(','))) {
        if (key.isEmpty()) {
            mapping.fields.emplace_back();
            continue;
        }
        const std::optional<EPluField> field = FieldOfKey(key, mode);
        // One unknown key discards the whole text rather than just that column.
        if (!field)
            return std::nullopt;
        mapping.fields.push_back(field);
    }
    return mapping;
}

} // namespace ColumnMapping
