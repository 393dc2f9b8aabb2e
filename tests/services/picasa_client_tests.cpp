// The Picasa client against the loopback peer, with its data API over HTTP and over HTTPS
// (sign-in is HTTPS only): sign-in outcomes, stored log-in, album lists, album creation and
// uploads, each checked against what the peer logged; and its pure rules as tables.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "services/md5.h"
#include "services/picasa_client.h"
#include "services/service_settings.h"
#include "services/service_peer.h"
#include "services/service_text.h"
#include "services/service_work.h"
#include "support/temp_folder.h"

namespace {

const wchar_t* const User = L"tester@example.com";
const wchar_t* const Password = L"right p\u00e4ss&word";

TEST(PicasaProtocol, ReadsTheSignInReplyLineByLine)
{
    const struct {
        std::string reply;
        const char* token;  // null: no token
    } rows[] = {
        {"SID=s\nLSID=l\nAuth=tok-1_A\n", "tok-1_A"},
        {"SID=xAuth=wrong\r\nAuth=right\r\n", "right"},  // "Auth" inside another value is not the line
        {"Auth=abc", "abc"},
        {"SID=s\nLSID=l\n", nullptr},
        {"Auth=\n", nullptr},
        {"Auth=a b\n", nullptr},
        {"Auth=a\rInjected: x\n", nullptr},
    };
    for (const auto& row : rows) {
        const auto token = ParseClientLoginReply(row.reply);
        ASSERT_EQ(token.has_value(), row.token != nullptr) << row.reply;
        if (token) {
            EXPECT_EQ(*token, row.token) << row.reply;
        }
    }
    // The credentials go in the form body; the path carries no query.
    EXPECT_STREQ(ClientLoginPath, "/accounts/ClientLogin");
    EXPECT_EQ(ClientLoginBody(L"a b@c.d", L"p&\u00e4", "Jjql-IqwzP-6.8"),
              "accountType=HOSTED_OR_GOOGLE&Email=a+b%40c%2ed&Passwd=p%26%c3%a4&service=lh2&source=Jjql-IqwzP-6.8");
}

TEST(PicasaProtocol, PhotoNamesAndFeeds)
{
    const struct {
        const wchar_t* path;
        int result;
        const wchar_t* extension;
    } rows[] = {
        {L"C:\\p\\photo.jpg", 0, L"jpg"},  {L"C:\\p\\PHOTO.JPEG", 0, L"JPEG"}, {L"C:\\p\\a.png", 0, L"png"},
        {L"C:\\p\\photo.tif", -5, L""},     {L"C:\\p\\noext", -3, L""},         {L"C:\\a.b\\noext", -3, L""},
    };
    for (const auto& row : rows) {
        std::wstring extension;
        EXPECT_EQ(PhotoExtension(row.path, extension), row.result) << row.path;
        if (row.result == 0) {
            EXPECT_EQ(extension, row.extension) << row.path;
        }
    }
    EXPECT_EQ(MakeTimestamp(1000), L"44200000");

    const std::string feed =
        "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:g='x/photos/2007'>"
        "<entry><id>http://h/data/entry/api/user/u/albumid/123</id><title>A &amp; B</title>"
        "<g:access>public</g:access><g:group><g:keywords>k</g:keywords><g:thumbnail url='http://t/1.jpg'/></g:group>"
        "</entry><entry><title>no id</title></entry><entry><id>9</id><g:id>77</g:id><title>second</title></entry>"
        "</feed>";
    const XmlDocPtr document = ParseServiceReply(feed, "peer");
    const auto albums = ParseAlbumFeed(document.get());
    ASSERT_TRUE(albums);
    ASSERT_EQ(albums->size(), 3u);  // an entry without an id keeps its record
    EXPECT_EQ((*albums)[0].id, L"123");
    EXPECT_EQ((*albums)[0].title, L"A & B");
    EXPECT_EQ((*albums)[0].access, L"public");
    EXPECT_EQ((*albums)[0].keywords, L"k");
    EXPECT_EQ((*albums)[0].thumbnailUrl, "http://t/1.jpg");
    EXPECT_EQ((*albums)[1].id, L"");
    EXPECT_EQ((*albums)[1].title, L"no id");
    EXPECT_EQ((*albums)[2].id, L"77");  // the last id wins
    const XmlDocPtr notFeed = ParseServiceReply("<entry><id>1</id></entry>", "peer");
    EXPECT_FALSE(ParseAlbumFeed(notFeed.get()));
    EXPECT_EQ(ParseCreatedAlbumId(notFeed.get()), std::wstring(L"1"));
}

// A message-only window that receives the service notes.
class NoteWindow {
public:
    NoteWindow() : window_(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                           nullptr)) {}
    HWND get() const { return window_.get(); }
    // The next note, waited for up to ms; kind 0 when none came.
    std::pair<WPARAM, LPARAM> Next(DWORD ms) const
    {
        const ULONGLONG end = GetTickCount64() + ms;
        MSG message;
        while (GetTickCount64() < end) {
            if (PeekMessageW(&message, window_.get(), ServiceNoteMessage, ServiceNoteMessage, PM_REMOVE))
                return {message.wParam, message.lParam};
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
        }
        return {0, 0};
    }

private:
    UniqueWindow window_;
};

class PicasaTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer_.running()) << "the loopback peer did not start";
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        peer_.SetAlbums("");
        peer_.Settle();
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    PicasaSettings Settings(ServiceEndpoint auth) const
    {
        return PicasaSettings{auth, GetParam() ? peer_.Https() : peer_.Http(), "Jjql-IqwzP-6.8",
                              HttpTimeouts{5000, 5000, 5000}};
    }
    CPicasa Client() const { return CPicasa(Settings(peer_.Https()), AccountStore(root_)); }

    // Signs in and returns what OnNotify made of the note.
    int SignIn(CPicasa& client, const wchar_t* user, const wchar_t* password, int account) const
    {
        client.Attach(notes_.get(), nullptr);
        client.SignIn(user, password, account);
        const auto note = notes_.Next(20000);
        EXPECT_EQ(note.first, NotePageOrResult);
        EXPECT_TRUE(note.second == 4 || note.second == 5) << note.second;
        return client.OnNotify(note.first, note.second);
    }

    ServicePeer& peer_ = ServicePeer::Get();
    NoteWindow notes_;
    const std::wstring root_ = L"Software\\PictovaTests\\Picasa" + std::to_wstring(GetCurrentProcessId());
};

TEST_P(PicasaTest, SignInOutcomes)
{
    const struct {
        const wchar_t* user;
        const wchar_t* password;
        bool refused;  // the sign-in endpoint listens on no port
        int result;
        const char* logged;  // the verdict the peer logged; null: nothing reached it
    } rows[] = {
        {User, Password, false, 2, "200 ok signed-in"},
        {User, L"wrong", false, WrongCredentialsError, "403 ok bad-password"},
        // Every refusal of the sign-in (403) is the credentials error, whatever its reason.
        {L"captcha@example.com", L"x", false, WrongCredentialsError, "403 ok captcha"},
        {User, Password, true, NoConnectionError, nullptr},
        {User, L"", false, WrongCredentialsError, nullptr},
    };
    for (const auto& row : rows) {
        ServiceEndpoint auth = peer_.Https();
        if (row.refused)
            auth.port = peer_.Refused().port;
        CPicasa client(Settings(auth), AccountStore(root_));
        EXPECT_EQ(SignIn(client, row.user, row.password, -1), row.result) << row.user << " refused " << row.refused;
        client.Close();
        const std::vector<std::string> log = peer_.TakeLog();
        if (row.logged) {
            ASSERT_EQ(log.size(), 1u) << row.user;
            EXPECT_NE(log[0].find(row.logged), std::string::npos) << log[0];
            // The peer logs the request's target: the credentials are not in it.
            EXPECT_EQ(log[0].rfind("POST /accounts/ClientLogin ", 0), 0u) << log[0];
            EXPECT_EQ(log[0].find("Passwd"), std::string::npos) << log[0];
        } else {
            EXPECT_TRUE(log.empty()) << row.user;
        }
    }
}

// Close cancels and returns without waiting for a sign-in the service holds: the client goes at
// once, and the sign-in ends alone (within its time-out) and still posts its note.
TEST_P(PicasaTest, CloseLeavesAStalledSignInToEndAlone)
{
    peer_.SetFault("stall&seconds=3");
    {
        CPicasa client = Client();
        client.Attach(notes_.get(), nullptr);
        ASSERT_EQ(client.SignIn(User, Password, -1), 0);
        ASSERT_TRUE(peer_.WaitForLine("stalling", 20000));
        client.Close();
    }
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, notes_.get(), ServiceNoteMessage, ServiceNoteMessage, PM_NOREMOVE))
        << "the client was closed and destroyed before the sign-in ended";
    const auto note = notes_.Next(20000);
    EXPECT_EQ(note.first, NotePageOrResult);
    EXPECT_EQ(note.second, 5);
    EXPECT_TRUE(peer_.WaitForLine("stall fault", 20000));
}

