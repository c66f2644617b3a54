// How long keeping the working table takes on the window's thread: the snapshot of the rows, turning them into
// bytes, and the whole write (a temporary file, flushed and renamed over the old one), for a scale's table and a
// long one. Usage: kept_table_bench [folder]
#include "app/CSettings.h"
#include "app/IPrompt.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "plu/CTableKeeper.h"
#include "plu/KeptTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers every question with OK and shows nothing, so no message can stall the timed writes.
class CSilentPrompt final : public IPrompt
{
public:
    void Beep(int, int) override {}
    void ShowMessage(const QString&, const QString&, EIcon) override {}
    bool AskOkCancel(const QString&, const QString&, EIcon) override { return true; }
};

// Builds count rows with seven cells, the first left empty. Prices repeat every 997 rows: row 1000
// gets "3.25". The goods ids are a fixed base plus the row, so each is distinct.
std::vector<SPluRow> Rows(int count)
{
    std::vector<SPluRow> rows(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        rows[std::size_t(row)].cells = {QString(),
                                        QString::number(row + 1),
                                        QStringLiteral("%1.25").arg(row % 997),
                                        QString::number(4006381000000 + row),
                                        QStringLiteral("Goods name number %1").arg(row),
                                        QStringLiteral("500g"),
                                        QStringLiteral("remark")};
    }
    return rows;
}

// Takes the times by value, so sorting does not reorder the caller's vector. With 15 runs the
// median is the 8th smallest time, at index 7; for an even count the upper middle is taken.
double MedianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    CSettings settings(scratch.filePath(QStringLiteral("bench.conf")));
    CSilentPrompt prompt;
    for (const int count : {1008, 100000}) {
        CGridModel grid;
        CPluTable table(grid, settings, prompt);
        // The same rows are kept every run, so the 15 timings of each size measure identical work.
        table.RestoreRows(EPluMode::Counting, ELimitMode::On, Rows(count), true);
        // The kept file goes into the folder given on the command line, or into the scratch
        // directory when none is given.
        CTableKeeper keeper(table, folder);
        std::vector<double> snapshot, bytes, write;
        qint64 size = 0;
        for (int run = 0; run < 15; ++run) {
            QElapsedTimer timer;
            timer.start();
            // Snapshot and ToBytes are timed on their own, while WriteNow's time includes its own
            // snapshot, conversion and disk write. The byte count is only computed; the printed
            // size is read from the written file.
            const SKeptTable kept = CTableKeeper::Snapshot(table, QString());
            snapshot.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            size = KeptTable::ToBytes(kept).size();
            bytes.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            keeper.WriteNow();
            write.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%7d rows: snapshot %.2f ms, bytes %.2f ms, whole write %.2f ms, file %lld bytes (median of 15)\n",
                    count, MedianMs(snapshot), MedianMs(bytes), MedianMs(write),
                    static_cast<long long>(QFileInfo(keeper.FilePath()).size()));
        Q_UNUSED(size);
        // The kept file is removed after each size, so a folder given on the command line is left
        // without it.
        keeper.Remove();
    }
    return 0;
}
