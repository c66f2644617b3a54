/*
 * Tests the grid's in-place editors by driving a shown window with real mouse clicks and key
 * presses. SEditorGrid builds a model with one editable column per editor kind and three rows,
 * attaches it to the view, and waits until the window is active. Its helpers open a cell's editor
 * with a click followed by a double click. They send keys to whichever widget has the focus or to
 * an open popup list. The parameterized suites cover Escape in every editor, how a combo opens,
 * and which text a multi-column choice stores. The plain tests cover editor class and geometry,
 * the one-editor rule, commits, the 254-character limit and calendar placement. Each test builds
 * its own fixture, so no grid or window state carries from one test to the next.
 */
#include "support/TestGrid.h"
#include "ui/grid/CComboBoxExt.h"
#include "ui/grid/CComboBoxMCExt.h"
#include "ui/grid/CMFCListCtrlEx.h"
#include "ui/grid/CMonthCalCtrlEx.h"
#include "ui/grid/CMultiLineEditEx.h"
#include "ui/grid/CRichEditCtrlEx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Columns of the test grid, one per editor kind; column 0 has no editor.
enum EColumn
{
    // Column 0 never gets a cell record, because the constructor's record loop starts at column 1,
    // so double-clicking it opens nothing.
    kNumber = 0,
    kMultiLine,
    kCombo,
    kDropList,
    kMultiColumn,
    kRichText,
    kPlain,
    kDate, // last, so that the calendar has room to its left
    // Sizes the types array and bounds both column loops.
    kColumnCount,
};

// Split at each '$', this gives the three items the combo tests count; a cell text that matches no
// item raises the count to four.
const QString kFruits = QStringLiteral("Apple$Banana$cherry");
// The multi-column tests expect item 0 to be stored cut at the tab as 12, item 1 cut at the bar as
// A, and item 2, whose bar comes first, kept whole as |B.
const QString kNumbers = QStringLiteral("12\tTwelve$A|B$|B");

// A small grid with one editable column per editor kind, three rows, shown in a window.
struct SEditorGrid
{
    // Declared before view, so the view is destroyed first and never outlives the grid it was
    // given with SetGrid.
    CTestGrid grid;
    CMFCListCtrlEx view;

    SEditorGrid()
    {
        for (int column = 0; column < kColumnCount; ++column)
            grid.InsertColumn(column, QStringLiteral("c%1").arg(column), 80);
        // Indexed by column; the -1 for kNumber is never read.
        const int types[kColumnCount] = {-1,           CET_MULTILINE, CET_COMBO, CET_DROPLIST, CET_MULTICOLUMN,
                                         CET_RICHEDIT, CET_EDIT,      CET_DATE};
        for (int row = 0; row < 3; ++row) {
            grid.InsertRow(row, QString::number(row + 1));
            for (int column = 1; column < kColumnCount; ++column) {
                // One record per cell gives the editor type and, for the three combo columns, the
                // item list.
                SEditCtrl record;
                record.nRow = row;
                record.nCol = column;
                record.nType = types[column];
                if (column == kCombo || column == kDropList)
                    record.strList = kFruits;
                else if (column == kMultiColumn)
                    record.strList = kNumbers;
                grid.SetCellRecord(record);
            }
        }
        // Only row 0 gets texts here; rows 1 and 2 start empty unless a test sets them.
        grid.SetCellText(0, kMultiLine, QStringLiteral("two\nlines"));
        grid.SetCellText(0, kCombo, QStringLiteral("Banana"));
        grid.SetCellText(0, kDropList, QStringLiteral("Apple"));
        grid.SetCellText(0, kMultiColumn, QStringLiteral("A"));
        grid.SetCellText(0, kRichText, QStringLiteral("rich"));
        grid.SetCellText(0, kPlain, QStringLiteral("plain"));
        grid.SetCellText(0, kDate, QStringLiteral("2019-08-13"));

        view.SetGrid(&grid);
        view.resize(760, 300);
        view.show();
        view.activateWindow();
        // Key helpers send to the focus widget, which can be null until the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    // Viewport coordinates, the same ones the mouse clicks and the editor geometry checks use.
    QRect CellRect(int row, int column) const { return view.visualRect(grid.index(row, column)); }

    // A double click opens the cell's editor.
    void Edit(int row, int column)
    {
        // A real double click starts with a click: the view edits the cell that the first press chose.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CellRect(row, column).center());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, CellRect(row, column).center());
    }

    template <typename TEditor>
    TEditor* Open(int row, int column)
    {
        Edit(row, column);
        // Null when no editor opened or it is of another class, which is why callers assert on the
        // result.
        return qobject_cast<TEditor*>(view.Editor());
    }

    // Where keys go: the open list of a combo, else the widget with the focus.
    static QWidget* KeyTarget()
    {
        // An open combo list or calendar popup takes the keys ahead of the focus widget beneath
        // it.
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    }

    static void Key(Qt::Key key) { QTest::keyClick(KeyTarget(), key); }
    static void Type(const QString& text) { QTest::keyClicks(KeyTarget(), text); }

    // Clicks the item of an open combo's list.
    static void ChooseItem(QComboBox* combo, int item)
    {
        QAbstractItemView* list = combo->view();
        // A fatal assertion in a void helper returns only from the helper, and the calling test
        // goes on.
        ASSERT_TRUE(list->isVisible());
        // A release right after the list opened counts as the end of the click that opened it.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect rect = list->visualRect(list->model()->index(item, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Clicks a day of the month shown by the calendar.
    static void ClickDay(QCalendarWidget* calendar, int day)
    {
        // Looks up QCalendarWidget's internal day table by its object name; the test fails if no
        // child has that name.
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        const QAbstractItemModel* model = days->model();
        // Starts at row 1 because row 0 of the calendar model holds the weekday headers. The first
        // cell whose text equals the day number is clicked.
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (index.data().toString() == QString::number(day)) {
                    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(index).center());
                    return;
                }
            }
        }
        FAIL() << "day " << day << " is not shown";
    }
};

