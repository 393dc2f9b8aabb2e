// A service's reply turned into an XML document. Pure: no Windows headers, so that it is also
// fuzzed natively.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

struct XmlDocFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// The words "error message" in code page 936: a reply holding them is an error page.
extern const std::string_view ServerErrorMarker;

// The reply as a document, or none: none for a reply holding the error marker, else the whole
// reply parsed (no network, no entity expansion); when that fails and the reply is at least 16
// bytes long, the span from its first "<" to its last ">". The host names the document.
XmlDocPtr ParseServiceReply(std::string_view reply, const std::string& host);

// Element children of a node by local name (namespaces are not examined).
bool HasLocalName(const xmlNode* node, const char* name);
const xmlNode* FirstChildElement(const xmlNode* parent, const char* name);
// The text content of a node as UTF-8 (empty for none).
std::string NodeText(const xmlNode* node);
// An attribute's value as UTF-8 (empty when missing).
std::string NodeAttribute(const xmlNode* node, const char* name);
