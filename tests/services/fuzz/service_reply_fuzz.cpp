// libFuzzer harness of the services' reply parser, built natively with clang, the address and
// undefined-behaviour sanitizers and the host's libxml2. For any reply: parsing (with its second
// try on the span between the first "<" and the last ">") never reads outside the reply, a
// document is walked the way the clients read feeds and entries, and everything is freed.
// And for a reply that parses whole and runs from "<" to ">": the same reply between the junk a
// server puts around it (a status line before, a chunk trailer after) is read by the second try
// to the same elements, texts and thumbnail addresses, and so is the document written out again.
#include "services/service_reply.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

// The elements as the clients read them: each one's name, text and thumbnail address, in order.
void Walk(const xmlNode* node, int depth, std::string& read)
{
    for (; node && depth < 64; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string text = NodeText(node);
        const std::string url = NodeAttribute(FirstChildElement(node, "thumbnail"), "url");
        if (HasLocalName(node, "id") && text.size() > 1 << 24) {
            std::fprintf(stderr, "service reply fuzz: an id longer than any reply\n");
            std::abort();
        }
        read += std::to_string(depth) + '<' + reinterpret_cast<const char*>(node->name) + '>' +
                std::to_string(text.size()) + ':' + text + '|' + url + '\n';
        Walk(node->children, depth + 1, read);
    }
}

std::string Read(const XmlDocPtr& document)
{
    std::string read;
    if (document)
        Walk(xmlDocGetRootElement(document.get()), 0, read);
    return read;
}

void Differs(const char* what, const std::string& reply, const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "service reply fuzz: %s reads otherwise\nreply: %s\nfirst:\n%s\nthen:\n%s\n", what,
                 reply.c_str(), first.c_str(), second.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const XmlDocPtr document = ParseServiceReply(reply, "peer");
    const std::string read = Read(document);
    if (!document || reply.front() != '<' || reply.back() != '>')
        return 0;
    if (!xmlDocGetRootElement(document.get()))
        return 0;
    const std::string wrapped = "HTTP/1.1 200 OK\r\n\r\n" + reply + "\r\n0\r\n";
    const XmlDocPtr unwrapped = ParseServiceReply(wrapped, "peer");
    if (!unwrapped || Read(unwrapped) != read)
        Differs("the reply between junk", reply, read, Read(unwrapped));
    // Written out as UTF-8 only when it was read as such: other encodings may not hold every
    // character the document has, and libxml2 then writes only part of it.
    const char* encoding = reinterpret_cast<const char*>(document->encoding);
    if (encoding && xmlStrcasecmp(document->encoding, reinterpret_cast<const xmlChar*>("UTF-8")) != 0)
        return 0;
    xmlChar* written = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(document.get(), &written, &length, "UTF-8");
    const std::string again = written ? std::string(reinterpret_cast<const char*>(written), length) : "";
    xmlFree(written);
    if (again.find(ServerErrorMarker) == std::string::npos) {
        const XmlDocPtr reparsed = ParseServiceReply(again, "peer");
        if (!reparsed || Read(reparsed) != read)
            Differs("the document written out again", reply, read, Read(reparsed));
    }
    return 0;
}
