/*
 * Lets the user match the columns of an import file to fields, over a preview of its rows, before
 * the import runs. The constructor builds a table over a CImportColumnsModel made from the
 * caller's SImportChoice, and OpenSelectors puts a persistent combo box, from
 * CColumnChoiceDelegate, in every cell of the choice row. Each pick is committed at once, and the
 * model's dataChanged signal makes ShowRefusals recount the refused rows. For text files, a new
 * separator or encoding makes ReadAgain read the file again, swap the preview and rebuild the
 * selectors. CImportColumnsDialogs::Choose runs the dialog modally and copies the result back
 * through TakeChoice only when the user accepts.
 */
#include "ui/CImportColumnsDlg.h"

#include "app/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The colour of a cell that a download would refuse, as the grid marks its cells.
const QColor kRefusedColor(255, 200, 200);

// Row 0 edits its cells with a selector of the model's choices; the cells below are tinted where refused.
class CColumnChoiceDelegate final : public QStyledItemDelegate
{
public:
    CColumnChoiceDelegate(const CImportColumnsModel& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    // Only cells in kChoiceRow get a combo box listing the model's choice titles. Edit triggers
    // are off, so only the persistent editors that OpenSelectors opens ever appear. A persistent
    // editor never closes, so without the activated connection a pick would never reach the model.
    // The const_cast is needed because createEditor is const while commitData is a non-const
    // signal.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() != CImportColumnsModel::kChoiceRow)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* selector = new QComboBox(parent);
        selector->addItems(m_model.ChoiceTitles());
        // The choice counts at once, so that the marks below follow it.
        connect(selector, &QComboBox::activated, this,
                [this, selector] { Q_EMIT const_cast<CColumnChoiceDelegate*>(this)->commitData(selector); });
        return selector;
    }

    // The EditRole value of a choice cell is an index into ChoiceTitles, so the combo box shows
    // the column's current choice.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* selector = qobject_cast<QComboBox*>(editor))
            selector->setCurrentIndex(index.data(Qt::EditRole).toInt());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    // Stores the picked index as EditRole. The dialog listens for dataChanged on this model to
    // refresh its count of refused rows.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* selector = qobject_cast<QComboBox*>(editor))
            model->setData(index, selector->currentIndex(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // Any valid value in kRefusalRole tints the cell. The value itself is not read here, only
    // whether it is present.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(CImportColumnsModel::kRefusalRole).isValid())
            option->backgroundBrush = kRefusedColor;
    }

private:
    const CImportColumnsModel& m_model;
};

} // namespace

