// Flickr's exchanges as pure functions: the signature of a call, each REST call's path and query,
// the web authorisation address, the photo upload's multipart body, and the readers of the
// replies with the error values their failures record.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/service_reply.h"

// The application's key and shared secret (UTF-8), as the service issued them.
struct FlickrKeys {
    std::string apiKey;
    std::string secret;
};

// A call's parameters as name and value (UTF-8), in the order they go into a query.
using FlickrParams = std::vector<std::pair<std::string, std::string>>;

extern const char* const FlickrRestPath;    // "/services/rest/"
extern const char* const FlickrAuthPath;    // "/services/auth/"
extern const char* const FlickrUploadPath;  // "/services/upload/"
extern const char* const FlickrBoundary;    // "tre2flickr"

// api_sig: the MD5 digest, as 32 lower-case hexadecimal digits, of the secret followed by every
// parameter's name and value with no separators, the names in byte order.
std::string FlickrSignature(const std::string& secret, FlickrParams params);
// The path, then "?", the parameters in their order with percent-encoded values, and last the
// api_sig over them.
std::string FlickrSignedPath(const std::string& path, const std::string& secret, const FlickrParams& params);

// The signed REST calls (paths under FlickrRestPath, queries in the service's order).
std::string FrobRequest(const FlickrKeys& keys);
std::string TokenRequest(const FlickrKeys& keys, const std::string& frob);
std::string CheckTokenRequest(const FlickrKeys& keys, const std::string& token);
std::string PhotosetListRequest(const FlickrKeys& keys, const std::string& token, const std::string& userId);
std::string CreatePhotosetRequest(const FlickrKeys& keys, const std::string& token, const std::wstring& title,
                                  const std::wstring& description, const std::string& primaryPhotoId);
std::string AddPhotoRequest(const FlickrKeys& keys, const std::string& token, const std::string& photosetId,
                            const std::string& photoId);
// The web authorisation page's path asking for write permission with the frob.
std::string AuthorisationRequest(const FlickrKeys& keys, const std::string& frob);

// The upload's body around the image's bytes: a signed form-data part for each of api_key,
// auth_token, description, title and api_sig, then the photo part named with the file's name
// (without its folders) and typed from its extension. None for a file that is not a JPEG, PNG,
// GIF or BMP photo, or when a value holds the boundary.
struct FlickrUploadFrame {
    std::string contentType;  // multipart/form-data with the boundary
    std::string head;         // the parts before the image bytes, up to the image part's empty line
    std::string tail;         // after the image bytes
};
std::optional<FlickrUploadFrame> MakeFlickrUploadFrame(const FlickrKeys& keys, const std::string& token,
                                                       const std::wstring& title, const std::wstring& description,
                                                       const std::wstring& path);
// The image type of a photo's extension ("image/jpeg" for .jpg and .jpeg, and so on); none for
// anything else.
std::optional<std::string> PhotoContentType(const std::wstring& path);

// A reply's status: 0 for stat "ok"; -1 when it is no Flickr reply (no document, root or
// "stat"; nothing to record); else the failure's code from its err element, -2 when that is
// missing, 0 or not a number. `error` is what the failure records (0 for none).
struct FlickrStatus {
    int code = -1;
    int error = 0;
};
FlickrStatus CheckFlickrReply(const xmlDoc* document);
// The error value of a service error code: 100 a key error, 105 the service busy, any other the
// other error.
int FlickrErrorValue(int code);

// The token, its permission and the user's nsid that came with it.
struct FlickrAuth {
    std::string token;
    std::string perms;
    std::string userId;
};

// Each reader gives its value when the reply is ok and holds it whole; else none, with `error`
// set to what to record (0 when nothing: not a Flickr reply, or an ok reply lacking a field or
// holding one that is empty or not printable ASCII).
std::optional<std::string> ReadFrobReply(const xmlDoc* document, int& error);
// getToken: token, perms "write" and the user's nsid all present.
std::optional<FlickrAuth> ReadTokenReply(const xmlDoc* document, int& error);
// checkToken: as getToken, and the nsid must be the stored user's.
std::optional<FlickrAuth> ReadCheckTokenReply(const xmlDoc* document, const std::string& userId, int& error);
// upload: the new photo's id.
std::optional<std::string> ReadUploadReply(const xmlDoc* document, int& error);
// photosets.create: the new photo set's id.
std::optional<std::string> ReadCreatedPhotosetReply(const xmlDoc* document, int& error);
// photosets.addPhoto: true when ok.
bool ReadAddPhotoReply(const xmlDoc* document, int& error);

struct CPhotoset {
    std::wstring id;
    std::wstring title;
    std::wstring description;
    std::string photoUrl;      // the primary photo, full size (".jpg")
    std::string squareUrl;     // "_s.jpg"
    std::string thumbnailUrl;  // "_t.jpg"
    std::string mediumUrl;     // "_m.jpg"
};

struct FlickrPhotosetList {
    int canCreate = 2;  // 1 when "cancreate" is "1", 0 for another value, 2 without it
    std::vector<CPhotoset> sets;
};
// photosets.getList: every photoset element in order. A set's photo addresses are
// "http://farm<farm>.<photoHost>/<server>/<primary>_<secret>" and the suffixes, made only when
// the four attributes are present, the farm a number and the others plain letters and digits.
// None when the reply holds no photosets element (a failure's error value in `error`).
std::optional<FlickrPhotosetList> ReadPhotosetList(const xmlDoc* document, const std::string& photoHost, int& error);
