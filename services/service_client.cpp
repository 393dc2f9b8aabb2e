/*
 * Holds the state and request steps common to the photo service clients. An operation opens a run
 * with StartRun, hands its token to the exchange and passes the status to SetError; Cancel reaches
 * the latest run from another thread. Credentials, album count and run are guarded by dataLock_,
 * while the error is an atomic that the Take functions read and clear in one step.
 */
#include "services/service_client.h"

#include "services/service_text.h"
#include "services/service_work.h"

// Other codes change nothing, so a later 200 does not wipe out a connection error still to be
// reported.
void CBaseWebServer::SetError(int code)
{
    if (code == 0 || code == NoConnectionError)
        error_.store(NoConnectionError);
    else if (code == ConnectionResetError)
        error_.store(ConnectionResetError);
}

bool CBaseWebServer::SetCredentials(const wchar_t* user, const wchar_t* password)
{
    if (!user || !*user || !password || !*password)
        return false;
    // Both are set under one lock, so credentials() cannot pair one account's user name with
    // another's password.
    const CriticalSectionLock hold(dataLock_);
    user_ = user;
    password_ = password;
    return true;
}

CBaseWebServer::Credentials CBaseWebServer::credentials() const
{
    const CriticalSectionLock hold(dataLock_);
    return {user_, password_};
}

int CBaseWebServer::albumCount() const
{
    const CriticalSectionLock hold(dataLock_);
    return albumCount_;
}

void CBaseWebServer::Cancel()
{
    const CriticalSectionLock hold(dataLock_);
    if (run_)
        run_->Cancel();
}

std::shared_ptr<CancelToken> CBaseWebServer::StartRun()
{
    // On a service worker the job's own token is used, so cancelling the job also stops its
    // exchange. The caller's shared pointer keeps the token alive when a later run replaces run_.
    std::shared_ptr<CancelToken> run = CurrentServiceJobToken();
    if (!run)
        run = std::make_shared<CancelToken>();
    const CriticalSectionLock hold(dataLock_);
    run_ = run;
    return run;
}

bool CBaseWebServer::SetReady(bool value)
{
    ready_.store(value);
    return value;
}

XmlDocPtr CBaseWebServer::GetXml(const ServiceEndpoint& endpoint, const std::string& path)
{
    HttpRequest request;
    request.endpoint = endpoint;
    request.path = Utf8ToWideLenient(path);
    int status = 0;
    const std::shared_ptr<CancelToken> run = StartRun();
    XmlDocPtr reply = HttpRequestXml(request, timeouts_, &status, run.get());
    SetError(status);
    return status == 200 ? std::move(reply) : nullptr;
}

// Neither opens a run nor records an error; the caller does both, as CreateAlbum does.
XmlDocPtr CBaseWebServer::PostData(const ServiceEndpoint& endpoint, const std::wstring& path,
                                   const std::wstring& headers, std::vector<BodyPart> body, int* statusOut,
                                   CancelToken* cancel) const
{
    HttpRequest request;
    request.verb = L"POST";
    request.endpoint = endpoint;
    request.path = path;
    request.headers = headers;
    request.body = std::move(body);
    return HttpRequestXml(request, timeouts_, statusOut, cancel);
}

int CBaseWebServer::ReadStoredAccount(const AccountStore& store, const UploadAccount& account, const wchar_t* value,
                                      size_t count, std::vector<std::wstring>& out)
{
    if (account.number < 0)
        return -10;
    const std::wstring key = store.AccountKey(account.number);
    std::vector<std::wstring> record;
    if (!ReadProtectedStrings(record, 2, HKEY_CURRENT_USER, key, L"Record"))
        return -10;
    if (record[0] != account.userName || record[1] != account.password)
        return -20;
    // Taken before the last read, so the credentials stay set even when that read gives -10.
    SetCredentials(record[0].c_str(), record[1].c_str());
    out.clear();
    return ReadProtectedStrings(out, count, HKEY_CURRENT_USER, key, value) ? 1 : -10;
}

bool CBaseWebServer::StoreAccount(const AccountStore& store, UploadAccount& account, ServiceType type)
{
    account.type = static_cast<int>(type);
    if (!store.SaveAccount(account))
        return false;
    // Kept after a successful save, so a failed one leaves the earlier credentials in use.
    SetCredentials(account.userName.c_str(), account.password.c_str());
    return true;
}

int CBaseWebServer::RefuseSignIn(HWND notify, int result, int error)
{
    int none = 0;
    // Stores the error if none is recorded: a waiting 12031 stays, a 0 is replaced.
    error_.compare_exchange_strong(none, error);
    PostMessageW(notify, ServiceNoteMessage, NotePageOrResult, SignInFailedNote);
    return result;
}

int CBaseWebServer::TakeError(int fallback)
{
    const int error = error_.exchange(0);
    return error != 0 ? error : fallback;
}

int CBaseWebServer::TakeFailure(WPARAM kind, LPARAM code)
{
    if (kind == NotePageOrResult && code == SignInFailedNote)
        return error_.exchange(0);
    return -1;
}
