// Facebook's REST exchanges as pure functions: the signature of a call, each call's signed path
// and query, the call ids, the photo upload's multipart body, and the readers of the replies with
// the error values their failures record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/service_reply.h"

// The application's key and secret and the REST API version it speaks (UTF-8), as the service
// issued them.
struct FacebookKeys {
    std::string apiKey;
    std::string secret;
    std::string apiVersion;
    bool complete() const { return !apiKey.empty() && !secret.empty() && !apiVersion.empty(); }
};

// A signed-in user's session: it signs every call after the sign-in.
struct FacebookSession {
    std::string key;
    std::string secret;
    std::string uid;
    bool complete() const { return !key.empty() && !secret.empty() && !uid.empty(); }
};

// One album of the user, each field the text of the reply's element of that name (UTF-8).
struct FacebookAlbum {
    std::string aid;  // what an upload names its album by
    std::string coverPid;
    std::string owner;
    std::string name;  // the title the upload dialogs show
    std::string created;
    std::string modified;
    std::string description;
    std::string location;
    std::string link;
    std::string size;
};

// A call's parameters as name and value (UTF-8).
using FacebookParams = std::vector<std::pair<std::string, std::string>>;

extern const char* const FacebookRestPath;      // "/restserver.php"
extern const char* const FacebookBoundary;      // "nmd8zf"
extern const char* const FacebookUploadPermission;  // "photo_upload"

// sig: the MD5 digest, as 32 lower-case hexadecimal digits, of every parameter written as
// name=value (values as they are) in byte order of the names, joined with nothing, followed by
// the secret.
std::string FacebookSignature(FacebookParams params, const std::string& secret);
// FacebookRestPath, "?method=" and the method, the other parameters in the signature's order and
// "&sig=" last. The free texts (name, description, location, caption) are form-encoded, the
// other values percent-encoded (a token holds nothing that changes). The calls below leave an
// optional parameter whose value is empty out of both the signature and the query.
std::string FacebookSignedPath(const std::string& method, const FacebookParams& params, const std::string& secret);

// Call ids: the system time as a file time, one decimal number; a call in the same tick as the
// one before (or after the clock went back) takes the last id plus one, so that the ids of one
// program only ever grow.
uint64_t NextCallId(uint64_t fileTime, uint64_t lastId);

// The signed calls. The token and session calls are signed with the application secret, the
// others with the session's.
std::string CreateTokenRequest(const FacebookKeys& keys);
std::string GetSessionRequest(const FacebookKeys& keys, const std::string& authToken);
std::string GetAlbumsRequest(const FacebookKeys& keys, const FacebookSession& session, uint64_t callId);
std::string CreateAlbumRequest(const FacebookKeys& keys, const FacebookSession& session, uint64_t callId,
                               const std::wstring& name, const std::wstring& description,
                               const std::wstring& location);
std::string PermissionRequest(const FacebookKeys& keys, const FacebookSession& session, uint64_t callId,
                              const std::string& permission);

// The pages the web sign-in opens, as paths on the service's web site: the log-in page of an
// auth token, and the page where the user grants the application a permission (values
// percent-encoded).
std::string LoginPagePath(const FacebookKeys& keys, const std::string& authToken);
std::string AuthorizePagePath(const FacebookKeys& keys, const std::string& permission);

// The upload: a POST of the signed path with a multipart/form-data body whose fields repeat the
// query's (method, v, api_key, session_key, call_id, aid and caption when given, sig), then the
// photo part, named by the file's name (without its folders) and typed image/jpg. None when a
// value holds the boundary.
struct FacebookUpload {
    std::string path;     // the signed path and query
    std::string headers;  // the Content-Type line with its line end
    std::string head;     // the parts before the image bytes, up to the image part's empty line
    std::string tail;     // after the image bytes
};
std::optional<FacebookUpload> MakeFacebookUpload(const FacebookKeys& keys, const FacebookSession& session,
                                                 uint64_t callId, const std::string& aid,
                                                 const std::wstring& caption, const std::wstring& photoPath);

// An error reply's number: -1 without a document or root; 0 when the reply is no error reply or
// carries no number; else error_code's number (a number that is not one reads as 0x7fffffff).
int FacebookErrorNumber(const xmlDoc* document);
// The error value of a service error number: 1 unknown, 2 busy, 4 permission, 101 key,
// 321 session, any other the other error.
int FacebookErrorValue(int number);

// Each reader gives its value when the reply's root is the call's and holds it whole; else none.
// The auth token: the root's whole text, plain printable ASCII.
std::optional<std::string> ReadCreateTokenReply(const xmlDoc* document);
// The session: key, secret and uid all present.
std::optional<FacebookSession> ReadSessionReply(const xmlDoc* document);
// The album list: every "album" element in order, until one without elements; an empty list when
// the root holds none (the caller keeps what it listed before).
std::optional<std::vector<FacebookAlbum>> ReadAlbumsReply(const xmlDoc* document);
// The created album: its fields, with an aid.
std::optional<FacebookAlbum> ReadCreatedAlbumReply(const xmlDoc* document);
// The permission: the root's text as a decimal number, granted when not 0.
std::optional<bool> ReadPermissionReply(const xmlDoc* document);
// The stored photo's pid.
std::optional<std::string> ReadPhotoUploadReply(const xmlDoc* document);
