/*
 * Backs the import dialog's column table. Each change of a column's field, of the decimal comma or
 * of the preview reruns CheckRows, which passes every preview row through ImportedRow and
 * BuildPluRecord as a download would. It keeps, by row, the file column of the refused cell and
 * the reason, which data() hands out as the tool tip and through kRefusalRole. The choice row
 * trades indexes into m_choices with the view's editor through setData.
 */
#include "exchange/CImportColumnsModel.h"

#include "app/StringTable.h"
#include "download/PluRecord.h"

#include <utility>

CImportColumnsModel::CImportColumnsModel(SImportPreview preview, EPluMode mode, SColumnMapping mapping, QObject* parent)
    : QAbstractTableModel(parent)
    , m_preview(std::move(preview))
    , m_mode(mode)
    , m_mapping(std::move(mapping))
    , m_decimalComma(m_preview.decimalComma)
{
    // One mapping entry per file column: extra entries are dropped and new ones stay empty, that
    // is not imported.
    m_mapping.fields.resize(std::size_t(m_preview.ColumnCount()));
    // Index 0 is the empty choice; the layout's fields follow in order, without SrNo, taken with
    // limits On whatever the mapping's limits are.
    m_choices.emplace_back();
    for (const SPluField& field : PluLayout::Fields(mode, ELimitMode::On)) {
        if (field.field != EPluField::SrNo)
            m_choices.emplace_back(field.field);
    }
    CheckRows();
}

QStringList CImportColumnsModel::ChoiceTitles() const
{
    QStringList titles;
    const std::vector<SPluField>& fields = PluLayout::Fields(m_mode, ELimitMode::On);
    for (const std::optional<EPluField>& choice : m_choices) {
        titles.append(
            choice ? LoadString(fields[std::size_t(PluLayout::ColumnOf(m_mode, ELimitMode::On, *choice))].titleId)
                   : LoadString(StringId::ImportNotImported));
    }
    return titles;
}

void CImportColumnsModel::SetField(int fileColumn, std::optional<EPluField> field)
{
    if (fileColumn < 0 || fileColumn >= int(m_mapping.fields.size()))
        return;
    if (field) {
        const int earlier = m_mapping.FileColumnOf(*field);
        // A field belongs to one file column at most, so the column that held it loses it, unless
        // it is this one.
        if (earlier >= 0 && earlier != fileColumn)
            m_mapping.fields[std::size_t(earlier)].reset();
    }
    m_mapping.fields[std::size_t(fileColumn)] = field;
    CheckRows();
    // The whole table changes: another column's choice may have been cleared, and any row's
    // refusal may move.
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void CImportColumnsModel::SetDecimalComma(bool decimalComma)
{
    m_decimalComma = decimalComma;
    CheckRows();
    // From row 1: the choice row does not depend on the decimal comma.
    Q_EMIT dataChanged(index(1, 0), index(rowCount() - 1, columnCount() - 1));
}

void CImportColumnsModel::SetPreview(SImportPreview preview)
{
    beginResetModel();
    m_preview = std::move(preview);
    // Choices stay with their column index; columns the new preview lacks lose theirs.
    m_mapping.fields.resize(std::size_t(m_preview.ColumnCount()));
    CheckRows();
    endResetModel();
}

int CImportColumnsModel::RefusedRows() const
{
    int refused = 0;
    for (const auto& refusal : m_refusals)
        refused += refusal.first >= 0 ? 1 : 0;
    return refused;
}

ELimitMode CImportColumnsModel::Limits() const
{
    return ColumnMapping::LimitsFor(m_mapping, m_mode);
}

void CImportColumnsModel::CheckRows()
{
    const ELimitMode limits = Limits();
    // Every row starts as passing (-1); only rejected rows get an entry below.
    m_refusals.assign(m_preview.rows.size(), {-1, QString()});
    for (std::size_t row = 0; row < m_preview.rows.size(); ++row) {
        const SPluRow imported = ImportedRow(m_preview.rows[row], m_mapping, m_mode, limits, m_decimalComma);
        QVector<QString> texts(PluLayout::ColumnCount(m_mode, limits));
        for (int column = 1; column < texts.size(); ++column)
            texts[column] = imported.cells[column];
        const SPluRecord record = BuildPluRecord(texts, m_mode, limits, 0);
        if (!record.IsRejected())
            continue;
        const std::vector<SPluField>& fields = PluLayout::Fields(m_mode, limits);
        // The refusal is marked in the file column that holds the refused layout field. A
        // rejection without a column, or on a field no file column holds, lands on file column 0,
        // so the row still counts in RefusedRows.
        const int fileColumn =
            record.column >= 0 ? m_mapping.FileColumnOf(fields[std::size_t(record.column)].field) : -1;
        m_refusals[row] = {std::max(fileColumn, 0), record.reason};
    }
}

int CImportColumnsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + int(m_preview.rows.size());
}

int CImportColumnsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_mapping.fields.size());
}

QVariant CImportColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (index.row() == kChoiceRow) {
        const std::optional<EPluField> field = m_mapping.FieldOf(index.column());
        // The field's index in m_choices; a field not among them gives m_choices.size(), for which
        // ChoiceTitles().value() returns an empty title.
        const int choice = int(std::find(m_choices.begin(), m_choices.end(), field) - m_choices.begin());
        if (role == Qt::EditRole)
            return choice;
        if (role == Qt::DisplayRole)
            return ChoiceTitles().value(choice);
        return QVariant();
    }
    // Preview rows sit one below their table row.
    const int row = index.row() - 1;
    const auto& refusal = m_refusals[std::size_t(row)];
    const bool refused = refusal.first == index.column();
    switch (role) {
    case Qt::DisplayRole: return m_preview.CellText(row, index.column());
    case Qt::ToolTipRole:
    case kRefusalRole: return refused ? QVariant(refusal.second) : QVariant();
    default: return QVariant();
    }
}

bool CImportColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() != kChoiceRow || role != Qt::EditRole)
        return false;
    const int choice = value.toInt();
    if (choice < 0 || choice >= int(m_choices.size()))
        return false;
    SetField(index.column(), m_choices[std::size_t(choice)]);
    return true;
}

QVariant CImportColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section == kChoiceRow ? QVariant() : QVariant(section);
    const QString title = m_preview.header.value(section).trimmed();
    // A blank header cell is named by its column counted from 1: section 2 shows as column 3.
    return title.isEmpty() ? LoadString(StringId::ImportColumnNumber).arg(section + 1) : title;
}

Qt::ItemFlags CImportColumnsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return index.row() == kChoiceRow ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
}
