// The talvex binary's commands that need no scale: records, convert, ports, help and the errors of each.

#include "CliRunner.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The records of the three example rows, as the scale receives them.
const char* const kPricingHex = "0253503030313220202020332e35304b34320000000000000000004170706c6573000000000000000000"
                                "00316b67000000000000000000000000004672657368000000000000002020203731640d0a";
// The counting record of the row "5,0.25,A5,Bolts M6,steel" from a five-column table. It is
// compared whole with the first output line, so any change to the field widths or padding of the
// counting layout shows up here first.
const char* const kCountingHex = "025350303030352020302e32353030413500000000000000000000426f6c7473204d3600000000000000"
                                 "0000000000000000000000000000000000737465656c00000000000000000000000d0a";
// The same row read from a seven-column table, so it carries the two limit fields after steel.
// ReadsWorkbooksAsImportDoes expects every record of this longer kind to be 93 bytes.
const char* const kCountingLimitsHex =
    "025350303030352020302e32353030413500000000000000000000426f6c7473204d3600000000000000000000000000000000000000"
    "0000000000737465656c0000000000000000000000312e323030303030302e3030303030300d0a";

// Turns QString into std::string so that gtest failure messages print readable text, and so that
// EXPECT_EQ on two strings shows both values when they differ.
std::string Text(const QString& text)
{
    return text.toStdString();
}

// Each case writes its CSV, runs records with --mode and compares standard output and standard
// error exactly. Each output line holds the row number, the status, and then the record in hex or
// the reason it was refused, separated by tabs. Rows are numbered from 1 across the data rows, and
// one more line always follows for the empty entry row. That is why three data rows give four
// lines, the last being "4\tskipped\t". A blank price skips a pricing row, while a weight of only
// a space rejects a counting row.
TEST(CliRecords, PrintsEachRowsRecordOrWhyItIsNotSent)
{
    // One table-driven case: the CSV bytes go in, and the exact standard output and standard-error
    // summary are expected back.
    const struct
    {
        const char* name;
        const char* mode;
        const char* csv;
        // Built with arg() so that the long record hex constants above stay in one place and can
        // be shared.
        QString expected;
        // The summary goes to standard error, which leaves standard output holding only the
        // per-row lines a script would parse.
        const char* counts; // on standard error
    } cases[] = {
        {"pricing", "pricing",
         "PLU No.,Unit price,Goods Id,Goods Name,Specification,Remark,Expiration(Days),Quantity pricing\r\n"
         "12,3.5,K42,Apples,1kg,Fresh,7,true\r\n"
         "13,,K43,Pears,,,,\r\n"
         "2000,1,,,,,,\r\n",
         QStringLiteral("1\tsendable\t%1\n2\tskipped\t\n3\trejected\tPLU No. 2000 is above 1008\n4\tskipped\t\n")
             .arg(QLatin1String(kPricingHex)),
         "1 sendable, 2 skipped, 1 rejected, 0 with warnings, 0 repeated PLU numbers\n"},
        {"counting", "counting",
         "PLU No.,Unit weight,Goods Id,Goods Name,Specification\r\n"
         "5,0.25,A5,Bolts M6,steel\r\n"
         "7,0,,,\r\n"
         "8, ,,,\r\n",
         QStringLiteral("1\tsendable\t%1\n2\trejected\tUnit weight 0 is not above 0\n"
                        "3\trejected\tUnit weight (blank) is not a number\n4\tskipped\t\n")
             .arg(QLatin1String(kCountingHex)),
         "1 sendable, 1 skipped, 2 rejected, 0 with warnings, 0 repeated PLU numbers\n"},
        // Seven columns switch the table to limits, as Import does in the window.
        {"counting with limits", "counting",
         "PLU No.,Unit weight,Goods Id,Goods Name,Specification,Hi,Lo\r\n"
         "5,0.25,A5,Bolts M6,steel,1.2,\r\n"
         ",1,,,,,\r\n"
         "6,0.5,,,,123456789,\r\n",
         QStringLiteral("1\tsendable\t%1\n2\tskipped\t\n3\trejected\tHi 123456789 does not fit in 8 characters\n"
                        "4\tskipped\t\n")
             .arg(QLatin1String(kCountingLimitsHex)),
         "1 sendable, 2 skipped, 1 rejected, 0 with warnings, 0 repeated PLU numbers\n"},
    };
    // Each case gets a fresh runner, so files and stored settings from one case cannot leak into
    // the next.
    for (const auto& c : cases) {
        CCliRunner cli;
        const QString file = cli.WriteFile(QStringLiteral("table.csv"), c.csv);
        // The path returned by WriteFile is passed as is, so the command reads exactly the bytes
        // of c.csv.
        const SCliRun run = cli.Run({QStringLiteral("records"), file, QStringLiteral("--mode"), QLatin1String(c.mode)});
        // A run that never finished has no meaningful exit code or output, so the case stops here.
        ASSERT_TRUE(run.finished) << c.name;
        // The standard-error text is appended so that a failing exit code also shows the program's
        // own explanation.
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << Text(run.err);
        EXPECT_EQ(Text(run.out), Text(c.expected)) << c.name;
        EXPECT_EQ(Text(run.err), c.counts) << c.name;
    }
}

