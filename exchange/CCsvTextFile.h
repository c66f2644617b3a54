#pragma once

#include <QString>

// A spreadsheet's text file, read whole and decoded once into UTF-16 text, then handed out line by line.
//
// Unless a code page is forced, the file's bytes decide it: a byte order mark (UTF-8, UTF-16 little- or
// big-endian), UTF-16 without a mark by the zero bytes of its mostly-ASCII text, UTF-8 without a mark when
// every byte is well-formed UTF-8 and some are not ASCII; otherwise the 8-bit code page of the language in
// force. A line ends with LF, CR LF or a lone CR (as old Mac files have it); a NUL byte is a character like
// any other.
class CCsvTextFile
{
public:
    // Code pages to force; 0 lets the file decide.
    static constexpr int kDetectCodePage = 0;
    static constexpr int kUtf16LittleEndian = 1200;
    static constexpr int kUtf16BigEndian = 1201;

    // Reads the file, at most maxBytes + 1 bytes of it: one that holds more (it grew after it was
    // measured) gives no text, and BytesRead() tells it. False when the file cannot be opened; a read that
    // fails gives no text and HasReadError(). ErrorString() says why.
    bool Open(const QString& path, qint64 maxBytes, int codePage = kDetectCodePage);

    // The next line without its line end; false at the end of the text.
    bool ReadLine(QString& line);

    // The bytes taken from the file.
    qint64 BytesRead() const { return m_bytesRead; }
    // The code page the text was decoded in: the forced one, or the one the bytes showed.
    int CodePage() const { return m_codePage; }
    bool HasReadError() const { return m_readError; }
    QString ErrorString() const { return m_errorString; }

private:
    QString m_text;
    qsizetype m_at = 0; // where the next line starts
    qint64 m_bytesRead = 0;
    int m_codePage = kDetectCodePage;
    bool m_readError = false;
    QString m_errorString;
};
