/*
 * Keeps the program's per-user integer and text settings in a QSettings store of the custom
 * format, each key under the section kSection, and kKeys gives every ESetting its stored name,
 * default and accepted range. The constructors check the file's size once: when it exceeds
 * kMaxSettingsFileBytes, Value and SetValue use only the in-memory m_session, Sync writes nothing,
 * and LoadProblem explains why. ReadInt, ReadString and Contains all read through Value, and both
 * writers go through SetValue.
 */
#include "app/CSettings.h"

#include "app/SettingsFileFormat.h"
#include "app/StringTable.h"
#include "download/TransferSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace {

struct SSettingKey
{
    ESetting key;
    const char* name;
    int defaultValue;
    int lowest; // a stored value outside [lowest, highest] reads as the default
    int highest;
};

// With -kAnyInt as the lowest bound, every int except the very lowest one is accepted.
constexpr int kAnyInt = std::numeric_limits<int>::max();

// Entry searches this table, so every ESetting needs a row here; the order of the rows does not
// matter.
constexpr SSettingKey kKeys[] = {
    {ESetting::Language, "Language", -1, -kAnyInt, kAnyInt},
    {ESetting::Port, "PORT", 0, -kAnyInt, kAnyInt},
    // The baud selector's entries (LineChoices::BaudRates: 4800 to 115200).
    {ESetting::Bps, "BPS", 1, 0, 6},
    {ESetting::PluMode, "PLUMODE", 1, 0, 1},
    {ESetting::LimMode, "LIMMODE", 0, 0, 1},
    {ESetting::PortName, "PORTNAME", 0, 0, 0},
    {ESetting::Retries, "RETRIES", 0, 0, STransferSettings::kMaxRetries},
    {ESetting::AckTimeout, "ACKTIMEOUT", 3000, STransferSettings::kMinTimeoutMs, STransferSettings::kMaxTimeoutMs},
    // Column widths per layout and the window's place: texts written by the window, never read as numbers.
    {ESetting::WidthsPricing, "WIDTHS0", 0, 0, 0},
    {ESetting::WidthsCounting, "WIDTHS1", 0, 0, 0},
    {ESetting::WidthsCountingLimits, "WIDTHS2", 0, 0, 0},
    {ESetting::WindowGeometry, "GEOMETRY", 0, 0, 0},
    {ESetting::RecentFiles, "RECENT", 0, 0, 0},
    {ESetting::ImportColumns, "IMPORTCOLUMNS", 0, 0, 0},
    {ESetting::Scales, "SCALES", 0, 0, 0},
};

// A linear search; a key without a row in kKeys reaches Q_UNREACHABLE.
const SSettingKey& Entry(ESetting key)
{
    for (const SSettingKey& entry : kKeys) {
        if (entry.key == key)
            return entry;
    }
    Q_UNREACHABLE();
}

// An empty application name would leave the store's file without a base name, so talvex is used
// then.
QString ApplicationName()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("talvex");
    return name;
}

} // namespace

// m_tooLarge can read m_store because the header declares m_store first; a file that does not
// exist yet has size 0 and so counts as not too large.
CSettings::CSettings()
    : m_store(std::make_unique<QSettings>(TalvexSettingsFormat(), QSettings::UserScope, QStringLiteral("Talvex"),
                                          ApplicationName()))
    , m_tooLarge(QFileInfo(m_store->fileName()).size() > kMaxSettingsFileBytes)
{
}

CSettings::CSettings(const QString& filePath)
    : m_store(std::make_unique<QSettings>(filePath, TalvexSettingsFormat()))
    , m_tooLarge(QFileInfo(m_store->fileName()).size() > kMaxSettingsFileBytes)
{
}

CSettings::~CSettings() = default;

// In the too-large state, a key that this run did not write gives an invalid QVariant, which reads
// as the default, as empty text and as not contained.
QVariant CSettings::Value(ESetting key) const
{
    if (m_tooLarge) {
        const auto kept = m_session.find(key);
        return kept == m_session.end() ? QVariant() : kept->second;
    }
    return m_store->value(FullKey(key));
}

void CSettings::SetValue(ESetting key, const QVariant& value)
{
    // The file that was not read is not overwritten either: the value lasts for this run.
    if (m_tooLarge)
        m_session[key] = value;
    else
        m_store->setValue(FullKey(key), value);
}

// Parsing the text form accepts both a file's string and the int that WriteInt put in m_session.
// Example: BPS stored as " 7 " trims to 7, which is above 6, so it reads as 1; "abc" or a missing
// key also reads as the default.
int CSettings::ReadInt(ESetting key) const
{
    bool ok = false;
    const int number = Value(key).toString().trimmed().toInt(&ok);
    const SSettingKey& entry = Entry(key);
    return ok && number >= entry.lowest && number <= entry.highest ? number : entry.defaultValue;
}

// There is no range check here: an out-of-range value is stored as given and reads back as the
// default.
void CSettings::WriteInt(ESetting key, int value)
{
    SetValue(key, value);
}

QString CSettings::ReadString(ESetting key) const
{
    return Value(key).toString();
}

void CSettings::WriteString(ESetting key, const QString& value)
{
    SetValue(key, value);
}

// A key stored with empty text still counts as contained.
bool CSettings::Contains(ESetting key) const
{
    return Value(key).isValid();
}

void CSettings::Sync()
{
    if (!m_tooLarge)
        m_store->sync();
}

// kMaxSettingsFileBytes >> 20 turns 1048576 bytes into 1 for the MB text.
QString CSettings::LoadProblem() const
{
    if (!m_tooLarge)
        return QString();
    return MessageString(StringId::SettingsTooLarge)
        .arg(FilePath(), MessageString(StringId::MegabyteCount).arg(kMaxSettingsFileBytes >> 20));
}

QString CSettings::FilePath() const
{
    return m_store->fileName();
}

int CSettings::DefaultValue(ESetting key)
{
    return Entry(key).defaultValue;
}

QString CSettings::KeyName(ESetting key)
{
    return QString::fromLatin1(Entry(key).name);
}

QString CSettings::FullKey(ESetting key) const
{
    // Yields, for example, "[SET]/BPS"; the file format writes the section name as it is.
    return QString::fromLatin1(kSection) + QLatin1Char('/') + KeyName(key);
}
