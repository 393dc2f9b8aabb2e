// The upload's scenarios as data: what the user and the photo service do, step by step, and what
// must hold along the way. One driver plays them through the session's event functions with
// stand-in dialogs (upload_controller_test.cpp); a driver through the real dialogs plays the
// same rows by their click targets.
#pragma once

#include <string>
#include <vector>

#include "upload/upload_popup_rules.h"
#include "upload/upload_session.h"

namespace upload_scenarios {

// The loopback service's one user (tests/services/service_peer.py).
inline const std::wstring User = L"tester@example.com";
inline const std::wstring Password = L"right p\u00e4ss&word";
// A stored account of someone the service does not know.
inline const std::wstring Other = L"other@example.com";

enum class Do {
    Fault,        // peer: the next service request meets text (a service_peer.py fault)
    StoreAccount, // an account stored before the upload: service type number, text user, text2 password;
                  // flag: with the session (or token) the service granted
    Start,        // command 1004 with number photos picked; flag: the session starts
    PickStored,   // the accounts dialog: stored account number (its place in the store's list)
    PickService,  // the service choice: a new account of service type number
    Login,        // the log-in dialog: text user, text2 password; flag: "remember me"
    AwaitPopup,   // a pop-up of kind is open and takes presses
    Press,        // a release inside button number of the open pop-up of kind
    AwaitState,   // the session reaches state
    AwaitPeer,    // peer: a request log line holding peer
    EndProgram,   // the program ends (EndUploadAtExit): the session is over at once, nothing waited
                  // for but a storage tool still running, which has ended when it returns
    Delete,       // the account deletion dialog marks stored account number (its place in the store's list)
    ChooseAlbum,  // the album choice's entry number
    NewAlbum,     // the new-album dialog's OK with name text
    BigPhoto,     // photo number is large (8 MiB): a slow service is still reading it when a cancel comes
    NoConnection, // the connection check reports none for the rest of the row
    HidePhoto,    // photo number's file goes away
    RestorePhoto, // and comes back
    ExpectProgress,  // the progress line reads text
    ExpectStored,    // the store holds exactly the accounts "user/password" joined by "|" in text
    ExpectUploads,   // the peer stored number photos since the row began, each once
    ExpectAlbums,    // the album choice listed entries "A|B|C" in text
    ExpectPopupLine, // the open pop-up of kind shows the text of number (0: none) as its second line
    ExpectPeer,      // the peer logged a line holding peer since the row began
    ExpectNoPeer,    // and none holding peer
    ExpectDialogs,   // what was opened so far, "accounts login albums ..." in text
    Screenshot,      // the screen as it shows, saved under the name text for review
    Permission,      // peer: whether Facebook lets the application upload photos (flag)
    ExpireSessions,  // peer: the sessions and tokens it granted have expired
    Tool,            // the storage tool behaves as the stub's scenario text from its next start
                     // ("ok", "fail:212", "silent", "hang", "crash"...); "missing": there is no tool
    ExpectToolFiles, // the storage tool was handed number photos since the row began, each once
    ExpectTool,      // the storage tool logged a line holding text since the row began
    AwaitTool,       // the storage tool logs a line holding text
    LeaveLogin,      // the log-in dialog's back
};

struct Step {
    Do what = Do::Fault;
    int number = 0;
    std::wstring text;
    std::wstring text2;
    bool flag = true;
    std::string peer;
    UploadPopupKind kind = UploadPopupKind::None;
    SessionState state = SessionState::Idle;
};

// A step of what, its other fields as given.
inline Step Make(Do what, int number = 0, std::wstring text = {}, std::wstring text2 = {}, bool flag = true,
                 std::string peer = {})
{
    Step step;
    step.what = what;
    step.number = number;
    step.text = std::move(text);
    step.text2 = std::move(text2);
    step.flag = flag;
    step.peer = std::move(peer);
    return step;
}
inline Step OfPopup(Do what, UploadPopupKind kind, int number = 0)
{
    Step step = Make(what, number);
    step.kind = kind;
    return step;
}

inline Step Fault(std::string fault) { return Make(Do::Fault, 0, {}, {}, true, std::move(fault)); }
inline Step StoreAccount(std::wstring user, std::wstring password, bool session,
                         ServiceType type = ServiceType::Picasa)
{
    return Make(Do::StoreAccount, static_cast<int>(type), std::move(user), std::move(password), session);
}
inline Step Start(int photos, bool starts = true) { return Make(Do::Start, photos, {}, {}, starts); }
inline Step PickStored(int number) { return Make(Do::PickStored, number); }
inline Step PickService(ServiceType type) { return Make(Do::PickService, static_cast<int>(type)); }
inline Step Login(std::wstring user, std::wstring password, bool remember = true)
{
    return Make(Do::Login, 0, std::move(user), std::move(password), remember);
}
inline Step AwaitPopup(UploadPopupKind kind) { return OfPopup(Do::AwaitPopup, kind); }
inline Step Press(UploadPopupKind kind, int button) { return OfPopup(Do::Press, kind, button); }
inline Step AwaitState(SessionState state)
{
    Step step = Make(Do::AwaitState);
    step.state = state;
    return step;
}
inline Step AwaitPeer(std::string line) { return Make(Do::AwaitPeer, 0, {}, {}, true, std::move(line)); }
inline Step EndProgram() { return Make(Do::EndProgram); }
inline Step Delete(int number) { return Make(Do::Delete, number); }
inline Step ChooseAlbum(int entry) { return Make(Do::ChooseAlbum, entry); }
inline Step NewAlbum(std::wstring name) { return Make(Do::NewAlbum, 0, std::move(name)); }
inline Step BigPhoto(int photo) { return Make(Do::BigPhoto, photo); }
inline Step NoConnection() { return Make(Do::NoConnection); }
inline Step HidePhoto(int photo) { return Make(Do::HidePhoto, photo); }
inline Step RestorePhoto(int photo) { return Make(Do::RestorePhoto, photo); }
inline Step ExpectProgress(std::wstring line) { return Make(Do::ExpectProgress, 0, std::move(line)); }
inline Step ExpectStored(std::wstring accounts) { return Make(Do::ExpectStored, 0, std::move(accounts)); }
inline Step ExpectUploads(int photos) { return Make(Do::ExpectUploads, photos); }
inline Step ExpectAlbums(std::wstring entries) { return Make(Do::ExpectAlbums, 0, std::move(entries)); }
inline Step ExpectPopupLine(UploadPopupKind kind, int text) { return OfPopup(Do::ExpectPopupLine, kind, text); }
inline Step ExpectPeer(std::string line) { return Make(Do::ExpectPeer, 0, {}, {}, true, std::move(line)); }
inline Step ExpectNoPeer(std::string line) { return Make(Do::ExpectNoPeer, 0, {}, {}, true, std::move(line)); }
inline Step ExpectDialogs(std::wstring opened) { return Make(Do::ExpectDialogs, 0, std::move(opened)); }
inline Step Screenshot(std::wstring name) { return Make(Do::Screenshot, 0, std::move(name)); }
inline Step Permission(bool granted) { return Make(Do::Permission, 0, {}, {}, granted); }
inline Step ExpireSessions() { return Make(Do::ExpireSessions); }
inline Step Tool(std::wstring scenario) { return Make(Do::Tool, 0, std::move(scenario)); }
inline Step ExpectToolFiles(int photos) { return Make(Do::ExpectToolFiles, photos); }
inline Step ExpectTool(std::wstring line) { return Make(Do::ExpectTool, 0, std::move(line)); }
inline Step AwaitTool(std::wstring line) { return Make(Do::AwaitTool, 0, std::move(line)); }
inline Step LeaveLogin() { return Make(Do::LeaveLogin); }

struct Scenario {
    const char* name;
    std::string albums;  // the user's albums on the service, "A|B"
    std::vector<Step> steps;
};

constexpr auto Connecting = UploadPopupKind::Connecting;
constexpr auto Failure = UploadPopupKind::Failure;
constexpr auto Progress = UploadPopupKind::Progress;
constexpr auto Finished = UploadPopupKind::Finished;
constexpr auto Confirmation = UploadPopupKind::DeleteConfirmation;

// The finished pop-up's OK ends the session.
inline std::vector<Step> Finish()
{
    return {AwaitPopup(Finished), Press(Finished, 0), AwaitState(SessionState::Idle)};
}

inline std::vector<Step> Join(std::vector<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (auto& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

// The storage account as the program stores it.
inline const std::wstring StorageStored = L"QivPC/******";

inline std::vector<Scenario> Scenarios()
{
    using S = SessionState;
    constexpr auto Facebook = ServiceType::Facebook;
    constexpr auto Storage = ServiceType::Storage;
    const std::wstring stored = User + L"/" + Password;
    return {
        {"stored log-in works", "Trip|Default",
         Join({{StoreAccount(User, Password, true), Start(2), PickStored(0), AwaitState(S::ChoosingAlbum),
                ExpectNoPeer("ClientLogin"), ExpectAlbums(L"Default|Trip"), ChooseAlbum(0)},
               Finish(),
               {ExpectUploads(2), ExpectPeer("albumid/2001 201 ok"), ExpectNoPeer(" access="),
                ExpectStored(stored), ExpectDialogs(L"accounts albums")}})},
        {"stored log-in fails, then typed", "",
         Join({{StoreAccount(User, L"old password", false), Start(1), PickStored(0), AwaitPopup(Failure),
                ExpectStored(User + L"/old password"), Press(Failure, 0), AwaitState(S::WaitingForCredentials),
                Login(User, L"still wrong"), AwaitPopup(Failure), ExpectStored(User + L"/old password"),
                Press(Failure, 0), AwaitState(S::WaitingForCredentials), Login(User, Password),
                AwaitState(S::ChoosingAlbum), ExpectStored(stored), ExpectAlbums(L"Default"), ChooseAlbum(0)},
               Finish(),
               {ExpectUploads(1), ExpectPeer(" access=public commenting=false title=Default"),
                ExpectDialogs(L"accounts login:tester@example.com refill:tester@example.com albums")}})},
        {"wrong password, then retyped", "A<b>",
         Join({{Start(1, true), PickService(ServiceType::Picasa), Login(User, L"wrong"), AwaitPopup(Failure),
                ExpectPopupLine(Failure, 182), ExpectStored(L""), Press(Failure, 0), AwaitState(S::WaitingForCredentials), Login(User, Password),
                AwaitState(S::ChoosingAlbum), ExpectStored(stored), ExpectAlbums(L"Default|A<b>"), ChooseAlbum(1)},
               Finish(),
               {ExpectUploads(1), ExpectPeer("albumid/2000 201 ok"),
                ExpectDialogs(L"accounts services login refill:tester@example.com albums")}})},
        {"cancel during log-in", "",
         {Start(1), PickService(ServiceType::Picasa), Fault("stall&seconds=5"), Login(User, Password),
          AwaitPeer("stalling"), AwaitPopup(Connecting), Press(Connecting, 0), AwaitState(S::ChoosingAccount),
          ExpectStored(L""), ExpectDialogs(L"accounts services login reload")}},
        {"cancel mid-upload", "Default",
         {StoreAccount(User, Password, true), BigPhoto(0), Start(2), PickStored(0), AwaitState(S::ChoosingAlbum),
          Fault("slowread&seconds=3"), ChooseAlbum(0), AwaitPeer("slow-reading"), Press(Progress, 0),
          AwaitState(S::Idle), ExpectProgress(L"(Done:0  of  2)"), ExpectUploads(0), ExpectNoPeer("image=")}},
        {"failure at photo 3 of 5, then try again", "Default",
         Join({{StoreAccount(User, Password, true), HidePhoto(2), Start(5), Start(1, false) /* refused; the
                list changes under the session, which keeps its own copy */, PickStored(0),
                AwaitState(S::ChoosingAlbum), ChooseAlbum(0), AwaitPopup(Failure),
                ExpectProgress(L"(Done:2  of  5)"), ExpectUploads(2), RestorePhoto(2), Press(Failure, 1)},
               Finish(), {ExpectUploads(5), ExpectProgress(L"(Done:5  of  5)")}})},
        {"the program ends during an upload", "Default",
         {StoreAccount(User, Password, true), BigPhoto(0), Start(1), PickStored(0), AwaitState(S::ChoosingAlbum),
          Fault("slowread&seconds=3"), ChooseAlbum(0), AwaitPeer("slow-reading"), EndProgram(), ExpectUploads(0)}},
        {"a new album named with markup and quotes", "",
         Join({{StoreAccount(User, Password, true), Start(1), PickStored(0), AwaitState(S::ChoosingAlbum),
                NewAlbum(L"<b>\"Tom's\" & Jerry</b>")},
               Finish(),
               {ExpectPeer("title=%3Cb%3E%22Tom%27s%22%20%26%20Jerry%3C/b%3E"), ExpectUploads(1)}})},
        {"no connection", "",
         {NoConnection(), Start(1, false), ExpectDialogs(L"message:133"), ExpectNoPeer(" ")}},
        {"remember me off leaves no stored account", "",
         Join({{Start(1), PickService(ServiceType::Picasa), Login(User, Password, false),
                AwaitState(S::ChoosingAlbum), ExpectStored(L""), ChooseAlbum(0)},
               Finish(), {ExpectStored(L""), ExpectUploads(1)}})},
        {"delete an account, keep one, delete the last", "",
         {StoreAccount(User, L"first", false), StoreAccount(User, L"second", false), Start(1), Delete(0),
          AwaitPopup(Confirmation), Press(Confirmation, 0), AwaitState(S::ChoosingAccount),
          ExpectStored(User + L"/second"), Delete(0), AwaitPopup(Confirmation), Press(Confirmation, 1),
          AwaitState(S::ChoosingAccount), ExpectStored(User + L"/second"), Delete(0), AwaitPopup(Confirmation),
          Press(Confirmation, 0), AwaitState(S::ChoosingAccount), ExpectStored(L""),
          ExpectDialogs(L"accounts reload reload"), ExpectNoPeer(" ")}},
        {"Facebook from the service choice asks for the credentials", "",
         {Start(1), PickService(Facebook), AwaitState(S::WaitingForCredentials),
          ExpectDialogs(L"accounts services login"), ExpectNoPeer(" ")}},
        {"Facebook: a stored session lists, makes the album and uploads", "Trip",
         Join({{StoreAccount(User, Password, true, Facebook), Start(2), PickStored(0), AwaitState(S::ChoosingAlbum),
                ExpectPeer("fb-albums=1"), ExpectPeer("fb-permission=1"), ExpectNoPeer("fb-session"),
                ExpectAlbums(L"Default|Trip"), ChooseAlbum(0)},
               Finish(),
               {ExpectUploads(2), ExpectPeer(" ok fb-album="), ExpectPeer("name=Default"), ExpectNoPeer("aid=-"),
                ExpectStored(stored), ExpectDialogs(L"accounts albums")}})},
        {"Facebook: an album the service fails to make is made on try again", "",
         Join({{StoreAccount(User, Password, true, Facebook), Start(1), PickStored(0), AwaitState(S::ChoosingAlbum),
                Fault("status&status=500"), NewAlbum(L"Sea & sky"), AwaitPopup(Failure), ExpectPopupLine(Failure, 0),
                ExpectUploads(0), Press(Failure, 1)},
               Finish(), {ExpectUploads(1), ExpectPeer("name=Sea%20%26%20sky"), ExpectNoPeer("aid=-")}})},
        // The web sign-in follows, and no page can be shown here: the pop-up says so.
        {"Facebook: an expired session ends in the failure pop-up", "Trip",
         {StoreAccount(User, Password, true, Facebook), ExpireSessions(), Start(1), PickStored(0), AwaitPopup(Failure),
          ExpectPopupLine(Failure, 252), ExpectPeer("facebook-error-102"), Press(Failure, 0),
          AwaitState(S::ChoosingAccount), ExpectUploads(0), ExpectStored(stored), ExpectDialogs(L"accounts reload")}},
        {"Facebook: a session without the upload permission sends nothing", "Trip",
         {StoreAccount(User, Password, true, Facebook), Permission(false), Start(1), PickStored(0),
          AwaitPopup(Failure), ExpectPeer("fb-permission=0"), Press(Failure, 0), AwaitState(S::ChoosingAccount),
          ExpectUploads(0), ExpectNoPeer(" ok fb-album=")}},
        {"Flickr: a stored token lists the sets; the run sends nothing and says so", "Trip|Default",
         {StoreAccount(User, Password, true, ServiceType::Flickr), Start(2), PickStored(0),
          AwaitState(S::ChoosingAlbum), ExpectPeer("token-checked"), ExpectPeer("sets=2"),
          ExpectAlbums(L"Default|Trip"), ChooseAlbum(1), AwaitPopup(Failure), ExpectPopupLine(Failure, 250),
          ExpectProgress(L"(Done:0  of  2)"), Screenshot(L"upload_session_service_not_ready"), Press(Failure, 1),
          AwaitState(S::ChoosingAccount), ExpectNoPeer("/services/upload/"), ExpectDialogs(L"accounts albums reload")}},
        {"storage: the tool signs in, lists the albums and uploads", "",
         Join({{Start(2), PickService(Storage), AwaitState(S::ChoosingAlbum), ExpectAlbums(L"Default|Holidays"),
                ExpectStored(StorageStored), ChooseAlbum(1)},
               Finish(),
               {ExpectProgress(L"(Done:2  of  2)"), ExpectToolFiles(2), ExpectTool(L"arg5 Holidays"),
                ExpectDialogs(L"accounts services albums"), ExpectNoPeer(" ")}})},
        {"storage: a failure status fails the run; try again sends the photos", "",
         Join({{StoreAccount(L"QivPC", L"******", false, Storage), Start(2), PickStored(0),
                AwaitState(S::ChoosingAlbum), Tool(L"fail:212"), ChooseAlbum(0), AwaitPopup(Failure),
                ExpectProgress(L"(Done:0  of  2)"), ExpectToolFiles(0), Tool(L"ok"), Press(Failure, 1)},
               Finish(), {ExpectProgress(L"(Done:2  of  2)"), ExpectToolFiles(2), ExpectTool(L"arg5 Default")}})},
        {"storage: a tool that exits without a word fails the log-in", "",
         {Tool(L"silent"), Start(1), PickService(Storage), AwaitPopup(Failure), ExpectPopupLine(Failure, 0),
          ExpectStored(L""), Press(Failure, 0), AwaitState(S::ChoosingAccount), ExpectTool(L"exit 0")}},
        {"storage: a tool that hangs fails once it has been silent too long", "",
         {Tool(L"hang"), Start(1), PickService(Storage), AwaitPopup(Failure), ExpectStored(L""), Press(Failure, 0),
          AwaitState(S::ChoosingAccount)}},
        {"storage: a tool that crashes during the upload fails the run", "",
         {Tool(L"crash"), Start(2), PickService(Storage), AwaitState(S::ChoosingAlbum), ChooseAlbum(0),
          AwaitPopup(Failure), ExpectProgress(L"(Done:0  of  2)"), ExpectTool(L"crash"), ExpectToolFiles(0),
          Press(Failure, 0), AwaitState(S::ChoosingAccount)}},
        {"storage: the program ends during an upload: the tool is ended first", "",
         {Start(2), PickService(Storage), AwaitState(S::ChoosingAlbum), Tool(L"hang"), ChooseAlbum(0),
          AwaitTool(L"arg3 photoupload"), EndProgram(), ExpectToolFiles(0)}},
        {"storage: no tool fails the log-in", "",
         {Tool(L"missing"), Start(1), PickService(Storage), AwaitPopup(Failure), Press(Failure, 0),
          AwaitState(S::ChoosingAccount), ExpectStored(L"")}},
    };
}

// What a user does with the accounts around the sign-in: the dialogs must go on taking taps,
// and only proven credentials the user asked to keep are stored.
inline std::vector<Scenario> AccountScenarios()
{
    using S = SessionState;
    const std::wstring stored = User + L"/" + Password;
    return {
        // A stored account keeps the accounts dialog open after the cancel (without one the
        // upload ends there).
        {"after a cancelled log-in the accounts dialog takes taps", "",
         Join({{StoreAccount(Other, L"other", false), Start(1), PickService(ServiceType::Picasa),
                Fault("stall&seconds=5"), Login(User, Password), AwaitPeer("stalling"), AwaitPopup(Connecting),
                Press(Connecting, 0), AwaitState(S::ChoosingAccount), ExpectStored(Other + L"/other"),
                PickService(ServiceType::Picasa), Login(User, Password), AwaitState(S::ChoosingAlbum),
                ExpectStored(Other + L"/other|" + stored), ChooseAlbum(0)},
               Finish(), {ExpectUploads(1)}})},
        {"an account added after the last was deleted", "",
         Join({{StoreAccount(User, L"old password", false), Start(1), Delete(0), AwaitPopup(Confirmation),
                Press(Confirmation, 0), AwaitState(S::ChoosingAccount), ExpectStored(L""),
                PickService(ServiceType::Picasa), Login(User, Password), AwaitState(S::ChoosingAlbum),
                ExpectStored(stored), ChooseAlbum(0)},
               Finish(), {ExpectStored(stored), ExpectUploads(1)}})},
        {"remember me off beside a stored account", "",
         Join({{StoreAccount(User, Password, true), Start(1), PickService(ServiceType::Picasa),
                Login(User, Password, false), AwaitState(S::ChoosingAlbum), ChooseAlbum(0)},
               Finish(), {ExpectStored(stored), ExpectUploads(1)}})},
        {"a mistyped new account given up is not stored", "",
         {Start(1), PickService(ServiceType::Picasa), Login(User, L"wrong"), AwaitPopup(Failure),
          ExpectStored(L""), Press(Failure, 0), AwaitState(S::WaitingForCredentials), LeaveLogin(),
          AwaitState(S::ChoosingAccount), ExpectStored(L""), ExpectNoPeer("201 ok")}},
    };
}

// Every scenario, in the order the players play them.
inline std::vector<Scenario> AllScenarios()
{
    std::vector<Scenario> rows = Scenarios();
    for (Scenario& row : AccountScenarios())
        rows.push_back(std::move(row));
    return rows;
}

}  // namespace upload_scenarios
