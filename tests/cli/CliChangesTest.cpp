// talvex download --changes and talvex scales against simulated scales (talvex-scale processes on pseudo-terminals).

#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Converts for googletest, so comparisons and failure messages print the texts themselves.
std::string Text(const QString& text)
{
    return text.toStdString();
}

// The CSV header the tests' tables use, with CR LF line ends.
const QByteArray kHeader = "PLU No.,Unit weight,Goods Id,Goods Name,Specification\r\n";
// Three rows, PLU 5, 6 and 7, which the traces in the tests count against.
const QByteArray kRows = "5,0.2500,A5,Bolts M6,steel\r\n"
                         "6,1.5000,A6,Nuts M6,zinc\r\n"
                         "7,2.0000,A7,Washers,zinc\r\n";

// A simulated counting scale that writes the rows it accepted to its own CSV file.
struct SScale
{
    QString csv;
    std::unique_ptr<CScaleProcess> process;

    // Each scale writes the rows it accepts to its own name.csv in the runner's folder;
    // misbehaviour adds options such as "--refuse 2" to the scale process.
    SScale(const CCliRunner& cli, const QString& name, const QStringList& misbehaviour = {})
        : csv(cli.Path(name + QStringLiteral(".csv")))
        , process(std::make_unique<CScaleProcess>(QStringList{QStringLiteral("--csv"), csv} + misbehaviour,
                                                  cli.Environment()))
    {
    }
    // The tests assert the device is not empty before using a scale.
    const QString& Device() const { return process->Device(); }
    // The PLU Nos. of the rows the scale accepted, in order.
    QStringList Accepted() const
    {
        QFile file(csv);
        QStringList plus;
        if (!file.open(QIODevice::ReadOnly))
            return plus;
        // The first line is the header; section then takes the first field of each row, the PLU
        // No. The file grows across downloads, so the list includes rows from every run.
        file.readLine();
        while (!file.atEnd())
            plus << QString::fromUtf8(file.readLine()).section(QLatin1Char(','), 0, 0);
        return plus;
    }
};

