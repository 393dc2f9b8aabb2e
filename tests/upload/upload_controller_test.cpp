// The upload session controller end to end against the loopback photo services (Picasa,
// Facebook, Flickr) and the online-storage tool's stand-in: the real session, worker, clients,
// storage session and pop-up windows, with stand-in dialogs that note what was opened while the
// test plays what the user does in them (upload_scenarios.h, one row per scenario).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "album/photo_basket.h"
#include "app/skin_test_support.h"
#include "foundation/dialog_seams.h"
#include "foundation/image_helpers.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "services/picasa_protocol.h"
#include "services/service_text.h"
#include "services/service_peer.h"
#include "support/temp_folder.h"
#include "upload/upload_controller.h"
#include "upload/upload_scenarios.h"
#include "upload/upload_scenario_support.h"
#include "upload/upload_state.h"

namespace {

using namespace upload_scenarios;

constexpr int PhotoCount = 5;
// Only a hang waits this long: the slowest step is a sign-in the peer holds for 5 s.
constexpr DWORD HangMs = 60000;
// The storage tool's silence that fails its run: above a tool's start under a busy Wine.
constexpr wchar_t ToolQuietMs[] = L"5000";
// The storage token the tool's stand-in expects by default.
constexpr wchar_t StorageToken[] = L"5D27F1C08E4B93A6F2D0C75B18E9A43F";
// What the peer's Facebook application and user hold (service_peer.py).
const FacebookKeys PeerFacebookKeys{"b6e1b2e8c0aa4b5c9d3e0f4a7c2d9e11", "4f1c0e9d8b7a6f5e", "1.0"};
const FlickrKeys PeerFlickrKeys{"9a0554259914a86fb9e7eb014e4e5d52", "000005fab4534d05"};

// What the stand-in dialogs were asked, in order; and the one test driving them.
std::wstring Opened;
std::optional<PicasaSettings> PeerSettings;
std::optional<FacebookSettings> PeerFacebook;
std::optional<FlickrSettings> PeerFlickr;
std::optional<std::wstring> ToolMissing;  // where the storage sessions look for a tool that is not there

void Note(const std::wstring& what)
{
    if (!Opened.empty())
        Opened += L" ";
    Opened += what;
}

// A window for a stand-in dialog, destroyed by the controller like a dialog. A message-only
// window: Wine waits for a window manager (there is none) when a shown window is hidden.
HWND StandIn()
{
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

UploadDialogCalls StandInDialogs()
{
    UploadDialogCalls calls{};
    calls.createAccounts = [](HWND) {
        Note(L"accounts");
        return StandIn();
    };
    calls.reloadAccounts = [](HWND) { Note(L"reload"); };
    calls.openServiceChoice = [](HWND) {
        Note(L"services");
        return StandIn();
    };
    calls.openLogin = [](HWND, const UploadAccount& account, bool) {
        Note(account.userName.empty() ? L"login" : L"login:" + account.userName);
        return StandIn();
    };
    calls.refillLogin = [](HWND, const UploadAccount& account) { Note(L"refill:" + account.userName); };
    calls.openAlbumChoice = [](HWND, const std::vector<std::wstring>& entries, bool) {
        std::wstring joined;
        for (const std::wstring& entry : entries)
            joined += (joined.empty() ? L"" : L"|") + entry;
        Note(L"albums");
        Opened += L"\x1F" + joined;  // kept apart from the dialogs' names, read by ExpectAlbums
        return StandIn();
    };
    // The zooms end at once: the pop-ups' animations have tests of their own, and each frame of
    // one takes Wine's GDI+ a long while.
    calls.popupTimer = [](HWND, UINT_PTR, UINT) { return UINT_PTR{0}; };
    return calls;
}

int NoteMessage(const wchar_t* text, HWND, int)
{
    Note(L"message:" + (text == LoadText(TextOffline) ? std::wstring(L"133") : std::wstring(text)));
    return IDOK;
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms = HangMs)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() >= end)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, 0);
        PumpMessages();
    }
    return true;
}

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