TEST_P(PicasaTest, SignsInAgainAfterAFailure)
{
    CPicasa client = Client();
    EXPECT_EQ(SignIn(client, User, L"wrong", -1), WrongCredentialsError);
    EXPECT_EQ(SignIn(client, User, Password, -1), 2);
    EXPECT_TRUE(client.HasToken());
    EXPECT_EQ(peer_.TakeLog().size(), 2u);
}

TEST_P(PicasaTest, StoredAccountsSignInWithTheirSession)
{
    UploadAccount account{static_cast<int>(ServiceType::Picasa), -1, User, Password};
    {
        CPicasa client = Client();
        ASSERT_TRUE(client.SaveAccount(account));
        ASSERT_EQ(SignIn(client, User, Password, account.number), 2);
    }
    CPicasa stored = Client();
    EXPECT_EQ(stored.Login(&account), S_OK);
    UploadAccount changed = account;
    changed.password = L"other";
    CPicasa mismatch = Client();
    EXPECT_EQ(mismatch.Login(&changed), E_FAIL);
    UploadAccount flickr = account;
    flickr.type = static_cast<int>(ServiceType::Flickr);
    EXPECT_EQ(mismatch.Login(&flickr), E_INVALIDARG);
    EXPECT_EQ(mismatch.Login(nullptr), E_POINTER);
    const std::vector<std::string> log = peer_.TakeLog();
    ASSERT_EQ(log.size(), 2u);  // the sign-in, then the stored log-in's album list; nothing for the others
    EXPECT_EQ(log[1].rfind("GET /data/feed/api/user/tester@example.com 200 ok", 0), 0u) << log[1];
}

TEST_P(PicasaTest, ListsAndCreatesAlbums)
{
    CPicasa client = Client();
    ASSERT_EQ(SignIn(client, User, Password, -1), 2);
    const struct {
        const char* names;
        std::vector<std::wstring> titles;
    } rows[] = {
        {"", {}},
        {"Trip", {L"Trip"}},
        {"One|Two|Three|Four", {L"One", L"Two", L"Three", L"Four"}},
        {"a<b>&c \xc3\xa4", {L"a<b>&c \u00e4"}},
    };
    for (const auto& row : rows) {
        peer_.SetAlbums(row.names);
        ASSERT_EQ(client.GetAlbums(), 1) << row.names;
        std::vector<std::wstring> titles;
        for (const CPicasaAlbum& album : client.albums())
            titles.push_back(album.title);
        EXPECT_EQ(titles, row.titles) << row.names;
    }
    ASSERT_EQ(client.CreateAlbum(L"T&<x>", nullptr, nullptr, nullptr, 1, false), 201);
    ASSERT_EQ(client.targetAlbum(), client.albumCount() - 1);
    EXPECT_EQ(client.albums().back().title, L"T&<x>");
    EXPECT_FALSE(client.albums().back().id.empty());

    // A list that fails keeps what was listed before.
    peer_.SetFault("malformed");
    EXPECT_EQ(client.GetAlbums(), 0);
    EXPECT_EQ(client.albumCount(), 2);

    const std::vector<std::string> log = peer_.TakeLog();
    ASSERT_EQ(log.size(), 1 + std::size(rows) + 2);
    EXPECT_NE(log[1 + std::size(rows)].find("201 ok album=1"), std::string::npos);
    EXPECT_NE(log[1 + std::size(rows)].find("access=public commenting=false title=T%26%3Cx%3E"), std::string::npos)
        << log[1 + std::size(rows)];
}

