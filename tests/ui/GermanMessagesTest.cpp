// With German in force, what a failing import, export, port or download puts on screen is German: the messages,
// the progress label's tooltip, the grid's marks, and Qt's own buttons.

#include "app/IRelauncher.h"
#include "app/Language.h"
#include "grid/CGridModel.h"
#include "support/PresetFileDialogs.h"
#include "support/ScriptedPrompt.h"
#include "support/TempSettings.h"
#include "tools/CSimulatedScale.h"
#include "ui/CTalvexDlg.h"
#include "ui/CommandIds.h"
#include "ui/QtTranslations.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

class CNoRelaunch final : public IRelauncher
{
public:
    // Answers every relaunch with false and starts nothing.
    bool Relaunch(const QString&, const QStringList&) override { return false; }
};

// Words of the English messages that no German message holds.
const QStringList kEnglishWords = {
    QStringLiteral("the"),     QStringLiteral("is"),     QStringLiteral("cannot"), QStringLiteral("not"),
    QStringLiteral("row"),     QStringLiteral("file"),   QStringLiteral("open"),   QStringLiteral("rejected"),
    QStringLiteral("above"),   QStringLiteral("below"),  QStringLiteral("could"),  QStringLiteral("of"),
    QStringLiteral("to"),      QStringLiteral("and"),    QStringLiteral("no"),     QStringLiteral("a"),
    QStringLiteral("sent"),    QStringLiteral("scale"),  QStringLiteral("device"), QStringLiteral("workbook"),
    QStringLiteral("archive"), QStringLiteral("import"), QStringLiteral("export"), QStringLiteral("folder"),
    QStringLiteral("exist"),   QStringLiteral("does"),   QStringLiteral("quote"),  QStringLiteral("line"),
    QStringLiteral("closed"),  QStringLiteral("never"),  QStringLiteral("longer"), QStringLiteral("there"),
    QStringLiteral("plug"),    QStringLiteral("choose"), QStringLiteral("again"),  QStringLiteral("then"),
    QStringLiteral("try"),     QStringLiteral("chosen"), QStringLiteral("also"),   QStringLiteral("keeps"),
    QStringLiteral("record"),  QStringLiteral("number"), QStringLiteral("price"),  QStringLiteral("unit"),
    QStringLiteral("cancel"),  QStringLiteral("denied"), QStringLiteral("error"),  QStringLiteral("zip"),
};

// The English words of a text once the names the test chose (paths, devices) are taken out.
QStringList EnglishWordsIn(QString text, const QStringList& names)
{
    // Names come out first, since a path's or device's letters would otherwise be read as words
    // and could hold a listed English word.
    for (const QString& name : names)
        text.remove(name);
    QStringList found;
    // \p{L}+ takes runs of letters of any script, so umlauts stay inside their word: "größer" is
    // one word, not "gr" and "ßer".
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QString w = match.next().captured();
        // Matching ignores case, so "Not" counts as "not"; only the exact spelling "Zip" is let
        // through, while "zip" and "ZIP" still count.
        if (kEnglishWords.contains(w, Qt::CaseInsensitive) && w != QLatin1String("Zip"))
            found.append(w);
    }
    return found;
}

// Fails on an empty text, which would otherwise pass the word check, and on any English word left
// once the given names are removed, printing the text. The do/while makes the macro a single
// statement after an if.
#define EXPECT_GERMAN(text, ...)                                                                                       \
    do {                                                                                                               \
        const QString shown = (text);                                                                                  \
        EXPECT_FALSE(shown.isEmpty());                                                                                 \
        EXPECT_EQ(EnglishWordsIn(shown, {__VA_ARGS__}), QStringList()) << shown.toStdString();                         \
    } while (false)

// A German window whose port list is whatever ports holds, with the simulated scale added as a
// provided port when withScale is true.
struct SGermanWindow
{
    QTemporaryDir dir;
    CTempSettings settings;
    CScriptedPrompt prompt;
    CNoRelaunch relauncher;
    CPresetFileDialogs dialogs;
    std::optional<CSimulatedScale> scale;
    PortDiscovery::PortList ports;
    std::optional<CTalvexDlg> window;
    // Read before the constructor body switches to German, and set back by the destructor so later
    // tests keep the language they had.
    int languageBefore = Language::LanguageInForce();

