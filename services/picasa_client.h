// CPicasa: the client of Picasa Web Albums (accounts of type 3). Signs in with ClientLogin on a
// thread of its own, lists and creates albums and uploads photos as multipart/related bodies
// streamed from their files.
//
// The sign-in thread owns a shared state (credentials copied in, token and error out), so the
// client may be closed and destroyed while it runs: Close waits for it up to 6000 ms, then
// cancels its request and joins it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/picasa_protocol.h"
#include "services/service_client.h"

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
    const std::vector<CPicasaAlbum>& albums() const { return albums_; }
    // The album uploads go to (an index into albums(); -1: the service's default album).
    void SelectAlbum(int index) { target_ = index; }
    int targetAlbum() const { return target_; }
    // Posts a new album and makes it the target; the status (201 created) or a local code.
    // access: 0 private, 1 public, 2 all.
    int CreateAlbum(const wchar_t* title, const wchar_t* summary, const wchar_t* location, const wchar_t* keywords,
                    int access, bool commentsOn);
    // Uploads one image file into the target album: the HTTP status (201 stored) or a local code:
    // 2 not ready or cancelled, -7 no title, -3 no extension, -5 not an image extension, -1 the
    // file cannot be read.
    int UploadPhoto(const wchar_t* path, const wchar_t* title, const wchar_t* summary);

    bool HasToken() const { return !token_.empty(); }

private:
    struct SignInState;

    int RestoreLogin(const UploadAccount& account);
    std::wstring AuthorizationHeader() const;
    std::wstring UserPath() const;

    PicasaSettings settings_;
    AccountStore store_;
    std::vector<CPicasaAlbum> albums_;
    int target_ = -1;
    std::string token_;
    HWND notify_ = nullptr;
    int accountNumber_ = -1;
    std::shared_ptr<SignInState> signIn_;
    std::thread signInThread_;
};
