/*
 * Parses a service's reply into a libxml2 document and offers small lookups over its nodes.
 * ParseServiceReply tries the whole reply first and then the part between the outermost angle
 * brackets. The lookups accept a null node and answer with false, null or empty text, so they can
 * be chained without a check at each step.
 */
#include "services/service_reply.h"

#include <libxml/parser.h>

#include <cstring>

const std::string_view ServerErrorMarker("\xB4\xED\xCE\xF3\xCF\xFB\xCF\xA2", 8);

namespace {

constexpr size_t SecondTryMinimum = 16;

XmlDocPtr ParseWhole(std::string_view bytes, const std::string& host)
{
    // xmlReadMemory takes its length as an int, so a larger size must be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;
    return XmlDocPtr(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), host.c_str(), nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

}  // namespace

XmlDocPtr ParseServiceReply(std::string_view reply, const std::string& host)
{
    if (reply.find(ServerErrorMarker) != std::string_view::npos)
        return nullptr;
    if (XmlDocPtr document = ParseWhole(reply, host))
        return document;
    if (reply.size() < SecondTryMinimum)
        return nullptr;
    const size_t first = reply.find('<');
    const size_t last = reply.rfind('>');
    if (first == std::string_view::npos || last == std::string_view::npos || last < first)
        return nullptr;
    // For the 20 bytes "HTTP junk <rsp/> end" the brackets are at 10 and 15, so 15 - 10 + 1 = 6
    // bytes, "<rsp/>", are parsed.
    return ParseWhole(reply.substr(first, last - first + 1), host);
}

bool HasLocalName(const xmlNode* node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && node->name &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

const xmlNode* FirstChildElement(const xmlNode* parent, const char* name)
{
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (HasLocalName(child, name))
            return child;
    return nullptr;
}

std::string NodeText(const xmlNode* node)
{
    if (!node)
        return {};
    // libxml2 returns an allocated copy that the caller must release with xmlFree, so the text is
    // copied into the string first.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::string NodeAttribute(const xmlNode* node, const char* name)
{
    if (!node)
        return {};
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}