    explicit SGermanWindow(bool withScale = false)
    {
        Language::SetLanguageInForce(1031);
        settings.Settings().WriteInt(ESetting::PluMode, 0);
        SWindowOptions options;
        // Discovery returns ports as the test last set it, so until a test fills it the window
        // finds no ports.
        options.discoverPorts = [this](const QStringList&) { return ports; };
        if (withScale) {
            scale.emplace();
            QString error;
            EXPECT_TRUE(scale->Start(&error)) << error.toStdString();
            options.providedPort =
                SProvidedPort{{scale->DevicePath(), scale->DevicePath()},
                              [this](EPluMode layout, ELimitMode limits) { scale->SetMode(layout, limits); }};
        }
        window.emplace(settings.Settings(), prompt, relauncher, QStringList(), options);
        // Import and export then take their paths from the preset fields of dialogs.
        window->SetFileDialogs(&dialogs);
        window->show();
    }
    ~SGermanWindow() { Language::SetLanguageInForce(languageBefore); }

    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        // A failed open is only reported: the path is still returned and the test goes on to fail
        // where the message is checked.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void TypeRow(int row, const QString& plu, const QString& price)
    {
        window->Grid().CommitEdit(row, 1, plu);
        window->Grid().CommitEdit(row, 2, price);
    }

    // Empty when no message was shown, which EXPECT_GERMAN then reports as a failure.
    QString LastMessage() const { return prompt.messages.empty() ? QString() : prompt.messages.back().text; }
};

TEST(GermanMessages, AFailingImportSaysWhyInGerman)
{
    SGermanWindow f;
    // Each file breaks its reader differently: a CSV quote that is never closed, a zip signature
    // with no workbook behind it, and bytes that are no xls at all.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"offen.csv", "PLU No.,Unit price\n1,\"2.5\n"},
        {"kaputt.xlsx", "PK\x03\x04 not really a workbook"},
        {"kaputt.xls", "not an xls file at all"},
    };
    for (const auto& file : files) {
        f.dialogs.openPath = f.WriteFile(file.name, file.bytes);
        f.prompt.messages.clear();
        // Fails only when the import reports success and shows nothing; the count below then
        // requires exactly one message.
        EXPECT_FALSE(f.window->OnCommand(CommandId::Import) && f.prompt.messages.empty());
        ASSERT_EQ(f.prompt.MessageCount(), 1) << file.name;
        // The file's path is taken out, since the temporary folder's name may hold letters of the
        // word list.
        EXPECT_GERMAN(f.LastMessage(), f.dialogs.openPath);
    }
}

TEST(GermanMessages, AFailingExportSaysWhyInGerman)
{
    SGermanWindow f;
    f.TypeRow(0, QStringLiteral("5"), QStringLiteral("2.5"));
    const QString missing = f.dir.filePath(QStringLiteral("fehlt"));
    // A parent folder that does not exist makes the save fail; both it and the full path are
    // removed, as the message may name either.
    f.dialogs.savePath = missing + QStringLiteral("/tabelle.xls");
    f.window->OnCommand(CommandId::Export);
    ASSERT_EQ(f.prompt.MessageCount(), 1);
    EXPECT_GERMAN(f.LastMessage(), f.dialogs.savePath, missing);

    // A folder named like the export file makes the second save fail although its parent exists.
    QDir(f.dir.path()).mkdir(QStringLiteral("ordner.xls"));
    f.dialogs.savePath = f.dir.filePath(QStringLiteral("ordner.xls"));
    f.window->OnCommand(CommandId::Export);
    ASSERT_EQ(f.prompt.MessageCount(), 2);
    EXPECT_GERMAN(f.LastMessage(), f.dialogs.savePath);
}

