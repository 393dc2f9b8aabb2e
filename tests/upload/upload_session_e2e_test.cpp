// The upload's scenarios (upload_scenarios.h) played through the real dialogs: Pictova.exe started
// once against the loopback Picasa service, its photo picker filled and its dialogs and pop-ups
// touched through the X server's pointer and keyboard at their click targets, one row after the
// other. Where the session stands, what it opened and what its pop-ups say is read from the
// marks the program writes (foundation/test_seams.h); the peer's log says what reached it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/skin_test_support.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "services/service_settings.h"
#include "services/service_text.h"
#include "support/mark_file.h"
#include "support/peer_process.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"
#include "upload/upload_picker_targets.h"
#include "upload/upload_popup_rules.h"
#include "upload/upload_scenario_support.h"
#include "upload/upload_scenarios.h"

namespace {

using namespace screen_driver;
using namespace upload_scenarios;

constexpr int PhotoCount = 5;
// Only a hang waits this long: the slowest step is a sign-in the peer holds for 5 s.
constexpr DWORD HangMs = 60000;

// The dialogs' click targets, in dialog (= screen) coordinates.
constexpr POINT Centre(RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
constexpr POINT FrameClose = Centre({938, 0, 1008, 45});
constexpr POINT AddAccount = Centre({40, 530, 95, 600});
constexpr POINT DeleteAccount = Centre({115, 530, 170, 600});
constexpr POINT AccountCell(int i) { return POINT{176 + 224 * (i % 3) + 112, 143 + 193 * (i / 3) + 96}; }
constexpr RECT AccountList{0, 143, 1024, 530};
constexpr POINT ServiceTile(ServiceType type)
{
    return Centre(type == ServiceType::Picasa     ? RECT{685, 210, 835, 360}
                  : type == ServiceType::Facebook ? RECT{441, 210, 591, 360}
                                                  : RECT{197, 210, 347, 360});
}
constexpr POINT UserNameField = Centre({397, 192, 704, 218});
constexpr POINT PasswordField = Centre({397, 289, 704, 315});
constexpr POINT RememberBox = Centre({365, 374, 405, 414});
constexpr POINT BarMiddle = Centre({698, 530, 853, 600});  // log-in; the album choice's upload
constexpr POINT BarLast = Centre({853, 530, 1008, 600});    // back
constexpr POINT NewAlbumButton = Centre({543, 530, 698, 600});
constexpr POINT AlbumCell(int i) { return POINT{37 + 238 * (i % 3) + 119, 120 + 180 * (i / 3) + 90}; }
constexpr POINT NewAlbumField = Centre({330, 235, 637, 261});
constexpr POINT NewAlbumOk = Centre({347, 305, 502, 375});

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

// The field at the point, tapped to take the focus, then its text replaced by the characters
// as keys give them (WM_CHAR): xdotool cannot type a character its keyboard map lacks, such as
// the password's, so that the program reads it. True when the field came to hold the text.
bool TypeIntoField(DWORD guiThread, POINT field, const std::wstring& text)
{
    Tap(field);
    HWND edit = nullptr;
    const bool focused = WaitUntil(
        [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            RECT place{};
            edit = GetGUIThreadInfo(guiThread, &info) ? info.hwndFocus : nullptr;
            return edit && GetWindowRect(edit, &place) && PtInRect(&place, field);
        },
        HangMs);
    if (!focused)
        return false;
    PostMessageW(edit, EM_SETSEL, 0, -1);
    PostMessageW(edit, WM_CHAR, VK_BACK, 1);
    for (const wchar_t c : text)
        PostMessageW(edit, WM_CHAR, c, 1);
    return WaitUntil(
        [&] {
            DWORD_PTR length = 0;
            return SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 2000, &length) &&
                   length == text.size();
        },
        HangMs);
}

class UploadSessionEndToEnd : public DrivenProgramTest {
protected:
    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(skin_.ok());
        ASSERT_TRUE(peer_.running()) << "the loopback peer did not start";
        photos_ = folder_.Child(L"photos");
        ASSERT_TRUE(TempFolder::MakeFolder(photos_));
        for (int i = 0; i < PhotoCount; ++i)
            ASSERT_TRUE(MakePhoto(Photo(i), "", i));
        const std::wstring lastPath = photos_ + L"\\";
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath, L"LastPath", REG_SZ, lastPath.c_str(),
                                  static_cast<DWORD>((lastPath.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        // The program finds Picasa at the peer through the administrator's override.
        const std::wstring https = L"https://127.0.0.1:" + std::to_wstring(peer_.Https().port);
        const std::wstring http = L"http://127.0.0.1:" + std::to_wstring(peer_.Http().port);
        for (const auto& [name, value] : {std::pair<const wchar_t*, std::wstring>{L"PicasaAuth", https},
                                          {L"PicasaData", http}, {L"PicasaSource", L"Jjql-IqwzP-6.8"}})
            ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, ServiceSettingsOverrideKey, name, REG_SZ, value.c_str(),
                                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        RegDeleteTreeW(HKEY_CURRENT_USER, AccountRootKey);
        offline_ = folder_.Child(L"offline");
        SetEnvironmentVariableW(L"PICTOVA_TEST_NO_CONNECTION", offline_.c_str());
        marks_ = std::make_unique<MarkFile>(folder_.Child(L"marks.txt"));
    }
    void TearDown() override
    {
        program_.reset();
        marks_.reset();
        SetEnvironmentVariableW(L"PICTOVA_TEST_NO_CONNECTION", nullptr);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, ServiceSettingsOverrideKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, AccountRootKey);
        DrivenProgramTest::TearDown();
    }

