// libFuzzer harness of the services' reply parser, built natively with clang, the address and
// undefined-behaviour sanitizers and the host's libxml2. For any reply: parsing (with its second
// try on the span between the first "<" and the last ">") never reads outside the reply, a
// document is walked the way the clients read feeds and entries, and everything is freed.
#include "services/service_reply.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

size_t Walk(const xmlNode* node, int depth)
{
    size_t seen = 0;
    for (; node && depth < 64; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        ++seen;
        const std::string text = NodeText(node);
        const std::string url = NodeAttribute(FirstChildElement(node, "thumbnail"), "url");
        if (HasLocalName(node, "id") && text.size() > 1 << 24) {
            std::fprintf(stderr, "service reply fuzz: an id longer than any reply\n");
            std::abort();
        }
        seen += url.size() > 0;
        seen += Walk(node->children, depth + 1);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const XmlDocPtr document = ParseServiceReply(reply, "peer");
    if (document)
        Walk(xmlDocGetRootElement(document.get()), 0);
    return 0;
}
