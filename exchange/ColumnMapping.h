#pragma once

#include "plu/PluLayout.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which field of the table each column of a file holds.
struct SColumnMapping
{
    std::vector<std::optional<EPluField>> fields; // by file column; none: the column is not imported

    std::optional<EPluField> FieldOf(int fileColumn) const;
    // The first file column that holds the field, -1 when none does.
    int FileColumnOf(EPluField field) const;
    int MappedCount() const;
    bool operator==(const SColumnMapping& other) const { return fields == other.fields; }
    bool operator!=(const SColumnMapping& other) const { return !(*this == other); }
};

// Where the columns of an import came from.
enum class EColumnSource
{
    Position,   // file column k holds table column k+1, as Export writes them
    Titles,     // the header's titles named them
    Given,      // the user chose them (the import dialog, --columns)
    Remembered, // the user chose them for an earlier file with the same header
};

// A column that --columns names: by its header text (compared as titles are) or its number from 1.
struct SNamedColumn
{
    EPluField field;
    QString column;
};

namespace ColumnMapping {

// Header titles that name at least this many of the layout's fields decide the columns.
constexpr int kTitlesThatDecide = 2;

// File column k holds table column k+1 of the layout, for the first fileColumns columns.
SColumnMapping ByPosition(EPluMode mode, ELimitMode limits, int fileColumns);
// The fields the header's titles name; a field already named by a column to the left is not taken again.
SColumnMapping ByTitles(const QStringList& header, EPluMode mode);
// Whether every column that the mapping reads holds the same field in the other one.
bool Agrees(const SColumnMapping& mapping, const SColumnMapping& other);
// The limits a counting table needs for the mapping: on exactly when it brings Hi or Lo.
ELimitMode LimitsFor(const SColumnMapping& mapping, EPluMode mode);

// The short names of fields that --columns and the settings use: plu, price, weight, id, name, spec, remark,
// days, qty, hi, lo (price and weight both name the value column).
std::optional<EPluField> FieldOfKey(QStringView key, EPluMode mode);
QString KeyOf(EPluField field, EPluMode mode);
// "plu=Artikelnr,price=3" as named columns; none with *error naming the bad part.
std::optional<std::vector<SNamedColumn>> ParseNamedColumns(const QString& text, EPluMode mode, QString* error);
// The named columns found in the header; none with *error naming the column that is not there. The
// columns not named are not imported.
std::optional<SColumnMapping> ResolveNamedColumns(const std::vector<SNamedColumn>& named, const QStringList& header,
                                                  QString* error);

// A mapping as the settings keep it: the keys by file column, "," between them, empty for not imported.
QString ToText(const SColumnMapping& mapping, EPluMode mode);
std::optional<SColumnMapping> FromText(const QString& text, EPluMode mode);

} // namespace ColumnMapping
