#pragma once

#include "plu/CPluRows.h"
#include "plu/PluLayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The working table as it is kept on disk between runs, so that a crash, a kill or a restart loses nothing: its
// layout, every row's texts with its entry flag and Quantity pricing mark, the file it came from and whether it
// holds changes not yet exported. Sr.No. is not kept: it follows the rows' places.
struct SKeptTable
{
    QDateTime savedAt;
    EPluMode pluMode = EPluMode::Counting;
    ELimitMode limitMode = ELimitMode::Off;
    bool unexported = false;
    QString sourceFile; // empty for a table typed from scratch
    std::vector<SPluRow> rows;
};

namespace KeptTable {

// The table as the bytes of a kept file. The same table always gives the same bytes.
QByteArray ToBytes(const SKeptTable& table);
// The table the bytes hold; nothing when they are not a whole kept table (cut short, another file, a newer
// format), with the reason in error.
std::optional<SKeptTable> FromBytes(const QByteArray& bytes, QString* error = nullptr);

// Writes the file whole or not at all: an old kept file stays as it was when the new one cannot be written. False
// with the reason in error.
bool Write(const QString& path, const SKeptTable& table, QString* error = nullptr);
std::optional<SKeptTable> Read(const QString& path, QString* error = nullptr);

} // namespace KeptTable