// Rows 1 and 2 are sendable but carry warnings. Row 1 has a 13-digit Goods Id, and row 2 has a
// long Goods Name and repeats PLU 12. Rows 3 and 4 are refused, and row 5 is the entry row. The
// summary counts 2 sendable, 1 skipped, 2 rejected, 2 with warnings and 1 repeated PLU number.
TEST(CliRecords, PrintsWarningsAfterTheRecordAndCountsThem)
{
    CCliRunner cli;
    const QString file =
        cli.WriteFile(QStringLiteral("table.csv"), "PLU No.,Unit price,Goods Id,Goods Name,Specification,Remark,"
                                                   "Expiration(Days),Quantity pricing\r\n"
                                                   "12,\"3,5\",4006381333931,Apples,,,,\r\n"
                                                   "12,2,K42,Pears and apples from the orchard,,,,\r\n"
                                                   "A12,1,,,,,,\r\n"
                                                   "13,\"1,234\",,,,,,\r\n");
    // --encoding UTF-8 is given so that the byte counts in the truncation warnings do not depend
    // on a stored language.
    const SCliRun run = cli.Run({QStringLiteral("records"), file, QStringLiteral("--mode"), QStringLiteral("pricing"),
                                 QStringLiteral("--encoding"), QStringLiteral("UTF-8")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.err);
    // SkipEmptyParts drops the empty piece after the final newline, so the count is one per
    // printed line.
    QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four data rows plus the trailing entry row give five lines.
    ASSERT_EQ(lines.size(), 5) << Text(run.out);
    // The record's bytes are left out: the columns after them are what this test is about.
    for (QString& line : lines) {
        // Warnings follow the record as extra tab-separated fields, so a sendable line can have
        // more than three fields.
        QStringList fields = line.split(QLatin1Char('\t'));
        if (fields[1] == QLatin1String("sendable"))
            fields[2] = fields[2].mid(7 * 2, 8 * 2); // the value field
        // Joining with '|' keeps the expected strings below readable, while still showing where
        // each field, including the warnings, begins.
        line = fields.join(QLatin1Char('|'));
    }
    EXPECT_EQ(Text(lines[0]), "1|sendable|20202020332e3530|Goods Id 4006381333931 is cut to 12 bytes");
    // Both warnings of row 2 appear in order. The repeat is reported on the later row and points
    // back to row 1.
    EXPECT_EQ(Text(lines[1]), "2|sendable|20202020322e3030|Goods Name is cut to 16 bytes|"
                              "PLU No. 12 is also in row 1: the scale keeps only the later record");
    EXPECT_EQ(Text(lines[2]), "3|rejected|PLU No. 'A12' is not a number");
    // "1,234" could be 1.234 or 1234, so it is refused rather than guessed at. "3,5" in row 1 had
    // only one reading and was accepted.
    EXPECT_EQ(Text(lines[3]), "4|rejected|Unit price '1,234' can be read two ways: write the decimals after a point, "
                              "without thousands separators");
    EXPECT_EQ(Text(lines[4]), "5|skipped|");
    // Rows 1 and 2 both count as sendable; a repeated PLU number is a warning and does not reject
    // the row.
    EXPECT_EQ(Text(run.err), "2 sendable, 1 skipped, 2 rejected, 2 with warnings, 1 repeated PLU numbers\n");
}

TEST(CliRecords, ReadsWorkbooksAsImportDoes)
{
    CCliRunner cli;
    // TALVEX_SOURCE_DIR must be defined when the tests are compiled, so that the workbook is found
    // in the source tree whatever the working directory is.
    const QString xlsx = QStringLiteral(TALVEX_SOURCE_DIR "/tests/data/exchange/counting_limits_openpyxl.xlsx");
    const SCliRun fromWorkbook =
        cli.Run({QStringLiteral("records"), xlsx, QStringLiteral("--mode"), QStringLiteral("counting")});
    ASSERT_TRUE(fromWorkbook.finished);
    EXPECT_EQ(fromWorkbook.exitCode, 0) << Text(fromWorkbook.err);
    // The workbook's columns decide the limits: every sendable record is the 93-byte one.
    const QStringList lines = fromWorkbook.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // At least one record line plus the entry row.
    ASSERT_GE(lines.size(), 2);
    int sendable = 0;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A skipped line still splits into three fields, because it ends in a tab after the
        // status.
        ASSERT_GE(fields.size(), 3) << Text(line);
        if (fields[1] == QLatin1String("sendable")) {
            ++sendable;
            // Two hex characters per byte, so a 93-byte record is 186 characters long.
            EXPECT_EQ(fields[2].size(), 93 * 2) << Text(line);
        }
    }
    // Without this check, a workbook that yielded no sendable rows would pass the loop unchecked.
    EXPECT_GT(sendable, 0);
    EXPECT_TRUE(lines.last().endsWith(QLatin1String("\tskipped\t"))) << "the entry row comes last";
}

