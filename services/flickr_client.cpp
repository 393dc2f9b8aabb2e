/*
 * Runs the web sign-in as a sequence of events, and the photo calls as request, reply and recorded
 * error. Attach starts the frob call and SignIn brings the credentials; whichever finishes last
 * opens the authorisation page. PageShown then answers the browser's pages until StartToken begins
 * the token call, whose end arrives in CallEnded. The background calls leave their results in
 * fields under dataLock_ and in the error value, while the sign-in's flags stay on the dialog's
 * thread. Uploads need the token that Login or the web sign-in left in memory.
 */
#include "services/flickr_client.h"

#include <utility>

#include "foundation/program_messages.h"
#include "services/page_patterns.h"
#include "services/service_cookies.h"
#include "services/service_settings.h"
#include "services/service_text.h"

namespace {

// The registry value under the account's key that holds two protected strings, the token first and
// the user id second; Login reads them in the order SaveToken writes them.
constexpr wchar_t TokenValue[] = L"token";

}  // namespace

FlickrSettings FlickrSettingsOf(const ServiceSettings& settings)
{
    FlickrSettings read;
    read.rest = settings.Endpoint(ServiceSetting::FlickrRest);
    read.keys = {SettingUtf8(settings, ServiceSetting::FlickrKey), SettingUtf8(settings, ServiceSetting::FlickrSecret)};
    read.site = settings.Endpoint(ServiceSetting::FlickrSite);
    if (read.site)
        read.photoHost = WideToUtf8(read.site->host);
    // The same key serves both calls, and the table is initialised before it is loaded. A failed
    // load leaves only a trace line, and the settings are returned all the same.
    const std::wstring key = PagePatternKey(SignInMode::Flickr);
    InitPagePatterns(SignInMode::Flickr, PagePatternHostsOf(settings), key);
    if (!LoadPagePatterns(SignInMode::Flickr, read.patterns, key))
        TraceFormat(L"Error Get Flickr's Html Paramter\r\n");
    return read;
}

// A missing endpoint or key doesn't stop construction: the error value stays set, and Attach and
// SignIn test it later. A missing web site isn't tested here; it ends the frob call without an
// address.
CFlickr::CFlickr(FlickrSettings settings, AccountStore store)
    : settings_(std::move(settings)), store_(std::move(store))
{
    timeouts_ = settings_.timeouts;
    if (!settings_.rest || settings_.keys.apiKey.empty() || settings_.keys.secret.empty()) {
        error_.store(ServiceKeyError);
        TraceFormat(L"Error Get Flickr's apikey infos\r\n");
    }
}

CFlickr::~CFlickr() { Close(); }

// Returns S_OK only after the service has confirmed the stored token. What is kept in memory is
// the token and user id of the reply, not the stored pair, and a failure leaves the pair in memory
// as it was.
int CFlickr::Login(const UploadAccount* account)
{
    if (!account)
        return E_POINTER;
    if (account->type != static_cast<int>(ServiceType::Flickr))
        return E_INVALIDARG;
    std::vector<std::wstring> stored;
    if (ReadStoredAccount(store_, *account, TokenValue, 2, stored) != 1 || stored[0].empty() || stored[1].empty())
        return E_FAIL;
    const Signed user{WideToUtf8(stored[0]), WideToUtf8(stored[1])};
    // The stored token proves itself by the service's check.
    int error = 0;
    const XmlDocPtr reply = Get(CheckTokenRequest(settings_.keys, user.token));
    const std::optional<FlickrAuth> checked = ReadCheckTokenReply(reply.get(), user.userId, error);
    Record(error);
    if (!checked)
        return E_FAIL;
    const CriticalSectionLock hold(dataLock_);
    signed_ = {checked->token, checked->userId};
    return S_OK;
}

