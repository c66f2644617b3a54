#pragma once

#include <QString>
#include <QStringList>

class CSettings;

// The files last imported or exported, the latest first, offered again by the Import button's menu.
namespace RecentFiles {

constexpr int kMost = 10;

// The list with the file put first: named once, and no more than kMost files.
QStringList With(QStringList files, const QString& path);

QStringList Read(const CSettings& settings);
void Remember(CSettings& settings, const QString& path);

} // namespace RecentFiles
