/*
 * Keeps the shop's named scales as a compact JSON array in one string setting, and checks a list
 * before it is kept. Read parses each element through ScaleOf, which trims the texts and brings
 * the baud and encoding into range, then drops entries that lack a name or a port. Write emits the
 * same keys that ScaleOf reads. Faults compares each scale with every earlier one, so each
 * clashing pair is reported once, under the later scale.
 */
#include "download/NamedScales.h"

#include "app/CSettings.h"
#include "app/StringTable.h"
#include "download/LineChoices.h"
#include "serial/TcpTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// These keys are shared by Read and Write; renaming one would make a stored list lose that value.
const QString kName = QStringLiteral("name");
const QString kPort = QStringLiteral("port");
const QString kBaud = QStringLiteral("baud");
const QString kEncoding = QStringLiteral("encoding");
const QString kTicked = QStringLiteral("ticked");

constexpr int kDefaultBaud = 9600;

SNamedScale ScaleOf(const QJsonObject& object)
{
    SNamedScale scale;
    scale.name = object.value(kName).toString().trimmed();
    scale.port = object.value(kPort).toString().trimmed();
    const int baud = object.value(kBaud).toInt();
    // A missing key reads as 0. Any baud not in the selector's list falls back to 9600, so 1234
    // reads as 9600.
    scale.baudRate = LineChoices::BaudRates().contains(QString::number(baud)) ? baud : kDefaultBaud;
    // An unknown or missing encoding name gives a negative index, which std::max turns into entry
    // 0.
    scale.encodingIndex = std::max(0, LineChoices::EncodingIndexOf(object.value(kEncoding).toString()));
    // A list without the ticked key loads each scale as ticked.
    scale.ticked = object.value(kTicked).toBool(true);
    return scale;
}

// A device path is written as the system spells it; a tcp:// address names a host, whatever its case.
bool SamePort(const QString& a, const QString& b)
{
    // Only the first argument decides whether case matters.
    const bool tcp = TcpTransport::IsTcpAddress(a);
    return a.compare(b, tcp ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

QString ScaleLabel(const NamedScaleList& scales, int index)
{
    const QString& name = scales.at(index).name;
    // An unnamed scale is labelled by its 1-based position, so index 2 is labelled "3".
    return name.isEmpty() ? QString::number(index + 1) : name;
}

} // namespace

bool SNamedScale::operator==(const SNamedScale& other) const
{
    return name == other.name && port == other.port && baudRate == other.baudRate &&
           encodingIndex == other.encodingIndex && ticked == other.ticked;
}

namespace NamedScales {

NamedScaleList Read(const CSettings& settings)
{
    NamedScaleList scales;
    // Text that is not valid JSON, or a document that is not an array, yields an empty array, so
    // the list reads as empty.
    const QJsonDocument document = QJsonDocument::fromJson(settings.ReadString(ESetting::Scales).toUtf8());
    for (const QJsonValue& value : document.array()) {
        const SNamedScale scale = ScaleOf(value.toObject());
        // An element that is not an object becomes an empty object, so it has no name and is
        // dropped here.
        if (!scale.name.isEmpty() && !scale.port.isEmpty())
            scales.append(scale);
    }
    return scales;
}

void Write(CSettings& settings, const NamedScaleList& scales)
{
    QJsonArray array;
    for (const SNamedScale& scale : scales) {
        // The encoding is stored by its name, not its index; value() gives an empty string for an
        // index out of range.
        array.append(QJsonObject{{kName, scale.name},
                                 {kPort, scale.port},
                                 {kBaud, scale.baudRate},
                                 {kEncoding, LineChoices::Encodings().value(scale.encodingIndex)},
                                 {kTicked, scale.ticked}});
    }
    settings.WriteString(ESetting::Scales, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

QStringList Faults(const NamedScaleList& scales)
{
    QStringList faults;
    for (int i = 0; i < scales.size(); ++i) {
        const SNamedScale& scale = scales.at(i);
        // Names and ports are judged trimmed, as Read trims them. A blank name is reported by its
        // position, since there is no name to show.
        if (scale.name.trimmed().isEmpty())
            faults << MessageString(StringId::ScaleWithoutName).arg(i + 1);
        if (scale.port.trimmed().isEmpty())
            faults << MessageString(StringId::ScaleWithoutPort).arg(ScaleLabel(scales, i));
        else if (TcpTransport::IsTcpAddress(scale.port) && !TcpTransport::ParseAddress(scale.port, nullptr, nullptr))
            faults << QStringLiteral("%1: %2").arg(ScaleLabel(scales, i), MessageString(StringId::AddressNotTcp));
        // Only earlier scales are compared, so each pair is checked once. Three scales on one port
        // give three faults, one per pair.
        for (int earlier = 0; earlier < i; ++earlier) {
            const SNamedScale& other = scales.at(earlier);
            if (!scale.name.trimmed().isEmpty() && scale.name.trimmed() == other.name.trimmed())
                faults << MessageString(StringId::ScaleNameTwice).arg(scale.name.trimmed());
            // Device paths compare with case, so /dev/ttyUSB0 and /dev/ttyusb0 count as different
            // ports.
            if (!scale.port.trimmed().isEmpty() && SamePort(scale.port.trimmed(), other.port.trimmed()))
                faults << MessageString(StringId::ScalePortTwice)
                              .arg(ScaleLabel(scales, earlier), ScaleLabel(scales, i), scale.port.trimmed());
        }
    }
    return faults;
}

} // namespace NamedScales
