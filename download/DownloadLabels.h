#pragma once

#include <QString>

// The progress label's texts for a download: the share of rows done, then the outcome.
namespace DownloadLabels {

// " 0%" at the start, then the share of rows done printed as "%2d%%" (" 5%", "50%").
QString Progress(int done, int total);
// "Success" in the interface language, or "Fail!".
QString Outcome(bool success);
// "12 / 1,008": rows behind a download of all its rows, the numbers grouped as messages write them.
QString RowsDone(int done, int total);
// "0:07", "1:29", "1:02:05": hours only when there are any; the seconds rounded up, so that "0:00" is the end.
QString TimeLeft(qint64 milliseconds);

} // namespace DownloadLabels
