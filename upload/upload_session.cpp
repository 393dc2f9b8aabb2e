/*
 * Decides what comes next in an upload without doing the work: calls report what the user, a
 * pop-up or the worker did, and each returns an ordered list of requests to carry out. The usual
 * path runs from choosing an account through connecting and choosing an album to uploading and
 * finished. Connecting and uploading end in two moves: pending_ records the outcome while the
 * pop-up is asked to close, and PopupClosed then acts on it. Worker steps carry sequence_, so
 * raising it makes answers to abandoned work stale. Calls that do not fit the state are mostly
 * refused with an empty list.
 */
#include "upload/upload_session.h"

#include "services/service_client.h"
#include "upload/storage_rules.h"
#include "upload/upload_progress.h"

namespace {

SessionOutput Ask(SessionAsk ask)
{
    SessionOutput output{};
    output.ask = ask;
    return output;
}

SessionOutput AskPopup(SessionAsk ask, UploadPopupKind popup)
{
    SessionOutput output = Ask(ask);
    output.popup = popup;
    return output;
}

}  // namespace

// The two named errors are tested before the general range, so they keep their own meaning even if
// they fall inside it. Otherwise 0 or -5 reads as Failed, while -1, 1 and 3 read as Working and
// leave the sign-in waiting.
SignInNote ReadSignInNote(int noteResult)
{
    if (noteResult == 2)
        return SignInNote::SignedIn;
    if (noteResult == WrongCredentialsError)
        return SignInNote::WrongCredentials;
    if (noteResult == NavigationError)
        return SignInNote::NoSignInPages;
    if (noteResult <= 0 && noteResult != -1)
        return SignInNote::Failed;
    return SignInNote::Working;
}

// SubmitLogin applies the same rule, so the button and the session agree. Blanks count as text.
bool LoginButtonEnabled(const std::wstring& user, const std::wstring& password)
{
    return !user.empty() && !password.empty();
}

// The step takes the sequence of this moment. Raise sequence_ before building a step, never
// between building it and its answer, or the answer will be dropped.
WorkerStep UploadSession::Step(WorkerStepKind kind) const
{
    WorkerStep step;
    step.kind = kind;
    step.sequence = sequence_;
    return step;
}

SessionOutputs UploadSession::RequestUpload(const std::vector<std::wstring>& paths, int storedAccounts)
{
    SessionOutputs out;
    // A second request during an upload is refused, which keeps paths_ unchanged while a run
    // depends on it.
    if (state_ != SessionState::Idle || paths.empty())
        return out;
    paths_ = paths;
    done_ = 0;
    state_ = SessionState::ChoosingAccount;
    out.push_back(Ask(SessionAsk::OpenAccountsDialog));
    // With no account to choose from, the service choice follows at once; the accounts dialog is
    // asked for first so that it is there to return to.
    if (storedAccounts <= 0)
        out.push_back(Ask(SessionAsk::OpenServiceChoice));
    return out;
}

SessionOutputs UploadSession::ChooseAccount(const UploadAccount& account)
{
    SessionOutputs out;
    // A number of 0 or more is a stored account and -1 a new one; anything lower is refused.
    if (state_ != SessionState::ChoosingAccount || account.number < -1)
        return out;
    // Everything remembered about the previous account is reset here, the count of sent photos
    // included, so another account starts again at the first photo. The raised sequence shuts out
    // late answers meant for the old one.
    request_ = account;
    remember_ = true;
    typed_ = false;
    done_ = 0;
    albumReady_ = false;
    runFailed_ = false;
    ++sequence_;
    switch (static_cast<ServiceType>(account.type)) {
    case ServiceType::Storage:
        // The tool signs in by itself: no log-in dialog; the account holds placeholders.
        request_.userName = StorageAccountUser;
        request_.password = StorageAccountPassword;
        // False even for a stored storage account: it goes through the ordinary sign-in step, not
        // the stored log-in.
        StartConnecting(out, false);
        return out;
    case ServiceType::Flickr:
    case ServiceType::Facebook:
    case ServiceType::Picasa:
        break;
    default: {
        // A service this program has no client for says so instead of a dead end.
        state_ = SessionState::Failed;
        // This kind makes PopupClosed refuse another try and lead back to the accounts.
        failure_ = FailureKind::ServiceNotReady;
        SessionOutput popup = AskPopup(SessionAsk::OpenPopup, UploadPopupKind::Failure);
        popup.failure = failure_;
        out.push_back(popup);
        return out;
    }
    }
    // A stored account goes straight to connecting; a new one needs the log-in dialog first.
    if (account.number >= 0) {
        StartConnecting(out, true);
        return out;
    }
    state_ = SessionState::WaitingForCredentials;
    out.push_back(Ask(SessionAsk::OpenLoginDialog));
    return out;
}

