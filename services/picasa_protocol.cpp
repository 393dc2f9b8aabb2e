/*
 * Builds the texts sent to Picasa and reads its replies, without network access or shared state.
 * Sign-in pairs ClientLoginBody with ParseClientLoginReply, and album creation pairs AlbumEntryXml
 * with ParseCreatedAlbumId. ParseAlbumFeed turns a feed into albums through ReadEntry. For an
 * upload, PhotoExtension must accept the file name first, and its result then goes into
 * MakeUploadFrame. Parsers report an unusable reply as an empty optional.
 */
#include "services/picasa_protocol.h"

#include "services/service_text.h"

// Constants at namespace scope are local to their file by default; the extern declarations in the
// header make these visible to others.
const char* const AtomNamespace = "http://www.w3.org/2005/Atom";
const char* const MediaNamespace = "http://search.yahoo.com/mrss/";
const char* const PhotosNamespace = "http://schemas.google.com/photos/2007";
const char* const KindScheme = "http://schemas.google.com/g/2005#kind";

namespace {

// Album and photo texts pass through here on their way into an entry, so "R&B" becomes "R&amp;B"
// and cannot break the markup.
std::string Xml(const std::wstring& text) { return XmlEscape(WideToUtf8(text)); }

std::wstring Text(const xmlNode* node) { return Utf8ToWideLenient(NodeText(node)); }

// The entry's elements that give an album's text fields as they are.
struct EntryField {
    const char* name;
    std::wstring CPicasaAlbum::*field;
};
// A further plain text element needs just a row here; ReadEntry's loop picks it up.
constexpr EntryField EntryFields[] = {
    {"title", &CPicasaAlbum::title},         {"summary", &CPicasaAlbum::summary},
    {"location", &CPicasaAlbum::location},   {"access", &CPicasaAlbum::access},
    {"timestamp", &CPicasaAlbum::timestamp}, {"commentingEnabled", &CPicasaAlbum::commenting},
};

// Goes through the entry's direct children. A missing element leaves its field empty, and when one
// is repeated the last one wins.
CPicasaAlbum ReadEntry(const xmlNode* entry)
{
    CPicasaAlbum album;
    for (const xmlNode* field = entry->children; field; field = field->next) {
        if (HasLocalName(field, "id")) {
            // The id element may hold a whole address: one ending in "/albumid/123" gives "123".
            album.id = LastPathPart(Text(field));
        } else if (HasLocalName(field, "group")) {
            album.keywords = Text(FirstChildElement(field, "keywords"));
            album.thumbnailUrl = NodeAttribute(FirstChildElement(field, "thumbnail"), "url");
        }
        for (const EntryField& known : EntryFields)
            if (HasLocalName(field, known.name))
                album.*known.field = Text(field);
    }
    return album;
}

}  // namespace

const char* const ClientLoginPath = "/accounts/ClientLogin";

// Encoding keeps a "&" or "=" in the password from splitting the form: "a&b" is sent as "a%26b".
// The source is not encoded, so it must already be fit for a form.
std::string ClientLoginBody(const std::wstring& user, const std::wstring& password, const std::string& source)
{
    return "accountType=HOSTED_OR_GOOGLE&Email=" + UrlEncodeForm(WideToUtf8(user)) +
           "&Passwd=" + UrlEncodeForm(WideToUtf8(password)) + "&service=lh2&source=" + source;
}

// Scans line by line and decides at the first line that begins with "Auth=", even if its value is
// bad. In "SID=x\r\nAuth=abc\r\n" the first line ends at index 6, the second starts at 7, loses
// its "\r" and gives "abc".
std::optional<std::string> ParseClientLoginReply(const std::string& reply)
{
    size_t lineStart = 0;
    while (lineStart < reply.size()) {
        size_t lineEnd = reply.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = reply.size();
        std::string line = reply.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, 5, "Auth=") == 0) {
            std::string token = line.substr(5);
            if (token.empty())
                return std::nullopt;
            // The token ends up in a request header line, where a space or line break would spoil
            // it. Bytes from 0x80 up fail too: they are negative where char is signed, and above
            // 0x7F where it is not.
            for (const char c : token)
                if (c <= 0x20 || c >= 0x7F)
                    return std::nullopt;
            return token;
        }
        // Without a final line feed this goes past the end, which stops the loop.
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

// A "/" in the text becomes %2F, so it cannot add a level to the path.
std::string EncodePathSegment(const std::wstring& text) { return PercentEncode(WideToUtf8(text)); }

