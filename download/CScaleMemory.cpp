/*
 * Keeps what each scale holds in an SQLite file, reached through a named Qt SQL connection that
 * opens only on first use. Every public read or write passes through EnsureOpen. EnsureOpen runs
 * OpenDatabase once. That calls OpenConnection, which checks the file, opens it, then runs Check
 * and CreateTables. A Damaged outcome makes OpenDatabase move the file and its -wal and -shm
 * companions aside and start a fresh one. Writes run as one transaction in Write. Any failure sets
 * the state to Unusable through SayDamaged or SayUnusable, and EnsureOpen then refuses every later
 * call; Say emits problemFound for the first message only.
 */
#include "download/CScaleMemory.h"

#include "app/RegularFile.h"
#include "app/StringTable.h"
#include "serial/TcpTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSchemaVersion = 1;
// Another program (the window beside the command line) may be writing for a moment.
constexpr int kBusyTimeoutMs = 2000;

// SQLite's own codes for a file that is not a database, or one whose pages do not hold together.
bool IsDamage(const QSqlError& error)
{
    // The driver gives the native code as text, so it is compared as a string.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("11") || code == QLatin1String("26");
}

QString ConnectionName()
{
    // QSqlDatabase keys its connections by name, so each instance needs a name of its own. The
    // atomic counter keeps names distinct even when instances are made on different threads. The
    // first instance gets the suffix 1.
    static std::atomic<int> instances{0};
    return QStringLiteral("talvex-scale-memory-%1").arg(++instances);
}

} // namespace

CScaleMemory::CScaleMemory(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_connection(ConnectionName())
{
}

CScaleMemory::~CScaleMemory()
{
    CloseDatabase();
}

QString CScaleMemory::DefaultPath()
{
    const QString given = qEnvironmentVariable(kPathVariable);
    // An empty value counts as unset, so the path falls back to the application data folder.
    if (!given.isEmpty())
        return given;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/scales.sqlite");
}

QString CScaleMemory::ScaleKey(const QString& stableName, const QString& devicePath)
{
    const QString key = stableName.isEmpty() ? devicePath : stableName;
    // Only a key that TcpTransport takes for an address is lowercased, so two spellings of one
    // address share one scales row. A stable name or device path keeps its case.
    return TcpTransport::IsTcpAddress(key) ? key.toLower() : key;
}

std::optional<CScaleMemory::Records> CScaleMemory::Holding(const QString& scale) const
{
    if (!EnsureOpen())
        return std::nullopt;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Two queries are needed to tell two cases apart. An unknown scale gives nullopt. A known
    // scale with no records gives an empty map, because a scales row can exist without records
    // rows.
    QSqlQuery known(db);
    known.prepare(QStringLiteral("SELECT 1 FROM scales WHERE port = ?"));
    known.addBindValue(scale);
    if (!known.exec()) {
        SayUnusable(known.lastError().text());
        return std::nullopt;
    }
    if (!known.next())
        return std::nullopt;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT plu, bytes FROM records WHERE port = ?"));
    query.addBindValue(scale);
    if (!query.exec()) {
        // The first query's failure is always reported as unusable, while this one tells damage
        // apart. Either way the state becomes Unusable.
        IsDamage(query.lastError()) ? SayDamaged(QString()) : SayUnusable(query.lastError().text());
        return std::nullopt;
    }
    Records records;
    while (query.next())
        records[query.value(0).toInt()] = query.value(1).isNull() ? QByteArray() : query.value(1).toByteArray();
    return records;
}

std::vector<CScaleMemory::SScale> CScaleMemory::Scales() const
{
    std::vector<SScale> scales;
    if (!EnsureOpen())
        return scales;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // plusHeld counts only records that hold bytes, so a PLU left NULL by RecordSending is not
    // counted.
    if (!query.exec(QStringLiteral("SELECT s.port, s.last_load, s.last_full_load, "
                                   "(SELECT count(*) FROM records r WHERE r.port = s.port AND r.bytes IS NOT NULL) "
                                   "FROM scales s ORDER BY s.port"))) {
        IsDamage(query.lastError()) ? SayDamaged(QString()) : SayUnusable(query.lastError().text());
        return scales;
    }
    while (query.next()) {
        SScale scale;
        scale.port = query.value(0).toString();
        // NowText stores times as ISO text with milliseconds. A NULL column reads as an empty
        // string and gives an invalid QDateTime.
        scale.lastLoad = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs);
        scale.lastFullLoad = QDateTime::fromString(query.value(2).toString(), Qt::ISODateWithMs);
        scale.plusHeld = query.value(3).toInt();
        scales.push_back(scale);
    }
    return scales;
}

