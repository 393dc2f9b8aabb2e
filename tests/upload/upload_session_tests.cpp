/*
 * Drives an UploadSession through scripted conversations and checks, event by event, what it asks
 * for in answer. A scenario is a list of steps: small factory functions build events that call the
 * session when run, Describe turns each output into a short text, and RunScenarios compares those
 * texts, in order, with the expected ones. Openings that many scenarios share come from
 * SignedInSteps, UploadingSteps and RetypeSteps and are lengthened with Then. The tests themselves
 * play the user, the pop-ups that report having opened or closed, and the worker that sends
 * results. The last two tests call the code directly, to check values the texts leave out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/service_client.h"
#include "upload/upload_session.h"

namespace {

// Cuts each wide character down to one char, which keeps ASCII intact and mangles anything wider.
// Names and texts put into scenarios therefore have to stay ASCII to compare properly.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The switch has no default label, so a compiler that checks enum switches can point out a kind
// that was added but not named here.
const char* PopupName(UploadPopupKind popup)
{
    switch (popup) {
    case UploadPopupKind::Connecting: return "connecting";
    case UploadPopupKind::Failure: return "failure";
    case UploadPopupKind::Progress: return "progress";
    case UploadPopupKind::Finished: return "finished";
    case UploadPopupKind::DeleteConfirmation: return "delete";
    case UploadPopupKind::None: break;
    }
    return "none";
}

// Writes out just the fields that matter for the kind of request, so a field left out here is
// invisible to the scenarios. The step's sequence number is one of these, and has a test of its
// own further down. Changing a text here means changing the expected strings in the scenarios too.
std::string Describe(const SessionOutput& o)
{
    switch (o.ask) {
    case SessionAsk::OpenAccountsDialog: return "accounts";
    case SessionAsk::OpenServiceChoice: return "services";
    case SessionAsk::OpenLoginDialog: return "login";
    case SessionAsk::ShowLoginDialog: return "login again";
    case SessionAsk::HideUploadDialogs: return "hide";
    case SessionAsk::CloseLoginDialog: return "close login";
    case SessionAsk::OpenAlbumChoice: return "albums";
    case SessionAsk::CloseAlbumChoice: return "close albums";
    case SessionAsk::OpenPopup: {
        std::string text = std::string("popup ") + PopupName(o.popup);
        // The last branch takes whatever kind is left, so a newly added FailureKind would read as
        // " not-ready" until it gets a branch of its own.
        if (o.popup == UploadPopupKind::Failure)
            text += o.failure == FailureKind::WrongCredentials ? " wrong"
                    : o.failure == FailureKind::General        ? " general"
                    : o.failure == FailureKind::SignInPagesMissing ? " no-pages"
                                                               : " not-ready";
        // A progress pop-up opens with its counter already set, so the text belongs to the
        // request: after two of five photos it reads "popup progress (Done:2  of  5)".
        if (o.popup == UploadPopupKind::Progress)
            text += " " + Narrow(o.text);
        // The number is that of the account to be deleted, as in "popup delete 3".
        if (o.popup == UploadPopupKind::DeleteConfirmation)
            text += " " + std::to_string(o.number);
        return text;
    }
    case SessionAsk::HoldPopup: return std::string("hold ") + PopupName(o.popup);
    case SessionAsk::ClosePopup: return std::string("close ") + PopupName(o.popup);
    case SessionAsk::UpdateProgress: return "progress " + Narrow(o.text);
    case SessionAsk::OpenService: return "service";
    case SessionAsk::StartStep:
        // Each step shows its own arguments, so that a scenario notices a log-in tried with the
        // wrong password or a run started at the wrong photo.
        switch (o.step.kind) {
        case WorkerStepKind::StoredLogin: return "step stored";
        case WorkerStepKind::SignIn: return "step sign-in " + Narrow(o.step.user) + "/" + Narrow(o.step.password);
        case WorkerStepKind::ListAlbums: return "step list";
        case WorkerStepKind::PrepareAlbum:
            // A negative index means the album has yet to be created under albumName; otherwise
            // the index picks a listed one. Album(0) gives "step album 0" and NewAlbum(L"Sea")
            // gives "step album new Sea".
            return o.step.album < 0 ? "step album new " + Narrow(o.step.albumName)
                                    : "step album " + std::to_string(o.step.album);
        case WorkerStepKind::UploadPhotos:
            // The step carries the whole list of paths and the index to start at, not just the
            // remaining photos. Resuming after 2 of 5 gives "step upload from 2 of 5", which
            // begins with the third photo.
            return "step upload from " + std::to_string(o.step.from) + " of " + std::to_string(o.step.paths.size());
        }
        // A step kind without a case ends up here and shows as a mismatch in the scenario, rather
        // than falling through into the next request.
        return "step ?";
    case SessionAsk::CancelWork: return "cancel";
    case SessionAsk::CloseService: return "close service";
    case SessionAsk::SaveAccount:
        return "save " + Narrow(o.account.userName) + "/" + Narrow(o.account.password);
    case SessionAsk::DeleteAccount: return "delete " + std::to_string(o.number);
    case SessionAsk::ReportDeleteFailed: return "delete failed " + std::to_string(o.number);
    case SessionAsk::ReloadAccounts: return "reload";
    case SessionAsk::CloseUploadWindows: return "close all";
    }
    return "?";
}

// One event of a scenario and what the session asks for in answer to it.
struct Drive {
    UploadSession session;
    // Stays 0 until a Mark event has run, so a late answer in a scenario without one is sent under
    // number 0.
    unsigned marked = 0;  // a sequence number kept by Mark, for answers that come late
};
using Event = std::function<SessionOutputs(Drive&)>;
// The expected list is complete and ordered: an extra, absent or swapped request fails the
// comparison. An empty list states that the session must ignore the event or merely take note of
// it.
struct Step {
    Event event;
    std::vector<std::string> expect;
};

// File names count from 1 while upload steps count from 0, so a run "from 2" begins with p3.jpg.
std::vector<std::wstring> Photos(int count)
{
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(L"C:\\photos\\p" + std::to_wstring(i + 1) + L".jpg");
    return paths;
}

// A negative number makes an account that is not stored yet, with no user name or password filled
// in. Any other number, 0 included, makes a stored one with ann/pw, which is where the "step
// sign-in ann/pw" texts come from.
UploadAccount Account(ServiceType type, int number)
{
    UploadAccount account;
    account.type = static_cast<int>(type);
    account.number = number;
    if (number >= 0) {
        account.userName = L"ann";
        account.password = L"pw";
    }
    return account;
}

// The stored argument is how many accounts are on record. With 0 the session asks for the service
// choice on top of the accounts dialog; the default of 1 keeps that request out of most scenarios.
Event Upload(int photos, int stored = 1)
{
    // Captures by value, as the other factories with arguments do, because the event runs long
    // after the factory's parameters are gone.
    return [=](Drive& d) { return d.session.RequestUpload(Photos(photos), stored); };
}
Event Choose(ServiceType type, int number)
{
    return [=](Drive& d) { return d.session.ChooseAccount(Account(type, number)); };
}
// A stored Picasa account is the usual way in. The number matters only where it shows up again, as
// in the scenario that ends with "delete 7".
Event Stored(int number = 4) { return Choose(ServiceType::Picasa, number); }
Event Typed(std::wstring user, std::wstring password, bool remember = true)
{
    return [=](Drive& d) { return d.session.SubmitLogin(user, password, remember); };
}
Event Opened(UploadPopupKind popup)
{
    return [=](Drive& d) { return d.session.PopupOpened(popup); };
}
// The default of -1 is for closings where no button decides anything, such as those of the
// connecting and progress pop-ups. Failure and delete pop-ups need a real button, since the
// session's next move depends on it.
Event Closed(UploadPopupKind popup, int button = -1)
{
    return [=](Drive& d) { return d.session.PopupClosed(popup, button); };
}
Event Cancel(UploadPopupKind popup)
{
    return [=](Drive& d) { return d.session.CancelPressed(popup); };
}
// Keeps the number the session has at this moment. It has to come before the event that makes the
// answer late, such as a cancel, or the kept number would not be the one the worker was started
// with.
Event Mark()
{
    return [](Drive& d) {
        d.marked = d.session.sequence();
        return SessionOutputs{};
    };
}
// Answers of the worker: with the session's sequence number, or (late) with the marked one.
Event LoginResult(int result, bool late = false)
{
    // The number is read when the event runs, not when the scenario is built, since the session
    // does not exist yet at that point. The same holds for the other worker answers below.
    return [=](Drive& d) { return d.session.StoredLoginEnded(late ? d.marked : d.session.sequence(), result); };
}
// Takes the raw note, so scenarios also cover its interpretation: 2 ends the sign-in well, while
// -1, 1 and 3 leave it running. The table in the last test lists the readings.
Event SignIn(int note, bool late = false)
{
    return [=](Drive& d) { return d.session.SignInEnded(late ? d.marked : d.session.sequence(), note); };
}
Event Listed(bool late = false)
{
    return [=](Drive& d) { return d.session.AlbumsListed(late ? d.marked : d.session.sequence()); };
}
Event Album(int index)
{
    return [=](Drive& d) { return d.session.ChooseAlbum(index); };
}
Event NewAlbum(std::wstring name)
{
    return [=](Drive& d) { return d.session.CreateAlbum(name); };
}
Event Prepared(bool ok, bool late = false)
{
    return [=](Drive& d) { return d.session.AlbumPrepared(late ? d.marked : d.session.sequence(), ok); };
}
// The count covers the whole upload, not just the current run: after a restart at photo 3 of 5,
// Sent(4) means that four photos are up in all.
Event Sent(int done, bool late = false)
{
    return [=](Drive& d) { return d.session.PhotosSent(late ? d.marked : d.session.sequence(), done); };
}
// Like Sent, this takes the overall count. The stopped flag alone does not decide the outcome:
// Ended(0, false) with three photos asked for still counts as a failure.
Event Ended(int done, bool stopped, bool late = false)
{
    return [=](Drive& d) { return d.session.RunEnded(late ? d.marked : d.session.sequence(), done, stopped); };
}
Event Delete(int number)
{
    return [=](Drive& d) { return d.session.RequestDeletion(number); };
}
// Reports the outcome of a "delete" request. The session waits for it before it asks for a reload,
// so the list is not read again too early.
Event Deleted(int number, bool ok)
{
    return [=](Drive& d) { return d.session.AccountDeleted(number, ok); };
}
Event LeaveLogin()
{
    return [](Drive& d) { return d.session.LeaveLogin(); };
}
Event LeaveAlbums()
{
    return [](Drive& d) { return d.session.LeaveAlbumChoice(); };
}
Event CloseAccounts()
{
    return [](Drive& d) { return d.session.CloseAccounts(); };
}
Event Shutdown()
{
    return [](Drive& d) { return d.session.Shutdown(); };
}

// Short names keep the scenario rows readable.
constexpr UploadPopupKind Connecting = UploadPopupKind::Connecting;
constexpr UploadPopupKind Progress = UploadPopupKind::Progress;
constexpr UploadPopupKind Failure = UploadPopupKind::Failure;
constexpr UploadPopupKind Finished = UploadPopupKind::Finished;

// The stored account signed in and its albums listed: the album choice is open.
std::vector<Step> SignedInSteps(int photos)
{
    // Two hand-overs set the order. The log-in step starts once the connecting pop-up says it has
    // opened, and the album choice opens once that pop-up says it has closed. A result of 0 means
    // the stored log-in worked.
    return {
        {Upload(photos), {"accounts"}},
        {Stored(), {"service", "hide", "popup connecting"}},
        {Opened(Connecting), {"step stored"}},
        {LoginResult(0), {"step list"}},
        {Listed(), {"close connecting"}},
        {Closed(Connecting), {"albums"}},
    };
}

// Signed in, the "Default" album chosen and the progress pop-up open: the photos go.
std::vector<Step> UploadingSteps(int photos)
{
    std::vector<Step> steps = SignedInSteps(photos);
    // The counter has two spaces on both sides of "of", and the comparison is exact: five photos
    // give "(Done:0  of  5)".
    const std::string zero = "(Done:0  of  " + std::to_string(photos) + ")";
    // Preparing the album and opening the progress pop-up are asked for together and may finish in
    // either order; the upload starts when both are done. Here the album is ready first, so
    // Prepared asks for nothing and Opened starts the run. The reverse order has its own scenario.
    steps.push_back({Album(0), {"close albums", "step album 0", "popup progress " + zero}});
    steps.push_back({Prepared(true), {}});
    steps.push_back({Opened(Progress), {"step upload from 0 of " + std::to_string(photos)}});
    return steps;
}

// A stored account whose stored session and stored password both failed, given up: the log-in
// dialog shows its credentials again.
std::vector<Step> RetypeSteps(int number)
{
    // The service is closed only after the connecting pop-up has gone, and before the failure is
    // shown. Giving up on wrong credentials leads back to the log-in dialog; after a general
    // failure it leads back to the accounts instead.
    return {
        {Upload(1), {"accounts"}},
        {Stored(number), {"service", "hide", "popup connecting"}},
        {Opened(Connecting), {"step stored"}},
        {LoginResult(E_FAIL), {"step sign-in ann/pw"}},
        {SignIn(WrongCredentialsError), {"close connecting"}},
        {Closed(Connecting), {"close service", "popup failure wrong"}},
        {Closed(Failure, FailureGiveUpButton), {"login again"}},
    };
}

// Takes the opening by value and returns the lengthened copy, so a list passed in by name stays
// unchanged.
std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more)
{
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The text is printed when a comparison fails, so it should say which rule is broken.
struct Scenario {
    const char* what;
    std::vector<Step> steps;
};

void RunScenarios(const std::vector<Scenario>& scenarios)
{
    for (const Scenario& scenario : scenarios) {
        // Each scenario gets a new session and mark, so neither an unfinished session nor an old
        // number can reach the next one.
        Drive drive;
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            std::vector<std::string> got;
            for (const SessionOutput& output : scenario.steps[i].event(drive))
                got.push_back(Describe(output));
            // A mismatch does not stop the scenario, so one wrong answer can bring further ones
            // after it; look at the first. The event index counts from 0 and includes the shared
            // opening: the first row added to SignedInSteps is event 6, to RetypeSteps event 7 and
            // to UploadingSteps event 9.
            EXPECT_EQ(got, scenario.steps[i].expect) << scenario.what << ", event " << i;
        }
    }
}

}  // namespace

// Covers every way from the accounts dialog to the album list or back. Credentials are saved only
// in answer to a successful sign-in, ahead of "step list", so a mistyped password cannot replace a
// good one. With "remember me" off nothing is saved, and an account already stored is deleted only
// when the session ends, after the service has closed.
TEST(UploadSession, LogInRoads)
{
    const int wrong = WrongCredentialsError;
    // Empty fields depend on the account. A new one with an empty password asks for nothing, while
    // a stored one falls back on its stored credentials: Typed(L"", L"", false) after
    // RetypeSteps(7) gives "step sign-in ann/pw". Try again repeats the sign-in with the same
    // credentials, as bob/bad shows; new ones can be typed only after giving up. When the sign-in
    // pages cannot be shown, even try again returns to the accounts.
    RunScenarios({
        {"stored log-in works: the album list comes before the choice", SignedInSteps(3)},
        {"no account stored: the service choice opens with the accounts", {{Upload(2, 0), {"accounts", "services"}}}},
        {"a stored log-in that fails signs in with the stored user name and password",
         {{Upload(1), {"accounts"}},
          {Stored(), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step stored"}},
          {LoginResult(E_FAIL), {"step sign-in ann/pw"}},
          {SignIn(1), {}},
          {SignIn(3), {}},
          {SignIn(-1), {}},
          {SignIn(2), {"step list"}},
          {Listed(), {"close connecting"}},
          {Closed(Connecting), {"albums"}}}},
        {"stored log-in fails, then the typed one works and the account is saved after it (F13)",
         Then(RetypeSteps(4), {{Typed(L"ann", L"new"), {"service", "hide", "popup connecting"}},
                               {Opened(Connecting), {"step sign-in ann/new"}},
                               {SignIn(2), {"save ann/new", "step list"}},
                               {Listed(), {"close connecting"}},
                               {Closed(Connecting), {"albums"}}})},
        {"a new account: typed, wrong, retyped; only the proven password is saved (F13)",
         {{Upload(1), {"accounts"}},
          {Choose(ServiceType::Picasa, -1), {"login"}},
          {Typed(L"bob", L""), {}},
          {Typed(L"bob", L"bad"), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step sign-in bob/bad"}},
          {SignIn(wrong), {"close connecting"}},
          {Closed(Connecting), {"close service", "popup failure wrong"}},
          {Closed(Failure, FailureTryAgainButton), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step sign-in bob/bad"}},
          {SignIn(wrong), {"close connecting"}},
          {Closed(Connecting), {"close service", "popup failure wrong"}},
          {Closed(Failure, FailureGiveUpButton), {"login again"}},
          {Typed(L"bob", L"good"), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step sign-in bob/good"}},
          {SignIn(2), {"save bob/good", "step list"}}}},
        {"unproven credentials never overwrite a stored password (F13)",
         Then(RetypeSteps(4), {{Typed(L"ann", L"typo"), {"service", "hide", "popup connecting"}},
                               {Opened(Connecting), {"step sign-in ann/typo"}},
                               {SignIn(0), {"close connecting"}},
                               {Closed(Connecting), {"close service", "popup failure general"}},
                               {Closed(Failure, FailureGiveUpButton), {"close login", "close albums", "reload"}}})},
        {"sign-in pages that cannot be shown: said so, and trying again cannot help",
         {{Upload(1), {"accounts"}},
          {Choose(ServiceType::Picasa, -1), {"login"}},
          {Typed(L"bob", L"pw"), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step sign-in bob/pw"}},
          {SignIn(NavigationError), {"close connecting"}},
          {Closed(Connecting), {"close service", "popup failure no-pages"}},
          {Closed(Failure, FailureTryAgainButton), {"close login", "close albums", "reload"}}}},
        {"\"remember me\" off: a new account is never stored",
         {{Upload(1), {"accounts"}},
          {Choose(ServiceType::Picasa, -1), {"login"}},
          {Typed(L"cy", L"pw", false), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step sign-in cy/pw"}},
          {SignIn(2), {"step list"}}}},
        {"\"remember me\" off on a stored account: deleted when the session ends",
         Then(RetypeSteps(7),
              {{Typed(L"", L"", false), {"service", "hide", "popup connecting"}},
               {Opened(Connecting), {"step sign-in ann/pw"}},
               {SignIn(2), {"step list"}},
               {Listed(), {"close connecting"}},
               {Closed(Connecting), {"albums"}},
               {LeaveAlbums(), {"close albums", "close login", "close service", "delete 7", "reload"}}})},
        {"back from the log-in dialog of a new account: back to the accounts",
         {{Upload(1), {"accounts"}},
          {Choose(ServiceType::Picasa, -1), {"login"}},
          {LeaveLogin(), {"close login", "reload"}}}},
        {"the log-in step starts only when the connecting pop-up has opened, once",
         {{Upload(1), {"accounts"}},
          {Stored(), {"service", "hide", "popup connecting"}},
          {LoginResult(0), {}},
          {Opened(Progress), {}},
          {Opened(Connecting), {"step stored"}},
          {Opened(Connecting), {}}}},
    });
}

// The service type decides the first step. Stored Picasa, Facebook and Flickr accounts begin with
// their stored log-in, new Picasa and Facebook ones with the log-in dialog, and the storage goes
// straight to a sign-in.
TEST(UploadSession, EachServiceTakesItsRoad)
{
    // A value the session has no client for. It is answered with the "not-ready" failure at once,
    // without opening a service or a connecting pop-up.
    const auto other = static_cast<ServiceType>(7);
    // The storage ignores the credentials in the account: number 3 carries ann/pw, yet its sign-in
    // step reads the same as for a new account. What differs is the saving, which happens for
    // number -1 and not for 3.
    RunScenarios({
        {"a stored Facebook account signs in by its stored session",
         {{Upload(1), {"accounts"}},
          {Choose(ServiceType::Facebook, 2), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step stored"}},
          {LoginResult(E_FAIL), {"step sign-in ann/pw"}}}},
        {"a stored Flickr account signs in by its stored token",
         {{Upload(1), {"accounts"}},
          {Choose(ServiceType::Flickr, 0), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step stored"}},
          {LoginResult(0), {"step list"}}}},
        {"a new Facebook account waits for its credentials",
         {{Upload(1, 0), {"accounts", "services"}}, {Choose(ServiceType::Facebook, -1), {"login"}}}},
        {"the storage signs in by its tool, without a log-in dialog; a new account is stored once signed in",
         {{Upload(1, 0), {"accounts", "services"}},
          {Choose(ServiceType::Storage, -1), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step sign-in QivPC/******"}},
          {SignIn(2), {"save QivPC/******", "step list"}},
          {Listed(), {"close connecting"}}}},
        {"a stored storage account: the same road, nothing stored again",
         {{Upload(1), {"accounts"}},
          {Choose(ServiceType::Storage, 3), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step sign-in QivPC/******"}},
          {SignIn(2), {"step list"}}}},
        {"a storage log-in that fails: the failure pop-up, and nothing stored",
         {{Upload(1, 0), {"accounts", "services"}},
          {Choose(ServiceType::Storage, -1), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step sign-in QivPC/******"}},
          {SignIn(E_FAIL), {"close connecting"}},
          {Closed(Connecting), {"close service", "popup failure general"}},
          {Closed(Failure, FailureTryAgainButton), {"service", "hide", "popup connecting"}}}},
        {"a service without a client says so, and either button goes back to the accounts",
         {{Upload(2), {"accounts"}},
          {Choose(other, 2), {"popup failure not-ready"}},
          {Closed(Failure, FailureTryAgainButton), {"close login", "close albums", "reload"}},
          {Choose(other, -1), {"popup failure not-ready"}},
          {Closed(Failure, FailureGiveUpButton), {"close login", "close albums", "reload"}}}},
    });
}

// Cancelling has two forms. While connecting, the pop-up closes at once and whatever the worker
// still sends is ignored. During an upload the pop-up is held until the run reports its end,
// because photos may still arrive after the cancel.
TEST(UploadSession, CancelAndLateAnswers)
{
    // In the mid-upload case the cancel comes at 1 of 5 and the run ends at 2, so the counter
    // moves once more before the windows close. If the run reaches its full count despite the
    // cancel, 2 of 2, it ends with the finished pop-up. A cancel before the album is ready has no
    // run to wait for and closes the pop-up at once. Leaving the album choice only returns to the
    // accounts, so a new upload is still refused until Shutdown or CloseAccounts.
    RunScenarios({
        {"cancel during the stored log-in: the pop-up closes at once, the late result is dropped (F16)",
         {{Upload(1), {"accounts"}},
          {Stored(), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step stored"}},
          {Mark(), {}},
          {Cancel(Connecting), {"cancel", "close connecting"}},
          {LoginResult(0, true), {}},
          {Cancel(Connecting), {}},
          {Closed(Connecting), {"close login", "close service", "reload"}},
          {SignIn(2, true), {}},
          {Listed(true), {}}}},
        {"a cancel after the result was taken does nothing; two results give one ending",
         {{Upload(1), {"accounts"}},
          {Stored(), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step stored"}},
          {LoginResult(E_FAIL), {"step sign-in ann/pw"}},
          {SignIn(0), {"close connecting"}},
          {SignIn(2), {}},
          {Cancel(Connecting), {}},
          {Closed(Connecting), {"close service", "popup failure general"}},
          {Closed(Connecting), {}}}},
        {"cancel mid-upload: the pop-up holds until the run stops, then every window closes",
         Then(UploadingSteps(5),
              {{Sent(1), {"progress (Done:1  of  5)"}},
               {Cancel(Progress), {"hold progress", "cancel"}},
               {Cancel(Progress), {}},
               {Ended(2, true), {"progress (Done:2  of  5)", "close progress"}},
               {Closed(Progress), {"close service", "close all"}},
               {Sent(3, true), {}}})},
        {"a cancel overtaken by the run's last photo ends as done",
         Then(UploadingSteps(2),
              {{Cancel(Progress), {"hold progress", "cancel"}},
               {Ended(2, false), {"progress (Done:2  of  2)", "close progress"}},
               {Closed(Progress), {"close service", "popup finished"}}})},
        {"cancel before the album is ready: nothing to wait for, the album's answer is dropped",
         Then(SignedInSteps(3),
              {{NewAlbum(L"<Trip> \"2026\" & 'us'"),
                {"close albums", "step album new <Trip> \"2026\" & 'us'", "popup progress (Done:0  of  3)"}},
               {Mark(), {}},
               {Opened(Progress), {}},
               {Cancel(Progress), {"hold progress", "cancel", "close progress"}},
               {Prepared(true, true), {}},
               {Closed(Progress), {"close service", "close all"}}})},
        {"a second upload is refused while one runs, and taken after it",
         Then(SignedInSteps(1),
              {{Upload(4), {}},
               {LeaveAlbums(), {"close albums", "close login", "close service", "reload"}},
               {Upload(4), {}},
               {Shutdown(), {}},
               {Upload(4), {"accounts"}}})},
        {"the accounts dialog closed: the next upload is taken",
         {{Upload(2), {"accounts"}}, {Upload(2), {}}, {CloseAccounts(), {}}, {CloseAccounts(), {}}, {Upload(2), {"accounts"}}}},
        {"the program's end stops a running session", Then(UploadingSteps(2), {{Shutdown(), {"cancel", "close service"}}})},
    });
}

// A run is finished when its count reaches the number of photos asked for; anything less, without
// a cancel, is a failure that can be tried again.
TEST(UploadSession, RunsAndTheirEnds)
{
    // The service stays open behind the failure pop-up, so that try again can go on with the same
    // log-in and album; it closes on giving up or finishing. The counter is sent only when it
    // changes: the second Sent(2) gives nothing, and so does the count in Ended(2, true) after it.
    // If the album itself failed, try again repeats that step first. A second Prepared is ignored,
    // which keeps the photos from being sent twice, and so is an Ended that comes before the run
    // has started.
    RunScenarios({
        {"a run of one photo: 0 of 1, then 1 of 1 and the finished pop-up",
         Then(UploadingSteps(1),
              {{Ended(1, false), {"progress (Done:1  of  1)", "close progress"}},
               {Closed(Progress), {"close service", "popup finished"}},
               {Closed(Finished, 0), {"close all"}},
               {Upload(1), {"accounts"}}})},
        {"failure at photo 3 of 5: 2 of 5, the failure pop-up, and try again resumes at photo 3",
         Then(UploadingSteps(5),
              {{Sent(1), {"progress (Done:1  of  5)"}},
               {Sent(2), {"progress (Done:2  of  5)"}},
               {Sent(2), {}},
               {Ended(2, true), {"close progress"}},
               {Closed(Progress), {"popup failure general"}},
               {Closed(Failure, FailureTryAgainButton), {"popup progress (Done:2  of  5)"}},
               {Opened(Progress), {"step upload from 2 of 5"}},
               {Sent(4), {"progress (Done:4  of  5)"}},
               {Ended(5, false), {"progress (Done:5  of  5)", "close progress"}},
               {Closed(Progress), {"close service", "popup finished"}}})},
        {"give up after a failed run: back to the accounts",
         Then(UploadingSteps(3),
              {{Ended(0, true), {"close progress"}},
               {Closed(Progress), {"popup failure general"}},
               {Closed(Failure, FailureGiveUpButton), {"close login", "close albums", "close service", "reload"}}})},
        {"a run that sent fewer photos than asked is a failure, not done (F6)",
         Then(UploadingSteps(3),
              {{Ended(0, false), {"close progress"}}, {Closed(Progress), {"popup failure general"}}})},
        {"the album that cannot be made fails the run; try again makes it first",
         Then(SignedInSteps(2),
              {{NewAlbum(L"Sea"), {"close albums", "step album new Sea", "popup progress (Done:0  of  2)"}},
               {Opened(Progress), {}},
               {Prepared(false), {"close progress"}},
               {Closed(Progress), {"popup failure general"}},
               {Closed(Failure, FailureTryAgainButton), {"step album new Sea", "popup progress (Done:0  of  2)"}},
               {Opened(Progress), {}},
               {Prepared(true), {"step upload from 0 of 2"}}})},
        {"a Flickr run sends nothing: it fails saying so, and goes back to the accounts",
         {{Upload(2), {"accounts"}},
          {Choose(ServiceType::Flickr, 1), {"service", "hide", "popup connecting"}},
          {Opened(Connecting), {"step stored"}},
          {LoginResult(0), {"step list"}},
          {Listed(), {"close connecting"}},
          {Closed(Connecting), {"albums"}},
          {Album(1), {"close albums", "step album 1", "popup progress (Done:0  of  2)"}},
          {Prepared(true), {}},
          {Opened(Progress), {"close progress"}},
          {Closed(Progress), {"popup failure not-ready"}},
          {Closed(Failure, FailureTryAgainButton), {"close login", "close albums", "close service", "reload"}}}},
        {"the album ready after the pop-up opened: the photos go then",
         Then(SignedInSteps(2),
              {{Album(0), {"close albums", "step album 0", "popup progress (Done:0  of  2)"}},
               {Opened(Progress), {}},
               {Ended(2, false), {}},
               {Prepared(true), {"step upload from 0 of 2"}},
               {Prepared(true), {}}})},
        {"an empty album name or no photos asks nothing",
         Then(SignedInSteps(1), {{NewAlbum(L""), {}}, {Album(-1), {}}})},
    });
}

// Deletion takes three exchanges: the question, the button that closes it, and the result of the
// deletion itself. The list is reloaded only on success.
TEST(UploadSession, AccountDeletion)
{
    // While one question is open, a request for another account is dropped, so the button pressed
    // cannot apply to the wrong number. After KeepButton the same account can be asked about
    // again.
    RunScenarios({
        {"delete an account, then the last one",
         {{Upload(1, 2), {"accounts"}},
          {Delete(3), {"popup delete 3"}},
          {Closed(UploadPopupKind::DeleteConfirmation, DeleteButton), {"delete 3"}},
          {Deleted(3, true), {"reload"}},
          {Delete(5), {"popup delete 5"}},
          {Closed(UploadPopupKind::DeleteConfirmation, DeleteButton), {"delete 5"}},
          {Deleted(5, true), {"reload"}}}},
        {"keep, and a deletion that failed stays listed (F20)",
         {{Upload(1), {"accounts"}},
          {Delete(1), {"popup delete 1"}},
          {Delete(2), {}},
          {Closed(UploadPopupKind::DeleteConfirmation, KeepButton), {}},
          {Delete(1), {"popup delete 1"}},
          {Closed(UploadPopupKind::DeleteConfirmation, DeleteButton), {"delete 1"}},
          {Deleted(1, false), {"delete failed 1"}}}},
        {"no deletion while a log-in runs",
         {{Upload(1), {"accounts"}}, {Stored(), {"service", "hide", "popup connecting"}}, {Delete(4), {}}}},
    });
}

// Walks the road of SignedInSteps and UploadingSteps by hand, to look at the step fields that
// Describe leaves out or shortens: the sequence number and the paths themselves.
TEST(UploadSession, StepsCarryTheSessionsNumberAndTheRunItsOwnPaths)
{
    Drive drive;
    drive.session.RequestUpload(Photos(3), 1);
    const SessionOutputs connect = drive.session.ChooseAccount(Account(ServiceType::Picasa, 0));
    ASSERT_FALSE(connect.empty());
    const SessionOutputs login = drive.session.PopupOpened(UploadPopupKind::Connecting);
    // Has to be an ASSERT, since the next line reads login[0] and would run past the end of an
    // empty answer. The same goes for run further down.
    ASSERT_EQ(login.size(), 1u);
    // The worker hands this number back with its results, and the session accepts only results
    // that carry its own current number.
    EXPECT_EQ(login[0].step.sequence, drive.session.sequence());
    // The answers to these calls are not checked here, as the scenarios already do that. The order
    // still matters: leave one out and the last PopupOpened would not yield the upload step.
    drive.session.StoredLoginEnded(drive.session.sequence(), 0);
    drive.session.AlbumsListed(drive.session.sequence());
    drive.session.PopupClosed(UploadPopupKind::Connecting, -1);
    drive.session.ChooseAlbum(0);
    drive.session.AlbumPrepared(drive.session.sequence(), true);
    const SessionOutputs run = drive.session.PopupOpened(UploadPopupKind::Progress);
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].step.sequence, drive.session.sequence());
    EXPECT_EQ(run[0].step.paths, Photos(3));
    // A result from another session's number changes nothing.
    EXPECT_TRUE(drive.session.RunEnded(drive.session.sequence() + 1, 3, false).empty());
    // Three photos done of three would finish the run if the number matched, so an empty answer
    // shows that the number alone turned the result away. The state check after it shows that the
    // run is still going.
    EXPECT_TRUE(drive.session.RunEnded(drive.session.sequence() - 1, 3, false).empty());
    EXPECT_EQ(drive.session.state(), SessionState::Uploading);
}

// Pins down how raw sign-in notes are read. The sign does not settle it: -5 is a failure, while -1
// still means working, and of the positive plain values only 2 ends the sign-in.
TEST(UploadSession, SignInNotesAndTheLogInButton)
{
    struct Row {
        int note;
        SignInNote expected;
    };
    // The cast is needed because 0x88000200 does not fit a 32-bit int, and brace initialization
    // refuses such a narrowing without one.
    const Row rows[] = {
        {2, SignInNote::SignedIn},          {0, SignInNote::Failed},
        {-5, SignInNote::Failed},           {static_cast<int>(0x88000200), SignInNote::WrongCredentials},
        {NoConnectionError, SignInNote::Failed}, {-1, SignInNote::Working},
        {1, SignInNote::Working},           {3, SignInNote::Working},
        {7, SignInNote::Working},           {NavigationError, SignInNote::NoSignInPages},
    };
    // Prints the raw note on a mismatch, as the rows have no names, and goes on to check the
    // remaining ones.
    for (const Row& row : rows)
        EXPECT_EQ(ReadSignInNote(row.note), row.expected) << "note " << row.note;
    // The button needs both fields, so one filled field alone is tested from either side.
    EXPECT_TRUE(LoginButtonEnabled(L"a", L"b"));
    EXPECT_FALSE(LoginButtonEnabled(L"a", L""));
    EXPECT_FALSE(LoginButtonEnabled(L"", L"b"));
}