struct SEscapeCase
{
    const char* name;
    int column;
    std::function<void(QWidget* editor)> change; // something the user does before Escape
};

// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const SEscapeCase& escapeCase, std::ostream* out)
{
    *out << escapeCase.name;
}

class EscapeInEveryEditor : public ::testing::TestWithParam<SEscapeCase>
{
};

TEST_P(EscapeInEveryEditor, LeavesTheCellUnchangedAndSendsNothing)
{
    const SEscapeCase& escapeCase = GetParam();
    SEditorGrid fixture;
    // Captured before the editor opens, so the check after Escape compares with the untouched
    // cell.
    const QString before = fixture.grid.CellText(0, escapeCase.column);
    // Counts only the cellChanged signals emitted from here on.
    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);

    fixture.Edit(0, escapeCase.column);
    QWidget* editor = fixture.view.Editor();
    ASSERT_NE(editor, nullptr);
    // Each case types, moves or opens a list, so Escape has a real change to throw away.
    escapeCase.change(editor);
    SEditorGrid::Key(Qt::Key_Escape);

    EXPECT_FALSE(fixture.view.IsEditing());
    EXPECT_FALSE(editor->isVisible());
    // No combo list or calendar popup may stay open after Escape.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(fixture.grid.CellText(0, escapeCase.column), before);
    EXPECT_EQ(changed.count(), 0);
    // The grid has the focus again; losing it now stores nothing either.
    EXPECT_TRUE(fixture.view.hasFocus());
    // A focus-out after Escape must not trigger a late commit.
    fixture.view.clearFocus();
    EXPECT_EQ(changed.count(), 0);
}

const SEscapeCase kEscapeCases[] = {
    {"SingleLine", kPlain, [](QWidget*) { SEditorGrid::Type(QStringLiteral("typed")); }},
    {"MultiLine", kMultiLine,
     [](QWidget*) {
         SEditorGrid::Type(QStringLiteral("a"));
         SEditorGrid::Key(Qt::Key_Return);
         SEditorGrid::Type(QStringLiteral("b"));
     }},
    {"RichText", kRichText, [](QWidget*) { SEditorGrid::Type(QStringLiteral("typed")); }},
    {"EditableCombo", kCombo, [](QWidget*) { SEditorGrid::Type(QStringLiteral("typed")); }},
    {"EditableComboOpenList", kCombo,
     [](QWidget* editor) {
         // Opening the list makes KeyTarget route the Down key to the popup, so Escape has to
         // close both the list and the editor.
         static_cast<QComboBox*>(editor)->showPopup();
         SEditorGrid::Key(Qt::Key_Down);
     }},
    {"ListOnlyCombo", kDropList, [](QWidget*) { SEditorGrid::Key(Qt::Key_Down); }},
    {"MultiColumnCombo", kMultiColumn, [](QWidget*) { SEditorGrid::Key(Qt::Key_Down); }},
    {"Calendar", kDate, [](QWidget*) { SEditorGrid::Key(Qt::Key_Right); }},
};

