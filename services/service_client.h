// CBaseWebServer: what every photo service client shares, and the contract the upload dialogs
// drive them by: the nine operations, the service notes, the error codes, the ready and cancel
// flags and the request wrappers over the transport.
//
// Seam for the web sign-ins (Flickr, Facebook): SaveAndClearZoneWarnings and
// RestoreSavedZoneWarnings belong here and come with those clients; Picasa needs neither.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "foundation/program_messages.h"
#include "services/account_store.h"
#include "services/http_transport.h"

// Service error codes.
enum ServiceError : int {
    NoConnectionError = static_cast<int>(0x88000010),
    WrongCredentialsError = static_cast<int>(0x88000200),
    OtherServiceError = static_cast<int>(0x88ffffff),
    ConnectionResetError = 12031,
};

class CBaseWebServer {
public:
    CBaseWebServer() = default;
    virtual ~CBaseWebServer() = default;
    CBaseWebServer(const CBaseWebServer&) = delete;
    CBaseWebServer& operator=(const CBaseWebServer&) = delete;

    virtual int Login(const UploadAccount* account) = 0;
    virtual int Attach(HWND notify, HWND host) = 0;
    virtual int SignIn(const wchar_t* user, const wchar_t* password, int accountIndex) = 0;
    virtual int Close() = 0;
    virtual int OnNotify(WPARAM kind, LPARAM code) = 0;
    virtual bool SaveAccount(UploadAccount& account) = 0;
    virtual int DisableZoneWarnings() = 0;
    virtual int RestoreZoneWarnings() = 0;
    // Keeps only the connection errors: 0 (as 0x88000010), 0x88000010 and 12031.
    virtual void SetError(int code);

    // False, changing nothing, when either is absent or empty.
    bool SetCredentials(const wchar_t* user, const wchar_t* password);
    bool SetReady(bool value);
    bool IsReady() const { return ready_.load(); }
    // Stops the running request of this client at once (any thread); every later request is
    // refused until the next run starts.
    void Cancel() { cancel_.Cancel(); }
    // Clears a cancel before an upload run (not before each photo: that could erase a cancel
    // that came between two photos).
    void StartRun() { cancel_.Reset(); }
    int error() const { return error_.load(); }
    int albumCount() const { return albumCount_; }

protected:
    XmlDocPtr PostData(const ServiceEndpoint& endpoint, const std::wstring& path, const std::wstring& headers,
                       std::vector<BodyPart> body, int* statusOut, CancelToken* cancel) const;
    HttpTimeouts timeouts_;
    int albumCount_ = 0;  // kept by the derived list code
    std::atomic<int> error_{0};
    std::atomic<bool> ready_{true};
    CancelToken cancel_;
    std::wstring user_;
    std::wstring password_;
};
