// The Flickr client against the loopback peer, which checks every signature and token as the
// service does: a stored token signs in, the photo sets are listed with the right to make new
// ones, photos go to a chosen set or make a prepared one; a token the service did not issue, a
// wrong signature and each injected fault end in failure, never in a success or a hang.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/flickr_client.h"
#include "services/md5.h"
#include "services/service_peer.h"
#include "services/service_text.h"
#include "services/service_work.h"
#include "services/worker_call.h"
#include "support/temp_folder.h"

namespace {

// The application and user the peer knows.
const FlickrKeys PeerKeys{"9a0554259914a86fb9e7eb014e4e5d52", "000005fab4534d05"};
const std::string PeerToken = "72157-peer-token";
const std::string PeerNsid = "12037949@N00";
const wchar_t* const User = L"flickr.tester@example.com";
const wchar_t* const Password = L"flickr p\u00e4ss";

class FlickrClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer_.running()) << "the loopback peer did not start";
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        peer_.SetAlbums("");
        peer_.Settle();
        ASSERT_TRUE(TempFolder::MakeFile(photo_, std::string(2500, 'f')));
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    std::unique_ptr<CFlickr> Client(FlickrKeys keys = PeerKeys) const
    {
        FlickrSettings settings;
        settings.rest = peer_.Http();
        settings.keys = std::move(keys);
        settings.photoHost = "static.peer.test";
        settings.timeouts = HttpTimeouts{5000, 5000, 5000};
        return std::make_unique<CFlickr>(std::move(settings), AccountStore(root_));
    }
    // An account stored with a token, as the web sign-in leaves it.
    UploadAccount StoredAccount(const std::string& token = PeerToken, const std::string& nsid = PeerNsid) const
    {
        UploadAccount account{static_cast<int>(ServiceType::Flickr), -1, User, Password};
        const auto client = Client();
        EXPECT_TRUE(client->SaveAccount(account));
        EXPECT_TRUE(client->SaveToken(account.number, token, nsid));
        return account;
    }
    ServicePeer& peer_ = ServicePeer::Get();
    ServiceWorker worker_{L"test flickr"};
    TempFolder folder_;
    const std::wstring photo_ = folder_.Child(L"Sea 1.jpg");
    const std::wstring root_ = L"Software\\PictovaTests\\Flickr" + std::to_wstring(GetCurrentProcessId());
};

TEST_F(FlickrClientTest, StoredTokenListsSetsAndFilesPhotos)
{
    const UploadAccount account = StoredAccount();
    peer_.SetAlbums("Trip|Default");
    peer_.TakeLog();
    const auto client = Client();
    ASSERT_EQ(CallOnWorker(worker_, [&] { return client->Login(&account); }), S_OK);
    int canCreate = -1;
    ASSERT_EQ(CallOnWorker(worker_, [&] { return client->GetPhotosets(&canCreate); }), 1);
    EXPECT_EQ(canCreate, 1);
    const std::vector<CPhotoset> sets = client->photosets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].title, L"Default");
    EXPECT_EQ(client->albumCount(), 2);

    // Into a listed set; into a prepared set, which the first photo makes; then into it again.
    client->SelectPhotoset(1);
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->UploadPhoto(photo_.c_str(), L"one"); }), 1);
    ASSERT_TRUE(client->SetNewPhotoset(L"New & \u00e4", nullptr));
    EXPECT_EQ(client->targetPhotoset()->id, L"");
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->UploadPhoto(photo_.c_str(), L"two"); }), 1);
    const std::optional<CPhotoset> made = client->targetPhotoset();
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->id.empty());
    EXPECT_EQ(made->title, L"New & \u00e4");
    EXPECT_EQ(client->albumCount(), 3);
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->UploadPhoto(photo_.c_str(), L"three"); }), 1);

    const std::string image = "image=2500:" + Md5Hex(std::string(2500, 'f'));
    const std::string madeId = WideToUtf8(made->id);
    const std::vector<std::string> log = peer_.TakeLog();
    const std::string expected[] = {
        "200 ok token-checked",
        "200 ok sets=2",
        "200 ok photo=",
        "200 ok set=" + WideToUtf8(sets[1].id) + " photo=",
        "200 ok photo=",
        "200 ok set=" + madeId + " primary=",
        "200 ok photo=",
        "200 ok set=" + madeId + " photo=",
    };
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_NE(log[i].find(expected[i]), std::string::npos) << log[i];
    EXPECT_NE(log[2].find("name=Sea%201.jpg type=image/jpeg " + image), std::string::npos) << log[2];
    EXPECT_NE(log[5].find("title=New%20%26%20%C3%A4"), std::string::npos) << log[5];
}

