#pragma once

#include "exchange/CImportColumnsModel.h"
#include "exchange/IImportColumnsDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QTableView;

// The import dialog: the file's first rows under a selector per column, the decimal comma, replace or
// update, and whether to remember the columns. What it shows comes from CImportColumnsModel.
class CImportColumnsDlg : public QDialog
{
    Q_OBJECT

public:
    CImportColumnsDlg(const SImportChoice& choice, QWidget* parent = nullptr);

    CImportColumnsModel& Model() { return m_model; }
    QTableView& Table() { return *m_table; }
    QLabel& RefusedLabel() { return *m_refused; }
    QDialogButtonBox& Buttons() { return *m_buttons; }
    // The user's choice, once the dialog was accepted.
    void TakeChoice(SImportChoice& choice) const;

private:
    void ShowRefusals();
    void OpenSelectors();
    // Reads the file again with the code page and separator the selectors show.
    void ReadAgain();

    CImportColumnsModel m_model;
    QTableView* m_table = nullptr;
    QLabel* m_refused = nullptr;
    QString m_path;
    QComboBox* m_separator = nullptr;
    QComboBox* m_encoding = nullptr;
    QCheckBox* m_decimalComma = nullptr;
    QRadioButton* m_update = nullptr;
    QCheckBox* m_remember = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// The window's answer to IImportColumnsDialog: shows CImportColumnsDlg modally.
class CImportColumnsDialogs final : public IImportColumnsDialog
{
public:
    explicit CImportColumnsDialogs(QWidget* parent)
        : m_parent(parent)
    {
    }
    bool Choose(SImportChoice& choice) override;

private:
    QWidget* m_parent;
};
