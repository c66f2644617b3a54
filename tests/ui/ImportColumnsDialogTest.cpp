// The import dialog: its guesses, a column changed through its selector, Cancel, and the window's use of it.

#include "app/IRelauncher.h"
#include "app/Language.h"
#include "exchange/IImportColumnsDialog.h"
#include "support/PresetFileDialogs.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "ui/CImportColumnsDlg.h"
#include "ui/CTalvexDlg.h"
#include "ui/CommandIds.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kFixtures = QStringLiteral(TALVEX_EXCHANGE_FIXTURES);

QString Fixture(const char* name)
{
    return kFixtures + QLatin1Char('/') + QString::fromLatin1(name);
}

SImportChoice ChoiceFor(const QString& path, EPluMode mode)
{
    SImportChoice choice;
    choice.path = path;
    choice.mode = mode;
    choice.preview = ReadImportPreview(path);
    choice.mapping = GuessColumns(choice.preview, mode);
    choice.decimalComma = choice.preview.decimalComma;
    choice.csvFormat = choice.preview.csvFormat;
    return choice;
}

QStringList ChoiceRow(const CImportColumnsModel& model)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts.append(model.index(CImportColumnsModel::kChoiceRow, column).data().toString());
    return texts;
}

class ImportColumnsDialog : public ::testing::Test
{
protected:
    void SetUp() override { Language::SetLanguageInForce(1033); }
};

TEST_F(ImportColumnsDialog, GuessesFromTitlesAndCells)
{
    const struct
    {
        const char* file;
        EPluMode mode;
        QStringList choices;
    } cases[] = {
        // No title names anything: words, 13-digit numbers, decimals and whole numbers say what they are.
        {"no_header.csv",
         EPluMode::Pricing,
         {QStringLiteral("Goods Name"), QStringLiteral("Goods Id"), QStringLiteral("Unit price"),
          QStringLiteral("PLU No.")}},
        {"no_header.csv",
         EPluMode::Counting,
         {QStringLiteral("Goods Name"), QStringLiteral("Goods Id"), QStringLiteral("Unit weight"),
          QStringLiteral("PLU No.")}},
        // Titles first; the unit's words find no field left for them.
        {"till_fr.xlsx",
         EPluMode::Pricing,
         {QStringLiteral("Goods Name"), QStringLiteral("PLU No."), QStringLiteral("Goods Id"),
          QStringLiteral("Unit price"), QStringLiteral("Not imported")}},
    };
    for (const auto& c : cases) {
        CImportColumnsDlg dialog(ChoiceFor(Fixture(c.file), c.mode));
        EXPECT_EQ(ChoiceRow(dialog.Model()), c.choices) << c.file;
        EXPECT_EQ(dialog.Model().rowCount(), 1 + (QLatin1String(c.file) == QLatin1String("no_header.csv") ? 3 : 4));
    }
}

TEST_F(ImportColumnsDialog, AColumnChangedInItsSelectorMovesTheFieldAndMarksRefusedCells)
{
    CImportColumnsDlg dialog(ChoiceFor(Fixture("no_header.csv"), EPluMode::Pricing));
    dialog.show();
    EXPECT_TRUE(dialog.RefusedLabel().isHidden());

    // The article numbers chosen as the price: the former price column gives the field up.
    auto* selector = qobject_cast<QComboBox*>(dialog.Table().indexWidget(dialog.Model().index(0, 1)));
    ASSERT_NE(selector, nullptr);
    selector->setCurrentIndex(2);
    Q_EMIT selector->activated(2);
    EXPECT_EQ(ChoiceRow(dialog.Model()), QStringList({QStringLiteral("Goods Name"), QStringLiteral("Unit price"),
                                                      QStringLiteral("Not imported"), QStringLiteral("PLU No.")}));
    // A 13-digit price does not fit the record: every row is refused there, before anything is imported.
    EXPECT_TRUE(dialog.Model().index(1, 1).data(CImportColumnsModel::kRefusalRole).isValid());
    EXPECT_FALSE(dialog.Model().index(1, 0).data(CImportColumnsModel::kRefusalRole).isValid());
    EXPECT_FALSE(dialog.RefusedLabel().isHidden());
    EXPECT_TRUE(dialog.RefusedLabel().text().startsWith(QStringLiteral("3 ")))
        << dialog.RefusedLabel().text().toStdString();

    SImportChoice choice;
    dialog.TakeChoice(choice);
    EXPECT_EQ(choice.mapping.FieldOf(1), EPluField::UnitValue);
    EXPECT_EQ(choice.mapping.FieldOf(2), std::nullopt);
    EXPECT_EQ(choice.how, EImportHow::Replace);

    // Another separator reads the file again: with commas the header is one column, and the rows split only at
    // their decimal commas.
    auto* separator = dialog.findChildren<QComboBox*>().value(0);
    for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
        if (box->findData(QChar(QLatin1Char(';'))) >= 0)
            separator = box;
    }
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->currentText(), QStringLiteral(";"));
    separator->setCurrentIndex(separator->findData(QChar(QLatin1Char(','))));
    Q_EMIT separator->activated(separator->currentIndex());
    EXPECT_EQ(dialog.Model().columnCount(), 2);
    dialog.TakeChoice(choice);
    EXPECT_EQ(choice.csvFormat.separator, QLatin1Char(','));

    dialog.Buttons().button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A dialog that answers as a test says, and counts how often it was asked.