bool CScaleMemory::Forget(const QString& scale)
{
    // Holding doubles as the existence check: an unknown scale or an unusable store returns false
    // before anything is deleted. The records go first, then the scale row, both in one
    // transaction.
    if (!Holding(scale))
        return false;
    return Write({{QStringLiteral("DELETE FROM records WHERE port = ?"), {scale}},
                  {QStringLiteral("DELETE FROM scales WHERE port = ?"), {scale}}});
}

void CScaleMemory::RecordSending(const QString& scale, int pluNumber)
{
    // The scales row is made if missing, and its times are left alone. The PLU's bytes are then
    // set to NULL, replacing bytes acknowledged earlier, so Holding shows the record as uncertain
    // until RecordAcknowledged fills it.
    Write({{QStringLiteral("INSERT INTO scales (port) VALUES (?) ON CONFLICT (port) DO NOTHING"), {scale}},
           {QStringLiteral("INSERT INTO records (port, plu, bytes) VALUES (?, ?, NULL) "
                           "ON CONFLICT (port, plu) DO UPDATE SET bytes = NULL"),
            {scale, pluNumber}}});
}

void CScaleMemory::RecordAcknowledged(const QString& scale, int pluNumber, const QByteArray& bytes)
{
    const QString now = NowText();
    // The scale's last_load and the PLU's bytes go in one transaction, so neither is stored
    // without the other.
    Write({{QStringLiteral("INSERT INTO scales (port, last_load) VALUES (?, ?) "
                           "ON CONFLICT (port) DO UPDATE SET last_load = excluded.last_load"),
            {scale, now}},
           {QStringLiteral("INSERT INTO records (port, plu, bytes) VALUES (?, ?, ?) "
                           "ON CONFLICT (port, plu) DO UPDATE SET bytes = excluded.bytes"),
            {scale, pluNumber, bytes}}});
}

void CScaleMemory::RecordFullLoad(const QString& scale)
{
    const QString now = NowText();
    // A new scale gets both times set to now. A scale already present has only last_full_load
    // updated, so its last_load keeps the time of the last acknowledgement.
    Write({{QStringLiteral("INSERT INTO scales (port, last_load, last_full_load) VALUES (?, ?, ?) "
                           "ON CONFLICT (port) DO UPDATE SET last_full_load = excluded.last_full_load"),
            {scale, now, now}}});
}

bool CScaleMemory::Write(const std::vector<std::pair<QString, std::vector<QVariant>>>& statements) const
{
    if (!EnsureOpen())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlError failure;
    // When the transaction cannot begin, no statement runs. Otherwise the statements run in order,
    // with values bound by position. The first failure stops the loop, a failed commit counts as a
    // failure too, and any failure rolls back the whole batch.
    if (!db.transaction()) {
        failure = db.lastError();
    } else {
        for (const auto& [text, values] : statements) {
            QSqlQuery query(db);
            query.prepare(text);
            for (const QVariant& value : values)
                query.addBindValue(value);
            if (!query.exec()) {
                failure = query.lastError();
                break;
            }
        }
        if (!failure.isValid() && !db.commit())
            failure = db.lastError();
        if (failure.isValid())
            db.rollback();
    }
    if (!failure.isValid())
        return true;
    // A write failure marks the whole store unusable, so later reads and writes do nothing instead
    // of leaving a partial picture.
    IsDamage(failure) ? SayDamaged(QString()) : SayUnusable(failure.text());
    return false;
}

bool CScaleMemory::EnsureOpen() const
{
    // OpenDatabase is tried only from Closed. After any failure the state stays Unusable for the
    // life of the instance, and no reopen is tried.
    if (m_state == EState::Closed && OpenDatabase())
        m_state = EState::Open;
    return m_state == EState::Open;
}

bool CScaleMemory::OpenDatabase() const
{
    const EOpened opened = OpenConnection();
    if (opened != EOpened::Damaged)
        return opened == EOpened::Sound;
    // Only Damaged is recovered from. The connection is removed first, so that the files are not
    // renamed under an open connection.
    CloseDatabase();
    const QString setAside = m_path + QStringLiteral(".damaged");
    // The main file moves together with its WAL companions, and companions that are missing are
    // passed over. An older set-aside file is deleted first, because QFile::rename does not
    // overwrite.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(setAside + suffix);
        if (QFile::exists(m_path + suffix) && !QFile::rename(m_path + suffix, setAside + suffix)) {
            // A failed rename leaves the store unusable; the message then names no set-aside path.
            SayDamaged(QString());
            return false;
        }
    }
    // SayDamaged sets the state to Unusable, but EnsureOpen sets it to Open again when the fresh
    // file opens soundly. The message still goes out once.
    SayDamaged(setAside);
    // The fresh file knows no scale: every row goes until each scale is loaded again.
    return OpenConnection() == EOpened::Sound;
}

