// Editing the PLU table in the window as in a spreadsheet: the keys, undo and redo of every change to the
// rows, deleting and inserting rows, find and the marks.

#include "app/IRelauncher.h"
#include "app/StringTable.h"
#include "support/PresetFileDialogs.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "ui/CTalvexDlg.h"
#include "ui/CommandIds.h"
#include "ui/grid/CGridFindBar.h"
#include "ui/grid/CMFCListCtrlEx.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class CNoRelauncher final : public IRelauncher
{
public:
    // Answers true and starts nothing.
    bool Relaunch(const QString&, const QStringList&) override { return true; }
};

// Grid columns as the tests read them: 0 numbers the rows, 1 holds the PLU No., 2 the price and 3
// the Goods Id.
constexpr int kPluNo = 1;
constexpr int kPrice = 2;
constexpr int kGoodsId = 3;

// The window in the pricing layout with the rows PLU 30, 4, 200 (prices 1,50 / 1,10 / 12) and the entry row.
struct SEditingFixture
{
    CTempSettings settings;
    CScriptedPrompt prompt;
    CNoRelauncher relauncher;
    CPresetFileDialogs dialogs;
    std::optional<CTalvexDlg> window;

    SEditingFixture()
    {
        // PluLayout::SettingOf turns the layout into the stored setting's number, so the window
        // opens in the pricing layout.
        settings.Settings().WriteInt(ESetting::PluMode, PluLayout::SettingOf(EPluMode::Pricing));
        window.emplace(settings.Settings(), prompt, relauncher, QStringList());
        window->SetFileDialogs(&dialogs);
        window->show();
        window->activateWindow();
        // Key clicks go to QApplication::focusWidget, so the window must be active before any row
        // is typed.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&*window));
        // Each typed row fills the entry row and leaves a new one below, so the table ends with
        // three rows and the entry row.
        for (const auto& [plu, price] : {std::pair{"30", "1,50"}, std::pair{"4", "1,10"}, std::pair{"200", "12"}})
            TypeRow(QString::fromUtf8(plu), QString::fromUtf8(price));
        // Focus goes back to the grid, so a test can send keys to it straight away.
        Grid().setFocus();
    }

    CMFCListCtrlEx& Grid() { return window->GridView(); }
    CGridModel& Model() { return window->Grid(); }
    QUndoStack& Undo() { return window->UndoStack(); }

