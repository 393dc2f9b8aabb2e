/*
 * Builds signed request paths and the multipart frame of an upload, and turns parsed XML replies
 * into values; it does no network or file access and keeps no state between calls. Signing in runs
 * in steps: a frob is requested and read, the authorisation path carries it to the user's
 * permission page, and the token request then trades it for a token that the later calls and the
 * upload send. The REST requests gain their method and key in WithKey and their signature in
 * FlickrSignedPath. Reply readers go through CheckFlickrReply, so an error value comes from the
 * reply's status, while a malformed ok reply gives no value and error 0.
 */
#include "services/flickr_protocol.h"

#include <algorithm>

#include "services/md5.h"
#include "services/service_errors.h"
#include "services/service_text.h"

const char* const FlickrRestPath = "/services/rest/";
const char* const FlickrAuthPath = "/services/auth/";
const char* const FlickrUploadPath = "/services/upload/";
// Held without leading dashes, as the content type names it; the delimiter lines in the body put
// "--" in front.
const char* const FlickrBoundary = "tre2flickr";

namespace {

// Null for a null document as well as for one without a root element, so callers need a single
// check. The cast only satisfies libxml2's non-const parameter.
const xmlNode* Root(const xmlDoc* document)
{
    return document ? xmlDocGetRootElement(const_cast<xmlDoc*>(document)) : nullptr;
}

// Tells a missing attribute from an empty one, which the text of the attribute alone might not.
bool HasAttribute(const xmlNode* node, const char* name)
{
    return node && xmlHasProp(const_cast<xmlNode*>(node), reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

// Tokens, frobs, ids and nsids: non-empty printable ASCII without spaces.
bool IsPlainValue(const std::string& value)
{
    return !value.empty() &&
           std::all_of(value.begin(), value.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool IsDigits(const std::string& value)
{
    // Nine digits at most keeps std::stoi within a 32-bit int: the largest value accepted is
    // 999999999. A sign, a space or an empty string is refused, so the conversion cannot throw.
    return !value.empty() && value.size() <= 9 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsAlphanumeric(const std::string& value)
{
    return !value.empty() && value.size() <= 64 && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

// The first element child named `name` of an ok reply's root; null with `error` set otherwise.
const xmlNode* OkPayload(const xmlDoc* document, const char* name, int& error)
{
    const FlickrStatus status = CheckFlickrReply(document);
    error = status.error;
    if (status.code != 0)
        return nullptr;
    return FirstChildElement(Root(document), name);
}

// The plain text of an ok reply's element named `name`.
std::optional<std::string> PayloadText(const xmlDoc* document, const char* name, int& error)
{
    // The error is already set by the time the text is tested, so an ok reply with unusable text
    // returns none with error 0.
    const std::string text = NodeText(OkPayload(document, name, error));
    if (!IsPlainValue(text))
        return std::nullopt;
    return text;
}

// The token, perms and nsid of an ok reply's auth element, each read when present.
std::optional<FlickrAuth> ReadAuth(const xmlDoc* document, int& error)
{
    const xmlNode* auth = OkPayload(document, "auth", error);
    if (!auth)
        return std::nullopt;
    FlickrAuth read;
    read.token = NodeText(FirstChildElement(auth, "token"));
    read.perms = NodeText(FirstChildElement(auth, "perms"));
    read.userId = NodeAttribute(FirstChildElement(auth, "user"), "nsid");
    // A token with any permission other than exactly "write" is refused here, though the reply
    // itself was ok; error then stays 0.
    if (!IsPlainValue(read.token) || read.perms != "write" || !IsPlainValue(read.userId))
        return std::nullopt;
    return read;
}

FlickrParams WithKey(const FlickrKeys& keys, const char* method, FlickrParams params)
{
    // The two common parameters go in front, so a query starts with method and api_key and the
    // call's own parameters follow in the order given.
    params.insert(params.begin(), {{"method", method}, {"api_key", keys.apiKey}});
    return params;
}

std::string FileName(const std::wstring& path)
{
    // Either slash ends a folder, and a path without one is a name already: "C:\pics/a.JPG" gives
    // "a.JPG". A path ending in a slash gives an empty name.
    const size_t slash = path.find_last_of(L"\\/");
    return WideToUtf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string FlickrSignature(const std::string& secret, FlickrParams params)
{
    // The parameters were taken by value, so sorting leaves the caller's query order alone. The
    // order of equal names is not defined by std::sort, so names must be unique for a repeatable
    // signature.
    std::sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // With secret "S" and parameters b=2, a=1 the digest is taken over "Sa1b2".
    std::string signed_ = secret;
    for (const auto& [name, value] : params)
        signed_ += name + value;
    return Md5Hex(signed_);
}

std::string FlickrSignedPath(const std::string& path, const std::string& secret, const FlickrParams& params)
{
    std::string query = path;
    char separator = '?';
    for (const auto& [name, value] : params) {
        // Only the query gets the percent-encoded value; the signature below is computed from the
        // raw one. Names are written as they are, so they must need no encoding.
        query += separator + name + "=" + PercentEncode(value);
        separator = '&';
    }
    // For path "/p" with a=1 and b=2 this gives "/p?a=1&b=2&api_sig=" and the digest. Without
    // parameters the separator is still "?", so the path stays well formed.
    return query + separator + "api_sig=" + FlickrSignature(secret, params);
}

std::string FrobRequest(const FlickrKeys& keys)
{
    return FlickrSignedPath(FlickrRestPath, keys.secret, WithKey(keys, "flickr.auth.getFrob", {}));
}

std::string TokenRequest(const FlickrKeys& keys, const std::string& frob)
{
    return FlickrSignedPath(FlickrRestPath, keys.secret, WithKey(keys, "flickr.auth.getToken", {{"frob", frob}}));
}

std::string CheckTokenRequest(const FlickrKeys& keys, const std::string& token)
{
    return FlickrSignedPath(FlickrRestPath, keys.secret,
                            WithKey(keys, "flickr.auth.checkToken", {{"auth_token", token}}));
}

std::string PhotosetListRequest(const FlickrKeys& keys, const std::string& token, const std::string& userId)
{
    return FlickrSignedPath(FlickrRestPath, keys.secret,
                            WithKey(keys, "flickr.photosets.getList", {{"auth_token", token}, {"user_id", userId}}));
}

std::string CreatePhotosetRequest(const FlickrKeys& keys, const std::string& token, const std::wstring& title,
                                  const std::wstring& description, const std::string& primaryPhotoId)
{
    // Title and description become UTF-8 before signing, so the signature and the encoded query
    // are made from the same bytes.
    return FlickrSignedPath(FlickrRestPath, keys.secret,
                            WithKey(keys, "flickr.photosets.create",
                                    {{"auth_token", token},
                                     {"title", WideToUtf8(title)},
                                     {"description", WideToUtf8(description)},
                                     {"primary_photo_id", primaryPhotoId}}));
}

std::string AddPhotoRequest(const FlickrKeys& keys, const std::string& token, const std::string& photosetId,
                            const std::string& photoId)
{
    return FlickrSignedPath(
        FlickrRestPath, keys.secret,
        WithKey(keys, "flickr.photosets.addPhoto",
                {{"auth_token", token}, {"photoset_id", photosetId}, {"photo_id", photoId}}));
}

std::string AuthorisationRequest(const FlickrKeys& keys, const std::string& frob)
{
    // WithKey is not used, because this path opens a web page and carries no method parameter.
    return FlickrSignedPath(FlickrAuthPath, keys.secret,
                            {{"api_key", keys.apiKey}, {"perms", "write"}, {"frob", frob}});
}

std::optional<std::string> PhotoContentType(const std::wstring& path)
{
    const std::string name = FileName(path);
    // The dot is sought in the file name, not the path, so "C:\my.pics\photo" has no extension.
    // The last dot counts: "a.b.PNG" is typed as png.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    std::string extension = name.substr(dot + 1);
    // Lower-cases ASCII letters only, independent of the locale; the bytes of other UTF-8
    // characters pass unchanged.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const struct {
        const char* extension;
        const char* type;
    } Types[] = {{"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"},
                 {"gif", "image/gif"},  {"bmp", "image/bmp"}};
    for (const auto& known : Types)
        if (extension == known.extension)
            return std::string(known.type);
    return std::nullopt;
}

std::optional<FlickrUploadFrame> MakeFlickrUploadFrame(const FlickrKeys& keys, const std::string& token,
                                                       const std::wstring& title, const std::wstring& description,
                                                       const std::wstring& path)
{
    const std::optional<std::string> type = PhotoContentType(path);
    if (!type)
        return std::nullopt;
    // These four values are both signed and sent, so a field added here enters the signature too.
    // The photo part is not covered by it.
    const FlickrParams params = {{"api_key", keys.apiKey},
                                 {"auth_token", token},
                                 {"description", WideToUtf8(description)},
                                 {"title", WideToUtf8(title)}};
    // A header value cannot hold a quote or a line end; Windows file names hold neither but
    // what comes from elsewhere might.
    std::string fileName = FileName(path);
    for (char& c : fileName)
        if (c == '"' || c == '\r' || c == '\n')
            c = '_';
    const std::string boundary = std::string("--") + FlickrBoundary;
    FlickrUploadFrame frame;
    frame.contentType = std::string("multipart/form-data; boundary=") + FlickrBoundary;
    auto part = [&](const std::string& name, const std::string& value) {
        // The empty line ends the part's headers, and the line end after the value belongs to the
        // delimiter that follows, not to the value.
        frame.head += boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    for (const auto& [name, value] : params) {
        // A value holding the boundary text could be taken for the end of its part, so the whole
        // frame is refused. The test ignores the dashes and is therefore stricter than the format
        // needs.
        if (value.find(FlickrBoundary) != std::string::npos)
            return std::nullopt;
        part(name, value);
    }
    part("api_sig", FlickrSignature(keys.secret, params));
    // The head stops right after the empty line, so the image bytes must follow it directly, with
    // nothing between.
    frame.head += boundary + "\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"" + fileName +
                  "\"\r\nContent-Type: " + *type + "\r\n\r\n";
    // The first line end closes the image bytes, and the "--" after the boundary marks the end of
    // the whole body. The length to send is head, image and tail together.
    frame.tail = "\r\n" + boundary + "--\r\n";
    return frame;
}

int FlickrErrorValue(int code)
{
    switch (code) {
    case 100:
        return ServiceKeyError;
    case 105:
        return ServiceBusyError;
    default:
        return OtherServiceError;
    }
}

FlickrStatus CheckFlickrReply(const xmlDoc* document)
{
    const xmlNode* root = Root(document);
    // The default status, code -1 and error 0, stands for something other than a Flickr reply,
    // such as another server's page.
    if (!HasAttribute(root, "stat"))
        return {};
    if (NodeAttribute(root, "stat") == "ok")
        return {0, 0};
    const std::string code = NodeAttribute(FirstChildElement(root, "err"), "code");
    // A missing, non-numeric or overlong code becomes 0, which ends as code -2 with the general
    // error. A code of "105" stays 105 and maps to the busy error.
    const int number = IsDigits(code) ? std::stoi(code) : 0;
    FlickrStatus status;
    status.code = number == 0 ? -2 : number;
    status.error = FlickrErrorValue(number);
    return status;
}

std::optional<std::string> ReadFrobReply(const xmlDoc* document, int& error)
{
    return PayloadText(document, "frob", error);
}

std::optional<FlickrAuth> ReadTokenReply(const xmlDoc* document, int& error) { return ReadAuth(document, error); }

std::optional<FlickrAuth> ReadCheckTokenReply(const xmlDoc* document, const std::string& userId, int& error)
{
    std::optional<FlickrAuth> auth = ReadAuth(document, error);
    // A valid token of a different user counts as no result, with error 0 because the reply was
    // ok.
    if (!auth || auth->userId != userId)
        return std::nullopt;
    return auth;
}

std::optional<std::string> ReadUploadReply(const xmlDoc* document, int& error)
{
    return PayloadText(document, "photoid", error);
}

std::optional<std::string> ReadCreatedPhotosetReply(const xmlDoc* document, int& error)
{
    const std::string id = NodeAttribute(OkPayload(document, "photoset", error), "id");
    if (!IsPlainValue(id))
        return std::nullopt;
    return id;
}

bool ReadAddPhotoReply(const xmlDoc* document, int& error)
{
    // No payload is looked for, since the status alone tells whether the photo was added.
    const FlickrStatus status = CheckFlickrReply(document);
    error = status.error;
    return status.code == 0;
}

std::optional<FlickrPhotosetList> ReadPhotosetList(const xmlDoc* document, const std::string& photoHost, int& error)
{
    // The list is read whatever the reply's status says; a failure only names the error.
    error = CheckFlickrReply(document).error;
    const xmlNode* photosets = FirstChildElement(Root(document), "photosets");
    if (!photosets)
        return std::nullopt;
    FlickrPhotosetList list;
    // Without the attribute canCreate keeps its default 2, so "not told" stays distinct from a
    // plain refusal, 0.
    if (HasAttribute(photosets, "cancreate"))
        list.canCreate = NodeAttribute(photosets, "cancreate") == "1" ? 1 : 0;
    // Walks the direct children in document order, skipping the text nodes that white space
    // between elements leaves.
    for (const xmlNode* node = photosets->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || !HasLocalName(node, "photoset"))
            continue;
        CPhotoset set;
        set.id = Utf8ToWideLenient(NodeAttribute(node, "id"));
        set.title = Utf8ToWideLenient(NodeText(FirstChildElement(node, "title")));
        set.description = Utf8ToWideLenient(NodeText(FirstChildElement(node, "description")));
        const std::string farm = NodeAttribute(node, "farm");
        const std::string server = NodeAttribute(node, "server");
        const std::string primary = NodeAttribute(node, "primary");
        const std::string secret = NodeAttribute(node, "secret");
        // The four values go into the address unescaped, the farm even into the host name, so a
        // dot or slash in one could change where it points.
        if (IsDigits(farm) && IsAlphanumeric(server) && IsAlphanumeric(primary) && IsAlphanumeric(secret)) {
            const std::string base = "http://farm" + farm + "." + photoHost + "/" + server + "/" + primary + "_" + secret;
            set.photoUrl = base + ".jpg";
            set.squareUrl = base + "_s.jpg";
            set.thumbnailUrl = base + "_t.jpg";
            set.mediumUrl = base + "_m.jpg";
        }
        // The set is kept even when its addresses could not be made; those fields are then empty.
        list.sets.push_back(std::move(set));
    }
    return list;
}