    std::wstring Photo(int index) const { return photos_ + L"\\photo" + std::to_wstring(index) + L".jpg"; }

    // The text after the prefix of the last mark that starts with it since the row began.
    std::string LastMark(const std::string& prefix) const
    {
        const std::vector<std::string> lines = marks_->Lines(prefix, rowStart_);
        return lines.empty() ? std::string("(none)") : lines.back().substr(prefix.size());
    }
    int StateNow() const
    {
        const std::vector<std::string> lines = marks_->Lines("upload-state ");
        return lines.empty() ? 0 : std::stoi(lines.back().substr(13));
    }
    bool AwaitSessionState(::SessionState state) const
    {
        return WaitUntil([&] { return StateNow() == static_cast<int>(state); }, HangMs);
    }
    static std::string PopupPrefix(UploadPopupKind kind)
    {
        return "upload-popup " + std::to_string(static_cast<int>(kind)) + " ";
    }
    // The pop-up of kind has opened and not closed since.
    bool PopupOpen(UploadPopupKind kind) const
    {
        const std::vector<std::string> lines = marks_->Lines(PopupPrefix(kind));
        return !lines.empty() && lines.back().compare(PopupPrefix(kind).size(), 4, "open") == 0;
    }
    bool AwaitPopupOpen(UploadPopupKind kind) const
    {
        return WaitUntil([&] { return PopupOpen(kind); }, HangMs);
    }
    // The dialogs opened since the row began, named as the stand-in player names them.
    std::string OpenedDialogs() const
    {
        std::string names;
        const std::vector<std::string> all = marks_->All();
        for (size_t i = rowStart_; i < all.size(); ++i) {
            const std::string& line = all[i];
            std::string name;
            if (line.rfind("upload-dialog ", 0) == 0)
                name = line.substr(14, line.find(' ', 14) - 14);
            else if (line.rfind("message-box ", 0) == 0)
                name = "message:" + (line.substr(12) == Utf8(LoadText(TextOffline)) ? "133" : line.substr(12));
            if (!name.empty())
                names += (names.empty() ? "" : " ") + name;
        }
        return names;
    }

    void StartProgram()
    {
        program_ = std::make_unique<PeerProcess>(L"" PICTOVA_EXE_PATH, L"");
        const HWND main = WaitForMainWindow(picker_targets::MainWindowClass, program_->id(), HangMs);
        ASSERT_TRUE(main && WaitForTitleBar(HangMs));
        guiThread_ = GetWindowThreadProcessId(main, nullptr);
        ASSERT_TRUE(marks_->WaitFor("first-frame", 1));
        Tap(picker_targets::UploadTab);
        ASSERT_TRUE(marks_->WaitFor("screen 7 ", 1)) << "the upload tab opens the picker";
        SettledScreenshot(RECT{0, 0, 1024, 600});  // the cards take taps once they stand
    }