TEST(CliRecords, TakesTheStoredLayoutAndTheLanguagesCodePageByDefault)
{
    // The Goods Name is given as UTF-8 bytes so that each case can show which code page the record
    // was encoded in.
    const QByteArray counting = "PLU No.,Unit weight,Goods Id,Goods Name,Specification\r\n"
                                "5,0.25,A5,\xe8\x98\x8b\xe6\x9e\x9c,steel\r\n"; // Goods Name in Chinese
    const struct
    {
        const char* name;
        QString storedSettings;
        int language;
        QStringList options;
        int recordBytes;
        // Each value ends with 00, which checks that the name stops there and the padding begins,
        // not only that it starts correctly.
        const char* goodsName; // the field's first bytes in hex
    } cases[] = {
        {"stored counting, English", QStringLiteral("PLUMODE=1\n"), 1033, {}, 77, "e8988be69e9c00"},
        {"stored pricing", QStringLiteral("PLUMODE=0\n"), 1033, {}, 79, "e8988be69e9c00"},
        {"--mode over the stored layout",
         QStringLiteral("PLUMODE=0\n"),
         1033,
         {QStringLiteral("--mode"), QStringLiteral("counting")},
         77,
         "e8988be69e9c00"},
        {"Simplified Chinese: GBK", QStringLiteral("PLUMODE=1\n"), 2052, {}, 77, "cc4fb9fb00"},
        {"--encoding BIG5",
         QStringLiteral("PLUMODE=1\n"),
         1033,
         {QStringLiteral("--encoding"), QStringLiteral("BIG5")},
         77,
         "c4abaa4700"},
        {"--encoding UTF-8 in Chinese",
         QStringLiteral("PLUMODE=1\n"),
         2052,
         {QStringLiteral("--encoding"), QStringLiteral("UTF-8")},
         77,
         "e8988be69e9c00"},
    };
    for (const auto& c : cases) {
        CCliRunner cli;
        // Settings are stored before the run, because records reads the layout and the language
        // when it starts. PLUMODE=1 gives the 77-byte counting record and PLUMODE=0 the 79-byte
        // pricing record. --mode and --encoding override these stored values.
        cli.StoreSettings(c.storedSettings, c.language);
        const QString file = cli.WriteFile(QStringLiteral("table.csv"), counting);
        // Most cases pass no --mode or --encoding, so the stored values are what decide the
        // outcome.
        const SCliRun run = cli.Run(QStringList{QStringLiteral("records"), file} + c.options);
        ASSERT_TRUE(run.finished) << c.name;
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << Text(run.err);
        // Only the first line is checked; the second line is the entry row.
        const QStringList fields = run.out.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('\t'));
        // Exactly three fields also shows that the Chinese name raised no warning in any code
        // page.
        ASSERT_EQ(fields.size(), 3) << c.name << ": " << Text(run.out);
        ASSERT_EQ(fields[1], QStringLiteral("sendable")) << c.name << ": " << Text(run.out);
        // The record length alone tells the layout apart: 77 bytes for counting and 79 bytes for
        // pricing.
        EXPECT_EQ(fields[2].size(), c.recordBytes * 2) << c.name;
        // The Goods Name starts at byte 27 in both layouts.
        EXPECT_TRUE(fields[2].mid(27 * 2).startsWith(QLatin1String(c.goodsName))) << c.name << ": " << Text(fields[2]);
    }
}

