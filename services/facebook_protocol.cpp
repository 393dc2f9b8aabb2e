/*
 * Turns calls into signed request paths and a multipart upload body, and XML replies into values,
 * keeping no state and sending nothing itself. The REST builders list their own parameters, Signed
 * and SessionParams add the common ones, and FacebookSignedPath signs and encodes the result.
 * Calls made before a session exists are signed with the program's secret, later ones with the
 * session's. A reader first requires the root element of its own reply, so an error reply or a
 * null document yields nullopt; FacebookErrorNumber and FacebookErrorValue then tell what the
 * service reported.
 */
#include "services/facebook_protocol.h"

#include <algorithm>
#include <cstring>

#include "services/md5.h"
#include "services/service_errors.h"
#include "services/service_text.h"

const char* const FacebookRestPath = "/restserver.php";
// Also the text that no field value of an upload may contain; MakeFacebookUpload refuses such a
// value.
const char* const FacebookBoundary = "nmd8zf";
const char* const FacebookUploadPermission = "photo_upload";

namespace {

const char* const UploadMethod = "facebook.photos.upload";

const xmlNode* Root(const xmlDoc* document)
{
    // The cast only satisfies libxml2's signature; looking up the root does not change the
    // document.
    return document ? xmlDocGetRootElement(const_cast<xmlDoc*>(document)) : nullptr;
}

// The root when it is named `name` (exactly, as the service spells it).
const xmlNode* RootNamed(const xmlDoc* document, const char* name)
{
    const xmlNode* root = Root(document);
    if (!root || std::strcmp(reinterpret_cast<const char*>(root->name), name) != 0)
        return nullptr;
    return root;
}

// Tokens, keys, ids: non-empty printable ASCII without spaces.
bool IsPlainValue(const std::string& value)
{
    // Both bounds are needed for bytes from 0x80 up: where char is signed they are negative and
    // fail the first test, where it is unsigned they fail the second.
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// Names the parameters whose values are people's own words. FacebookSignedPath form-encodes these
// and percent-encodes the rest.
bool IsFreeText(const std::string& name)
{
    return name == "name" || name == "description" || name == "location" || name == "caption";
}

// A decimal number of at most nine digits, nothing else.
std::optional<int> ReadDecimal(const std::string& text)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi cannot throw. Leading
    // zeros count as digits.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(text);
}

std::string Decimal(uint64_t value) { return std::to_string(value); }

// Adds the parameters common to all signed calls but computes no signature; that happens in
// FacebookSignedPath. Their place in front has no effect on the signature, which sorts by name.
FacebookParams Signed(const FacebookKeys& keys, FacebookParams params)
{
    params.insert(params.begin(), {{"api_key", keys.apiKey}, {"v", keys.apiVersion}});
    return params;
}

FacebookParams SessionParams(const FacebookKeys& keys, const FacebookSession& session, uint64_t callId,
                             FacebookParams params)
{
    params.insert(params.begin(), {{"session_key", session.key}, {"call_id", Decimal(callId)}});
    return Signed(keys, std::move(params));
}

// The optional free texts, only when not empty.
void AddWhenGiven(FacebookParams& params, const char* name, const std::wstring& text)
{
    // An empty text is left out altogether, so it appears neither in the signature nor in the
    // path.
    if (!text.empty())
        params.emplace_back(name, WideToUtf8(text));
}

// Serves both an album element of a list and the root of a create reply, as both hold the fields
// as direct children. A field that is absent stays empty.
FacebookAlbum ReadAlbum(const xmlNode* album)
{
    FacebookAlbum read;
    // Pairs each element name with the member it fills, so a new field needs one more row and no
    // change to the loop.
    const struct {
        const char* name;
        std::string FacebookAlbum::*field;
    } fields[] = {{"aid", &FacebookAlbum::aid},
                  {"cover_pid", &FacebookAlbum::coverPid},
                  {"owner", &FacebookAlbum::owner},
                  {"name", &FacebookAlbum::name},
                  {"created", &FacebookAlbum::created},
                  {"modified", &FacebookAlbum::modified},
                  {"description", &FacebookAlbum::description},
                  {"location", &FacebookAlbum::location},
                  {"link", &FacebookAlbum::link},
                  {"size", &FacebookAlbum::size}};
    // Every element child by name, whatever comes before it; the last of a name wins.
    for (const xmlNode* node = album->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (const auto& field : fields)
            if (HasLocalName(node, field.name))
                read.*field.field = NodeText(node);
    }
    return read;
}

// White space between tags is a text node and does not count, so an element holding only line
// breaks is still without fields.
bool HasElementChild(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return true;
    return false;
}

}  // namespace

// Expects the method among the parameters, and takes them by value because it sorts them. With
// a=1, b=2 and the secret s, the digest is taken over "a=1b=2s". Names should be distinct, since
// the order of equal ones is not fixed by the sort.
std::string FacebookSignature(FacebookParams params, const std::string& secret)
{
    std::sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [name, value] : params)
        text += name + "=" + value;
    return Md5Hex(text + secret);
}

