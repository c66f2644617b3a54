/*
 * Tests reading CSV files. CCsvTextFile opens a file up to a byte bound and chooses a code page
 * from a byte order mark, from the bytes themselves, from the language in force or from the
 * caller. It then hands back decoded lines ending at LF, CR LF or CR. CCsvRecordReader works on an
 * open CCsvTextFile: it chooses the separator, splits fields and joins quoted line breaks into one
 * record. The fixture writes each byte array to its own file in a temporary folder.
 * CLanguageInForce sets the language for one scope, because 8-bit decoding and detection depend on
 * it.
 */
#include "exchange/CCsvTextFile.h"

#include "app/CodePage.h"
#include "app/Language.h"
#include "app/StringTable.h"
#include "app/SystemErrorText.h"
#include "exchange/CCsvRecordReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

// The language in force for one test, put back afterwards.
class CLanguageInForce
{
public:
    // The previous language is read before the new one is set, so the destructor restores whatever
    // was in force, even one set by another CLanguageInForce.
    explicit CLanguageInForce(int lcid)
        : m_previous(Language::LanguageInForce())
    {
        Language::SetLanguageInForce(lcid);
    }
    ~CLanguageInForce() { Language::SetLanguageInForce(m_previous); }

private:
    int m_previous;
};

// Builds a QStringList from UTF-8 literals to compare against the fields of a record.
QStringList Texts(const std::vector<const char*>& texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// A bound of 1 GiB, far above the size of any file written here, so no read in these tests is cut
// short by it.
constexpr qint64 kNoBound = qint64(1) << 30;
// Passed as the code page to let the file choose one itself.
constexpr int kDetect = CCsvTextFile::kDetectCodePage;

class CsvTextFile : public ::testing::Test
{
protected:
    QString Write(const QByteArray& bytes)
    {
        // Each call gets a new numbered file name, so several files written in one test never
        // overwrite each other. The QFile closes when it goes out of scope, before the path is
        // opened for reading.
        const QString path = m_dir.filePath(QStringLiteral("file%1.csv").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Every line of the file, and the code page it was read in.
    QStringList ReadLines(const QByteArray& bytes, int codePage = kDetect, int* codePageUsed = nullptr)
    {
        // These are EXPECTs and not ASSERTs because gtest allows ASSERT only in functions that
        // return void. A failed open is still reported, and the test goes on.
        CCsvTextFile file;
        EXPECT_TRUE(file.Open(Write(bytes), kNoBound, codePage));
        EXPECT_FALSE(file.HasReadError());
        if (codePageUsed)
            *codePageUsed = file.CodePage();
        QStringList lines;
        QString line;
        while (file.ReadLine(line))
            lines.append(line);
        return lines;
    }

    // Only the code page that detection reports is returned; the lines are thrown away.
    int CodePageOf(const QByteArray& bytes)
    {
        int codePage = kDetect;
        ReadLines(bytes, kDetect, &codePage);
        return codePage;
    }

    // Encodes UTF-16 by hand so a test controls the byte order and whether a mark comes first.
    // Each code unit is written as its low and high byte, swapped for big-endian; for example,
    // u"a" little-endian with a mark gives FF FE 61 00.
    static QByteArray Utf16(const char16_t* text, bool bigEndian = false, bool mark = true)
    {
        QByteArray bytes;
        if (mark)
            bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        for (const QChar c : QStringView(text)) {
            const char low = char(c.unicode() & 0xFF);
            const char high = char(c.unicode() >> 8);
            bytes.append(bigEndian ? high : low);
            bytes.append(bigEndian ? low : high);
        }
        return bytes;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(CsvTextFile, ReadsUtf16WithMarkEndingLinesAtLfCrLfOrCr)
{
    // Traced in the second case: the CR ends the first line and the CR LF after it ends an empty
    // one, so there are three lines.
    EXPECT_EQ(ReadLines(Utf16(u"a,b\r\nc\r\n")), QStringList({QStringLiteral("a,b"), QStringLiteral("c")}));
    EXPECT_EQ(ReadLines(Utf16(u"\u82f9\u679c\r\r\nlast")),
              QStringList({QString::fromUtf8("苹果"), QString(), QStringLiteral("last")}));
    EXPECT_EQ(ReadLines(Utf16(u"a\rb\rc")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // A big-endian file with its mark reads the same as a little-endian one.
    EXPECT_EQ(ReadLines(Utf16(u"\u82f9,b\r\nc", true)), QStringList({QString::fromUtf8("苹,b"), QStringLiteral("c")}));
}

// The mark names the byte order and is no text: a big-endian mark once ended up in the first header cell.
TEST_F(CsvTextFile, AUtf16MarkIsNoTextAndAnOddLastByteIsDropped)
{
    // Each case gives the bytes, the code page detection must report, and the lines. The extra
    // 0x41 makes the byte count odd, and that half code unit is dropped. Only the first U+FEFF is
    // taken as the mark. A file holding only the mark gives no lines, not one empty line.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int codePage;
        QStringList lines;
    } cases[] = {
        {"little-endian", Utf16(u"x") + QByteArray("\x41", 1), CCsvTextFile::kUtf16LittleEndian, {QStringLiteral("x")}},
        {"big-endian",
         Utf16(u"PLU\n7", true) + QByteArray("\x41", 1),
         CCsvTextFile::kUtf16BigEndian,
         {QStringLiteral("PLU"), QStringLiteral("7")}},
        {"a U+FEFF after the mark is text",
         Utf16(u"\ufeffx"),
         CCsvTextFile::kUtf16LittleEndian,
         {QString(QChar(0xFEFF)) + QLatin1Char('x')}},
        {"only the mark", Utf16(u""), CCsvTextFile::kUtf16LittleEndian, {}},
    };
    for (const auto& c : cases) {
        int codePage = kDetect;
        EXPECT_EQ(ReadLines(c.bytes, kDetect, &codePage), c.lines) << c.name;
        EXPECT_EQ(codePage, c.codePage) << c.name;
    }
}

// Without a mark, the zero bytes of mostly-ASCII text show UTF-16 and its byte order; a NUL byte here
// and there in 8-bit text does not.
TEST_F(CsvTextFile, FindsUtf16WithoutAMarkByItsBytes)
{
    // Fixed to English so the outcome of the 8-bit case does not depend on the language in force
    // where the tests run.
    CLanguageInForce english(Language::kEnglishUnitedStates);
    const struct
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"little-endian",
         Utf16(u"PLU,Name\r\n7,\u87ba\u4e1d\r\n", false, false),
         {QStringLiteral("PLU,Name"), QString::fromUtf8("7,螺丝")}},
        {"big-endian",
         Utf16(u"PLU,Name\n7,\u87ba\u4e1d\n", true, false),
         {QStringLiteral("PLU,Name"), QString::fromUtf8("7,螺丝")}},
        {"one character", Utf16(u"7", false, false), {QStringLiteral("7")}},
        {"8-bit text with NUL bytes",
         QByteArray("1,a\0b,c\0\n2,d\n", 13),
         {QStringLiteral("1,a") + QChar(0) + QStringLiteral("b,c") + QChar(0), QStringLiteral("2,d")}},
    };
    // The last case has NUL bytes but stays 8-bit text, and each NUL is kept in its line as
    // QChar(0).
    for (const auto& c : cases)
        EXPECT_EQ(ReadLines(c.bytes), c.lines) << c.name;
}

TEST_F(CsvTextFile, Utf8MarkSetsTheCodePageAndIsNoText)
{
    int codePage = kDetect;
    // EF BB BF is the UTF-8 mark: it sets CodePage::kUtf8 and is not part of the first line.
    EXPECT_EQ(ReadLines("\xEF\xBB\xBF"
                        "ab\nx\n",
                        kDetect, &codePage),
              QStringList({QStringLiteral("ab"), QStringLiteral("x")}));
    EXPECT_EQ(codePage, CodePage::kUtf8);
}

TEST_F(CsvTextFile, EightBitTextFollowsTheLanguageInForce)
{
    {
        CLanguageInForce chinese(Language::kSimplifiedChinese);
        // The same two bytes decode as one character under Simplified Chinese and as two Latin
        // characters under English.
        EXPECT_EQ(ReadLines("\xC4\xE3\n"), QStringList(QString::fromUtf8("你")));
    }
    {
        CLanguageInForce english(Language::kEnglishUnitedStates);
        EXPECT_EQ(ReadLines("\xC4\xE3\n"), QStringList(QString::fromUtf8("Äã")));
    }
    CLanguageInForce english(Language::kEnglishUnitedStates);
    // A code page passed to Open, here 950, is used whatever language is in force.
    EXPECT_EQ(ReadLines("\xA4\xA4\xA4\xE5\n", 950), QStringList(QString::fromUtf8("中文")));
}

TEST_F(CsvTextFile, WellFormedUtf8WithoutMarkIsReadAsUtf8)
{
    CLanguageInForce chinese(Language::kSimplifiedChinese);
    const QByteArray utf8 = QString::fromUtf8("PLU,名称\n1,苹果\n").toUtf8();
    // Without a mark, text that is well-formed UTF-8 is read as UTF-8, even under a language whose
    // code page is 8-bit.
    EXPECT_EQ(ReadLines(utf8), QStringList({QString::fromUtf8("PLU,名称"), QString::fromUtf8("1,苹果")}));
    // GBK bytes are not well-formed UTF-8: the file stays in the language's code page.
    EXPECT_EQ(ReadLines("PLU\n1,\xC6\xBB\xB9\xFB\n"),
              QStringList({QStringLiteral("PLU"), QString::fromUtf8("1,苹果")}));
    // A chosen code page is kept even for well-formed UTF-8.
    EXPECT_EQ(ReadLines(QString::fromUtf8("é\n").toUtf8(), 1252), QStringList(QString::fromUtf8("Ã©")));
}

TEST_F(CsvTextFile, Utf8DetectionLooksAtTheWholeFile)
{
    // Well-formed UTF-8 far beyond the first read piece, then one GBK character near the end.
    QByteArray bytes;
    // 20000 short UTF-8 lines run far beyond the first piece read, so a check made only on the
    // start of the file would call it UTF-8.
    for (int i = 0; i < 20000; ++i)
        bytes += QString::fromUtf8("行%1\n").arg(i).toUtf8();
    CLanguageInForce chinese(Language::kSimplifiedChinese);
    EXPECT_EQ(CodePageOf(bytes), CodePage::kUtf8);
    // A single byte pair near the end that is not valid UTF-8 turns the whole file back to the
    // language's code page, 936 under Simplified Chinese.
    EXPECT_EQ(CodePageOf(bytes + "\xC4\xE3\n"), 936);
    // Plain ASCII is also well-formed UTF-8, yet it is reported in the language's code page.
    EXPECT_EQ(CodePageOf("plain,ascii\n"), 936);
}

// The user may choose the code page the file's bytes did not show: it is used as it is, and a mark is
// taken off only when it is that code page's.
TEST_F(CsvTextFile, AChosenCodePageDecidesHowTheBytesRead)
{
    CLanguageInForce english(Language::kEnglishUnitedStates);
    // Each case passes its code page to Open and must get the same one back, so detection never
    // replaces it. A UTF-8 mark read as 1252 stays in the text as three characters.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int codePage;
        QStringList lines;
    } cases[] = {
        {"GBK in a UTF-8 file", QByteArray("1,\xC6\xBB\xB9\xFB\n"), 936, {QString::fromUtf8("1,苹果")}},
        {"UTF-8 mark of a UTF-8 file", QByteArray("\xEF\xBB\xBF\xC3\xA9"), CodePage::kUtf8, {QString::fromUtf8("é")}},
        {"UTF-8 mark read as 8-bit text", QByteArray("\xEF\xBB\xBFx"), 1252, {QString::fromUtf8("ï»¿x")}},
        {"UTF-16 without a mark",
         Utf16(u"a\nb", true, false),
         CCsvTextFile::kUtf16BigEndian,
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"UTF-16 mark of that byte order", Utf16(u"a"), CCsvTextFile::kUtf16LittleEndian, {QStringLiteral("a")}},
    };
    for (const auto& c : cases) {
        int codePage = kDetect;
        EXPECT_EQ(ReadLines(c.bytes, c.codePage, &codePage), c.lines) << c.name;
        EXPECT_EQ(codePage, c.codePage) << c.name;
    }
}

TEST_F(CsvTextFile, LineEndsInEightBitText)
{
    // All cases are read as code page 1252, so detection plays no part. A 0x1A byte after the last
    // line end gives no line, while NUL bytes, even at the start of a line, stay in the text.
    struct SCase
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    const SCase cases[] = {
        {"CR, then CR LF", QByteArray("a\r\r\nb\r\n"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"CR, then CR LF, last line without one",
         QByteArray("a\r\r\nb"),
         {QStringLiteral("a"), QString(), QStringLiteral("b")}},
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

// A CR LF pair split between two pieces read from the file is still one line end.
TEST_F(CsvTextFile, CrLfAcrossTheReadPieceIsOneLineEnd)
{
    // The two lengths put the CR at byte offset 65535 or 65534, on either side of a 65536-byte
    // boundary. Either way, the result must be one line of that length followed by "next".
    for (const qsizetype length : {65535, 65534}) {
        const QByteArray first(length, 'x');
        const QStringList lines = ReadLines(first + "\r\nnext\r\n", 1252);
        ASSERT_EQ(lines.size(), 2) << length;
        EXPECT_EQ(lines[0].size(), length);
        EXPECT_EQ(lines[1], QStringLiteral("next"));
    }
}

TEST_F(CsvTextFile, LongLinesComeBackWhole)
{
    const QByteArray longLine(5000, 'x');
    // A line shorter than the boundary, and a last line of 70000 bytes with no line end, each come
    // back whole as one line.
    const QStringList lines = ReadLines(longLine + "\nnext\n" + QByteArray(70000, 'y'), 1252);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 5000);
    EXPECT_EQ(lines[1], QStringLiteral("next"));
    EXPECT_EQ(lines[2].size(), 70000);
}

// A file that grew after it was measured: no more than one byte past the bound is read, and none of it
// counts as text.
TEST_F(CsvTextFile, ReadsNoMoreThanOneBytePastTheBound)
{
    const QByteArray bytes(200000, 'x');
    const QString path = Write(bytes);
    // For each bound below the file's 200000 bytes, Open reads bound + 1 bytes (11 for a bound of
    // 10), and ReadLine then gives nothing rather than a cut-off line.
    for (const qint64 bound : {qint64(10), qint64(199999), qint64(70000)}) {
        CCsvTextFile file;
        ASSERT_TRUE(file.Open(path, bound));
        EXPECT_EQ(file.BytesRead(), bound + 1);
        QString line;
        EXPECT_FALSE(file.ReadLine(line)) << bound;
    }
    // With the bound equal to the file's size, all 200000 bytes are read and come back as one line
    // without a line end.
    CCsvTextFile file;
    ASSERT_TRUE(file.Open(path, 200000));
    EXPECT_EQ(file.BytesRead(), 200000);
    QString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line.size(), 200000);
}

TEST_F(CsvTextFile, OpenFailsForAMissingFileWithAReason)
{
    CCsvTextFile file;
    // The error text carries the system's message for ENOENT, and after a failed Open, ReadLine
    // returns false.
    EXPECT_FALSE(file.Open(m_dir.filePath(QStringLiteral("missing.csv")), kNoBound));
    EXPECT_TRUE(file.ErrorString().contains(SystemErrorText(ENOENT))) << file.ErrorString().toStdString();
    QString line;
    EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(CsvTextFile, AFolderIsRefusedNotReadAsAnEmptyFile)
{
    CCsvTextFile file;
    // Opening a folder fails with the FileIsFolder message instead of succeeding with no lines.
    EXPECT_FALSE(file.Open(m_dir.path(), kNoBound));
    EXPECT_TRUE(file.ErrorString().contains(MessageString(StringId::FileIsFolder))) << file.ErrorString().toStdString();
}

// The process's own memory file opens as a regular file, but reading its first page fails.
TEST_F(CsvTextFile, AFailedReadGivesNoTextAndTheReason)
{
    CCsvTextFile file;
    // Where Open succeeds, the failed read shows through HasReadError and an EIO message, and no
    // line comes back; systems where Open fails skip the test.
    if (!file.Open(QStringLiteral("/proc/self/mem"), kNoBound))
        GTEST_SKIP() << "this system has no readable /proc/self/mem";
    EXPECT_TRUE(file.HasReadError());
    EXPECT_TRUE(file.ErrorString().contains(SystemErrorText(EIO))) << file.ErrorString().toStdString();
    QString line;
    EXPECT_FALSE(file.ReadLine(line));
}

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

TEST_F(CsvTextFile, QuotedFieldsMayHoldLineBreaksButMustBeClosed)
{
    CCsvTextFile file;
    ASSERT_TRUE(file.Open(Write("h\n1,\"two\r\nlines\",x\r\n2,\"open\n3,y\n4,z"), kNoBound));
    CCsvRecordReader reader(file);
    QStringList fields;
    // The first record is the header; the second joins the quoted CR LF into a single LF.
    ASSERT_TRUE(reader.ReadRecord(fields));
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(fields, QStringList({QStringLiteral("1"), QStringLiteral("two\nlines"), QStringLiteral("x")}));
    EXPECT_EQ(reader.UnclosedQuoteLine(), 0);
    // The quote on line 4 swallows the rest of the file: the reader stops and names that line.
    EXPECT_FALSE(reader.ReadRecord(fields));
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_EQ(reader.UnclosedQuoteLine(), 4);
    // Once the reader has stopped, later calls keep returning false.
    EXPECT_FALSE(reader.ReadRecord(fields));
}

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

    // The key may be in any case, and exactly one character must follow "=". Leading text or
    // spaces, an empty value, two characters or a quote make it no declaration.
    EXPECT_EQ(CCsvRecordReader::DeclaredSeparator(u"sep=;"), QLatin1Char(';'));
    EXPECT_EQ(CCsvRecordReader::DeclaredSeparator(u"SEP=|"), QLatin1Char('|'));
    for (const char16_t* notDeclaration : {u"sep=", u"sep=;;", u"sep=\"", u"PLU;sep=;", u" sep=;"})
        EXPECT_FALSE(CCsvRecordReader::DeclaredSeparator(notDeclaration))
            << QString::fromUtf16(notDeclaration).toStdString();
}

// A first line "sep=X" is no record; a separator the user chose goes before it and before the header's.
TEST_F(CsvTextFile, ASeparatorLineIsNoRecordAndAChosenSeparatorWins)
{
    CLanguageInForce english(Language::kEnglishUnitedStates);
    // Each case gives the bytes, a chosen separator (0 for none), and the expected header and
    // first record. With ';' chosen, the "sep=|" line is still skipped, but its '|' is ignored, so
    // "PLU|Name" is one field. Without a choice, ';' is taken from the header, so "1,5" stays one
    // field.
    const struct
    {
        const char* bytes;
        char chosen;
        std::vector<const char*> header;
        std::vector<const char*> record;
    } cases[] = {
        {"sep=|\nPLU|Name\n1|\"a|b\"\n", 0, {"PLU", "Name"}, {"1", "a|b"}},
        {"sep=|\nPLU|Name\n1|\"a|b\"\n", ';', {"PLU|Name"}, {"1|\"a|b\""}},
        {"PLU;Name\n1,5;x\n", 0, {"PLU", "Name"}, {"1,5", "x"}},
        {"PLU;Name\n1,5;x\n", ',', {"PLU;Name"}, {"1", "5;x"}},
        {"PLU,Name\n1\t2,x\n", '\t', {"PLU,Name"}, {"1", "2,x"}},
    };
    for (const auto& c : cases) {
        CCsvTextFile file;
        ASSERT_TRUE(file.Open(Write(c.bytes), kNoBound));
        // A null QChar means no choice, leaving the declaration or the header to decide the
        // separator.
        CCsvRecordReader reader(file, c.chosen ? QChar(QLatin1Char(c.chosen)) : QChar());
        QStringList fields;
        ASSERT_TRUE(reader.ReadRecord(fields)) << c.bytes;
        EXPECT_EQ(fields, Texts(c.header)) << c.bytes;
        ASSERT_TRUE(reader.ReadRecord(fields)) << c.bytes;
        EXPECT_EQ(fields, Texts(c.record)) << c.bytes;
        const SCsvFormat format = reader.Format();
        EXPECT_EQ(format.separator, reader.Separator());
        // With English in force, these ASCII files report code page 1252.
        EXPECT_EQ(format.codePage, 1252);
        if (c.chosen) {
            EXPECT_EQ(reader.Separator(), QLatin1Char(c.chosen));
        }
    }
}

} // namespace
