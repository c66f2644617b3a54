/*
 * Wraps another serial line so that its Open can run early on another thread. OpenAhead stores the
 * device, the rate and the outcome, then marks the line as waiting. The download's later Open with
 * the same device and rate returns the stored outcome instead of opening again. Every other call
 * goes straight to the wrapped line.
 */
#include "cli/OpenedAheadLine.h"

namespace Cli {

COpenedAheadLine::COpenedAheadLine(ISerialLine& line)
    : m_line(line)
{
}

void COpenedAheadLine::OpenAhead(const QString& devicePath, int baud)
{
    m_aheadDevice = devicePath;
    m_aheadBaud = baud;
    m_aheadError.clear();
    m_aheadOpened = m_line.Open(devicePath, baud, &m_aheadError);
    m_waiting = true;
}

bool COpenedAheadLine::IsOpen() const
{
    // Opened ahead is not yet open for the download: it asks before its own Open.
    return !m_waiting && m_line.IsOpen();
}

bool COpenedAheadLine::Open(const QString& devicePath, int baud, QString* error)
{
    // With nothing opened ahead, or another device or rate, it opens afresh, closing first
    // whatever was opened ahead.
    if (!m_waiting || devicePath != m_aheadDevice || baud != m_aheadBaud) {
        if (m_waiting)
            Close();
        return m_line.Open(devicePath, baud, error);
    }
    m_waiting = false;
    if (error)
        *error = m_aheadError;
    return m_aheadOpened;
}

bool COpenedAheadLine::Write(const QByteArray& bytes, QString* error)
{
    return m_line.Write(bytes, error);
}

void COpenedAheadLine::Close()
{
    m_waiting = false;
    m_line.Close();
}

bool COpenedAheadLine::IsPacedByBaudRate() const
{
    return m_line.IsPacedByBaudRate();
}

void COpenedAheadLine::SetReceiver(Portwire::IReceiver* receiver)
{
    m_line.SetReceiver(receiver);
}

QString COpenedAheadLine::OpenFailureReason() const
{
    return m_line.OpenFailureReason();
}

void COpenedAheadLine::Note(const QString& text)
{
    m_line.Note(text);
}

} // namespace Cli
