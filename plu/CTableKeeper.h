#pragma once

#include "plu/KeptTable.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class CPluTable;

// Keeps the window's working table on disk, so that a crash, a kill or a power cut loses at most the last few
// seconds, and a restart carries the table over. Each window takes a slot of its own in the folder (a lock file
// held while it runs, and the table's file beside it), so that two windows keep their own tables; a slot whose
// window went away without removing its table is taken over with that table left behind.
class CTableKeeper final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDelayMs = 3000; // after the last change: typing goes on undisturbed

    // Takes the first free slot of the folder and follows every change of the table's rows. Without a folder, or
    // when none can be made, nothing is kept. A restart hands over the file of the window before it: that table
    // is the one left behind, and the slot taken is one that holds no other window's table.
    CTableKeeper(CPluTable& table, const QString& folder, const QString& handedOver = QString(),
                 QObject* parent = nullptr);
    ~CTableKeeper() override;

    // How long after a change the table is written; tests shorten it.
    void SetDelayMs(int ms) { m_delay.setInterval(ms); }
    bool IsKeeping() const { return m_lock != nullptr; }
    // The file this window keeps its table in; empty when it keeps none.
    QString FilePath() const { return m_path; }
    // The table a window that held this slot before left behind (it did not close normally), read once.
    const std::optional<SKeptTable>& LeftBehind() const { return m_leftBehind; }
    // The table left behind is the one a restart handed over: it is restored without a question.
    bool IsHandedOver() const { return !m_handedOver.isEmpty(); }
    // Why the table left behind could not be read, empty when it could or there was none. The file is moved
    // aside under the name given, so that it is neither lost nor offered again.
    QString LeftBehindFault() const { return m_leftBehindFault; }

    // Puts a kept table into the table as it was: layout, rows, marks and the flag of unexported changes, and keeps
    // it in this window's file (a handed-over file then goes).
    void Restore(SKeptTable kept);
    // The user would rather start anew: the table left behind is written over by the next change.
    void Decline() { m_leftBehind.reset(); }
    // The file the table came from or was last written to.
    void SetSourceFile(const QString& path) { m_sourceFile = path; }
    QString SourceFile() const { return m_sourceFile; }

    // Writes the table now (before a download, an import, New, a layout change, a restart). False when it could
    // not be written, with the reason in LastFault(). While a table left behind waits for the user's answer,
    // nothing is written over it.
    bool WriteNow();
    QString LastFault() const { return m_lastFault; }
    // A normal close: the table's file goes, since nothing in it waits to be kept.
    void Remove();
    // Gives the slot up with the file as it is (a restart hands it over; a close with unexported changes leaves
    // it to be offered at the next start).
    void Release();

    // A table snapshot as the keeper writes it.
    static SKeptTable Snapshot(const CPluTable& table, const QString& sourceFile);

Q_SIGNALS:
    // A write failed after the last one succeeded (a full disk, a folder taken away); said once until a write
    // succeeds again.
    void writeFailed(const QString& path, const QString& reason);

private:
    void TakeSlot(const QString& folder);
    void ReadLeftBehind(const QString& path);
    void Follow();

    CPluTable& m_table;
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    QString m_handedOver;
    QString m_sourceFile;
    QTimer m_delay;
    std::optional<SKeptTable> m_leftBehind;
    QString m_leftBehindFault;
    QString m_lastFault;
    bool m_restoring = false;
};
