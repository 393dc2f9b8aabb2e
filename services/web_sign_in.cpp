/*
 * Turns window notes into the steps of a web sign-in. OnNotify passes each note to Answer, which
 * routes it to the ended call, the page silence, the failure or the page shown, then starts or
 * stops the page timer by the result. A job shares only its own Call record with WebSignIn, so
 * Close can drop that record while the job runs. Open comes before Run and AwaitPage, which need
 * the window it stores.
 */
#include "services/web_sign_in.h"

#include <utility>

#include "foundation/guarded_call.h"
#include "foundation/program_messages.h"

std::wstring EndpointOrigin(const ServiceEndpoint& endpoint)
{
    std::wstring origin = (endpoint.secure ? L"https://" : L"http://") + endpoint.host;
    const INTERNET_PORT own = endpoint.secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    // A secure endpoint on 443 gets no port and on 8443 gets ":8443"; a plain one on 443 gets
    // ":443", its own being 80.
    if (endpoint.port != own)
        origin += L":" + std::to_wstring(endpoint.port);
    return origin;
}

SignInCallRunner RunSignInCallsOn(ServiceWorker& worker, std::weak_ptr<void> keep)
{
    return [&worker, keep = std::move(keep)](std::function<void()> call) {
        // The client may store this runner itself, so the runner holds it weakly to avoid a cycle;
        // once the client is gone, lock gives null and the call is refused.
        std::shared_ptr<void> client = keep.lock();
        // Both let go at the call's end: the worker keeps a finished job until its next one.
        return client && worker.Post([client, call = std::move(call)](CancelToken&) mutable {
            call();
            call = nullptr;
            client.reset();
        });
    };
}

namespace {

// The page silence's timer on the notify window; its own procedure, so the window's is not asked.
constexpr UINT_PTR PageSilenceTimer = 0x5349;

void CALLBACK PagesSilent(HWND window, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(window, timer);
    PostMessageW(window, ServiceNoteMessage, NoteSignInCall, SignInPagesSilent);
}

}  // namespace

void WebSignIn::AwaitPage()
{
    if (notify_ && browser_)
        SetTimer(notify_, PageSilenceTimer, setup_.pageSilenceMs, PagesSilent);
}

void WebSignIn::StopAwaitingPage()
{
    if (notify_)
        KillTimer(notify_, PageSilenceTimer);
}

int WebSignIn::Open(HWND notify, HWND host, const PagePatternTable& patterns, SignInMode mode)
{
    if (browser_)
        return E_FAIL;
    notify_ = notify;
    if (!notify || !host || !setup_.browser)
        return E_OUTOFMEMORY;
    browser_ = setup_.browser();
    if (!browser_)
        return E_OUTOFMEMORY;
    const int embedded = browser_->Embed(host, notify);
    if (embedded < 0) {
        // Nothing of a browser that could not be set up is driven.
        browser_->UnEmbed();
        browser_.reset();
        return embedded;
    }
    browser_->SetPagePatterns(&patterns);
    browser_->SetMode(mode);
    return 1;
}

bool WebSignIn::Run(int which, std::function<void()> call)
{
    awaited_.reset();
    if (!setup_.run || !notify_)
        return false;
    auto awaited = std::make_shared<Call>();
    awaited->which = which;
    const HWND notify = notify_;
    const bool started = setup_.run([awaited, notify, call = std::move(call)] {
        GuardedCall(L"WebSignInCall", [&call] { call(); });
        // Set before the note is posted, so TakeEnded finds it when the note arrives.
        awaited->ended.store(true);
        PostMessageW(notify, ServiceNoteMessage, NoteSignInCall, SignInCallEnded);
    });
    // The job may have ended already, but its note waits in the GUI thread's queue until Run
    // returns, so awaited_ is in place before TakeEnded looks.
    if (started)
        awaited_ = std::move(awaited);
    return started;
}

int WebSignIn::TakeEnded()
{
    // The note names no call: a replaced call's note that arrives after the new call ended takes
    // the new result early, and the new call's own note then gets 0.
    if (!awaited_ || !awaited_->ended.load())
        return 0;
    return std::exchange(awaited_, nullptr)->which;
}

void WebSignIn::LowerZoneWarnings()
{
    if (!browser_ || lowered_)
        return;
    // Set whatever the save returns: it can lower the zone value and still return 0 when the
    // settings key does not open.
    lowered_ = true;
    SaveAndClearZoneWarnings(zone_, setup_.zoneKeys);
}

void WebSignIn::Close()
{
    StopAwaitingPage();
    awaited_.reset();
    if (browser_) {
        browser_->UnEmbed();
        browser_.reset();
    }
    RestoreZoneWarnings();
}

void WebSignIn::RestoreZoneWarnings()
{
    if (lowered_) {
        lowered_ = false;
        RestoreSavedZoneWarnings(zone_, setup_.zoneKeys);
    }
}

int WebSignInClient::OnNotify(WPARAM kind, LPARAM code)
{
    const int result = Answer(kind, code);
    // While the sign-in goes on (neither signed in nor failed), the next page is awaited; a
    // call's time does not count.
    const bool goesOn = result != 2 && (result > 0 || result == -1);
    // Busy is read after Answer, which may have started a call. Results 1 and -1 keep the wait
    // going; 0 and 2 stop the timer.
    if (goesOn && requested_ && web_.browser() && !web_.Busy())
        web_.AwaitPage();
    else
        web_.StopAwaitingPage();
    return result;
}

int WebSignInClient::Answer(WPARAM kind, LPARAM code)
{
    if (kind == NoteSignInCall && code == SignInCallEnded)
        return CallEnded();
    // The silence note may have been queued before a call began, so the wait is checked again
    // here.
    if (kind == NoteSignInCall && code == SignInPagesSilent)
        return requested_ && web_.browser() && !web_.Busy() ? NavigationError : -1;
    if (kind != NotePageOrResult)
        return -1;
    if (code == SignInFailedNote)
        return TakeFailure(kind, code);
    // Pages count only while this sign-in waits for one (not while its call runs).
    SignInBrowser* browser = web_.browser();
    if (!browser || !requested_ || web_.Busy())
        return -1;
    return PageShown(*browser, code);
}

int WebSignInClient::DisableZoneWarnings()
{
    web_.LowerZoneWarnings();
    return 1;
}

int WebSignInClient::RestoreZoneWarnings()
{
    web_.RestoreZoneWarnings();
    return 1;
}

int WebSignInClient::FillLogin(SignInBrowser& browser, int filled)
{
    const Credentials typed = credentials();
    const HRESULT result = browser.FillLoginForm(typed.user.c_str(), typed.password.c_str());
    if (result == 1)
        return filled;
    return result == LoginFormMissingError ? LoginFormMissingError : OtherServiceError;
}

int WebSignInClient::Navigate(const std::wstring& url)
{
    SignInBrowser* browser = web_.browser();
    if (url.empty() || !browser || browser->Navigate(url) < 0)
        return NavigationError;
    web_.AwaitPage();
    return -1;
}

void WebSignInClient::CloseSignIn()
{
    Cancel();
    web_.Close();
    // With this off, page and silence notes still in the queue are answered with -1.
    requested_ = false;
}