// Asks for no worker step: that waits for PopupOpened, so an answer cannot come before there is a
// pop-up to close. stored chooses between the stored log-in and a sign-in with user name and
// password.
void UploadSession::StartConnecting(SessionOutputs& out, bool stored)
{
    stored_ = stored;
    connectOpened_ = false;
    pending_ = Outcome::None;
    state_ = SessionState::Connecting;
    // The service may still be open from earlier, and is opened again only after EndService has
    // closed it.
    if (!serviceOpen_) {
        serviceOpen_ = true;
        out.push_back(Ask(SessionAsk::OpenService));
    }
    out.push_back(Ask(SessionAsk::HideUploadDialogs));
    out.push_back(AskPopup(SessionAsk::OpenPopup, UploadPopupKind::Connecting));
}

SessionOutputs UploadSession::SubmitLogin(const std::wstring& user, const std::wstring& password, bool remember)
{
    SessionOutputs out;
    if (state_ != SessionState::WaitingForCredentials)
        return out;
    // Two empty fields keep the credentials already held, and the check below then decides whether
    // they suffice. Text in either field replaces both, so a half-filled form is refused and the
    // state stays as it was.
    if (!user.empty() || !password.empty()) {
        request_.userName = user;
        request_.password = password;
        typed_ = true;
    }
    if (!LoginButtonEnabled(request_.userName, request_.password))
        return out;
    remember_ = remember;
    StartConnecting(out, false);
    return out;
}

SessionOutputs UploadSession::PopupOpened(UploadPopupKind popup)
{
    SessionOutputs out;
    // If cancel came before the pop-up reported itself open, pending_ is set and no sign-in
    // starts. connectOpened_ keeps a repeated report from starting a second one.
    if (popup == UploadPopupKind::Connecting && state_ == SessionState::Connecting && !connectOpened_ &&
        pending_ == Outcome::None) {
        connectOpened_ = true;
        WorkerStep step = Step(stored_ ? WorkerStepKind::StoredLogin : WorkerStepKind::SignIn);
        // The stored log-in step goes without credentials; they are sent only if it fails and
        // StoredLoginEnded turns to a sign-in.
        if (!stored_) {
            step.user = request_.userName;
            step.password = request_.password;
        }
        SessionOutput start = Ask(SessionAsk::StartStep);
        start.step = step;
        out.push_back(start);
    } else if (popup == UploadPopupKind::Progress && state_ == SessionState::Uploading && !progressOpened_) {
        progressOpened_ = true;
        StartRunWhenReady(out);
    }
    return out;
}

SessionOutputs UploadSession::StoredLoginEnded(unsigned sequence, int result)
{
    SessionOutputs out;
    // Clearing stored_ below also makes this check refuse a second answer to the same stored
    // log-in.
    if (!Current(sequence) || state_ != SessionState::Connecting || pending_ != Outcome::None || !connectOpened_ ||
        !stored_)
        return out;
    // Zero counts as success here, unlike in ReadSignInNote.
    if (result >= 0) {
        SignedIn(out);
        return out;
    }
    // The stored session is gone: sign in with the stored user name and password.
    stored_ = false;
    // The sequence and the pop-up stay the same, so to the user this is still one connection
    // attempt.
    SessionOutput start = Ask(SessionAsk::StartStep);
    start.step = Step(WorkerStepKind::SignIn);
    start.step.user = request_.userName;
    start.step.password = request_.password;
    out.push_back(start);
    return out;
}