QStringList Download(const CCliRunner& cli, const QString& table, const QList<const SScale*>& scales,
                     const QStringList& options, SCliRun* run)
{
    // Every download runs in counting mode with an acknowledgement timeout of 500, and adds one
    // --port per scale in the order given; options follow last.
    QStringList arguments = {QStringLiteral("download"),      table,
                             QStringLiteral("--mode"),        QStringLiteral("counting"),
                             QStringLiteral("--ack-timeout"), QStringLiteral("500")};
    for (const SScale* scale : scales)
        arguments << QStringLiteral("--port") << scale->Device();
    *run = cli.Run(arguments + options);
    // Empty lines are dropped, so the indexes used by the tests count only lines with text.
    return run->out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString MemoryPath(const CCliRunner& cli)
{
    // The store of what each scale holds, under XDG_DATA_HOME from the runner's environment.
    return cli.Environment().value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/talvex/scales.sqlite");
}

TEST(CliChanges, SaysPerScaleWhatGoesSendsOnlyThatAndListsWhatTheTableLacks)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kHeader + kRows);
    SScale loaded(cli, QStringLiteral("loaded"));
    SScale unknown(cli, QStringLiteral("unknown"));
    ASSERT_FALSE(loaded.Device().isEmpty());
    ASSERT_FALSE(unknown.Device().isEmpty());
    SCliRun run;
    // A full download to the loaded scale only, so the store remembers it with 5, 6 and 7 while
    // the unknown scale has nothing remembered.
    Download(cli, table, {&loaded}, {}, &run);
    ASSERT_EQ(run.exitCode, 0) << Text(run.out) << Text(run.err);

    // PLU 6 costs more, PLU 7 is gone, PLU 8 is new.
    cli.WriteFile(QStringLiteral("table.csv"), kHeader + "5,0.2500,A5,Bolts M6,steel\r\n"
                                                         "6,1.7500,A6,Nuts M6,zinc\r\n"
                                                         "8,3.0000,A8,Hooks,\r\n");
    // Trace: for loaded, 5 is unchanged, 6 changed and 8 is new, so two rows go and one is there;
    // 7 is no longer in the table; unknown gets all three.
    const QStringList lines = Download(cli, table, {&loaded, &unknown}, {QStringLiteral("--changes")}, &run);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.out) << Text(run.err);
    ASSERT_GE(lines.size(), 2);
    // The plan lines come first, one per scale in the order of --port.
    EXPECT_EQ(Text(lines[0]), Text(loaded.Device() + QStringLiteral(": 2 rows will be sent, the other 1 is there "
                                                                    "already")));
    EXPECT_EQ(Text(lines[1]),
              Text(unknown.Device() + QStringLiteral(": nothing is known of this scale: all 3 rows will be sent")));
    // Only the loaded scale is told it still holds PLU 7, since nothing is remembered of the
    // unknown scale.
    EXPECT_TRUE(run.out.endsWith(loaded.Device() + QStringLiteral(": Success\n") + loaded.Device() +
                                 QStringLiteral(": the scale still holds PLU 7, which the table no longer has (a "
                                                "download cannot delete them)\n") +
                                 unknown.Device() + QStringLiteral(": Success\n")))
        << Text(run.out);
    EXPECT_TRUE(run.err.isEmpty()) << Text(run.err);
    // 5, 6 and 7 from the full download, then only 6 and 8 from the download of changes.
    EXPECT_EQ(loaded.Accepted(), (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                              QStringLiteral("6"), QStringLiteral("8")}));
    EXPECT_EQ(unknown.Accepted(), (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8")}));

    // Once more: nothing goes, and the port is not even opened.
    Download(cli, table, {&loaded}, {QStringLiteral("--changes")}, &run);
    EXPECT_EQ(Text(run.out),
              Text(loaded.Device() + QStringLiteral(": nothing to send: all 3 rows are there already\n") +
                   loaded.Device() + QStringLiteral(": Success\n") + loaded.Device() +
                   QStringLiteral(": the scale still holds PLU 7, which the table no longer has (a "
                                  "download cannot delete them)\n")));
    EXPECT_EQ(loaded.Accepted().size(), 5);

    // The log tells the kinds apart.
    QFile log(cli.Environment().value(QStringLiteral("XDG_STATE_HOME")) + QStringLiteral("/Talvex/transfers.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList logLines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines: the full download, one changes-only line for each of the two scales and the run
    // that sent nothing; the two middle lines are accepted in either order.
    ASSERT_EQ(logLines.size(), 4);
    EXPECT_TRUE(logLines[0].contains(QStringLiteral(", full: 3 records sent, 3 acknowledged"))) << Text(logLines[0]);
    EXPECT_TRUE(logLines[1].contains(QStringLiteral(", changes only: 2 records sent, 2 acknowledged")) ||
                logLines[2].contains(QStringLiteral(", changes only: 2 records sent, 2 acknowledged")));
    EXPECT_TRUE(logLines[3].contains(QStringLiteral(", changes only: 0 records sent"))) << Text(logLines[3]);
}

TEST(CliChanges, ScalesListsTheRememberedScalesAndForgetsOne)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kHeader + kRows);
    SScale full(cli, QStringLiteral("full"));
    // --refuse 2 makes this scale refuse the second record it receives.
    SScale failing(cli, QStringLiteral("failing"), {QStringLiteral("--refuse"), QStringLiteral("2")});
    ASSERT_FALSE(full.Device().isEmpty());
    ASSERT_FALSE(failing.Device().isEmpty());
    SCliRun run;
    Download(cli, table, {&full, &failing}, {}, &run);
    // One failing scale makes the whole download exit with 1.
    EXPECT_EQ(run.exitCode, 1) << Text(run.out);

    const SCliRun scales = cli.Run({QStringLiteral("scales")});
    EXPECT_EQ(scales.exitCode, 0) << Text(scales.err);
    const QStringList lines = scales.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << Text(scales.out);
    // A UTC time in ISO 8601 form, ending in Z.
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    for (const QString& line : lines) {
        // Four tab-separated fields: the device, the count of acknowledged records, a time, and a
        // time or "never".
        const QStringList fields = line.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 4) << Text(line);
        const bool isFull = fields[0] == full.Device();
        EXPECT_EQ(fields[0], isFull ? full.Device() : failing.Device());
        // The failing scale acknowledged one record; the second it refused, and may or may not hold.
        EXPECT_EQ(fields[1], isFull ? QStringLiteral("3") : QStringLiteral("1")) << Text(line);
        EXPECT_TRUE(time.match(fields[2]).hasMatch()) << Text(line);
        EXPECT_TRUE(isFull ? time.match(fields[3]).hasMatch() : fields[3] == QLatin1String("never")) << Text(line);
    }

    const SCliRun forgot = cli.Run({QStringLiteral("scales"), QStringLiteral("--forget"), full.Device()});
    EXPECT_EQ(forgot.exitCode, 0) << Text(forgot.err);
    EXPECT_EQ(Text(forgot.out), Text(QStringLiteral("Forgot what the scale on %1 holds.\n").arg(full.Device())));
    // After the forget, only the failing scale is listed.
    EXPECT_TRUE(cli.Run({QStringLiteral("scales")}).out.startsWith(failing.Device() + QLatin1Char('\t')));
    // Forgetting a scale no longer remembered fails with exit code 1 and points to the listing.
    const SCliRun again = cli.Run({QStringLiteral("scales"), QStringLiteral("--forget"), full.Device()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(
        Text(again.err),
        Text(QStringLiteral("talvex scales: no scale on %1 is remembered (see 'talvex scales')\n").arg(full.Device())));
}

// Three scales load in parallel and one fails: the others go on, and what each acknowledged is remembered, so that
// the next download of changes sends the failed one the rest and the others nothing.
TEST(CliChanges, AFailedScaleOfThreeGetsTheRestAndTheOthersNothing)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kHeader + kRows);
    SScale first(cli, QStringLiteral("first"));
    // It refuses the second record it receives, and takes every later one.
    SScale failing(cli, QStringLiteral("failing"), {QStringLiteral("--refuse"), QStringLiteral("2")});
    SScale third(cli, QStringLiteral("third"));
    ASSERT_FALSE(first.Device().isEmpty() || failing.Device().isEmpty() || third.Device().isEmpty());
    SCliRun run;
    // Results are printed in the order of --port, although the three scales load in parallel.
    Download(cli, table, {&first, &failing, &third}, {}, &run);
    EXPECT_EQ(run.exitCode, 1) << Text(run.out);
    EXPECT_TRUE(run.out.endsWith(first.Device() + QStringLiteral(": Success\n") + failing.Device() +
                                 QStringLiteral(": Fail! The scale refused row 2.\n") + third.Device() +
                                 QStringLiteral(": Success\n")))
        << Text(run.out);

    // Trace: the failing scale acknowledged only PLU 5, so 6 and 7 are sent; the other two
    // acknowledged all three and get nothing.
    const QStringList lines = Download(cli, table, {&first, &failing, &third}, {QStringLiteral("--changes")}, &run);
    EXPECT_EQ(run.exitCode, 0) << Text(run.out);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(Text(lines[0]), Text(first.Device() + QStringLiteral(": nothing to send: all 3 rows are there already")));
    EXPECT_EQ(Text(lines[1]),
              Text(failing.Device() + QStringLiteral(": 2 rows will be sent, the other 1 is there already")));
    EXPECT_EQ(Text(lines[2]), Text(third.Device() + QStringLiteral(": nothing to send: all 3 rows are there already")));
    EXPECT_EQ(first.Accepted().size(), 3);
    EXPECT_EQ(third.Accepted().size(), 3);
    // 5 from the first download and 6, 7 from the second, so the refused row was not written to
    // the scale's file.
    EXPECT_EQ(failing.Accepted(), (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));

    QStringList listed;
    for (const QString& line : cli.Run({QStringLiteral("scales")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        listed << line.section(QLatin1Char('\t'), 0, 1);
    QStringList expected = {first.Device() + QStringLiteral("\t3"), failing.Device() + QStringLiteral("\t3"),
                            third.Device() + QStringLiteral("\t3")};
    expected.sort();
    EXPECT_EQ(listed, expected);
}

// A store that is missing, cannot be used or is damaged: every row is sent to each scale, the download succeeds,
// and the problem is said in one line on standard error that names the file.
TEST(CliChanges, AStoreThatCannotBeUsedMeansEveryRowAndOneLine)
{
    // Each case spoils the store after a first full download; said is the text after the path in
    // the one line on standard error.
    const struct
    {
        const char* name;
        std::function<void(const QString& path)> spoil;
        const char* said; // after the path; empty: nothing is said
    } cases[] = {
        {"missing", [](const QString& path) { QFile::remove(path); }, ""},
        {"a folder in its place",
         [](const QString& path) {
             QFile::remove(path);
             QDir().mkpath(path);
         },
         ", cannot be used: it is a folder, not a file. Every row is sent to each scale."},
        {"damaged",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // 2048 bytes that are not a valid SQLite database, so the store reads as damaged.
             file.write(QByteArray(2048, '\x07'));
         },
         ", is damaged; it was moved to "},
    };
    for (const auto& c : cases) {
        CCliRunner cli;
        const QString table = cli.WriteFile(QStringLiteral("table.csv"), kHeader + kRows);
        SScale scale(cli, QStringLiteral("scale"));
        ASSERT_FALSE(scale.Device().isEmpty());
        SCliRun run;
        Download(cli, table, {&scale}, {}, &run);
        // The first download must succeed and create the store, or the spoiling below would have
        // nothing to act on.
        ASSERT_EQ(run.exitCode, 0) << c.name;
        ASSERT_TRUE(QFile::exists(MemoryPath(cli))) << c.name;
        c.spoil(MemoryPath(cli));

        const QStringList lines = Download(cli, table, {&scale}, {QStringLiteral("--changes")}, &run);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << Text(run.out) << Text(run.err);
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_EQ(Text(lines.first()),
                  Text(scale.Device() + QStringLiteral(": nothing is known of this scale: all 3 rows will be sent")))
            << c.name;
        // Six rows: three from each download, as nothing was known of the scale the second time.
        EXPECT_EQ(scale.Accepted().size(), 6) << c.name;
        // A missing store counts as nothing remembered, so no message is printed.
        if (*c.said == '\0') {
            EXPECT_TRUE(run.err.isEmpty()) << c.name << ": " << Text(run.err);
            continue;
        }
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << c.name << ": " << Text(run.err);
        // The line starts with the store's path followed by the case's text; for the damaged store
        // only the start up to "moved to " is checked.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("talvex download: The memory of what the scales hold, %1%2")
                                           .arg(MemoryPath(cli), QString::fromUtf8(c.said))))
            << c.name << ": " << Text(run.err);
    }
}

} // namespace
