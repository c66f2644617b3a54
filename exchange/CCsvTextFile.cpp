#include "exchange/CCsvTextFile.h"

#include "app/CodePage.h"
#include "app/Language.h"
#include "app/RegularFile.h"
#include "app/StringTable.h"
#include "app/SystemErrorText.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kReadPiece = 64 * 1024;
constexpr char kDosEndOfFile = '\x1A';
// How many of a file's first bytes show whether it is UTF-16 without a mark.
constexpr qsizetype kUtf16ProbeBytes = 4096;

struct SMark
{
    int codePage = CCsvTextFile::kDetectCodePage;
    qsizetype length = 0;
};

SMark ByteOrderMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {CodePage::kUtf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {CCsvTextFile::kUtf16LittleEndian, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {CCsvTextFile::kUtf16BigEndian, 2};
    return {};
}

bool IsUtf16(int codePage)
{
    return codePage == CCsvTextFile::kUtf16LittleEndian || codePage == CCsvTextFile::kUtf16BigEndian;
}

// A file saved as UTF-16 without a mark: its text is mostly ASCII (the header, the numbers), so that in
// at least half of the byte pairs one byte is 0 and the other not, and never the other way round; the
// 0 comes second in little-endian files and first in big-endian ones. A NUL byte here and there in
// 8-bit text does not make that pattern.
int Utf16WithoutMark(QByteArrayView head)
{
    const qsizetype pairs = head.size() / 2;
    qsizetype zeroSecond = 0;
    qsizetype zeroFirst = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const bool firstZero = head[2 * i] == 0;
        const bool secondZero = head[2 * i + 1] == 0;
        zeroSecond += !firstZero && secondZero;
        zeroFirst += firstZero && !secondZero;
    }
    if (pairs == 0)
        return CCsvTextFile::kDetectCodePage;
    if (zeroSecond * 2 >= pairs && zeroFirst == 0)
        return CCsvTextFile::kUtf16LittleEndian;
    if (zeroFirst * 2 >= pairs && zeroSecond == 0)
        return CCsvTextFile::kUtf16BigEndian;
    return CCsvTextFile::kDetectCodePage;
}

// A spreadsheet program on Linux saves CSV as UTF-8 without a mark. Text in the 8-bit code pages
// (GBK, Big5, Windows-1252) with any non-ASCII character is almost never well-formed UTF-8, so a file
// that is well-formed UTF-8 throughout and not plain ASCII is taken to be UTF-8.
bool LooksLikeUtf8(QByteArrayView bytes)
{
    const bool nonAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
    return nonAscii && CodePage::IsValidUtf8(bytes);
}

int DetectedCodePage(QByteArrayView bytes)
{
    if (const int utf16 = Utf16WithoutMark(bytes.first(std::min(bytes.size(), kUtf16ProbeBytes))))
        return utf16;
    if (LooksLikeUtf8(bytes))
        return CodePage::kUtf8;
    return Language::AnsiCodePage(Language::LanguageInForce());
}

QString Decode(QByteArrayView bytes, int codePage)
{
    if (!IsUtf16(codePage)) {
        // A DOS end-of-file mark as the last byte is no text.
        if (bytes.endsWith(kDosEndOfFile))
            bytes.chop(1);
        return CodePage::Decode(bytes, codePage);
    }
    // An odd byte at the end of the file is not a character. A mark was taken off already: a U+FEFF that
    // follows it is text.
    bytes.truncate(bytes.size() & ~qsizetype(1));
    QStringDecoder decoder(codePage == CCsvTextFile::kUtf16LittleEndian ? QStringDecoder::Utf16LE
                                                                        : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

bool CCsvTextFile::Open(const QString& path, qint64 maxBytes, int codePage)
{
    *this = CCsvTextFile();
    QString reason;
    const int fd = RegularFile::Open(path, O_RDONLY, &reason);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            reason = file.errorString();
            ::close(fd);
        }
        m_errorString = MessageString(StringId::FileCannotOpen).arg(reason);
        return false;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(file.size(), maxBytes) + 1));
    for (;;) {
        const qint64 wanted = std::min(kReadPiece, maxBytes + 1 - bytes.size());
        if (wanted <= 0)
            break;
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + at, wanted);
        if (got < 0) {
            m_readError = true;
            m_errorString = MessageString(StringId::FileReadError).arg(SystemErrorText(errno));
            return true;
        }
        bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    m_bytesRead = bytes.size();
    if (m_bytesRead > maxBytes)
        return true;

    const SMark mark = ByteOrderMark(bytes);
    m_codePage = codePage != kDetectCodePage ? codePage : mark.codePage;
    const qsizetype start = mark.codePage == m_codePage ? mark.length : 0;
    const QByteArrayView text = QByteArrayView(bytes).sliced(start);
    if (m_codePage == kDetectCodePage)
        m_codePage = DetectedCodePage(text);
    m_text = Decode(text, m_codePage);
    return true;
}

bool CCsvTextFile::ReadLine(QString& line)
{
    const qsizetype size = m_text.size();
    if (m_at >= size)
        return false;
    qsizetype end = m_at;
    while (end < size && m_text[end] != u'\n' && m_text[end] != u'\r')
        ++end;
    line = m_text.sliced(m_at, end - m_at);
    m_at = end;
    if (m_at < size) {
        ++m_at;
        if (m_text[end] == u'\r' && m_at < size && m_text[m_at] == u'\n')
            ++m_at;
    }
    return true;
}
