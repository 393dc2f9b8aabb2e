// libFuzzer harness of Facebook's reply readers, built natively with clang, the address and
// undefined-behaviour sanitizers and the host's libxml2. For any reply: every reader runs on the
// parsed document without reading outside it, and what a reader accepts is whole (a session
// with its three parts, a created album with its aid, a pid). And the readers that go by element
// names read the same from the document without the white space between its elements (the
// service's compact form) as from the pretty-printed one.
#include "services/facebook_protocol.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The request builders' text helpers live in a Windows unit; the readers never call them.
std::string WideToUtf8(std::wstring_view) { std::abort(); }
std::string UrlEncodeForm(std::string_view) { std::abort(); }
std::string PercentEncode(std::string_view) { std::abort(); }

namespace {

void Fail(const char* what, const std::string& reply)
{
    std::fprintf(stderr, "facebook reply fuzz: %s\nreply: %s\n", what, reply.c_str());
    std::abort();
}

std::string AlbumText(const FacebookAlbum& album)
{
    return album.aid + '|' + album.coverPid + '|' + album.owner + '|' + album.name + '|' + album.created + '|' +
           album.modified + '|' + album.description + '|' + album.location + '|' + album.link + '|' + album.size;
}

// What the element readers make of a document.
std::string Read(const xmlDoc* document, const std::string& reply)
{
    std::string read = std::to_string(FacebookErrorNumber(document)) + '\n';
    if (const auto session = ReadSessionReply(document)) {
        if (!session->complete())
            Fail("a session without all its parts", reply);
        read += "session " + session->key + '|' + session->secret + '|' + session->uid + '\n';
    }
    if (const auto albums = ReadAlbumsReply(document)) {
        read += "albums " + std::to_string(albums->size()) + '\n';
        for (const FacebookAlbum& album : *albums)
            read += AlbumText(album) + '\n';
    }
    if (const auto created = ReadCreatedAlbumReply(document)) {
        if (created->aid.empty())
            Fail("a created album without its aid", reply);
        read += "created " + AlbumText(*created) + '\n';
    }
    if (const auto pid = ReadPhotoUploadReply(document)) {
        if (pid->empty())
            Fail("an empty pid", reply);
        read += "pid " + *pid + '\n';
    }
    return read;
}

// Unlinks the white space text between the elements of the root and of its album elements
// (the texts the readers take, one level further down, stay as they are).
void Compact(xmlNode* parent, bool root)
{
    for (xmlNode* node = parent->children; node;) {
        xmlNode* next = node->next;
        if (node->type == XML_TEXT_NODE && xmlIsBlankNode(node)) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        } else if (root && node->type == XML_ELEMENT_NODE && HasLocalName(node, "album")) {
            Compact(node, false);
        }
        node = next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const XmlDocPtr document = ParseServiceReply(reply, "peer");
    const std::string read = Read(document.get(), reply);
    // The root's text readers: whatever they accept is plain.
    if (const auto token = ReadCreateTokenReply(document.get())) {
        for (char c : *token)
            if (c <= 0x20 || c >= 0x7F)
                Fail("a token that is not plain", reply);
    }
    ReadPermissionReply(document.get());
    if (!document)
        return 0;
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (!root)
        return 0;
    const XmlDocPtr compact(xmlCopyDoc(document.get(), 1));
    if (!compact)
        return 0;
    Compact(xmlDocGetRootElement(compact.get()), true);
    const std::string again = Read(compact.get(), reply);
    if (again != read) {
        std::fprintf(stderr, "pretty:\n%s\ncompact:\n%s\n", read.c_str(), again.c_str());
        Fail("the compact document reads otherwise", reply);
    }
    return 0;
}