TEST_P(PicasaTest, UploadsPhotosWholeAndReportsFailures)
{
    TempFolder folder;
    std::vector<std::wstring> photos;
    std::vector<std::string> digests;
    for (int i = 0; i < 20; ++i) {
        std::string bytes(1000 + i * 7919, '\0');
        for (size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = static_cast<char>((b * (i + 3)) >> 2);
        photos.push_back(folder.Child(L"photo" + std::to_wstring(i) + (i % 2 ? L".JPG" : L".jpg")));
        ASSERT_TRUE(TempFolder::MakeFile(photos.back(), bytes));
        digests.push_back(std::to_string(bytes.size()) + ":" + Md5Hex(bytes));
    }
    CPicasa client = Client();
    ASSERT_EQ(SignIn(client, User, Password, -1), 2);
    peer_.TakeLog();

    // One photo to the service's default album, then twenty to a new one.
    EXPECT_EQ(client.UploadPhoto(photos[0].c_str(), L"photo0.jpg", L"photo0.jpg"), 201);
    ASSERT_EQ(client.CreateAlbum(L"Twenty", L"", L"", L"", 1, false), 201);
    for (size_t i = 0; i < photos.size(); ++i)
        EXPECT_EQ(client.UploadPhoto(photos[i].c_str(), L"p", L"p"), 201) << i;
    std::vector<std::string> log = peer_.TakeLog();
    ASSERT_EQ(log.size(), 22u);
    EXPECT_NE(log[0].find("/albumid/default 201 ok album=default type=jpg image=" + digests[0]), std::string::npos)
        << log[0];
    for (size_t i = 0; i < photos.size(); ++i)
        EXPECT_NE(log[2 + i].find(std::string(" type=") + (i % 2 ? "JPG" : "jpg") + " image=" + digests[i]),
                  std::string::npos)
            << log[2 + i];

    // Refused before anything is sent.
    const std::wstring tif = folder.Child(L"scan.tif");
    TempFolder::MakeFile(tif, "x");
    EXPECT_EQ(client.UploadPhoto(tif.c_str(), L"t", nullptr), -5);
    EXPECT_EQ(client.UploadPhoto(folder.Child(L"noext").c_str(), L"t", nullptr), -3);
    EXPECT_EQ(client.UploadPhoto(folder.Child(L"gone.jpg").c_str(), L"t", nullptr), -1);
    EXPECT_EQ(client.UploadPhoto(photos[0].c_str(), nullptr, nullptr), -7);
    EXPECT_TRUE(peer_.TakeLog().empty());

    // The service's failures come back as they are, never as stored.
    peer_.SetFault("status&status=500");
    EXPECT_EQ(client.UploadPhoto(photos[1].c_str(), L"p", L"p"), 500);
    peer_.SetFault("reset");
    EXPECT_NE(client.UploadPhoto(photos[19].c_str(), L"p", L"p"), 201);
    EXPECT_EQ(peer_.TakeLog().size(), 2u);

    // A cancel with nothing in flight ends no later run; once the upload is called off
    // (not ready), nothing more is sent.
    client.Cancel();
    EXPECT_EQ(client.GetAlbums(), 1);
    EXPECT_EQ(client.UploadPhoto(photos[2].c_str(), L"p", L"p"), 201);
    EXPECT_EQ(peer_.TakeLog().size(), 2u);
    client.Cancel();
    client.SetReady(false);
    EXPECT_EQ(client.UploadPhoto(photos[2].c_str(), L"p", L"p"), CancelledStatus);
    EXPECT_TRUE(peer_.TakeLog().empty());
}

TEST_P(PicasaTest, AlbumEntriesWithoutAnIdKeepTheirRecord)
{
    CPicasa client = Client();
    ASSERT_EQ(SignIn(client, User, Password, -1), 2);
    peer_.SetAlbums("One|Blank|Three", 1);
    ASSERT_EQ(client.GetAlbums(), 1);
    const std::vector<CPicasaAlbum> albums = client.albums();
    ASSERT_EQ(albums.size(), 3u);
    EXPECT_EQ(client.albumCount(), 3);
    EXPECT_EQ(albums[1].title, L"Blank");
    EXPECT_EQ(albums[1].id, L"");
    EXPECT_EQ(albums[2].id, L"2002");
}

// A photo the connection's buffers take whole at once, and one far too large for them, which a
// peer slow to read holds in the middle of its body.
struct SlowReadPhotos {
    TempFolder folder;
    const std::wstring small = folder.Child(L"small.jpg");
    const std::wstring large = folder.Child(L"large.jpg");
    const bool made = TempFolder::MakeFile(small, std::string(5000, 's')) &&
                      TempFolder::MakeFile(large, std::string(8u << 20, 'l'));
};

// A cancel raised while the peer is slow to read reports "aborted" only for a request that did
// not reach the service whole; one that did is left to its answer, which is what the call
// reports. Each call starts clean, whatever the one before met.
TEST_P(PicasaTest, CancelAbortsOnlyWhatTheServiceDidNotGetWhole)
{
    const SlowReadPhotos photos;
    ASSERT_TRUE(photos.made);
    CPicasa client = Client();
    ASSERT_EQ(SignIn(client, User, Password, -1), 2);
    peer_.TakeLog();

    const struct {
        const char* what;
        bool cancel;  // raised while the peer waits before reading the body
        std::function<int()> call;
        int result;
        const char* stored;  // what the peer logged when it stored; null: nothing stored
    } rows[] = {
        {"album", true, [&] { return client.CreateAlbum(L"Slow", nullptr, nullptr, nullptr, 1, false); }, 201,
         "201 ok album="},
        {"small photo", true, [&] { return client.UploadPhoto(photos.small.c_str(), L"s", L"s"); }, 201,
         "201 ok album="},
        {"large photo", true, [&] { return client.UploadPhoto(photos.large.c_str(), L"l", L"l"); }, CancelledStatus,
         nullptr},
        {"next photo", false, [&] { return client.UploadPhoto(photos.small.c_str(), L"s", L"s"); }, 201,
         "201 ok album="},
    };
    for (const auto& row : rows) {
        std::thread canceller;
        if (row.cancel) {
            peer_.SetFault("slowread&seconds=3");
            canceller = std::thread([this, &client] {
                peer_.WaitForLine("slow-reading", 20000);
                client.Cancel();
            });
        }
        EXPECT_EQ(row.call(), row.result) << row.what;
        if (canceller.joinable())
            canceller.join();
        if (row.stored) {
            EXPECT_TRUE(peer_.WaitForLine(row.stored, 20000)) << row.what;
        } else {
            for (const std::string& line : peer_.TakeLog())
                EXPECT_EQ(line.find(" 201 "), std::string::npos) << row.what << ": " << line;
        }
        peer_.TakeLog();
    }
    EXPECT_EQ(client.albums().back().title, L"Slow");
    EXPECT_EQ(client.targetAlbum(), client.albumCount() - 1);
}

// Uploads as the upload runs them, as jobs on a service worker: the worker's cancel and the
// client's both reach the photo in flight, and end that job only; the next job starts clean.
TEST_P(PicasaTest, UploadJobsEndByEitherCancelAndTheNextStartsClean)
{
    const SlowReadPhotos photos;
    ASSERT_TRUE(photos.made);
    CPicasa client = Client();
    ASSERT_EQ(SignIn(client, User, Password, -1), 2);
    ServiceWorker worker(L"test upload");
    const struct {
        const char* who;
        std::function<void()> cancel;
    } rows[] = {
        {"the worker's owner", [&worker] { worker.Cancel(); }},
        {"the client", [&client] { client.Cancel(); }},
    };
    for (const auto& row : rows) {
        peer_.TakeLog();
        peer_.SetFault("slowread&seconds=3");
        // Two photos in one job: the cancel ends the job, the second photo is not sent.
        auto results = std::make_shared<std::vector<int>>();
        const UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(worker.Post([&, results, event = done.get()](CancelToken&) {
            results->push_back(client.UploadPhoto(photos.large.c_str(), L"l", L"l"));
            results->push_back(client.UploadPhoto(photos.small.c_str(), L"s", L"s"));
            SetEvent(event);
        }));
        ASSERT_TRUE(peer_.WaitForLine("slow-reading", 20000)) << row.who;
        row.cancel();
        ASSERT_EQ(WaitForSingleObject(done.get(), 30000), WAIT_OBJECT_0) << row.who;
        EXPECT_EQ(*results, (std::vector<int>{CancelledStatus, CancelledStatus})) << row.who;

        const UniqueHandle next(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        int status = 0;
        ASSERT_TRUE(worker.Post([&, event = next.get()](CancelToken&) {
            status = client.UploadPhoto(photos.small.c_str(), L"s", L"s");
            SetEvent(event);
        }));
        ASSERT_EQ(WaitForSingleObject(next.get(), 30000), WAIT_OBJECT_0) << row.who;
        EXPECT_EQ(status, 201) << row.who;
    }
}

INSTANTIATE_TEST_SUITE_P(DataApi, PicasaTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Https" : "Http"; });

}  // namespace

namespace {

TEST(ServiceConfig, ReadsEndpointUrls)
{
    const struct {
        const wchar_t* url;
        bool valid;
        const wchar_t* host;
        INTERNET_PORT port;
        bool secure;
    } rows[] = {
        {L"https://www.example.com", true, L"www.example.com", 443, true},
        {L"http://data.example.com", true, L"data.example.com", 80, false},
        {L"http://127.0.0.1:8080", true, L"127.0.0.1", 8080, false},
        {L"ftp://host", false, L"", 0, false},
        {L"https://", false, L"", 0, false},
        {L"https://host:0", false, L"", 0, false},
        {L"https://host:70000", false, L"", 0, false},
        {L"https://host/path", false, L"", 0, false},
        {L"https://user@host", false, L"", 0, false},
    };
    for (const auto& row : rows) {
        const auto endpoint = ParseEndpointUrl(row.url);
        ASSERT_EQ(endpoint.has_value(), row.valid) << row.url;
        if (endpoint) {
            EXPECT_EQ(endpoint->host, row.host) << row.url;
            EXPECT_EQ(endpoint->port, row.port) << row.url;
            EXPECT_EQ(endpoint->secure, row.secure) << row.url;
        }
    }
}

}  // namespace
