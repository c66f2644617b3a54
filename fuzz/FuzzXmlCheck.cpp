// The XML parser of the workbook readers, which takes each part in pieces as it unpacks. Any bytes either
// parse or give a fault, never a crash; and where the pieces are cut must not matter: a document handed
// over whole and in pieces is as well formed, and gives the readers the same elements, attributes and text.

#include "FuzzSupport.h"

#include "exchange/CXmlSaxParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The events as one text: elements, their attributes, and the text between them joined.
class CEventRecord : public IXmlHandler
{
public:
    std::string events;

    void StartElement(const CXmlElement& element) override
    {
        events.append("<").append(element.prefix).append(":").append(element.name);
        for (int i = 0; i < element.AttributeCount(); ++i)
            events.append(" ").append(element.AttributeName(i)).append("=").append(element.AttributeValue(i));
        events.append(">");
    }
    void EndElement(std::string_view prefix, std::string_view name) override
    {
        events.append("</").append(prefix).append(":").append(name).append(">");
    }
    void Characters(std::string_view text) override { events.append(text); }
};

// Parses the bytes read `step` bytes at a time; the whole document at once when step is its size.
bool Parse(const char* data, std::size_t size, std::size_t step, CEventRecord& record)
{
    CXmlSaxParser parser(record);
    std::size_t at = 0;
    parser.Parse([&](char* into, std::size_t room) {
        const std::size_t piece = std::min({step, room, size - at});
        std::copy_n(data + at, piece, into);
        at += piece;
        return piece;
    });
    return !parser.Fault().has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* xml = reinterpret_cast<const char*>(data);
    CEventRecord whole;
    CEventRecord pieces;
    // Pieces of a size the input's size chooses, so that the cuts fall anywhere as the inputs change.
    const bool wholeSound = Parse(xml, size, std::max<std::size_t>(size, 1), whole);
    const bool piecesSound = Parse(xml, size, 1 + size % 13, pieces);
    if (wholeSound != piecesSound)
        FuzzSupport::Broken("a document is as well formed in pieces as whole",
                            std::string("whole: ") + (wholeSound ? "sound" : "faulty"));
    if (wholeSound && whole.events != pieces.events)
        FuzzSupport::Broken("a document gives the same events in pieces as whole",
                            whole.events + " | " + pieces.events);
    return 0;
}
