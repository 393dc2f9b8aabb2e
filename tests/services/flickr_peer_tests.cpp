// Flickr's requests as the protocol builds them, sent through the transport to the loopback peer,
// which checks every signature as the service does: the sign-in calls, the photo sets, the
// upload, a wrong key or secret, and the peer's faults, each read by the protocol's readers.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "services/flickr_protocol.h"
#include "services/http_transport.h"
#include "services/md5.h"
#include "services/service_errors.h"
#include "services/service_peer.h"
#include "services/service_text.h"
#include "support/temp_folder.h"

namespace {

// The application and user the peer knows.
const FlickrKeys PeerKeys{"9a0554259914a86fb9e7eb014e4e5d52", "000005fab4534d05"};
// The user id that the sign-in must return, and that the token check compares with the reply.
const std::string PeerNsid = "12037949@N00";

// The fixture sends requests over real HTTP to one peer shared by the tests, so the peer's sets
// and log outlive a single test and must be put in a known state first.
class FlickrPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no request is tried
        // against a peer that is not there.
        ASSERT_TRUE(peer_.running()) << "the loopback peer did not start";
        // Starting without sets is what lets the listing later find exactly the one set its test
        // made.
        peer_.SetAlbums("");
        peer_.Settle();
    }

    XmlDocPtr Get(const std::string& path, int* status = nullptr) const
    {
        HttpRequest request;
        request.endpoint = peer_.Http();
        request.path = Utf8ToWideLenient(path);
        // HttpRequestXml is handed a place for the status in either case; this one serves callers
        // that need only the document.
        int ignored = 0;
        return HttpRequestXml(request, Timeouts, status ? status : &ignored, nullptr);
    }

    // The upload's body sent with its content type.
    XmlDocPtr Upload(const FlickrUploadFrame& frame, std::vector<BodyPart> body, int* status) const
    {
        HttpRequest request;
        request.verb = L"POST";
        request.endpoint = peer_.Http();
        request.path = Utf8ToWideLenient(FlickrUploadPath);
        // The content type must come from the same frame as the body, because it names the
        // boundary that separates the body's parts.
        request.headers = L"Content-Type: " + Utf8ToWideLenient(frame.contentType) + L"\r\n";
        request.body = std::move(body);
        return HttpRequestXml(request, Timeouts, status, nullptr);
    }

    // The frob, then the token for it: the token, or none.
    std::optional<FlickrAuth> SignIn(const FlickrKeys& keys, int& error) const
    {
        // Each reply is held in a local while its reader works on the raw pointer. If the frob
        // fails, the token is never asked for and error keeps what the first reader recorded.
        const XmlDocPtr frobReply = Get(FrobRequest(keys));
        const auto frob = ReadFrobReply(frobReply.get(), error);
        if (!frob)
            return std::nullopt;
        const XmlDocPtr tokenReply = Get(TokenRequest(keys, *frob));
        return ReadTokenReply(tokenReply.get(), error);
    }

    static constexpr HttpTimeouts Timeouts{5000, 5000, 5000};
    ServicePeer& peer_ = ServicePeer::Get();
};

// The steps form a chain: the token signs the upload, the upload gives the photo id, the new set
// needs that id, and adding needs both ids. Reordering them breaks the later calls and the log
// check at the end.
TEST_F(FlickrPeerTest, SignsInListsCreatesAndUploads)
{
    // Starting at -1 shows that a reader really wrote the 0 expected below.
    int error = -1;
    const auto auth = SignIn(PeerKeys, error);
    ASSERT_TRUE(auth);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(auth->userId, PeerNsid);
    const XmlDocPtr checked = Get(CheckTokenRequest(PeerKeys, auth->token));
    EXPECT_TRUE(ReadCheckTokenReply(checked.get(), PeerNsid, error));

    TempFolder folder;
    const std::wstring photo = folder.Child(L"Sea 1 &.jpg");
    std::string image(3000, '\0');
    // The bytes step by 7 and wrap at 256, so index 36 gives 255 and index 37 gives 6. As 7 is
    // odd, every 256 bytes hold each value once, zeros and line breaks among them, which would
    // expose a transfer that treats the photo as text.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + 3);
    ASSERT_TRUE(TempFolder::MakeFile(photo, image));
    const auto frame = MakeFlickrUploadFrame(PeerKeys, auth->token, L"Sea & <sky>", L"caf\u00e9", photo);
    ASSERT_TRUE(frame);
    int status = 0;
    // Each body part is either text or a file's path, with the other left empty. They are sent in
    // order, which puts the photo between head and tail.
    const XmlDocPtr uploaded = Upload(*frame, {{frame->head, L""}, {"", photo}, {frame->tail, L""}}, &status);
    EXPECT_EQ(status, 200);
    const auto photoId = ReadUploadReply(uploaded.get(), error);
    ASSERT_TRUE(photoId);

    const XmlDocPtr created = Get(CreatePhotosetRequest(PeerKeys, auth->token, L"A & <b>\u00e4</b>", L"", *photoId));
    const auto setId = ReadCreatedPhotosetReply(created.get(), error);
    ASSERT_TRUE(setId);
    // The photo is already the one the set was created with, and the peer still accepts adding it.
    const XmlDocPtr added = Get(AddPhotoRequest(PeerKeys, auth->token, *setId, *photoId));
    EXPECT_TRUE(ReadAddPhotoReply(added.get(), error));
    const XmlDocPtr listed = Get(PhotosetListRequest(PeerKeys, auth->token, auth->userId));
    const auto list = ReadPhotosetList(listed.get(), "static.peer.test", error);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->canCreate, 1);
    ASSERT_EQ(list->sets.size(), 1u);
    EXPECT_EQ(list->sets[0].id, Utf8ToWideLenient(*setId));
    // The title comes back with its ampersand and tags as plain characters, so escaping on the way
    // out and on the way in cancel out.
    EXPECT_EQ(list->sets[0].title, L"A & <b>\u00e4</b>");
    // The host is the one passed to ReadPhotosetList, with the farm put before it.
    EXPECT_EQ(list->sets[0].squareUrl, "http://farm1.static.peer.test/8/100_5e0_s.jpg");

    const std::vector<std::string> log = peer_.TakeLog();
    // One entry for each request, in the order sent; the count is checked first because the loop
    // indexes the verdicts by it.
    ASSERT_EQ(log.size(), 7u);
    const char* const verdicts[] = {"200 ok frob", "200 ok token", "200 ok token-checked", "200 ok photo=",
                                    "200 ok set=", "200 ok set=", "200 ok sets=1"};
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_NE(log[i].find(verdicts[i]), std::string::npos) << log[i];
    // The log shows the file name percent-encoded, and the length and MD5 prove that all 3000
    // bytes arrived unchanged.
    EXPECT_NE(log[3].find("name=Sea%201%20%26.jpg type=image/jpeg image=3000:" + Md5Hex(image)), std::string::npos)
        << log[3];
}

