/*
 * Implements the read and write functions of a QSettings custom format. ReadSettingsFile turns
 * lines into "section/key" map entries. WriteSettingsFile groups the map by the text before each
 * key's last slash and writes a header for each group. Values pass through EscapeSettingsValue
 * when written and UnescapeSettingsValue when read, so a written map reads back as it was.
 */
#include "app/SettingsFileFormat.h"

#include <QIODevice>
#include <QMap>
#include <QStringList>

namespace {

// The program's one section, as the file holds it and as people write it by hand.
const QString kProgramSection = QStringLiteral("[SET]");
// A header line loses its outer brackets, so "[SET]" gives SET, which is mapped here, and
// "[[SET]]" gives [SET].
const QString kHandWrittenSection = QStringLiteral("SET");

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Returning false makes QSettings report a format error and keep no values. Trimming each line
// also drops the carriage return at the end of CRLF lines.
bool ReadSettingsFile(QIODevice& device, QSettings::SettingsMap& map)
{
    // A file this large is no settings file of the program's: reading it would only cost time and memory.
    if (device.size() > kMaxSettingsFileBytes)
        return false;
    const QString text = QString::fromUtf8(device.readAll());
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            if (section == kHandWrittenSection)
                section = kProgramSection;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // indexOf gives -1 when there is no '=' and 0 when the key is empty.
        if (equals <= 0)
            continue; // not a key line: ignored rather than failing the whole store
        const QString key = line.left(equals).trimmed();
        // Spaces around a value are trimmed, so " a " reads back as "a".
        const QString value = UnescapeSettingsValue(QStringView(line).mid(equals + 1).trimmed());
        // Keys that come before any header, or under "[]", stay without a section; a key that is
        // repeated keeps its last value.
        map.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key, value);
    }
    return true;
}

bool WriteSettingsFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    QMap<QString, QStringList> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
        // "[SET]/BPS" splits into the section "[SET]" and the key BPS.
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        sections[section].append(key + QLatin1Char('=') + EscapeSettingsValue(it.value().toString()));
    }
    QString text;
    // QMap iterates in sorted order, so the empty section comes first, and its headerless keys are
    // read back as top-level keys.
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!it.key().isEmpty())
            text += QLatin1Char('[') + it.key() + QStringLiteral("]\n");
        for (const QString& line : it.value())
            text += line + QLatin1Char('\n');
    }
    return device.write(text.toUtf8()) >= 0;
}

} // namespace

QSettings::Format TalvexSettingsFormat()
{
    // The format is registered once and shared, so every store uses the same format.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), ReadSettingsFile, WriteSettingsFile);
    return format;
}

// Example: a tab becomes \x09, DEL becomes \x7f and a backslash becomes two backslashes;
// characters above 0x7F stay as they are and are written as UTF-8.
QString EscapeSettingsValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            escaped += QLatin1String("\\\\");
        else if (u == u'\n')
            escaped += QLatin1String("\\n");
        else if (u == u'\r')
            escaped += QLatin1String("\\r");
        else if (u < 0x20 || u == 0x7F)
            escaped += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

QString UnescapeSettingsValue(QStringView text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the end of the text has nothing to escape and is kept.
        if (text[i] != QLatin1Char('\\') || i + 1 >= text.size()) {
            value += text[i];
            continue;
        }
        const QChar next = text[i + 1];
        if (next == QLatin1Char('\\')) {
            value += next;
            ++i;
        } else if (next == QLatin1Char('n')) {
            value += QLatin1Char('\n');
            ++i;
        } else if (next == QLatin1Char('r')) {
            value += QLatin1Char('\r');
            ++i;
        } else if (next == QLatin1Char('x') && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 &&
                   HexDigit(text[i + 3]) >= 0) {
            // Example: \x7f gives 7*16+15 = 127; i then moves past the x and both digits. Round
            // trip: a literal backslash followed by n is written as two backslashes and n, and
            // reads back as backslash and n.
            value += QChar(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            value += text[i]; // a backslash that escapes nothing stays, as files written by hand have it
        }
    }
    return value;
}
