#pragma once

#include <QByteArray>

#include <vector>

// Reads the scale's answers. The bytes are cut into lines, each ending at LF and starting afresh at an STX; a line
// of "SP" "OK" acknowledges a record, "SP" with anything else refuses it, other lines (blank lines, status lines) are
// passed over. A line longer than the longest answer is no answer at all: it is never judged by a part of its bytes.
// Feed runs on the serial line's receive thread; the lines it gives are judged on the owner's thread, which knows
// what was sent and so can tell an echo of a record from the scale's answer.
class CAckParser
{
public:
    enum class EVerdict
    {
        None,         // not an answer
        Acknowledged, // "SP" "OK"
        Refused,      // "SP" and anything else
    };

    // The longest answer a scale gives, STX and line end included: its line buffer holds 20 bytes.
    static constexpr int kLongestAnswer = 20;
    // Lines are kept up to the longest record (93 bytes) and some more, to recognise a record that comes back.
    static constexpr int kLongestKeptLine = 128;

    // Feeds one delivery: appends each line that ends in it (from its STX, or its first byte, through the LF) to
    // lines. Lines longer than kLongestKeptLine are counted past, never kept.
    void Feed(const char* bytes, int count, std::vector<QByteArray>& lines);
    void Reset();

    // What a line says about the record in flight.
    static EVerdict Judge(const QByteArray& line);
    // Whether the line repeats the record, or its start, as a line that echoes what is sent gives it back.
    static bool RepeatsRecord(const QByteArray& line, const QByteArray& record);

private:
    QByteArray m_line;
    int m_length = 0; // of the line being gathered, kept or not
};
