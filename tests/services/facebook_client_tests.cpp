// The Facebook client against the loopback peer, which checks every signature, query order and
// call id as the service does: a stored session signs in, lists and creates albums, checks the
// upload permission and uploads photos on a service worker; an expired session, a wrong
// signature and each injected fault end in failure, never in a success or a hang.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/facebook_client.h"
#include "services/md5.h"
#include "services/service_peer.h"
#include "services/service_settings.h"
#include "services/service_work.h"
#include "services/worker_call.h"
#include "support/temp_folder.h"

namespace {

// The application the peer knows.
const FacebookKeys PeerKeys{"b6e1b2e8c0aa4b5c9d3e0f4a7c2d9e11", "4f1c0e9d8b7a6f5e", "1.0"};
const wchar_t* const User = L"fb.tester@example.com";
// The letter outside ASCII makes the stored password depend on a correct round trip through the
// account store.
const wchar_t* const Password = L"fb p\u00e4ss";

// A message-only window that receives the service notes.
class NoteWindow {
public:
    // STATIC is a window class Windows provides, so none has to be registered. A child of
    // HWND_MESSAGE is never shown and gets no broadcasts.
    NoteWindow() : window_(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                           nullptr)) {}
    HWND get() const { return window_.get(); }
    // The note waiting, if any: kind 0 when none.
    std::pair<WPARAM, LPARAM> Take() const
    {
        // PeekMessageW does not wait, so a note must already be posted when this is called. The
        // equal lower and upper bounds leave other messages in the queue. Call it on the thread
        // that made the window, as a queue belongs to its thread.
        MSG message;
        if (PeekMessageW(&message, window_.get(), ServiceNoteMessage, ServiceNoteMessage, PM_REMOVE))
            return {message.wParam, message.lParam};
        return {0, 0};
    }

private:
    UniqueWindow window_;
};

class FacebookTest : public ::testing::Test {
protected:
    // The peer is shared by the tests, so what one of them set, such as a refused permission, has
    // to be put back before the next. A fatal failure here makes GoogleTest skip the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(peer_.running()) << "the loopback peer did not start";
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        peer_.SetAlbums("");
        peer_.SetFacebookPermission(true);
        peer_.Settle();
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    // The three time-outs of 5000 ms are what the stalls in the tests are measured against: a
    // stall of 8 seconds outlasts them.
    FacebookSettings Settings(FacebookKeys keys = PeerKeys) const
    {
        FacebookSettings settings;
        settings.rest = peer_.Http();
        settings.keys = std::move(keys);
        settings.timeouts = HttpTimeouts{5000, 5000, 5000};
        return settings;
    }
    // Each call gives a fresh client on the same registry key. Two clients therefore share only
    // what was stored there, which is how the tests show that a log-in works from the stored
    // session.
    std::unique_ptr<CFaceBook> Client(FacebookKeys keys = PeerKeys) const
    {
        return std::make_unique<CFaceBook>(Settings(std::move(keys)), AccountStore(root_));
    }
    // An account stored with the session the peer grants, as the web sign-in leaves it.
    UploadAccount StoredAccount() const
    {
        // The order matters: saving the account gives it the number that SaveSession stores the
        // session under, and the token has to exist before a session is asked for. The checks are
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        UploadAccount account{static_cast<int>(ServiceType::Facebook), -1, User, Password};
        const auto client = Client();
        EXPECT_TRUE(client->SaveAccount(account));
        EXPECT_TRUE(client->CreateToken());
        EXPECT_TRUE(client->GetSession());
        EXPECT_TRUE(client->SaveSession(account.number));
        return account;
    }

    ServicePeer& peer_ = ServicePeer::Get();
    ServiceWorker worker_{L"test facebook"};
    const std::wstring root_ = L"Software\\PictovaTests\\Facebook" + std::to_wstring(GetCurrentProcessId());
};