// The case names become test-name suffixes, so they must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Editors, EscapeInEveryEditor, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InPlaceEditors, EachCellTypeOpensItsEditorOverTheCell)
{
    SEditorGrid fixture;
    struct SKind
    {
        int column;
        const char* className;
    };
    // The compared names come from each editor's meta-object. The kPlain column expects the
    // CEditEx class.
    const SKind kinds[] = {{kMultiLine, "CMultiLineEditEx"}, {kCombo, "CComboBoxExt"},
                           {kDropList, "CComboBoxExt"},      {kMultiColumn, "CComboBoxMCExt"},
                           {kRichText, "CRichEditCtrlEx"},   {kPlain, "CEditEx"}};
    for (const SKind& kind : kinds) {
        fixture.Edit(1, kind.column);
        QWidget* editor = fixture.view.Editor();
        ASSERT_NE(editor, nullptr) << kind.className;
        EXPECT_STREQ(editor->metaObject()->className(), kind.className);
        // Each editor must cover its cell exactly.
        EXPECT_EQ(editor->geometry(), fixture.CellRect(1, kind.column)) << kind.className;
        EXPECT_EQ(fixture.view.EditColumn(), kind.column);
        // Closes this editor before the next kind opens.
        SEditorGrid::Key(Qt::Key_Escape);
    }
    // Column 0 has no record, so the double click must leave the view out of edit mode.
    fixture.Edit(1, kNumber);
    EXPECT_FALSE(fixture.view.IsEditing());
}

TEST(InPlaceEditors, OnlyOneEditorIsOpenAtATime)
{
    SEditorGrid fixture;
    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    auto* combo = fixture.Open<CComboBoxExt>(1, kCombo);
    ASSERT_NE(combo, nullptr);
    // Selecting all makes the typed text replace whatever the combo showed.
    combo->lineEdit()->selectAll();
    SEditorGrid::Type(QStringLiteral("Durian"));
    // Opening another cell commits the open combo first: the cell gets Durian and exactly one
    // cellChanged.
    fixture.Edit(1, kRichText);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(fixture.grid.CellText(1, kCombo), QStringLiteral("Durian"));
    EXPECT_EQ(changed.count(), 1);

    // Runs pending deleteLater deletions so that closed editors no longer count among the
    // viewport's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int visibleEditors = 0;
    // Editors are direct children of the viewport; only visible ones count.
    for (QWidget* child : fixture.view.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        visibleEditors += child->isVisible() ? 1 : 0;
    EXPECT_EQ(visibleEditors, 1);
    EXPECT_NE(qobject_cast<CRichEditCtrlEx*>(fixture.view.Editor()), nullptr);
}

// ---- text editors ----

TEST(InPlaceEditors, MultiLineEditorTakesLineBreaksAndCommitsOnFocusLoss)
{
    SEditorGrid fixture;
    auto* editor = fixture.Open<CMultiLineEditEx>(0, kMultiLine);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("two\nlines"));
    // Sizes are compared because QTextCursor::selectedText returns a line break as U+2029, not
    // '\n'.
    EXPECT_EQ(editor->textCursor().selectedText().size(), QStringLiteral("two\nlines").size()); // all selected
    QTest::keyClicks(editor, QStringLiteral("one"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(fixture.view.IsEditing()); // Enter is a line break here
    QTest::keyClicks(editor, QStringLiteral("two"));

    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    // Moving the focus to the view is the focus loss that commits the editor.
    fixture.view.setFocus();
    EXPECT_FALSE(fixture.view.IsEditing());
    // The opening text was fully selected, so typing replaced it: one, a line break, two.
    EXPECT_EQ(fixture.grid.CellText(0, kMultiLine), QStringLiteral("one\ntwo"));
    EXPECT_EQ(changed.count(), 1);
}

TEST(InPlaceEditors, RichTextEditorOpensWithTheCaretAtTheEnd)
{
    SEditorGrid fixture;
    auto* editor = fixture.Open<CRichEditCtrlEx>(0, kRichText);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->textCursor().hasSelection());
    // The caret sits at 4, the length of "rich".
    EXPECT_EQ(editor->textCursor().position(), 4);
    QTest::keyClicks(editor, QStringLiteral(" text"));
    // Opening column 0, which has no editor, still closes and commits the rich text editor.
    fixture.Edit(2, kNumber);
    EXPECT_EQ(fixture.grid.CellText(0, kRichText), QStringLiteral("rich text"));
}

TEST(InPlaceEditors, TextEditorsHoldAtMost254Characters)
{
    SEditorGrid fixture;
    const QString longText(300, QLatin1Char('x'));
    for (int column : {kMultiLine, kRichText}) {
        fixture.grid.SetCellText(1, column, longText);
        fixture.Edit(1, column);
        QWidget* editor = fixture.view.Editor();
        ASSERT_NE(editor, nullptr);
        const auto text = [editor] {
            if (auto* plain = qobject_cast<CMultiLineEditEx*>(editor))
                return plain->toPlainText();
            return qobject_cast<CRichEditCtrlEx*>(editor)->toPlainText();
        };
        // A 300-character cell opens cut to 254 characters.
        EXPECT_EQ(text().size(), 254) << column;
        // Closing without an edit keeps the whole cell.
        fixture.view.setFocus();
        // Without an edit the cut text is never stored back, so all 300 characters remain.
        EXPECT_EQ(fixture.grid.CellText(1, column), longText) << column;

        // Typing past the limit keeps what fits.
        fixture.grid.SetCellText(1, column, QString(250, QLatin1Char('y')));
        fixture.Edit(1, column);
        editor = fixture.view.Editor();
        // Ctrl+End puts the caret after the 250 y's.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("abcdefgh"));
        fixture.view.setFocus();
        // 250 + 8 typed would be 258, so only abcd fits and the limit of 254 holds.
        EXPECT_EQ(fixture.grid.CellText(1, column), QString(250, QLatin1Char('y')) + QStringLiteral("abcd")) << column;
    }
}

// ---- combos ----

struct SComboOpening
{
    const char* name;
    QString cellText;
    QString currentText;
    int count; // items after opening
};

void PrintTo(const SComboOpening& opening, std::ostream* out)
{
    *out << opening.name;
}

class ComboOpening : public ::testing::TestWithParam<SComboOpening>
{
};

TEST_P(ComboOpening, SelectsTheItemBeginningWithTheCellTextOrAddsIt)
{
    const SComboOpening& opening = GetParam();
    // The editable and list-only combos follow the same opening rules.
    for (int column : {kCombo, kDropList}) {
        SEditorGrid fixture;
        fixture.grid.SetCellText(2, column, opening.cellText);
        auto* combo = fixture.Open<CComboBoxExt>(2, column);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText(), opening.currentText) << column;
        EXPECT_EQ(combo->count(), opening.count) << column;
        EXPECT_EQ(combo->view()->isVisible(), column == kDropList); // the list-only kind drops down at once
        SEditorGrid::Key(Qt::Key_Escape);
    }
}

