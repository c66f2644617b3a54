#pragma once

#include "exchange/ImportPreview.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>
#include <vector>

// The import dialog's table: row 0 holds each file column's choice (a field of the layout or not imported),
// the rows below the file's first rows. A cell that the download would refuse once imported carries the
// reason, so that the view can mark it before anything is imported.
class CImportColumnsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The role of a cell's refusal: the reason, or an invalid value when the cell is fine.
    static constexpr int kRefusalRole = Qt::UserRole + 1;
    static constexpr int kChoiceRow = 0;

    CImportColumnsModel(SImportPreview preview, EPluMode mode, SColumnMapping mapping, QObject* parent = nullptr);

    // The fields a column can be given, "not imported" first, with their titles in the language in force.
    const std::vector<std::optional<EPluField>>& Choices() const { return m_choices; }
    QStringList ChoiceTitles() const;

    const SColumnMapping& Mapping() const { return m_mapping; }
    // Gives the file column the field; a column that had it before gives it up.
    void SetField(int fileColumn, std::optional<EPluField> field);
    bool DecimalComma() const { return m_decimalComma; }
    void SetDecimalComma(bool decimalComma);
    const SImportPreview& Preview() const { return m_preview; }
    // The same file read again (another code page or separator): the columns keep their choices.
    void SetPreview(SImportPreview preview);
    // The rows whose cells a download would refuse.
    int RefusedRows() const;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The refusals of the preview's rows, found anew after every change.
    void CheckRows();
    ELimitMode Limits() const;

    SImportPreview m_preview;
    EPluMode m_mode;
    SColumnMapping m_mapping;
    bool m_decimalComma;
    std::vector<std::optional<EPluField>> m_choices;
    // By preview row: the file column of the refused cell (-1 for none) and the reason.
    std::vector<std::pair<int, QString>> m_refusals;
};
