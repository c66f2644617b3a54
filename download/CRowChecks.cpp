/*
 * Keeps one check per grid row by building that row's PLU record from its current texts, table
 * modes and code pages. The check holds the outcome, the reason, the warnings and the PLU No.,
 * plus the bytes when asked to keep them. m_rowsOfPlu holds, for each PLU No., the sorted rows
 * that send it, and each check's repeatsRow points to the first of those rows. Grid signals
 * recheck only the affected rows where the row counts still agree, and fall back to CheckAll
 * otherwise. The grid reads Mark through SetCellMarks, and Notes, Summary and RejectedRows report
 * the same checks.
 */
#include "download/CRowChecks.h"

#include "app/Language.h"
#include "app/StringTable.h"
#include "download/TextCodePage.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The encoding selector's "default" entry, which the window starts with.
constexpr int kDefaultEncoding = 0;

// The PLU No. under which a row is sent, -1 when it is not sent.
int SentPlu(const CRowChecks::SRowCheck& check)
{
    // The bound keeps every sent PLU No. a valid index into m_rowsOfPlu, which has
    // kHighestPluNumber + 1 lists.
    const bool sent =
        check.outcome == EPluRecordOutcome::Sendable && check.pluNumber >= 0 && check.pluNumber <= kHighestPluNumber;
    return sent ? int(check.pluNumber) : -1;
}

} // namespace

CRowChecks::CRowChecks(CGridModel& grid, const CPluTable& table, ERecords records, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_table(table)
    , m_records(records)
    , m_rowsOfPlu(std::size_t(kHighestPluNumber) + 1)
{
    // The text code page comes from the encoding selector's default entry and the language in
    // force, and the goods-id code page from that language's ANSI page.
    const int language = Language::LanguageInForce();
    m_textCodePage = TextCodePageForEncoding(kDefaultEncoding, language);
    m_goodsIdCodePage = Language::AnsiCodePage(language);
    Start();
}

// Takes the code pages as given instead of deriving them from the language, and sets no parent.
CRowChecks::CRowChecks(CGridModel& grid, const CPluTable& table, ERecords records, int textCodePage,
                       int goodsIdCodePage)
    : m_grid(grid)
    , m_table(table)
    , m_textCodePage(textCodePage)
    , m_goodsIdCodePage(goodsIdCodePage)
    , m_records(records)
    , m_rowsOfPlu(std::size_t(kHighestPluNumber) + 1)
{
    Start();
}

void CRowChecks::Start()
{
    // Start connects to the grid before it registers as the mark source and runs CheckAll, so the
    // checks match the grid before any view asks.
    connect(&m_grid, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { OnRowsInserted(first, last); });
    connect(&m_grid, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { OnRowsRemoved(first, last); });
    connect(&m_grid, &QAbstractItemModel::layoutChanged, this, [this] { OnRowsMoved(); });
    connect(&m_grid, &QAbstractItemModel::modelReset, this, [this] { CheckAll(); });
    connect(&m_grid, &QAbstractItemModel::columnsInserted, this, [this] { CheckAll(); });
    connect(&m_grid, &QAbstractItemModel::columnsRemoved, this, [this] { CheckAll(); });
    connect(&m_grid, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // An empty roles list means every role changed, so it counts as a text change.
                const bool texts = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole);
                // Sr.No. never reaches the scale; renumbering a long table must stay quick.
                const bool onlySrNo = bottomRight.column() == CPluTable::kSrNoColumn;
                if (texts && !onlySrNo)
                    CheckRows(topLeft.row(), bottomRight.row());
            });
    // The PLU and limit modes feed every row's record, so a mode change rechecks all rows.
    connect(&m_table, &CPluTable::modeChanged, this, [this] { CheckAll(); });
    m_grid.SetCellMarks(this);
    CheckAll();
}

CRowChecks::~CRowChecks()
{
    // Unregisters, so the grid stops asking this object for marks.
    m_grid.SetCellMarks(nullptr);
}