TEST_F(FacebookTest, StoredSessionListsCreatesChecksAndUploads)
{
    TempFolder folder;
    std::vector<std::wstring> photos;
    std::vector<std::string> digests;
    for (int i = 0; i < 3; ++i) {
        // The photos are 2000, 9919 and 17838 bytes long and differ in content, so a length and
        // digest in the log tell which one arrived. The bytes include nuls, which would cut short
        // a body handled as C text.
        std::string bytes(2000 + i * 7919, '\0');
        for (size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = static_cast<char>((b * (i + 3)) >> 2);
        photos.push_back(folder.Child(L"photo " + std::to_wstring(i) + L".jpg"));
        ASSERT_TRUE(TempFolder::MakeFile(photos.back(), bytes));
        // The same form as the image= field in the peer's log, length and MD5 joined by a colon,
        // so the two can be compared as text.
        digests.push_back(std::to_string(bytes.size()) + ":" + Md5Hex(bytes));
    }
    const UploadAccount account = StoredAccount();
    // Set before the log-in, which already fetches the album list. The log is emptied after that,
    // because StoredAccount's own requests would otherwise come first in it.
    peer_.SetAlbums("Trip|Default");
    peer_.TakeLog();

    const auto client = Client();
    ASSERT_EQ(CallOnWorker(worker_, [&] { return client->Login(&account); }), S_OK);
    const std::vector<FacebookAlbum> albums = client->albums();
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums[1].name, "Default");
    EXPECT_EQ(client->albumCount(), 2);
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->HasAppPermission(FacebookUploadPermission) ? 1 : 0; }), 1);

    // One photo to the service's own album, one to a list album, one to a new album.
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->UploadPhoto(photos[0].c_str(), L""); }), 1);
    // The index counts from 0 in the list the log-in fetched, so 1 is "Default". The choice is
    // kept in the client and used by the uploads that follow.
    client->SelectAlbum(1);
    EXPECT_EQ(client->uploadAlbumId(), albums[1].aid);
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->UploadPhoto(photos[1].c_str(), L"Sea & sky"); }), 1);
    ASSERT_EQ(CallOnWorker(worker_, [&] { return client->CreateAlbum(L"New & \u00e4", nullptr, nullptr) ? 1 : 0; }), 1);
    // CreateAlbum makes the new album the upload target, so the third photo goes there without
    // another SelectAlbum.
    const std::string created = client->uploadAlbumId();
    EXPECT_FALSE(created.empty());
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->UploadPhoto(photos[2].c_str(), nullptr); }), 1);
    EXPECT_FALSE(client->lastPhotoId().empty());

    const std::vector<std::string> log = peer_.TakeLog();
    const std::string expected[] = {
        "200 ok fb-albums=2",
        "200 ok fb-permission=1",
        "200 ok fb-photo=",
        "200 ok fb-photo=",
        "200 ok fb-album=" + created + " name=New%20%26%20%C3%A4",
        "200 ok fb-photo=",
    };
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_NE(log[i].find(expected[i]), std::string::npos) << log[i];
    // The first photo was sent before an album was chosen, and the log shows that as aid=-. The
    // name is the file's own, without its folder.
    EXPECT_NE(log[2].find(" aid=- name=photo%200.jpg image=" + digests[0]), std::string::npos) << log[2];
    EXPECT_NE(log[3].find(" aid=" + albums[1].aid + " name=photo%201.jpg image=" + digests[1]), std::string::npos)
        << log[3];
    // The caption travels form-encoded, with a space as + and the ampersand as %26. Left as it
    // was, the ampersand would end the field and cut the caption to "Sea ".
    EXPECT_NE(log[3].find("&caption=Sea+%26+sky&"), std::string::npos) << log[3];
    EXPECT_NE(log[5].find(" aid=" + created + " name=photo%202.jpg image=" + digests[2]), std::string::npos) << log[5];

    // A new list forgets the chosen list album; the album choice starts again.
    client->SelectAlbum(0);
    peer_.SetAlbums("Only");
    // GetAlbums tells three outcomes apart: 1 for a new list, 3 for a good reply without albums
    // and 0 for a failure.
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->GetAlbums(); }), 1);
    EXPECT_EQ(client->uploadAlbumId(), "");
    // A reply without albums keeps the list.
    peer_.SetAlbums("");
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->GetAlbums(); }), 3);
    EXPECT_EQ(client->albums().size(), 1u);
}