SessionOutputs UploadSession::SignInEnded(unsigned sequence, int noteResult)
{
    SessionOutputs out;
    if (!Current(sequence) || state_ != SessionState::Connecting || pending_ != Outcome::None || !connectOpened_)
        return out;
    switch (ReadSignInNote(noteResult)) {
    case SignInNote::SignedIn:
        SignedIn(out);
        break;
    case SignInNote::WrongCredentials:
        LoginFailed(out, FailureKind::WrongCredentials);
        break;
    case SignInNote::NoSignInPages:
        LoginFailed(out, FailureKind::SignInPagesMissing);
        break;
    case SignInNote::Failed:
        LoginFailed(out, FailureKind::General);
        break;
    // Nothing is decided yet; the session waits for a later note with the same sequence.
    case SignInNote::Working:
        break;
    }
    return out;
}

// The connection is not finished here: pending_ stays None and the pop-up stays open until
// AlbumsListed. For example, account 3 used with its stored credentials is not saved again, but is
// if the user typed new ones.
void UploadSession::SignedIn(SessionOutputs& out)
{
    // Proven now: a new account, or typed credentials of a stored one, are stored.
    if (remember_ && (request_.number < 0 || typed_)) {
        typed_ = false;
        SessionOutput save = Ask(SessionAsk::SaveAccount);
        save.account = request_;
        out.push_back(save);
    }
    SessionOutput start = Ask(SessionAsk::StartStep);
    start.step = Step(WorkerStepKind::ListAlbums);
    out.push_back(start);
}

void UploadSession::LoginFailed(SessionOutputs& out, FailureKind kind)
{
    // With pending_ set, later notes of this attempt are ignored. The failure itself is shown only
    // after the connecting pop-up has closed.
    pending_ = Outcome::Failure;
    failure_ = kind;
    out.push_back(AskPopup(SessionAsk::ClosePopup, UploadPopupKind::Connecting));
}

SessionOutputs UploadSession::AlbumsListed(unsigned sequence)
{
    SessionOutputs out;
    if (!Current(sequence) || state_ != SessionState::Connecting || pending_ != Outcome::None)
        return out;
    // The move to the album choice waits for PopupClosed, so the two windows do not overlap.
    pending_ = Outcome::Success;
    out.push_back(AskPopup(SessionAsk::ClosePopup, UploadPopupKind::Connecting));
    return out;
}

SessionOutputs UploadSession::CancelPressed(UploadPopupKind popup)
{
    SessionOutputs out;
    if (popup == UploadPopupKind::Connecting && state_ == SessionState::Connecting && pending_ == Outcome::None) {
        // The log-in's answer, whenever it comes, belongs to no session any more.
        pending_ = Outcome::Cancelled;
        ++sequence_;
        out.push_back(Ask(SessionAsk::CancelWork));
        out.push_back(AskPopup(SessionAsk::ClosePopup, UploadPopupKind::Connecting));
    } else if (popup == UploadPopupKind::Progress && state_ == SessionState::Uploading && !cancelling_ &&
               pending_ == Outcome::None) {
        // Blocks a second press and keeps StartRunWhenReady from starting photos. Once a run has
        // started, the outcome is left to RunEnded, because the worker may still finish the photo
        // in hand.
        cancelling_ = true;
        out.push_back(AskPopup(SessionAsk::HoldPopup, UploadPopupKind::Progress));
        out.push_back(Ask(SessionAsk::CancelWork));
        if (!runStarted_) {
            // Nothing is being sent yet: the cancel needs no answer from the worker.
            ++sequence_;
            EndRun(out, Outcome::Cancelled);
        }
    }
    return out;
}

SessionOutputs UploadSession::ChooseAlbum(int index)
{
    SessionOutputs out;
    if (state_ != SessionState::ChoosingAlbum || index < 0)
        return out;
    out.push_back(Ask(SessionAsk::CloseAlbumChoice));
    // PrepareAlbum only queues the step. OpenProgress sets the Uploading state before this call
    // returns, so the album's answer finds the state AlbumPrepared demands.
    PrepareAlbum(out, index, {});
    OpenProgress(out);
    return out;
}

