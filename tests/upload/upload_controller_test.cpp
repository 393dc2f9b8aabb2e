// The upload session controller end to end against the loopback Picasa service: the real
// session, worker, client and pop-up windows, with stand-in dialogs that note what was opened
// while the test plays what the user does in them (upload_scenarios.h, one row per scenario).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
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

// What the stand-in dialogs were asked, in order; and the one test driving them.
std::wstring Opened;
std::optional<PicasaSettings> PeerSettings;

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
        UploadServices = {AccountStore(root_), [] { return PeerSettings; }};
        DialogCalls.messageBox = NoteMessage;
        DialogCalls.captureScreen = [] { return CreateFilledBitmap(1024, 600, 0xFF406080); };
        // The sign-in speaks HTTPS only, the data API plain HTTP, as the peer's two ports do.
        PeerSettings = PicasaSettings{peer_.Https(), peer_.Http(), "Jjql-IqwzP-6.8", HttpTimeouts{10000, 10000, 10000}};
    }
    void TearDown() override
    {
        EndUploadAtExit();
        PumpMessages();
        DeletePathList(&UploadPathList);
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        SetEnvironmentVariableW(L"PICTOVA_TEST_NO_CONNECTION", nullptr);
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

    ServicePeer& peer_ = ServicePeer::Get();
    const std::wstring root_ = L"Software\\PictovaTests\\Upload" + std::to_wstring(GetCurrentProcessId());
    TempFolder photos_;
    RowPeerLog log_{peer_};
    UploadDialogCalls savedDialogs_{};
    UploadServiceSetup savedServices_{AccountStore(), nullptr};
    DialogSeams savedSeams_{};
};

void UploadController::Play(const Scenario& row)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    peer_.SetAlbums(row.albums);
    log_.Begin();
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
            ASSERT_TRUE(StorePicasaAccount(AccountStore(root_), step.text, step.text2, step.flag)) << where;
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
            })) << where << ": the pop-up did not open; the session stands at "
                << static_cast<int>(UploadSessionState());
            break;
        case Do::Press:
            ASSERT_TRUE(PumpUntil([&] {
                const UploadPopup* popup = OpenedUploadPopup(step.kind);
                return popup && popup->animation.phase == PopupPhase::Open;
            })) << where << ": no open pop-up to press";
            PressPopup(step.kind, step.number, where);
            break;
        case Do::AwaitState:
            ASSERT_TRUE(PumpUntil([&] { return UploadSessionState() == step.state; }))
                << where << ": the session stands at " << static_cast<int>(UploadSessionState()) << ", not "
                << static_cast<int>(step.state);
            break;
        case Do::AwaitPeer:
            ASSERT_TRUE(PumpUntil([&] { return log_.Logged(step.peer); })) << where << ": the peer never saw "
                                                                            << step.peer;
            break;
        case Do::EndProgram:
            EndUploadAtExit();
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
        case Do::ExpectUploads: {
            std::vector<std::string> images = log_.StoredImages();
            EXPECT_EQ(images.size(), static_cast<size_t>(step.number)) << where;
            std::sort(images.begin(), images.end());
            EXPECT_EQ(std::adjacent_find(images.begin(), images.end()), images.end()) << where << ": a photo went twice";
            break;
        }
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
