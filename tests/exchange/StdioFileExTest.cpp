/*
 * Tests how CStdioFileEx reads and writes text files, and how CCsvRecordReader splits the lines it
 * reads into records. The fixture writes each byte array to its own file in a temporary folder and
 * reads it back line by line through CStdioFileEx, so each case needs only the bytes and the lines
 * it expects. Open settles the encoding from a byte-order mark, the zero bytes of UTF-16, a scan
 * for well-formed UTF-8, the code page set beforehand or the language in force. Tests that depend
 * on the language therefore set it through a scoped guard before opening. The writing tests open
 * with create and write flags and compare the bytes left on disk.
 */
#include "exchange/CStdioFileEx.h"

#include "app/Language.h"
#include "exchange/CCsvRecordReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The language in force for one test, put back afterwards.
class CLanguageInForce
{
public:
    // The previous language is saved before the change. The destructor restores it even when a
    // failed ASSERT returns early from the test body.
    explicit CLanguageInForce(int lcid)
        : m_previous(Language::LanguageInForce())
    {
        Language::SetLanguageInForce(lcid);
    }
    ~CLanguageInForce() { Language::SetLanguageInForce(m_previous); }

private:
    // Language code read at construction and put back by the destructor.
    int m_previous;
};

// Each test gets a fresh fixture, so its QTemporaryDir and the files written into it go away when
// the test ends.
class StdioFileEx : public ::testing::Test
{
protected:
    QString Write(const QByteArray& bytes)
    {
        // The counter gives every call a new name (file1.csv, file2.csv, ...), so the several
        // files one test writes never overwrite each other.
        const QString path = m_dir.filePath(QStringLiteral("file%1.csv").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes when it goes out of scope, so the bytes are on disk before the returned
        // path is opened by a reader.
        file.write(bytes);
        return path;
    }

    // Every line the reader gives for the file, read in text mode.
    QStringList ReadLines(const QByteArray& bytes, int codePage = CStdioFileEx::kDefaultCodePage)
    {
        // The code page must be set before Open, because Open settles the encoding.
        // kDefaultCodePage leaves the choice to detection, while any other value is kept for 8-bit
        // text.
        CStdioFileEx file;
        file.SetCodePage(codePage);
        EXPECT_TRUE(file.Open(Write(bytes), CStdioFileEx::kModeRead | CStdioFileEx::kTypeText));
        QStringList lines;
        QString line;
        // ReadString returns false both at the end of the file and on a read error. The
        // HasReadError check after the loop tells these apart, so a read that stopped early cannot
        // pass as a shorter file.
        while (file.ReadString(line))
            lines.append(line);
        EXPECT_FALSE(file.HasReadError());
        return lines;
    }

    // Builds little-endian UTF-16 after the FF FE mark, writing each code unit low byte first; for
    // example, u"a" gives FF FE 61 00.
    static QByteArray Utf16(const char16_t* text)
    {
        const QString string = QString::fromUtf16(text);
        QByteArray bytes("\xFF\xFE", 2);
        for (const QChar c : string) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

// CR LF, a lone CR and LF all end a line. The second case shows that CR followed by CR LF is two
// line ends with an empty line between them, not one end.
TEST_F(StdioFileEx, ReadsUtf16WithMarkEndingLinesAtLfCrLfOrCr)
{
    EXPECT_EQ(ReadLines(Utf16(u"a,b\r\nc\r\n")), QStringList({QStringLiteral("a,b"), QStringLiteral("c")}));
    EXPECT_EQ(ReadLines(Utf16(u"\u82f9\u679c\r\r\nlast")),
              QStringList({QString::fromUtf8("苹果"), QString(), QStringLiteral("last")}));
    EXPECT_EQ(ReadLines(Utf16(u"a\rb\rc")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// The trailing byte 0x41 cannot make up a whole UTF-16 code unit, so it is dropped and only "x"
// comes back. Finding the mark switches the file's type flag from text to binary.
TEST_F(StdioFileEx, Utf16MarkSwitchesToBinaryAndOddLastByteIsDropped)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(Write(Utf16(u"x") + QByteArray("\x41", 1)), CStdioFileEx::kTypeText));
    EXPECT_TRUE(file.IsUnicode());
    EXPECT_EQ(file.Flags() & (CStdioFileEx::kTypeText | CStdioFileEx::kTypeBinary), CStdioFileEx::kTypeBinary);
    // The string starts non-empty, so the check after the failed read shows that the UTF-16 path
    // clears it at the end.
    QString line = QStringLiteral("old");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("x"));
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.isEmpty());
}

// Without a mark, the zero bytes of mostly-ASCII text show UTF-16 and its byte order; a NUL byte here
// and there in 8-bit text does not.
TEST_F(StdioFileEx, FindsUtf16WithoutAMarkByItsBytes)
{
    // Writes UTF-16 with no mark, in the byte order asked for, so detection has only the pattern
    // of zero bytes to go on.
    const auto withoutMark = [](const char16_t* text, bool bigEndian) {
        QByteArray bytes;
        for (const QChar c : QString::fromUtf16(text)) {
            const char low = char(c.unicode() & 0xFF);
            const char high = char(c.unicode() >> 8);
            bytes.append(bigEndian ? high : low);
            bytes.append(bigEndian ? low : high);
        }
        return bytes;
    };
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"little-endian",
         withoutMark(u"PLU,Name\r\n7,\u87ba\u4e1d\r\n", false),
         {QStringLiteral("PLU,Name"), QString::fromUtf8("7,螺丝")}},
        {"big-endian",
         withoutMark(u"PLU,Name\n7,\u87ba\u4e1d\n", true),
         {QStringLiteral("PLU,Name"), QString::fromUtf8("7,螺丝")}},
        {"one character", withoutMark(u"7", false), {QStringLiteral("7")}},
        {"8-bit text with NUL bytes",
         QByteArray("1,a\0b,c\0\n2,d\n", 13),
         {QStringLiteral("1,a") + QChar(0) + QStringLiteral("b,c") + QChar(0), QStringLiteral("2,d")}},
    };
    // Every case passes 8-bit code page 1252. UTF-16 must still be found from the bytes, while the
    // last case must stay 8-bit and keep each NUL byte as a QChar(0).
    for (const auto& c : cases)
        EXPECT_EQ(ReadLines(c.bytes, 1252), c.lines) << c.name;
}