std::string FacebookSignedPath(const std::string& method, const FacebookParams& params, const std::string& secret)
{
    FacebookParams all = params;
    all.emplace_back("method", method);
    // Signed over the raw values; encoding comes afterwards and only for the path.
    const std::string signature = FacebookSignature(all, secret);
    // Sorted again because FacebookSignature sorted its own copy.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The method leads the query and is skipped in the loop, so it is sent once. The result has
    // the form "/restserver.php?method=M&api_key=K&v=V&sig=S".
    std::string path = std::string(FacebookRestPath) + "?method=" + PercentEncode(method);
    for (const auto& [name, value] : all) {
        if (name != "method")
            path += "&" + name + "=" + (IsFreeText(name) ? UrlEncodeForm(value) : PercentEncode(value));
    }
    return path + "&sig=" + signature;
}

// Follows the clock but always moves past the last id: time 100 after 90 gives 100, time 100 after
// 100 gives 101, and a clock set back to 80 after 100 also gives 101.
uint64_t NextCallId(uint64_t fileTime, uint64_t lastId) { return fileTime > lastId ? fileTime : lastId + 1; }

std::string CreateTokenRequest(const FacebookKeys& keys)
{
    return FacebookSignedPath("facebook.auth.createToken", Signed(keys, {}), keys.secret);
}

std::string GetSessionRequest(const FacebookKeys& keys, const std::string& authToken)
{
    // Still signed with the program's secret, because the session's secret only arrives in the
    // reply to this call.
    return FacebookSignedPath("facebook.auth.getSession", Signed(keys, {{"auth_token", authToken}}), keys.secret);
}

std::string GetAlbumsRequest(const FacebookKeys& keys, const FacebookSession& session, uint64_t callId)
{
    return FacebookSignedPath("facebook.Photos.getAlbums", SessionParams(keys, session, callId, {{"uid", session.uid}}),
                              session.secret);
}

std::string CreateAlbumRequest(const FacebookKeys& keys, const FacebookSession& session, uint64_t callId,
                               const std::wstring& name, const std::wstring& description,
                               const std::wstring& location)
{
    // The name is sent even when empty, unlike the two texts below; CFaceBook::CreateAlbum refuses
    // an empty name beforehand.
    FacebookParams params{{"name", WideToUtf8(name)}};
    AddWhenGiven(params, "description", description);
    AddWhenGiven(params, "location", location);
    return FacebookSignedPath("facebook.photos_createAlbum", SessionParams(keys, session, callId, params),
                              session.secret);
}

std::string PermissionRequest(const FacebookKeys& keys, const FacebookSession& session, uint64_t callId,
                              const std::string& permission)
{
    return FacebookSignedPath("facebook.users.hasAppPermission",
                              SessionParams(keys, session, callId, {{"ext_perm", permission}}), session.secret);
}

// A page for the browser, so it carries no signature. The token in it ties the user's log-in to
// the later GetSessionRequest, which must send the same token.
std::string LoginPagePath(const FacebookKeys& keys, const std::string& authToken)
{
    return "/login.php?v=1.0&api_key=" + PercentEncode(keys.apiKey) + "&auth_token=" + PercentEncode(authToken);
}

std::string AuthorizePagePath(const FacebookKeys& keys, const std::string& permission)
{
    return "/authorize.php?api_key=" + PercentEncode(keys.apiKey) + "&v=1.0&ext_perm=" + PercentEncode(permission);
}

// Puts the same signed parameters into the path and into the body's form fields. The photo itself
// is not read here: head and tail are the bytes to send before and after it.
std::optional<FacebookUpload> MakeFacebookUpload(const FacebookKeys& keys, const FacebookSession& session,
                                                 uint64_t callId, const std::string& aid,
                                                 const std::wstring& caption, const std::wstring& photoPath)
{
    FacebookParams params;
    if (!aid.empty())
        params.emplace_back("aid", aid);
    AddWhenGiven(params, "caption", caption);
    params = SessionParams(keys, session, callId, params);
    // FacebookSignedPath adds the method itself, so it gets params without it. The body's
    // signature needs this copy with the method, and both signatures then come out equal.
    FacebookParams withMethod = params;
    withMethod.emplace_back("method", UploadMethod);
    const std::string signature = FacebookSignature(withMethod, session.secret);

    FacebookUpload upload;
    upload.path = FacebookSignedPath(UploadMethod, params, session.secret);
    upload.headers = std::string("Content-Type: multipart/form-data; boundary=\"") + FacebookBoundary + "\"\r\n";
    const std::string boundary = std::string("--") + FacebookBoundary;
    const std::pair<std::string, std::string> fields[] = {
        {"method", UploadMethod}, {"v", keys.apiVersion}, {"api_key", keys.apiKey},
        {"session_key", session.key}, {"call_id", Decimal(callId)}, {"aid", aid},
        {"caption", WideToUtf8(caption)}, {"sig", signature}};
    for (const auto& [name, value] : fields) {
        // Matches what was signed: an empty aid or caption was left out of params too. Other
        // fields are sent even when empty.
        if (value.empty() && (name == "aid" || name == "caption"))
            continue;
        // A value holding the boundary could be read as the end of its part, so the whole upload
        // is refused.
        if (value.find(FacebookBoundary) != std::string::npos)
            return std::nullopt;
        upload.head += boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    }
    // Only the file's name goes: its folders are nobody's business. A header value cannot hold a
    // quote or a line end.
    const size_t slash = photoPath.find_last_of(L"\\/");
    // "C:\pics\a.jpg" gives "a.jpg"; a path without a separator is taken whole.
    std::string fileName = WideToUtf8(slash == std::wstring::npos ? photoPath : photoPath.substr(slash + 1));
    for (char& c : fileName)
        if (c == '"' || c == '\r' || c == '\n')
            c = '_';
    // Ends with the blank line that closes the part's headers, so the file's first byte must
    // follow directly.
    upload.head += boundary + "\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"" + fileName +
                   "\"\r\nContent-Type: image/jpg\r\n\r\n";
    // The first line break belongs to the boundary and not to the photo; the two closing dashes
    // end the whole body.
    upload.tail = "\r\n" + boundary + "--\r\n";
    return upload;
}

