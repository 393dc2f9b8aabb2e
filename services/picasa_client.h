// CPicasa: the client of Picasa Web Albums (accounts of type 3). Signs in with ClientLogin on a
// service worker of its own (services/service_work.h), lists and creates albums and uploads photos
// as multipart/related bodies streamed from their files.
//
// The sign-in job owns a shared state (credentials copied in, token and error out), so the client
// may be closed and destroyed while it runs: Close cancels it and never waits; the job ends alone
// within its exchange's bound, and the program's end waits for it.
//
// Threads: Login runs on the stored log-in's worker, the album operations on the dialog's thread
// or a worker, UploadPhoto on the upload's worker; the fields they share (credentials, token,
// album list, target album) are guarded by the base class's dataLock_, never held across an
// exchange.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "services/picasa_protocol.h"
#include "services/service_client.h"
#include "services/service_work.h"

// Where Picasa lives and what it calls this program; configuration, never built in.
struct PicasaSettings {
    ServiceEndpoint auth;   // the account sign-in endpoint
    ServiceEndpoint data;   // the data API endpoint
    std::string source;     // the program's name for the sign-in
    HttpTimeouts timeouts;
};

class CPicasa : public CBaseWebServer {
public:
    CPicasa(PicasaSettings settings, AccountStore store);
    ~CPicasa() override;

    int Login(const UploadAccount* account) override;
    int Attach(HWND notify, HWND host) override;
    int SignIn(const wchar_t* user, const wchar_t* password, int accountIndex) override;
    int Close() override;
    int OnNotify(WPARAM kind, LPARAM code) override;
    bool SaveAccount(UploadAccount& account) override;
    int DisableZoneWarnings() override { return 1; }
    int RestoreZoneWarnings() override { return 1; }

    // 1 when the service answered 200 with an album feed, else 0.
    int GetAlbums();
    // A copy of the album list.
    std::vector<CPicasaAlbum> albums() const;
    // The album uploads go to (an index into albums(); -1: the service's default album).
    void SelectAlbum(int index);
    int targetAlbum() const;
    // Posts a new album and makes it the target; the status (201 created) or a local code.
    // access: 0 private, 1 public, 2 all.
    int CreateAlbum(const wchar_t* title, const wchar_t* summary, const wchar_t* location, const wchar_t* keywords,
                    int access, bool commentsOn);
    // Uploads one image file into the target album: the HTTP status (201 stored) or a local code:
    // 2 not ready or cancelled before the photo reached the service whole, -7 no title, -3 no
    // extension, -5 not an image extension, -1 the file cannot be read.
    int UploadPhoto(const wchar_t* path, const wchar_t* title, const wchar_t* summary);

    bool HasToken() const;

private:
    struct SignInState;
    // What one request needs of the shared fields, read at its start.
    struct Session {
        std::wstring authorization;  // the header line
        std::wstring userPath;
        bool hasUser = false;
        bool hasToken = false;
    };

    int RestoreLogin(const UploadAccount& account);
    Session CurrentSession() const;

    const PicasaSettings settings_;
    const AccountStore store_;
    std::vector<CPicasaAlbum> albums_;  // guarded by dataLock_
    int target_ = -1;                   // guarded by dataLock_
    std::string token_;                 // guarded by dataLock_
    int accountNumber_ = -1;            // guarded by dataLock_
    // The dialog's thread only (Attach, SignIn, OnNotify, Close).
    HWND notify_ = nullptr;
    std::shared_ptr<SignInState> signIn_;
    // Declared last: its end cancels the sign-in before the fields above go.
    ServiceWorker signInWorker_{L"Picasa ClientLogin"};
};