// The three-byte mark sets CodePage() to 65001 and is not returned as part of the first line.
TEST_F(StdioFileEx, Utf8MarkSetsTheCodePageAndIsNoText)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(Write("\xEF\xBB\xBF"
                                "ab\nx\n"),
                          CStdioFileEx::kTypeText));
    EXPECT_EQ(file.CodePage(), 65001);
    QString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("ab"));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("x"));
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("x")); // the 8-bit path leaves the string at the end
}

// With the default code page, 8-bit decoding follows the language in force at Open, so the same
// two bytes give one character under Chinese and two under English. The inner braces end each
// guard before the next case. The last case shows that an explicit code page wins over the
// language.
TEST_F(StdioFileEx, EightBitTextFollowsTheLanguageInForce)
{
    {
        CLanguageInForce chinese(Language::kSimplifiedChinese);
        EXPECT_EQ(ReadLines("\xC4\xE3\n"), QStringList(QString::fromUtf8("你")));
    }
    {
        CLanguageInForce english(Language::kEnglishUnitedStates);
        EXPECT_EQ(ReadLines("\xC4\xE3\n"), QStringList(QString::fromUtf8("Äã")));
    }
    CLanguageInForce english(Language::kEnglishUnitedStates);
    EXPECT_EQ(ReadLines("\xA4\xA4\xA4\xE5\n", 950), QStringList(QString::fromUtf8("中文")));
}

// A file without a mark that is well-formed UTF-8 is read as UTF-8, even under a language whose
// own code page would read the bytes differently.
TEST_F(StdioFileEx, WellFormedUtf8WithoutMarkIsReadAsUtf8)
{
    CLanguageInForce chinese(Language::kSimplifiedChinese);
    const QByteArray utf8 = QString::fromUtf8("PLU,名称\n1,苹果\n").toUtf8();
    EXPECT_EQ(ReadLines(utf8), QStringList({QString::fromUtf8("PLU,名称"), QString::fromUtf8("1,苹果")}));
    // GBK bytes are not well-formed UTF-8: the file stays in the language's code page.
    EXPECT_EQ(ReadLines("PLU\n1,\xC6\xBB\xB9\xFB\n"),
              QStringList({QStringLiteral("PLU"), QString::fromUtf8("1,苹果")}));
    // An explicit code page is kept even for well-formed UTF-8.
    EXPECT_EQ(ReadLines(QString::fromUtf8("é\n").toUtf8(), 1252), QStringList(QString::fromUtf8("Ã©")));
}

