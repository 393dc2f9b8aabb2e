// Flickr's exchanges as tables: every signed request against signatures worked out apart from
// the program (MD5 of the secret and the sorted names and values), the upload's body, and the
// replies the service gives (ok, each kind of error, broken, lacking fields, markup in names).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/flickr_protocol.h"
#include "services/service_errors.h"

namespace {

// The expected signatures below are digests over this key and secret, so a change to either one
// means working them out again.
const FlickrKeys Keys{"9a0554259914a86fb9e7eb014e4e5d52", "000005fab4534d05"};
const std::string Token = "72157-abc";
// The getList row expects the @ to go into the query as it is, while the title in the create row
// is percent-encoded.
const std::string Nsid = "12037949@N00";

// Sorting affects the digest alone. For getFrob it takes the secret, then api_key with its value,
// then method with its value, yet the query still sends method first. The two orders must stay
// apart, or the address and the signature no longer match these rows.
TEST(FlickrProtocol, SignsEveryRequestOverItsSortedParameters)
{
    const std::string key = "api_key=" + Keys.apiKey;
    // The requests are built while the table is initialised, so the loop only compares finished
    // strings.
    const struct {
        const char* call;
        std::string path;
        std::string expected;
    } rows[] = {
        {"getFrob", FrobRequest(Keys),
         "/services/rest/?method=flickr.auth.getFrob&" + key + "&api_sig=8ad70cd3888ce493c8dde4931f7d6bd0"},
        {"getToken", TokenRequest(Keys, "1a2b-3c"),
         "/services/rest/?method=flickr.auth.getToken&" + key +
             "&frob=1a2b-3c&api_sig=206798d392ae779f4090fa8348f218af"},
        {"checkToken", CheckTokenRequest(Keys, Token),
         "/services/rest/?method=flickr.auth.checkToken&" + key +
             "&auth_token=72157-abc&api_sig=02866f8fb057fae99e15b87c0f69f76d"},
        {"getList", PhotosetListRequest(Keys, Token, Nsid),
         "/services/rest/?method=flickr.photosets.getList&" + key +
             "&auth_token=72157-abc&user_id=12037949@N00&api_sig=fd418db07253b2c75c1cb911e460e9c4"},
        // Signed over the text as it is, sent percent-encoded.
        {"create", CreatePhotosetRequest(Keys, Token, L"Tom & Jerry \u00e4", L"", "555"),
         "/services/rest/?method=flickr.photosets.create&" + key +
             "&auth_token=72157-abc&title=Tom%20%26%20Jerry%20%C3%A4&description=&primary_photo_id=555"
             "&api_sig=ed78680b1b35d3dd999e1daefe038d3e"},
        {"addPhoto", AddPhotoRequest(Keys, Token, "777", "555"),
         "/services/rest/?method=flickr.photosets.addPhoto&" + key +
             "&auth_token=72157-abc&photoset_id=777&photo_id=555&api_sig=30469c83521a71e84f9a44b14423e163"},
        {"auth page", AuthorisationRequest(Keys, "1a2b-3c"),
         "/services/auth/?" + key + "&perms=write&frob=1a2b-3c&api_sig=dc56802b0e8a2acdd4647c5ef7c43e56"},
    };
    // EXPECT rather than ASSERT, so that one wrong signature does not hide the rows after it; the
    // call name tells which builder failed.
    for (const auto& row : rows)
        EXPECT_EQ(row.path, row.expected) << row.call;

    // A value the service gave cannot add a parameter of its own to the query.
    const std::string injected = TokenRequest(Keys, "f&perms=delete\r\nX: y");
    // The & becomes %26, the = becomes %3D and the line break %0D%0A, so the whole text stays the
    // value of frob up to the &api_sig= that follows. A raw line break could end the request line
    // and start a header. Only this stretch is searched for, as the signature is not what is
    // tested here.
    EXPECT_NE(injected.find("&frob=f%26perms%3Ddelete%0D%0AX%3A%20y&api_sig="), std::string::npos) << injected;
}

TEST(FlickrProtocol, UploadBodyIsSignedFormData)
{
    // The folder has a dot in its name and the extension is in capitals: the file name must come
    // from the last path component alone, and its type must be found whatever the case.
    const auto frame = MakeFlickrUploadFrame(Keys, Token, L"<b>Sea</b>", L"line1\nline2", L"C:\\Users\\me\\Trip.2\\Sea.JPG");
    // The lines below dereference the frame, so an empty one has to end the test here.
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->contentType, "multipart/form-data; boundary=tre2flickr");
    // Builds one text field as the body must hold it: boundary line, header, empty line, raw
    // value, line end. Nothing is escaped, so the markup in the title and the bare \n in the
    // description must come through byte for byte.
    auto part = [](const char* name, const std::string& value) {
        return "--tre2flickr\r\nContent-Disposition: form-data; name=\"" + std::string(name) + "\"\r\n\r\n" + value +
               "\r\n";
    };
    // The signed fields come in name order with api_sig after them. The photo's header goes last
    // and the head stops right after its empty line, because the file's bytes follow directly.
    EXPECT_EQ(frame->head, part("api_key", Keys.apiKey) + part("auth_token", Token) +
                               part("description", "line1\nline2") + part("title", "<b>Sea</b>") +
                               part("api_sig", "737a0b2bc71bcd7dbe63408122e845e3") +
                               "--tre2flickr\r\nContent-Disposition: form-data; name=\"photo\"; "
                               "filename=\"Sea.JPG\"\r\nContent-Type: image/jpeg\r\n\r\n");
    // The leading line break belongs to the boundary and not to the photo; the two dashes at the
    // end close the whole form.
    EXPECT_EQ(frame->tail, "\r\n--tre2flickr--\r\n");

