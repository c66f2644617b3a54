/*
 * Turns a kept table into a byte image with a format number and back, and moves that image to and
 * from a file. ToBytes writes a header, then each row's flag byte, cell count and texts, then the
 * mark again. FromBytes reads them in the same order and refuses the image at the first header,
 * count or end that does not match. Write and Read only carry these bytes between memory and disk.
 */
#include "plu/KeptTable.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr quint32 kMagic = 0x54564b54; // "TVKT"
constexpr quint32 kFormat = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
constexpr quint8 kEntryFlag = 1;
constexpr quint8 kCheckedFlag = 2;
// Far more than any table the program reads; a count beyond it is a damaged file, not a reason to allocate.
constexpr quint32 kMostRows = 10'000'000;
// A row claiming more cells than this is treated as damage before any texts are sized for it.
constexpr quint32 kMostCells = 64;

} // namespace

namespace KeptTable {

QByteArray ToBytes(const SKeptTable& table)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kFormat << qint64(table.savedAt.toMSecsSinceEpoch()) << qint32(table.pluMode)
        << qint32(table.limitMode) << quint8(table.unexported ? 1 : 0) << table.sourceFile
        << quint32(table.rows.size());
    for (const SPluRow& row : table.rows) {
        // Both booleans share one byte; FromBytes tests each bit on its own, so any other set bits
        // are ignored.
        const quint8 flags = (row.entry ? kEntryFlag : 0) | (row.checked ? kCheckedFlag : 0);
        const int cells = row.cells.size();
        out << flags << quint32(cells);
        for (int column = 0; column < cells; ++column)
            out << row.cells[column];
    }
    // The end mark tells a whole file from one cut short after its last complete row.
    out << kMagic;
    return bytes;
}

std::optional<SKeptTable> FromBytes(const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const char* reason) -> std::optional<SKeptTable> {
        if (error)
            *error = QString::fromLatin1(reason);
        return std::nullopt;
    };
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint32 format = 0;
    in >> magic >> format;
    // The mark is tested before the format, so empty or foreign bytes read as not a kept table
    // rather than as another version.
    if (magic != kMagic)
        return fail("not a kept table");
    if (format != kFormat)
        return fail("kept by another version of the program");
    SKeptTable table;
    qint64 savedAt = 0;
    qint32 pluMode = 0;
    qint32 limitMode = 0;
    quint8 unexported = 0;
    quint32 rowCount = 0;
    in >> savedAt >> pluMode >> limitMode >> unexported >> table.sourceFile >> rowCount;
    // Testing the count here keeps a damaged count above kMostRows from reaching reserve.
    if (in.status() != QDataStream::Ok || rowCount > kMostRows)
        return fail("damaged");
    table.savedAt = QDateTime::fromMSecsSinceEpoch(savedAt);
    // Mode numbers pass through the layout's setting mapping: any value but 0 reads as Counting,
    // and any but 1 as limits Off.
    table.pluMode = PluLayout::PluModeFromSetting(pluMode);
    table.limitMode = PluLayout::LimitModeFromSetting(limitMode);
    table.unexported = unexported != 0;
    table.rows.reserve(rowCount);
    QVector<QString> texts;
    for (quint32 row = 0; row < rowCount; ++row) {
        quint8 flags = 0;
        quint32 cells = 0;
        in >> flags >> cells;
        if (in.status() != QDataStream::Ok || cells > kMostCells)
            return fail("damaged");
        // One buffer serves every row, and the texts are not checked one by one: once a read
        // fails, the stream keeps its failed status and the end check below catches it.
        texts.resize(int(cells));
        for (QString& text : texts)
            in >> text;
        SPluRow& kept = table.rows.emplace_back();
        kept.cells = texts;
        kept.entry = (flags & kEntryFlag) != 0;
        kept.checked = (flags & kCheckedFlag) != 0;
    }
    in >> magic;
    // Refuses a read that failed anywhere, a wrong or missing end mark, and any bytes left after
    // it.
    if (in.status() != QDataStream::Ok || magic != kMagic || !in.atEnd())
        return fail("cut short");
    return table;
}

bool Write(const QString& path, const SKeptTable& table, QString* error)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only in commit; when open or write fails, commit is skipped
    // and the partial file is discarded as file goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToBytes(table)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<SKeptTable> Read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return FromBytes(file.readAll(), error);
}

} // namespace KeptTable
