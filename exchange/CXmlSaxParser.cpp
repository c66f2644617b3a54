#include "exchange/CXmlSaxParser.h"

#include "app/StringTable.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>

namespace {

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// The program's own name for what libxml2 found, so that the message reads in the user's language.
unsigned FaultName(int code)
{
    switch (code) {
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY: return StringId::XmlUndefinedEntity;
    case XML_ERR_TAG_NAME_MISMATCH: return StringId::XmlEndTagMismatch;
    case XML_ERR_TAG_NOT_FINISHED: return StringId::XmlElementNotClosed;
    case XML_ERR_COMMENT_NOT_FINISHED: return StringId::XmlUnclosedComment;
    case XML_ERR_CDATA_NOT_FINISHED: return StringId::XmlUnclosedCdata;
    case XML_ERR_PI_NOT_FINISHED:
    case XML_ERR_XMLDECL_NOT_FINISHED: return StringId::XmlUnclosedInstruction;
    case XML_ERR_GT_REQUIRED: return StringId::XmlUnclosedTag;
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_LT_IN_ATTRIBUTE: return StringId::XmlUnclosedAttribute;
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
    case XML_ERR_ENTITYREF_NO_NAME: return StringId::XmlMalformedReference;
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_END: return StringId::XmlNoEndingTag;
    default: return StringId::XmlMalformed;
    }
}

} // namespace

CXmlElement::CXmlElement(const unsigned char* prefix, const unsigned char* name, int attributeCount,
                         const unsigned char** attributes)
    : prefix(View(prefix))
    , name(View(name))
    , m_count(attributeCount)
    , m_attributes(attributes)
{
}

std::string_view CXmlElement::AttributePrefix(int i) const
{
    return View(m_attributes[5 * i + 1]);
}

std::string_view CXmlElement::AttributeName(int i) const
{
    return View(m_attributes[5 * i]);
}

std::string_view CXmlElement::AttributeValue(int i) const
{
    const char* value = reinterpret_cast<const char*>(m_attributes[5 * i + 3]);
    const char* end = reinterpret_cast<const char*>(m_attributes[5 * i + 4]);
    return std::string_view(value, size_t(end - value));
}

std::optional<std::string_view> CXmlElement::Value(std::string_view name) const
{
    std::optional<std::string_view> value;
    for (int i = 0; i < m_count; ++i) {
        if (AttributeName(i) == name)
            value = AttributeValue(i);
    }
    return value;
}

std::optional<std::string_view> CXmlElement::Value(std::string_view prefix, std::string_view name) const
{
    std::optional<std::string_view> value;
    for (int i = 0; i < m_count; ++i) {
        if (AttributeName(i) == name && AttributePrefix(i) == prefix)
            value = AttributeValue(i);
    }
    return value;
}

// libxml2's callbacks, each handed the parser as its user data.
struct CXmlSaxParser::SCallbacks
{
    static CXmlSaxParser& Parser(void* user) { return *static_cast<CXmlSaxParser*>(user); }

    static void StartElement(void* user, const xmlChar* name, const xmlChar* prefix, const xmlChar*, int,
                             const xmlChar**, int attributeCount, int, const xmlChar** attributes)
    {
        const CXmlElement element(prefix, name, attributeCount, attributes);
        Parser(user).Deliver([&](IXmlHandler& handler) { handler.StartElement(element); });
    }
    static void EndElement(void* user, const xmlChar* name, const xmlChar* prefix, const xmlChar*)
    {
        Parser(user).Deliver([&](IXmlHandler& handler) { handler.EndElement(View(prefix), View(name)); });
    }
    static void Characters(void* user, const xmlChar* text, int length)
    {
        const std::string_view characters(reinterpret_cast<const char*>(text), size_t(length));
        Parser(user).Deliver([&](IXmlHandler& handler) { handler.Characters(characters); });
    }
    // Only XML's own five entities exist: with no other declared, every other reference is a fault.
    static xmlEntityPtr Entity(void*, const xmlChar* name) { return xmlGetPredefinedEntity(name); }
    // The parser stands at the subset's "[" when the document type has one.
    static void DocumentType(void* user, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        CXmlSaxParser& parser = Parser(user);
        if (parser.m_context->input && parser.m_context->input->cur && *parser.m_context->input->cur == '[') {
            parser.SetFault(StringId::XmlInternalSubset);
            xmlStopParser(parser.m_context);
        }
    }
    static void DocumentEnd(void* user) { Parser(user).m_ended = true; }
    // The parser takes a short read for a short document (it looks ahead only within what one read gives),
    // so each read is filled. A failure to read ends the document there; it is reported before anything the
    // parser makes of that.
    static int Read(void* user, char* into, int size)
    {
        CXmlSaxParser& parser = Parser(user);
        size_t filled = 0;
        try {
            while (!parser.m_readFailure && filled < size_t(size)) {
                const size_t read = (*parser.m_read)(into + filled, size_t(size) - filled);
                if (read == 0)
                    break;
                filled += read;
            }
        } catch (...) {
            parser.m_readFailure = std::current_exception();
        }
        return int(filled);
    }
    static void Error(void* user, xmlErrorPtr error)
    {
        // Warnings and namespace errors (an undeclared prefix) leave the document readable.
        if (error->level == XML_ERR_FATAL || (error->level == XML_ERR_ERROR && error->domain == XML_FROM_PARSER))
            Parser(user).SetFault(FaultName(error->code));
    }
};

CXmlSaxParser::CXmlSaxParser(IXmlHandler& handler)
    : m_handler(handler)
{
}

void CXmlSaxParser::Parse(const XmlRead& read)
{
    xmlSAXHandler callbacks;
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.initialized = XML_SAX2_MAGIC;
    callbacks.startElementNs = &SCallbacks::StartElement;
    callbacks.endElementNs = &SCallbacks::EndElement;
    callbacks.characters = &SCallbacks::Characters;
    callbacks.ignorableWhitespace = &SCallbacks::Characters;
    callbacks.cdataBlock = &SCallbacks::Characters;
    callbacks.getEntity = &SCallbacks::Entity;
    callbacks.internalSubset = &SCallbacks::DocumentType;
    callbacks.endDocument = &SCallbacks::DocumentEnd;
    callbacks.serror = &SCallbacks::Error;
    m_read = &read;
    m_context = xmlCreateIOParserCtxt(&callbacks, this, &SCallbacks::Read, nullptr, this, XML_CHAR_ENCODING_NONE);
    if (!m_context)
        throw std::bad_alloc();
    // Entities are replaced so that "&amp;" in an attribute reads as "&" (only the five exist). A workbook's
    // parts are UTF-8 (or UTF-16, told by their first bytes) whatever their declaration says, as spreadsheet
    // programs write and read them.
    xmlCtxtUseOptions(m_context, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_IGNORE_ENC);
    xmlParseDocument(m_context);
    // The parser stops quietly on some faults (bytes its decoder cannot take): a document it did not read
    // to its end is never taken for a sound one.
    if (!m_ended)
        SetFault(StringId::XmlMalformed);
    xmlFreeParserCtxt(m_context);
    m_context = nullptr;
}

void CXmlSaxParser::SetFault(unsigned what)
{
    if (!m_fault)
        m_fault = SXmlFault{what, m_context ? quint64(std::max(xmlByteConsumed(m_context), 0L)) : 0};
}

template <typename Event>
void CXmlSaxParser::Deliver(const Event& event)
{
    if (m_fault || m_handlerFailure)
        return;
    try {
        event(m_handler);
    } catch (...) {
        m_handlerFailure = std::current_exception();
    }
}