// The 20,000 lines come to 168,890 bytes, because each line is 3 bytes for the character, 1 to 5
// digits and the LF. One pair of bytes that is not UTF-8 at the very end is enough to keep the
// default code page. So the scan must reach the end and not stop after the first buffer. Plain
// ASCII also keeps the default rather than switching to 65001.
TEST_F(StdioFileEx, Utf8DetectionLooksAtTheWholeFile)
{
    // Well-formed UTF-8 far beyond the first read buffer, then one GBK character near the end.
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += QString::fromUtf8("行%1\n").arg(i).toUtf8();
    CLanguageInForce chinese(Language::kSimplifiedChinese);
    CStdioFileEx utf8;
    ASSERT_TRUE(utf8.Open(Write(bytes), CStdioFileEx::kTypeText));
    EXPECT_EQ(utf8.CodePage(), 65001);

    CStdioFileEx mixed;
    ASSERT_TRUE(mixed.Open(Write(bytes + "\xC4\xE3\n"), CStdioFileEx::kTypeText));
    EXPECT_EQ(mixed.CodePage(), CStdioFileEx::kDefaultCodePage);

    CStdioFileEx ascii;
    ASSERT_TRUE(ascii.Open(Write("plain,ascii\n"), CStdioFileEx::kTypeText));
    EXPECT_EQ(ascii.CodePage(), CStdioFileEx::kDefaultCodePage);
}