SessionOutputs UploadSession::CreateAlbum(const std::wstring& name)
{
    SessionOutputs out;
    if (state_ != SessionState::ChoosingAlbum || name.empty())
        return out;
    out.push_back(Ask(SessionAsk::CloseAlbumChoice));
    // Index -1 with a name asks for a new album; an index of 0 or more comes with an empty name.
    PrepareAlbum(out, -1, name);
    OpenProgress(out);
    return out;
}

void UploadSession::PrepareAlbum(SessionOutputs& out, int index, const std::wstring& name)
{
    // Kept as a member so that PopupClosed can send the same request again after a failure.
    prepare_ = Step(WorkerStepKind::PrepareAlbum);
    prepare_.album = index;
    prepare_.albumName = name;
    SessionOutput start = Ask(SessionAsk::StartStep);
    start.step = prepare_;
    out.push_back(start);
}

// Serves a first run and a retry alike. done_ and albumReady_ are left as they are, so a retry
// after 3 of 10 photos opens with that count and skips an album that is already prepared.
void UploadSession::OpenProgress(SessionOutputs& out)
{
    state_ = SessionState::Uploading;
    pending_ = Outcome::None;
    progressOpened_ = false;
    runStarted_ = false;
    cancelling_ = false;
    SessionOutput popup = AskPopup(SessionAsk::OpenPopup, UploadPopupKind::Progress);
    popup.text = UploadProgressText(done_, photoCount());
    out.push_back(popup);
}

// The photos go once the progress pop-up has opened and the album is ready, in either order.
void UploadSession::StartRunWhenReady(SessionOutputs& out)
{
    // PopupOpened and AlbumPrepared both call this; the first finds one flag missing and returns,
    // the second starts the run. runStarted_ keeps it from starting twice.
    if (!progressOpened_ || !albumReady_ || runStarted_ || cancelling_)
        return;
    if (request_.type == static_cast<int>(ServiceType::Flickr)) {
        // Nothing would be sent: said so, never shown as done.
        EndRun(out, Outcome::Failure, FailureKind::ServiceNotReady);
        return;
    }
    runStarted_ = true;
    SessionOutput start = Ask(SessionAsk::StartStep);
    start.step = Step(WorkerStepKind::UploadPhotos);
    // The whole list goes with the step, and from alone says where to begin.
    start.step.from = ResumeIndex(done_, photoCount());
    start.step.paths = paths_;
    out.push_back(start);
}

SessionOutputs UploadSession::AlbumPrepared(unsigned sequence, bool ok)
{
    SessionOutputs out;
    if (!Current(sequence) || state_ != SessionState::Uploading || pending_ != Outcome::None || albumReady_)
        return out;
    // A failure leaves albumReady_ false, which tells a retry to ask for the album again.
    if (!ok) {
        EndRun(out, cancelling_ ? Outcome::Cancelled : Outcome::Failure);
        return out;
    }
    albumReady_ = true;
    StartRunWhenReady(out);
    return out;
}

SessionOutputs UploadSession::PhotosSent(unsigned sequence, int done)
{
    SessionOutputs out;
    // done is a running total, not an increment. Repeated or late smaller totals are dropped, so
    // the count shown never goes back.
    if (!Current(sequence) || state_ != SessionState::Uploading || pending_ != Outcome::None || done <= done_)
        return out;
    // Held to the number of photos: a report of 7 for 5 photos shows 5.
    done_ = done < photoCount() ? done : photoCount();
    SessionOutput update = Ask(SessionAsk::UpdateProgress);
    update.text = UploadProgressText(done_, photoCount());
    out.push_back(update);
    return out;
}

SessionOutputs UploadSession::RunEnded(unsigned sequence, int done, bool stopped)
{
    SessionOutputs out;
    if (!Current(sequence) || state_ != SessionState::Uploading || pending_ != Outcome::None || !runStarted_)
        return out;
    // The end can bring a higher total than the last progress report, so it is taken in before the
    // run is judged.
    if (done > done_) {
        done_ = done < photoCount() ? done : photoCount();
        SessionOutput update = Ask(SessionAsk::UpdateProgress);
        update.text = UploadProgressText(done_, photoCount());
        out.push_back(update);
    }
    switch (JudgeRunEnd(done_, photoCount(), stopped, cancelling_)) {
    case RunEnd::Done:
        EndRun(out, Outcome::Success);
        break;
    case RunEnd::Failed:
        EndRun(out, Outcome::Failure);
        break;
    case RunEnd::Cancelled:
        EndRun(out, Outcome::Cancelled);
        break;
    }
    return out;
}