StorageSessionConfig TestStorage(HWND notify, UINT message)
{
    StorageSessionConfig config = DefaultStorageSessionConfig(notify, message);
    if (ToolMissing)
        config.toolPath = *ToolMissing;
    config.token = StorageToken;
    config.askMs = 500;  // the stand-in ends at once when asked; only a hanging one is not asked in vain
    return config;
}

class UploadController : public SkinSuite<Backdrop> {
protected:
    void SetUp() override
    {
        SkinSuite<Backdrop>::SetUp();
        ASSERT_TRUE(peer_.running()) << "the loopback peer did not start";
        savedDialogs_ = UploadDialogs;
        savedServices_ = UploadServices;
        savedSeams_ = DialogCalls;
        UploadDialogs = StandInDialogs();
        UploadServices = {AccountStore(root_), {}, TestStorage};
        UploadServices.clients = {[] { return PeerSettings; }, [] { return PeerFacebook; }, [] { return PeerFlickr; }};
        DialogCalls.messageBox = NoteMessage;
        DialogCalls.captureScreen = [] { return CreateFilledBitmap(1024, 600, 0xFF406080); };
        // The sign-in speaks HTTPS only, the data API plain HTTP, as the peer's two ports do.
        PeerSettings = PicasaSettings{peer_.Https(), peer_.Http(), "Jjql-IqwzP-6.8", HttpTimeouts{10000, 10000, 10000}};
        PeerFacebook = FacebookSettings{peer_.Http(), PeerFacebookKeys, HttpTimeouts{10000, 10000, 10000}};
        PeerFlickr =
            FlickrSettings{peer_.Http(), PeerFlickrKeys, "static.peer.test", HttpTimeouts{10000, 10000, 10000}};
        // The tool's stand-in, set as a test of the program sets it (the program reads the seam
        // once): quick steps, its log and its scenario in files of the test's own.
        for (const auto& [name, value] :
             {std::pair<const wchar_t*, std::wstring>{L"PICTOVA_TEST_STORAGE_TOOL", STORAGE_TOOL_STUB},
              {L"PICTOVA_TEST_STORAGE_QUIET_MS", ToolQuietMs},
              {L"QIVSTUB_STEP_MS", L"10"}, {L"QIVSTUB_LOG", tool_.LogPath()},
              {L"QIVSTUB_SCENARIO_FILE", tool_.ScenarioPath()}})
            SetEnvironmentVariableW(name, value.c_str());
        for (const wchar_t* name : {L"QIVSTUB_TOKEN", L"QIVSTUB_ALBUMS", L"QIVSTUB_SCENARIO", L"QIVSTUB_ODD"})
            SetEnvironmentVariableW(name, nullptr);
    }
    void TearDown() override
    {
        EndUploadAtExit();
        PumpMessages();
        DeletePathList(&UploadPathList);
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        for (const wchar_t* name : {L"PICTOVA_TEST_NO_CONNECTION", L"PICTOVA_TEST_STORAGE_QUIET_MS",
                                    L"QIVSTUB_STEP_MS", L"QIVSTUB_LOG", L"QIVSTUB_SCENARIO_FILE"})
            SetEnvironmentVariableW(name, nullptr);
        UploadDialogs = savedDialogs_;
        UploadServices = savedServices_;
        DialogCalls = savedSeams_;
    }

    std::wstring Photo(int index) const { return photos_.Child(L"photo" + std::to_wstring(index) + L".jpg"); }

    void MakePhotos()
    {
        for (int i = 0; i < PhotoCount; ++i)
            ASSERT_TRUE(TempFolder::MakeFile(Photo(i), "photo " + std::to_string(i) + std::string(2000, 'x')));
    }

    void PickPhotos(int count)
    {
        DeletePathList(&UploadPathList);
        for (int i = 0; i < count; ++i) {
            const std::wstring path = Photo(i);
            auto* buffer = new wchar_t[MAX_PATH]{};
            std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
            UploadPathList.AddData(buffer);
        }
    }