// Returns 1 once the browser is open and the frob call runs, E_FAIL when a browser is already
// attached or the call can't start, and otherwise what opening the browser returned.
int CFlickr::Attach(HWND notify, HWND host)
{
    if (web_.browser())
        return E_FAIL;
    notify_ = notify;
    requested_ = false;
    urlReady_ = false;
    tokenTaken_ = false;
    loginPages_ = 0;
    const int opened = web_.Open(notify, host, settings_.patterns, SignInMode::Flickr);
    if (opened != 1)
        return opened;
    if (error_.load() != 0)
        return 1;  // the keys are missing: SignIn says so
    // Off the GUI thread: the service's cookies go, so that no earlier web log-in answers for
    // this account, then the frob and the authorisation page's address.
    const bool started = web_.Run(FrobCall, [this] {
        ClearServiceCookies(L"flickr", L"yahoo");
        int error = 0;
        const XmlDocPtr reply = Get(FrobRequest(settings_.keys));
        const std::optional<std::string> frob = ReadFrobReply(reply.get(), error);
        Record(error);
        if (!frob || !settings_.site)
            return;
        const std::wstring url = EndpointOrigin(*settings_.site) +
                                 Utf8ToWideLenient(AuthorisationRequest(settings_.keys, *frob));
        // The frob and the address made from it are stored under one lock, because StartToken must
        // exchange the very frob the user authorised on that page.
        const CriticalSectionLock hold(dataLock_);
        frob_ = *frob;
        authUrl_ = url;
    });
    if (!started) {
        web_.Close();  // so that SignIn says at once that no page can come
        return E_FAIL;
    }
    return 1;
}

// Returns 0 while the sign-in is under way. If the frob call has already ended, urlReady_ is set
// and the page opens here; if not, requested_ tells CallEnded to open it.
int CFlickr::SignIn(const wchar_t* user, const wchar_t* password, int accountIndex)
{
    accountNumber_ = accountIndex;
    if (!SetCredentials(user, password)) {
        error_.store(WrongCredentialsError);
        return RefuseSignIn(notify_, E_INVALIDARG, WrongCredentialsError);
    }
    // Without a browser no page can come: the sign-in says so rather than wait.
    if (error_.load() != 0 || !web_.browser())
        return RefuseSignIn(notify_, E_FAIL, NavigationError);
    requested_ = true;
    loginPages_ = 0;
    tokenTaken_ = false;
    DisableZoneWarnings();
    if (urlReady_ && SendToAuthorisation() != -1)
        return RefuseSignIn(notify_, E_FAIL, NavigationError);
    return 0;
}

int CFlickr::SendToAuthorisation()
{
    // Cleared before navigating, so that one fetched address is opened once; the address is copied
    // so that the lock isn't held while the browser is sent off.
    urlReady_ = false;
    std::wstring url;
    {
        const CriticalSectionLock hold(dataLock_);
        url = authUrl_;
    }
    return Navigate(url);
}

int CFlickr::Close()
{
    // Never waits: a call in flight ends alone within its exchange's bound, and its note is
    // ignored.
    CloseSignIn();
    urlReady_ = false;
    return 1;
}

// Each branch that still waits for a page or a call returns -1; the other values are results for
// the dialog.
int CFlickr::PageShown(SignInBrowser& browser, LPARAM code)
{
    switch (code) {
    case PageLogin: {
        // A second log-in page of the request is the password refused; it is not typed again.
        if (++loginPages_ > 1)
            return WrongCredentialsError;
        return FillLogin(browser, 1);
    }
    case PageSignedIn: {
        // Three outcomes: 0 gives the result 3, 1 goes on to the token call, and anything else, a
        // failure code included, is an error.
        const HRESULT form = browser.CheckForm(false);
        if (form == 0)
            return 3;
        return form == 1 ? StartToken() : OtherServiceError;
    }
    case PageSignedInDone:
        return StartToken();
    case PageLoggedOut:
        // Signed in only when this sign-in holds its token.
        return tokenTaken_ ? 2 : OtherServiceError;
    case PageAgreement:
        // The account's terms are its owner's to accept, on the service's own site.
        TraceFormat(L"Flickr: the account's terms wait for their owner\r\n");
        return OtherServiceError;
    case PageWrongLogin:
        return WrongCredentialsError;
    case PageVerification:
        return FAILED(browser.ClickLink(settings_.patterns.LoginRedirectKey.c_str())) ? OtherServiceError : -1;
    case PageUnknown:
        browser.LeavePage();
        return 3;
    default:
        return -1;
    }
}

// Emptying signed_ before the call is what lets CallEnded judge it: a token found there afterwards
// can only come from this call. Without a frob no call starts, and the recorded error is returned.
int CFlickr::StartToken()
{
    std::string frob;
    {
        const CriticalSectionLock hold(dataLock_);
        frob = frob_;
        signed_ = {};  // only the token this call brings signs the account in
    }
    // The frob is captured by value, so the job needs no lock until it stores the reply.
    const bool started = !frob.empty() && web_.Run(TokenCall, [this, frob] {
        int error = 0;
        const XmlDocPtr reply = Get(TokenRequest(settings_.keys, frob));
        const std::optional<FlickrAuth> auth = ReadTokenReply(reply.get(), error);
        Record(error);
        if (!auth)
            return;
        const CriticalSectionLock hold(dataLock_);
        signed_ = {auth->token, auth->userId};
    });
    return started ? -1 : TakeError(OtherServiceError);
}

