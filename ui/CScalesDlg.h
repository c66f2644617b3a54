#pragma once

#include "download/NamedScales.h"
#include "serial/PortDiscovery.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// The Setting menu's "Scales…" dialog: the shop's scales, each with its name, port, baud rate and encoding, and
// whether the download to the ticked scales loads it. The ports the system lists are offered by name; a device path
// or a tcp:// address can be typed. The list is kept only when every scale can be loaded: each named once, each on a
// port of its own.
class CScalesDlg : public QDialog
{
    Q_OBJECT

public:
    enum EColumn
    {
        kNameColumn, // with the tick
        kPortColumn,
        kBaudColumn,
        kEncodingColumn,
        kColumnCount
    };

    CScalesDlg(const NamedScaleList& scales, const PortDiscovery::PortList& ports, QWidget* parent = nullptr);

    NamedScaleList Values() const;
    // Adds a scale at the end, on the first listed port no other scale uses, and starts editing its name.
    void AddScale();
    // Removes the selected scales.
    void RemoveSelected();

    QTableWidget& Table() { return *m_table; }
    QPushButton& AddButton() { return *m_add; }
    QPushButton& RemoveButton() { return *m_remove; }
    // What keeps the list from being kept; empty while nothing does.
    QLabel& FaultsLabel() { return *m_faults; }

public Q_SLOTS:
    // Keeps the dialog open, with what is wrong, while the list cannot be kept.
    void accept() override;

private:
    void AppendRow(const SNamedScale& scale);
    SNamedScale ScaleAt(int row) const;

    PortDiscovery::PortList m_ports;
    QTableWidget* m_table = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_faults = nullptr;
};
