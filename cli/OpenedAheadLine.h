#pragma once

#include "download/ISerialLine.h"

#include <QString>

namespace Cli {

// A serial line whose device is opened ahead, on a thread of its own, so that a port that is slow to open (a device
// server whose connect hangs) holds up no other port of a parallel download. The download's own Open then takes the
// outcome; every other call goes to the line underneath.
class COpenedAheadLine final : public ISerialLine
{
public:
    explicit COpenedAheadLine(ISerialLine& line);

    // On the opening thread, before the download starts: opens the device and keeps the outcome. The download's
    // thread may use this line only once it has learnt that this returned.
    void OpenAhead(const QString& devicePath, int baud);

    bool IsOpen() const override;
    bool Open(const QString& devicePath, int baud, QString* error) override;
    bool Write(const QByteArray& bytes, QString* error) override;
    void Close() override;
    bool IsPacedByBaudRate() const override;
    void SetReceiver(Portwire::IReceiver* receiver) override;
    QString OpenFailureReason() const override;
    void Note(const QString& text) override;

private:
    ISerialLine& m_line;
    bool m_waiting = false; // opened ahead, and not yet taken by Open
    QString m_aheadDevice;
    int m_aheadBaud = 0;
    bool m_aheadOpened = false;
    QString m_aheadError;
};

} // namespace Cli