// The ended call is known only by its number; whether it succeeded is read from the fields it
// should have filled.
int CFlickr::CallEnded()
{
    switch (web_.TakeEnded()) {
    case FrobCall: {
        bool known = false;
        {
            const CriticalSectionLock hold(dataLock_);
            known = !authUrl_.empty();
        }
        if (!known) {
            // A SignIn still to come refuses with the error; one that came ends here.
            if (error_.load() == 0)
                error_.store(OtherServiceError);
            return requested_ ? TakeError(OtherServiceError) : -1;
        }
        urlReady_ = true;
        return requested_ ? SendToAuthorisation() : -1;
    }
    case TokenCall: {
        const Signed user = signedIn();
        if (user.token.empty())
            return TakeError(OtherServiceError);
        // Set before the click below, since PageShown takes a logged-out page for success only
        // when this flag is already set.
        tokenTaken_ = true;
        // A new account has no number yet: SaveAccount stores the token with it.
        if (accountNumber_ >= 0 && !SaveToken(accountNumber_, user.token, user.userId))
            TraceFormat(L"Flickr: the token could not be stored\r\n");
        if (SignInBrowser* browser = web_.browser())
            browser->ClickPatternLink();
        return -1;
    }
    default:
        return -1;
    }
}

bool CFlickr::SaveAccount(UploadAccount& account)
{
    // Comes first because SaveToken builds its registry key from account.number, which a new
    // account lacks until it is stored.
    if (!StoreAccount(store_, account, ServiceType::Flickr))
        return false;
    const Signed user = signedIn();
    if (!user.token.empty())
        SaveToken(account.number, user.token, user.userId);
    return true;
}

// Needs the credentials SignIn set, else it writes nothing. With an empty token or user id it
// still writes the type and the credentials and returns true. The pair in memory changes only
// after the last write succeeded.
bool CFlickr::SaveToken(int accountNumber, const std::string& token, const std::string& userId)
{
    const Credentials user = credentials();
    if (accountNumber < 0 || user.user.empty() || user.password.empty())
        return false;
    const std::wstring key = store_.AccountKey(accountNumber);
    if (FAILED(WriteRegDword(HKEY_CURRENT_USER, key, L"type", static_cast<DWORD>(ServiceType::Flickr))) ||
        !WriteProtectedStrings({user.user, user.password}, HKEY_CURRENT_USER, key, L"Record"))
        return false;
    if (token.empty() || userId.empty())
        return true;
    if (!WriteProtectedStrings({Utf8ToWideLenient(token), Utf8ToWideLenient(userId)}, HKEY_CURRENT_USER, key,
                               TokenValue))
        return false;
    const CriticalSectionLock hold(dataLock_);
    signed_ = {token, userId};
    return true;
}

// Copies both strings under one lock, so that a token is never paired with another sign-in's user
// id.
CFlickr::Signed CFlickr::signedIn() const
{
    const CriticalSectionLock hold(dataLock_);
    return signed_;
}

bool CFlickr::HasToken() const { return !signedIn().token.empty(); }

void CFlickr::Record(int error)
{
    // A call without an error leaves an earlier one in place, so success doesn't clear the value.
    if (error != 0)
        error_.store(error);
}

XmlDocPtr CFlickr::Get(const std::string& path)
{
    return settings_.rest ? GetXml(*settings_.rest, path) : nullptr;
}

// An empty list that was read correctly also returns 0, yet it replaces the old list and sets
// createFlag; only a failed read leaves both alone.
int CFlickr::GetPhotosets(int* createFlag)
{
    const Signed user = signedIn();
    if (user.token.empty())
        return 0;
    const XmlDocPtr reply = Get(PhotosetListRequest(settings_.keys, user.token, user.userId));
    int error = 0;
    std::optional<FlickrPhotosetList> list = ReadPhotosetList(reply.get(), settings_.photoHost, error);
    Record(error);
    if (!list)
        return 0;
    if (createFlag)
        *createFlag = list->canCreate;
    // The list and target_ change under one lock, because targetPhotoset indexes sets_ without a
    // range check.
    const CriticalSectionLock hold(dataLock_);
    sets_ = std::move(list->sets);
    albumCount_ = static_cast<int>(sets_.size());
    // A chosen list set goes with the list; a prepared one stays the target.
    target_ = -1;
    return sets_.empty() ? 0 : 1;
}

