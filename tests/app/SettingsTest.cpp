/*
 * Tests CSettings and RecentFiles against a throwaway settings file from CTempSettings: defaults
 * for missing keys, the "[[SET]]" section as written, tolerance of values that do not parse, a
 * hand-written "[SET]" section, per-key ranges, escaping of values with line breaks, and the 1 MB
 * limit. Most tests write through one CSettings or straight into the file, then read through a new
 * CSettings on the same path, so what is checked is what the file holds and not what one object
 * keeps in memory. RecentFiles is checked as a pure function, With, and then through Remember and
 * Read on a settings store.
 */
#include "app/RecentFiles.h"
#include "support/TempSettings.h"

#include "download/LineChoices.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(Settings, MissingKeysReadAsTheirDefaults)
{
    CTempSettings temp;
    CSettings& settings = temp.Settings();
    // Each key has a default of its own (-1, 0, 1, 1, 0 here), and reading a key does not store
    // it, as the Contains check after these reads shows.
    EXPECT_EQ(settings.ReadInt(ESetting::Language), -1);
    EXPECT_EQ(settings.ReadInt(ESetting::Port), 0);
    EXPECT_EQ(settings.ReadInt(ESetting::Bps), 1);
    EXPECT_EQ(settings.ReadInt(ESetting::PluMode), 1);
    EXPECT_EQ(settings.ReadInt(ESetting::LimMode), 0);
    EXPECT_FALSE(settings.Contains(ESetting::Language));
}

TEST(Settings, RoundTripKeepsTheLiteralSection)
{
    CTempSettings temp;
    // The upper-case PLUMODE and the mixed-case Language in the file text show that each key is
    // written under its own spelling inside the one section.
    temp.Settings().WriteInt(ESetting::PluMode, 0);
    temp.Settings().WriteInt(ESetting::Language, 2052);
    temp.Settings().WriteInt(ESetting::Port, -3);
    const QString text = temp.FileText();
    EXPECT_TRUE(text.contains(QStringLiteral("[[SET]]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PLUMODE=0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Language=2052"))) << text.toStdString();

    // A second object on the same path proves the values come from the file; Bps was never written
    // and still reads its default 1, and Port keeps the negative -3 as written.
    CSettings reopened(temp.FilePath());
    EXPECT_EQ(reopened.ReadInt(ESetting::PluMode), 0);
    EXPECT_EQ(reopened.ReadInt(ESetting::Language), 2052);
    EXPECT_EQ(reopened.ReadInt(ESetting::Port), -3);
    EXPECT_EQ(reopened.ReadInt(ESetting::Bps), 1);
}

TEST(Settings, ValueThatIsNotAnIntegerReadsAsDefault)
{
    CTempSettings temp;
    const QString path = temp.FilePath();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One file mixes a non-number (BPS=fast), a line without '=' and an empty value around a
        // valid PORT=4, which must still be read: a bad line spoils only its own key.
        file.write("[[SET]]\nBPS=fast\nPORT=4\nbroken line\nLIMMODE=\n");
    }
    CSettings settings(path);
    EXPECT_EQ(settings.ReadInt(ESetting::Bps), 1);
    EXPECT_EQ(settings.ReadInt(ESetting::Port), 4);
    EXPECT_EQ(settings.ReadInt(ESetting::LimMode), 0);
}

// ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
void WriteText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which then fails the byte comparison in the test
    // instead of stopping it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file holds the section as "[[SET]]"; a section written by hand as the documents name it counts too.
TEST(Settings, AHandWrittenSetSectionIsRead)
{
    CTempSettings temp;
    // BPS=3 sits under [Other], so the program's section ends at the next header and Bps keeps its
    // default.
    WriteText(temp.FilePath(), "[SET]\nPLUMODE=0\nLIMMODE=1\n[Other]\nBPS=3\n");
    CSettings settings(temp.FilePath());
    EXPECT_EQ(settings.ReadInt(ESetting::PluMode), 0);
    EXPECT_EQ(settings.ReadInt(ESetting::LimMode), 1);
    EXPECT_EQ(settings.ReadInt(ESetting::Bps), 1); // not in the program's section
}

TEST(Settings, AValueOutsideItsRangeReadsAsTheDefault)
{
    // Each case gets a fresh file holding only the section header and its one line, so no case
    // sees another's value.
    const struct
    {
        const char* line;
        ESetting key;
        int expected;
    } cases[] = {
        {"BPS=99", ESetting::Bps, 1},
        {"BPS=-1", ESetting::Bps, 1},
        {"BPS=6", ESetting::Bps, 6},
        {"BPS=99999999999", ESetting::Bps, 1},
        {"ACKTIMEOUT=999999999", ESetting::AckTimeout, 3000},
        {"ACKTIMEOUT=60001", ESetting::AckTimeout, 3000},
        {"ACKTIMEOUT=60000", ESetting::AckTimeout, 60000},
        {"ACKTIMEOUT=0", ESetting::AckTimeout, 3000},
        {"RETRIES=10", ESetting::Retries, 0},
        {"RETRIES=-1", ESetting::Retries, 0},
        {"RETRIES=9", ESetting::Retries, 9},
        {"PLUMODE=2", ESetting::PluMode, 1},
        {"LIMMODE=-1", ESetting::LimMode, 0},
        {"Language=2052", ESetting::Language, 2052},
    };
    // BPS=6 is in range and kept while 99, -1 and a number too large for int read 1; ACKTIMEOUT
    // keeps 60000 but 60001 and 0 read 3000; RETRIES keeps 0 to 9.
    for (const auto& c : cases) {
        CTempSettings temp;
        WriteText(temp.FilePath(), QByteArray("[[SET]]\n") + c.line + '\n');
        EXPECT_EQ(CSettings(temp.FilePath()).ReadInt(c.key), c.expected) << c.line;
    }
    // The highest baud index is the baud selector's last entry.
    CTempSettings temp;
    // With N baud rates in LineChoices, index N-1 reads back as stored and index N reads the
    // default 1, whatever WriteInt does with it, so the Bps range follows the selector's length.
    temp.Settings().WriteInt(ESetting::Bps, int(LineChoices::BaudRates().size()) - 1);
    EXPECT_EQ(temp.Settings().ReadInt(ESetting::Bps), int(LineChoices::BaudRates().size()) - 1);
    temp.Settings().WriteInt(ESetting::Bps, int(LineChoices::BaudRates().size()));
    EXPECT_EQ(temp.Settings().ReadInt(ESetting::Bps), 1);
}

