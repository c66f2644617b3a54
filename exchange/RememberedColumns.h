#pragma once

#include "exchange/ColumnMapping.h"

#include <QStringList>

#include <optional>

class CSettings;

// The columns the user chose for files with a header, kept in the settings so that the next file with the
// same header (compared as titles are) is imported with them directly.
namespace RememberedColumns {

// The headers kept at most; the one chosen longest ago goes first.
constexpr int kMost = 50;

std::optional<SColumnMapping> Find(const CSettings& settings, const QStringList& header, EPluMode mode);
void Remember(CSettings& settings, const QStringList& header, EPluMode mode, const SColumnMapping& mapping);

} // namespace RememberedColumns
