// Picasa's exchanges as pure functions: the sign-in request and its reply, the album feed, the
// album entry, the photo upload's body and the rules for a photo's file name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/service_reply.h"

struct CPicasaAlbum {
    std::wstring id;
    std::wstring title;
    std::wstring summary;
    std::wstring location;
    std::wstring access;      // "private", "public", "all" or what the feed says
    std::wstring commenting;  // "true" or "false"
    std::wstring timestamp;   // milliseconds since 1970, decimal
    std::wstring keywords;
    std::string thumbnailUrl;
};

// The published namespaces of the entries.
extern const char* const AtomNamespace;
extern const char* const MediaNamespace;
extern const char* const PhotosNamespace;
extern const char* const KindScheme;

// The sign-in request: a POST to this path without a query, its form body below (user name and
// password form-encoded UTF-8, the source appended as it stands). The credentials go in the body
// only, since a URL's query ends up in proxies' and servers' logs.
extern const char* const ClientLoginPath;
std::string ClientLoginBody(const std::wstring& user, const std::wstring& password, const std::string& source);
// The token of a sign-in reply: the value of its line "Auth=", without the line end; none when
// there is no such line or the value is empty or holds anything but printable ASCII.
std::optional<std::string> ParseClientLoginReply(const std::string& reply);
// A path segment: letters, digits and -._~@ pass, every other UTF-8 byte as %XX.
std::string EncodePathSegment(const std::wstring& text);
// The text after the last "/" (the whole text without one).
std::wstring LastPathPart(const std::wstring& text);

// The albums of a feed document, one for every entry (an entry without an id too); none when the
// root is not "feed".
std::optional<std::vector<CPicasaAlbum>> ParseAlbumFeed(const xmlDoc* document);
// The album id of a created album's reply; none when the root is not "entry" or it has no id.
std::optional<std::wstring> ParseCreatedAlbumId(const xmlDoc* document);

// The Atom entry that creates an album.
std::string AlbumEntryXml(const CPicasaAlbum& album);
// The current time in milliseconds since 1970 plus twelve hours, as the album's timestamp.
std::wstring MakeTimestamp(int64_t secondsSince1970);

// The photo's extension as written in its file name: 0 and the extension, or -3 for a name
// without ".", -5 for one whose extension does not start with j, b, g or p.
int PhotoExtension(const std::wstring& path, std::wstring& extension);
// The body of an upload around the image's bytes.
struct PhotoUploadFrame {
    std::string head;  // boundary, Atom entry, boundary, the image part's header and empty line
    std::string tail;  // after the image bytes
};
PhotoUploadFrame MakeUploadFrame(const std::wstring& title, const std::wstring* summary, const std::wstring& extension);