    // The type is chosen by the extension of the last component, in any case. C:\a.jpg\noext is
    // refused because its only dot is in a folder name, and "a." because nothing follows the dot.
    const struct {
        const wchar_t* path;
        const char* type;  // null: refused
    } types[] = {
        {L"a.jpeg", "image/jpeg"}, {L"C:\\x\\a.png", "image/png"}, {L"a.Gif", "image/gif"},
        {L"a.bmp", "image/bmp"},   {L"a.pdf", nullptr},            {L"C:\\a.jpg\\noext", nullptr},
        {L"a.", nullptr},
    };
    for (const auto& row : types) {
        const auto type = PhotoContentType(row.path);
        // A refusal becomes "(none)" on both sides, so that it is compared like an ordinary type.
        EXPECT_EQ(type.value_or("(none)"), row.type ? row.type : "(none)") << row.path;
        // A frame must exist exactly when the path has a known type. The test creates no such
        // files, so the name alone has to decide.
        EXPECT_EQ(MakeFlickrUploadFrame(Keys, Token, L"t", L"", row.path).has_value(), row.type != nullptr)
            << row.path;
    }
    // The boundary is a fixed text, so a title containing it would close the form early and cut
    // off the photo. Such a title gets no frame at all.
    EXPECT_FALSE(MakeFlickrUploadFrame(Keys, Token, L"a\r\n--tre2flickr--", L"", L"a.jpg"));
}

// The outcome of one reader on one reply, as text: the value or "none", then the error value.
struct ReplyRow {
    // Not owned: a row made from a std::string's c_str() needs that string to outlive the table.
    const char* reply;
    std::string read;
    int error;
};

// The reader is called with the document and an int to fill, and returns its result as text. This
// lets readers with different return types share one loop.
template <typename Reader>
void CheckRows(const char* what, const std::vector<ReplyRow>& rows, Reader reader)
{
    for (const auto& row : rows) {
        // A reply that gives no document reaches the reader as a null pointer, so readers have to
        // accept null.
        const XmlDocPtr document = ParseServiceReply(row.reply, "peer");
        // A value no row expects: a reader that returns without setting the error fails its row,
        // even where 0 is expected.
        int error = 12345;
        const std::string read = reader(document.get(), error);
        EXPECT_EQ(read, row.read) << what << ": " << row.reply;
        EXPECT_EQ(error, row.error) << what << ": " << row.reply;
    }
}

