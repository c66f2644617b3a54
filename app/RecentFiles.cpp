/*
 * Stores the recent-file list as one setting text with a line per path; Remember reads it, puts
 * the path first through With and writes it back.
 */
#include "app/RecentFiles.h"

#include "app/CSettings.h"

#include <QFileInfo>

namespace RecentFiles {

QStringList With(QStringList files, const QString& path)
{
    // Absolute paths make a relative and an absolute name of one file match, so removeAll drops
    // the older copy before the path goes to the front.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kMost)
        files.removeLast();
    return files;
}

QStringList Read(const CSettings& settings)
{
    // SkipEmptyParts turns an empty or missing text into an empty list.
    QStringList files = settings.ReadString(ESetting::RecentFiles).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    while (files.size() > kMost)
        files.removeLast();
    return files;
}

void Remember(CSettings& settings, const QString& path)
{
    settings.WriteString(ESetting::RecentFiles, With(Read(settings), path).join(QLatin1Char('\n')));
}

} // namespace RecentFiles