// The cell text is put in row 2. An empty text selects the first item, and Kiwi matches no item,
// so it is added as a fourth.
const SComboOpening kComboOpenings[] = {
    {"PrefixIgnoringCase", QStringLiteral("bAN"), QStringLiteral("Banana"), 3},
    {"WholeItem", QStringLiteral("cherry"), QStringLiteral("cherry"), 3},
    {"EmptyCellTakesTheFirstItem", QString(), QStringLiteral("Apple"), 3},
    {"UnknownTextIsAddedLast", QStringLiteral("Kiwi"), QStringLiteral("Kiwi"), 4},
};

INSTANTIATE_TEST_SUITE_P(Cells, ComboOpening, ::testing::ValuesIn(kComboOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InPlaceEditors, ChoosingAnItemOfAListOnlyComboCommitsAtOnce)
{
    SEditorGrid fixture;
    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    auto* combo = fixture.Open<CComboBoxExt>(0, kDropList);
    ASSERT_NE(combo, nullptr);
    // Item 2 of the fruit list is cherry.
    SEditorGrid::ChooseItem(combo, 2);
    EXPECT_FALSE(fixture.view.IsEditing());
    EXPECT_EQ(fixture.grid.CellText(0, kDropList), QStringLiteral("cherry"));
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the row and column of the changed cell.
    EXPECT_EQ(changed.at(0), (QVariantList{0, kDropList}));
}

TEST(InPlaceEditors, EditableComboCommitsWhatIsTypedOnEnter)
{
    SEditorGrid fixture;
    auto* combo = fixture.Open<CComboBoxExt>(0, kCombo);
    ASSERT_NE(combo, nullptr);
    // The editable combo's line edit has the same 254-character cap as the text editors.
    EXPECT_EQ(combo->lineEdit()->maxLength(), 254);
    combo->lineEdit()->selectAll();
    SEditorGrid::Type(QStringLiteral("Durian"));
    SEditorGrid::Key(Qt::Key_Return);
    EXPECT_FALSE(fixture.view.IsEditing());
    EXPECT_EQ(fixture.grid.CellText(0, kCombo), QStringLiteral("Durian"));
}

TEST(InPlaceEditors, ComboKeepsALongCellUnlessAnotherItemIsChosen)
{
    SEditorGrid fixture;
    const QString longText(300, QLatin1Char('z'));
    fixture.grid.SetCellText(1, kDropList, longText);
    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    ASSERT_NE(fixture.Open<CComboBoxExt>(1, kDropList), nullptr);
    // Leaving without choosing an item keeps the 300-character text, although the combo could not
    // hold all of it, and sends no signal.
    fixture.Edit(2, kNumber);
    EXPECT_EQ(fixture.grid.CellText(1, kDropList), longText);
    EXPECT_EQ(changed.count(), 0);
}

struct SMultiColumnCase
{
    const char* name;
    int item;
    QString stored;
};

void PrintTo(const SMultiColumnCase& multiColumnCase, std::ostream* out)
{
    *out << multiColumnCase.name;
}

class MultiColumnChoice : public ::testing::TestWithParam<SMultiColumnCase>
{
};

TEST_P(MultiColumnChoice, StoresTheFirstColumnOfTheChosenItem)
{
    const SMultiColumnCase& choice = GetParam();
    SEditorGrid fixture;
    auto* combo = fixture.Open<CComboBoxMCExt>(1, kMultiColumn);
    ASSERT_NE(combo, nullptr);
    SEditorGrid::ChooseItem(combo, choice.item);
    EXPECT_FALSE(fixture.view.IsEditing());
    EXPECT_EQ(fixture.grid.CellText(1, kMultiColumn), choice.stored);
}

const SMultiColumnCase kMultiColumnCases[] = {
    {"CutAtTheTab", 0, QStringLiteral("12")},
    {"CutAtTheBar", 1, QStringLiteral("A")},
    {"BarFirstKeepsTheWholeItem", 2, QStringLiteral("|B")},
};

INSTANTIATE_TEST_SUITE_P(Items, MultiColumnChoice, ::testing::ValuesIn(kMultiColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- calendar ----

TEST(InPlaceEditors, CalendarOpensOnTheCellsDateAndStoresTheChosenDay)
{
    SEditorGrid fixture;
    QSignalSpy changed(&fixture.grid, &CGridModel::cellChanged);
    auto* calendar = fixture.Open<CMonthCalCtrlEx>(0, kDate);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2019, 8, 13));
    // The calendar has a fixed 270 by 160 size. Its top-right corner sits on the cell's, so it
    // opens toward the left.
    EXPECT_EQ(calendar->size(), QSize(270, 160));
    EXPECT_EQ(calendar->geometry().topRight(), fixture.CellRect(0, kDate).topRight());

    SEditorGrid::ClickDay(calendar, 20);
    EXPECT_FALSE(fixture.view.IsEditing());
    // The chosen day is stored in the same year-month-day form the cell was read in.
    EXPECT_EQ(fixture.grid.CellText(0, kDate), QStringLiteral("2019-08-20"));
    EXPECT_EQ(changed.count(), 1);
}

TEST(InPlaceEditors, CalendarWithoutRoomOnTheLeftStaysInsideTheGrid)
{
    SEditorGrid fixture;
    SEditCtrl record;
    record.nRow = 2;
    // Turns column 1, near the left edge, into a date cell, where a right-aligned calendar would
    // run past the left edge.
    record.nCol = kMultiLine;
    record.nType = CET_DATE;
    fixture.grid.SetCellRecord(record);
    fixture.grid.SetCellText(2, kMultiLine, QStringLiteral("2020-02-29"));
    auto* calendar = fixture.Open<CMonthCalCtrlEx>(2, kMultiLine);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2020, 2, 29));
    // Pushed right to x = 0 and kept wholly inside the viewport.
    EXPECT_EQ(calendar->geometry().left(), 0);
    EXPECT_TRUE(fixture.view.viewport()->rect().contains(calendar->geometry()));
    // Losing the focus stores the selected date as it is written in the cell.
    fixture.view.setFocus();
    EXPECT_EQ(fixture.grid.CellText(2, kMultiLine), QStringLiteral("2020-02-29"));
}

} // namespace