TEST_F(FlickrClientTest, TokensWrongSignaturesAndFaultsEndInFailure)
{
    // Log-ins that cannot work: nothing asked, or the service refuses.
    const UploadAccount stolen = StoredAccount("72157-stolen");
    const UploadAccount otherUser = StoredAccount(PeerToken, "999@N00");
    UploadAccount otherPassword = otherUser;
    otherPassword.password = L"other";
    UploadAccount picasa = otherUser;
    picasa.type = static_cast<int>(ServiceType::Picasa);
    peer_.TakeLog();
    const struct {
        const char* what;
        FlickrKeys keys;
        const UploadAccount* account;
        int result;
        const char* logged;  // null: nothing asked
    } logins[] = {
        {"no account", PeerKeys, nullptr, E_POINTER, nullptr},
        {"another service", PeerKeys, &picasa, E_INVALIDARG, nullptr},
        {"another password", PeerKeys, &otherPassword, E_FAIL, nullptr},
        {"a token not issued", PeerKeys, &stolen, E_FAIL, "flickr-error-98"},
        {"another user's token", PeerKeys, &otherUser, E_FAIL, "token-checked"},
        {"wrong secret", {PeerKeys.apiKey, "000005fab4534d06"}, &otherUser, E_FAIL, "flickr-error-96"},
    };
    for (const auto& row : logins) {
        const auto client = Client(row.keys);
        EXPECT_EQ(client->Login(row.account), row.result) << row.what;
        const std::vector<std::string> log = peer_.TakeLog();
        if (row.logged) {
            ASSERT_EQ(log.size(), 1u) << row.what;
            EXPECT_NE(log[0].find(row.logged), std::string::npos) << row.what << ": " << log[0];
        } else {
            EXPECT_TRUE(log.empty()) << row.what;
        }
    }

    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    const UploadAccount account = StoredAccount();
    const auto client = Client();
    ASSERT_EQ(client->Login(&account), S_OK);
    peer_.SetAlbums("Trip");
    ASSERT_EQ(client->GetPhotosets(nullptr), 1);
    client->SelectPhotoset(0);
    peer_.TakeLog();
    const struct {
        const char* name;
        std::function<int()> call;  // 1 success
    } calls[] = {
        {"sets", [&] { return client->GetPhotosets(nullptr); }},
        {"upload", [&] { return client->UploadPhoto(photo_.c_str(), L"t"); }},
    };
    const char* const faults[] = {"reset", "status&status=500", "malformed", "truncated", "marker", "stall&seconds=8"};
    for (const auto& call : calls) {
        for (const char* fault : faults) {
            // A stall costs its time-out: met by the upload only.
            if (std::string(fault).rfind("stall", 0) == 0 && std::string(call.name) != "upload")
                continue;
            peer_.SetFault(fault);
            EXPECT_EQ(CallOnWorker(worker_, call.call), 0) << call.name << " met " << fault;
            peer_.TakeLog();
        }
    }
    // The list that failed kept what was listed before.
    EXPECT_EQ(client->albumCount(), 1);
}

TEST_F(FlickrClientTest, RefusalsSendNothing)
{
    const auto client = Client();
    // Not signed in, or called off.
    EXPECT_EQ(client->GetPhotosets(nullptr), 0);
    EXPECT_EQ(client->UploadPhoto(photo_.c_str(), L"t"), 0);
    client->SetReady(false);
    EXPECT_EQ(client->UploadPhoto(photo_.c_str(), L"t"), CancelledStatus);
    // A prepared set with an empty title leaves no target.
    ASSERT_TRUE(client->SetNewPhotoset(L"A", L""));
    EXPECT_FALSE(client->SetNewPhotoset(L"", L""));
    EXPECT_FALSE(client->targetPhotoset());
    EXPECT_TRUE(peer_.TakeLog().empty());

    // Without a browser for the service's pages the sign-in is refused and reported once.
    const UniqueWindow notes(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                             nullptr));
    EXPECT_LT(client->Attach(notes.get(), nullptr), 0);
    EXPECT_EQ(client->SignIn(User, Password, -1), E_FAIL);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, notes.get(), ServiceNoteMessage, ServiceNoteMessage, PM_REMOVE));
    EXPECT_EQ(client->OnNotify(message.wParam, message.lParam), NavigationError);
    EXPECT_EQ(client->OnNotify(message.wParam, message.lParam), 0);
    const auto keyless = Client({PeerKeys.apiKey, ""});
    EXPECT_EQ(keyless->error(), ServiceKeyError);
}

}  // namespace
