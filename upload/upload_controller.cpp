#include "upload/upload_controller.h"

#include <array>
#include <memory>
#include <utility>

#include "foundation/dialog_seams.h"
#include "foundation/guarded_call.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/render_device.h"
#include "services/service_settings.h"
#include "services/service_work.h"
#include "services/web_browser_host.h"
#include "upload/storage_session.h"
#include "upload/upload_albums.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_progress.h"
#include "upload/upload_state.h"

namespace {

// What the session's worker and its client post to the session's window; wParam is the step's
// sequence number.
enum SessionMessage : UINT {
    StoredLoginEndedMessage = WM_APP + 0x301,  // lParam: Login's result
    AlbumsListedMessage,                       // the client holds the list (or its old one)
    AlbumPreparedMessage,                      // lParam: 1 the target album is ready
    PhotosSentMessage,                         // the mailbox holds the latest count
    RunEndedMessage,                           // lParam: photos done * 2 + 1 when a photo failed
    StorageNewsMessage,                        // the storage session holds news (wParam 0)
};

// A sign-in note's result for a storage log-in that ended well (ReadSignInNote's "signed in").
constexpr int StorageSignedIn = 2;

constexpr wchar_t SessionWindowClass[] = L"PictovaUploadSession";
constexpr size_t PopupKinds = static_cast<size_t>(UploadPopupKind::DeleteConfirmation) + 1;

// What one signed-in service shares with the jobs of its worker: the jobs hold it, so it
// outlives a session that ends while they run.
struct ServiceLink {
    std::shared_ptr<UploadClient> client;  // null for the online storage, or a service not configured
    HWND window = nullptr;                 // the session's window, for the jobs' reports
    std::shared_ptr<ProgressMailbox> progress = std::make_shared<ProgressMailbox>();
};

// The online storage's session and the steps of the upload session its runs answer.
struct StorageLink {
    std::unique_ptr<CStorageSession> session;
    unsigned browseSequence = 0;  // the log-in step whose browse run is awaited; 0 none
    unsigned uploadSequence = 0;  // the run step whose upload run is awaited; 0 none
    int uploaded = 0;             // the photos the upload run has finished so far
    bool stagingFailed = false;   // not every photo could be staged: nothing can be sent
    std::wstring album;           // the album the upload run sends to
};

// The one upload session of the program and everything it opened. GUI thread only.
struct Controller {
    UploadSession session;
    HWND owner = nullptr;
    HWND serviceChoice = nullptr;
    HWND albumChoice = nullptr;
    UploadAlbumList albums;
    // The service, its worker and the window its reports and notes come to; all three go when
    // the service closes, so that nothing of an ended service reaches the next one.
    ServiceLink link;
    std::unique_ptr<ServiceWorker> worker;
    StorageLink storage;
    UniqueWindow window;
    bool newAlbumAllowed = true;  // the service lets new albums be made (the album choice offers one)
    unsigned signInSequence = 0;  // the sign-in step whose note is awaited; 0 none
    std::array<std::unique_ptr<UploadPopup>, PopupKinds> popups;
    std::array<int, PopupKinds> popupButton{};  // the button that closed each pop-up; -1 none
    // Pop-up states whose windows are gone, let go of when the next session starts: one may be
    // in its own hook still.
    std::vector<std::unique_ptr<UploadPopup>> retired;
    unsigned closings = 0;  // counts CloseUploadWindows: what was asked before one is stale after it
};

Controller& State()
{
    static Controller controller;
    return controller;
}

void Execute(const SessionOutputs& outputs);
void EndSession(bool showScene);
void TakeStorageNews(const std::vector<StorageNews>& news);

size_t Slot(UploadPopupKind kind) { return static_cast<size_t>(kind); }

// ---- The session's window ----

LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedCall(
        L"UploadSessionWindow", [] { return LRESULT{0}; },
        [&]() -> LRESULT {
            Controller& state = State();
            if (window != state.window.get())
                return DefWindowProcW(window, message, wParam, lParam);
            const auto sequence = static_cast<unsigned>(wParam);
            UploadSession& session = state.session;
            switch (message) {
            case ServiceNoteMessage: {
                // The client's own sign-in reports by its note; only the awaited sign-in's counts.
                if (!state.link.client || state.signInSequence == 0)
                    return 0;
                const int result = state.link.client->base().OnNotify(wParam, lParam);
                if (ReadSignInNote(result) == SignInNote::Working)
                    return 0;
                const unsigned awaited = std::exchange(state.signInSequence, 0u);
                Execute(session.SignInEnded(awaited, result));
                return 0;
            }
            case StoredLoginEndedMessage:
                Execute(session.StoredLoginEnded(sequence, static_cast<int>(lParam)));
                return 0;
            case AlbumsListedMessage:
                if (sequence == session.sequence()) {
                    if (state.link.client)
                        state.albums = ListUploadAlbums(state.link.client->AlbumTitles());
                    else if (state.storage.session)
                        state.albums = ListUploadAlbums(state.storage.session->AlbumTitles());
                    state.newAlbumAllowed = lParam != 0;
                }
                Execute(session.AlbumsListed(sequence));
                return 0;
            case AlbumPreparedMessage:
                Execute(session.AlbumPrepared(sequence, lParam != 0));
                return 0;
            case PhotosSentMessage:
                Execute(session.PhotosSent(sequence, state.link.progress->Take()));
                return 0;
            case RunEndedMessage:
                Execute(session.RunEnded(sequence, static_cast<int>(lParam / 2), (lParam & 1) != 0));
                return 0;
            case StorageNewsMessage:
                if (state.storage.session)
                    TakeStorageNews(state.storage.session->TakeNews());
                return 0;
            default:
                return DefWindowProcW(window, message, wParam, lParam);
            }
        });
}

