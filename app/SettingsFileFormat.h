#pragma once

#include <QSettings>

// An INI-like file format whose section names are written as they are, so that the section "[SET]"
// stands in the file as "[[SET]]" and not percent-encoded; a hand-written "[SET]" is read as the same
// section. A value is written with a backslash before a backslash and as \n, \r or \xHH for a control
// character, so that no value can end its line and add a key. A file larger than kMaxSettingsFileBytes
// is not read.
QSettings::Format TalvexSettingsFormat();

constexpr qint64 kMaxSettingsFileBytes = qint64(1) << 20;

// The escaped form of a value as the file holds it, and back.
QString EscapeSettingsValue(const QString& value);
QString UnescapeSettingsValue(QStringView text);