// Scripts read what the commands print: with German stored, the reasons stay English while the table still
// follows the stored language.
TEST(CliRecords, SpeaksEnglishWhateverTheStoredLanguage)
{
    CCliRunner cli;
    // 1031 is stored as the language. The expected lines below are English all the same.
    cli.StoreSettings(QStringLiteral("PLUMODE=0\n"), 1031);
    // Row 1's PLU number is out of range and row 2's price is not a number, so both reasons are
    // worded by the program itself.
    const QString file = cli.WriteFile(QStringLiteral("table.csv"), "PLU No.,Unit price\r\n5000,2.5\r\n7,x\r\n");
    const SCliRun run = cli.Run({QStringLiteral("records"), file});
    ASSERT_TRUE(run.finished);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << Text(run.out);
    // The exact strings are compared, so even a partial translation of a reason would fail here.
    EXPECT_EQ(lines[0], QStringLiteral("1\trejected\tPLU No. 5000 is above 1008"));
    EXPECT_EQ(lines[1], QStringLiteral("2\trejected\tUnit price 'x' is not a number"));

    // The quote opened before 1,2 is still open when the file ends. This tests the parser's
    // message, not a row's reason.
    const SCliRun broken =
        cli.Run({QStringLiteral("records"), cli.WriteFile(QStringLiteral("open.csv"), "a,b\n\"1,2\n")});
    // Only the wording is checked; the exit code of a file that cannot be parsed is covered in
    // CliErrors.
    EXPECT_TRUE(broken.err.contains(QLatin1String("is never closed"))) << Text(broken.err);
}

// Each table goes CSV to xlsx to xls and back to CSV, and must come back byte for byte. The cases
// cover embedded commas, doubled quotes, non-ASCII text, a line break inside a value, and digits
// that must keep their zeros, such as "007" and "0.0100". They cover both counting layouts and
// pricing.
TEST(CliConvert, RoundTripsThroughBothWorkbookFormatsUnchanged)
{
    const struct
    {
        const char* name;
        const char* mode;
        const char* csv;
    } cases[] = {
        {"counting", "counting",
         "PLU No.,Unit weight,Goods Id,Goods Name,Specification\r\n"
         "5,0.25,A5,Bolts M6,steel\r\n"
         "6,1.5,A6,\"Nuts, M6\",\"say \"\"hi\"\"\"\r\n"
         "1008,12,,\xc3\x9c"
         "ber \xe4\xb8\xad\xe6\x96\x87,\r\n"},
        {"counting with limits", "counting",
         "PLU No.,Unit weight,Goods Id,Goods Name,Specification,Hi,Lo\r\n"
         "5,0.25,A5,Bolts M6,steel,1.2,\r\n"
         "6,1.5,,,,,0.5\r\n"
         "7,0.0100,007,\"two\nlines\",x,3,1\r\n"},
        // The Quantity pricing mark travels as 1 or 0.
        {"pricing", "pricing",
         "PLU No.,Unit price,Goods Id,Goods Name,Specification,Remark,Expiration(Days),Quantity pricing\r\n"
         "12,3.5,K42,Apples,1kg,Fresh,7,1\r\n"
         "13,0.99,,\"Pears, \"\"Conference\"\"\",,,,0\r\n"},
    };
    for (const auto& c : cases) {
        CCliRunner cli;
        const QString start = cli.WriteFile(QStringLiteral("start.csv"), c.csv);
        // The steps chain: each one reads the file the previous step wrote, so a loss at any step
        // reaches end.csv.
        const QStringList steps[] = {{start, cli.Path(QStringLiteral("table.xlsx"))},
                                     {cli.Path(QStringLiteral("table.xlsx")), cli.Path(QStringLiteral("table.xls"))},
                                     {cli.Path(QStringLiteral("table.xls")), cli.Path(QStringLiteral("end.csv"))}};
        for (const QStringList& step : steps) {
            const SCliRun run = cli.Run(QStringList{QStringLiteral("convert")} + step +
                                        QStringList{QStringLiteral("--mode"), QLatin1String(c.mode)});
            ASSERT_TRUE(run.finished) << c.name;
            // The failing step is named as IN -> OUT, so it is clear which conversion broke.
            ASSERT_EQ(run.exitCode, 0) << c.name << ", " << Text(step.join(QStringLiteral(" -> "))) << ": "
                                       << Text(run.err);
        }
        // Written with a byte order mark, so that spreadsheet programs take it for UTF-8.
        EXPECT_EQ(cli.ReadFile(QStringLiteral("end.csv")).toStdString(), "\xEF\xBB\xBF" + std::string(c.csv)) << c.name;
    }
}

