#pragma once

#include <QtGlobal>

#include <exception>
#include <functional>
#include <optional>
#include <string_view>

struct _xmlParserCtxt;

// An element as it starts: its prefix and name as the document spells them, and its attributes.
class CXmlElement
{
public:
    // Attributes as libxml2 hands them over: five pointers each (name, prefix, URI, value, value's end).
    CXmlElement(const unsigned char* prefix, const unsigned char* name, int attributeCount,
                const unsigned char** attributes);

    std::string_view prefix;
    std::string_view name;

    int AttributeCount() const { return m_count; }
    std::string_view AttributePrefix(int i) const;
    std::string_view AttributeName(int i) const;
    std::string_view AttributeValue(int i) const;
    // The value of the last attribute of that name, whatever its prefix; none when there is none.
    std::optional<std::string_view> Value(std::string_view name) const;
    // The same for the attribute of that prefix and name ("" for none).
    std::optional<std::string_view> Value(std::string_view prefix, std::string_view name) const;

private:
    int m_count;
    const unsigned char** m_attributes;
};

// What a reader does with the events of a document. A handler may throw: it then sees no more events,
// and the document is still checked to its end, so that a fault of the XML is what gets reported.
class IXmlHandler
{
public:
    virtual ~IXmlHandler() = default;
    virtual void StartElement(const CXmlElement&) {}
    virtual void EndElement(std::string_view /*prefix*/, std::string_view /*name*/) {}
    // Text with its references undone, possibly in several pieces.
    virtual void Characters(std::string_view) {}
};

// A fault that makes a document not well-formed XML.
struct SXmlFault
{
    unsigned what = 0; // the string ID that names it: "an unclosed comment", ...
    quint64 byte = 0;  // where the parser found it
};

// Reads up to `size` bytes of a document into `into`; 0 at its end. It may throw: the document then ends
// there, and the parser's ReadFailure() holds what it threw.
using XmlRead = std::function<size_t(char* into, size_t size)>;

// Parses a document with libxml2, pulling its bytes as they are unpacked. The parser takes only XML's five
// entities and character references: a document type with an internal subset is refused, so no entity can
// be declared, expanded or fetched from elsewhere, and nothing is ever loaded from the network.
class CXmlSaxParser
{
public:
    explicit CXmlSaxParser(IXmlHandler& handler);
    CXmlSaxParser(const CXmlSaxParser&) = delete;
    CXmlSaxParser& operator=(const CXmlSaxParser&) = delete;

    void Parse(const XmlRead& read);

    // The first fault of the XML; none when the document is well formed.
    const std::optional<SXmlFault>& Fault() const { return m_fault; }
    // What the handler threw, if it did.
    std::exception_ptr HandlerFailure() const { return m_handlerFailure; }
    // What the reading threw, if it did.
    std::exception_ptr ReadFailure() const { return m_readFailure; }

private:
    struct SCallbacks;
    friend struct SCallbacks;

    void SetFault(unsigned what);
    template <typename Event>
    void Deliver(const Event& event);

    IXmlHandler& m_handler;
    const XmlRead* m_read = nullptr;
    _xmlParserCtxt* m_context = nullptr; // while parsing
    std::optional<SXmlFault> m_fault;
    bool m_ended = false; // the parser read the document to its end
    std::exception_ptr m_handlerFailure;
    std::exception_ptr m_readFailure;
};
