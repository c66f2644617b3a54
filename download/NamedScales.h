#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class CSettings;

// A scale of the shop under the name the user gave it: where it is and how its line runs.
struct SNamedScale
{
    QString name;
    QString port;          // the device's stable name, a device path, or a tcp:// address
    int baudRate = 9600;   // one of LineChoices::BaudRates
    int encodingIndex = 0; // an index into LineChoices::Encodings
    bool ticked = true;    // loaded by the download to the ticked scales

    bool operator==(const SNamedScale& other) const;
};

using NamedScaleList = QVector<SNamedScale>;

// The shop's scales, kept in the settings. Loading several scales at once needs each scale named once and each
// device given once: two downloads on one line would take each other's answers.
namespace NamedScales {

// The stored list; an entry without a name or a port is left out, a baud rate or encoding the selectors lack reads
// as 9600 or "default". A missing or unreadable list reads as empty.
NamedScaleList Read(const CSettings& settings);
void Write(CSettings& settings, const NamedScaleList& scales);

// What is wrong with the list, one message per fault, naming the scale (empty when the list can be kept): a scale
// without a name or port, a name or port given twice, a tcp:// address without host and port.
QStringList Faults(const NamedScaleList& scales);

} // namespace NamedScales
