// CFlickr: the client of the Flickr photo service (accounts of type 1). Signs in with a stored
// token (proved by the service's token check), lists the user's photo sets, keeps the target
// photo set (one of the list, or a new one prepared to be made by the first upload) and uploads
// photos: the signed multipart upload, then the photo set's creation with the photo as its
// primary photo, or the photo added to the target set.
//
// Every REST call is synchronous and belongs on a service worker (services/service_work.h),
// never on the GUI thread. A call inside a worker's job runs under the job's cancel; Cancel (any
// thread) ends the call in flight. Close cancels and never waits.
//
// A new account signs in on the web (Attach, SignIn, OnNotify): the frob is fetched, the hidden
// browser (services/web_sign_in.h) is sent to the authorisation page, each page the browser
// reports is answered (the log-in form filled, the authorise form submitted...), then the token
// is fetched, kept with the account and the browser's web session logged out. The frob and the
// token calls run off the GUI thread through the owner's runner. Every end is a note's result:
// 2 signed in, or a failure value; a sign-in never waits for a page that cannot come (a failed
// call, a navigation that could not start, no browser) without saying so.
//
// Threads: the fields the calls share (token, user, photo sets, target) are guarded by the base
// class's dataLock_, never held across an exchange.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "services/flickr_protocol.h"
#include "services/web_sign_in.h"

class ServiceSettings;

// Where Flickr's REST interface and upload live, the program's key and secret, and the host the
// photo sets' picture addresses are made with; configuration, never built in.
struct FlickrSettings {
    std::optional<ServiceEndpoint> rest;  // none: unset
    FlickrKeys keys;                      // empty when unset
    std::string photoHost;
    HttpTimeouts timeouts;
    std::optional<ServiceEndpoint> site{};  // the web site of the authorisation page; none: unset
    PagePatternTable patterns{};          // how the browser knows the sign-in's pages
};
// From the service settings (the REST endpoint, the web site, the key and the secret; the photo
// host is the web site's).
FlickrSettings FlickrSettingsOf(const ServiceSettings& settings);

class CFlickr : public WebSignInClient {
public:
    // Without an endpoint or with a key missing the client records ServiceKeyError, and every
    // sign-in refuses.
    CFlickr(FlickrSettings settings, AccountStore store);
    ~CFlickr() override;

    int Login(const UploadAccount* account) override;
    int Attach(HWND notify, HWND host) override;
    int SignIn(const wchar_t* user, const wchar_t* password, int accountIndex) override;
    int Close() override;
    bool SaveAccount(UploadAccount& account) override;

    // Writes "type", "Record" and the token with its user under the account's key (the web
    // sign-in stores what it got); false on the first write that fails.
    bool SaveToken(int accountNumber, const std::string& token, const std::string& userId);
    bool HasToken() const;

    // Replaces the photo set list: 1 when at least one set was read, else 0 (the list kept on a
    // failure). createFlag (may be null) receives whether new sets may be made: 1 yes, 0 no, 2
    // the reply did not say; untouched when the reply is no list.
    int GetPhotosets(int* createFlag);
    // A copy of the photo set list.
    std::vector<CPhotoset> photosets() const;
    // Makes set `index` of the list the target (-1: none); a prepared new set is dropped.
    void SelectPhotoset(int index);
    // Prepares a new set as the target, made by the next upload; false (and no target) for an
    // empty title.
    bool SetNewPhotoset(const wchar_t* title, const wchar_t* description);
    // The target: the list's set, the prepared one (empty id), or none.
    std::optional<CPhotoset> targetPhotoset() const;
    // Uploads one photo and files it in the target set: 1 stored (and filed), 2 not ready or
    // cancelled before the service had it whole, 0 failed (also a file that cannot be read or is
    // no photo, with nothing sent).
    int UploadPhoto(const wchar_t* path, const wchar_t* title);

private:
    struct Signed {
        std::string token;
        std::string userId;
    };
    // The sign-in's calls, by the number WebSignIn keeps.
    enum SignInCall : int { FrobCall = 1, TokenCall };
    Signed signedIn() const;
    int CallEnded() override;
    int PageShown(SignInBrowser& browser, LPARAM code) override;
    int SendToAuthorisation();
    int StartToken();

    // Sends a signed GET and passes the status on; the reply's document or none.
    XmlDocPtr Get(const std::string& path);
    // Files the stored photo in the target set; false when the service refused.
    bool FilePhoto(const Signed& user, const std::string& photoId);
    void Record(int error);

    const FlickrSettings settings_;
    const AccountStore store_;
    // Guarded by dataLock_.
    Signed signed_;
    std::vector<CPhotoset> sets_;
    int target_ = -1;                    // index into sets_, -1 for none
    std::optional<CPhotoset> prepared_;  // the new set the next upload makes, when it is the target
    std::string frob_;       // guarded by dataLock_, written by the frob call
    std::wstring authUrl_;   // guarded by dataLock_, written by the frob call
    // The dialog's thread only.
    bool urlReady_ = false;   // the frob call ended with the page's address, not yet opened
    bool tokenTaken_ = false;  // this sign-in fetched its token
    int loginPages_ = 0;       // log-in pages of this sign-in
    int accountNumber_ = -1;
};
