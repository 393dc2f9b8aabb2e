// The transport against the loopback peer, over HTTP and HTTPS: bodies of every size arrive
// whole, replies become documents, and each fault the peer injects ends as a failure within
// the time-outs, never as success; a request gives up once, at its time-out; a cancel stops a
// body the service has not had whole and leaves a whole request to its answer.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "services/http_transport.h"
#include "services/md5.h"
#include "services/service_peer.h"
#include "services/service_reply.h"
#include "services/service_text.h"
#include "support/temp_folder.h"

namespace {

// Short enough for the faults, long enough for a loaded two-core machine.
const HttpTimeouts TestTimeouts{5000, 5000, 3000};

class TransportTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer_.running()) << "the loopback peer did not start";
        peer_.Settle();
    }

    ServiceEndpoint Endpoint() const { return GetParam() ? peer_.Https() : peer_.Http(); }

    HttpRequest Echo(std::vector<BodyPart> body) const
    {
        HttpRequest request;
        request.verb = L"POST";
        request.endpoint = Endpoint();
        request.path = L"/_peer/echo";
        request.body = std::move(body);
        return request;
    }

    HttpRequest Feed() const
    {
        HttpRequest request;
        request.endpoint = Endpoint();
        request.path = L"/data/feed/api/user/tester@example.com";
        request.headers = L"Authorization: GoogleLogin auth=DQAAAHoAAAB-peer-token_0123456789\r\n";
        return request;
    }

    ServicePeer& peer_ = ServicePeer::Get();
};

std::string Pattern(size_t length)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