// The code tells the cases apart: 0 is success, a positive number is the service's own, -2 is a
// failure without a usable number, and -1 is a reply that has no stat at all. With -1 the error
// stays 0, so an error of 0 alone does not mean success.
TEST(FlickrProtocol, ReplyStatusMapsTheServiceErrors)
{
    const struct {
        const char* reply;
        // The number must be whole, positive and fit an int: "1e2" may not pass as 1, 99999999999
        // exceeds 2147483647, and a failure numbered 0 would look like success, so each gives -2.
        // A stat other than "ok" counts as failure, hence "weird" still yields 100.
        int code;
        int error;
    } rows[] = {
        {"<rsp stat=\"ok\"><frob>f</frob></rsp>", 0, 0},
        {"<rsp stat=\"fail\"><err code=\"100\" msg=\"Invalid API Key\"/></rsp>", 100, ServiceKeyError},
        {"<rsp stat=\"fail\"><err code=\"105\" msg=\"Service currently unavailable\"/></rsp>", 105, ServiceBusyError},
        {"<rsp stat=\"fail\"><err code=\"96\" msg=\"Invalid signature\"/></rsp>", 96, OtherServiceError},
        {"<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\"/></rsp>", 98, OtherServiceError},
        {"<rsp stat=\"fail\"><err code=\"0\"/></rsp>", -2, OtherServiceError},
        {"<rsp stat=\"fail\"><err code=\"1e2\"/></rsp>", -2, OtherServiceError},
        {"<rsp stat=\"fail\"><err code=\"99999999999\"/></rsp>", -2, OtherServiceError},
        {"<rsp stat=\"fail\"/>", -2, OtherServiceError},
        {"<rsp stat=\"weird\"><err code=\"100\"/></rsp>", 100, ServiceKeyError},
        {"<rsp><frob>f</frob></rsp>", -1, 0},
        {"<html><body>portal</body></html>", -1, 0},
        {"", -1, 0},
    };
    for (const auto& row : rows) {
        const XmlDocPtr document = ParseServiceReply(row.reply, "peer");
        const FlickrStatus status = CheckFlickrReply(document.get());
        EXPECT_EQ(status.code, row.code) << row.reply;
        EXPECT_EQ(status.error, row.error) << row.reply;
    }
}