    // Keys go where the keyboard's focus is: the grid, then the editor the first key opened.
    static void TypeKeys(const QString& text)
    {
        // The focus widget is looked up again for every character, since it changes after the
        // first key.
        for (const QChar key : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
    }

    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Types into the entry row through its editors, as the user does: PLU No., Tab, price, Enter.
    void TypeRow(const QString& plu, const QString& price)
    {
        Grid().setFocus();
        // The entry row is the last row, so RowCount() - 1 is where a new PLU goes.
        Grid().SelectCell(Model().RowCount() - 1, kPluNo);
        TypeKeys(plu);
        Key(Qt::Key_Tab);
        TypeKeys(price);
        Key(Qt::Key_Return);
    }

    // Reads the model's texts with the entry row included, so every list below ends with the entry
    // row's cell.
    QStringList Column(int column)
    {
        QStringList texts;
        for (int row = 0; row < Model().RowCount(); ++row)
            texts << Model().CellText(row, column);
        return texts;
    }

    QStringList Plus() { return Column(kPluNo); }
};

QStringList List(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

TEST(GridEditing, TypingRowsWithTabAndEnterFillsTheTableDownwards)
{
    SEditingFixture f;
    EXPECT_EQ(f.Plus(), List({"30", "4", "200", ""}));
    EXPECT_EQ(f.Column(kPrice), List({"1,50", "1,10", "12", ""}));
    // Column 0 numbers the rows from 1, the entry row too.
    EXPECT_EQ(f.Column(0), List({"1", "2", "3", "4"}));
    // Enter after the price went down to the new entry row, where the next PLU is typed.
    EXPECT_EQ(f.Grid().currentIndex(), f.Model().index(3, kPrice));

    // Changing prices one below the other: type, Enter, type, Enter.
    f.Grid().SelectCell(0, kPrice);
    // Enter commits and moves down one row in the same column, so each price lands below the last;
    // after the second Enter the current cell is row 2's price.
    for (const char* price : {"2", "3"}) {
        f.TypeKeys(QString::fromUtf8(price));
        f.Key(Qt::Key_Return);
    }
    EXPECT_EQ(f.Column(kPrice), List({"2", "3", "12", ""}));
    EXPECT_EQ(f.Grid().currentIndex(), f.Model().index(2, kPrice));
}

TEST(GridEditing, DeleteClearsTheSelectedDataCellsButNotTheNumbers)
{
    SEditingFixture f;
    f.Grid().SelectCell(0, 0);
    // true extends the selection: here from row 0's number to row 1's Goods Id.
    f.Grid().SelectCell(1, kGoodsId, true);
    QTest::keyClick(&f.Grid(), Qt::Key_Delete);
    EXPECT_EQ(f.Plus(), List({"", "", "200", ""}));
    EXPECT_EQ(f.Column(kPrice), List({"", "", "12", ""}));
    EXPECT_EQ(f.Column(0), List({"1", "2", "3", "4"}));
}

TEST(GridEditing, CopyCutAndPasteAnyRangeWithoutTheNumbersUnlessSelected)
{
    SEditingFixture f;
    f.Grid().SelectCell(0, kPluNo);
    f.Grid().SelectCell(1, kPrice, true);
    QTest::keyClick(&f.Grid(), Qt::Key_C, Qt::ControlModifier);
    // Copied cells are tab-separated within a row and CRLF-separated between rows, with no line
    // break after the last row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("30\t1,50\r\n4\t1,10"));

    // Pasted at a PLU No., the copy lands in the same columns.
    f.Grid().SelectCell(2, kPluNo);
    // The two rows overwrite PLU 200 and fill the entry row, and a new entry row follows: four
    // data rows in all.
    QTest::keyClick(&f.Grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Plus(), List({"30", "4", "30", "4", ""}));
    EXPECT_EQ(f.Column(kPrice), List({"1,50", "1,10", "1,50", "1,10", ""}));

    f.Grid().SelectCell(0, kPrice);
    QTest::keyClick(&f.Grid(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1,50"));
    // Cut empties the cell but keeps its row.
    EXPECT_EQ(f.Model().CellText(0, kPrice), QString());

    // With the numbers selected they are copied too.
    f.Grid().SelectCell(1, 0);
    f.Grid().SelectCell(1, kPluNo, true);
    QTest::keyClick(&f.Grid(), Qt::Key_C, Qt::ControlModifier);
    // Selecting from column 0 puts row 1's number "2" in front of its PLU.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2\t4"));
}

TEST(GridEditing, DeletingRowsAsksOnceWithTheCountAndDeletesEverySelectedRow)
{
    struct SCase
    {
        const char* name;
        std::function<void(SEditingFixture&)> trigger;
    };
    const SCase cases[] = {
        {"Delete button", [](SEditingFixture& f) { f.window->OnCommand(CommandId::Delete); }},
        {"Ctrl+minus", [](SEditingFixture& f) { QTest::keyClick(&f.Grid(), Qt::Key_Minus, Qt::ControlModifier); }},
    };
    for (const SCase& c : cases) {
        SEditingFixture f;
        f.Grid().SelectCell(0, kGoodsId);
        // Rows 0 to 2 are all three data rows; only the entry row is outside the selection.
        f.Grid().SelectCell(2, kGoodsId, true);
        // The first question is answered No, so the first trigger must leave all four rows.
        f.prompt.AnswerNext(false);
        c.trigger(f);
        EXPECT_EQ(f.Model().RowCount(), 4) << c.name; // cancelled
        // With no scripted answer left the second question lets the deletion through, leaving only
        // the entry row, numbered 1.
        c.trigger(f);
        EXPECT_EQ(f.Plus(), List({""})) << c.name;
        EXPECT_EQ(f.Column(0), List({"1"})) << c.name;
        ASSERT_EQ(f.prompt.QuestionCount(), 2) << c.name;
        // The question names the count: 3 for rows 0 to 2.
        EXPECT_EQ(f.prompt.messages.back().text, MessageString(StringId::DeleteRowsQuestion).arg(3)) << c.name;
    }
}

TEST(GridEditing, InsertAndAddPutAnEmptyRowAtTheCurrentRow)
{
    SEditingFixture f;
    f.Grid().SelectCell(1, kPrice);
    // Insert puts an empty row at row 1, pushes PLU 4 down and keeps the cursor on row 1's price.
    QTest::keyClick(&f.Grid(), Qt::Key_Insert);
    EXPECT_EQ(f.Plus(), List({"30", "", "4", "200", ""}));
    EXPECT_EQ(f.Column(0), List({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(f.Grid().currentIndex(), f.Model().index(1, kPrice));
    f.window->OnCommand(CommandId::Add);
    EXPECT_EQ(f.Plus(), List({"30", "", "", "4", "200", ""}));
    // The row Add put at row 1 has the entry row's colour, like the one Insert made.
    EXPECT_EQ(f.Model().index(1, 1).data(CGridModel::RowBackgroundColorRole).toUInt(), CPluTable::kEntryRowColor);
}

// Each kind of change to the rows is taken back by one undo and made again by one redo.
TEST(GridEditing, EveryChangeToTheRowsIsUndoneAndRedoneWhole)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("plus.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PLU No.,Unit price,Goods Id,Goods Name,Specification,Remark,Expiration(Days),Quantity pricing\r\n"
                   "7,2.5,,,,,,0\r\n8,3.5,,,,,,0\r\n");
    }
    struct SCase
    {
        const char* name;
        std::function<void(SEditingFixture&)> change;
        std::function<void(SEditingFixture&)> before = {}; // made before the change, not undone by it
    };
    const SCase cases[] = {
        {"edit",
         [](SEditingFixture& f) {
             f.Grid().SelectCell(1, kPluNo);
             f.TypeKeys(QStringLiteral("44"));
             f.Key(Qt::Key_Return);
         }},
        {"entry row completed",
         [](SEditingFixture& f) {
             f.Grid().SelectCell(3, kPrice);
             f.TypeKeys(QStringLiteral("0,5"));
             f.Key(Qt::Key_Return);
         },
         [](SEditingFixture& f) { f.Model().CommitEdit(3, kPluNo, QStringLiteral("5")); }},
        {"check click",
         [](SEditingFixture& f) { f.Model().setData(f.Model().index(0, 8), Qt::Checked, Qt::CheckStateRole); }},
        {"paste",
         [](SEditingFixture& f) {
             // Four rows pasted at row 2 run past the entry row, so the paste adds rows as well as
             // changing them, and one undo must take back both.
             QGuiApplication::clipboard()->setText(QStringLiteral("1\t1\n2\t2\n3\t3\n4\t4"));
             f.Grid().SelectCell(2, kPluNo);
             f.Grid().Paste();
         }},
        {"cut",
         [](SEditingFixture& f) {
             f.Grid().SelectCell(0, kPluNo);
             f.Grid().SelectCell(2, kPrice, true);
             f.Grid().Cut();
         }},
        {"delete rows",
         [](SEditingFixture& f) {
             f.Grid().SelectCell(0, kPluNo);
             f.Grid().SelectCell(1, kPluNo, true);
             f.window->OnCommand(CommandId::Delete);
         }},
        {"insert",
         [](SEditingFixture& f) {
             f.Grid().SelectCell(1, kPluNo);
             QTest::keyClick(&f.Grid(), Qt::Key_Insert);
         }},
        {"sort",
         [](SEditingFixture& f) {
             QHeaderView* header = f.Grid().horizontalHeader();
             // The click falls 5 pixels inside the PLU section, clear of its border, and sorts by
             // that column.
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(kPluNo) + 5, header->height() / 2));
         }},
        {"import",
         [&csv](SEditingFixture& f) {
             f.dialogs.openPath = csv;
             f.window->OnCommand(CommandId::Import);
         }},
        {"new", [](SEditingFixture& f) { f.window->OnCommand(CommandId::New); }},
    };
    for (const SCase& c : cases) {
        SEditingFixture f;
        if (c.before)
            c.before(f);
        // Cleared after the fixture's typing and the before step, so the stack holds only what the
        // change pushes.
        f.Undo().clear();
        const QStringList plus = f.Plus();
        const QStringList prices = f.Column(kPrice);
        const QStringList checks = f.Column(8);
        // Undo must bring the count of unexported changes back to this number, not add to it.
        const int unexported = f.window->UnexportedChanges();
        c.change(f);
        const QStringList changedPlus = f.Plus();
        const QStringList changedChecks = f.Column(8);
        // The PLU column or the check column must differ, so a change that does nothing cannot
        // pass as undone.
        EXPECT_TRUE(changedPlus != plus || changedChecks != checks) << c.name;
        // Exactly one command: the change is a single undo step however many cells or rows it
        // touched.
        ASSERT_EQ(f.Undo().count(), 1) << c.name;

        QTest::keyClick(&f.Grid(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f.Plus(), plus) << c.name;
        EXPECT_EQ(f.Column(kPrice), prices) << c.name;
        EXPECT_EQ(f.Column(8), checks) << c.name;
        // The row numbers must run again from 1 to the row count: with three data rows and the
        // entry row, the last is "4".
        EXPECT_EQ(f.Column(0).size(), plus.size()) << c.name;
        EXPECT_EQ(f.Column(0).last(), QString::number(plus.size())) << c.name;
        EXPECT_EQ(f.window->UnexportedChanges(), unexported) << c.name;
        // After undo the last row is again the entry row, in the entry row's colour.
        EXPECT_EQ(f.Model().index(f.Model().RowCount() - 1, 1).data(CGridModel::RowBackgroundColorRole).toUInt(),
                  CPluTable::kEntryRowColor)
            << c.name;

        QTest::keyClick(&f.Grid(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(f.Plus(), changedPlus) << c.name;
        EXPECT_EQ(f.Column(8), changedChecks) << c.name;
        QTest::keyClick(&f.Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // redo at the top: nothing
        EXPECT_EQ(f.Plus(), changedPlus) << c.name;
    }
}

TEST(GridEditing, ALayoutChangeEmptiesTheUndoStackAfterItsQuestion)
{
    SEditingFixture f;
    // The fixture's typed rows are on the stack, so there is something a layout change can lose.
    ASSERT_GT(f.Undo().count(), 0);
    f.prompt.AnswerNext(false);
    // Counting is a layout change whose question is answered No.
    f.window->OnCommand(CommandId::Counting);
    EXPECT_GT(f.Undo().count(), 0); // cancelled: the rows and what they can take back stay
    // With no scripted answer left the change goes through, and afterwards nothing can be undone.
    f.window->OnCommand(CommandId::Lim);
    EXPECT_EQ(f.Undo().count(), 0);
    EXPECT_FALSE(f.Undo().canUndo());
}

TEST(GridEditing, FindGoesToAPluNoExactlyOrToAnyTextAndWraps)
{
    SEditingFixture f;
    // Row 1's Goods Id holds "30" too, so "30" matches both PLU 30 and this text.
    f.Model().SetCellText(1, kGoodsId, QStringLiteral("apple 30"));
    f.Grid().SelectCell(0, kPluNo);
    QTest::keyClick(&f.Grid(), Qt::Key_F, Qt::ControlModifier);
    CGridFindBar& bar = f.Grid().FindBar();
    ASSERT_TRUE(bar.isVisible());
    ASSERT_TRUE(bar.Field().hasFocus());

    const auto find = [&](const char* text, Qt::Key key) {
        bar.Field().setText(QString::fromUtf8(text));
        // Return is sent to the find field to start a search, F3 to the grid to go on from the
        // current cell.
        QTest::keyClick(key == Qt::Key_Return ? static_cast<QWidget*>(&bar.Field()) : &f.Grid(), key);
        return std::pair{f.Grid().currentIndex().row(), f.Grid().currentIndex().column()};
    };
    // "4" is PLU No. 4, not the price 1,50's digits nor 4's own Sr.No.
    EXPECT_EQ(find("4", Qt::Key_Return), (std::pair{1, kPluNo}));
    // A number no PLU has is looked for in every cell.
    EXPECT_EQ(find("12", Qt::Key_F3), (std::pair{2, kPrice}));
    // Case does not count: "APPLE" finds "apple 30".
    EXPECT_EQ(find("APPLE", Qt::Key_F3), (std::pair{1, kGoodsId}));
    // The search goes on past the last row from the top.
    EXPECT_EQ(find("30", Qt::Key_F3), (std::pair{0, kPluNo}));
    // The found cell is selected as well as current.
    EXPECT_TRUE(f.Grid().selectionModel()->isSelected(f.Model().index(0, kPluNo)));

    // A find with no match leaves the current cell where it was and reports it in the bar's
    // status.
    find("nothing", Qt::Key_Return);
    EXPECT_EQ(f.Grid().currentIndex(), f.Model().index(0, kPluNo));
    EXPECT_EQ(bar.StatusText(), LoadString(StringId::FindNoMatch));
    // Escape hides the bar and gives the focus back to the grid.
    QTest::keyClick(&bar.Field(), Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(f.Grid().hasFocus());
}

TEST(GridEditing, TheWindowCountsTheMarksAndF8GoesFromOneMarkedCellToTheNext)
{
    SEditingFixture f;
    // A price the scale cannot take, and a PLU No. repeated.
    f.Model().CommitEdit(1, kPrice, QStringLiteral("abc"));
    // Typing PLU 30 again repeats row 0's number in row 3, which is marked too.
    f.TypeRow(QStringLiteral("30"), QStringLiteral("1"));
    // The short wait lets queued events run before the counts are read.
    QTest::qWait(10);
    EXPECT_EQ(f.window->MarkCounts().text(), LoadString(StringId::MarkCounts).arg(1).arg(0).arg(1));

    f.Grid().SelectCell(0, 0);
    // F8 from the top-left cell goes to the first marked cell, row 1's price.
    QTest::keyClick(&f.Grid(), Qt::Key_F8);
    EXPECT_EQ(f.Grid().currentIndex(), f.Model().index(1, kPrice));
    QTest::mouseClick(&f.window->NextMarkButton(), Qt::LeftButton);
    // The button goes on to row 3, the repeated PLU; only that the current cell there carries a
    // mark is checked, not which column holds it.
    EXPECT_EQ(f.Grid().currentIndex().row(), 3);
    EXPECT_TRUE(f.Model().index(3, f.Grid().currentIndex().column()).data(CGridModel::CellMarkRole).isValid());
    QTest::keyClick(&f.Grid(), Qt::Key_F8); // round to the first again
    EXPECT_EQ(f.Grid().currentIndex(), f.Model().index(1, kPrice));

    // The selected marked cell keeps its tint; a frame shows that it is selected.
    QImage image(f.Grid().viewport()->size(), QImage::Format_RGB32);
    // The pixel 20 pixels right of the centre, off the cell's text, must have the mark's
    // background though the cell is selected.
    f.Grid().viewport()->render(&image);
    const QRect cell = f.Grid().visualRect(f.Model().index(1, kPrice));
    EXPECT_EQ(QColor(image.pixel(cell.center().x() + 20, cell.center().y())),
              f.Model().index(1, kPrice).data(Qt::BackgroundRole).value<QColor>());
}

TEST(GridEditing, SortsPluNumbersAsNumbersAndPricesByTheirDecimalCommaWithTheEntryRowLast)
{
    SEditingFixture f;
    f.TypeRow(QStringLiteral("12"), QStringLiteral("kg")); // a price that cannot be read
    QHeaderView* header = f.Grid().horizontalHeader();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeader(kPluNo);
    // PLU numbers sort as numbers: 4, 12, 30, 200, where text order would be 12, 200, 30, 4.
    EXPECT_EQ(f.Plus(), List({"4", "12", "30", "200", ""}));
    clickHeader(kPluNo);
    // A second click reverses the order; the entry row stays last either way.
    EXPECT_EQ(f.Plus(), List({"200", "30", "12", "4", ""}));
    clickHeader(kPrice);
    // Prices are read with their decimal comma, 1,10 < 1,50 < 12, and the unreadable "kg" follows
    // the numbers.
    EXPECT_EQ(f.Column(kPrice), List({"1,10", "1,50", "12", "kg", ""}));
    clickHeader(kPrice);
    // Descending too, "kg" stays after the numbers rather than moving to the top.
    EXPECT_EQ(f.Column(kPrice), List({"12", "1,50", "1,10", "kg", ""}));
    // Column 0 is renumbered after each sort: the numbers follow the position, not the row.
    EXPECT_EQ(f.Column(0), List({"1", "2", "3", "4", "5"}));
}

} // namespace