class CPresetColumnsDialog final : public IImportColumnsDialog
{
public:
    bool Choose(SImportChoice& choice) override
    {
        ++asked;
        shown = choice;
        return answer ? answer(choice) : false;
    }

    int asked = 0;
    SImportChoice shown;
    std::function<bool(SImportChoice&)> answer;
};

class CNoRelaunch final : public IRelauncher
{
public:
    bool Relaunch(const QString&, const QStringList&) override { return false; }
};

struct SColumnsWindow
{
    CTempSettings settings;
    CScriptedPrompt prompt;
    CNoRelaunch relauncher;
    CPresetFileDialogs files;
    CPresetColumnsDialog columns;
    std::optional<CTalvexDlg> window;

    SColumnsWindow()
    {
        Language::SetLanguageInForce(1033);
        window.emplace(settings.Settings(), prompt, relauncher, QStringList());
        window->SetFileDialogs(&files);
        window->SetImportColumnsDialog(&columns);
        window->Grid().CommitEdit(0, 1, QStringLiteral("205"));
        window->Grid().CommitEdit(0, 2, QStringLiteral("1.00"));
        window->SetUnexportedChanges(0);
    }
};

TEST_F(ImportColumnsDialog, CancelLeavesTheTableAndTitlesThatDecideNeedNoDialog)
{
    SColumnsWindow f;
    CTalvexDlg& window = *f.window;
    f.files.openPath = Fixture("no_header.csv");
    EXPECT_TRUE(window.OnCommand(CommandId::Import));
    EXPECT_EQ(f.columns.asked, 1);
    EXPECT_EQ(window.Grid().RowCount(), 2);
    EXPECT_EQ(window.Grid().CellText(0, 1), QStringLiteral("205"));
    EXPECT_EQ(f.prompt.MessageCount(), 0);

    // The till's titles say where each column is: no dialog, and the summary says what went where.
    f.files.openPath = Fixture("till_de.csv");
    EXPECT_TRUE(window.OnCommand(CommandId::Import));
    EXPECT_EQ(f.columns.asked, 1);
    EXPECT_EQ(window.Grid().CellText(0, 1), QStringLiteral("101"));
    ASSERT_EQ(f.prompt.MessageCount(), 1);
    EXPECT_TRUE(f.prompt.messages.back().text.contains(QStringLiteral("Artikelnr \u2192 PLU No.")))
        << f.prompt.messages.back().text.toStdString();

    // Asked for from Import's menu, the dialog comes whatever the titles say.
    EXPECT_TRUE(window.OnCommand(CommandId::ImportWithColumns));
    EXPECT_EQ(f.columns.asked, 2);
}

TEST_F(ImportColumnsDialog, AChosenUpdateIsRememberedForTheNextFileWithTheSameHeader)
{
    SColumnsWindow f;
    CTalvexDlg& window = *f.window;
    f.columns.answer = [](SImportChoice& choice) {
        choice.how = EImportHow::Update;
        return true;
    };
    f.files.openPath = Fixture("no_header.csv");
    ASSERT_TRUE(window.OnCommand(CommandId::Import));
    // 205 was in the table: its price changes; 101 and 102 are added before the entry row.
    EXPECT_EQ(f.columns.shown.mapping.FieldOf(3), EPluField::PluNo);
    ASSERT_EQ(window.Grid().RowCount(), 4);
    EXPECT_EQ(window.Grid().CellText(0, 1), QStringLiteral("205"));
    EXPECT_EQ(window.Grid().CellText(0, 2), QStringLiteral("12.90"));
    EXPECT_EQ(window.Grid().CellText(0, 4), QStringLiteral("Käse"));
    EXPECT_EQ(window.Grid().CellText(1, 1), QStringLiteral("101"));
    EXPECT_EQ(window.Grid().CellText(3, 1), QString());
    EXPECT_EQ(window.UnexportedChanges(), 1);

    // The same header again: the remembered columns, no dialog; the summary offers to choose again.
    f.prompt.AnswerNext(false);
    window.SetUnexportedChanges(0);
    ASSERT_TRUE(window.OnCommand(CommandId::Import));
    EXPECT_EQ(f.columns.asked, 1);
    EXPECT_EQ(window.Grid().CellText(0, 1), QStringLiteral("101")); // replaced this time
    EXPECT_EQ(window.Grid().CellText(0, 2), QStringLiteral("2.49"));
    ASSERT_GE(f.prompt.QuestionCount(), 1);
    EXPECT_TRUE(f.prompt.messages.back().text.contains(QStringLiteral("Choose other columns")))
        << f.prompt.messages.back().text.toStdString();
}

} // namespace
