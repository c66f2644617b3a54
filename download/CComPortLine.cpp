/*
 * Adapts the serial port to the download's line interface by passing each call to the port. A
 * CSerialException from opening or writing is caught and becomes false, with its description put
 * in error when one is given.
 */
#include "download/CComPortLine.h"

#include "app/StringTable.h"
#include "serial/CComPort.h"
#include "serial/CSerialException.h"
#include "serial/PortOpenFailure.h"

CComPortLine::CComPortLine(Portwire::CComPort& port)
    : m_port(port)
{
}

bool CComPortLine::IsOpen() const
{
    return m_port.IsOpen();
}

bool CComPortLine::Open(const QString& devicePath, int baud, QString* error)
{
    try {
        return m_port.Open(devicePath, baud);
    } catch (const CSerialException& exception) {
        if (error)
            *error = exception.Description();
        return false;
    }
}

bool CComPortLine::Write(const QByteArray& bytes, QString* error)
{
    try {
        const int written = m_port.Write(bytes.constData(), int(bytes.size()));
        // A short write also fails, and its message gives the bytes written, the bytes asked for
        // and the device.
        if (written == bytes.size())
            return true;
        if (error)
            *error =
                MessageString(StringId::DownloadShortWrite).arg(written).arg(bytes.size()).arg(m_port.DevicePath());
        return false;
    } catch (const CSerialException& exception) {
        if (error)
            *error = exception.Description();
        return false;
    }
}

void CComPortLine::Close()
{
    m_port.Close();
}

void CComPortLine::SetReceiver(Portwire::IReceiver* receiver)
{
    m_port.SetReceiver(receiver);
}

bool CComPortLine::IsPacedByBaudRate() const
{
    // The tests' flag makes the line count as paced even when the port says it is not.
    return m_treatAsSerialDevice || m_port.IsPacedByBaudRate();
}

QString CComPortLine::OpenFailureReason() const
{
    return PortOpenFailure::Message(m_port.LastOpenFailure());
}