std::vector<CPhotoset> CFlickr::photosets() const
{
    const CriticalSectionLock hold(dataLock_);
    return sets_;
}

void CFlickr::SelectPhotoset(int index)
{
    const CriticalSectionLock hold(dataLock_);
    // With three sets, 0 to 2 are kept, while 3 or -5 becomes -1.
    target_ = index >= 0 && index < static_cast<int>(sets_.size()) ? index : -1;
    prepared_.reset();
}

bool CFlickr::SetNewPhotoset(const wchar_t* title, const wchar_t* description)
{
    // Runs before the title is tested, so a refused title also drops the earlier target.
    SelectPhotoset(-1);
    if (!title || !*title)
        return false;
    CPhotoset set;
    set.title = title;
    set.description = description ? description : L"";
    const CriticalSectionLock hold(dataLock_);
    prepared_ = std::move(set);
    return true;
}

std::optional<CPhotoset> CFlickr::targetPhotoset() const
{
    const CriticalSectionLock hold(dataLock_);
    // The prepared set wins over the list's. Its empty id marks it as not yet made, which
    // FilePhoto tests.
    if (prepared_)
        return prepared_;
    if (target_ >= 0)
        return sets_[target_];
    return std::nullopt;
}

int CFlickr::UploadPhoto(const wchar_t* path, const wchar_t* title)
{
    if (!ready_.load())
        return CancelledStatus;
    // Held until the upload returns, since the exchange gets only the raw pointer that Cancel acts
    // through.
    const std::shared_ptr<CancelToken> run = StartRun();
    const Signed user = signedIn();
    if (!path || !*path || user.token.empty() || !settings_.rest)
        return 0;
    const std::optional<FlickrUploadFrame> frame =
        MakeFlickrUploadFrame(settings_.keys, user.token, title ? title : L"", L"", path);
    if (!frame)
        return 0;
    std::vector<BodyPart> body{{frame->head, L""}, {"", path}, {frame->tail, L""}};
    // The file must add at least one byte: with a head of 900 and a tail of 40, a length of 940 or
    // less stops here and 941 is sent.
    if (BodyLength(body) <= static_cast<int64_t>(frame->head.size() + frame->tail.size()))
        return 0;  // missing, unreadable, empty or too big for one request
    int status = 0;
    const XmlDocPtr reply =
        PostData(*settings_.rest, Utf8ToWideLenient(FlickrUploadPath),
                 L"Content-Type: " + Utf8ToWideLenient(frame->contentType) + L"\r\n", std::move(body), &status,
                 run.get());
    SetError(status);
    if (status == CancelledStatus)
        return CancelledStatus;
    int error = 0;
    // The reply is read only for status 200; otherwise error stays 0 and Record leaves what
    // SetError did with the status.
    const std::optional<std::string> photoId = status == 200 ? ReadUploadReply(reply.get(), error) : std::nullopt;
    Record(error);
    if (!photoId)
        return 0;
    // A 0 from here means the service holds the photo but the filing failed.
    return FilePhoto(user, *photoId) ? 1 : 0;
}

bool CFlickr::FilePhoto(const Signed& user, const std::string& photoId)
{
    const std::optional<CPhotoset> target = targetPhotoset();
    if (!target)
        return true;  // the user's photo stream holds it
    int error = 0;
    if (target->id.empty()) {
        // The prepared set is made now, with this photo as its primary photo.
        const XmlDocPtr reply =
            Get(CreatePhotosetRequest(settings_.keys, user.token, target->title, target->description, photoId));
        const std::optional<std::string> id = ReadCreatedPhotosetReply(reply.get(), error);
        Record(error);
        if (!id)
            return false;
        CPhotoset made = *target;
        made.id = Utf8ToWideLenient(*id);
        // The made set moves from prepared_ to the list, else the next upload would create it
        // again. With three sets listed, the count becomes 4 and target_ 3, so later photos are
        // added to it by its id.
        const CriticalSectionLock hold(dataLock_);
        prepared_.reset();
        sets_.push_back(std::move(made));
        albumCount_ = static_cast<int>(sets_.size());
        target_ = albumCount_ - 1;
        return true;
    }
    const XmlDocPtr reply = Get(AddPhotoRequest(settings_.keys, user.token, WideToUtf8(target->id), photoId));
    const bool added = ReadAddPhotoReply(reply.get(), error);
    Record(error);
    return added;
}
