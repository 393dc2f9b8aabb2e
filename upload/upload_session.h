// The upload session as a state machine without windows: from the picked photos through an
// account, its log-in, the album and the run to the last pop-up. Each event is a call; each call
// gives the list of what the windows and the worker are to do (SessionOutput), and does nothing
// else. The dialogs feed it what the user does and what the session's worker reports; the worker
// runs each asked step (WorkerStep) and answers with the step's sequence number, so that an
// answer of a cancelled or ended session is dropped here.
//
// One session at a time: a new upload is refused while one runs. The run keeps its own copy of
// the photos' paths (UploadPathList stays the shell's). An account is saved only once its
// credentials are proven; an account not to be remembered is deleted when the session ends.
//
// The services: Picasa, Facebook and Flickr sign in by the log-in steps (a stored account first
// by its stored session); the online storage has no log-in dialog: its tool's browse run is the
// log-in (the SignIn step) and its upload run the run. A Flickr run sends nothing, so it ends
// as failed, saying that this program cannot upload there, never as done.
// GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "services/account_store.h"
#include "upload/upload_popup_rules.h"

// What the failure pop-up says and offers.
enum class FailureKind {
    WrongCredentials,  // the user name or password was refused: type again, or try again
    General,           // the log-in or the run failed
    ServiceNotReady,   // this program cannot upload to the account's service
    SignInPagesMissing,  // the service's sign-in pages cannot be shown on this computer
};

// The buttons of the two-button pop-ups, as PopupAnimation numbers them.
constexpr int FailureGiveUpButton = 0;
constexpr int FailureTryAgainButton = 1;
constexpr int DeleteButton = 0;
constexpr int KeepButton = 1;

enum class WorkerStepKind {
    StoredLogin,   // Login with the stored account
    SignIn,        // SignIn with user and password
    ListAlbums,    // the service's album list
    PrepareAlbum,  // select album (0 = "Default", made when missing) or create albumName
    UploadPhotos,  // photos from index from on, into the prepared album
};

struct WorkerStep {
    WorkerStepKind kind = WorkerStepKind::StoredLogin;
    unsigned sequence = 0;
    std::wstring user;
    std::wstring password;
    int album = 0;            // PrepareAlbum: the chosen entry, -1 for a new album
    std::wstring albumName;   // PrepareAlbum of a new album
    int from = 0;             // UploadPhotos: the first photo's index
    std::vector<std::wstring> paths;  // UploadPhotos: the run's own copy of every photo's path
};

enum class SessionAsk {
    OpenAccountsDialog,  // the photos were picked: the accounts
    OpenServiceChoice,   // no account is stored yet: choose a service for a new one
    OpenLoginDialog,     // a new account: the log-in dialog waits for credentials
    ShowLoginDialog,     // show the log-in dialog again, filled with the account's user name and password
    HideUploadDialogs,   // the log-in and accounts dialogs go while the connecting pop-up runs
    CloseLoginDialog,
    OpenAlbumChoice,
    CloseAlbumChoice,    // with its new-album dialog
    OpenPopup,           // popup; failure for the failure pop-up; text for the progress pop-up
    HoldPopup,           // popup keeps its panel and takes no presses until it closes
    ClosePopup,          // popup's closing; its end comes back as PopupClosed
    UpdateProgress,      // text: the progress pop-up's line
    OpenService,         // make the account's client and the session's worker
    StartStep,           // step on the session's worker
    CancelWork,          // the client's request first, then the worker's steps
    CloseService,        // the client closes and the worker stops; neither is waited for
    SaveAccount,         // account: proven credentials to store
    DeleteAccount,       // number: the stored account to delete
    ReportDeleteFailed,  // number: the account could not be deleted and stays listed
    ReloadAccounts,      // the accounts dialog lists the stored accounts again (closes when none)
    CloseUploadWindows,  // every upload window closes; the 3-D window comes back
};

struct SessionOutput {
    SessionAsk ask;
    UploadPopupKind popup = UploadPopupKind::None;
    FailureKind failure = FailureKind::General;
    WorkerStep step;
    UploadAccount account;
    int number = -1;
    std::wstring text;
};
using SessionOutputs = std::vector<SessionOutput>;

enum class SessionState {
    Idle,                   // no upload
    ChoosingAccount,        // the accounts dialog (or the service choice)
    WaitingForCredentials,  // the log-in dialog is shown
    Connecting,             // the connecting pop-up: log-in, then the album list
    ChoosingAlbum,          // the album choice
    Uploading,              // the progress pop-up
    Failed,                 // the failure pop-up
    Finished,               // the finished pop-up
    ConfirmingDeletion,     // the delete confirmation pop-up
};

