#pragma once

#include <QString>

class CPluTable;

// Writes the table as comma-separated UTF-8 text with a byte order mark (so that spreadsheet programs and
// till systems take it for UTF-8), the columns Export writes, header first; a field with a comma, a quote
// or a line break is quoted. Written as CReplacingFile writes: the old file stays until the new one is
// complete. False with the reason on failure.
bool WriteTableAsCsv(const CPluTable& table, const QString& path, QString* reason);