// "none" with error 0 means the service reported no failure but the reply lacks what was asked
// for; "none" with another value carries the service's failure.
TEST(FlickrProtocol, ReadsFrobTokenAndUploadReplies)
{
    const char* const invalidKey = "<rsp stat=\"fail\"><err code=\"100\" msg=\"Invalid API Key\"/></rsp>";
    const char* const busy = "<rsp stat=\"fail\"><err code=\"105\" msg=\"busy\"/></rsp>";
    auto text = [](const std::optional<std::string>& value) { return value.value_or("none"); };
    auto auth = [](const std::optional<FlickrAuth>& value) {
        return value ? value->token + "|" + value->perms + "|" + value->userId : std::string("none");
    };

    // White space between elements and junk around the reply are tolerated, but the frob itself
    // must be plain, since it goes into later requests. An empty one, "a b", and a&#10;X: y, which
    // decodes to a line break and a header-like text, all give nothing.
    CheckRows("frob",
              {{"<rsp stat=\"ok\"><frob>1a2b-3c</frob></rsp>", "1a2b-3c", 0},
               {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n  <frob>f-1</frob>\n</rsp>\n", "f-1",
                0},
               {"HTTP junk <rsp stat=\"ok\"><frob>f-2</frob></rsp> trailer", "f-2", 0},
               {invalidKey, "none", ServiceKeyError},
               {busy, "none", ServiceBusyError},
               {"<rsp stat=\"ok\"></rsp>", "none", 0},
               {"<rsp stat=\"ok\"><frob></frob></rsp>", "none", 0},
               {"<rsp stat=\"ok\"><frob>a b</frob></rsp>", "none", 0},
               {"<rsp stat=\"ok\"><frob>a&#10;X: y</frob></rsp>", "none", 0},
               {"<rsp stat=\"ok\"><frob>unclosed", "none", 0}},
              [&](const xmlDoc* d, int& e) { return text(ReadFrobReply(d, e)); });

    // Kept in a named string because rows of both the getToken and checkToken tables point into
    // it.
    const std::string ok = "<rsp stat=\"ok\"><auth><token>72157-abc</token><perms>write</perms>"
                           "<user nsid=\"12037949@N00\" username=\"Bob &lt;b&gt;\" fullname=\"\"/></auth></rsp>";
    // Token, permission and nsid must all be present inside auth, in any order. The permission
    // must be exactly "write": "read" and "Write" are both turned down, though the service itself
    // answered ok.
    const std::vector<ReplyRow> tokenRows = {
        {ok.c_str(), "72157-abc|write|12037949@N00", 0},
        {"<rsp stat=\"ok\">\n <auth>\n  <user nsid=\"12037949@N00\"/>\n  <perms>write</perms>\n  <token>t</token>\n"
         " </auth>\n</rsp>",
         "t|write|12037949@N00", 0},
        {"<rsp stat=\"ok\"><auth><token>t</token><perms>read</perms><user nsid=\"n\"/></auth></rsp>", "none", 0},
        {"<rsp stat=\"ok\"><auth><token>t</token><perms>Write</perms><user nsid=\"n\"/></auth></rsp>", "none", 0},
        {"<rsp stat=\"ok\"><auth><perms>write</perms><user nsid=\"n\"/></auth></rsp>", "none", 0},
        {"<rsp stat=\"ok\"><auth><token>t</token><perms>write</perms><user/></auth></rsp>", "none", 0},
        {"<rsp stat=\"ok\"><token>t</token><perms>write</perms><user nsid=\"n\"/></rsp>", "none", 0},
        {"<rsp stat=\"fail\"><err code=\"108\" msg=\"Invalid frob\"/></rsp>", "none", OtherServiceError},
        {invalidKey, "none", ServiceKeyError},
    };
    CheckRows("getToken", tokenRows, [&](const xmlDoc* d, int& e) { return auth(ReadTokenReply(d, e)); });
    // Adds one condition to the token rules: the account must be the expected Nsid. A valid token
    // of other@N00 is refused with error 0, as the service reported no failure.
    CheckRows("checkToken",
              {{ok.c_str(), "72157-abc|write|12037949@N00", 0},
               {"<rsp stat=\"ok\"><auth><token>t</token><perms>write</perms><user nsid=\"other@N00\"/></auth></rsp>",
                "none", 0},
               {"<rsp stat=\"ok\"><auth><token>t</token><perms>read</perms><user nsid=\"12037949@N00\"/></auth></rsp>",
                "none", 0},
               {"<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\"/></rsp>", "none", OtherServiceError}},
              [&](const xmlDoc* d, int& e) { return auth(ReadCheckTokenReply(d, Nsid, e)); });

    CheckRows("upload",
              {{"<rsp stat=\"ok\"><photoid>1234</photoid></rsp>", "1234", 0},
               {"<rsp stat=\"ok\"></rsp>", "none", 0},
               {"<rsp stat=\"fail\"><err code=\"3\" msg=\"General upload failure\"/></rsp>", "none", OtherServiceError}},
              [&](const xmlDoc* d, int& e) { return text(ReadUploadReply(d, e)); });
    // The id is an attribute here, not element text as with the frob and the photo id.
    CheckRows("create",
              {{"<rsp stat=\"ok\"><photoset id=\"777\" url=\"http://x/\"/></rsp>", "777", 0},
               {"<rsp stat=\"ok\"><photoset/></rsp>", "none", 0},
               {busy, "none", ServiceBusyError}},
              [&](const xmlDoc* d, int& e) { return text(ReadCreatedPhotosetReply(d, e)); });
    // The reply carries no value, so the status alone decides. A photo already in the set counts
    // as a failure like the others.
    CheckRows("addPhoto",
              {{"<rsp stat=\"ok\"/>", "added", 0},
               {"<rsp stat=\"fail\"><err code=\"3\" msg=\"Photo already in set\"/></rsp>", "none", OtherServiceError},
               {"not a reply", "none", 0}},
              [&](const xmlDoc* d, int& e) { return std::string(ReadAddPhotoReply(d, e) ? "added" : "none"); });
}