// What a service's note on a sign-in means: 2 signed in, 0 or below failed (the wrong-credentials
// error and the sign-in pages that could not be shown as such), anything else (-1, 1, 3, 7...)
// still working.
enum class SignInNote { Working, SignedIn, WrongCredentials, NoSignInPages, Failed };
SignInNote ReadSignInNote(int noteResult);

// The log-in button takes the typed credentials only when both fields hold text.
bool LoginButtonEnabled(const std::wstring& user, const std::wstring& password);

class UploadSession {
public:
    SessionState state() const { return state_; }
    unsigned sequence() const { return sequence_; }
    const UploadAccount& request() const { return request_; }
    int photoCount() const { return static_cast<int>(paths_.size()); }
    int photosDone() const { return done_; }
    // The run's own copy of the photos' paths.
    const std::vector<std::wstring>& paths() const { return paths_; }

    // Command 1004 with the picked photos; refused (nothing asked) while a session runs or when
    // no photo was picked. storedAccounts: how many accounts are stored (StoredAccountCount).
    SessionOutputs RequestUpload(const std::vector<std::wstring>& paths, int storedAccounts);
    // An account was picked (a stored one), or a service chosen for a new one (number -1).
    SessionOutputs ChooseAccount(const UploadAccount& account);
    // The log-in button with the fields' texts; remember: the "remember me" box. Both fields empty
    // keep the account's stored credentials.
    SessionOutputs SubmitLogin(const std::wstring& user, const std::wstring& password, bool remember);
    // A pop-up's opening ended.
    SessionOutputs PopupOpened(UploadPopupKind popup);
    // A pop-up's closing ended; button: the button that closed it (-1 when the session closed it).
    SessionOutputs PopupClosed(UploadPopupKind popup, int button);
    // The cancel button of the connecting or progress pop-up.
    SessionOutputs CancelPressed(UploadPopupKind popup);

    // The worker's answers, each with the sequence number of its step.
    SessionOutputs StoredLoginEnded(unsigned sequence, int result);       // Login's result (0 or more: signed in)
    SessionOutputs SignInEnded(unsigned sequence, int noteResult);        // OnNotify's result
    SessionOutputs AlbumsListed(unsigned sequence);                       // listed or not: the list shows what there is
    SessionOutputs AlbumPrepared(unsigned sequence, bool ok);
    SessionOutputs PhotosSent(unsigned sequence, int done);               // the latest count of photos stored
    SessionOutputs RunEnded(unsigned sequence, int done, bool stopped);  // stopped: a photo failed

    // The album choice: entry index (0 = "Default"), or a new album's name.
    SessionOutputs ChooseAlbum(int index);
    SessionOutputs CreateAlbum(const std::wstring& name);

    // The account deletion dialog's mark on account number; the result of its deletion.
    SessionOutputs RequestDeletion(int number);
    SessionOutputs AccountDeleted(int number, bool ok);

    // Back or close of the log-in dialog, back of the album choice, close of the accounts
    // dialog, and the program's end.
    SessionOutputs LeaveLogin();
    SessionOutputs LeaveAlbumChoice();
    SessionOutputs CloseAccounts();
    SessionOutputs Shutdown();

private:
    enum class Outcome { None, Success, Failure, Cancelled };
    void StartConnecting(SessionOutputs& out, bool stored);
    void SignedIn(SessionOutputs& out);
    void LoginFailed(SessionOutputs& out, FailureKind kind);
    void OpenProgress(SessionOutputs& out);
    void StartRunWhenReady(SessionOutputs& out);
    void EndRun(SessionOutputs& out, Outcome outcome, FailureKind failure = FailureKind::General);
    void PrepareAlbum(SessionOutputs& out, int index, const std::wstring& name);
    void EndService(SessionOutputs& out);
    void BackToAccounts(SessionOutputs& out);
    bool Current(unsigned sequence) const { return sequence == sequence_ && serviceOpen_; }
    WorkerStep Step(WorkerStepKind kind) const;

    SessionState state_ = SessionState::Idle;
    unsigned sequence_ = 0;
    UploadAccount request_;
    bool remember_ = true;
    bool typed_ = false;          // the user typed the credentials: unproven until signed in
    bool stored_ = false;         // the log-in runs on the stored account
    bool serviceOpen_ = false;
    bool connectOpened_ = false;  // the connecting pop-up's opening ended
    Outcome pending_ = Outcome::None;  // the connecting or progress pop-up closes with this
    FailureKind failure_ = FailureKind::General;
    bool runFailed_ = false;      // the failure pop-up follows a run, not a log-in
    std::vector<std::wstring> paths_;
    int done_ = 0;
    bool albumReady_ = false;
    WorkerStep prepare_;          // the album's preparation, asked again when a try again finds it not ready
    bool progressOpened_ = false;
    bool runStarted_ = false;
    bool cancelling_ = false;
    int deleting_ = -1;
};
