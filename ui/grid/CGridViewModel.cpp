/*
 * Answers Qt's background and foreground roles with QColor values built from the core model's
 * packed colours; every other role passes through to CGridModel unchanged.
 */
#include "ui/grid/CGridViewModel.h"

#include <QColor>

namespace {

QColor ToColor(quint32 packed)
{
    return QColor(RedOf(packed), GreenOf(packed), BlueOf(packed));
}

// The tint of a cell that will not reach the scale as typed.
QColor MarkTint(ECellMark mark)
{
    switch (mark) {
    case ECellMark::Rejected: return QColor(255, 170, 170);
    case ECellMark::Repeated: return QColor(255, 204, 140);
    case ECellMark::Warning: return QColor(255, 236, 150);
    }
    // A mark outside the three cases gives a default-constructed, invalid QColor.
    return QColor();
}

} // namespace

QVariant CGridViewModel::data(const QModelIndex& index, int role) const
{
    // A mark is looked up before the row's background, so a marked cell in a coloured row shows
    // the mark's tint rather than the row's colour.
    if (role == Qt::BackgroundRole) {
        const QVariant mark = CGridModel::data(index, CellMarkRole);
        if (mark.isValid())
            return MarkTint(ECellMark(mark.toInt()));
        const QVariant packed = CGridModel::data(index, RowBackgroundColorRole);
        return packed.isValid() ? QVariant(ToColor(packed.toUInt())) : QVariant();
    }
    if (role == Qt::ForegroundRole) {
        const QVariant packed = CGridModel::data(index, RowTextColorRole);
        return packed.isValid() ? QVariant(ToColor(packed.toUInt())) : QVariant();
    }
    return CGridModel::data(index, role);
}