TEST_F(FlickrPeerTest, WrongKeysAndFaultsEndInFailure)
{
    // A refusal by the service records an error value, while a lost connection or a broken reply
    // records 0. Both leave the reader without a result, so error is what tells them apart.
    const struct {
        const char* what;
        FlickrKeys keys;
        const char* fault;  // null: none
        int error;          // what the failure records
        const char* logged;
    } rows[] = {
        {"wrong secret", {PeerKeys.apiKey, "00dc866a546a6b9e"}, nullptr, OtherServiceError, "flickr-error-96"},
        {"wrong key", {"0a6cc867dad36c35e3002ed2a10e150b", PeerKeys.secret}, nullptr, ServiceKeyError,
         "flickr-error-100"},
        {"reset", PeerKeys, "reset", 0, "reset fault"},
        {"status 500", PeerKeys, "status&status=500", 0, "fault=status"},
        {"malformed", PeerKeys, "malformed", 0, "fault=malformed"},
        {"truncated", PeerKeys, "truncated", 0, "fault=truncated"},
        {"marker", PeerKeys, "marker", 0, "fault=marker"},
    };
    for (const auto& row : rows) {
        if (row.fault)
            peer_.SetFault(row.fault);
        // Reset for each row, so a 0 left by the row before cannot pass for one written by this
        // row.
        int error = -1;
        const XmlDocPtr reply = Get(FrobRequest(row.keys));
        EXPECT_FALSE(ReadFrobReply(reply.get(), error)) << row.what;
        EXPECT_EQ(error, row.error) << row.what;
        const std::vector<std::string> log = peer_.TakeLog();
        // Exactly one entry also shows that a failed request is not sent a second time.
        ASSERT_EQ(log.size(), 1u) << row.what;
        EXPECT_NE(log[0].find(row.logged), std::string::npos) << row.what << ": " << log[0];
    }

    // A token the peer did not issue, and an upload signed with the wrong secret.
    int error = -1;
    // The keys are right here, so the signature passes and the token itself is refused, with 98.
    // The upload below has a wrong secret and is refused for its signature, with 96.
    const XmlDocPtr checked = Get(CheckTokenRequest(PeerKeys, "72157-stolen"));
    EXPECT_FALSE(ReadCheckTokenReply(checked.get(), PeerNsid, error));
    EXPECT_EQ(error, OtherServiceError);
    const auto frame = MakeFlickrUploadFrame({PeerKeys.apiKey, "wrong"}, "72157-peer-token", L"t", L"", L"a.png");
    ASSERT_TRUE(frame);
    int status = 0;
    // The whole body is sent as one text part with the photo's bytes inside, so a.png is just a
    // name and no such file is needed.
    const XmlDocPtr uploaded = Upload(*frame, {{frame->head + "PNGDATA" + frame->tail, L""}}, &status);
    // The refusal comes with status 200 and is told only in the XML, so the status alone never
    // proves an upload.
    EXPECT_EQ(status, 200);
    EXPECT_FALSE(ReadUploadReply(uploaded.get(), error));
    EXPECT_EQ(error, OtherServiceError);
    const std::vector<std::string> log = peer_.TakeLog();
    // The loop took its own entries row by row, so only these two requests are left.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("flickr-error-98"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("flickr-error-96"), std::string::npos) << log[1];
}

}  // namespace
