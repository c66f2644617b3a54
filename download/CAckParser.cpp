#include "download/CAckParser.h"

namespace {

// The line without its STX and its line end.
QByteArray Content(const QByteArray& line)
{
    int begin = line.startsWith('\x02') ? 1 : 0;
    int end = int(line.size());
    while (end > begin && (line.at(end - 1) == '\n' || line.at(end - 1) == '\r'))
        --end;
    return line.mid(begin, end - begin);
}

// "SP" and the four digits of a PLU No.: less than this could be a short refusal that happens to start alike.
constexpr int kShortestEcho = 6;

} // namespace

void CAckParser::Feed(const char* bytes, int count, std::vector<QByteArray>& lines)
{
    for (int i = 0; i < count; ++i) {
        const char byte = bytes[i];
        if (byte == '\x02') {
            m_line.clear();
            m_length = 0;
        }
        ++m_length;
        if (m_length <= kLongestKeptLine)
            m_line.append(byte);
        if (byte != '\n')
            continue;
        if (m_length <= kLongestKeptLine)
            lines.push_back(m_line);
        m_line.clear();
        m_length = 0;
    }
}

void CAckParser::Reset()
{
    m_line.clear();
    m_length = 0;
}

CAckParser::EVerdict CAckParser::Judge(const QByteArray& line)
{
    if (line.size() > kLongestAnswer)
        return EVerdict::None;
    const QByteArray content = Content(line);
    if (!content.startsWith("SP"))
        return EVerdict::None;
    return content.startsWith("SPOK") ? EVerdict::Acknowledged : EVerdict::Refused;
}

bool CAckParser::RepeatsRecord(const QByteArray& line, const QByteArray& record)
{
    const QByteArray content = Content(line);
    return content.size() >= kShortestEcho && Content(record).startsWith(content);
}