// Records the outcome and asks for the pop-up to close; the state stays Uploading until
// PopupClosed. Clearing runStarted_ makes a late RunEnded fall through.
void UploadSession::EndRun(SessionOutputs& out, Outcome outcome, FailureKind failure)
{
    pending_ = outcome;
    failure_ = failure;
    runStarted_ = false;
    out.push_back(AskPopup(SessionAsk::ClosePopup, UploadPopupKind::Progress));
}

void UploadSession::EndService(SessionOutputs& out)
{
    if (serviceOpen_) {
        serviceOpen_ = false;
        // Answers from work begun before the service was closed no longer count.
        ++sequence_;
        out.push_back(Ask(SessionAsk::CloseService));
    }
    // When the user chose not to be remembered, a stored account is removed as its use ends.
    // Setting the number to -1 keeps a second call from asking for the deletion again.
    if (!remember_ && request_.number >= 0) {
        SessionOutput remove = Ask(SessionAsk::DeleteAccount);
        remove.number = request_.number;
        out.push_back(remove);
        request_.number = -1;
    }
}

void UploadSession::BackToAccounts(SessionOutputs& out)
{
    // Any deletion is queued before the reload, so the list is read after the account was asked to
    // go.
    EndService(out);
    state_ = SessionState::ChoosingAccount;
    pending_ = Outcome::None;
    out.push_back(Ask(SessionAsk::ReloadAccounts));
}

SessionOutputs UploadSession::PopupClosed(UploadPopupKind popup, int button)
{
    SessionOutputs out;
    // Copied because the branches clear pending_ before they act on it.
    const Outcome outcome = pending_;
    switch (popup) {
    case UploadPopupKind::Connecting:
        // A pop-up that closes without a recorded outcome changes nothing.
        if (state_ != SessionState::Connecting || outcome == Outcome::None)
            break;
        pending_ = Outcome::None;
        // The service stays open, since preparing the album and sending photos go on with the same
        // sign-in.
        if (outcome == Outcome::Success) {
            state_ = SessionState::ChoosingAlbum;
            out.push_back(Ask(SessionAsk::OpenAlbumChoice));
        } else if (outcome == Outcome::Failure) {
            EndService(out);
            state_ = SessionState::Failed;
            // Tells the failure pop-up that a retry has to sign in again, not resume a run.
            runFailed_ = false;
            SessionOutput open = AskPopup(SessionAsk::OpenPopup, UploadPopupKind::Failure);
            open.failure = failure_;
            out.push_back(open);
        } else {
            // A cancelled connection leads back to the accounts, whereas a cancelled upload below
            // ends the whole session.
            out.push_back(Ask(SessionAsk::CloseLoginDialog));
            BackToAccounts(out);
        }
        break;
    case UploadPopupKind::Progress:
        if (state_ != SessionState::Uploading || outcome == Outcome::None)
            break;
        pending_ = Outcome::None;
        cancelling_ = false;
        if (outcome == Outcome::Success) {
            EndService(out);
            state_ = SessionState::Finished;
            out.push_back(AskPopup(SessionAsk::OpenPopup, UploadPopupKind::Finished));
        } else if (outcome == Outcome::Failure) {
            // The client stays signed in, so that trying again resumes at the failed photo.
            state_ = SessionState::Failed;
            runFailed_ = true;
            SessionOutput open = AskPopup(SessionAsk::OpenPopup, UploadPopupKind::Failure);
            open.failure = failure_;
            out.push_back(open);
        } else {
            EndService(out);
            state_ = SessionState::Idle;
            out.push_back(Ask(SessionAsk::CloseUploadWindows));
        }
        break;
    case UploadPopupKind::Failure:
        if (state_ != SessionState::Failed)
            break;
        // Trying again cannot help a service this program cannot sign in to here.
        if (button == FailureTryAgainButton && failure_ != FailureKind::ServiceNotReady &&
            failure_ != FailureKind::SignInPagesMissing) {
            // A failed run resumes within the open service; a failed log-in connects anew with the
            // credentials in request_.
            if (runFailed_) {
                if (!albumReady_) {
                    // The album could not be made or chosen: that is tried again first.
                    prepare_.sequence = sequence_;
                    // Since its first sending the sequence may have moved on, so prepare_ was
                    // given the current one, or its answer would be taken as stale.
                    SessionOutput start = Ask(SessionAsk::StartStep);
                    start.step = prepare_;
                    out.push_back(start);
                }
                OpenProgress(out);
            } else {
                StartConnecting(out, false);
            }
        } else if (failure_ == FailureKind::WrongCredentials) {
            state_ = SessionState::WaitingForCredentials;
            out.push_back(Ask(SessionAsk::ShowLoginDialog));
        } else {
            // This path serves failures from both phases, so both dialogs are asked to close
            // whichever one was in use.
            out.push_back(Ask(SessionAsk::CloseLoginDialog));
            out.push_back(Ask(SessionAsk::CloseAlbumChoice));
            BackToAccounts(out);
        }
        break;
    case UploadPopupKind::Finished:
        if (state_ != SessionState::Finished)
            break;
        state_ = SessionState::Idle;
        out.push_back(Ask(SessionAsk::CloseUploadWindows));
        break;
    case UploadPopupKind::DeleteConfirmation:
        if (state_ != SessionState::ConfirmingDeletion)
            break;
        // The accounts are active again whichever button was pressed; only the delete button leads
        // to a deletion.
        state_ = SessionState::ChoosingAccount;
        if (button == DeleteButton) {
            SessionOutput remove = Ask(SessionAsk::DeleteAccount);
            remove.number = deleting_;
            out.push_back(remove);
        }
        deleting_ = -1;
        break;
    case UploadPopupKind::None:
        break;
    }
    return out;
}

