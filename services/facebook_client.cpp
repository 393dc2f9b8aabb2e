/*
 * Takes an account from no session to a usable one, then runs the album and photo calls on it.
 * Login takes the short way, a stored session tested by GetAlbums. Attach and SignIn start a chain
 * in which worker calls and browser pages take turns: CallEnded reacts to a finished call,
 * PageShown to a page, and -1 from either mostly means that the next step is awaited. The usual
 * chain is token, log-in page, session, log-out, permission, result 2. Workers leave their results
 * in fields under dataLock_, and CallEnded judges a call by those fields. The REST methods copy
 * the session, talk unlocked, then lock again to store.
 */
#include "services/facebook_client.h"

#include <atomic>
#include <utility>

#include "foundation/program_messages.h"
#include "services/page_patterns.h"
#include "services/service_cookies.h"
#include "services/service_settings.h"
#include "services/service_text.h"

namespace {

constexpr wchar_t SessionValue[] = L"session";

uint64_t SystemFileTime()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The cast has to come before the shift, because shifting a 32-bit DWORD by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

// Gathers what is configured without judging it: an unset endpoint or key is passed on as it is,
// and the constructor of CFaceBook decides what that means.
FacebookSettings FacebookSettingsOf(const ServiceSettings& settings)
{
    FacebookSettings read;
    read.rest = settings.Endpoint(ServiceSetting::FacebookRest);
    read.keys = {SettingUtf8(settings, ServiceSetting::FacebookKey), SettingUtf8(settings, ServiceSetting::FacebookSecret),
                 SettingUtf8(settings, ServiceSetting::FacebookApiVersion)};
    read.web = settings.Endpoint(ServiceSetting::FacebookWeb);
    const std::wstring key = PagePatternKey(SignInMode::Facebook);
    InitPagePatterns(SignInMode::Facebook, PagePatternHostsOf(settings), key);
    // A failed load is only traced. The patterns serve the browser sign-in, so a stored session
    // and the REST calls still work with these settings.
    if (!LoadPagePatterns(SignInMode::Facebook, read.patterns, key))
        TraceFormat(L"Error Get Facebook's Html Paramter\r\n");
    return read;
}

CFaceBook::CFaceBook(FacebookSettings settings, AccountStore store)
    : settings_(std::move(settings)), store_(std::move(store))
{
    // Read from settings_, since the parameter has already been moved from.
    timeouts_ = settings_.timeouts;
    // The object is still built. The error kept here makes Attach stop before the token call and
    // SignIn refuse at once.
    if (!settings_.rest || !settings_.keys.complete()) {
        error_.store(ServiceKeyError);
        TraceFormat(L"Error Get Facebook's apikey infos\r\n");
    }
}

CFaceBook::~CFaceBook() { Close(); }

int CFaceBook::Login(const UploadAccount* account)
{
    if (!account)
        return E_POINTER;
    if (account->type != static_cast<int>(ServiceType::Facebook))
        return E_INVALIDARG;
    // Only 1 is success. The store reader's other values and -30 all become E_FAIL here.
    return RestoreLogin(*account) == 1 ? S_OK : E_FAIL;
}

// Reads the store only when no session is held, but tests the session every time. An empty album
// list (3) proves it as well as a filled one (1); only 0 gives -30. A session that fails the test
// stays in session_, so the next Login tests it again without reading the store.
int CFaceBook::RestoreLogin(const UploadAccount& account)
{
    if (!HasSession()) {
        std::vector<std::wstring> stored;
        // The three strings are key, secret and uid, in the order SaveSession writes them.
        const int read = ReadStoredAccount(store_, account, SessionValue, 3, stored);
        if (read != 1)
            return read;
        // Locked only after the store was read, so other threads do not wait for the registry.
        const CriticalSectionLock hold(dataLock_);
        session_ = {WideToUtf8(stored[0]), WideToUtf8(stored[1]), WideToUtf8(stored[2])};
    }
    // The stored session proves itself by an album list.
    return GetAlbums() != 0 ? 1 : -30;
}

// Opens the browser and starts the token call early, before the user has entered anything. It
// returns 1 when SignIn may follow, which includes the case of missing keys.
int CFaceBook::Attach(HWND notify, HWND host)
{
    // Kept in fields because StartOver opens a second browser with the same windows.
    notify_ = notify;
    host_ = host;
    if (web_.browser())
        return E_FAIL;
    // The flags must be down before the token call starts, as its end is judged by requested_ and
    // the pages by the others.
    requested_ = false;
    pending_ = false;
    loginShown_ = false;
    loggingOut_ = false;
    permissionRequested_ = false;
    urlReady_ = false;
    {
        // Only what this sign-in fetches signs the account in.
        const CriticalSectionLock hold(dataLock_);
        // PageShown and CallEnded take HasSession as the sign that the session call succeeded. A
        // session left from before would pass for a new one.
        session_ = {};
    }
    const int opened = OpenBrowser();
    if (opened != 1)
        return opened;
    if (error_.load() != 0)
        return 1;  // the keys are missing: SignIn says so
    if (StartTokenCall() != -1) {
        web_.Close();  // so that SignIn says at once that no page can come
        return E_FAIL;
    }
    return 1;
}

int CFaceBook::OpenBrowser()
{
    return web_.Open(notify_, host_, settings_.patterns, SignInMode::Facebook);
}

// Returns -1 when the call was started; its outcome arrives later in CallEnded.
int CFaceBook::StartTokenCall()
{
    {
        const CriticalSectionLock hold(dataLock_);
        // Both are emptied first, because an empty loginUrl_ at the end of the call is how
        // CallEnded recognises a failure.
        authToken_.clear();
        loginUrl_.clear();
    }
    // Off the GUI thread: the service's cookies go, so that no earlier web log-in answers for
    // this account, then the auth token and the log-in page's address.
    const bool started = web_.Run(TokenCall, [this] {
        ClearServiceCookies(L"facebook", nullptr);
        // The job has no result of its own: leaving here keeps loginUrl_ empty, and CreateToken
        // has recorded the service's error if there was one.
        if (!CreateToken() || !settings_.web)
            return;
        const CriticalSectionLock hold(dataLock_);
        loginUrl_ = EndpointOrigin(*settings_.web) + Utf8ToWideLenient(LoginPagePath(settings_.keys, authToken_));
    });
    return started ? -1 : OtherServiceError;
}

int CFaceBook::SignIn(const wchar_t* user, const wchar_t* password, int accountIndex)
{
    if (!SetCredentials(user, password)) {
        error_.store(WrongCredentialsError);
        return RefuseSignIn(notify_, E_INVALIDARG, WrongCredentialsError);
    }
    // Without a browser no page can come: the sign-in says so rather than wait.
    if (error_.load() != 0 || !web_.browser())
        return RefuseSignIn(notify_, E_FAIL, NavigationError);
    {
        // A negative index stands for an account without a number; CallEnded then leaves the
        // storing to SaveAccount.
        const CriticalSectionLock hold(dataLock_);
        accountNumber_ = accountIndex;
    }
    // The token call and SignIn can finish in either order, and the later one opens the page. If
    // SignIn is first, requested_ makes CallEnded navigate; if the token is first, urlReady_ makes
    // the branch below navigate. Both run on the dialog's thread, so the flags need no lock.
    requested_ = true;
    pending_ = true;
    if (urlReady_) {
        urlReady_ = false;
        std::wstring url;
        {
            const CriticalSectionLock hold(dataLock_);
            url = loginUrl_;
        }
        if (Navigate(url) != -1)
            return RefuseSignIn(notify_, E_FAIL, NavigationError);
    }
    return S_OK;
}

int CFaceBook::Close()
{
    // Never waits: a call in flight ends alone within its exchange's bound, and its note is
    // ignored.
    CloseSignIn();
    // With both flags down, no form is filled for the closed sign-in and its log-in address is not
    // opened later.
    pending_ = false;
    urlReady_ = false;
    return 1;
}

// Chooses the answer to a page from its code and from how far the sign-in has come. The same page
// can mean different things: a signed-in page before any log-in page belongs to an older web
// session, and a logged-out page can end that older session or this sign-in's own.
int CFaceBook::PageShown(SignInBrowser& browser, LPARAM code)
{
    switch (code) {
    case PageLogin:
        // While the older web session is going, a log-in page is not yet the one to fill;
        // StartOver will bring a fresh one.
        if (loggingOut_)
            return -1;
        // From now on a signed-in page counts as the result of this sign-in.
        loginShown_ = true;
        // Lowered before the form is filled, so the credentials are entered once. A later log-in
        // page is filled again only after the permission page was opened, since the web session
        // had been logged out by then.
        if (pending_) {
            DisableZoneWarnings();
            pending_ = false;
            return FillLogin(browser, -1);
        }
        return permissionRequested_ ? FillLogin(browser, -1) : -1;
    case PageSignedIn:
    case PageSignedInDone:
        if (!loginShown_) {
            // An older web session is still open: it goes, and the sign-in starts over.
            loggingOut_ = true;
            return LogOut();
        }
        // Only this page has its form checked first. Result 1 goes on to the session call below,
        // as does the other signed-in page when no permission was requested.
        if (code == PageSignedIn) {
            const HRESULT form = browser.CheckForm(false);
            if (form == 0)
                return 3;
            if (form != 1)
                return OtherServiceError;
        } else if (permissionRequested_) {
            // The session is already held at this point. Logging out leads to PageLoggedOut, which
            // asks for the permission a second time.
            return LogOut();
        }
        return FetchSession() ? -1 : TakeError(OtherServiceError);
    case PageLoggedOut:
        // No log-in page and no session yet means that the older web session has just gone.
        // Otherwise the log-out was this sign-in's own and the permission comes next.
        if (loggingOut_ && !loginShown_ && !HasSession())
            return StartOver();
        if (!HasSession())
            return OtherServiceError;
        {
            const CriticalSectionLock hold(dataLock_);
            // The call can run twice in one sign-in, so the first answer must not be taken for the
            // second.
            permissionGranted_ = false;
        }
        return web_.Run(PermissionCall,
                        [this] {
                            const bool granted = HasAppPermission(FacebookUploadPermission);
                            const CriticalSectionLock hold(dataLock_);
                            permissionGranted_ = granted;
                        })
                   ? -1
                   : TakeError(OtherServiceError);
    case PageLoginAgain:
        // Lowered so that a signed-in page counts again only after another log-in page.
        loginShown_ = false;
        return WrongCredentialsError;
    case PageGrant:
        // A submitted grant is not trusted by itself: the log-out that follows leads to a new
        // permission call.
        if (browser.SubmitForm(static_cast<long>(settings_.patterns.GrantExtPermIndex)) == 1)
            return LogOut();
        return -1;
    case PageUnknown:
        browser.LeavePage();
        return 3;
    default:
        return -1;
    }
}

// The log-out is a click in the browser and no REST call, so a browser must be open. -1 means the
// click was made and its effect will come as a later page.
int CFaceBook::LogOut()
{
    SignInBrowser* browser = web_.browser();
    return browser && SUCCEEDED(browser->ClickPatternLink()) ? -1 : OtherServiceError;
}

// GetSession's result is dropped here; CallEnded finds out through HasSession.
bool CFaceBook::FetchSession()
{
    return web_.Run(SessionCall, [this] { GetSession(); });
}

// Replaces the browser and fetches a new token after an older web session was logged out.
// requested_ and pending_ stay up, so the new log-in page is opened and filled without another
// SignIn.
int CFaceBook::StartOver()
{
    loggingOut_ = false;
    web_.Close();
    const int opened = OpenBrowser();
    // Negative codes pass through. Any other value is replaced, because a 2 passed on would read
    // as signed in.
    if (opened != 1)
        return opened < 0 ? opened : E_OUTOFMEMORY;
    urlReady_ = false;
    return StartTokenCall() == -1 ? -1 : 0;
}

int CFaceBook::RequestPermission()
{
    // Raised before anything can fail. It lets PageShown fill a second log-in page and makes
    // CallEnded treat a second missing permission as final.
    permissionRequested_ = true;
    if (!settings_.web)
        return 0;
    const std::wstring url =
        EndpointOrigin(*settings_.web) + Utf8ToWideLenient(AuthorizePagePath(settings_.keys, FacebookUploadPermission));
    // The values differ from those of the neighbouring steps: 1 for a page on its way, 0 for none.
    return Navigate(url) == -1 ? 1 : 0;
}

// Picks up what the finished call left in the fields and chooses the next step.
int CFaceBook::CallEnded()
{
    switch (web_.TakeEnded()) {
    case TokenCall: {
        std::wstring url;
        {
            const CriticalSectionLock hold(dataLock_);
            url = loginUrl_;
        }
        if (url.empty()) {
            // A SignIn still to come refuses with the error; one that came ends here.
            if (error_.load() == 0)
                error_.store(OtherServiceError);
            return requested_ ? TakeError(OtherServiceError) : -1;
        }
        // SignIn has not come yet, so the address waits for it.
        if (!requested_) {
            urlReady_ = true;
            return -1;
        }
        return Navigate(url);
    }
    case SessionCall: {
        if (!HasSession())
            return TakeError(OtherServiceError);
        int account = -1;
        {
            const CriticalSectionLock hold(dataLock_);
            account = accountNumber_;
        }
        // A new account has no number yet: SaveAccount stores the session with it.
        if (account >= 0 && !SaveSession(account))
            TraceFormat(L"Facebook: the session could not be stored\r\n");
        // A failed store does not stop the sign-in, as the session in memory is still good.
        return LogOut();
    }
    case PermissionCall: {
        bool granted = false;
        {
            const CriticalSectionLock hold(dataLock_);
            granted = permissionGranted_;
        }
        if (granted) {
            permissionRequested_ = false;
            loginShown_ = false;
            return 2;
        }
        // Asked for once on its page; still missing after that, no photo could be uploaded.
        return permissionRequested_ ? ServicePermissionError : RequestPermission();
    }
    default:
        return -1;
    }
}

bool CFaceBook::SaveAccount(UploadAccount& account)
{
    // Must come first, since SaveSession files the session under account.number. The result tells
    // only whether the account was stored, not the session.
    if (!StoreAccount(store_, account, ServiceType::Facebook))
        return false;
    if (HasSession())
        SaveSession(account.number);
    return true;
}

bool CFaceBook::SaveSession(int accountNumber)
{
    // Copies are taken so that no lock is held during the registry writes.
    const FacebookSession current = session();
    const Credentials signedIn = credentials();
    // Everything is checked before the first write, so a missing part leaves the registry
    // untouched. After that, a failing write stops the chain and the earlier ones remain.
    if (accountNumber < 0 || !current.complete() || signedIn.user.empty() || signedIn.password.empty())
        return false;
    const std::wstring key = store_.AccountKey(accountNumber);
    return SUCCEEDED(WriteRegDword(HKEY_CURRENT_USER, key, L"type", static_cast<DWORD>(ServiceType::Facebook))) &&
           WriteProtectedStrings({signedIn.user, signedIn.password}, HKEY_CURRENT_USER, key, L"Record") &&
           WriteProtectedStrings({Utf8ToWideLenient(current.key), Utf8ToWideLenient(current.secret),
                                  Utf8ToWideLenient(current.uid)},
                                 HKEY_CURRENT_USER, key, SessionValue);
}

FacebookSession CFaceBook::session() const
{
    const CriticalSectionLock hold(dataLock_);
    return session_;
}

bool CFaceBook::HasSession() const { return session().complete(); }

uint64_t CFaceBook::CallId()
{
    // One sequence for the program: two clients of one session never send the same id.
    static std::atomic<uint64_t> last{0};
    // A failed exchange reloads seen, so the id is worked out again from the newest value. With
    // the clock and last both at 100, two threads each compute 101; the loser then sees 101 and
    // takes 102.
    uint64_t seen = last.load();
    uint64_t next = 0;
    do
        next = NextCallId(SystemFileTime(), seen);
    while (!last.compare_exchange_weak(seen, next));
    return next;
}

// Callers pass fixed texts only, which keeps tokens and addresses out of the trace. A later
// success does not clear the text.
void CFaceBook::Failed(const wchar_t* text)
{
    {
        const CriticalSectionLock hold(dataLock_);
        lastErrorText_ = text;
    }
    TraceFormat(L"Error: %s\r\n", text);
}

std::wstring CFaceBook::lastErrorText() const
{
    const CriticalSectionLock hold(dataLock_);
    return lastErrorText_;
}

std::string CFaceBook::lastPhotoId() const
{
    const CriticalSectionLock hold(dataLock_);
    return lastPhotoId_;
}

// Callers hand a null document straight to the reply readers, which treat it as a failed reply.
XmlDocPtr CFaceBook::Get(const std::string& path)
{
    return settings_.rest ? GetXml(*settings_.rest, path) : nullptr;
}

bool CFaceBook::CreateToken()
{
    const XmlDocPtr reply = Get(CreateTokenRequest(settings_.keys));
    // Only a positive number is an error from the service; -1 means no document and 0 no error
    // code. For example, 101 is recorded as ServiceKeyError.
    const int number = FacebookErrorNumber(reply.get());
    if (number > 0)
        error_.store(FacebookErrorValue(number));
    const std::optional<std::string> token = ReadCreateTokenReply(reply.get());
    if (!token) {
        TraceFormat(L"Create token failed!\r\n");
        return false;
    }
    const CriticalSectionLock hold(dataLock_);
    authToken_ = *token;
    return true;
}

bool CFaceBook::GetSession()
{
    std::string token;
    {
        const CriticalSectionLock hold(dataLock_);
        token = authToken_;
    }
    // Without a token nothing is sent, and the null reply takes the same failure path as a bad
    // one.
    const XmlDocPtr reply = token.empty() ? nullptr : Get(GetSessionRequest(settings_.keys, token));
    const std::optional<FacebookSession> read = ReadSessionReply(reply.get());
    if (!read) {
        Failed(L"Get session failed!");
        return false;
    }
    const CriticalSectionLock hold(dataLock_);
    // Replaced as a whole under the lock, so no reader sees a key with another session's secret. A
    // failure leaves the old session in place.
    session_ = *read;
    return true;
}

int CFaceBook::GetAlbums()
{
    const FacebookSession current = session();
    if (!current.complete())
        return 0;
    const XmlDocPtr reply = Get(GetAlbumsRequest(settings_.keys, current, CallId()));
    std::optional<std::vector<FacebookAlbum>> read = ReadAlbumsReply(reply.get());
    if (!read) {
        Failed(L"Get albums failed!");
        return 0;
    }
    if (read->empty())
        return 3;
    const CriticalSectionLock hold(dataLock_);
    // The list and target_ change under one lock, because target_ is an index into this list.
    albums_ = std::move(*read);
    albumCount_ = static_cast<int>(albums_.size());
    // A chosen list album goes with the list; a created one stays the target.
    target_ = -1;
    return 1;
}

std::vector<FacebookAlbum> CFaceBook::albums() const
{
    const CriticalSectionLock hold(dataLock_);
    return albums_;
}

void CFaceBook::SelectAlbum(int index)
{
    const CriticalSectionLock hold(dataLock_);
    // An index outside the list selects none: with three albums, 3 becomes -1.
    target_ = index >= 0 && index < static_cast<int>(albums_.size()) ? index : -1;
    // uploadAlbumId prefers a created album, so it has to go for the chosen one to count.
    created_.reset();
}

std::string CFaceBook::uploadAlbumId() const
{
    const CriticalSectionLock hold(dataLock_);
    if (created_)
        return created_->aid;
    // Indexing needs no check here, since SelectAlbum and GetAlbums keep target_ within the list
    // or at -1.
    return target_ >= 0 ? albums_[target_].aid : std::string();
}

bool CFaceBook::CreateAlbum(const wchar_t* name, const wchar_t* description, const wchar_t* location)
{
    // Done before the checks, so even a refused call leaves no upload album.
    SelectAlbum(-1);
    const FacebookSession current = session();
    if (!current.complete() || !name || !*name)
        return false;
    const XmlDocPtr reply = Get(CreateAlbumRequest(settings_.keys, current, CallId(), name,
                                                   description ? description : L"", location ? location : L""));
    std::optional<FacebookAlbum> created = ReadCreatedAlbumReply(reply.get());
    if (!created) {
        Failed(L"Create albums failed!");
        return false;
    }
    const CriticalSectionLock hold(dataLock_);
    created_ = std::move(created);
    return true;
}

bool CFaceBook::HasAppPermission(const std::string& permission)
{
    const FacebookSession current = session();
    if (!current.complete())
        return false;
    const XmlDocPtr reply = Get(PermissionRequest(settings_.keys, current, CallId(), permission));
    const std::optional<bool> granted = ReadPermissionReply(reply.get());
    // The optional tells whether the reply was understood, its value what the service answered.
    // Both failures return false and differ only in the error text.
    if (!granted) {
        Failed(L"Get app permission failed!");
        return false;
    }
    if (!*granted)
        Failed(L"you donn't have this App extented permssion!");
    return *granted;
}

int CFaceBook::UploadPhoto(const wchar_t* path, const wchar_t* caption)
{
    if (!ready_.load())
        return CancelledStatus;
    // Held until the method returns, because PostData gets only the raw pointer.
    const std::shared_ptr<CancelToken> run = StartRun();
    const FacebookSession current = session();
    if (!path || !*path || !current.complete() || !settings_.rest)
        return 0;
    const std::optional<FacebookUpload> upload =
        MakeFacebookUpload(settings_.keys, current, CallId(), uploadAlbumId(), caption ? caption : L"", path);
    if (!upload)
        return 0;
    std::vector<BodyPart> body{{upload->head, L""}, {"", path}, {upload->tail, L""}};
    // Measured before the body is moved away. The file must add at least one byte: with a head of
    // 500 and a tail of 15, a total of 515 is refused.
    if (BodyLength(body) <= static_cast<int64_t>(upload->head.size() + upload->tail.size()))
        return 0;  // missing, unreadable, empty or too big for one request
    int status = 0;
    const XmlDocPtr reply = PostData(*settings_.rest, Utf8ToWideLenient(upload->path),
                                     Utf8ToWideLenient(upload->headers), std::move(body), &status, run.get());
    SetError(status);
    // A cancel leaves before Failed, so it does not overwrite the last error text.
    if (status == CancelledStatus)
        return CancelledStatus;
    const std::optional<std::string> pid = status == 200 ? ReadPhotoUploadReply(reply.get()) : std::nullopt;
    if (!pid) {
        Failed(L"upload photo failed!");
        return 0;
    }
    const CriticalSectionLock hold(dataLock_);
    lastPhotoId_ = *pid;
    return 1;
}
