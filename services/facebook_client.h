// CFaceBook: the client of the Facebook photo service (accounts of type 2). Signs in with a
// stored session (proved by an album list), lists and creates albums, checks the upload
// permission and uploads photos as signed multipart bodies streamed from their files.
//
// Every REST call is synchronous and belongs on a service worker (services/service_work.h),
// never on the GUI thread: Login on the stored log-in's worker, the album, permission and upload
// calls on the session's. A call inside a worker's job runs under the job's cancel; Cancel (any
// thread) ends the call in flight. Close cancels and never waits.
//
// A new account signs in on the web (Attach, SignIn, OnNotify): an auth token is fetched, the
// hidden browser (services/web_sign_in.h) is sent to the log-in page, each page the browser
// reports is answered (the log-in form filled, the application's forms submitted, an older web
// session logged out and the sign-in started over), then the session is fetched, kept with the
// account, the browser's web session logged out, and the upload permission checked (asked for
// once on its page). CreateToken, GetSession and HasAppPermission run off the GUI thread through
// the owner's runner. Every end is a note's result: 2 signed in (with the upload permission), or
// a failure value; a sign-in never waits without saying so for a page that cannot come.
//
// Threads: the fields the calls share (session, album list, upload album, account number) are
// guarded by the base class's dataLock_, never held across an exchange.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "services/facebook_protocol.h"
#include "services/web_sign_in.h"

class ServiceSettings;

// Where Facebook's REST server lives and the program's keys; configuration, never built in.
struct FacebookSettings {
    std::optional<ServiceEndpoint> rest;  // none: unset
    FacebookKeys keys;                    // empty when unset
    HttpTimeouts timeouts;
    std::optional<ServiceEndpoint> web{};  // the web site of the log-in pages; none: unset
    PagePatternTable patterns{};          // how the browser knows the sign-in's pages
};
// From the service settings (the REST endpoint, the web site, the key, the secret and the API
// version).
FacebookSettings FacebookSettingsOf(const ServiceSettings& settings);

class CFaceBook : public WebSignInClient {
public:
    // Without an endpoint or with a key missing the client records ServiceKeyError, and every
    // sign-in refuses.
    CFaceBook(FacebookSettings settings, AccountStore store);
    ~CFaceBook() override;

    int Login(const UploadAccount* account) override;
    int Attach(HWND notify, HWND host) override;
    int SignIn(const wchar_t* user, const wchar_t* password, int accountIndex) override;
    int Close() override;
    bool SaveAccount(UploadAccount& account) override;

    // The REST half of the web sign-in: an auth token, then the session it grants; true when
    // received (an error reply to the token call records its error value).
    bool CreateToken();
    bool GetSession();
    // Writes "type", "Record" and the session under the account's key; false on the first write
    // that fails, or without a session or a number.
    bool SaveSession(int accountNumber);
    bool HasSession() const;

    // 1 the album list was rebuilt from the reply; 3 the reply held no album (the list kept);
    // 0 failed (the list kept).
    int GetAlbums();
    // A copy of the album list.
    std::vector<FacebookAlbum> albums() const;
    // Makes album `index` of the list the upload album (-1: none, the service's own album).
    void SelectAlbum(int index);
    // Creates an album (description and location may be null) and makes it the upload album:
    // true when created; on failure the client is left without an upload album.
    bool CreateAlbum(const wchar_t* name, const wchar_t* description, const wchar_t* location);
    // The upload album's aid; empty for none.
    std::string uploadAlbumId() const;
    // True when the service says the application holds the permission.
    bool HasAppPermission(const std::string& permission);
    // Uploads one photo into the upload album: 1 stored, 2 not ready or cancelled before the
    // service had it whole, 0 failed (also a file that cannot be read, with nothing sent).
    int UploadPhoto(const wchar_t* path, const wchar_t* caption);
    std::string lastPhotoId() const;
    // What the last call that met an unexpected reply says; never a token or a URL.
    std::wstring lastErrorText() const;

private:
    // The sign-in's calls, by the number WebSignIn keeps.
    enum SignInCall : int { TokenCall = 1, SessionCall, PermissionCall };
    int RestoreLogin(const UploadAccount& account);
    int OpenBrowser();
    int StartTokenCall();
    int CallEnded() override;
    int PageShown(SignInBrowser& browser, LPARAM code) override;
    int LogOut();

    int StartOver();
    int RequestPermission();
    bool FetchSession();
    static uint64_t CallId();
    // Sends a signed GET and passes the status on; the reply's document or none.
    XmlDocPtr Get(const std::string& path);
    void Failed(const wchar_t* text);
    FacebookSession session() const;

    const FacebookSettings settings_;
    const AccountStore store_;
    // Guarded by dataLock_.
    std::string authToken_;
    FacebookSession session_;
    std::vector<FacebookAlbum> albums_;
    int target_ = -1;                       // index into albums_, -1 for none
    std::optional<FacebookAlbum> created_;  // the created upload album, when it is the target
    int accountNumber_ = -1;
    std::string lastPhotoId_;
    std::wstring lastErrorText_;
    std::wstring loginUrl_;  // the log-in page of the auth token; guarded by dataLock_
    bool permissionGranted_ = false;  // the permission call's answer; guarded by dataLock_
    // The dialog's thread only.
    HWND host_ = nullptr;
    bool pending_ = false;     // the log-in form of this sign-in is still to be filled
    bool loginShown_ = false;  // a log-in page of this sign-in was shown
    bool loggingOut_ = false;  // an older web session is being logged out
    bool permissionRequested_ = false;  // the permission's page was opened
    bool urlReady_ = false;    // the token call ended with the log-in page's address, not yet opened
};