// Code page 1252 keeps the language in force out of these results. A trailing CR or LF adds no
// empty last line, a last line without an end still comes back, and a 0x1A after the last line end
// gives no line. An empty file gives no lines at all.
TEST_F(StdioFileEx, LineEndsInEightBitText)
{
    struct SCase
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    const SCase cases[] = {
        {"CR, then CR LF", QByteArray("a\r\r\nb\r\n"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"old Mac line ends",
         QByteArray("h\r1,2\r3,4\r"),
         {QStringLiteral("h"), QStringLiteral("1,2"), QStringLiteral("3,4")}},
        {"last line without LF", QByteArray("a\nlast"), {QStringLiteral("a"), QStringLiteral("last")}},
        {"empty lines", QByteArray("\n\r\nx\n"), {QString(), QString(), QStringLiteral("x")}},
        {"one-byte file", QByteArray("7"), {QStringLiteral("7")}},
        {"lone CR inside a line", QByteArray("a\rb\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"DOS end-of-file mark", QByteArray("a\r\n\x1A"), {QStringLiteral("a")}},
        {"text after a NUL byte",
         QByteArray("ab\0cd\nx\n", 8),
         {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("x")}},
        {"NUL bytes at the start of lines",
         QByteArray("\0\0a\n\0\n", 6),
         {QString(2, QChar(0)) + QStringLiteral("a"), QString(1, QChar(0))}},
        {"empty file", QByteArray(), {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ReadLines(c.bytes, 1252), c.lines) << c.name;
}

// A file opened with kTypeBinary ends lines exactly as text mode does, including the empty line
// from CR CR LF and the last line without an end.
TEST_F(StdioFileEx, BinaryModeEndsLinesAsTextModeDoes)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(Write("a\r\r\nb"), CStdioFileEx::kTypeBinary));
    QStringList lines;
    QString line;
    while (file.ReadString(line))
        lines.append(line);
    EXPECT_EQ(lines, QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

// A CR LF pair split between two reads of the file is still one line end.
TEST_F(StdioFileEx, CrLfAcrossTheReadBufferIsOneLineEnd)
{
    // The CR sits at offset 65535 or 65534, so in one of the two cases the CR and LF lie on either
    // side of offset 65536. Both cases must still give exactly two lines, the first holding every
    // x.
    for (const qsizetype length : {65535, 65534}) {
        const QByteArray first(length, 'x');
        const QStringList lines = ReadLines(first + "\r\nnext\r\n", 1252);
        ASSERT_EQ(lines.size(), 2) << length;
        EXPECT_EQ(lines[0].size(), length);
        EXPECT_EQ(lines[1], QStringLiteral("next"));
    }
}

// Lines of 5,000 bytes and of 70,000 bytes, the latter with no line end, each come back as one
// string, so no read size bounds the length of a line.
TEST_F(StdioFileEx, LongLinesComeBackWhole)
{
    const QByteArray longLine(5000, 'x');
    const QStringList lines = ReadLines(longLine + "\nnext\n" + QByteArray(70000, 'y'), 1252);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 5000);
    EXPECT_EQ(lines[1], QStringLiteral("next"));
    EXPECT_EQ(lines[2].size(), 70000);
}

// A failed Open leaves an error text behind, and ReadString on that file returns false instead of
// reading.
TEST_F(StdioFileEx, OpenFailsForAMissingFileWithAReason)
{
    CStdioFileEx file;
    EXPECT_FALSE(file.Open(m_dir.filePath(QStringLiteral("missing.csv")), CStdioFileEx::kTypeText));
    EXPECT_FALSE(file.ErrorString().isEmpty());
    QString line;
    EXPECT_FALSE(file.ReadString(line));
}

// Where the system lets a folder be opened, the read must fail with HasReadError set, so a caller
// cannot take the folder for an empty file. Where it does not, the test is skipped.
TEST_F(StdioFileEx, ReadingAFolderIsAnErrorNotAnEmptyFile)
{
    CStdioFileEx file;
    if (!file.Open(m_dir.path(), CStdioFileEx::kModeRead | CStdioFileEx::kTypeText))
        GTEST_SKIP() << "this system does not open folders as files";
    QString line;
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(file.HasReadError());
}

// With kModeWriteUnicode, the mark is written once before the first string, and each string
// follows as little-endian UTF-16 with LF kept as is. That gives the 8 bytes checked below: 2 for
// the mark, 2 for the Chinese character, then 2 each for 'a' and LF. Reopening with kModeCreate
// alone truncates the file and writes in the code page set before Open, with no mark. An empty
// string writes nothing and still succeeds.
TEST_F(StdioFileEx, WritesUtf16WithOneMarkOrInTheCodePage)
{
    const QString path = m_dir.filePath(QStringLiteral("out.txt"));
    {
        CStdioFileEx file;
        ASSERT_TRUE(
            file.Open(path, CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite | CStdioFileEx::kModeWriteUnicode));
        EXPECT_TRUE(file.WriteString(QString::fromUtf8("苹")));
        EXPECT_TRUE(file.WriteString(u"a\n"));
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("\xFF\xFE\xF9\x82"
                                            "a\0\n\0",
                                            8));
    // Closed so that the second open below rereads the file from its start after it has been
    // rewritten.
    written.close();

    {
        CStdioFileEx file;
        file.SetCodePage(936);
        ASSERT_TRUE(file.Open(path, CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite));
        EXPECT_TRUE(file.WriteString(QString::fromUtf8("苹果 x")));
        EXPECT_TRUE(file.WriteString(QString()));
    }
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("\xC6\xBB\xB9\xFB x"));
}

// A file written with the Unicode flag is found as UTF-16 by its mark when read back in text mode,
// and its CR LF line ends are removed.
TEST_F(StdioFileEx, WrittenUtf16ReadsBack)
{
    const QString path = m_dir.filePath(QStringLiteral("round.csv"));
    {
        CStdioFileEx file;
        ASSERT_TRUE(
            file.Open(path, CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite | CStdioFileEx::kModeWriteUnicode));
        EXPECT_TRUE(file.WriteString(QString::fromUtf8("PLU,名称\r\n1,苹果\r\n")));
    }
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFileEx::kTypeText));
    QString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QString::fromUtf8("PLU,名称"));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QString::fromUtf8("1,苹果"));
    EXPECT_FALSE(file.ReadString(line));
}

