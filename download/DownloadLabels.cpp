/*
 * Builds the texts of the download progress label: the percent done, the outcome, the rows done
 * out of the total, and a clock-style time left. Each function stands alone and keeps no state.
 */
#include "download/DownloadLabels.h"

#include "app/StringTable.h"

#include <algorithm>

namespace DownloadLabels {

QString Progress(int done, int total)
{
    // Integer division truncates, so 999 of 1000 rows shows 99%. A zero or negative total shows 0%
    // instead of dividing by it.
    const int percent = total > 0 ? done * 100 / total : 0;
    return QString::asprintf("%2d%%", percent);
}

QString Outcome(bool success)
{
    return success ? LoadString(StringId::Success) : QStringLiteral("Fail!");
}

QString RowsDone(int done, int total)
{
    return QStringLiteral("%1 / %2").arg(MessageNumber(done), MessageNumber(total));
}

QString TimeLeft(qint64 milliseconds)
{
    // A negative input counts as 0. Adding 999 before dividing rounds up, so 1 ms reads 0:01 and
    // 3,600,000 ms reads 1:00:00.
    const qint64 seconds = (std::max<qint64>(0, milliseconds) + 999) / 1000;
    const QLatin1Char zero('0');
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

} // namespace DownloadLabels
