/*
 * Wraps another serial line, passes each call through to it, and writes to the trace the bytes
 * sent and received and the opening, failed opening, write failures, closing and loss of the line,
 * all under the device path last given to Open. It stands between the wrapped line and the
 * caller's receiver: SetReceiver hands this object to the wrapped line and keeps the caller's
 * receiver in an atomic, so that received bytes are traced on the receive thread before they are
 * passed on.
 */
#include "download/CTracedLine.h"

#include "download/CLineTrace.h"
#include "serial/TcpTransport.h"

CTracedLine::CTracedLine(ISerialLine& line, CLineTrace& trace)
    : m_line(line)
    , m_trace(trace)
{
}

CTracedLine::~CTracedLine()
{
    // Detaching here means the wrapped line no longer holds this object as its receiver once it is
    // destroyed.
    SetReceiver(nullptr);
}

bool CTracedLine::IsOpen() const
{
    return m_line.IsOpen();
}

bool CTracedLine::Open(const QString& devicePath, int baud, QString* error)
{
    // Kept before opening, so that a failed open is traced under the port it was tried on too.
    m_port = devicePath;
    const bool opened = m_line.Open(devicePath, baud, error);
    if (opened) {
        // A device server's line runs at the rate set on the server.
        m_trace.Event(m_port, TcpTransport::IsTcpAddress(devicePath) ? QStringLiteral("connected")
                                                                     : QStringLiteral("opened at %1 baud").arg(baud));
        return true;
    }
    // The reason the wrapped Open gave wins; when the caller passed no error string, or it came
    // back empty, the line is asked for its own.
    QString reason = error && !error->isEmpty() ? *error : m_line.OpenFailureReason();
    m_trace.Event(m_port,
                  QStringLiteral("not opened%1").arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    return false;
}

bool CTracedLine::Write(const QByteArray& bytes, QString* error)
{
    // Traced before the write, so the bytes appear in the trace whether or not they went out.
    m_trace.Bytes(m_port, CLineTrace::EDirection::Sent, bytes);
    // A local reason lets the failure be traced even when the caller passed no error string.
    QString reason;
    const bool written = m_line.Write(bytes, &reason);
    if (!written)
        m_trace.Event(m_port, QStringLiteral("write failed: %1").arg(reason));
    if (error)
        *error = reason;
    return written;
}

void CTracedLine::Close()
{
    // Only a line that was open traces "closed", so closing twice leaves a single event.
    const bool wasOpen = m_line.IsOpen();
    m_line.Close();
    if (wasOpen)
        m_trace.Event(m_port, QStringLiteral("closed"));
}

bool CTracedLine::IsPacedByBaudRate() const
{
    return m_line.IsPacedByBaudRate();
}

void CTracedLine::SetReceiver(Portwire::IReceiver* receiver)
{
    // The receive thread reaches the new receiver only through this line, and the old one no more once the line has
    // let go of this line.
    if (receiver) {
        m_receiver.store(receiver);
        m_line.SetReceiver(this);
    } else {
        m_line.SetReceiver(nullptr);
        m_receiver.store(nullptr);
    }
}

void CTracedLine::OnReceive(const char* bytes, int count)
{
    m_trace.Bytes(m_port, CLineTrace::EDirection::Received, QByteArray(bytes, count));
    // With no receiver set, bytes are still traced and then dropped.
    if (Portwire::IReceiver* receiver = m_receiver.load())
        receiver->OnReceive(bytes, count);
}

void CTracedLine::OnConnectionLost()
{
    m_trace.Event(m_port, QStringLiteral("connection lost"));
    if (Portwire::IReceiver* receiver = m_receiver.load())
        receiver->OnConnectionLost();
}

QString CTracedLine::OpenFailureReason() const
{
    return m_line.OpenFailureReason();
}

void CTracedLine::Note(const QString& text)
{
    m_trace.Event(m_port, text);
}