// A text ending in "/" gives an empty result, which ParseCreatedAlbumId treats as no id.
std::wstring LastPathPart(const std::wstring& text)
{
    const size_t slash = text.rfind(L'/');
    return slash == std::wstring::npos ? text : text.substr(slash + 1);
}

std::optional<std::vector<CPicasaAlbum>> ParseAlbumFeed(const xmlDoc* document)
{
    const xmlNode* root = document ? xmlDocGetRootElement(const_cast<xmlDoc*>(document)) : nullptr;
    if (!HasLocalName(root, "feed"))
        return std::nullopt;
    std::vector<CPicasaAlbum> albums;
    for (const xmlNode* entry = root->children; entry; entry = entry->next) {
        if (!HasLocalName(entry, "entry"))
            continue;
        albums.push_back(ReadEntry(entry));
    }
    // A feed without entries gives an empty list, not nullopt, so GetAlbums counts it as a
    // success.
    return albums;
}

std::optional<std::wstring> ParseCreatedAlbumId(const xmlDoc* document)
{
    const xmlNode* root = document ? xmlDocGetRootElement(const_cast<xmlDoc*>(document)) : nullptr;
    if (!HasLocalName(root, "entry"))
        return std::nullopt;
    const std::wstring id = LastPathPart(Text(FirstChildElement(root, "id")));
    if (id.empty())
        return std::nullopt;
    return id;
}

// The album's id is left out, since the service assigns it and returns it in the reply.
std::string AlbumEntryXml(const CPicasaAlbum& album)
{
    return std::string("<entry xmlns='") + AtomNamespace + "'\r\n" + "xmlns:media='" + MediaNamespace + "'\r\n" +
           "xmlns:gphoto='" + PhotosNamespace + "'>\r\n" + "<title type='text'>" + Xml(album.title) +
           "</title>\r\n" + "<summary type='text'>" + Xml(album.summary) + "</summary>\r\n" +
           "<gphoto:location>" + Xml(album.location) + "</gphoto:location>\r\n" + "<gphoto:access>" +
           Xml(album.access) + "</gphoto:access>\r\n" + "<gphoto:commentingEnabled>" + Xml(album.commenting) +
           "</gphoto:commentingEnabled>\r\n" + "<gphoto:timestamp>" + Xml(album.timestamp) +
           "</gphoto:timestamp>\r\n" + "<media:group>\r\n<media:keywords>" + Xml(album.keywords) +
           "</media:keywords>\r\n</media:group>\r\n" + "<category scheme='" + KindScheme + "'\r\n" + "term='" +
           PhotosNamespace + "#album'></category>\r\n" + "</entry>";
}

// 1000 seconds give 1000000 + 43200000 = 44200000.
std::wstring MakeTimestamp(int64_t secondsSince1970) { return std::to_wstring(secondsSince1970 * 1000 + 43200000); }

int PhotoExtension(const std::wstring& path, std::wstring& extension)
{
    // The file name only: a dot in a folder's name is no extension.
    const size_t nameStart = path.find_last_of(L"\\/");
    const std::wstring name = nameStart == std::wstring::npos ? path : path.substr(nameStart + 1);
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return -3;
    extension = name.substr(dot + 1);
    // Just the first letter counts, in either case: "photo.PNG" passes by its "p". A name ending
    // in "." has an empty extension and gives -5, while "photo" without a dot gives -3.
    const wchar_t first = extension.empty() ? L'\0' : static_cast<wchar_t>(towlower(extension[0]));
    if (first != L'j' && first != L'b' && first != L'g' && first != L'p')
        return -5;
    return 0;
}

// The head ends with the empty line that closes the image part's header, so the file's bytes must
// follow at once. The line break opening the tail belongs to the delimiter, not to the image. A
// null summary gives an empty element.
PhotoUploadFrame MakeUploadFrame(const std::wstring& title, const std::wstring* summary, const std::wstring& extension)
{
    const std::string boundary = "--END_OF_PART\r\n";
    PhotoUploadFrame frame;
    frame.head = boundary + "Content-Type: application/atom+xml\r\n\r\n" + "<entry xmlns='" + AtomNamespace +
                 "'>\r\n" + "<title>" + Xml(title) + "</title>\r\n" + "<summary>" +
                 (summary ? Xml(*summary) : std::string()) + "</summary>\r\n" + "<category scheme=\"" + KindScheme +
                 "\"\r\n" + "term=\"" + PhotosNamespace + "#photo\"/>\r\n" + "</entry>\r\n" + boundary +
                 "Content-Type: image/" + WideToUtf8(extension) + "\r\n" + "\r\n";
    frame.tail = "\r\n--END_OF_PART--\r\n";
    return frame;
}
