/*
 * Keeps the PLU table on disk in a slot of a shared folder, guarded by a lock file. The
 * constructor takes a slot, reads the table left behind (the handed-over file, or the slot's own
 * file), then follows the grid model's change signals. Each change restarts a single-shot timer,
 * and its timeout writes a snapshot. While a left-behind table waits in m_leftBehind, WriteNow
 * reports success without writing; Restore or Decline clears it. Restore raises m_restoring so the
 * signals from RestoreRows schedule no write, then writes at once.
 */
#include "plu/CTableKeeper.h"

#include "grid/CGridModel.h"
#include "plu/CPluTable.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kMostSlots = 100;

} // namespace

CTableKeeper::CTableKeeper(CPluTable& table, const QString& folder, const QString& handedOver, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_handedOver(handedOver)
{
    // Single-shot and restarted on every change, so the write comes kDelayMs after the last
    // change.
    m_delay.setSingleShot(true);
    m_delay.setInterval(kDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &CTableKeeper::WriteNow);
    // Without a folder no lock is taken, so IsKeeping is false and WriteNow returns false.
    if (folder.isEmpty())
        return;
    TakeSlot(folder);
    ReadLeftBehind(IsHandedOver() ? m_handedOver : m_path);
    Follow();
}

CTableKeeper::~CTableKeeper() = default;

void CTableKeeper::TakeSlot(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return;
    const QDir dir(folder);
    // When all slots are taken, m_lock stays null and nothing is kept.
    for (int slot = 1; slot <= kMostSlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(dir.filePath(QStringLiteral("table-%1.lock").arg(slot)));
        // Only the death of its window frees a slot, never the age of its lock.
        lock->setStaleLockTime(0);
        // tryLock(0) does not wait; on continue the unique_ptr destroys a lock that was taken but
        // then skipped, which releases it.
        if (!lock->tryLock(0))
            continue;
        const QString path = dir.filePath(QStringLiteral("table-%1.kept").arg(slot));
        // A handed-over table must not be written over the table another window left behind.
        if (IsHandedOver() && path != m_handedOver && QFile::exists(path))
            continue;
        m_lock = std::move(lock);
        m_path = path;
        return;
    }
}

void CTableKeeper::ReadLeftBehind(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QString reason;
    m_leftBehind = KeptTable::Read(path, &reason);
    if (m_leftBehind)
        return;
    // Any earlier file with the aside name is removed first, so the rename can take that name.
    const QString aside = path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    QFile::rename(path, aside);
    m_leftBehindFault = aside;
}

void CTableKeeper::Follow()
{
    const auto later = [this] {
        // Changes made by Restore itself schedule no write; Restore writes right afterwards.
        if (!m_restoring)
            m_delay.start();
    };
    CGridModel& grid = m_table.Grid();
    connect(&grid, &QAbstractItemModel::dataChanged, this, later);
    connect(&grid, &QAbstractItemModel::rowsInserted, this, later);
    connect(&grid, &QAbstractItemModel::rowsRemoved, this, later);
    connect(&grid, &QAbstractItemModel::modelReset, this, later);
    connect(&grid, &QAbstractItemModel::layoutChanged, this, later);
}

void CTableKeeper::Restore(SKeptTable kept)
{
    // Cleared first, so the WriteNow inside Restore really writes.
    m_leftBehind.reset();
    m_restoring = true;
    m_table.RestoreRows(kept.pluMode, kept.limitMode, std::move(kept.rows), kept.unexported);
    m_restoring = false;
    m_sourceFile = kept.sourceFile;
    // The handed-over file goes only once this window keeps the table itself.
    if (WriteNow() && IsHandedOver() && m_handedOver != m_path)
        QFile::remove(m_handedOver);
}

SKeptTable CTableKeeper::Snapshot(const CPluTable& table, const QString& sourceFile)
{
    SKeptTable kept;
    kept.savedAt = QDateTime::currentDateTime();
    kept.pluMode = table.PluMode();
    kept.limitMode = table.LimitMode();
    kept.unexported = table.UnexportedChanges() != 0;
    kept.sourceFile = sourceFile;
    kept.rows = table.RowsNow();
    return kept;
}

bool CTableKeeper::WriteNow()
{
    m_delay.stop();
    if (!IsKeeping())
        return false;
    // Reports success so callers go on, while the table left behind stays on disk unchanged.
    if (m_leftBehind)
        return true;
    QString reason;
    if (KeptTable::Write(m_path, Snapshot(m_table, m_sourceFile), &reason)) {
        m_lastFault.clear();
        return true;
    }
    // An empty m_lastFault means the previous write succeeded; an empty reason becomes "?" so
    // later failures stay quiet.
    const bool first = m_lastFault.isEmpty();
    m_lastFault = reason.isEmpty() ? QStringLiteral("?") : reason;
    if (first)
        Q_EMIT writeFailed(m_path, m_lastFault);
    return false;
}

void CTableKeeper::Remove()
{
    m_delay.stop();
    if (IsKeeping())
        QFile::remove(m_path);
}

void CTableKeeper::Release()
{
    m_delay.stop();
    // Destroying the lock frees the slot; m_path keeps its value and the file stays on disk.
    m_lock.reset();
}