// Gives -1 for no document, 0 for a reply that is no error or has no code, and otherwise the code.
int FacebookErrorNumber(const xmlDoc* document)
{
    const xmlNode* root = Root(document);
    if (!root)
        return -1;
    if (!RootNamed(document, "error_response"))
        return 0;
    const std::string code = NodeText(FirstChildElement(root, "error_code"));
    if (code.empty())
        return 0;
    // A code that is no short decimal still has to count as an error, so it becomes the largest
    // int, which FacebookErrorValue maps to OtherServiceError.
    return ReadDecimal(code).value_or(0x7fffffff);
}

int FacebookErrorValue(int number)
{
    switch (number) {
    case 1:
        return ServiceUnknownError;
    case 2:
        return ServiceBusyError;
    case 4:
        return ServicePermissionError;
    case 101:
        return ServiceKeyError;
    case 321:
        return ServiceSessionError;
    default:
        return OtherServiceError;
    }
}

std::optional<std::string> ReadCreateTokenReply(const xmlDoc* document)
{
    const xmlNode* root = RootNamed(document, "auth_createToken_response");
    if (!root)
        return std::nullopt;
    const std::string token = NodeText(root);
    // A blank or line break inside the token is refused too, since the token is signed and sent
    // back as it stands.
    if (!IsPlainValue(token))
        return std::nullopt;
    return token;
}

std::optional<FacebookSession> ReadSessionReply(const xmlDoc* document)
{
    const xmlNode* root = RootNamed(document, "auth_getSession_response");
    if (!root)
        return std::nullopt;
    FacebookSession session{NodeText(FirstChildElement(root, "session_key")),
                            NodeText(FirstChildElement(root, "secret")), NodeText(FirstChildElement(root, "uid"))};
    // One bad value rejects the reply, so a caller never gets a partly filled session.
    if (!IsPlainValue(session.key) || !IsPlainValue(session.secret) || !IsPlainValue(session.uid))
        return std::nullopt;
    return session;
}

// An empty list and nullopt are different answers: GetAlbums reports the first as 3 and the second
// as 0.
std::optional<std::vector<FacebookAlbum>> ReadAlbumsReply(const xmlDoc* document)
{
    const xmlNode* root = RootNamed(document, "Photos_getAlbums_response");
    if (!root)
        return std::nullopt;
    std::vector<FacebookAlbum> albums;
    for (const xmlNode* node = root->children; node; node = node->next) {
        // Text nodes and elements of other names are passed over without ending the list.
        if (node->type != XML_ELEMENT_NODE || !HasLocalName(node, "album"))
            continue;
        // An album without fields ends the list.
        if (!HasElementChild(node))
            break;
        albums.push_back(ReadAlbum(node));
    }
    return albums;
}

std::optional<FacebookAlbum> ReadCreatedAlbumReply(const xmlDoc* document)
{
    const xmlNode* root = RootNamed(document, "photos_createAlbum_response");
    if (!root)
        return std::nullopt;
    FacebookAlbum album = ReadAlbum(root);
    // Uploads name the album by its aid, so a reply without a usable one is no success. The other
    // fields may be empty.
    if (!IsPlainValue(album.aid))
        return std::nullopt;
    return album;
}

std::optional<bool> ReadPermissionReply(const xmlDoc* document)
{
    const xmlNode* root = RootNamed(document, "users_hasAppPermission_response");
    if (!root)
        return std::nullopt;
    std::string text = NodeText(root);
    // Unlike the other readers this one trims, so " 1\n" reads as 1 and grants. Text of blanks
    // alone becomes empty, and ReadDecimal then rejects it rather than reading it as a refusal.
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    const std::optional<int> number = ReadDecimal(text);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

std::optional<std::string> ReadPhotoUploadReply(const xmlDoc* document)
{
    const xmlNode* root = RootNamed(document, "photos_upload_response");
    if (!root)
        return std::nullopt;
    // The id is looked up among the root's children, where the token reply has its value in the
    // root itself.
    const std::string pid = NodeText(FirstChildElement(root, "pid"));
    if (!IsPlainValue(pid))
        return std::nullopt;
    return pid;
}