TEST(CliConvert, ALongTableComesOutWholeAndInOrder)
{
    // Long enough for its rows to be written in several pieces.
    QByteArray csv =
        "PLU No.,Unit price,Goods Id,Goods Name,Specification,Remark,Expiration(Days),Quantity pricing\r\n";
    // Every third row gets the Quantity pricing mark 1, so a row that comes out shifted or swapped
    // changes the bytes.
    for (int row = 1; row <= 40000; ++row)
        csv += QByteArray::number(row) + ",1.5,K" + QByteArray::number(row) + ",\"Pears, " + QByteArray::number(row) +
               "\",,,," + (row % 3 == 0 ? "1" : "0") + "\r\n";
    CCliRunner cli;
    const SCliRun run =
        cli.Run({QStringLiteral("convert"), cli.WriteFile(QStringLiteral("long.csv"), csv),
                 cli.Path(QStringLiteral("out.csv")), QStringLiteral("--mode"), QStringLiteral("pricing")});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << Text(run.err);
    // The whole file is compared in one check; on failure this prints no diff of the roughly 40000
    // rows.
    EXPECT_TRUE(cli.ReadFile(QStringLiteral("out.csv")) == "\xEF\xBB\xBF" + csv);
}

TEST(CliPorts, ListsTheSelectorsPortsWithTheNumberThatPortTakes)
{
    CCliRunner cli;
    // An empty regular file stands in as a device, so that the listing has at least one entry
    // known in advance.
    const QString extra = cli.WriteFile(QStringLiteral("line"), QByteArray());
    const SCliRun run = cli.Run({QStringLiteral("ports"), QStringLiteral("--serial-device"), extra});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Text(run.err);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Lines are numbered from 1 with no gaps; that number is what --port accepts in place of a
    // path.
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QString::number(i + 1) + QLatin1Char('\t'))) << Text(lines[i]);
    // A device without a /dev/serial/by-id link stands for itself as its stable name.
    EXPECT_EQ(Text(lines.last()), Text(QStringLiteral("%1\t%2\t%2\t%2").arg(lines.size()).arg(extra)));
}

// The snippets come from both the general help and each command's own help. --version is checked
// only for its "talvex 1." prefix.
TEST(CliHelp, HelpAndVersionRunWithoutADisplay)
{
    CCliRunner cli;
    const struct
    {
        QStringList arguments;
        const char* shows;
    } cases[] = {
        {{QStringLiteral("--help")}, "talvex convert IN OUT"},
        {{QStringLiteral("-h")}, "talvex records FILE"},
        {{QStringLiteral("help")}, "talvex download FILE --port P"},
        {{QStringLiteral("--version")}, "talvex 1."},
        {{QStringLiteral("records"), QStringLiteral("--help")}, "Usage: talvex records [options] FILE"},
        {{QStringLiteral("download"), QStringLiteral("--help")}, "--ack-timeout <ms>"},
        {{QStringLiteral("convert"), QStringLiteral("-h")}, "Usage: talvex convert [options] IN OUT"},
        {{QStringLiteral("ports"), QStringLiteral("--help")}, "--serial-device <path>"},
    };
    for (const auto& c : cases) {
        // One runner serves every case, since none of them reads or writes a file.
        const SCliRun run = cli.Run(c.arguments);
        const std::string name = Text(c.arguments.join(QLatin1Char(' ')));
        ASSERT_TRUE(run.finished) << name;
        EXPECT_EQ(run.exitCode, 0) << name << ": " << Text(run.err);
        EXPECT_NE(Text(run.out).find(c.shows), std::string::npos) << name << ": " << Text(run.out);
    }
}

