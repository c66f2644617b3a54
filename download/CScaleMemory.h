#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <utility>

#include <map>
#include <optional>
#include <vector>

class QSqlDatabase;

// What each scale holds, as far as the program knows: for every scale (by its port's stable name or its tcp://
// address, whatever the baud rate), the record bytes it last acknowledged for each PLU No., and when it was last
// loaded and last loaded in full. Downloads write it as each acknowledgement comes, so that one that fails or is
// stopped still leaves it true. It lives in an SQLite file; a store that is missing, unreadable or damaged means
// "unknown", so every row is sent, and the problem is said once (problemFound).
//
// One instance serves the downloads of one thread (those of the window, or of the command line, run on one); two
// instances, even in one process, each have a connection of their own.
class CScaleMemory final : public QObject
{
    Q_OBJECT

public:
    // The record bytes by PLU No. An empty QByteArray: a record went out and no acknowledgement came, so the scale
    // may hold it or what it held before.
    using Records = std::map<int, QByteArray>;

    struct SScale
    {
        QString port;
        int plusHeld = 0;       // PLU Nos. whose record the scale acknowledged
        QDateTime lastLoad;     // the last acknowledgement of any download; invalid when none came
        QDateTime lastFullLoad; // the end of the last download of every row that succeeded; invalid when none did
    };

    // The environment variable that names another file in place of the default one.
    static constexpr const char* kPathVariable = "TALVEX_SCALE_MEMORY";

    explicit CScaleMemory(QString path = DefaultPath(), QObject* parent = nullptr);
    ~CScaleMemory() override;

    // $TALVEX_SCALE_MEMORY when it is set, else scales.sqlite in the user's data folder.
    static QString DefaultPath();
    const QString& Path() const { return m_path; }

    // The key of a scale: the stable name of its port when there is one, else its device path or tcp:// address
    // (an address in lower case, as a host name's case means nothing).
    static QString ScaleKey(const QString& stableName, const QString& devicePath);

    // What the scale is known to hold; nothing when it is unknown (never loaded, forgotten, or the store is not
    // usable).
    std::optional<Records> Holding(const QString& scale) const;
    // Every remembered scale, by port.
    std::vector<SScale> Scales() const;
    // Drops what is known of a scale; false when none was remembered by that name or the store is not usable.
    bool Forget(const QString& scale);

    // A record for this PLU No. is going out: until it is acknowledged the scale may hold either.
    void RecordSending(const QString& scale, int pluNumber);
    // The scale acknowledged this record for this PLU No.
    void RecordAcknowledged(const QString& scale, int pluNumber, const QByteArray& bytes);
    // A download of every row ended with every record acknowledged.
    void RecordFullLoad(const QString& scale);

    // The line that was said about the store, or empty while it is sound.
    const QString& Problem() const { return m_problem; }

    // Tests give the times that loads are recorded with; invalid: the clock's.
    void SetNow(const QDateTime& now) { m_now = now; }

Q_SIGNALS:
    // The store is damaged or cannot be used: the message names its file and says so, once per instance.
    void problemFound(const QString& message);

private:
    enum class EState
    {
        Closed,   // not opened yet: it opens at its first use, so that problemFound has listeners
        Open,     // usable
        Unusable, // what it holds is unknown; nothing is read or written any more
    };

    enum class EOpened
    {
        Sound,
        Damaged, // no SQLite database, or one that fails its check or holds other tables
        Unusable,
    };

    bool EnsureOpen() const;
    // A damaged file is moved aside and a fresh one started.
    bool OpenDatabase() const;
    EOpened OpenConnection() const;
    EOpened Check(const QSqlDatabase& db) const;
    EOpened CreateTables(const QSqlDatabase& db) const;
    // Runs statements in one transaction; a failure makes the store unusable and is said.
    bool Write(const std::vector<std::pair<QString, std::vector<QVariant>>>& statements) const;
    void SayUnusable(const QString& reason) const;
    void SayDamaged(const QString& setAside) const;
    void Say(const QString& message) const;
    QString NowText() const;
    void CloseDatabase() const;

    QString m_path;
    QString m_connection;
    QDateTime m_now;
    mutable EState m_state = EState::Closed;
    mutable QString m_problem;
};