SessionOutputs UploadSession::RequestDeletion(int number)
{
    SessionOutputs out;
    if (state_ != SessionState::ChoosingAccount || number < 0)
        return out;
    state_ = SessionState::ConfirmingDeletion;
    // PopupClosed is told only the button, so the account's number has to be kept until then.
    deleting_ = number;
    SessionOutput open = AskPopup(SessionAsk::OpenPopup, UploadPopupKind::DeleteConfirmation);
    open.number = number;
    out.push_back(open);
    return out;
}

// No state is checked, because EndService can also ask for a deletion while an upload is ending,
// and the answer may then find the session idle.
SessionOutputs UploadSession::AccountDeleted(int number, bool ok)
{
    SessionOutputs out;
    if (ok) {
        out.push_back(Ask(SessionAsk::ReloadAccounts));
    } else {
        SessionOutput report = Ask(SessionAsk::ReportDeleteFailed);
        report.number = number;
        out.push_back(report);
    }
    return out;
}

SessionOutputs UploadSession::LeaveLogin()
{
    SessionOutputs out;
    if (state_ != SessionState::WaitingForCredentials)
        return out;
    out.push_back(Ask(SessionAsk::CloseLoginDialog));
    BackToAccounts(out);
    return out;
}

SessionOutputs UploadSession::LeaveAlbumChoice()
{
    SessionOutputs out;
    if (state_ != SessionState::ChoosingAlbum)
        return out;
    out.push_back(Ask(SessionAsk::CloseAlbumChoice));
    out.push_back(Ask(SessionAsk::CloseLoginDialog));
    // The sign-in is given up here: EndService closes the service, and choosing an account again
    // connects from the start.
    BackToAccounts(out);
    return out;
}

SessionOutputs UploadSession::CloseAccounts()
{
    SessionOutputs out;
    if (state_ != SessionState::ChoosingAccount)
        return out;
    EndService(out);
    state_ = SessionState::Idle;
    return out;
}

SessionOutputs UploadSession::Shutdown()
{
    SessionOutputs out;
    if (state_ == SessionState::Idle)
        return out;
    // Work is cancelled before EndService asks for the service to close. This runs from any state
    // but Idle, so an open pop-up's later report finds nothing to act on.
    if (serviceOpen_)
        out.push_back(Ask(SessionAsk::CancelWork));
    EndService(out);
    state_ = SessionState::Idle;
    pending_ = Outcome::None;
    return out;
}