// Every case must exit with 2, print nothing on standard output, and print exactly one line on
// standard error containing the expected text.
TEST(CliErrors, UsageAndFileErrorsExitWithTwoAndSayWhat)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), "PLU No.,Unit weight,Goods Id,Goods Name,"
                                                                     "Specification\r\n5,0.25,A5,Bolts M6,steel\r\n");
    // Never created, so every command that reads it fails at the open.
    const QString missing = cli.Path(QStringLiteral("missing.csv"));
    // Ends in .xlsx but holds plain text, so the failure comes from reading the workbook and not
    // from finding the file.
    const QString broken = cli.WriteFile(QStringLiteral("broken.xlsx"), "not a workbook");
    // The folder is never created, so convert cannot create OUT.
    const QString noFolder = cli.Path(QStringLiteral("no-such-folder/out.xlsx"));
    const struct
    {
        const char* name;
        QStringList arguments;
        QString message; // what standard error must say
    } cases[] = {
        {"records: missing file", {QStringLiteral("records"), missing}, missing},
        {"records: reason", {QStringLiteral("records"), missing}, QStringLiteral("No such file or directory")},
        {"records: broken workbook", {QStringLiteral("records"), broken}, broken},
        {"download: missing file", {QStringLiteral("download"), missing, QStringLiteral("--port"), table}, missing},
        {"convert: missing file", {QStringLiteral("convert"), missing, cli.Path(QStringLiteral("out.csv"))}, missing},
        {"convert: folder missing", {QStringLiteral("convert"), table, noFolder}, noFolder},
        {"convert: unknown ending",
         {QStringLiteral("convert"), table, cli.Path(QStringLiteral("out.txt"))},
         QStringLiteral("OUT must end in .csv, .xls or .xlsx")},
        {"records: no file", {QStringLiteral("records")}, QStringLiteral("FILE")},
        {"records: two files", {QStringLiteral("records"), table, table}, QStringLiteral("FILE")},
        {"records: unknown option",
         {QStringLiteral("records"), table, QStringLiteral("--bogus")},
         QStringLiteral("bogus")},
        {"records: bad mode",
         {QStringLiteral("records"), table, QStringLiteral("--mode"), QStringLiteral("weighing")},
         QStringLiteral("--mode")},
        {"records: bad encoding",
         {QStringLiteral("records"), table, QStringLiteral("--encoding"), QStringLiteral("latin1")},
         QStringLiteral("--encoding")},
        {"download: no port", {QStringLiteral("download"), table}, QStringLiteral("--port")},
        {"download: bad baud",
         {QStringLiteral("download"), table, QStringLiteral("--port"), table, QStringLiteral("--baud"),
          QStringLiteral("1234")},
         QStringLiteral("--baud")},
        {"download: unknown port number",
         {QStringLiteral("download"), table, QStringLiteral("--port"), QStringLiteral("9999")},
         QStringLiteral("no port 9999")},
        {"download: a port twice",
         {QStringLiteral("download"), table, QStringLiteral("--port"), table, QStringLiteral("--port"), table},
         QStringLiteral("given twice")},
        {"convert: one file", {QStringLiteral("convert"), table}, QStringLiteral("IN and OUT")},
    };
    for (const auto& c : cases) {
        // The same runner and files serve every case. Only the cases that name out.txt could
        // create a stray file, and those are checked after the loop.
        const SCliRun run = cli.Run(c.arguments);
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 2) << c.name << ": " << Text(run.err);
        EXPECT_TRUE(run.err.contains(c.message)) << c.name << ": " << Text(run.err);
        // Exactly one newline means a single message line, with no usage text or library output
        // added.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << c.name << ": one line, " << Text(run.err);
        // Standard output stays empty, so a script reading it sees no partial records.
        EXPECT_EQ(Text(run.out), "") << c.name;
    }
    // Nothing was written under another name than the one given.
    EXPECT_FALSE(QFile::exists(cli.Path(QStringLiteral("out.txt"))));
    // Also checks that no workbook was written with .xls appended to the unknown name.
    EXPECT_FALSE(QFile::exists(cli.Path(QStringLiteral("out.txt.xls"))));
}

// A pipe is refused at once instead of waiting for a writer; standard output that cannot take the
// records is a failure.
TEST(CliFiles, APipeOrAFullStandardOutputExitsWithTwo)
{
    CCliRunner cli;
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), "PLU No.,Unit weight\r\n5,0.25\r\n");
    const QString pipe = cli.Path(QStringLiteral("pipe.csv"));
    // mkfifo makes a named pipe with no writer. A plain open for reading of such a pipe blocks
    // until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The 10-second timeout passed to Run turns a blocked open into finished == false instead of a
    // hung test.
    const SCliRun piped = cli.Run({QStringLiteral("records"), pipe}, 10000);
    ASSERT_TRUE(piped.finished) << "records waited for the pipe";
    EXPECT_EQ(piped.exitCode, 2);
    // The exact line, with the command's name as prefix and the path as given.
    EXPECT_EQ(Text(piped.err),
              Text(QStringLiteral("talvex records: Cannot import %1: it is a pipe (FIFO), not a file\n").arg(pipe)));

    // A QProcess is used directly so that standard output can be redirected to /dev/full. On Linux
    // every write to /dev/full fails with "no space left on device".
    QProcess process;
    process.setProcessEnvironment(cli.Environment());
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(TalvexBinary(), {QStringLiteral("records"), table});
    // The whole process must exit within 30 seconds rather than retrying the failed writes.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(
        process.readAllStandardError().contains("talvex records: cannot write standard output: the disk is full"));
}