    void PressPopup(UploadPopupKind kind, int button, const std::string& where)
    {
        UploadPopup* popup = OpenedUploadPopup(kind);
        ASSERT_TRUE(popup) << where << ": no such pop-up";
        const RECT box = PopupButtonRect(PopupMemberOf(kind).buttons, button);
        const LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        SendMessageW(popup->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(popup->window, WM_LBUTTONUP, 0, at);
    }

    void Play(const Scenario& row);

    // Where a row stands when a wait gives up: the session's state, the pop-ups and their
    // phases, and what the storage tool logged in the row.
    std::string Situation() const
    {
        std::ostringstream text;
        text << "; the session stands at " << static_cast<int>(UploadSessionState()) << "; pop-ups:";
        for (const UploadPopupKind kind : {UploadPopupKind::Connecting, UploadPopupKind::Failure,
                                           UploadPopupKind::Progress, UploadPopupKind::Finished,
                                           UploadPopupKind::DeleteConfirmation})
            if (const UploadPopup* popup = OpenedUploadPopup(kind))
                text << " " << static_cast<int>(kind) << "/" << static_cast<int>(popup->animation.phase);
        text << "; the tool logged:";
        for (const std::string& line : tool_.Lines())
            text << " [" << line << "]";
        return text.str();
    }

    ServicePeer& peer_ = ServicePeer::Get();
    const std::wstring root_ = L"Software\\PictovaTests\\Upload" + std::to_wstring(GetCurrentProcessId());
    TempFolder photos_;
    RowStorageTool tool_{photos_};
    RowPeerLog log_{peer_};
    UploadDialogCalls savedDialogs_{};
    UploadServiceSetup savedServices_{AccountStore(), {}, nullptr};
    DialogSeams savedSeams_{};
};

void UploadController::Play(const Scenario& row)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    peer_.SetAlbums(row.albums);
    peer_.SetFacebookPermission(true);
    peer_.SetSessionsExpired(false);
    log_.Begin();
    ToolMissing.reset();
    ASSERT_TRUE(tool_.Begin());
    Opened.clear();
    MakePhotos();
    int index = 0;
    for (const Step& step : row.steps) {
        std::ostringstream whereText;
        whereText << row.name << ", step " << index++;
        const std::string where = whereText.str();
        switch (step.what) {
        case Do::Fault:
            peer_.SetFault(step.peer);
            break;
        case Do::StoreAccount:
            ASSERT_TRUE(SaveRowAccount(AccountStore(root_), step.number, step.text, step.text2, step.flag)) << where;
            break;
        case Do::Start:
            PickPhotos(step.number);
            EXPECT_EQ(StartUploadSession(under_->get()), step.flag) << where;
            break;
        case Do::PickStored: {
            const std::vector<UploadAccount> accounts = AccountStore(root_).LoadAccounts();
            ASSERT_LT(static_cast<size_t>(step.number), accounts.size()) << where;
            UploadAccountPicked(accounts[static_cast<size_t>(step.number)]);
            break;
        }
        case Do::PickService:
            UploadAccountPicked(UploadAccount{step.number, -1, L"", L""});
            break;
        case Do::Login:
            UploadLoginSubmitted(step.text, step.text2, step.flag);
            break;
        case Do::AwaitPopup:
            ASSERT_TRUE(PumpUntil([&] {
                const UploadPopup* popup = OpenedUploadPopup(step.kind);
                return popup && popup->animation.phase == PopupPhase::Open;
            })) << where << ": the pop-up did not open" << Situation();
            break;
        case Do::Press:
            ASSERT_TRUE(PumpUntil([&] {
                const UploadPopup* popup = OpenedUploadPopup(step.kind);
                return popup && popup->animation.phase == PopupPhase::Open;
            })) << where << ": no open pop-up to press" << Situation();
            PressPopup(step.kind, step.number, where);
            break;
        case Do::AwaitState:
            ASSERT_TRUE(PumpUntil([&] { return UploadSessionState() == step.state; }))
                << where << ": not at " << static_cast<int>(step.state) << Situation();
            break;
        case Do::AwaitPeer:
            ASSERT_TRUE(PumpUntil([&] { return log_.Logged(step.peer); })) << where << ": the peer never saw "
                                                                            << step.peer;
            break;
        case Do::EndProgram:
            EndUploadAtExit();
            for (const DWORD id : tool_.Started()) {
                const UniqueHandle tool(OpenProcess(SYNCHRONIZE, FALSE, id));
                EXPECT_TRUE(!tool || WaitForSingleObject(tool.get(), 0) == WAIT_OBJECT_0)
                    << where << ": the storage tool " << id << " still runs";
            }
            EXPECT_EQ(UploadSessionState(), SessionState::Idle) << where;
            EXPECT_FALSE(OpenedUploadPopup(UploadPopupKind::Progress)) << where;
            // The cancelled job ends alone and lets go of the photo it was sending.
            ASSERT_TRUE(PumpUntil([&] { return TempFolder::MakeFile(Photo(0), "x"); })) << where;
            break;
        case Do::Delete: {
            const std::vector<UploadAccount> accounts = AccountStore(root_).LoadAccounts();
            ASSERT_LT(static_cast<size_t>(step.number), accounts.size()) << where;
            UploadDeletionRequested(accounts[static_cast<size_t>(step.number)].number);
            break;
        }
        case Do::ChooseAlbum:
            UploadAlbumChosen(step.number);
            break;
        case Do::NewAlbum:
            UploadAlbumCreated(step.text);
            break;
        case Do::BigPhoto:
            ASSERT_TRUE(TempFolder::MakeFile(Photo(step.number), std::string(8u << 20, 'b'))) << where;
            break;
        case Do::NoConnection:
            SetEnvironmentVariableW(L"PICTOVA_TEST_NO_CONNECTION", L"1");
            break;
        case Do::HidePhoto:
            ASSERT_TRUE(MoveFileW(Photo(step.number).c_str(), (Photo(step.number) + L".away").c_str())) << where;
            break;
        case Do::RestorePhoto:
            ASSERT_TRUE(MoveFileW((Photo(step.number) + L".away").c_str(), Photo(step.number).c_str())) << where;
            break;
        case Do::ExpectProgress:
            EXPECT_EQ(UploadProgressLine(), step.text) << where;
            break;
        case Do::ExpectStored:
            EXPECT_EQ(StoredAccounts(AccountStore(root_)), step.text) << where;
            break;
        case Do::ExpectUploads:
            EXPECT_TRUE(SentEachOnce(log_.StoredImages(), step.number)) << where;
            break;
        case Do::ExpectAlbums: {
            const size_t at = Opened.rfind(L'\x1F');
            ASSERT_NE(at, std::wstring::npos) << where << ": no album choice";
            EXPECT_EQ(Opened.substr(at + 1, Opened.find(L' ', at) - at - 1), step.text) << where;
            break;
        }
        case Do::ExpectPopupLine: {
            const UploadPopup* popup = OpenedUploadPopup(step.kind);
            ASSERT_TRUE(popup) << where;
            EXPECT_EQ(popup->secondLine, step.number ? LoadText(static_cast<UINT>(step.number)) : L"") << where;
            break;
        }
        case Do::ExpectPeer:
            EXPECT_TRUE(log_.Logged(step.peer)) << where << ": " << step.peer;
            break;
        case Do::ExpectNoPeer:
            EXPECT_FALSE(log_.Logged(step.peer)) << where << ": " << step.peer;
            break;
        case Do::LeaveLogin:
            UploadLoginLeft();
            break;
        case Do::Screenshot:
            EXPECT_TRUE(SaveScreenshot(step.text.c_str())) << where;
            break;
        case Do::Permission:
            peer_.SetFacebookPermission(step.flag);
            break;
        case Do::ExpireSessions:
            peer_.SetSessionsExpired(true);
            break;
        case Do::Tool:
            if (step.text == L"missing")
                ToolMissing = photos_.Child(L"no such tool.exe");
            else
                ASSERT_TRUE(tool_.SetScenario(Narrow(step.text))) << where;
            break;
        case Do::ExpectToolFiles:
            EXPECT_TRUE(SentEachOnce(tool_.Files(), step.number)) << where;
            break;
        case Do::ExpectTool:
            EXPECT_TRUE(tool_.Logged(Narrow(step.text))) << where << ": the tool never logged " << Narrow(step.text);
            break;
        case Do::AwaitTool:
            ASSERT_TRUE(PumpUntil([&] { return tool_.Logged(Narrow(step.text)); }))
                << where << ": the tool never logged " << Narrow(step.text) << Situation();
            break;
        case Do::ExpectDialogs: {
            std::wstring names;
            for (size_t i = 0; i < Opened.size(); ++i) {
                if (Opened[i] == L'\x1F') {
                    while (i < Opened.size() && Opened[i] != L' ')
                        ++i;
                    if (i >= Opened.size())
                        break;
                }
                names += Opened[i];
            }
            EXPECT_EQ(Narrow(names), Narrow(step.text)) << where;
            break;
        }
        }
    }
}

}  // namespace

