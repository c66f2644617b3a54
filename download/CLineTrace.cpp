/*
 * Writes a plain-text trace of serial traffic. Open creates or empties a regular file, starts an
 * elapsed clock and writes a header. Bytes (as hex) and Event (as text) both pass through
 * WriteLine, which puts the milliseconds since Open and the port before each line. One mutex
 * guards the file, so lines from different threads never interleave, and nothing is written until
 * Open succeeds.
 */
#include "download/CLineTrace.h"

#include "app/RegularFile.h"

#include <QDateTime>

#include <fcntl.h>

bool CLineTrace::Open(const QString& path, QString* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a regular file, opened without blocking: a pipe in its place would hold the download up.
    const int fd = RegularFile::Open(path, O_WRONLY | O_CREAT | O_TRUNC, error);
    if (fd < 0)
        return false;
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_clock.start();
    const QString header = QStringLiteral("# Talvex download trace, begun %1. Each line: milliseconds since then, the "
                                          "port, then > and the bytes sent or < and the bytes received, in hex.\n")
                               .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    m_file.write(header.toUtf8());
    m_file.flush();
    return true;
}

QString CLineTrace::Hex(const QByteArray& bytes)
{
    // Bytes 0x02 0x41 0x0A come out as "02 41 0a".
    return QString::fromLatin1(bytes.toHex(' '));
}

void CLineTrace::Bytes(const QString& port, EDirection direction, const QByteArray& bytes)
{
    WriteLine(port, (direction == EDirection::Sent ? QStringLiteral("> ") : QStringLiteral("< ")) + Hex(bytes));
}

void CLineTrace::Event(const QString& port, const QString& text)
{
    WriteLine(port, QStringLiteral("- ") + text);
}

void CLineTrace::WriteLine(const QString& port, const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file.isOpen())
        return;
    // 1234567 ns elapsed gives 1.234567, written right-aligned in ten characters with three
    // decimals as "     1.235".
    const double milliseconds = double(m_clock.nsecsElapsed()) / 1e6;
    const QString line = QStringLiteral("%1 %2 %3\n").arg(milliseconds, 10, 'f', 3).arg(port, text);
    m_file.write(line.toUtf8());
    // A technician reads the trace of a download that hung or was killed, too.
    m_file.flush();
}
