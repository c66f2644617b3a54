#include "download/CTransferLog.h"

#include "app/RegularFile.h"
#include "app/StringTable.h"
#include "serial/TcpTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

CTransferLog::CTransferLog(QString path)
    : m_path(std::move(path))
{
}

QString CTransferLog::DefaultPath()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty())
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    return stateHome + QStringLiteral("/Talvex/transfers.log");
}

QString CTransferLog::Format(const STransferEntry& entry)
{
    QString reason = entry.reason;
    reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The stable name finds the adapter again; the device path says where it was at the time.
    const QString port = entry.port.isEmpty() ? entry.device : entry.port;
    const QString device =
        entry.device.isEmpty() || entry.device == port ? QString() : QStringLiteral(" (%1)").arg(entry.device);
    // A device server's line runs at the rate set on the server, which the program does not know.
    const QString line = TcpTransport::IsTcpAddress(entry.device) ? QStringLiteral("tcp")
                                                                  : QStringLiteral("%1 baud").arg(entry.baudRate);
    QString outcome = entry.success ? QStringLiteral("Success") : QStringLiteral("Fail!");
    if (entry.interrupted)
        outcome = QStringLiteral("interrupted at row %1 of %2").arg(entry.failedRow + 1).arg(entry.rowCount);
    else if (!entry.success && entry.failedRow >= 0)
        outcome += QStringLiteral(" at row %1").arg(entry.failedRow + 1);
    // Filled in one call, so that a "%" in a device path or a layout's name is not taken for a place.
    const QString kind = entry.changesOnly ? QStringLiteral("changes only") : QStringLiteral("full");
    return QStringLiteral("%1 port %2%3, %4, %5, code page %6, %7: %8 records sent, %9 acknowledged, %10 retries; %11")
               .arg(entry.startedAt.toUTC().toString(Qt::ISODate), port, device, line, entry.layout,
                    QString::number(entry.textCodePage), kind, QString::number(entry.recordsSent),
                    QString::number(entry.recordsAcknowledged), QString::number(entry.retries), outcome) +
           (reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)) +
           QStringLiteral(", %1 s\n").arg(double(entry.durationMs) / 1000, 0, 'f', 1);
}

bool CTransferLog::EnsureExists() const
{
    const QFileInfo info(m_path);
    if (info.isFile())
        return true;
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QFile file;
    return OpenForAppending(file);
}

bool CTransferLog::OpenForAppending(QFile& file) const
{
    // Only a regular file, opened without blocking: a pipe in its place would hold the download up.
    const int fd = RegularFile::Open(m_path, O_WRONLY | O_APPEND | O_CREAT, &m_problem);
    if (fd < 0)
        return false;
    m_problem.clear();
    return file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
}

bool CTransferLog::Append(const STransferEntry& entry, QString* error) const
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = MessageString(StringId::FolderNotCreated).arg(info.absolutePath());
        return false;
    }
    if (info.exists() && info.size() >= kRotateBytes) {
        const QString older = m_path + QStringLiteral(".1");
        QFile::remove(older);
        QFile::rename(m_path, older);
    }
    QFile file;
    if (!OpenForAppending(file)) {
        if (error)
            *error = m_problem;
        return false;
    }
    const QByteArray line = Format(entry).toUtf8();
    if (file.write(line) == line.size() && file.flush())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