CScaleMemory::EOpened CScaleMemory::OpenConnection() const
{
    const QFileInfo info(m_path);
    if (info.exists()) {
        // Only a regular file that this user may read and write: a memory that cannot be kept true is no memory.
        QString reason;
        // The descriptor only proves that the file opens read-write as a regular file. It is
        // closed at once, and Qt's driver opens the file on its own.
        const int fd = RegularFile::Open(m_path, O_RDWR, &reason);
        if (fd < 0) {
            SayUnusable(reason);
            return EOpened::Unusable;
        }
        ::close(fd);
    } else if (!QDir().mkpath(info.absolutePath())) {
        SayUnusable(MessageString(StringId::FolderNotCreated).arg(info.absolutePath()));
        return EOpened::Unusable;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        SayUnusable(QStringLiteral("Qt's SQLite driver is not installed"));
        return EOpened::Unusable;
    }
    db.setDatabaseName(m_path);
    // The busy timeout makes SQLite wait for another writer's lock. Without it the lock would fail
    // at once, and the store would be marked unusable.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        SayUnusable(db.lastError().text());
        return EOpened::Unusable;
    }
    const EOpened checked = Check(db);
    if (checked != EOpened::Sound)
        return checked;
    // Each acknowledgement is one small transaction: the journal beside the file spares it a flush to the disk.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return CreateTables(db);
}

CScaleMemory::EOpened CScaleMemory::Check(const QSqlDatabase& db) const
{
    QSqlQuery check(db);
    // quick_check answers with the single row "ok" for a sound file and with other rows otherwise.
    // An empty answer counts as damage too.
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        if (IsDamage(check.lastError()))
            return EOpened::Damaged;
        SayUnusable(check.lastError().text());
        return EOpened::Unusable;
    }
    if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
        return EOpened::Damaged;
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        SayUnusable(version.lastError().text());
        return EOpened::Unusable;
    }
    // A fresh file, at 0, and version 1 both pass.
    if (version.value(0).toInt() > kSchemaVersion) {
        SayUnusable(QStringLiteral("it was written by a newer version of the program"));
        return EOpened::Unusable;
    }
    return EOpened::Sound;
}

CScaleMemory::EOpened CScaleMemory::CreateTables(const QSqlDatabase& db) const
{
    // The CREATE statements do nothing on an existing store, and user_version is written at every
    // open. A StatementError from the probing SELECTs, such as a missing column, sends the file
    // aside as damaged.
    const QString statements[] = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS scales (port TEXT PRIMARY KEY NOT NULL, last_load TEXT, "
                       "last_full_load TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS records (port TEXT NOT NULL, plu INTEGER NOT NULL, bytes BLOB, "
                       "PRIMARY KEY (port, plu)) WITHOUT ROWID"),
        QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion),
        // A database whose tables of these names hold other columns is not this memory: it reads as damaged.
        QStringLiteral("SELECT port, last_load, last_full_load FROM scales LIMIT 1"),
        QStringLiteral("SELECT port, plu, bytes FROM records LIMIT 1"),
    };
    for (const QString& statement : statements) {
        QSqlQuery query(db);
        if (query.exec(statement))
            continue;
        const QSqlError error = query.lastError();
        if (IsDamage(error) || error.type() == QSqlError::StatementError)
            return EOpened::Damaged;
        SayUnusable(error.text());
        return EOpened::Unusable;
    }
    return EOpened::Sound;
}

void CScaleMemory::SayDamaged(const QString& setAside) const
{
    // Both Say helpers mark the state Unusable before they report, so every later call is refused.
    m_state = EState::Unusable;
    Say(setAside.isEmpty() ? MessageString(StringId::ScaleMemoryDamaged).arg(m_path)
                           : MessageString(StringId::ScaleMemoryDamagedSetAside).arg(m_path, setAside));
}

void CScaleMemory::SayUnusable(const QString& reason) const
{
    m_state = EState::Unusable;
    Say(MessageString(StringId::ScaleMemoryUnusable).arg(m_path, reason));
}

void CScaleMemory::Say(const QString& message) const
{
    // Only the first problem is kept and emitted, so a run of failures gives one message per
    // instance. The const_cast lets const readers emit the signal.
    if (!m_problem.isEmpty())
        return;
    m_problem = message;
    Q_EMIT const_cast<CScaleMemory*>(this)->problemFound(message);
}

QString CScaleMemory::NowText() const
{
    // The time from SetNow when one is set, else the current UTC time. Either one is converted to
    // UTC, so stored texts sort alike.
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTimeUtc();
    return now.toUTC().toString(Qt::ISODateWithMs);
}

void CScaleMemory::CloseDatabase() const
{
    // Before the first use, nothing was added under this name, so there is nothing to remove. The
    // handle here is a temporary, so no copy of it outlives removeDatabase.
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}