TEST_F(UploadController, Scenarios)
{
    for (const Scenario& row : AllScenarios()) {
        Play(row);
        EndUploadAtExit();
        PumpMessages();
        DeletePathList(&UploadPathList);
        SetEnvironmentVariableW(L"PICTOVA_TEST_NO_CONNECTION", nullptr);
        if (HasFatalFailure())
            return;
    }
}

// The web sign-in a session gives its clients: the browser the setup names, and calls on the
// session's worker that hold their client until they end; no calls once the session is over.
TEST_F(UploadController, WebSignInsRunTheirCallsOnTheSessionWorker)
{
    auto made = std::make_shared<int>(0);
    UploadServices.browser = [made]() -> std::unique_ptr<SignInBrowser> {
        ++*made;
        return nullptr;
    };
    EXPECT_FALSE(UploadWebSignIn(std::make_shared<int>(0)).run) << "no session, no worker";

    MakePhotos();
    PickPhotos(1);
    UploadAccount stored{static_cast<int>(ServiceType::Picasa), -1, L"tester@example.com", L"right p\u00e4ss&word"};
    ASSERT_TRUE(AccountStore(root_).SaveAccount(stored));
    ASSERT_TRUE(StartUploadSession(under_->get()));
    UploadAccountPicked(stored);  // a stored account: its service and worker open at once
    auto client = std::make_shared<int>(7);
    const WebSignInSetup setup = UploadWebSignIn(client);
    ASSERT_TRUE(setup.browser && setup.run);
    EXPECT_EQ(setup.browser(), nullptr);
    EXPECT_EQ(*made, 1);

    const UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto ran = std::make_shared<std::atomic<DWORD>>(0);
    ASSERT_TRUE(setup.run([ran, event = release.get()] {
        ran->store(GetCurrentThreadId());
        WaitForSingleObject(event, 20000);
    }));
    const std::weak_ptr<int> kept = client;
    client.reset();
    ASSERT_TRUE(PumpUntil([&ran] { return ran->load() != 0; })) << "the call never ran";
    EXPECT_NE(ran->load(), GetCurrentThreadId());
    EXPECT_FALSE(kept.expired()) << "a running call holds its client";
    SetEvent(release.get());
    EXPECT_TRUE(PumpUntil([&kept] { return kept.expired(); })) << "the call never let go of its client";

    EndUploadAtExit();
    PumpMessages();
    EXPECT_FALSE(UploadWebSignIn(std::make_shared<int>(0)).run) << "the session is over";
}
