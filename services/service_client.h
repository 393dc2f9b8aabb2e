// CBaseWebServer: what every photo service client shares, and the contract the upload dialogs
// drive them by: the nine operations, the service notes, the error codes, the ready and cancel
// flags and the request wrappers over the transport.
//
// Seam for the web sign-ins (Flickr, Facebook): SaveAndClearZoneWarnings and
// RestoreSavedZoneWarnings belong here and come with those clients; Picasa needs neither.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "foundation/program_messages.h"
#include "services/account_store.h"
#include "services/http_transport.h"
#include "services/service_errors.h"

// The codes of the page-or-result note (NotePageOrResult) that every client posts itself.
constexpr LPARAM SignedInNote = 4;
constexpr LPARAM SignInFailedNote = 5;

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
    // Cancels the run in flight (any thread, never waits): on a service worker the run is the
    // job (services/service_work.h), elsewhere each album list, album creation and upload is a
    // run of its own; each starts clean, so a cancel ends only the run it reached. Between the
    // photos of an upload, SetReady(false) refuses the next ones.
    void Cancel();
    int error() const { return error_.load(); }
    int albumCount() const;

protected:
    // Opens the run of one operation (the service job's, on a service worker); the caller keeps
    // the token for its exchanges.
    std::shared_ptr<CancelToken> StartRun();
    // GETs the path (and query) from the endpoint under the run's cancel and passes the status to
    // SetError; the reply's document when the status is 200, else none.
    XmlDocPtr GetXml(const ServiceEndpoint& endpoint, const std::string& path);
    XmlDocPtr PostData(const ServiceEndpoint& endpoint, const std::wstring& path, const std::wstring& headers,
                       std::vector<BodyPart> body, int* statusOut, CancelToken* cancel) const;
    struct Credentials {
        std::wstring user;
        std::wstring password;
    };
    Credentials credentials() const;
    // A stored account's protected "Record" (user name and password) and the count strings of
    // its value `value` (the service's token or session): 1 read, and the credentials taken;
    // -10 a value missing or unreadable; -20 the stored user name or password is not the
    // account's.
    int ReadStoredAccount(const AccountStore& store, const UploadAccount& account, const wchar_t* value,
                          size_t count, std::vector<std::wstring>& out);
    // SaveAccount of a client with its own account store: the account stored as of this type
    // (taking a number when it has none) and its credentials kept.
    bool StoreAccount(const AccountStore& store, UploadAccount& account, ServiceType type);
    // A SignIn that cannot start: records error unless an error is recorded already, posts the
    // failure note to notify and gives result.
    int RefuseSignIn(HWND notify, int result, int error);
    // The failure note's answer: the recorded error, taken once.
    int TakeFailure(WPARAM kind, LPARAM code);
    // A sign-in that cannot go on: the recorded error (taken), or fallback when none is.
    int TakeError(int fallback);

    HttpTimeouts timeouts_;  // set at construction, then only read
    std::atomic<int> error_{0};
    std::atomic<bool> ready_{true};
    // The client is driven from more than one thread (the stored log-in's worker, the dialog's
    // thread, the upload's worker): what they share is guarded by dataLock_.
    mutable CriticalSection dataLock_;
    int albumCount_ = 0;  // kept by the derived list code; guarded by dataLock_

private:
    std::wstring user_;      // guarded by dataLock_
    std::wstring password_;  // guarded by dataLock_
    std::shared_ptr<CancelToken> run_;  // the run in flight (or the last one); guarded by dataLock_
};
