#pragma once

#include "grid/CGridModel.h"

// The grid model as the view shows it: the row's colours and a cell mark's tint answer Qt's background
// and foreground roles as colours, which the core model (without the toolkit's painting types) keeps packed.
class CGridViewModel : public CGridModel
{
    Q_OBJECT

public:
    using CGridModel::CGridModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
