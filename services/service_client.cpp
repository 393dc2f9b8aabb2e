#include "services/service_client.h"

#include "services/service_work.h"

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