TEST_F(FacebookTest, StoredLogInsThatCannotWork)
{
    const UploadAccount account = StoredAccount();
    peer_.TakeLog();
    UploadAccount changed = account;
    // The log-in compares the password given with the stored one, so a changed password must not
    // be let in by the session still on record.
    changed.password = L"other";
    UploadAccount picasa = account;
    picasa.type = static_cast<int>(ServiceType::Picasa);
    UploadAccount unknown = account;
    unknown.number = 4711;
    const struct {
        const char* what;
        const UploadAccount* account;
        int result;
    } rows[] = {
        {"no account", nullptr, E_POINTER},
        {"another service", &picasa, E_INVALIDARG},
        {"another password", &changed, E_FAIL},
        {"nothing stored", &unknown, E_FAIL},
    };
    // A new client for each row keeps one refusal from affecting the next.
    for (const auto& row : rows)
        EXPECT_EQ(Client()->Login(row.account), row.result) << row.what;
    // The empty log shows that these four are turned down from the arguments and the registry
    // alone, before a request is made.
    EXPECT_TRUE(peer_.TakeLog().empty()) << "a refused log-in asked the service";

    // An expired session: the service refuses it, and the log-in fails.
    ASSERT_TRUE(WriteProtectedStrings({L"2.expired-session", L"9fb0c2d4e6a8-secret", L"600123456"}, HKEY_CURRENT_USER,
                                      AccountStore(root_).AccountKey(account.number), L"session"));
    // The account and password still match, so the log-in gets past the local checks and fails on
    // the service's answer. The single log line shows that it does not try again.
    EXPECT_EQ(Client()->Login(&account), E_FAIL);
    const std::vector<std::string> log = peer_.TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("facebook-error-102"), std::string::npos) << log[0];
}

TEST_F(FacebookTest, WrongSignaturesAndFaultsEndInFailure)
{
    const UploadAccount account = StoredAccount();
    TempFolder folder;
    const std::wstring photo = folder.Child(L"p.jpg");
    ASSERT_TRUE(TempFolder::MakeFile(photo, std::string(3000, 'p')));
    // Logged in once and used to the end of the test. It keeps its session in memory, so replacing
    // the stored session further down does not touch it.
    const auto client = Client();
    ASSERT_EQ(client->Login(&account), S_OK);
    peer_.TakeLog();

    // Brings calls with different results to one form, so that each can meet each fault. The bool
    // results become 1 or 0, which makes 0 the failure in all four.
    const struct {
        const char* name;
        std::function<int()> call;  // 1 success
    } calls[] = {
        {"albums", [&] { return client->GetAlbums(); }},
        {"create", [&] { return client->CreateAlbum(L"A", L"", L"") ? 1 : 0; }},
        {"permission", [&] { return client->HasAppPermission(FacebookUploadPermission) ? 1 : 0; }},
        {"upload", [&] { return client->UploadPhoto(photo.c_str(), L""); }},
    };
    // The first text is what the peer is told to do, with any parameters after an ampersand; the
    // second is what it logs once it has done so.
    const struct {
        const char* fault;
        const char* logged;
    } faults[] = {
        {"reset", "reset fault"},         {"status&status=500", "fault=status"}, {"malformed", "fault=malformed"},
        {"truncated", "fault=truncated"}, {"marker", "fault=marker"},            {"stall&seconds=8", "stalling"},
    };
    for (const auto& call : calls) {
        for (const auto& fault : faults) {
            // A stall costs its time-out: met by the upload only.
            if (std::string(fault.fault).rfind("stall", 0) == 0 && std::string(call.name) != "upload")
                continue;
            peer_.SetFault(fault.fault);
            EXPECT_EQ(CallOnWorker(worker_, call.call), 0) << call.name << " met " << fault.fault;
            // Proves that the call failed because of this fault and not for some other reason.
            // Waiting for the line also keeps it from arriving after TakeLog and being counted in
            // the next round.
            EXPECT_TRUE(peer_.WaitForLine(fault.logged, 20000)) << call.name << " met " << fault.fault;
            peer_.TakeLog();
        }
        // The reply without white space between its elements is read all the same.
        peer_.SetFault("compact");
        // Compared with 0 and not with 1, because SetUp left the peer without albums and GetAlbums
        // answers that with 3.
        EXPECT_NE(CallOnWorker(worker_, call.call), 0) << call.name << " compact";
        peer_.TakeLog();
    }

    // Signed with the wrong application secret: no token, and the service's error recorded.
    const auto wrongSecret = Client({PeerKeys.apiKey, "4f8cbb7c810c666d", PeerKeys.apiVersion});
    EXPECT_FALSE(wrongSecret->CreateToken());
    EXPECT_EQ(wrongSecret->error(), OtherServiceError);
    const auto wrongKey = Client({"c6ac34d3ec70dd8063a704a261fc8968", PeerKeys.secret, PeerKeys.apiVersion});
    EXPECT_FALSE(wrongKey->CreateToken());
    // The service's two refusals reach the caller as different errors: 104 for a bad signature
    // becomes OtherServiceError, and 101 for an unknown key becomes ServiceKeyError.
    EXPECT_EQ(wrongKey->error(), ServiceKeyError);
    // Signed with the wrong session secret: every call fails.
    ASSERT_TRUE(WriteProtectedStrings({L"2.peer-session_0123-600", L"wrong-secret", L"600123456"}, HKEY_CURRENT_USER,
                                      AccountStore(root_).AccountKey(account.number), L"session"));
    EXPECT_EQ(Client()->Login(&account), E_FAIL);
    std::vector<std::string> log = peer_.TakeLog();
    // One line each for the wrong secret, the wrong key and the wrong session secret, in that
    // order. More lines would mean that a refused call was repeated.
    ASSERT_EQ(log.size(), 3u);
    const char* const errors[] = {"facebook-error-104", "facebook-error-101", "facebook-error-104"};
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_NE(log[i].find(errors[i]), std::string::npos) << log[i];

    // The permission the application lacks.
    peer_.SetFacebookPermission(false);
    EXPECT_FALSE(client->HasAppPermission(FacebookUploadPermission));
    EXPECT_EQ(client->lastErrorText(), L"you donn't have this App extented permssion!");
}