// SplitLine with one argument splits on commas. An empty line gives one empty field, spaces around
// fields are kept, and a doubled quote inside quotes gives one quote. A quote inside an unquoted
// field is literal, text after a closing quote joins the field, and an unclosed quote runs to the
// end of the line.
TEST(CsvRecordReader, SplitsFieldsTheCommonWay)
{
    struct SCase
    {
        const char* line;
        QStringList fields;
    };
    const SCase cases[] = {
        {"", {QString()}},
        {"a,,b,", {QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}},
        {" spaced , kept ", {QStringLiteral(" spaced "), QStringLiteral(" kept ")}},
        {"5,1.25,\"x, y\",z",
         {QStringLiteral("5"), QStringLiteral("1.25"), QStringLiteral("x, y"), QStringLiteral("z")}},
        {"\"say \"\"hi\"\"\",b", {QStringLiteral("say \"hi\""), QStringLiteral("b")}},
        {"ab\"c,d\"", {QStringLiteral("ab\"c"), QStringLiteral("d\"")}},
        {"\"q\"tail,x", {QStringLiteral("qtail"), QStringLiteral("x")}},
        {"\"\",\"\"", {QString(), QString()}},
        {"\"open, never closed", {QStringLiteral("open, never closed")}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CCsvRecordReader::SplitLine(QString::fromUtf8(c.line)), c.fields) << c.line;
}

TEST_F(StdioFileEx, QuotedFieldsMayHoldLineBreaksButMustBeClosed)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(Write("h\n1,\"two\r\nlines\",x\r\n2,\"open\n3,y\n4,z"), CStdioFileEx::kTypeText));
    CCsvRecordReader reader(file);
    QStringList fields;
    ASSERT_TRUE(reader.ReadRecord(fields));
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(fields, QStringList({QStringLiteral("1"), QStringLiteral("two\nlines"), QStringLiteral("x")}));
    EXPECT_EQ(reader.UnclosedQuoteLine(), 0);
    // The quote on line 4 swallows the rest of the file: the reader stops and names that line.
    EXPECT_FALSE(reader.ReadRecord(fields));
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_EQ(reader.UnclosedQuoteLine(), 4);
    EXPECT_FALSE(reader.ReadRecord(fields));
}

// DetectSeparator counts only separators outside quotes in the first line. Only semicolons or only
// tabs pick that character, while a mix, none at all or an empty line falls back to a comma.
// DeclaredSeparator accepts "sep=" in any letter case followed by exactly one character other than
// a quote. Anything before it, including a space, or any second character rules it out.
TEST(CsvRecordReader, TheFirstLineDecidesTheSeparator)
{
    struct SCase
    {
        const char* header;
        char separator;
    };
    const SCase cases[] = {
        {"PLU;Preis;Name", ';'},
        {"PLU\tPrice\tName", '\t'},
        {"PLU,Price,Name", ','},
        {"\"PLU;No\",Price", ','}, // the semicolon is quoted
        {"\"PLU,No\";Preis", ';'}, // the comma is quoted
        {"PLU;Price,Name", ','},   // two kinds: a comma when in doubt
        {"PLU", ','},
        {"", ','},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CCsvRecordReader::DetectSeparator(QString::fromUtf8(c.header)), QLatin1Char(c.separator)) << c.header;

    EXPECT_EQ(CCsvRecordReader::DeclaredSeparator(u"sep=;"), QLatin1Char(';'));
    EXPECT_EQ(CCsvRecordReader::DeclaredSeparator(u"SEP=|"), QLatin1Char('|'));
    for (const char16_t* notDeclaration : {u"sep=", u"sep=;;", u"sep=\"", u"PLU;sep=;", u" sep=;"})
        EXPECT_FALSE(CCsvRecordReader::DeclaredSeparator(notDeclaration))
            << QString::fromUtf16(notDeclaration).toStdString();
}

// The sep= line sets Separator() and is consumed, so the first record is the header. The declared
// separator inside quotes stays part of the field, as in "a|b".
TEST_F(StdioFileEx, ASeparatorLineIsNoRecord)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(Write("sep=|\nPLU|Name\n1|\"a|b\"\n"), CStdioFileEx::kTypeText));
    CCsvRecordReader reader(file);
    QStringList fields;
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(fields, QStringList({QStringLiteral("PLU"), QStringLiteral("Name")}));
    EXPECT_EQ(reader.Separator(), QLatin1Char('|'));
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(fields, QStringList({QStringLiteral("1"), QStringLiteral("a|b")}));
}

} // namespace