HWND MakeSessionWindow()
{
    static const bool registered = [] {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = SessionWindowProc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = SessionWindowClass;
        return RegisterClassExW(&description) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExW(0, SessionWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// ---- The service and its worker ----

void OpenService()
{
    Controller& state = State();
    const UploadAccount& account = state.session.request();
    state.link = ServiceLink{};
    state.storage = StorageLink{};
    state.window.reset(MakeSessionWindow());
    state.link.window = state.window.get();
    state.signInSequence = 0;
    state.newAlbumAllowed = true;
    if (account.type == static_cast<int>(ServiceType::Storage)) {
        const StorageSessionConfig config = UploadServices.storage
                                                ? UploadServices.storage(state.window.get(), StorageNewsMessage)
                                                : DefaultStorageSessionConfig(state.window.get(), StorageNewsMessage);
        state.storage.session = std::make_unique<CStorageSession>(config);
        // The photos are staged from now on; a session that cannot open fails its log-in.
        if (!state.storage.session->Open(state.session.paths()))
            state.storage.session.reset();
        return;
    }
    state.worker = std::make_unique<ServiceWorker>(L"Upload session");
    state.link.client = MakeUploadClient(account.type, UploadServices.clients, UploadServices.store);
    // The web sign-ins (Flickr, Facebook) drive their pages through the session's browser and
    // run their calls on its worker.
    if (state.link.client) {
        if (auto* web = dynamic_cast<WebSignInClient*>(&state.link.client->base()))
            web->SetWebSignIn(UploadWebSignIn(state.link.client));
    }
}

void CloseService()
{
    Controller& state = State();
    if (state.link.client)
        state.link.client->base().Close();
    // Neither is waited for: a job still running holds the client and ends alone; the storage's
    // worker ends its tool and removes its staging folder alone.
    state.worker.reset();
    state.link = ServiceLink{};
    state.storage = StorageLink{};
    state.window.reset();
    state.signInSequence = 0;
}

// Posts a job's report; a session window gone with its session takes none.
void Report(HWND window, UINT message, unsigned sequence, LPARAM value)
{
    PostMessageW(window, message, sequence, value);
}

// What a run that ended reports: the photos done, and whether it stopped before the last.
LPARAM RunEndValue(int done, bool stopped) { return static_cast<LPARAM>(done) * 2 + (stopped ? 1 : 0); }

void CancelWork()
{
    Controller& state = State();
    // The client's request first, so that the exchange in flight ends now, then the jobs.
    if (state.link.client) {
        state.link.client->base().Cancel();
        state.link.client->base().SetReady(false);
    }
    if (state.worker)
        state.worker->Cancel();
    if (state.storage.session) {
        // A cancelled run sends no news any more: its end is reported here, as a worker's would be.
        state.storage.session->Cancel();
        state.storage.browseSequence = 0;
        if (const unsigned run = std::exchange(state.storage.uploadSequence, 0u))
            Report(state.window.get(), RunEndedMessage, run, RunEndValue(state.storage.uploaded, true));
    }
}

// The storage session's news, oldest first: the staging, the browse run (the log-in) and the
// upload run (the photos) as the session's steps.
void TakeStorageNews(const std::vector<StorageNews>& news)
{
    Controller& state = State();
    for (const StorageNews& item : news) {
        StorageLink& storage = state.storage;  // reset when a step's end closes the service
        if (item.outcome == StorageOutcome::Running) {
            if (item.step == StorageStep::Upload && storage.uploadSequence != 0) {
                storage.uploaded = item.photosDone;
                Execute(state.session.PhotosSent(storage.uploadSequence, item.photosDone));
            }
            continue;
        }
        const bool failed = item.outcome == StorageOutcome::Failed;
        if (item.step == StorageStep::Staging) {
            if (!failed)
                continue;
            storage.stagingFailed = true;
        }
        // Photos that could not all be staged fail whichever step waits for them.
        if (item.step != StorageStep::Upload && storage.browseSequence != 0) {
            const unsigned login = std::exchange(storage.browseSequence, 0u);
            Execute(state.session.SignInEnded(login, failed ? E_FAIL : StorageSignedIn));
        } else if (item.step != StorageStep::Browse && storage.uploadSequence != 0) {
            const unsigned run = std::exchange(storage.uploadSequence, 0u);
            Execute(state.session.RunEnded(run, failed ? item.photosDone : item.photoCount, failed));
        }
    }
}

// A step of the online storage: the browse run signs in, the album list is its file, the album
// is a name for the upload run, which sends the staged photos.
void StartStorageStep(const WorkerStep& step)
{
    Controller& state = State();
    StorageLink& storage = state.storage;
    const HWND window = state.window.get();
    switch (step.kind) {
    case WorkerStepKind::StoredLogin:
    case WorkerStepKind::SignIn:
        storage.browseSequence = step.sequence;
        if (!storage.session || storage.stagingFailed || !storage.session->StartBrowse()) {
            storage.browseSequence = 0;
            Execute(state.session.SignInEnded(step.sequence, E_FAIL));
        }
        return;
    case WorkerStepKind::ListAlbums:
        Report(window, AlbumsListedMessage, step.sequence, 1);
        return;
    case WorkerStepKind::PrepareAlbum: {
        const bool listed = step.album >= 0 && static_cast<size_t>(step.album) < state.albums.entries.size();
        storage.album = step.album < 0 ? step.albumName : listed ? state.albums.entries[step.album] : std::wstring();
        Report(window, AlbumPreparedMessage, step.sequence, step.album < 0 || listed ? 1 : 0);
        return;
    }
    case WorkerStepKind::UploadPhotos:
        storage.uploadSequence = step.sequence;
        storage.uploaded = 0;
        if (!storage.session || !storage.session->StartUpload(storage.album)) {
            storage.uploadSequence = 0;
            Report(window, RunEndedMessage, step.sequence, RunEndValue(0, true));
        }
        return;
    }
}

// The job of one step, on the session's worker; it owns copies of all it reads.
ServiceWorker::Job StepJob(const WorkerStep& step, const ServiceLink& link, const UploadAlbumList& albums,
                           const UploadAccount& account)
{
    const std::shared_ptr<UploadClient> client = link.client;
    const HWND window = link.window;
    const unsigned sequence = step.sequence;
    switch (step.kind) {
    case WorkerStepKind::StoredLogin:
        return [client, window, sequence, account](CancelToken&) {
            Report(window, StoredLoginEndedMessage, sequence, client ? client->StoredLogin(account) : E_FAIL);
        };
    case WorkerStepKind::ListAlbums:
        return [client, window, sequence](CancelToken&) {
            const bool newAllowed = client ? client->ListAlbums() : true;
            Report(window, AlbumsListedMessage, sequence, newAllowed ? 1 : 0);
        };
    case WorkerStepKind::PrepareAlbum: {
        const UploadAlbumTarget target = TargetOfEntry(albums, step.album);
        const bool create = step.album < 0 || target.createDefault;
        const std::wstring name = step.album < 0 ? step.albumName : std::wstring(DefaultAlbumTitle);
        const bool known = step.album >= 0 && !target.createDefault && target.album >= 0;
        return [client, window, sequence, create, name, known, album = target.album](CancelToken&) {
            bool ok = false;
            if (client && create)
                ok = client->CreateAlbum(name);
            else if (client && known) {
                client->SelectAlbum(album);
                ok = true;
            }
            Report(window, AlbumPreparedMessage, sequence, ok ? 1 : 0);
        };
    }
    case WorkerStepKind::UploadPhotos:
        return [client, window, sequence, mailbox = link.progress, paths = step.paths,
                from = step.from](CancelToken&) {
            const auto send = [&client](const std::wstring& path, const std::wstring& title) {
                return client ? client->SendPhoto(path, title) : PhotoSent::Failed;
            };
            // At most one count waits for the GUI thread, however fast the photos go.
            const auto progress = [&](int done) {
                if (mailbox->Offer(done))
                    Report(window, PhotosSentMessage, sequence, 0);
            };
            const RunReport report = RunPhotos(paths, from, send, progress);
            Report(window, RunEndedMessage, sequence, RunEndValue(report.done, report.stopped));
        };
    case WorkerStepKind::SignIn:
        break;
    }
    return nullptr;
}

void StartStep(const WorkerStep& step)
{
    Controller& state = State();
    if (state.session.request().type == static_cast<int>(ServiceType::Storage)) {
        StartStorageStep(step);
        return;
    }
    if (!state.worker)
        return;
    if (step.kind == WorkerStepKind::SignIn) {
        // The client signs in on its own worker and says how by its note; nothing waits here.
        state.signInSequence = step.sequence;
        if (!state.link.client) {
            state.signInSequence = 0;
            Execute(state.session.SignInEnded(step.sequence, OtherServiceError));
            return;
        }
        CBaseWebServer& client = state.link.client->base();
        // The accounts dialog's hidden button hosts the service's sign-in pages.
        client.Attach(state.window.get(), UploadBrowserHostWindow());
        client.SignIn(step.user.c_str(), step.password.c_str(), state.session.request().number);
        return;
    }
    if (step.kind == WorkerStepKind::UploadPhotos && state.link.client)
        state.link.client->base().SetReady(true);  // a try again after a cancelled photo
    ServiceWorker::Job job = StepJob(step, state.link, state.albums, state.session.request());
    if (!job || !state.worker->Post(std::move(job))) {
        // No worker thread: the step fails as the network would.
        PostMessageW(state.window.get(), step.kind == WorkerStepKind::StoredLogin   ? StoredLoginEndedMessage
                                         : step.kind == WorkerStepKind::ListAlbums  ? AlbumsListedMessage
                                         : step.kind == WorkerStepKind::PrepareAlbum ? AlbumPreparedMessage
                                                                                     : RunEndedMessage,
                     step.sequence,
                     step.kind == WorkerStepKind::StoredLogin    ? E_FAIL
                     : step.kind == WorkerStepKind::UploadPhotos ? RunEndValue(step.from, true)
                                                                 : 0);
    }
}

// ---- The pop-ups ----

int ButtonOfCommand(UploadPopupKind kind, int command)
{
    if (command == UploadCommandFailRetry || command == UploadCommandConfirmNotBuilt)
        return 1;  // try again; a confirmation that could not show keeps the account
    return command == PopupMemberOf(kind).actionCommand ? 0 : -1;
}

bool IsCancelPopup(UploadPopupKind kind)
{
    return kind == UploadPopupKind::Connecting || kind == UploadPopupKind::Progress;
}

std::wstring PopupMark(UploadPopupKind kind) { return L"upload-popup " + std::to_wstring(static_cast<int>(kind)); }

void PopupOpened(UploadPopup& popup)
{
    TestSeamMark(PopupMark(popup.kind) + L" open " + popup.secondLine);
    Execute(State().session.PopupOpened(popup.kind));
}

void PopupReleased(UploadPopup& popup, int button)
{
    // The cancel is taken at the release: the work stops now, and the session closes the pop-up.
    if (IsCancelPopup(popup.kind) && button == 0)
        Execute(State().session.CancelPressed(popup.kind));
}

void PopupActed(UploadPopup& popup, int command)
{
    Controller& state = State();
    state.popupButton[Slot(popup.kind)] = ButtonOfCommand(popup.kind, command);
    // A pop-up that could not show itself ends as its cancel would.
    if (IsCancelPopup(popup.kind) && command == PopupMemberOf(popup.kind).actionCommand)
        Execute(state.session.CancelPressed(popup.kind));
}

void PopupGone(SkinDialog& dialog)
{
    auto& popup = static_cast<UploadPopup&>(dialog);
    Controller& state = State();
    const UploadPopupKind kind = popup.kind;
    const int button = state.popupButton[Slot(kind)];
    if (state.popups[Slot(kind)].get() == &popup)
        state.retired.push_back(std::move(state.popups[Slot(kind)]));
    TestSeamMark(PopupMark(kind) + L" closed");
    Execute(state.session.PopupClosed(kind, button));
}

std::wstring FailureLine(FailureKind kind)
{
    switch (kind) {
    case FailureKind::WrongCredentials:
        return LoadText(TextWrongPassword);
    case FailureKind::ServiceNotReady:
        return LoadText(TextServiceNotReady);
    case FailureKind::SignInPagesMissing:
        return LoadText(TextSignInPagesMissing);
    case FailureKind::General:
        break;
    }
    return {};
}

void OpenPopup(const SessionOutput& output)
{
    Controller& state = State();
    const size_t slot = Slot(output.popup);
    if (state.popups[slot] && state.popups[slot]->window)
        DestroyWindow(state.popups[slot]->window);
    auto popup = std::make_unique<UploadPopup>(output.popup);
    popup->beneathPicture = UploadDialogBackground.get();
    popup->secondLine = output.popup == UploadPopupKind::Failure ? FailureLine(output.failure) : output.text;
    if (output.popup == UploadPopupKind::Progress)
        TestSeamMark(L"upload-progress " + output.text);
    popup->act = PopupActed;
    popup->opened = PopupOpened;
    popup->released = PopupReleased;
    popup->closed = PopupGone;
    if (UploadDialogs.popupTimer)
        popup->setTimer = UploadDialogs.popupTimer;
    state.popupButton[slot] = -1;
    UploadPopup& opened = *popup;
    state.popups[slot] = std::move(popup);
    if (!OpenUploadPopup(opened, state.owner)) {
        // Not even a window: the session ends here rather than wait on a pop-up nobody sees.
        if (state.popups[slot].get() == &opened)
            state.retired.push_back(std::move(state.popups[slot]));
        EndSession(true);
    }
}

UploadPopup* LivePopup(UploadPopupKind kind)
{
    UploadPopup* popup = State().popups[Slot(kind)].get();
    return popup && popup->window ? popup : nullptr;
}

// ---- The dialogs ----

void Show(HWND window, int how)
{
    if (window && IsWindow(window))
        ShowWindow(window, how);
}

void Close(HWND& window)
{
    const HWND closing = std::exchange(window, nullptr);
    if (closing && IsWindow(closing))
        DestroyWindow(closing);
}

HWND DialogOwner()
{
    Controller& state = State();
    return UploadAccountsDialog && IsWindow(UploadAccountsDialog) ? UploadAccountsDialog : state.owner;
}

std::wstring JoinedEntries(const std::vector<std::wstring>& entries)
{
    std::wstring joined;
    for (const std::wstring& entry : entries)
        joined += (joined.empty() ? L"" : L"|") + entry;
    return joined;
}

void CountStoredAccounts() { StoredAccountCount = static_cast<int>(UploadServices.store.LoadAccounts().size()); }

// Every upload window goes; showScene: the 3-D window comes back (not at the program's end).
void CloseUploadWindows(bool showScene = true)
{
    Controller& state = State();
    ++state.closings;
    Close(UploadNewAlbumDialog);
    Close(state.albumChoice);
    Close(UploadLoginDialog);
    Close(state.serviceChoice);
    Close(UploadAccountsDialog);
    for (auto& popup : state.popups)
        if (popup && popup->window)
            DestroyWindow(popup->window);
    UploadDialogBackground.reset();
    if (showScene)
        Show(RenderWindow, SW_SHOWNORMAL);
}

// Ends the session, its work and its windows, waiting for nothing.
void EndSession(bool showScene)
{
    Controller& state = State();
    const bool running = state.session.state() != SessionState::Idle;
    Execute(state.session.Shutdown());
    CloseService();
    if (running)
        CloseUploadWindows(showScene);
}

void OpenLogin(bool visible)
{
    Controller& state = State();
    Close(UploadLoginDialog);
    UploadLoginDialog = UploadDialogs.openLogin(DialogOwner(), state.session.request(), visible);
    const std::wstring& user = state.session.request().userName;
    TestSeamMark(L"upload-dialog login" + (user.empty() ? std::wstring() : L":" + user));
    if (!UploadLoginDialog && visible)
        Execute(state.session.LeaveLogin());
}

void ExecuteOne(const SessionOutput& output)
{
    Controller& state = State();
    switch (output.ask) {
    case SessionAsk::OpenAccountsDialog:
        UploadAccountsDialog = UploadDialogs.createAccounts(state.owner);
        TestSeamMark(L"upload-dialog accounts");
        if (!UploadAccountsDialog) {
            Execute(state.session.CloseAccounts());
            CloseUploadWindows();
            return;
        }
        Show(UploadAccountsDialog, SW_SHOWNORMAL);
        Show(RenderWindow, SW_HIDE);
        break;
    case SessionAsk::OpenServiceChoice:
        Close(state.serviceChoice);
        state.serviceChoice = UploadDialogs.openServiceChoice(DialogOwner());
        TestSeamMark(L"upload-dialog services");
        Show(state.serviceChoice, SW_SHOWNORMAL);
        break;
    case SessionAsk::OpenLoginDialog:
        OpenLogin(true);
        break;
    case SessionAsk::ShowLoginDialog:
        if (UploadLoginDialog && IsWindow(UploadLoginDialog)) {
            UploadDialogs.refillLogin(UploadLoginDialog, state.session.request());
            Show(UploadLoginDialog, SW_SHOWNORMAL);
            TestSeamMark(L"upload-dialog refill:" + state.session.request().userName);
        } else {
            OpenLogin(true);
        }
        break;
    case SessionAsk::HideUploadDialogs:
        Show(UploadLoginDialog, SW_HIDE);
        Show(state.serviceChoice, SW_HIDE);
        Show(UploadAccountsDialog, SW_HIDE);
        break;
    case SessionAsk::CloseLoginDialog:
        Close(UploadLoginDialog);
        Close(state.serviceChoice);
        break;
    case SessionAsk::OpenAlbumChoice:
        Close(state.albumChoice);
        state.albumChoice = UploadDialogs.openAlbumChoice(DialogOwner(), state.albums.entries, state.newAlbumAllowed);
        TestSeamMark(L"upload-dialog albums " + JoinedEntries(state.albums.entries));
        if (!state.albumChoice)
            Execute(state.session.LeaveAlbumChoice());
        else
            Show(state.albumChoice, SW_SHOWNORMAL);
        break;
    case SessionAsk::CloseAlbumChoice:
        Close(UploadNewAlbumDialog);
        Close(state.albumChoice);
        break;
    case SessionAsk::OpenPopup:
        OpenPopup(output);
        break;
    case SessionAsk::HoldPopup:
        if (UploadPopup* popup = LivePopup(output.popup))
            HoldUploadPopup(*popup);
        break;
    case SessionAsk::ClosePopup:
        if (UploadPopup* popup = LivePopup(output.popup))
            CloseUploadPopup(*popup, 0);
        break;
    case SessionAsk::UpdateProgress:
        TestSeamMark(L"upload-progress " + output.text);
        if (UploadPopup* popup = LivePopup(UploadPopupKind::Progress)) {
            popup->secondLine = output.text;
            InvalidateRect(popup->window, &ProgressLineRect, FALSE);
        }
        break;
    case SessionAsk::OpenService:
        OpenService();
        break;
    case SessionAsk::StartStep:
        StartStep(output.step);
        break;
    case SessionAsk::CancelWork:
        CancelWork();
        break;
    case SessionAsk::CloseService:
        CloseService();
        break;
    case SessionAsk::SaveAccount: {
        UploadAccount account = output.account;
        // Through the client: a web sign-in's token or session is stored with the new account.
        if (state.link.client)
            state.link.client->base().SaveAccount(account);
        else
            UploadServices.store.SaveAccount(account);
        CountStoredAccounts();
        break;
    }
    case SessionAsk::DeleteAccount: {
        const bool deleted = UploadServices.store.DeleteAccount(output.number);
        CountStoredAccounts();
        Execute(state.session.AccountDeleted(output.number, deleted));
        break;
    }
    case SessionAsk::ReportDeleteFailed:
        DialogCalls.messageBox(LoadText(TextAccountNotDeleted).c_str(), DialogOwner(), MB_OK);
        break;
    case SessionAsk::ReloadAccounts:
        if (UploadAccountsDialog && IsWindow(UploadAccountsDialog)) {
            UploadDialogs.reloadAccounts(UploadAccountsDialog);
            Show(UploadAccountsDialog, SW_SHOWNORMAL);
            TestSeamMark(L"upload-dialog reload");
        }
        break;
    case SessionAsk::CloseUploadWindows:
        CloseUploadWindows();
        break;
    }
}

void Execute(const SessionOutputs& outputs)
{
    // A window that could not be made ends the session early; the rest of its asks go with it.
    const unsigned closings = State().closings;
    for (const SessionOutput& output : outputs) {
        if (State().closings != closings)
            break;
        ExecuteOne(output);
    }
    static SessionState marked = SessionState::Idle;
    const SessionState now = State().session.state();
    if (now != marked) {
        marked = now;
        TestSeamMark(L"upload-state " + std::to_wstring(static_cast<int>(now)));
    }
}

}  // namespace

UploadDialogCalls SystemUploadDialogCalls()
{
    UploadDialogCalls calls{};
    calls.createAccounts = CreateUploadAccountsDialog;
    calls.reloadAccounts = ReloadUploadAccounts;
    calls.openServiceChoice = OpenServiceChoiceDialog;
    calls.openLogin = OpenUploadLoginDialog;
    calls.refillLogin = RefillUploadLoginDialog;
    calls.openAlbumChoice = OpenAlbumChoiceDialog;
    return calls;
}

UploadDialogCalls UploadDialogs = SystemUploadDialogCalls();

UploadServiceSetup ProgramUploadServices()
{
    UploadServiceSetup setup{AccountStore(), {}, nullptr};
    setup.clients.picasa = [] { return PicasaSettingsOf(ProgramServiceSettings()); };
    setup.clients.facebook = [] {
        return std::optional<FacebookSettings>(FacebookSettingsOf(ProgramServiceSettings()));
    };
    setup.clients.flickr = [] { return std::optional<FlickrSettings>(FlickrSettingsOf(ProgramServiceSettings())); };
    setup.storage = DefaultStorageSessionConfig;
    setup.browser = []() -> std::unique_ptr<SignInBrowser> { return std::make_unique<CWebBrowserHost>(); };
    return setup;
}

UploadServiceSetup UploadServices = ProgramUploadServices();

WebSignInSetup UploadWebSignIn(std::weak_ptr<void> client)
{
    WebSignInSetup setup;
    setup.browser = UploadServices.browser;
    // The client is closed before its worker goes (CloseService), so the worker outlives every
    // call the sign-in asks for.
    if (ServiceWorker* worker = State().worker.get())
        setup.run = RunSignInCallsOn(*worker, std::move(client));
    if (const std::optional<long> silence = TestSeamNumber(L"PICTOVA_TEST_SIGN_IN_SILENCE_MS"); silence && *silence > 0)
        setup.pageSilenceMs = static_cast<UINT>(*silence);
    return setup;
}

bool StartUploadSession(HWND owner)
{
    Controller& state = State();
    if (state.session.state() != SessionState::Idle)
        return false;
    if (!DialogCalls.connected()) {
        DialogCalls.messageBox(LoadText(TextOffline).c_str(), owner, MB_OK);
        return false;
    }
    const std::vector<std::wstring> paths = UploadPaths();
    CountStoredAccounts();
    const SessionOutputs outputs = state.session.RequestUpload(paths, StoredAccountCount);
    if (outputs.empty())
        return false;
    state.owner = owner;
    state.retired.clear();
    if (!UploadDialogBackground)
        UploadDialogBackground = DialogCalls.captureScreen();
    Execute(outputs);
    return true;
}

bool UploadSessionRunning() { return State().session.state() != SessionState::Idle; }

UploadAccount UploadSessionAccount()
{
    return UploadSessionRunning() ? State().session.request() : UploadAccount{};
}

void UploadAccountPicked(const UploadAccount& account) { Execute(State().session.ChooseAccount(account)); }

void UploadLoginSubmitted(const std::wstring& user, const std::wstring& password, bool remember)
{
    Execute(State().session.SubmitLogin(user, password, remember));
}

void UploadLoginLeft() { Execute(State().session.LeaveLogin()); }

void UploadAlbumChosen(int index) { Execute(State().session.ChooseAlbum(index)); }

void UploadAlbumChoiceLeft() { Execute(State().session.LeaveAlbumChoice()); }

void UploadAlbumCreated(const std::wstring& name) { Execute(State().session.CreateAlbum(name)); }

void UploadDeletionRequested(int number) { Execute(State().session.RequestDeletion(number)); }

void UploadAccountsClosed()
{
    Controller& state = State();
    if (state.session.state() != SessionState::ChoosingAccount)
        return;
    Execute(state.session.CloseAccounts());
    CloseUploadWindows();
}

void EndUploadAtExit()
{
    // The storage tool is ended, and the staging folder goes, before the process does (within the
    // bound the service jobs have); nothing else is waited for.
    if (StorageLink& storage = State().storage; storage.session)
        storage.session->Close(ServiceStopMs);
    EndSession(false);
}

SessionState UploadSessionState() { return State().session.state(); }

std::wstring UploadProgressLine()
{
    const UploadSession& session = State().session;
    return UploadProgressText(session.photosDone(), session.photoCount());
}

UploadPopup* OpenedUploadPopup(UploadPopupKind kind) { return LivePopup(kind); }