TEST_F(FacebookTest, UploadsRefusedOrCancelledSendNothingWhole)
{
    const UploadAccount account = StoredAccount();
    TempFolder folder;
    const std::wstring large = folder.Child(L"large.jpg");
    // 8 MB, so that the upload is still under way when the cancel comes. A small body could be
    // handed to the socket buffers whole before that.
    ASSERT_TRUE(TempFolder::MakeFile(large, std::string(8u << 20, 'l')));
    const auto client = Client();
    ASSERT_EQ(client->Login(&account), S_OK);
    peer_.TakeLog();

    // A file that cannot be read: nothing sent.
    EXPECT_EQ(client->UploadPhoto(folder.Child(L"gone.jpg").c_str(), L""), 0);
    // The photo is read before anything is sent, so a missing file costs no request.
    EXPECT_TRUE(peer_.TakeLog().empty());

    // The worker's cancel reaches the body in flight.
    peer_.SetFault("slowread&seconds=3");
    // A thread of its own is needed because CallOnWorker blocks this one until the upload ends. It
    // waits for the peer to report slow reading, so the cancel meets a body in flight and not a
    // call that has yet to start.
    std::thread canceller([this] {
        peer_.WaitForLine("slow-reading", 20000);
        worker_.Cancel();
    });
    // A cancel has its own result, so a caller can tell it from the 0 of a failed upload.
    EXPECT_EQ(CallOnWorker(worker_, [&] { return client->UploadPhoto(large.c_str(), L""); }), CancelledStatus);
    // Needed before the log is read and before the thread object goes: destroying a thread that
    // was not joined ends the program.
    canceller.join();
    for (const std::string& line : peer_.TakeLog())
        EXPECT_EQ(line.find("fb-photo="), std::string::npos) << line;

    // Called off: nothing more is sent.
    client->SetReady(false);
    // The file exists and the session is good, so the result comes from SetReady(false) alone. It
    // is the same status as for a cancel in mid-upload.
    EXPECT_EQ(client->UploadPhoto(large.c_str(), L""), CancelledStatus);
    EXPECT_TRUE(peer_.TakeLog().empty());
}