CImportColumnsDlg::CImportColumnsDlg(const SImportChoice& choice, QWidget* parent)
    : QDialog(parent)
    , m_model(choice.preview, choice.mode, choice.mapping)
    , m_path(choice.path)
{
    // Only the file name goes into the title, not its folder.
    setWindowTitle(LoadString(StringId::ImportColumnsTitle).arg(QFileInfo(choice.path).fileName()));
    auto* layout = new QVBoxLayout(this);
    auto* explanation =
        new QLabel(LoadString(StringId::ImportColumnsExplained).arg(int(choice.preview.rows.size())), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    m_table = new QTableView(this);
    m_table->setModel(&m_model);
    m_table->setItemDelegate(new CColumnChoiceDelegate(m_model, m_table));
    // With no edit triggers and no selection, clicks and typing never start an edit. The choice
    // row's selectors are the table's only controls.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    OpenSelectors();
    layout->addWidget(m_table, 1);

    m_refused = new QLabel(this);
    layout->addWidget(m_refused);

    auto* options = new QHBoxLayout;
    // The separator, encoding and decimal-comma controls exist only for text previews. TakeChoice
    // checks m_encoding before it reads the format, and ReadAgain is reached only through these
    // controls.
    if (choice.preview.text) {
        options->addWidget(new QLabel(LoadString(StringId::ImportSeparator), this));
        m_separator = new QComboBox(this);
        for (const QChar separator : CsvSeparators())
            m_separator->addItem(separator == QLatin1Char('\t') ? QStringLiteral("Tab") : QString(separator),
                                 separator);
        // A separator that is not in CsvSeparators gives index -1, which leaves the selector
        // empty.
        m_separator->setCurrentIndex(m_separator->findData(choice.csvFormat.separator));
        options->addWidget(m_separator);
        options->addWidget(new QLabel(LoadString(StringId::Encoding), this));
        m_encoding = new QComboBox(this);
        for (const SCsvCodePage& codePage : CsvCodePages())
            m_encoding->addItem(QString::fromLatin1(codePage.name), codePage.codePage);
        m_encoding->setCurrentIndex(m_encoding->findData(choice.csvFormat.codePage));
        options->addWidget(m_encoding);
        // These connect to activated rather than currentIndexChanged, so setting the indexes above
        // does not start a second read. Only the user's picks do.
        connect(m_separator, &QComboBox::activated, this, [this] { ReadAgain(); });
        connect(m_encoding, &QComboBox::activated, this, [this] { ReadAgain(); });
        m_decimalComma = new QCheckBox(LoadString(StringId::ImportDecimalComma), this);
        m_decimalComma->setChecked(choice.decimalComma);
        // The decimal comma only changes how the model reads the values it already has, so the
        // file is not read again.
        connect(m_decimalComma, &QCheckBox::toggled, this, [this](bool on) { m_model.SetDecimalComma(on); });
        options->addWidget(m_decimalComma);
    }
    options->addStretch();
    layout->addLayout(options);

    auto* replace = new QRadioButton(LoadString(StringId::ImportReplace), this);
    m_update = new QRadioButton(LoadString(StringId::ImportUpdate), this);
    (choice.how == EImportHow::Update ? m_update : replace)->setChecked(true);
    layout->addWidget(replace);
    layout->addWidget(m_update);
    m_remember = new QCheckBox(LoadString(StringId::ImportRemember), this);
    m_remember->setChecked(choice.remember);
    layout->addWidget(m_remember);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);

    // Every change in the model, for example each selector pick, refreshes the refused-rows line.
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this] { ShowRefusals(); });
    ShowRefusals();
    resize(760, 520);
}

// Persistent editors belong to model indexes, so after SetPreview they are opened again for every
// column of the new preview. The column widths are then fitted to the new contents.
void CImportColumnsDlg::OpenSelectors()
{
    for (int column = 0; column < m_model.columnCount(); ++column)
        m_table->openPersistentEditor(m_model.index(CImportColumnsModel::kChoiceRow, column));
    m_table->resizeColumnsToContents();
}

void CImportColumnsDlg::ReadAgain()
{
    // The format is built the same way as in TakeChoice: the code page from the encoding box, then
    // the separator character.
    const SCsvFormat format{m_encoding->currentData().toInt(), m_separator->currentData().toChar()};
    SImportPreview preview = ReadImportPreview(m_path, format);
    if (!preview.ok)
        return; // the file went meanwhile: Import names it when it reads the file
    m_model.SetPreview(std::move(preview));
    OpenSelectors();
    ShowRefusals();
}

// The label is hidden when no row is refused. For example, 3 refused rows show ImportRowsRefused
// filled with 3.
void CImportColumnsDlg::ShowRefusals()
{
    const int refused = m_model.RefusedRows();
    m_refused->setText(refused > 0 ? LoadString(StringId::ImportRowsRefused).arg(refused) : QString());
    m_refused->setVisible(refused > 0);
}

// Copies the mapping, decimal comma, import method and remember flag into choice. The CSV format
// is copied only for text files. Every other field keeps the caller's value.
void CImportColumnsDlg::TakeChoice(SImportChoice& choice) const
{
    choice.mapping = m_model.Mapping();
    choice.decimalComma = m_model.DecimalComma();
    if (m_encoding)
        choice.csvFormat = {m_encoding->currentData().toInt(), m_separator->currentData().toChar()};
    choice.how = m_update->isChecked() ? EImportHow::Update : EImportHow::Replace;
    choice.remember = m_remember->isChecked();
}

// Returns false on Cancel and leaves choice untouched, because TakeChoice runs only after the
// dialog is accepted.
bool CImportColumnsDialogs::Choose(SImportChoice& choice)
{
    CImportColumnsDlg dialog(choice, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.TakeChoice(choice);
    return true;
}
