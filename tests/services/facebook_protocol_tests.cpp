// Facebook's exchanges as tables: every signed call against signatures worked out apart from the
// program (MD5 of the sorted name=value pairs and the secret), the call ids, the upload's body,
// and the replies the service gives (pretty-printed and compact, errors, broken, lacking fields).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/facebook_protocol.h"
#include "services/service_errors.h"

namespace {

// These strings are the inputs to the expected signatures in this file, so changing one character
// of the key, the secret or the version makes those literals wrong and they have to be worked out
// again.
const FacebookKeys Keys{"b6e1b2e8c0aa4b5c9d3e0f4a7c2d9e11", "4f1c0e9d8b7a6f5e", "1.0"};
// The first and third values travel in the queries as session_key and uid; the middle one appears
// in none of the expected texts.
const FacebookSession Session{"2.sk-1", "sess-secret", "600123"};

// Whole paths are compared, so the order, the escaping and the signature are pinned together. The
// order is method first, then the other parameters by name, then sig last.
TEST(FacebookProtocol, SignsEveryCallOverItsSortedParameters)
{
    // In these rows api_key sorts before every other parameter but method, so this piece directly
    // follows the method name. With an album id that no longer holds, as the upload test shows,
    // because aid sorts before api_key.
    const std::string key = "api_key=" + Keys.apiKey;
    // The requests are built while the table is filled, so the loop below has only texts to
    // compare. The call text serves just to name a failing row.
    const struct {
        const char* call;
        std::string path;
        std::string expected;
    } rows[] = {
        {"createToken", CreateTokenRequest(Keys),
         "/restserver.php?method=facebook.auth.createToken&" + key + "&v=1.0&sig=342448c6abb8cb2670318dfe5b520075"},
        {"getSession", GetSessionRequest(Keys, "tok-1"),
         "/restserver.php?method=facebook.auth.getSession&" + key +
             "&auth_token=tok-1&v=1.0&sig=4cad1447e85b085ee666ca4cb31b332f"},
        {"getAlbums", GetAlbumsRequest(Keys, Session, 130000000000000001ull),
         "/restserver.php?method=facebook.Photos.getAlbums&" + key +
             "&call_id=130000000000000001&session_key=2.sk-1&uid=600123&v=1.0&sig=6e4ec90083bca6eae723cc92a4a2962b"},
        // Signed over the text as it is, sent form-encoded; empty description and location left out.
        {"createAlbum", CreateAlbumRequest(Keys, Session, 7, L"Tom & Jerry \u00e4", L"", L""),
         "/restserver.php?method=facebook.photos_createAlbum&" + key +
             "&call_id=7&name=Tom+%26+Jerry+%c3%a4&session_key=2.sk-1&v=1.0&sig=0e9166dd40a5452ba61fc6caea2ea5cb"},
        {"createAlbum with all", CreateAlbumRequest(Keys, Session, 8, L"A", L"d", L"Paris, FR"),
         "/restserver.php?method=facebook.photos_createAlbum&" + key +
             "&call_id=8&description=d&location=Paris%2c+FR&name=A&session_key=2.sk-1&v=1.0"
             "&sig=38d4577d19d7d0211fdd130fb0bc2f06"},
        {"hasAppPermission", PermissionRequest(Keys, Session, 9, FacebookUploadPermission),
         "/restserver.php?method=facebook.users.hasAppPermission&" + key +
             "&call_id=9&ext_perm=photo_upload&session_key=2.sk-1&v=1.0&sig=2d9b339fb8bbe626bd41a899ed319e5b"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.path, row.expected) << row.call;

    // A value the service gave cannot add a parameter of its own to the query.
    const std::string injected = GetSessionRequest(Keys, "t&v=2\r\nX: y");
    // The ampersand becomes %26, the equals sign %3D and the line break %0D%0A, so v=1.0 stays the
    // only v and no header line can begin. The space is %20 here and the hex digits are capitals,
    // while the album names above use a plus and small letters. The search stops at sig= because
    // this row pins no signature.
    EXPECT_NE(injected.find("&auth_token=t%26v%3D2%0D%0AX%3A%20y&v=1.0&sig="), std::string::npos) << injected;
}

// The id is the clock's reading when that is greater than the last id, and otherwise the last id
// plus one. So a reading of 129999999999999999 after id 130000000000000005 gives
// 130000000000000006.
TEST(FacebookProtocol, CallIdsOnlyGrow)
{
    // The wrap row in numbers: the high word goes from 31296816 to 31296817 while the low word
    // falls from 4294000000 to 1000000. As 64-bit values the id grows by 1967296, but the two
    // words written side by side would drop from 18 digits to 15.
    const struct {
        uint64_t fileTime;
        uint64_t last;
        uint64_t id;
    } rows[] = {
        {130000000000000000ull, 0, 130000000000000000ull},
        {130000000000000000ull, 130000000000000000ull, 130000000000000001ull},  // the same tick
        {129999999999999999ull, 130000000000000005ull, 130000000000000006ull},  // the clock went back
        // Past a wrap of the low 32 bits the id still grows (the high and low words written one
        // after the other would shrink here).
        {(1ull << 32) * 31296817 + 1000000, (1ull << 32) * 31296816 + 4294000000ull,
         (1ull << 32) * 31296817 + 1000000},
        {5, 0, 5},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NextCallId(row.fileTime, row.last), row.id) << row.fileTime << " after " << row.last;
}

// The parameters go out twice, in the query and as form parts, and both copies must carry the same
// signature. The query is sorted and form-encoded, while the body keeps its own order and the
// plain text, so the caption is Sea+%26+sky in one and Sea & sky in the other.
TEST(FacebookProtocol, UploadBodyRepeatsTheSignedQuery)
{
    // Only the name after the last backslash is sent. Its quotes turn into underscores, since a
    // quote would end the filename value in the part's header: Sea "1".JPG becomes Sea _1_.JPG.
    const auto upload = MakeFacebookUpload(Keys, Session, 10, "55", L"Sea & sky", L"C:\\Users\\me\\Trip\\Sea \"1\".JPG");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->path, "/restserver.php?method=facebook.photos.upload&aid=55&api_key=" + Keys.apiKey +
                                "&call_id=10&caption=Sea+%26+sky&session_key=2.sk-1&v=1.0"
                                "&sig=822d067cb05195c0650a0feaf418781f");
    // The header names the bare boundary. In the body two dashes go before it, and the last one
    // has two more after it.
    EXPECT_EQ(upload->headers, "Content-Type: multipart/form-data; boundary=\"nmd8zf\"\r\n");
    // Builds one text part: boundary line, disposition, blank line, value, line break. The order
    // of the calls below is the order the body must have.
    auto part = [](const char* name, const std::string& value) {
        return "--nmd8zf\r\nContent-Disposition: form-data; name=\"" + std::string(name) + "\"\r\n\r\n" + value + "\r\n";
    };
    // The head stops right after the blank line of the photo part and the tail starts with the
    // line break that ends that part, so the file's bytes belong exactly between the two.
    EXPECT_EQ(upload->head, part("method", "facebook.photos.upload") + part("v", "1.0") + part("api_key", Keys.apiKey) +
                                part("session_key", "2.sk-1") + part("call_id", "10") + part("aid", "55") +
                                part("caption", "Sea & sky") + part("sig", "822d067cb05195c0650a0feaf418781f") +
                                "--nmd8zf\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"Sea _1_.JPG\"\r\n"
                                "Content-Type: image/jpg\r\n\r\n");
    EXPECT_EQ(upload->tail, "\r\n--nmd8zf--\r\n");

    // No album and no caption: neither parameter nor part.
    const auto plain = MakeFacebookUpload(Keys, Session, 11, "", L"", L"a.jpg");
    ASSERT_TRUE(plain);
    // With aid gone api_key moves up to follow the method, and the signature covers just the
    // parameters that are sent.
    EXPECT_EQ(plain->path, "/restserver.php?method=facebook.photos.upload&api_key=" + Keys.apiKey +
                               "&call_id=11&session_key=2.sk-1&v=1.0&sig=f80fab52b9252f6b31379d2fa654ecba");
    // The search includes the quotes around the name, so it matches a form part's header and not
    // the same letters inside some value.
    EXPECT_EQ(plain->head.find("name=\"aid\""), std::string::npos);
    EXPECT_EQ(plain->head.find("name=\"caption\""), std::string::npos);
    // The configured version goes in the body as in the query.
    FacebookKeys other = Keys;
    // Keys is const and shared by the tests, so the changed version goes into a copy.
    other.apiVersion = "1.1";
    EXPECT_NE(MakeFacebookUpload(other, Session, 12, "", L"", L"a.jpg")->head.find(part("v", "1.1")),
              std::string::npos);
    // A caption that would end the part early is refused.
    EXPECT_FALSE(MakeFacebookUpload(Keys, Session, 13, "", L"x\r\n--nmd8zf--", L"a.jpg"));
}

// A positive number is the service's own code, or 0x7fffffff when the code's text is not a number.
// Zero means the document carries no error code, and -1 means there is no document.
TEST(FacebookProtocol, ErrorRepliesMapToErrorValues)
{
    // The error column counts only where the number is positive; in the last two rows, with number
    // 0, it is never compared.
    const struct {
        const char* reply;
        int number;
        int error;
    } rows[] = {
        {"<error_response>\n  <error_code>1</error_code>\n  <error_msg>x</error_msg>\n</error_response>", 1,
         ServiceUnknownError},
        {"<error_response><error_code>2</error_code><error_msg>busy</error_msg></error_response>", 2, ServiceBusyError},
        {"<error_response>\n<error_code>4</error_code></error_response>", 4, ServicePermissionError},
        {"<error_response xmlns='http://api.facebook.com/1.0/'><error_code>101</error_code></error_response>", 101,
         ServiceKeyError},
        {"<error_response><error_code>321</error_code></error_response>", 321, ServiceSessionError},
        {"<error_response><error_code>7</error_code></error_response>", 7, OtherServiceError},
        {"<error_response><error_code>x7</error_code></error_response>", 0x7fffffff, OtherServiceError},
        {"<error_response><error_msg>no code</error_msg></error_response>", 0, OtherServiceError},
        {"<auth_createToken_response>abc</auth_createToken_response>", 0, OtherServiceError},
    };
    for (const auto& row : rows) {
        // The document has to stay in a variable while its raw pointer is in use, because
        // XmlDocPtr owns it.
        const XmlDocPtr document = ParseServiceReply(row.reply, "peer");
        const int number = FacebookErrorNumber(document.get());
        EXPECT_EQ(number, row.number) << row.reply;
        // Only a positive number is turned into an error value.
        if (number > 0) {
            EXPECT_EQ(FacebookErrorValue(number), row.error) << row.reply;
        }
    }
    EXPECT_EQ(FacebookErrorNumber(nullptr), -1);
}

// Each reader returns an empty optional when the root is not its own or a needed field is missing.
// Line breaks and indents in a pretty-printed reply become text nodes between the elements, so a
// reader must step over them to find its fields.
TEST(FacebookProtocol, ReadsRepliesPrettyOrCompact)
{
    // The same album list pretty-printed and compact: the first element of each is read either way.
    const char* const lists[] = {
        "<Photos_getAlbums_response xmlns='http://api.facebook.com/1.0/'>\n  <album>\n    <aid>11</aid>\n"
        "    <name>A &amp; B</name>\n  </album>\n  <other/>\n  <album>\n    <aid>12</aid>\n    <name>Default</name>\n"
        "    <size>3</size>\n  </album>\n  <album/>\n  <album>\n    <aid>13</aid>\n  </album>\n"
        "</Photos_getAlbums_response>",
        "<Photos_getAlbums_response><album><aid>11</aid><name>A &amp; B</name></album><other/><album><aid>12</aid>"
        "<name>Default</name><size>3</size></album><album/><album><aid>13</aid></album></Photos_getAlbums_response>",
    };
    for (const char* reply : lists) {
        const XmlDocPtr document = ParseServiceReply(reply, "peer");
        const auto albums = ReadAlbumsReply(document.get());
        // The checks on the list and its size stop the test at once, because the lines after them
        // dereference the optional and index two albums.
        ASSERT_TRUE(albums) << reply;
        // An album without fields ends the list; nodes of other names are skipped.
        ASSERT_EQ(albums->size(), 2u) << reply;
        // Albums 11 and 12 are the two counted. Album 13 stands after the empty one and so is
        // never reached.
        EXPECT_EQ((*albums)[0].aid, "11");
        EXPECT_EQ((*albums)[0].name, "A & B");
        EXPECT_EQ((*albums)[1].name, "Default");
        // The size is kept as the reply's text, not as a number.
        EXPECT_EQ((*albums)[1].size, "3");
    }

    // An empty list is a successful read and differs from a failed one. The wrong root differs
    // from the right one only in the case of its first letter, so names are matched exactly.
    const struct {
        const char* what;
        const char* reply;
        bool read;
    } rows[] = {
        {"no albums", "<Photos_getAlbums_response>\n</Photos_getAlbums_response>", true},
        {"wrong root", "<photos_getAlbums_response><album><aid>1</aid></album></photos_getAlbums_response>", false},
        {"error", "<error_response><error_code>102</error_code></error_response>", false},
    };
    for (const auto& row : rows) {
        const XmlDocPtr document = ParseServiceReply(row.reply, "peer");
        const auto albums = ReadAlbumsReply(document.get());
        EXPECT_EQ(albums.has_value(), row.read) << row.what;
        if (albums) {
            EXPECT_TRUE(albums->empty()) << row.what;
        }
    }

    // The returned owner is a temporary that lives to the end of the full expression, so the
    // pointer from get() holds during the reader's call and no longer.
    const auto read = [](const char* reply) { return ParseServiceReply(reply, "peer"); };
    EXPECT_EQ(ReadCreateTokenReply(read("<auth_createToken_response>3e4a</auth_createToken_response>").get()),
              std::string("3e4a"));
    // A space inside the token makes the reader refuse it whole instead of cutting it there.
    EXPECT_FALSE(ReadCreateTokenReply(read("<auth_createToken_response>3e 4a</auth_createToken_response>").get()));
    EXPECT_FALSE(ReadCreateTokenReply(read("<error_response><error_code>1</error_code></error_response>").get()));

    // The document is freed when this statement ends and the session is read afterwards, so its
    // fields must own their text.
    const auto session = ReadSessionReply(
        read("<auth_getSession_response><session_key>k</session_key><uid>9</uid><expires>0</expires>"
             "<secret>s</secret></auth_getSession_response>")
            .get());
    ASSERT_TRUE(session);
    EXPECT_EQ(session->key, "k");
    EXPECT_EQ(session->secret, "s");
    EXPECT_EQ(session->uid, "9");
    // A session without its secret is no session.
    EXPECT_FALSE(ReadSessionReply(
        read("<auth_getSession_response><session_key>k</session_key><uid>9</uid></auth_getSession_response>").get()));

    const auto created = ReadCreatedAlbumReply(
        read("<photos_createAlbum_response><aid>77</aid><name>N</name></photos_createAlbum_response>").get());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->aid, "77");
    // The album's id is required; a name alone does not make a created album.
    EXPECT_FALSE(ReadCreatedAlbumReply(read("<photos_createAlbum_response><name>N</name></photos_createAlbum_response>").get()));

