// How long the program takes from its start to a painted window, against a bare QTableWidget window of
// the same size with the same columns and one row, in the same process kind. Each run is a new process;
// run it on a display (Xvfb): build/bin/window_startup_bench [runs]. One run: window_startup_bench --once
// talvex|bare prints the milliseconds of that run.
#include "app/CSettings.h"
#include "app/IPrompt.h"
#include "app/IRelauncher.h"
#include "ui/CTalvexDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

class CSilentPrompt final : public IPrompt
{
public:
    void Beep(int, int) override {}
    void ShowMessage(const QString&, const QString&, EIcon) override {}
    bool AskOkCancel(const QString&, const QString&, EIcon) override { return true; }
};

class CNoRelauncher final : public IRelauncher
{
public:
    bool Relaunch(const QString&, const QStringList&) override { return false; }
};

// Milliseconds since the process started, from the kernel's start time of the process.
double MsSinceProcessStart()
{
    FILE* stat = std::fopen("/proc/self/stat", "r");
    unsigned long long startTicks = 0;
    if (stat) {
        // Field 22 is the start time in clock ticks after boot; the command name (field 2) has no blanks here.
        for (int field = 1; field < 22; ++field)
            std::fscanf(stat, "%*s");
        std::fscanf(stat, "%llu", &startTicks);
        std::fclose(stat);
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Ends the process with the time of the first paint of the watched window.
class CFirstPaint final : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [] {
                std::printf("%.1f\n", MsSinceProcessStart());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

int RunOnce(int argc, char** argv, bool bare)
{
    QApplication application(argc, argv);
    CFirstPaint firstPaint;
    QTemporaryDir dir;
    CSettings settings(dir.filePath(QStringLiteral("startup.conf")));
    CSilentPrompt prompt;
    CNoRelauncher relauncher;
    std::unique_ptr<QWidget> window;
    if (bare) {
        auto* table = new QTableWidget(1, 6);
        table->setHorizontalHeaderLabels({QStringLiteral("Sr.No."), QStringLiteral("PLU No."),
                                          QStringLiteral("Unit weight"), QStringLiteral("Goods Id"),
                                          QStringLiteral("Goods Name"), QStringLiteral("Specification")});
        table->resize(880, 560);
        window.reset(table);
    } else {
        window = std::make_unique<CTalvexDlg>(settings, prompt, relauncher, QStringList());
    }
    window->installEventFilter(&firstPaint);
    window->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--once")
        return RunOnce(argc, argv, QByteArray(argv[2]) == "bare");
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 11;
    QCoreApplication application(argc, argv);
    for (const char* kind : {"bare", "talvex"}) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), QLatin1String(kind)});
            process.waitForFinished(30000);
            times.push_back(QString::fromLatin1(process.readAllStandardOutput()).trimmed().toDouble());
        }
        std::sort(times.begin(), times.end());
        std::printf("%-7s median %.1f ms (min %.1f, max %.1f, %d runs)\n", kind, times[times.size() / 2], times.front(),
                    times.back(), runs);
    }
    return 0;
}