void CRowChecks::SetCodePages(int textCodePage, int goodsIdCodePage)
{
    // Unchanged code pages skip a full recheck of the table.
    if (textCodePage == m_textCodePage && goodsIdCodePage == m_goodsIdCodePage)
        return;
    m_textCodePage = textCodePage;
    m_goodsIdCodePage = goodsIdCodePage;
    CheckAll();
}

const CRowChecks::SRowCheck& CRowChecks::Check(int row) const
{
    Q_ASSERT(row >= 0 && row < RowCount());
    return m_checks[std::size_t(row)];
}

CRowChecks::SRowCheck CRowChecks::CheckRow(int row) const
{
    // repeatsRow is not set here; each caller either keeps the old value or lets the repeat update
    // set it.
    SPluRecord record = BuildPluRecord(m_grid.RowTexts(row), m_table.PluMode(), m_table.LimitMode(),
                                       unsigned(m_textCodePage), m_goodsIdCodePage);
    SRowCheck check;
    check.rowId = m_grid.RowId(row);
    check.outcome = record.outcome;
    check.reason = std::move(record.reason);
    check.rejectedColumn = record.column;
    check.warnings = std::move(record.warnings);
    check.warningColumns = std::move(record.warningColumns);
    check.pluNumber = record.pluNumber;
    if (m_records == ERecords::Keep)
        check.bytes = std::move(record.bytes);
    return check;
}

