#pragma once

#include <QObject>
#include <QUndoStack>

#include <functional>

class CPluTable;

// Undo and redo of every change to the table's rows: an edit, a paste, a cut, a clear, an insertion, a
// deletion, a sort, an import, New. Each change is run through Run, which keeps what it replaced and what it
// put there (only the rows between the unchanged ones at either end). A change of layout rebuilds the
// table with other columns: nothing before it can be put back, so the stack is emptied.
class CTableUndo : public QObject
{
    Q_OBJECT

public:
    explicit CTableUndo(CPluTable& table, QObject* parent = nullptr);

    QUndoStack& Stack() { return m_stack; }
    // Runs the change and records it, unless it changed nothing; a change that ran inside another one is
    // part of that one.
    void Run(const std::function<void()>& change);
    void Clear() { m_stack.clear(); }

private:
    CPluTable& m_table;
    QUndoStack m_stack;
    bool m_running = false;
};