    // The answer has three states: granted, not granted, and no usable answer. Blanks around the
    // digit are accepted, while other words and an empty element count as no answer.
    const struct {
        const char* reply;
        int granted;  // -1: none
    } permissions[] = {
        {"<users_hasAppPermission_response>1</users_hasAppPermission_response>", 1},
        {"<users_hasAppPermission_response>0</users_hasAppPermission_response>", 0},
        {"<users_hasAppPermission_response>\n 1 \n</users_hasAppPermission_response>", 1},
        {"<users_hasAppPermission_response>yes</users_hasAppPermission_response>", -1},
        {"<users_hasAppPermission_response/>", -1},
        {"<error_response><error_code>1</error_code></error_response>", -1},
    };
    for (const auto& row : permissions) {
        const auto granted = ReadPermissionReply(read(row.reply).get());
        // The condition tests whether there is an answer, not what it is, so a plain 0 stays 0 and
        // is not mistaken for -1.
        EXPECT_EQ(granted ? static_cast<int>(*granted) : -1, row.granted) << row.reply;
    }

    // The photo's own id is returned; the album id beside it cannot stand in for it, as the next
    // check shows.
    EXPECT_EQ(ReadPhotoUploadReply(read("<photos_upload_response><pid>5</pid><aid>1</aid></photos_upload_response>").get()),
              std::string("5"));
    EXPECT_FALSE(ReadPhotoUploadReply(read("<photos_upload_response><aid>1</aid></photos_upload_response>").get()));
    EXPECT_FALSE(ReadPhotoUploadReply(nullptr));
}

}  // namespace
