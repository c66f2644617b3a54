/*
 * Reads CSV records from a CCsvTextFile line by line. A small state machine lets quoted fields
 * hold separators, doubled quotes and line breaks. The first ReadRecord picks the separator: the
 * one passed to the constructor, otherwise a sep= line, otherwise the only one of comma, semicolon
 * and tab seen outside quotes in the header. Feed keeps m_state and m_field across lines, and
 * ReadRecord keeps fetching lines until Feed ends outside a quote. After an unclosed quote at the
 * end of the file, every later ReadRecord returns false.
 */
#include "exchange/CCsvRecordReader.h"

#include "exchange/CCsvTextFile.h"

namespace {

constexpr QChar kQuote = QLatin1Char('"');
const QChar kSeparators[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};

} // namespace

CCsvRecordReader::CCsvRecordReader(CCsvTextFile& file, QChar separator)
    : m_file(&file)
    , m_chosenSeparator(separator)
{
}

SCsvFormat CCsvRecordReader::Format() const
{
    // A reader without a file reports code page 0.
    return {m_file ? m_file->CodePage() : 0, m_separator};
}

std::optional<QChar> CCsvRecordReader::DeclaredSeparator(QStringView line)
{
    // The line must be exactly five characters, so "SEP=;" declares ';'. A quote cannot be
    // declared, since it would clash with quoting.
    if (line.size() != 5 || !line.startsWith(u"sep=", Qt::CaseInsensitive))
        return std::nullopt;
    const QChar separator = line[4];
    if (separator == kQuote)
        return std::nullopt;
    return separator;
}

QChar CCsvRecordReader::DetectSeparator(QStringView header)
{
    // Quoted text is skipped, so the comma inside "a,b" does not count.
    bool seen[std::size(kSeparators)] = {};
    bool quoted = false;
    for (const QChar c : header) {
        if (c == kQuote) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        for (size_t i = 0; i < std::size(kSeparators); ++i)
            seen[i] = seen[i] || c == kSeparators[i];
    }
    int count = 0;
    QChar found = kSeparators[0];
    for (size_t i = 0; i < std::size(kSeparators); ++i) {
        if (seen[i]) {
            ++count;
            found = kSeparators[i];
        }
    }
    // Only a header that shows exactly one candidate decides. When none or several are seen, the
    // separator falls back to comma, so "a;b,c" reads as comma-separated.
    return count == 1 ? found : kSeparators[0];
}

bool CCsvRecordReader::ReadLine(QString& line)
{
    if (!m_file || !m_file->ReadLine(line))
        return false;
    // m_line counts the lines read, so m_quoteLine can record where a quote opened.
    ++m_line;
    return true;
}

bool CCsvRecordReader::ReadFirstLine(QString& line)
{
    m_started = true;
    if (!ReadLine(line))
        return false;
    const std::optional<QChar> declared = DeclaredSeparator(line);
    // A chosen separator overrides a sep= line, but that line is still consumed below.
    if (!m_chosenSeparator.isNull())
        m_separator = m_chosenSeparator;
    else
        m_separator = declared ? *declared : DetectSeparator(line);
    // The sep= line is not a record, so the line after it is read as the first line.
    return declared ? ReadLine(line) : true;
}

bool CCsvRecordReader::Feed(QStringView line, QStringList& fields)
{
    // Each pass of the loop takes a whole run at once through indexOf, rather than one character
    // at a time.
    const qsizetype size = line.size();
    qsizetype at = 0;
    while (at < size) {
        switch (m_state) {
        case EState::FieldStart:
            if (line[at] == kQuote) {
                m_state = EState::Quoted;
                m_quoteLine = m_line;
                ++at;
                break;
            }
            m_state = EState::Unquoted;
            // Falls through so that the first character is read as unquoted text.
            [[fallthrough]];
        case EState::Unquoted: {
            qsizetype end = line.indexOf(m_separator, at);
            if (end < 0)
                end = size;
            m_field.append(line.mid(at, end - at));
            at = end;
            if (at < size) {
                fields.append(m_field);
                m_field.clear();
                m_state = EState::FieldStart;
                ++at;
            }
            break;
        }
        case EState::Quoted: {
            qsizetype end = line.indexOf(kQuote, at);
            if (end < 0)
                end = size;
            m_field.append(line.mid(at, end - at));
            at = end;
            // A quote was found. Whether it closes the field or is doubled is decided by the next
            // character.
            if (at < size) {
                m_state = EState::QuoteInQuoted;
                ++at;
            }
            break;
        }
        // After a quote inside a quoted field, another quote is a literal quote and a separator
        // ends the field. Anything else carries on unquoted, so "ab"c reads as abc.
        case EState::QuoteInQuoted:
            if (line[at] == kQuote) {
                m_field.append(kQuote);
                m_state = EState::Quoted;
                ++at;
            } else if (line[at] == m_separator) {
                fields.append(m_field);
                m_field.clear();
                m_state = EState::FieldStart;
                ++at;
            } else {
                m_state = EState::Unquoted;
            }
            break;
        }
    }
    // The field runs on into the next line, so m_field and m_state are kept for the next call.
    if (m_state == EState::Quoted)
        return false;
    // The last field is appended even when it is empty, so "a," gives two fields and an empty line
    // gives one empty field.
    fields.append(m_field);
    m_field.clear();
    m_state = EState::FieldStart;
    return true;
}

bool CCsvRecordReader::ReadRecord(QStringList& fields)
{
    fields.clear();
    m_field.clear();
    m_state = EState::FieldStart;
    // After an unclosed quote the reader stays at the end, since its place in the file is lost.
    if (m_unclosedQuoteLine != 0)
        return false;
    if (!(m_started ? ReadLine(m_lineText) : ReadFirstLine(m_lineText)))
        return false;
    while (!Feed(m_lineText, fields)) {
        if (!ReadLine(m_lineText)) {
            // The rest of the file would otherwise be one cell: nothing of it can be trusted.
            m_unclosedQuoteLine = m_quoteLine;
            fields.clear();
            m_field.clear();
            return false;
        }
        // The line break belongs to the quoted field.
        m_field.append(QLatin1Char('\n'));
    }
    return true;
}

QStringList CCsvRecordReader::SplitLine(QStringView line, QChar separator)
{
    // A reader without a file runs Feed once on a single line. An unclosed quote keeps its partial
    // text as the last field instead of failing.
    CCsvRecordReader reader;
    reader.m_separator = separator;
    QStringList fields;
    if (!reader.Feed(line, fields))
        fields.append(reader.m_field);
    return fields;
}
