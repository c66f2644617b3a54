#include "app/RecentFiles.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(Settings, MissingKeysReadAsTheirDefaults)
{
    CTempSettings temp;
    CSettings& settings = temp.Settings();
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
    temp.Settings().WriteInt(ESetting::PluMode, 0);
    temp.Settings().WriteInt(ESetting::Language, 2052);
    temp.Settings().WriteInt(ESetting::Port, -3);
    const QString text = temp.FileText();
    EXPECT_TRUE(text.contains(QStringLiteral("[[SET]]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PLUMODE=0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Language=2052"))) << text.toStdString();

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
        file.write("[[SET]]\nBPS=fast\nPORT=4\nbroken line\nLIMMODE=\n");
    }
    CSettings settings(path);
    EXPECT_EQ(settings.ReadInt(ESetting::Bps), 1);
    EXPECT_EQ(settings.ReadInt(ESetting::Port), 4);
    EXPECT_EQ(settings.ReadInt(ESetting::LimMode), 0);
}

TEST(Settings, UserStoreLivesUnderTheIsolatedConfigDirectory)
{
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
