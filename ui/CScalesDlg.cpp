/*
 * Edits the list of named scales in a table whose rows each hold a tickable name cell and three
 * combo boxes, for the port, the baud rate and the encoding. The constructor adds one row per
 * given scale through AppendRow, and Values reads every row back through ScaleAt. While the dialog
 * is open the widgets hold the state, not a separate list. AddScale and RemoveSelected change the
 * rows in place. accept checks the rows as read back and closes only when no fault is found;
 * otherwise it shows the faults under the table.
 */
#include "ui/CScalesDlg.h"

#include "app/MenuText.h"
#include "app/StringTable.h"
#include "download/LineChoices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Builds a choice list the user cannot type into, holding the given items and starting on the
// given index.
QComboBox* FixedChoices(const QStringList& items, int current)
{
    auto* box = new QComboBox;
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

} // namespace

CScalesDlg::CScalesDlg(const NamedScaleList& scales, const PortDiscovery::PortList& ports, QWidget* parent)
    : QDialog(parent)
    , m_ports(ports)
{
    setWindowTitle(TextWithoutMnemonic(LoadString(StringId::ScalesMenu)));

    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setHorizontalHeaderLabels({LoadString(StringId::ScaleName), LoadString(StringId::ScalePort),
                                        LoadString(StringId::ScaleBaudRate), LoadString(StringId::Encoding)});
    // Only the port column takes the spare width when the dialog grows; the other columns keep the
    // content widths measured below.
    m_table->horizontalHeader()->setSectionResizeMode(kPortColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows appear in the order of the given list, and Values returns them in that same order.
    for (const SNamedScale& scale : scales)
        AppendRow(scale);
    m_table->resizeColumnsToContents();
    // Content widths are measured first. The name column is then held to at least 180 pixels, so a
    // short or empty name still leaves room to type.
    m_table->setColumnWidth(kNameColumn, std::max(m_table->columnWidth(kNameColumn), 180));

    m_add = new QPushButton(LoadString(StringId::ScaleAdd), this);
    m_remove = new QPushButton(LoadString(StringId::ScaleRemove), this);
    connect(m_add, &QPushButton::clicked, this, &CScalesDlg::AddScale);
    connect(m_remove, &QPushButton::clicked, this, &CScalesDlg::RemoveSelected);

    m_faults = new QLabel(this);
    m_faults->setWordWrap(true);
    m_faults->setStyleSheet(QStringLiteral("color: #b00000"));
    m_faults->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through the overridden accept, which can keep the dialog open; Cancel closes it
    // without any check.
    connect(buttons, &QDialogButtonBox::accepted, this, &CScalesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_add);
    rowButtons->addWidget(m_remove);
    rowButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(rowButtons);
    layout->addWidget(m_faults);
    layout->addWidget(buttons);
    resize(720, 320);
}

void CScalesDlg::AppendRow(const SNamedScale& scale)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);

    // The name is a cell of its own, so that a click on it selects the scale for Remove.
    auto* name = new QTableWidgetItem(scale.name);
    // Editable so the scale can be renamed in place, and checkable for the tick that ScaleAt reads
    // back as ticked.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    name->setCheckState(scale.ticked ? Qt::Checked : Qt::Unchecked);
    m_table->setItem(row, kNameColumn, name);

    // The listed ports by their labels, each standing for its stable name; anything else is typed as it is meant.
    auto* port = new QComboBox;
    port->setEditable(true);
    // NoInsert keeps typed text from becoming an item, so the items stay index for index with
    // m_ports and their data stays the stable names.
    port->setInsertPolicy(QComboBox::NoInsert);
    for (const PortDiscovery::SPortEntry& entry : m_ports)
        port->addItem(entry.label, PortDiscovery::StableNameOf(entry));
    // The stored port is looked up among the stable names in the item data, not among the labels.
    // A miss sets index -1, which empties an editable box's text, so the stored text is written
    // back after it. For example, a device path that is not in m_ports shows as typed text.
    const int listed = port->findData(scale.port);
    port->setCurrentIndex(listed);
    if (listed < 0)
        port->setEditText(scale.port);
    m_table->setCellWidget(row, kPortColumn, port);

    const QStringList baudRates = LineChoices::BaudRates();
    m_table->setCellWidget(
        row, kBaudColumn,
        FixedChoices(baudRates, std::max(0, int(baudRates.indexOf(QString::number(scale.baudRate))))));
    m_table->setCellWidget(row, kEncodingColumn, FixedChoices(LineChoices::Encodings(), scale.encodingIndex));
}

SNamedScale CScalesDlg::ScaleAt(int row) const
{
    SNamedScale scale;
    const QTableWidgetItem* name = m_table->item(row, kNameColumn);
    // Surrounding spaces are dropped from the name before it is returned.
    scale.name = name->text().trimmed();
    scale.ticked = name->checkState() == Qt::Checked;
    const auto* port = static_cast<QComboBox*>(m_table->cellWidget(row, kPortColumn));
    // Text that equals a listed label maps back to that item's stable name, whether the user
    // picked it or typed it. Any other text is kept as typed, trimmed. The baud rate is parsed
    // from the shown text, and the encoding is kept as its index.
    const int listed = port->findText(port->currentText());
    scale.port = listed >= 0 ? port->itemData(listed).toString() : port->currentText().trimmed();
    scale.baudRate = static_cast<QComboBox*>(m_table->cellWidget(row, kBaudColumn))->currentText().toInt();
    scale.encodingIndex = static_cast<QComboBox*>(m_table->cellWidget(row, kEncodingColumn))->currentIndex();
    return scale;
}

NamedScaleList CScalesDlg::Values() const
{
    NamedScaleList scales;
    for (int row = 0; row < m_table->rowCount(); ++row)
        scales.append(ScaleAt(row));
    return scales;
}

void CScalesDlg::AddScale()
{
    // Reads the current rows, including edits not yet accepted, so a port just typed into another
    // row counts as used.
    const NamedScaleList scales = Values();
    SNamedScale scale;
    for (const PortDiscovery::SPortEntry& entry : m_ports) {
        const QString port = PortDiscovery::StableNameOf(entry);
        // Takes the first listed port that no row uses. Example: with ports A and B and one row on
        // A, the new row gets B. When every listed port is taken, the new row keeps the port of a
        // default SNamedScale.
        if (std::none_of(scales.begin(), scales.end(), [&port](const SNamedScale& s) { return s.port == port; })) {
            scale.port = port;
            break;
        }
    }
    AppendRow(scale);
    const int row = m_table->rowCount() - 1;
    // Selecting the name cell and opening its editor lets the user type the new scale's name at
    // once.
    m_table->setCurrentCell(row, kNameColumn);
    m_table->editItem(m_table->item(row, kNameColumn));
}

void CScalesDlg::RemoveSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    // Rows are removed from the bottom up, so each removal leaves the indices still to remove in
    // place. Removing rows 1 and 3 in ascending order would delete the row that was 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows)
        m_table->removeRow(row);
}

void CScalesDlg::accept()
{
    // The faults come from what the table shows now, so fixing a row and pressing OK again checks
    // it anew.
    const QStringList faults = NamedScales::Faults(Values());
    m_faults->setText(faults.join(QLatin1Char('\n')));
    m_faults->setVisible(!faults.isEmpty());
    // Only a list without faults closes the dialog as accepted; otherwise the label shows one
    // fault per line.
    if (faults.isEmpty())
        QDialog::accept();
}
