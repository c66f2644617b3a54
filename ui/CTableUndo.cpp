/*
 * Records row changes by snapshot and difference. Run copies the rows, the unexported count and
 * both modes, runs the change, and pushes what RecordChange finds as one command. A mode change
 * empties the stack instead.
 */
#include "ui/CTableUndo.h"

#include "plu/CPluTable.h"

#include <QUndoCommand>

#include <utility>

namespace {

class CRowsChangeCommand final : public QUndoCommand
{
public:
    CRowsChangeCommand(CPluTable& table, SRowsChange change)
        : m_table(table)
        , m_change(std::move(change))
    {
    }

    void undo() override { m_table.ApplyChange(m_change, true); }
    // push calls redo at once; m_done lets that first call pass, and every later redo applies the
    // change again.
    void redo() override
    {
        // The change was made before it was pushed.
        if (m_done) {
            m_done = false;
            return;
        }
        m_table.ApplyChange(m_change, false);
    }

private:
    CPluTable& m_table;
    SRowsChange m_change;
    bool m_done = true;
};

} // namespace

CTableUndo::CTableUndo(CPluTable& table, QObject* parent)
    : QObject(parent)
    , m_table(table)
{
    connect(&m_table, &CPluTable::modeChanged, this, [this] { Clear(); });
}

void CTableUndo::Run(const std::function<void()>& change)
{
    // A nested call runs inside the outer snapshot, so both become one undo step.
    if (m_running) {
        change();
        return;
    }
    m_running = true;
    const std::vector<SPluRow> before = m_table.RowsNow();
    const int unexportedBefore = m_table.UnexportedChanges();
    const EPluMode pluMode = m_table.PluMode();
    const ELimitMode limitMode = m_table.LimitMode();
    change();
    m_running = false;
    // An import that switched the limits rebuilt the columns: the rows before cannot come back.
    if (m_table.PluMode() != pluMode || m_table.LimitMode() != limitMode) {
        Clear();
        return;
    }
    SRowsChange recorded = m_table.RecordChange(before, unexportedBefore);
    // A change that altered no rows pushes nothing.
    if (!recorded.IsEmpty())
        m_stack.push(new CRowsChangeCommand(m_table, std::move(recorded)));
}