// convert onto a full file system (a small tmpfs, where mounting one is allowed) keeps the old file,
// says why in one line of its own and exits with 2, in every format.
TEST(CliFiles, ConvertOntoAFullDiskKeepsTheOldFile)
{
    CCliRunner cli;
    QByteArray csv = "PLU No.,Unit price,Goods Id,Goods Name\r\n";
    // i % 1000 makes the last row's PLU number 0, so not every row is sendable; convert writes the
    // table all the same.
    for (int i = 1; i <= 1000; ++i)
        csv += QByteArray::number(i % 1000) + ",2.5,ID" + QByteArray::number(i) + ",goods name of row " +
               QByteArray::number(i) + "\r\n";
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), csv);
    const QString small = cli.Path(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    // 64 is handed to CSmallFileSystem as its size; the mount is removed when fileSystem goes out
    // of scope at the end of the test.
    const CSmallFileSystem fileSystem(small, 64);
    // Mounting needs privileges that many build machines lack, so the test is skipped rather than
    // failed.
    if (!fileSystem.IsMounted())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    QFile filler(QDir(small).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // The filler takes 48 KiB of the small file system, so the converted table runs out of room
    // while being written.
    filler.write(QByteArray(48 * 1024, 'f'));
    filler.close();
    // Each format is written by its own code path, so each must keep the old file.
    for (const char* name : {"out.csv", "out.xls", "out.xlsx"}) {
        const QString out = QDir(small).filePath(QString::fromLatin1(name));
        QFile old(out);
        // The old file is rewritten before every format, so each run starts from a destination
        // holding "precious".
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("precious");
        old.close();
        const SCliRun run =
            cli.Run({QStringLiteral("convert"), table, out, QStringLiteral("--mode"), QStringLiteral("pricing")});
        ASSERT_TRUE(run.finished) << name;
        EXPECT_EQ(run.exitCode, 2) << name;
        // The message must end with the program's own plain reason, whatever path or library the
        // error came from.
        EXPECT_TRUE(run.err.endsWith(QStringLiteral(": the disk is full\n"))) << name << ": " << Text(run.err);
        // A single newline means no extra library diagnostics were printed along with the message.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << name << ": no library text, " << Text(run.err);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        // The destination still holds its old bytes, so the failed write must not have truncated
        // or replaced it in place.
        EXPECT_EQ(old.readAll(), QByteArray("precious")) << name;
        old.close();
    }
}

} // namespace

namespace {

// A till system's price list: its own titles and order, semicolons and decimal commas.
const QByteArray kTillCsv = "Artikelnr;Bezeichnung;Preis;EAN;Einheit\r\n"
                            "101;Apples;2,49;4006381333931;kg\r\n"
                            "102;Pears;3,19;;kg\r\n";
// The header convert writes for pricing, in its own order, whatever the titles and order of IN.
const QByteArray kTableHeader =
    "PLU No.,Unit price,Goods Id,Goods Name,Specification,Remark,Expiration(Days),Quantity pricing\r\n";
// The UTF-8 byte order mark that every CSV written by convert starts with.
const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

// The till file uses semicolons, decimal commas and its own titles. By default its titles are
// matched to the table's columns. --columns picks columns by title, where "artikel-nr" still finds
// Artikelnr, or by number counted from 1, and spaces after a comma are allowed. Columns that are
// not named stay empty, and Quantity pricing comes out as 0.
TEST(CliColumns, TitlesOrNamedColumnsDecideWhereEachColumnIsRead)
{
    const struct
    {
        const char* name;
        QStringList options;
        // The data rows only; the byte order mark and kTableHeader are put in front when
        // comparing.
        QByteArray rows; // as convert writes them
    } cases[] = {
        {"by titles", {}, "101,2.49,4006381333931,Apples,,,,0\r\n102,3.19,,Pears,,,,0\r\n"},
        {"named by title and number",
         {QStringLiteral("--columns"), QStringLiteral("plu=artikel-nr,price=3")},
         "101,2.49,,,,,,0\r\n102,3.19,,,,,,0\r\n"},
        {"a column the titles leave out",
         {QStringLiteral("--columns"), QStringLiteral("plu=1, name=EINHEIT")},
         "101,,,kg,,,,0\r\n102,,,kg,,,,0\r\n"},
    };
    for (const auto& c : cases) {
        CCliRunner cli;
        // OUT is written as CSV, so the expected bytes show exactly which till column landed in
        // which table column.
        const SCliRun run = cli.Run(
            QStringList{QStringLiteral("convert"), cli.WriteFile(QStringLiteral("till.csv"), kTillCsv),
                        cli.Path(QStringLiteral("out.csv")), QStringLiteral("--mode"), QStringLiteral("pricing")} +
            c.options);
        ASSERT_TRUE(run.finished) << c.name;
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << Text(run.err);
        // The decimal commas come back as points, as in "2.49" from "2,49".
        EXPECT_EQ(cli.ReadFile(QStringLiteral("out.csv")).toStdString(),
                  (kByteOrderMark + kTableHeader + c.rows).toStdString())
            << c.name;
    }
}

TEST(CliColumns, ABadKeyOrAMissingColumnExitsWithTwoNamingIt)
{
    const struct
    {
        const char* command;
        const char* columns;
        const char* named;
    } cases[] = {
        {"records", "plu=1,colour=2", "'colour'"},       {"records", "hi=1", "'hi'"},
        {"convert", "plu=Nummer", "'Nummer'"},           {"convert", "plu=1,price=7", "no column 7"},
        {"records", "price", "'price' names no column"},
    };
    for (const auto& c : cases) {
        CCliRunner cli;
        QStringList arguments{QLatin1String(c.command), cli.WriteFile(QStringLiteral("till.csv"), kTillCsv)};
        // convert needs an OUT argument as well, so that its --columns check is reached rather
        // than a usage error.
        if (QLatin1String(c.command) == QLatin1String("convert"))
            arguments.append(cli.Path(QStringLiteral("out.csv")));
        arguments << QStringLiteral("--mode") << QStringLiteral("pricing") << QStringLiteral("--columns")
                  << QLatin1String(c.columns);
        const SCliRun run = cli.Run(arguments);
        ASSERT_TRUE(run.finished) << c.columns;
        EXPECT_EQ(run.exitCode, 2) << c.columns;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.named))) << c.columns << ": " << Text(run.err);
        // The bad --columns value must be refused before anything is written.
        EXPECT_FALSE(QFile::exists(cli.Path(QStringLiteral("out.csv")))) << c.columns;
    }
}

