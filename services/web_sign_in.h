// What the two web sign-ins (Flickr, Facebook) share: their hidden browser, made when the
// sign-in starts and let go of when it ends; the REST calls the sign-in needs, run off the GUI
// thread by whoever owns the client; and the Internet settings lowered while the pages show.
//
// A sign-in call runs on the owner's worker (the upload session's), which keeps the client alive
// until the call ends; the call writes its results into the client under the client's lock, then
// the note (NoteSignInCall, SignInCallEnded) comes to the notify window, and the client reads the
// results on the GUI thread when the note reaches its OnNotify. A call of a sign-in that was
// closed meanwhile ends alone and its note is ignored: nothing waits for it.
//
// GUI thread only, except the calls themselves.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "services/http_transport.h"
#include "services/service_client.h"
#include "services/service_work.h"
#include "services/sign_in_browser.h"
#include "services/zone_warnings.h"

// Makes the hidden browser of one sign-in; null when none can be made.
using SignInBrowserFactory = std::function<std::unique_ptr<SignInBrowser>()>;
// Runs a sign-in call off the GUI thread, keeping its client alive until the call has ended;
// false when it cannot run.
using SignInCallRunner = std::function<bool(std::function<void()> call)>;

// Runs each call as a job of worker, holding keep (the client) until the call has ended. The
// client's Close comes before the worker's end, so no call is asked of a worker that is gone.
SignInCallRunner RunSignInCallsOn(ServiceWorker& worker, std::weak_ptr<void> keep);

struct WebSignInSetup {
    SignInBrowserFactory browser;  // none: no web sign-in (the sign-in refuses)
    SignInCallRunner run;          // none: no web sign-in
    ZoneWarningKeys zoneKeys;      // the settings the sign-in lowers; tests give their own
    // How long a sign-in waits for the next page before it says the pages cannot be shown (as
    // with a browser that has no HTML engine); its calls' time does not count.
    UINT pageSilenceMs = 60000;
};

// "https://host" or "http://host", with ":port" when it is not the scheme's own: where a page's
// path is appended to make the address the browser opens.
std::wstring EndpointOrigin(const ServiceEndpoint& endpoint);

// The notes of the sign-in itself (the page note is NotePageOrResult): a call ended, or no page
// came within the page silence.
constexpr WPARAM NoteSignInCall = 1;
constexpr LPARAM SignInCallEnded = 1;
constexpr LPARAM SignInPagesSilent = 2;

class WebSignIn {
public:
    void Setup(WebSignInSetup setup) { setup_ = std::move(setup); }

    // Makes and embeds the browser for the pages of mode, in host, its notes to notify: 1, or
    // E_OUTOFMEMORY without a window or a browser, or Embed's negative result (the browser is
    // let go of again). E_FAIL while a browser is held.
    int Open(HWND notify, HWND host, const PagePatternTable& patterns, SignInMode mode);
    SignInBrowser* browser() const { return browser_.get(); }
    HWND notify() const { return notify_; }

    // Runs call as the sign-in's call number `which` (one at a time: a new one replaces the one
    // awaited, whose note is then ignored); false when there is no runner or it refused.
    bool Run(int which, std::function<void()> call);
    // On the call note: the number of the awaited call when it has ended (once); 0 for a stray
    // note, a note of a replaced or closed call, or while the call still runs.
    int TakeEnded();
    bool Busy() const { return awaited_ != nullptr; }

    // Lowers the Internet settings for the pages once per browser; given back by
    // RestoreZoneWarnings or Close.
    void LowerZoneWarnings();
    void RestoreZoneWarnings();
    // The page silence starts again (a timer on the notify window whose end posts the silence
    // note), or stops.
    void AwaitPage();
    void StopAwaitingPage();

    // Lets go of the browser (UnEmbed) and forgets the awaited call; the settings lowered are given
    // back. Never waits.
    void Close();

private:
    struct Call {
        int which = 0;
        std::atomic<bool> ended{false};
    };
    WebSignInSetup setup_;
    std::unique_ptr<SignInBrowser> browser_;
    HWND notify_ = nullptr;
    std::shared_ptr<Call> awaited_;
    ZoneWarningSave zone_;
    bool lowered_ = false;
};

// A client that signs new accounts in on the service's web pages (Flickr, Facebook): the notes
// go to the call that ended, to the failure note, or to the page the browser shows while the
// sign-in waits for one; the rest is the service's own.
class WebSignInClient : public CBaseWebServer {
public:
    int OnNotify(WPARAM kind, LPARAM code) final;
    int DisableZoneWarnings() override;
    int RestoreZoneWarnings() override;

    // Where the web sign-in gets its browser and runs its calls; before Attach.
    void SetWebSignIn(WebSignInSetup setup) { web_.Setup(std::move(setup)); }

protected:
    // The awaited call ended (web_.TakeEnded says which): the note's result.
    virtual int CallEnded() = 0;
    // A page of this sign-in: the note's result.
    virtual int PageShown(SignInBrowser& browser, LPARAM code) = 0;
    // Fills and submits the log-in form with the credentials: filled when it was, else
    // LoginFormMissingError when the page lacks it, OtherServiceError for any other failure.
    int FillLogin(SignInBrowser& browser, int filled);
    // Sends the browser to url: -1 when asked, NavigationError when it could not be.
    int Navigate(const std::wstring& url);
    // Close's part: the run in flight cancelled, the browser let go of, the settings given back,
    // the awaited call forgotten. Never waits.
    void CloseSignIn();

    // The dialog's thread only.
    WebSignIn web_;
    HWND notify_ = nullptr;
    bool requested_ = false;  // SignIn ran: the browser goes to the first page once it is known

private:
    // The note's result, before the page silence is looked after.
    int Answer(WPARAM kind, LPARAM code);
};