TEST_P(TransportTest, BodiesArriveWholeInEveryPieceSize)
{
    TempFolder folder;
    const std::string fileBytes = Pattern(200000);
    ASSERT_TRUE(TempFolder::MakeFile(folder.Child(L"photo.jpg"), fileBytes));
    const struct {
        std::vector<BodyPart> body;
        std::string expected;
    } rows[] = {
        {{}, ""},
        {{{Pattern(65536), L""}}, Pattern(65536)},
        {{{Pattern(65537), L""}}, Pattern(65537)},
        {{{"head", L""}, {"", folder.Child(L"photo.jpg")}, {"tail", L""}}, "head" + fileBytes + "tail"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        int status = 0;
        const XmlDocPtr reply = HttpRequestXml(Echo(rows[i].body), TestTimeouts, &status, nullptr);
        ASSERT_EQ(status, 200) << "row " << i;
        ASSERT_TRUE(reply) << "row " << i;
        const xmlNode* echo = xmlDocGetRootElement(reply.get());
        EXPECT_EQ(NodeAttribute(echo, "length"), std::to_string(rows[i].expected.size())) << "row " << i;
        EXPECT_EQ(NodeAttribute(echo, "md5"), Md5Hex(rows[i].expected)) << "row " << i;
    }
    // A file that is gone sends nothing.
    HttpRequest missing = Echo({{"", folder.Child(L"gone.jpg")}});
    int status = 0;
    EXPECT_FALSE(HttpRequestXml(missing, TestTimeouts, &status, nullptr));
    EXPECT_EQ(status, NoReply);
    EXPECT_TRUE(peer_.TakeLog().empty());
}

TEST_P(TransportTest, RepliesAndFaultsEndAsTheyShould)
{
    peer_.SetAlbums("Trip");
    const struct {
        const char* fault;
        int status;
        const char* root;  // null: no document
    } rows[] = {
        {"", 200, "feed"},
        {"status&status=503", 503, "errors"},
        {"status&status=404", 404, "errors"},
        {"malformed", 200, nullptr},
        {"junk", 200, "feed"},
        {"marker", 200, nullptr},
        {"truncated", 200, nullptr},
        {"oversized", 200, nullptr},
    };
    for (const auto& row : rows) {
        if (*row.fault)
            peer_.SetFault(row.fault);
        int status = 0;
        const XmlDocPtr reply = HttpRequestXml(Feed(), TestTimeouts, &status, nullptr);
        EXPECT_EQ(status, row.status) << row.fault;
        ASSERT_EQ(reply != nullptr, row.root != nullptr) << row.fault;
        if (reply) {
            EXPECT_TRUE(HasLocalName(xmlDocGetRootElement(reply.get()), row.root)) << row.fault;
        }
    }
    const auto log = peer_.TakeLog();
    std::string lines;
    for (const auto& line : log)
        lines += "\n  " + line;
    EXPECT_EQ(log.size(), std::size(rows)) << "one request a row; the peer saw:" << lines;
}

TEST_P(TransportTest, BrokenConnectionsFailWithinTheTimeOuts)
{
    // Nobody listening.
    HttpRequest refused = Feed();
    refused.endpoint = peer_.Refused();
    refused.endpoint.secure = GetParam();
    int status = 0;
    EXPECT_FALSE(HttpRequestXml(refused, TestTimeouts, &status, nullptr));
    EXPECT_EQ(status, NoReply);

    // A reply that never comes ends with the receive time-out.
    peer_.SetFault("stall&seconds=20");
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(HttpRequestXml(Feed(), TestTimeouts, &status, nullptr));
    EXPECT_EQ(status, NoReply);
    EXPECT_LT(GetTickCount64() - start, 15000u);

    // A connection reset while the body is sent.
    peer_.SetFault("reset");
    HttpRequest upload = Echo({{Pattern(8 << 20), L""}});
    upload.path = L"/data/feed/api/user/tester@example.com/albumid/default";
    const HttpReply reset = HttpExchange(upload, TestTimeouts, nullptr);
    EXPECT_NE(reset.status, 200);
    EXPECT_NE(reset.status, CancelledStatus);
    EXPECT_FALSE(reset.complete && reset.status >= 200 && reset.status < 300) << reset.status;
}

TEST_P(TransportTest, RequestsGiveUpOnceAndUseARepliesInTime)
{
    peer_.SetAlbums("Trip");
    const struct {
        int delaySeconds;
        int status;
        const char* logged;
    } rows[] = {
        {1, 200, " 200 ok "},   // inside the 3 s time-out: the reply is used
        {6, NoReply, "client-gone"},  // after it: the client gave up at 3 s, not at a second wait
    };
    for (const auto& row : rows) {
        peer_.SetFault("delay&seconds=" + std::to_string(row.delaySeconds));
        int status = 0;
        const XmlDocPtr reply = HttpRequestXml(Feed(), TestTimeouts, &status, nullptr);
        EXPECT_EQ(status, row.status) << row.delaySeconds;
        EXPECT_EQ(reply != nullptr, row.status == 200) << row.delaySeconds;
        EXPECT_TRUE(peer_.WaitForLine(row.logged, 20000)) << row.delaySeconds;
        peer_.TakeLog();
    }
}

TEST_P(TransportTest, CancelStopsOnlyWhatDidNotReachTheServiceWhole)
{
    // Cancelled before it starts: the peer never sees it. (A line an earlier test's stalled
    // request logs late may come meanwhile, so the log is searched for this request.)
    CancelToken cancel;
    cancel.Cancel();
    int status = 0;
    HttpRequest early = Feed();
    early.path += L"?cancelled-before-start";
    EXPECT_FALSE(HttpRequestXml(early, TestTimeouts, &status, &cancel));
    EXPECT_EQ(status, CancelledStatus);
    for (const std::string& line : peer_.TakeLog())
        EXPECT_EQ(line.find("cancelled-before-start"), std::string::npos) << line;

    // Raised from another thread while the peer is slow to read: a body too large for the
    // connection's buffers stops before its next piece; a small one has gone whole, and the
    // service's answer (its refusal of a body that is no photo) is what the call reports.
    const struct {
        size_t bodyBytes;
        int status;
        bool sentWhole;
    } rows[] = {
        {2000, 400, true},
        {8u << 20, CancelledStatus, false},
    };
    for (const auto& row : rows) {
        cancel.Reset();
        peer_.SetFault("slowread&seconds=3");
        HttpRequest upload = Feed();
        upload.verb = L"POST";
        upload.path += L"/albumid/default";
        upload.body = {{Pattern(row.bodyBytes), L""}};
        std::thread canceller([this, &cancel] {
            peer_.WaitForLine("slow-reading", 20000);
            cancel.Cancel();
        });
        const HttpReply reply = HttpExchange(upload, HttpTimeouts{5000, 8000, 8000}, &cancel);
        canceller.join();
        EXPECT_EQ(reply.status, row.status) << row.bodyBytes;
        EXPECT_EQ(reply.sentWhole, row.sentWhole) << row.bodyBytes;
        if (row.sentWhole) {
            EXPECT_TRUE(peer_.WaitForLine(" 400 content-type", 20000));
        }
        peer_.TakeLog();
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, TransportTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Https" : "Http"; });

}  // namespace