TEST(CliConvert, UpdateAppliesTheFileToTheTableByPluNo)
{
    CCliRunner cli;
    // TABLE holds PLU 1 to 3 with all their columns filled, so it is visible which values the
    // update changes and which it keeps.
    const QString table = cli.WriteFile(QStringLiteral("table.csv"), kTableHeader + "1,1.00,111,Apples,kg,,7,1\r\n"
                                                                                    "2,2.00,222,Pears,kg,,,0\r\n"
                                                                                    "3,3.00,333,Plums,,,,0\r\n");
    // This week's prices: one changed, one new; --columns names the file's columns.
    const QString prices = cli.WriteFile(QStringLiteral("prices.csv"), "Artikel;Betrag;Text\r\n"
                                                                       "2;2,50;ignored\r\n"
                                                                       "9;9,99;new\r\n");
    // --update reads TABLE and applies each row of IN to the table row with the same PLU No. IN
    // rows whose PLU No. is not in the table are appended at the end.
    const SCliRun run = cli.Run({QStringLiteral("convert"), prices, cli.Path(QStringLiteral("out.csv")),
                                 QStringLiteral("--mode"), QStringLiteral("pricing"), QStringLiteral("--update"), table,
                                 QStringLiteral("--columns"), QStringLiteral("plu=Artikel,price=Betrag")});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << Text(run.err);
    // Only the price of PLU 2 changes; its other columns come from TABLE. PLU 9 is appended with
    // only the columns IN supplied, and Quantity pricing is 0.
    EXPECT_EQ(cli.ReadFile(QStringLiteral("out.csv")).toStdString(), (kByteOrderMark + kTableHeader +
                                                                      "1,1.00,111,Apples,kg,,7,1\r\n"
                                                                      "2,2.50,222,Pears,kg,,,0\r\n"
                                                                      "3,3.00,333,Plums,,,,0\r\n"
                                                                      "9,9.99,,,,,,0\r\n")
                                                                         .toStdString());
    // The counts come from the matching: PLU 2 was found and PLU 9 was added.
    EXPECT_TRUE(run.err.contains(QStringLiteral("1 rows updated by PLU No., 1 added"))) << Text(run.err);
    // The "Text" column was not named in --columns, so it is reported as not imported instead of
    // being dropped silently.
    EXPECT_TRUE(run.err.contains(QStringLiteral("Not imported: Text"))) << Text(run.err);

    // --columns names the columns of IN, not of TABLE.
    const SCliRun missing =
        cli.Run({QStringLiteral("convert"), prices, cli.Path(QStringLiteral("again.csv")), QStringLiteral("--update"),
                 table, QStringLiteral("--columns"), QStringLiteral("plu=PLU No.")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("prices.csv"))) << Text(missing.err);
}

} // namespace