// A device path with line breaks in it must not add keys of its own to the file.
TEST(Settings, ValuesAreWrittenEscapedSoThatNoneAddsAKey)
{
    CTempSettings temp;
    // The name holds a real line feed, a CR LF, a backslash followed by a literal n and a control
    // character; all must survive, and the backslash-n shows that an escape sequence in the input
    // is itself escaped rather than taken as one.
    const QString name = QStringLiteral("/dev/x\nACKTIMEOUT=1\r\nRETRIES=7\\n\x01");
    temp.Settings().WriteString(ESetting::PortName, name);
    const QString text = temp.FileText();
    // Two line feeds: one after "[[SET]]" and one ending the PortName line, so none of the name's
    // own breaks reached the file unescaped.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 2) << text.toStdString(); // the section and the one key
    CSettings reopened(temp.FilePath());
    EXPECT_EQ(reopened.ReadString(ESetting::PortName), name);
    EXPECT_FALSE(reopened.Contains(ESetting::AckTimeout));
    EXPECT_FALSE(reopened.Contains(ESetting::Retries));
    // RETRIES=7 never became a key, so Retries reads its default 0.
    EXPECT_EQ(reopened.ReadInt(ESetting::Retries), 0);
}

// A file over 1 MB is no settings file of the program's: not read, one message, and left as it is.
TEST(Settings, AFileOverOneMegabyteIsNeitherReadNorOverwritten)
{
    CTempSettings temp;
    QByteArray large = "[[SET]]\nPLUMODE=0\n";
    // 1 << 20 is 1048576 bytes, which with the header, the key line and the final break puts the
    // file just over 1 MB.
    large += QByteArray(1 << 20, '#');
    large += "\n";
    WriteText(temp.FilePath(), large);
    {
        CSettings settings(temp.FilePath());
        // PLUMODE=0 is in the file, yet the default 1 is read: nothing of the file was parsed.
        EXPECT_EQ(settings.ReadInt(ESetting::PluMode), 1);
        EXPECT_TRUE(settings.LoadProblem().contains(temp.FilePath())) << settings.LoadProblem().toStdString();
        EXPECT_TRUE(settings.LoadProblem().contains(QStringLiteral("1 MB"))) << settings.LoadProblem().toStdString();
        // The write holds for this run, but after Sync and the object's end at this block's close
        // the file must still match the bytes written before, byte for byte.
        settings.WriteInt(ESetting::PluMode, 0);
        EXPECT_EQ(settings.ReadInt(ESetting::PluMode), 0); // for this run
        settings.Sync();
    }
    EXPECT_EQ(ReadBytes(temp.FilePath()), large);
    // A new object on the untouched file reports the problem again.
    EXPECT_FALSE(CSettings(temp.FilePath()).LoadProblem().isEmpty());
}

TEST(Settings, UserStoreLivesUnderTheIsolatedConfigDirectory)
{
    // The default constructor takes the user store, whose path starts at XDG_CONFIG_HOME from the
    // environment and ends in the Talvex folder with app_tests.conf as its file name.
    CSettings settings;
    const QString path = settings.FilePath();
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Talvex/app_tests.conf"))) << path.toStdString();
}

} // namespace

namespace {

TEST(RecentFiles, TheLatestComesFirstOnceAndTheListStopsAtTen)
{
    const QString a = QStringLiteral("/shop/a.xlsx");
    const QString b = QStringLiteral("/shop/b.csv");
    struct SCase
    {
        const char* name;
        QStringList before;
        QString used;
        QStringList after;
    };
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("/shop/%1.xls").arg(i);
    // Each case gives the list before, the file used and the list RecentFiles::With must return;
    // the tenth-entry case keeps ten.mid(0, 9), dropping "9.xls", the oldest at the end.
    const SCase cases[] = {
        {"first", {}, a, {a}},
        {"a new one goes first", {a}, b, {b, a}},
        {"one used again moves up, not twice", {b, a}, a, {a, b}},
        {"the eleventh pushes the oldest out", ten, a, QStringList{a} + ten.mid(0, 9)},
        {"a relative name is made absolute",
         {},
         QStringLiteral("rel.csv"),
         {QDir::current().absoluteFilePath(QStringLiteral("rel.csv"))}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(RecentFiles::With(c.before, c.used), c.after) << c.name;

    CTempSettings settings;
    for (const QString& file : ten)
        RecentFiles::Remember(settings.Settings(), file);
    RecentFiles::Remember(settings.Settings(), ten.at(3));
    EXPECT_EQ(RecentFiles::Read(settings.Settings()).size(), 10);
    EXPECT_EQ(RecentFiles::Read(settings.Settings()).first(), ten.at(3));
    EXPECT_EQ(RecentFiles::Read(settings.Settings()).at(1), ten.at(9));
}

} // namespace