// Close cancels the call in flight and returns at once; the call ends alone, as a failure.
TEST_F(FacebookTest, CloseNeverWaits)
{
    const UploadAccount account = StoredAccount();
    // Shared with the job posted below, which holds its own reference, so the client lives until
    // the call has ended even if the test leaves first. The result is shared for the same reason.
    auto client = std::shared_ptr<CFaceBook>(Client());
    ASSERT_EQ(client->Login(&account), S_OK);
    peer_.SetFault("stall&seconds=30");
    // Starts at -1, a value that marks a call not finished, so the 0 checked at the end must have
    // come from GetAlbums.
    auto result = std::make_shared<int>(-1);
    const UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(worker_.Post([client, result, event = done.get()](CancelToken&) {
        *result = client->GetAlbums();
        SetEvent(event);
    }));
    // Close has to meet a call that is waiting for its reply. Without this wait it could run
    // before the worker had started the request.
    ASSERT_TRUE(peer_.WaitForLine("stalling", 20000));
    client->Close();
    // Close itself does not wait for the call, so the test waits on the event instead. The bound
    // follows from the time-outs, with 10 seconds added for a slow machine.
    EXPECT_EQ(WaitForSingleObject(done.get(), ExchangeEndBoundMs(Settings().timeouts) + 10000), WAIT_OBJECT_0);
    EXPECT_EQ(*result, 0);
}

// A sign-in that cannot reach the service's web pages (no browser), has no keys or no password
// refuses at once and says so with the failure note, and the log-in dialog reports the failure.
TEST_F(FacebookTest, SignInsThatCannotGoOnReportAFailure)
{
    NoteWindow notes;
    // signIn is what SignIn returns at once, and reported is the error that OnNotify gives once
    // the note has been received. In the last row the application key is there and only the secret
    // is missing, which already counts as no keys.
    const struct {
        const char* what;
        FacebookKeys keys;
        const wchar_t* password;
        int signIn;
        int reported;
    } rows[] = {
        {"no web sign-in", PeerKeys, Password, E_FAIL, NavigationError},
        {"empty password", PeerKeys, L"", E_INVALIDARG, WrongCredentialsError},
        {"no keys", {PeerKeys.apiKey, "", PeerKeys.apiVersion}, Password, E_FAIL, ServiceKeyError},
    };
    for (const auto& row : rows) {
        const auto client = Client(row.keys);
        // Attach fails without a browser but must still remember the window, because the failure
        // note of SignIn is sent there.
        EXPECT_LT(client->Attach(notes.get(), nullptr), 0) << row.what;
        EXPECT_EQ(client->SignIn(User, row.password, -1), row.signIn) << row.what;
        // Take does not wait, so this also checks that the note was posted before SignIn returned.
        const auto note = notes.Take();
        EXPECT_EQ(note.first, NotePageOrResult) << row.what;
        EXPECT_EQ(note.second, 5) << row.what;
        // The note itself is the same in the three cases; the reason is kept in the client until
        // OnNotify hands it out. The second call gives 0, so a repeated note cannot show the same
        // failure twice.
        EXPECT_EQ(client->OnNotify(note.first, note.second), row.reported) << row.what;
        EXPECT_EQ(client->OnNotify(note.first, note.second), 0) << row.what << ": reported once";
    }
    // None of the three attempts reached the service, not even to ask for a token.
    EXPECT_TRUE(peer_.TakeLog().empty());
}

TEST(FacebookSettings, ComeFromTheServiceSettings)
{
    ServiceSettings settings;
    // The address is text in the settings and is parsed on the way, which the port of 8080 below
    // confirms.
    settings[ServiceSetting::FacebookRest] = {SettingState::Set, false, L"http://127.0.0.1:8080"};
    settings[ServiceSetting::FacebookKey] = {SettingState::Set, false, L"k"};
    settings[ServiceSetting::FacebookSecret] = {SettingState::Set, false, L"s"};
    settings[ServiceSetting::FacebookApiVersion] = {SettingState::Set, false, L"1.0"};
    FacebookSettings read = FacebookSettingsOf(settings);
    ASSERT_TRUE(read.rest);
    EXPECT_EQ(read.rest->port, 8080);
    EXPECT_TRUE(read.keys.complete());
    // The constructor checks the keys and records the outcome, so error() is meaningful before the
    // first call. The registry key named here holds no accounts, as none is needed for that.
    EXPECT_EQ(CFaceBook(read, AccountStore(L"Software\\PictovaTests\\None")).error(), 0);
    // Clearing the setting puts it back to its default state, as if it had never been given. One
    // missing part makes the keys incomplete, and the client built from them starts with
    // ServiceKeyError.
    settings[ServiceSetting::FacebookSecret] = {};
    read = FacebookSettingsOf(settings);
    EXPECT_FALSE(read.keys.complete());
    EXPECT_EQ(CFaceBook(read, AccountStore(L"Software\\PictovaTests\\None")).error(), ServiceKeyError);
}

}  // namespace
