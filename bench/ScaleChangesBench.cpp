// Loads a 1,008-row pricing table into three simulated scales paced like real lines, in parallel, with
// 'talvex download', then changes a few rows and sends only those with 'talvex download --changes'. Each is timed
// as a whole command, from its start to its end (just after the last acknowledgement), against the line's limit.
// Usage: scale_changes_bench [baud = 9600] [changed rows = 5] [scales = 3]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 1008;
constexpr int kRecordBytes = 79; // a pricing record
constexpr int kAnswerBytes = 7;  // STX "SP" "OK" CR LF

QString Binary(const char* name)
{
    return QStringLiteral(TALVEX_BINARY_DIR "/bin/") + QLatin1String(name);
}

QByteArray Table(int changedRows)
{
    QByteArray table =
        "PLU No.,Unit price,Goods Id,Goods Name,Specification,Remark,Expiration(Days),Quantity pricing\n";
    for (int i = 0; i < kRows; ++i) {
        // The changed rows are spread over the table: each costs a cent more.
        const bool changed =
            changedRows > 0 && i % (kRows / changedRows) == 0 && i / (kRows / changedRows) < changedRows;
        const int cents = i % 100 + (changed ? 1 : 0);
        table += QStringLiteral("%1,%2.%3,G%4,Article %4,,,,0\n")
                     .arg(i + 1)
                     .arg(i % 500 + 1)
                     .arg(cents, 2, 10, QLatin1Char('0'))
                     .arg(i)
                     .toUtf8();
    }
    return table;
}

// A paced simulated scale; its device is the first line it prints.
struct SScale
{
    QProcess process;
    QString device;

    SScale(int baud, const QProcessEnvironment& environment)
    {
        process.setProcessEnvironment(environment);
        process.start(Binary("talvex-scale"), {QStringLiteral("--mode"), QStringLiteral("pricing"),
                                               QStringLiteral("--pace"), QString::number(baud)});
        while (process.waitForReadyRead(10000) && !process.canReadLine()) {
        }
        device = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~SScale()
    {
        process.terminate();
        process.waitForFinished(10000);
    }
};

// Runs talvex with the arguments; the seconds it took, or a negative number when it failed.
double Run(const QStringList& arguments, const QProcessEnvironment& environment, QByteArray* out)
{
    QProcess talvex;
    talvex.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    talvex.start(Binary("talvex"), arguments);
    const bool finished = talvex.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *out = talvex.readAllStandardOutput() + talvex.readAllStandardError();
    return finished && talvex.exitCode() == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int baud = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 9600;
    const int changedRows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const int scaleCount = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 3;

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        environment.insert(QLatin1String(variable), home.filePath(QLatin1String(variable)));
    environment.remove(QStringLiteral("TALVEX_SCALE_MEMORY"));
    const QString tablePath = home.filePath(QStringLiteral("table.csv"));
    const auto writeTable = [&tablePath](int changed) {
        QFile file(tablePath);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Table(changed)) > 0;
    };

    std::vector<std::unique_ptr<SScale>> scales;
    QStringList arguments = {QStringLiteral("download"), tablePath,
                             QStringLiteral("--mode"),   QStringLiteral("pricing"),
                             QStringLiteral("--baud"),   QString::number(baud)};
    for (int i = 0; i < scaleCount; ++i) {
        scales.push_back(std::make_unique<SScale>(baud, environment));
        if (scales.back()->device.isEmpty()) {
            std::fprintf(stderr, "cannot start the simulated scale\n");
            return 1;
        }
        arguments << QStringLiteral("--port") << scales.back()->device;
    }

    const double limit = double(kRows) * (kRecordBytes + kAnswerBytes) * 10.0 / baud;
    QByteArray out;
    if (!writeTable(0))
        return 1;
    const double full = Run(arguments, environment, &out);
    if (full < 0) {
        std::fprintf(stderr, "the full load failed:\n%s", out.constData());
        return 1;
    }
    std::printf("full load of %d rows into %d scales in parallel at %d baud: %.2f s; one scale's line limit %.2f s; "
                "ratio %.3f\n",
                kRows, scaleCount, baud, full, limit, full / limit);

    if (!writeTable(changedRows))
        return 1;
    const double changes = Run(arguments + QStringList{QStringLiteral("--changes")}, environment, &out);
    if (changes < 0) {
        std::fprintf(stderr, "the download of changes failed:\n%s", out.constData());
        return 1;
    }
    const double changedLimit = double(changedRows) * (kRecordBytes + kAnswerBytes) * 10.0 / baud;
    std::printf("%d changed rows into the same %d scales with --changes: %.3f s from the command's start to its end; "
                "their line limit %.3f s\n",
                changedRows, scaleCount, changes, changedLimit);
    std::printf("%s", out.constData());
    return 0;
}