void CRowChecks::CheckAll()
{
    // Clearing before resizing starts every slot from a fresh check.
    m_checks.clear();
    m_checks.resize(std::size_t(m_grid.RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        m_checks[std::size_t(row)] = CheckRow(row);
    // Reports every row as changed; with no rows the range is 0 to -1.
    UpdateRepeats(0, RowCount() - 1);
}

void CRowChecks::CheckRows(int firstRow, int lastRow)
{
    // A count that disagrees with the grid means a row change was missed, so the indexes cannot be
    // trusted.
    if (RowCount() != m_grid.RowCount()) {
        CheckAll();
        return;
    }
    // Each row's PLU No. from before the recheck, so that UpdateRepeatsOf can move the row from
    // the old list to the new one.
    std::vector<int> oldPlus;
    oldPlus.reserve(std::size_t(lastRow - firstRow + 1));
    for (int row = firstRow; row <= lastRow; ++row) {
        SRowCheck& check = m_checks[std::size_t(row)];
        oldPlus.push_back(SentPlu(check));
        // Keeping the old repeatsRow lets SetRepeat report only the rows whose mark really
        // changes.
        const int repeatsRow = check.repeatsRow;
        check = CheckRow(row);
        check.repeatsRow = repeatsRow;
    }
    UpdateRepeatsOf(firstRow, lastRow, oldPlus);
}

void CRowChecks::OnRowsInserted(int firstRow, int lastRow)
{
    // Rechecks all rows when the insertion lies past the end or the new count does not match the
    // grid's.
    if (firstRow > RowCount() || RowCount() + (lastRow - firstRow + 1) != m_grid.RowCount()) {
        CheckAll();
        return;
    }
    std::vector<SRowCheck> inserted;
    inserted.reserve(std::size_t(lastRow - firstRow + 1));
    for (int row = firstRow; row <= lastRow; ++row)
        inserted.push_back(CheckRow(row));
    // Computed before the insert, which changes RowCount.
    const bool appended = firstRow == RowCount();
    m_checks.insert(m_checks.begin() + firstRow, std::make_move_iterator(inserted.begin()),
                    std::make_move_iterator(inserted.end()));
    // Rows added at the end (an import, a new entry row) move no other row.
    if (appended)
        UpdateRepeatsOf(firstRow, lastRow, std::vector<int>(std::size_t(lastRow - firstRow + 1), -1));
    else
        UpdateRepeats(firstRow, lastRow);
}

void CRowChecks::OnRowsRemoved(int firstRow, int lastRow)
{
    // Rechecks all rows when the removed range lies past the end or the new count does not match
    // the grid's.
    if (lastRow >= RowCount() || RowCount() - (lastRow - firstRow + 1) != m_grid.RowCount()) {
        CheckAll();
        return;
    }
    m_checks.erase(m_checks.begin() + firstRow, m_checks.begin() + lastRow + 1);
    // Starts from an empty range (first above last), so only rows whose repeat changes widen what
    // is reported.
    UpdateRepeats(RowCount(), RowCount() - 1);
}

void CRowChecks::OnRowsMoved()
{
    // Sorting keeps every row's cells: the checks follow their rows, only the repeats change.
    std::unordered_map<quint64, std::size_t> byId;
    // Maps each row id to its old index; rows with an unknown id are checked afresh.
    byId.reserve(m_checks.size());
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        byId.emplace(m_checks[i].rowId, i);
    std::vector<SRowCheck> moved;
    moved.reserve(std::size_t(m_grid.RowCount()));
    for (int row = 0; row < m_grid.RowCount(); ++row) {
        const auto found = byId.find(m_grid.RowId(row));
        moved.push_back(found != byId.end() ? std::move(m_checks[found->second]) : CheckRow(row));
    }
    m_checks = std::move(moved);
    // The repeats' notes name rows by position: every row may need repainting.
    UpdateRepeats(0, RowCount() - 1);
}

void CRowChecks::UpdateRepeats(int firstChanged, int lastChanged)
{
    // Rows are added in ascending order, so each list is sorted and its front is the first row
    // sending that PLU No.
    for (std::vector<int>& rows : m_rowsOfPlu)
        rows.clear();
    for (int row = 0; row < RowCount(); ++row) {
        const int plu = SentPlu(m_checks[std::size_t(row)]);
        if (plu >= 0)
            m_rowsOfPlu[std::size_t(plu)].push_back(row);
    }
    // Runs only after every list is complete, because SetRepeat reads each list's front.
    for (int row = 0; row < RowCount(); ++row)
        SetRepeat(row, SentPlu(m_checks[std::size_t(row)]), &firstChanged, &lastChanged);
    m_grid.NotifyMarksChanged(firstChanged, lastChanged);
}

void CRowChecks::UpdateRepeatsOf(int firstRow, int lastRow, const std::vector<int>& oldPlus)
{
    // Marks the PLU Nos. whose lists changed; only their rows can gain or lose a repeat.
    std::vector<bool> touched(m_rowsOfPlu.size(), false);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int oldPlu = oldPlus[std::size_t(row - firstRow)];
        const int plu = SentPlu(m_checks[std::size_t(row)]);
        if (plu == oldPlu)
            continue;
        if (oldPlu >= 0) {
            std::vector<int>& rows = m_rowsOfPlu[std::size_t(oldPlu)];
            // The row was in its old PLU's list, so lower_bound lands exactly on it.
            rows.erase(std::lower_bound(rows.begin(), rows.end(), row));
            touched[std::size_t(oldPlu)] = true;
        }
        if (plu >= 0) {
            std::vector<int>& rows = m_rowsOfPlu[std::size_t(plu)];
            // Inserts at lower_bound to keep the list sorted.
            rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
            touched[std::size_t(plu)] = true;
        }
    }
    // The range starts as the rechecked rows, whose contents changed whatever happens to their
    // repeats.
    int first = firstRow;
    int last = lastRow;
    for (int row = firstRow; row <= lastRow; ++row)
        SetRepeat(row, SentPlu(m_checks[std::size_t(row)]), &first, &last);
    // Rows 2 and 7 send PLU 5, and row 2 is changed to 6: list 5 becomes {7}, so row 7's
    // repeatsRow goes from 2 to -1 and the range widens to row 7.
    for (std::size_t plu = 0; plu < touched.size(); ++plu) {
        if (!touched[plu])
            continue;
        for (const int row : m_rowsOfPlu[plu])
            SetRepeat(row, int(plu), &first, &last);
    }
    m_grid.NotifyMarksChanged(first, last);
}

void CRowChecks::SetRepeat(int row, int plu, int* first, int* last)
{
    // List {3, 8, 12}: row 3 gets -1, and rows 8 and 12 get 3; an unsent row gets -1.
    const int repeats =
        plu >= 0 && m_rowsOfPlu[std::size_t(plu)].front() != row ? m_rowsOfPlu[std::size_t(plu)].front() : -1;
    SRowCheck& check = m_checks[std::size_t(row)];
    // An unchanged repeat does not widen the reported range.
    if (repeats == check.repeatsRow)
        return;
    check.repeatsRow = repeats;
    *first = std::min(*first, row);
    *last = std::max(*last, row);
}

QString CRowChecks::RepeatNote(const SRowCheck& check) const
{
    return MessageString(StringId::PluRepeated)
        .arg(MessageString(StringId::PluNo))
        .arg(check.pluNumber)
        .arg(check.repeatsRow + 1);
}

QStringList CRowChecks::Notes(int row) const
{
    const SRowCheck& check = Check(row);
    QStringList notes;
    // Notes come in this order: the rejection reason, then the warnings, then the repeat note.
    if (!check.reason.isEmpty())
        notes.append(check.reason);
    notes += check.warnings;
    if (check.repeatsRow >= 0)
        notes.append(RepeatNote(check));
    return notes;
}

CRowChecks::SSummary CRowChecks::Summary() const
{
    SSummary summary;
    for (const SRowCheck& check : m_checks) {
        // The three outcomes are exclusive; withWarnings and repeated may overlap them and each
        // other.
        switch (check.outcome) {
        case EPluRecordOutcome::Skipped: ++summary.skipped; break;
        case EPluRecordOutcome::Rejected: ++summary.rejected; break;
        case EPluRecordOutcome::Sendable: ++summary.sendable; break;
        }
        if (!check.warnings.isEmpty())
            ++summary.withWarnings;
        if (check.repeatsRow >= 0)
            ++summary.repeated;
    }
    return summary;
}

std::optional<SCellMark> CRowChecks::Mark(int row, int column) const
{
    // While the grid tells of a change, the view may ask before the checks have followed it.
    if (row < 0 || row >= RowCount() || row >= m_grid.RowCount())
        return std::nullopt;
    // A different row id means this slot still holds another row's check.
    if (m_checks[std::size_t(row)].rowId != m_grid.RowId(row))
        return std::nullopt;
    const SRowCheck& check = m_checks[std::size_t(row)];
    // Precedence: the rejection on its column, then the repeat on the PLU No. column, then all
    // warnings of that column.
    if (check.outcome == EPluRecordOutcome::Rejected && column == check.rejectedColumn)
        return SCellMark{ECellMark::Rejected, {check.reason}};
    if (check.repeatsRow >= 0 && column == CPluTable::kPluNoColumn)
        return SCellMark{ECellMark::Repeated, {RepeatNote(check)}};
    SCellMark mark;
    // warnings and warningColumns run in parallel, one column per warning.
    for (int i = 0; i < check.warningColumns.size(); ++i) {
        if (check.warningColumns[i] == column)
            mark.lines.append(check.warnings[i]);
    }
    if (mark.lines.isEmpty())
        return std::nullopt;
    return mark;
}

std::vector<int> CRowChecks::RejectedRows(int fromRow) const
{
    std::vector<int> rows;
    // A negative fromRow is treated as 0.
    for (int row = std::max(fromRow, 0); row < RowCount(); ++row) {
        if (m_checks[std::size_t(row)].outcome == EPluRecordOutcome::Rejected)
            rows.push_back(row);
    }
    return rows;
}
