#include "services/facebook_client.h"

#include <atomic>
#include <utility>

#include "services/service_settings.h"
#include "services/service_text.h"

namespace {

constexpr wchar_t SessionValue[] = L"session";

uint64_t SystemFileTime()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

FacebookSettings FacebookSettingsOf(const ServiceSettings& settings)
{
    FacebookSettings read;
    read.rest = settings.Endpoint(ServiceSetting::FacebookRest);
    read.keys = {SettingUtf8(settings, ServiceSetting::FacebookKey), SettingUtf8(settings, ServiceSetting::FacebookSecret),
                 SettingUtf8(settings, ServiceSetting::FacebookApiVersion)};
    return read;
}

CFaceBook::CFaceBook(FacebookSettings settings, AccountStore store)
    : settings_(std::move(settings)), store_(std::move(store))
{
    timeouts_ = settings_.timeouts;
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
    return RestoreLogin(*account) == 1 ? S_OK : E_FAIL;
}

int CFaceBook::RestoreLogin(const UploadAccount& account)
{
    if (!HasSession()) {
        std::vector<std::wstring> stored;
        const int read = ReadStoredAccount(store_, account, SessionValue, 3, stored);
        if (read != 1)
            return read;
        const CriticalSectionLock hold(dataLock_);
        session_ = {WideToUtf8(stored[0]), WideToUtf8(stored[1]), WideToUtf8(stored[2])};
    }
    // The stored session proves itself by an album list.
    return GetAlbums() != 0 ? 1 : -30;
}

int CFaceBook::Attach(HWND notify, HWND /*host*/)
{
    notify_ = notify;
    // The web sign-in embeds its browser and starts its login thread here.
    return E_FAIL;
}

int CFaceBook::SignIn(const wchar_t* user, const wchar_t* password, int accountIndex)
{
    {
        const CriticalSectionLock hold(dataLock_);
        accountNumber_ = accountIndex;
    }
    // The web sign-in sends the browser to the log-in page here; without it a sign-in without a
    // stored session cannot go on, and says so at once.
    return RefuseWebSignIn(notify_, user, password);
}

int CFaceBook::Close()
{
    // Never waits: the call in flight ends alone within its exchange's bound.
    Cancel();
    return 1;
}

int CFaceBook::OnNotify(WPARAM kind, LPARAM code)
{
    // The web sign-in's page codes come here too.
    return TakeFailure(kind, code);
}

bool CFaceBook::SaveAccount(UploadAccount& account)
{
    return StoreAccount(store_, account, ServiceType::Facebook);
}

bool CFaceBook::SaveSession(int accountNumber)
{
    const FacebookSession current = session();
    const Credentials signedIn = credentials();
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
    uint64_t seen = last.load();
    uint64_t next = 0;
    do
        next = NextCallId(SystemFileTime(), seen);
    while (!last.compare_exchange_weak(seen, next));
    return next;
}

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

XmlDocPtr CFaceBook::Get(const std::string& path)
{
    return settings_.rest ? GetXml(*settings_.rest, path) : nullptr;
}

bool CFaceBook::CreateToken()
{
    const XmlDocPtr reply = Get(CreateTokenRequest(settings_.keys));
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
    const XmlDocPtr reply = token.empty() ? nullptr : Get(GetSessionRequest(settings_.keys, token));
    const std::optional<FacebookSession> read = ReadSessionReply(reply.get());
    if (!read) {
        Failed(L"Get session failed!");
        return false;
    }
    const CriticalSectionLock hold(dataLock_);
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
    target_ = index >= 0 && index < static_cast<int>(albums_.size()) ? index : -1;
    created_.reset();
}

std::string CFaceBook::uploadAlbumId() const
{
    const CriticalSectionLock hold(dataLock_);
    if (created_)
        return created_->aid;
    return target_ >= 0 ? albums_[target_].aid : std::string();
}

bool CFaceBook::CreateAlbum(const wchar_t* name, const wchar_t* description, const wchar_t* location)
{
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
    const std::shared_ptr<CancelToken> run = StartRun();
    const FacebookSession current = session();
    if (!path || !*path || !current.complete() || !settings_.rest)
        return 0;
    const std::optional<FacebookUpload> upload =
        MakeFacebookUpload(settings_.keys, current, CallId(), uploadAlbumId(), caption ? caption : L"", path);
    if (!upload)
        return 0;
    std::vector<BodyPart> body{{upload->head, L""}, {"", path}, {upload->tail, L""}};
    if (BodyLength(body) <= static_cast<int64_t>(upload->head.size() + upload->tail.size()))
        return 0;  // missing, unreadable, empty or too big for one request
    int status = 0;
    const XmlDocPtr reply = PostData(*settings_.rest, Utf8ToWideLenient(upload->path),
                                     Utf8ToWideLenient(upload->headers), std::move(body), &status, run.get());
    SetError(status);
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
