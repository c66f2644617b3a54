// The acknowledgement parser fed the scale's bytes in random deliveries. For every delivery:
//   - the lines it gives are those a parser fed the same bytes one at a time gives, so splitting never changes
//     what is judged;
//   - each line is the bytes since the last STX or line end through its LF, and is given only when it is not
//     longer than the longest kept line;
//   - a line is judged by its own first bytes, and a line longer than the longest answer is never an answer.

#include "download/CAckParser.h"
#include "fuzz/FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using EVerdict = CAckParser::EVerdict;

// The verdict the bytes of one line call for, from its STX (or first byte) through its LF.
EVerdict Expected(const std::string& line)
{
    if (line.size() > std::size_t(CAckParser::kLongestAnswer))
        return EVerdict::None;
    const std::string content = line[0] == '\x02' ? line.substr(1) : line;
    if (content.compare(0, 2, "SP") != 0)
        return EVerdict::None;
    return content.compare(0, 4, "SPOK") == 0 ? EVerdict::Acknowledged : EVerdict::Refused;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    CAckParser inDeliveries;
    CAckParser byteByByte;
    std::vector<QByteArray> fromDeliveries;
    std::vector<QByteArray> fromBytes;
    std::string line; // the line being gathered, as the bytes say it should be
    int delivery = 0;
    while (provider.remaining_bytes() > 0) {
        const std::size_t length = provider.ConsumeIntegralInRange<std::size_t>(1, 48);
        const std::vector<char> bytes = provider.ConsumeBytes<char>(length);
        if (bytes.empty())
            break;
        ++delivery;
        inDeliveries.Feed(bytes.data(), int(bytes.size()), fromDeliveries);
        for (const char byte : bytes) {
            const std::size_t before = fromBytes.size();
            byteByByte.Feed(&byte, 1, fromBytes);
            if (byte == '\x02')
                line.clear();
            line += byte;
            if (byte != '\n') {
                FUZZ_CHECK(fromBytes.size() == before, "delivery " + std::to_string(delivery) + ": a line without LF");
                continue;
            }
            const bool kept = line.size() <= std::size_t(CAckParser::kLongestKeptLine);
            FUZZ_CHECK(fromBytes.size() == before + (kept ? 1 : 0), "delivery " + std::to_string(delivery));
            if (kept) {
                FUZZ_CHECK(fromBytes.back().toStdString() == line, "delivery " + std::to_string(delivery));
                FUZZ_CHECK(CAckParser::Judge(fromBytes.back()) == Expected(line),
                           "delivery " + std::to_string(delivery) + ": judged otherwise than its bytes say");
            }
            line.clear();
        }
        FUZZ_CHECK(fromDeliveries == fromBytes, "delivery " + std::to_string(delivery) + ": split changed the lines");
    }
    return 0;
}
