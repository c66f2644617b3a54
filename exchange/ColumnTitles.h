#pragma once

#include "plu/PluLayout.h"

#include <QString>
#include <QStringView>

#include <optional>

// The titles by which a file's header row names the table's columns.
namespace ColumnTitles {

// A title as titles are compared: letters and digits only, accents dropped, in one case
// ("Art.-Nr." -> "artnr", "Désignation" -> "designation", "Expiration(Days)" -> "expirationdays").
QString Normalized(QStringView title);

// The field a header title names in the layout: a column title of the table in any of the program's
// languages first (so the program's own exports read back as written), then the titles that till and
// merchandise systems use for the same data. None when the title names no field the layout has; Sr.No. is
// never read from a file. Counting's Hi and Lo count as the layout's, whether or not the limits are on.
std::optional<EPluField> FieldOfTitle(QStringView title, EPluMode mode);

} // namespace ColumnTitles
