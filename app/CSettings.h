#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <memory>

class QSettings;

// The settings kept per user between runs in the section "[SET]": integers and the chosen port's name.
enum class ESetting
{
    Language,   // LCID of the interface language; 0 chooses from the system locale, -1 keeps it
    Port,       // index of the selected entry of the port selector
    Bps,        // index of the selected entry of the baud selector
    PluMode,    // 0 pricing, 1 counting
    LimMode,    // 0 limits off, 1 on
    PortName,   // text: the stable name of the port last downloaded to (its /dev/serial/by-id link, else its path)
    Retries,    // how often the window's downloads send a record without an answer again
    AckTimeout, // milliseconds the window's downloads wait for each answer
    // text: the grid's column widths the user left in each layout, in pixels, "," between them
    WidthsPricing,
    WidthsCounting,
    WidthsCountingLimits,
    WindowGeometry, // text: the window's size and place when it was last closed
    RecentFiles,    // text: the files last imported or exported, the latest first, a line each
    ImportColumns,  // text: the columns the user chose for files with a header, by layout and header
    Scales,         // text: the shop's named scales (see NamedScales)
};

class CSettings
{
public:
    static constexpr const char* kSection = "[SET]";

    // The user's own store: <config dir>/Talvex/<executable name>.conf.
    CSettings();
    // A store in the given file (tests, or a portable set-up).
    explicit CSettings(const QString& filePath);
    ~CSettings();

    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // A value that is missing, not an integer or outside the key's range (a baud index the selector
    // lacks, retries above 9, a time-out above 60 s) reads as the key's default.
    int ReadInt(ESetting key) const;
    void WriteInt(ESetting key, int value);
    // A missing text reads as empty.
    QString ReadString(ESetting key) const;
    void WriteString(ESetting key, const QString& value);
    bool Contains(ESetting key) const;
    void Sync();

    QString FilePath() const;
    // Why the file was not read (it is larger than 1 MB), empty when it was: the defaults are in
    // force, values written last for this run only, and the file stays as it is.
    QString LoadProblem() const;

    static int DefaultValue(ESetting key);
    static QString KeyName(ESetting key);

private:
    QString FullKey(ESetting key) const;
    QVariant Value(ESetting key) const;
    void SetValue(ESetting key, const QVariant& value);

    std::unique_ptr<QSettings> m_store;
    bool m_tooLarge = false;
    std::map<ESetting, QVariant> m_session; // what this run wrote when the file was not read
};