TEST(GermanMessages, APortThatDoesNotOpenSaysWhyInGerman)
{
    SGermanWindow f;
    f.TypeRow(0, QStringLiteral("5"), QStringLiteral("2.5"));
    // No port chosen, then a device that is gone.
    f.window->OnCommand(CommandId::Download);
    ASSERT_EQ(f.prompt.MessageCount(), 1);
    EXPECT_GERMAN(f.LastMessage());

    const QString gone = QStringLiteral("/dev/ttyUSB9-ausgesteckt");
    // The device shows up in the list but under a path no device has, so opening it fails.
    f.ports = {{QStringLiteral("ttyUSB9"), gone}};
    f.window->RefreshPorts();
    f.window->PortSelector().setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which QComboBox sends only for a user's choice, so
    // the signal is emitted by hand for the window to take the port.
    Q_EMIT f.window->PortSelector().activated(0);
    f.window->OnCommand(CommandId::Download);
    ASSERT_EQ(f.prompt.MessageCount(), 2);
    EXPECT_GERMAN(f.LastMessage(), gone);
    // The failure is also left on the progress label's tooltip, named with the device's path.
    EXPECT_GERMAN(f.window->ProgressLabel().toolTip(), gone);
}

TEST(GermanMessages, ARejectedRowSaysWhyInGermanInTheTooltipAndTheMark)
{
    SGermanWindow f(true);
    // PLU 5000 is over the scale's limit of 1008 and PLU 7 comes twice, giving one rejected row
    // and one repeated-number mark.
    f.TypeRow(0, QStringLiteral("5000"), QStringLiteral("2.5"));
    f.TypeRow(1, QStringLiteral("7"), QStringLiteral("2.5"));
    f.TypeRow(2, QStringLiteral("7"), QStringLiteral("3"));
    f.prompt.ChooseNext(1); // the others are sent, and the rejected row is named at the end
    f.window->OnCommand(CommandId::Download);
    // The answer arrives while the event loop runs, so the label is polled for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->ProgressLabel().text() == QStringLiteral("Fail!"); }, 10000))
        << f.window->ProgressLabel().text().toStdString();
    const QString tooltip = f.window->ProgressLabel().toolTip();
    // Rows are counted from 1 in the text: the grid's row 0 is "Zeile 1".
    EXPECT_TRUE(tooltip.endsWith(QStringLiteral("Zeile 1 abgelehnt: PLU-Nummer 5000 ist größer als 1008")))
        << tooltip.toStdString();
    EXPECT_GERMAN(tooltip);
    EXPECT_GERMAN(f.prompt.messages.front().text); // the question before the download

    CGridModel& grid = f.window->Grid();
    // Row 0's PLU cell carries the mark for the number over the limit.
    EXPECT_GERMAN(grid.data(grid.index(0, 1), Qt::ToolTipRole).toString());
    // The repeated PLU No. is marked in the later row.
    EXPECT_GERMAN(grid.data(grid.index(2, 1), Qt::ToolTipRole).toString());
    EXPECT_EQ(f.prompt.MessageCount(), 1); // the rows passed over
}

TEST(GermanMessages, QtsOwnButtonsAndMenusAreGerman)
{
    QTranslator translator;
    // Fails with the package name when the system's Qt translation files are absent, instead of
    // passing on English buttons.
    ASSERT_TRUE(InstallQtTranslations(translator, 1031)) << "Qt's translations (qt6-translations-l10n) are missing";
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Talvex"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QLineEdit edit;
    // createStandardContextMenu gives the caller ownership of the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // The German Paste entry keeps its accelerator mark, so the text is looked for with the
    // ampersand, exactly once.
    EXPECT_TRUE(texts.filter(QStringLiteral("Einf&ügen")).size() == 1) << texts.join(QLatin1Char('|')).toStdString();
    // Removed here, so the English check below starts with no German Qt texts installed.
    QCoreApplication::removeTranslator(&translator);

    // English has no translation to load: Qt's texts are its own.
    QTranslator english;
    EXPECT_FALSE(InstallQtTranslations(english, 1033));
}

} // namespace