TEST(FlickrProtocol, ReadsPhotoSetLists)
{
    // One complete set, one without a farm, one whose secret contains a path, and a foreign
    // element between the sets' parent tags that must be skipped.
    const std::string reply =
        "<rsp stat=\"ok\">\n<photosets cancreate=\"1\">\n"
        "<photoset id=\"5\" primary=\"2483\" secret=\"abcdef\" server=\"8\" farm=\"1\" photos=\"4\">"
        "<title>Tom &amp; Jerry &lt;3</title><description>Caf\xc3\xa9 <![CDATA[<b>x</b>]]></description></photoset>\n"
        "<photoset id=\"4\" primary=\"1234\" secret=\"832659\" server=\"3\"><title>Default</title></photoset>\n"
        "<photoset id=\"6\" primary=\"1\" secret=\"x/../y\" server=\"3\" farm=\"2\"><title>bad</title></photoset>\n"
        "<other id=\"9\"/>\n"
        "</photosets>\n</rsp>";
    const XmlDocPtr document = ParseServiceReply(reply, "peer");
    // Starts at a value the reader must overwrite, so success has to set 0 explicitly.
    int error = -1;
    const auto list = ReadPhotosetList(document.get(), "static.peer.test", error);
    ASSERT_TRUE(list);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(list->canCreate, 1);
    // Sets without usable address parts still count, so three remain once the foreign element is
    // skipped. ASSERT, because the indexing below relies on the size.
    ASSERT_EQ(list->sets.size(), 3u);
    const CPhotoset& first = list->sets[0];
    EXPECT_EQ(first.id, L"5");
    EXPECT_EQ(first.title, L"Tom & Jerry <3");
    // The two UTF-8 bytes become one character, and the CDATA text joins the text before it with
    // its tags kept as plain characters.
    EXPECT_EQ(first.description, L"Caf\u00e9 <b>x</b>");
    // Farm 1 goes before the host, server 8 is the folder, and primary 2483 and the secret form
    // the name; the sizes below differ only in the suffix _s, _t or _m.
    EXPECT_EQ(first.photoUrl, "http://farm1.static.peer.test/8/2483_abcdef.jpg");
    EXPECT_EQ(first.squareUrl, "http://farm1.static.peer.test/8/2483_abcdef_s.jpg");
    EXPECT_EQ(first.thumbnailUrl, "http://farm1.static.peer.test/8/2483_abcdef_t.jpg");
    EXPECT_EQ(first.mediumUrl, "http://farm1.static.peer.test/8/2483_abcdef_m.jpg");
    // No farm, or a part that is no plain name: no addresses, the names still read.
    for (size_t i = 1; i < 3; ++i) {
        // The joined text is empty only if each of the three is. A secret such as x/../y would
        // otherwise change the folder the address points to.
        EXPECT_EQ(list->sets[i].photoUrl + list->sets[i].squareUrl + list->sets[i].mediumUrl, "") << i;
        EXPECT_FALSE(list->sets[i].title.empty()) << i;
    }
    EXPECT_EQ(list->sets[1].title, L"Default");
    EXPECT_EQ(list->sets[1].description, L"");

    const struct {
        const char* reply;
        // "1" gives 1, other text such as "yes" gives 0, and a missing attribute gives 2, so that
        // unknown is not taken for a refusal. The -1 exists only in this table.
        int canCreate;  // -1: no list
        // A set with nothing but an id is still counted. An empty photosets element is a valid
        // list of none, whereas a missing one, or one that is the root without rsp around it, is
        // no list.
        size_t sets;
        int error;
    } rows[] = {
        {"<rsp stat=\"ok\"><photosets cancreate=\"0\"/></rsp>", 0, 0, 0},
        {"<rsp stat=\"ok\"><photosets cancreate=\"yes\"><photoset id=\"1\"/></photosets></rsp>", 0, 1, 0},
        {"<rsp stat=\"ok\"><photosets><photoset id=\"1\"/><photoset id=\"2\"/></photosets></rsp>", 2, 2, 0},
        {"<rsp stat=\"ok\"></rsp>", -1, 0, 0},
        {"<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\"/></rsp>", -1, 0, OtherServiceError},
        {"<rsp stat=\"fail\"><err code=\"100\"/></rsp>", -1, 0, ServiceKeyError},
        {"<photosets cancreate=\"1\"/>", -1, 0, 0},
        {"garbage", -1, 0, 0},
    };
    for (const auto& row : rows) {
        const XmlDocPtr rowDocument = ParseServiceReply(row.reply, "peer");
        int rowError = -1;
        // The host can be any text here, since these sets lack the parts an address needs.
        const auto rowList = ReadPhotosetList(rowDocument.get(), "h", rowError);
        // The list is empty for failed replies, so it is tested before each access.
        EXPECT_EQ(rowList ? rowList->canCreate : -1, row.canCreate) << row.reply;
        EXPECT_EQ(rowList ? rowList->sets.size() : 0u, row.sets) << row.reply;
        EXPECT_EQ(rowError, row.error) << row.reply;
    }
}

}  // namespace