    // The picker's tray holds photos 0 .. count - 1, in order.
    void FillTray(int count)
    {
        for (; tray_ < count; ++tray_)
            ASSERT_TRUE(TapUntilMark(*marks_, picker_targets::Card(tray_), "tray-rest ",
                                     "tray-rest " + std::to_string(tray_ + 1)));
        for (; tray_ > count; --tray_)
            ASSERT_TRUE(TapUntilMark(*marks_, picker_targets::TraySlotCentre(tray_ - 1), "tray-rest ",
                                     "tray-rest " + std::to_string(tray_ - 1)));
    }

    // What the row does to the photos' files before its upload starts: the picker lists the
    // folder as it is, so the files change only once the tray holds them.
    void ChangePhotos()
    {
        for (const Step& step : photoChanges_) {
            if (step.what == Do::BigPhoto)
                ASSERT_TRUE(TempFolder::MakeFile(Photo(step.number), std::string(8u << 20, 'b')));
            else
                ASSERT_TRUE(MoveFileW(Photo(step.number).c_str(), (Photo(step.number) + L".away").c_str()));
        }
        photoChanges_.clear();
    }
    void RestorePhotos()
    {
        for (int i = 0; i < PhotoCount; ++i) {
            if (GetFileAttributesW((Photo(i) + L".away").c_str()) != INVALID_FILE_ATTRIBUTES)
                MoveFileW((Photo(i) + L".away").c_str(), Photo(i).c_str());
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (GetFileAttributesExW(Photo(i).c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > (4u << 20))
                WaitUntil([&] { return MakePhoto(Photo(i), "", i); }, HangMs);  // the upload may still hold it
        }
    }

    void Start(const Step& step, const std::string& where);
    void PickService(ServiceType type, const std::string& where);
    void Delete(int number, const std::string& where);
    // A session a row left running ends by the accounts dialog's close.
    void EndRow(const std::string& where)
    {
        if (StateNow() == static_cast<int>(::SessionState::ChoosingAccount)) {
            if (LastMark("account-deletion ") == "open")
                Tap(BarLast);
            Tap(FrameClose);
        }
        EXPECT_TRUE(AwaitSessionState(::SessionState::Idle)) << where << ": the session did not end";
        DeleteFileW(offline_.c_str());
        RestorePhotos();
    }
    void Play(const Scenario& row);

    SkinEnvironment skin_;
    ServicePeer& peer_ = ServicePeer::Get();
    RowPeerLog log_{peer_};
    TempFolder folder_;
    std::wstring photos_;
    std::wstring offline_;
    std::unique_ptr<MarkFile> marks_;
    std::unique_ptr<PeerProcess> program_;
    DWORD guiThread_ = 0;  // the program's window thread
    size_t rowStart_ = 0;
    int tray_ = 0;                     // photos in the picker's tray
    bool remember_ = true;             // the log-in dialog's box as the driver left it
    std::vector<Step> photoChanges_;  // BigPhoto and HidePhoto steps waiting for the next start
};

void UploadSessionEndToEnd::Start(const Step& step, const std::string& where)
{
    // A second start while a session runs cannot be asked for: its dialogs cover the picker.
    if (!step.flag && StateNow() != 0)
        return;
    FillTray(step.number);
    ChangePhotos();
    const int uploads = marks_->Count("upload ");
    const int boxes = marks_->Count("message-box ");
    const int windows = VisibleWindowCount(program_->id());
    Tap(picker_targets::Ok);
    if (!step.flag && GetFileAttributesW(offline_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // The picker says there is no connection itself; its box's OK takes it away.
        ASSERT_TRUE(marks_->WaitFor("message-box ", boxes + 1)) << where << ": no message box";
        ASSERT_TRUE(WaitForAnotherWindow(program_->id(), windows)) << where;
        screen_driver::Screenshot(L"upload_session_no_connection");
        const std::vector<HWND> shown = VisibleWindows(program_->id());
        for (HWND box : shown) {
            RECT place{};
            GetWindowRect(box, &place);
            if (place.right - place.left < 1024)  // the box, not a full-screen window
                Tap(POINT{place.left + 377, place.top + 211});
        }
        EXPECT_TRUE(WaitUntil([&] { return VisibleWindowCount(program_->id()) <= windows; }, HangMs))
            << where << ": the message box stayed";
        return;
    }
    ASSERT_TRUE(marks_->WaitFor("upload ", uploads + 1)) << where << ": OK asked for no upload";
    if (step.flag) {
        ASSERT_TRUE(AwaitSessionState(::SessionState::ChoosingAccount))
            << where << ": the accounts dialog did not come";
    }
}

void UploadSessionEndToEnd::PickService(ServiceType type, const std::string& where)
{
    ASSERT_TRUE(AwaitSessionState(::SessionState::ChoosingAccount)) << where;
    // Without a stored account the service choice comes by itself.
    if (LastMark("upload-dialog ") != "services") {
        const int services = marks_->Count("upload-dialog services");
        Tap(AddAccount);
        ASSERT_TRUE(marks_->WaitFor("upload-dialog services", services + 1, HangMs))
            << where << ": the accounts dialog's add opened no service choice";
    }
    Tap(ServiceTile(type));
}

void UploadSessionEndToEnd::Delete(int number, const std::string& where)
{
    ASSERT_TRUE(AwaitSessionState(::SessionState::ChoosingAccount)) << where;
    if (LastMark("account-deletion ") != "open") {
        const int opened = marks_->Count("account-deletion open");
        Tap(DeleteAccount);
        ASSERT_TRUE(marks_->WaitFor("account-deletion open", opened + 1, HangMs))
            << where << ": the accounts dialog's delete opened no deletion dialog";
    }
    SettledScreenshot(AccountList);  // tiles of an earlier deletion slide out
    Tap(AccountCell(number));
}

void UploadSessionEndToEnd::Play(const Scenario& row)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, AccountRootKey);
    peer_.SetAlbums(row.albums);
    log_.Begin();
    rowStart_ = marks_->All().size();
    photoChanges_.clear();
    const AccountStore store;
    int index = 0;
    for (const Step& step : row.steps) {
        const std::string where = std::string(row.name) + ", step " + std::to_string(index++);
        switch (step.what) {
        case Do::Fault:
            peer_.SetFault(step.peer);
            break;
        case Do::StoreAccount:
            ASSERT_TRUE(StorePicasaAccount(store, step.text, step.text2, step.flag)) << where;
            break;
        case Do::Start:
            Start(step, where);
            if (HasFatalFailure())
                return;
            break;
        case Do::PickStored:
            ASSERT_TRUE(AwaitSessionState(::SessionState::ChoosingAccount)) << where;
            Tap(AccountCell(step.number));
            break;
        case Do::PickService:
            PickService(static_cast<ServiceType>(step.number), where);
            if (HasFatalFailure())
                return;
            break;
        case Do::Login: {
            ASSERT_TRUE(AwaitSessionState(::SessionState::WaitingForCredentials))
                << where << ": no log-in dialog";
            // A new dialog starts with the box on; a refilled one keeps what it had.
            if (LastMark("upload-dialog ").rfind("login", 0) == 0)
                remember_ = true;
            ASSERT_TRUE(TypeIntoField(guiThread_, UserNameField, step.text)) << where;
            ASSERT_TRUE(TypeIntoField(guiThread_, PasswordField, step.text2)) << where;
            if (remember_ != step.flag) {
                Tap(RememberBox);
                remember_ = step.flag;
            }
            Tap(BarMiddle);
            break;
        }
        case Do::LeaveLogin:
            ASSERT_TRUE(AwaitSessionState(::SessionState::WaitingForCredentials)) << where;
            Tap(BarLast);
            break;
        case Do::AwaitPopup:
            ASSERT_TRUE(AwaitPopupOpen(step.kind))
                << where << ": the pop-up did not open; the session stands at " << StateNow();
            break;
        case Do::Press: {
            ASSERT_TRUE(AwaitPopupOpen(step.kind)) << where << ": no open pop-up to press";
            Tap(Centre(PopupButtonRect(PopupMemberOf(step.kind).buttons, step.number)));
            break;
        }
        case Do::AwaitState:
            ASSERT_TRUE(AwaitSessionState(step.state))
                << where << ": the session stands at " << StateNow() << ", not " << static_cast<int>(step.state)
                << "; the marks:\n" << marks_->Text();
            break;
        case Do::AwaitPeer:
            ASSERT_TRUE(WaitUntil([&] { return log_.Logged(step.peer); }, HangMs))
                << where << ": the peer never saw " << step.peer;
            break;
        case Do::EndProgram:
            break;  // played apart: the program's end is a test of its own (app tests)
        case Do::Delete:
            Delete(step.number, where);
            if (HasFatalFailure())
                return;
            break;
        case Do::ChooseAlbum:
            ASSERT_TRUE(AwaitSessionState(::SessionState::ChoosingAlbum)) << where;
            ASSERT_TRUE(TapUntilMark(*marks_, AlbumCell(step.number), "album-picked ",
                                     "album-picked " + std::to_string(step.number)))
                << where;
            Tap(BarMiddle);
            break;
        case Do::NewAlbum: {
            ASSERT_TRUE(AwaitSessionState(::SessionState::ChoosingAlbum)) << where;
            const int opened = marks_->Count("new-album open");
            Tap(NewAlbumButton);
            ASSERT_TRUE(marks_->WaitFor("new-album open", opened + 1, HangMs)) << where << ": no new-album dialog";
            ASSERT_TRUE(TypeIntoField(guiThread_, NewAlbumField, step.text)) << where;
            Tap(NewAlbumOk);
            break;
        }
        case Do::BigPhoto:
        case Do::HidePhoto:
            photoChanges_.push_back(step);
            if (StateNow() != 0)
                ChangePhotos();
            break;
        case Do::NoConnection:
            ASSERT_TRUE(TempFolder::MakeFile(offline_, "")) << where;
            break;
        case Do::RestorePhoto:
            ASSERT_TRUE(MoveFileW((Photo(step.number) + L".away").c_str(), Photo(step.number).c_str())) << where;
            break;
        case Do::ExpectProgress:
            EXPECT_EQ(LastMark("upload-progress "), Utf8(step.text)) << where;
            break;
        case Do::ExpectStored:
            EXPECT_EQ(Utf8(StoredAccounts(store)), Utf8(step.text)) << where;
            break;
        case Do::ExpectUploads: {
            std::vector<std::string> images = log_.StoredImages();
            EXPECT_EQ(images.size(), static_cast<size_t>(step.number)) << where;
            std::sort(images.begin(), images.end());
            EXPECT_EQ(std::adjacent_find(images.begin(), images.end()), images.end()) << where << ": a photo went twice";
            break;
        }
        case Do::ExpectAlbums:
            EXPECT_EQ(LastMark("upload-dialog albums "), Utf8(step.text)) << where;
            break;
        case Do::ExpectPopupLine:
            EXPECT_EQ(LastMark(PopupPrefix(step.kind) + "open "),
                      step.number ? Utf8(LoadText(static_cast<UINT>(step.number))) : "")
                << where;
            break;
        case Do::ExpectPeer:
            EXPECT_TRUE(log_.Logged(step.peer)) << where << ": " << step.peer;
            break;
        case Do::ExpectNoPeer:
            EXPECT_FALSE(log_.Logged(step.peer)) << where << ": " << step.peer;
            break;
        case Do::ExpectDialogs:
            EXPECT_EQ(OpenedDialogs(), Utf8(step.text)) << where;
            break;
        case Do::Screenshot:
            screen_driver::Screenshot(step.text + L"_e2e");
            break;
        }
    }
}

}  // namespace

TEST_F(UploadSessionEndToEnd, ScenariosThroughTheDialogs)
{
    StartProgram();
    if (HasFatalFailure())
        return;
    for (const Scenario& row : AllScenarios()) {
        const ULONGLONG began = GetTickCount64();
        Play(row);
        std::printf("row %s: %.1f s\n", row.name, (GetTickCount64() - began) / 1000.0);
        if (HasFatalFailure())
            return;
        EndRow(row.name);
    }
}
