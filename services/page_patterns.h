// The page patterns of the web sign-in: which code a finished page gets (the event sink's
// decision, pure), whether a page may receive the log-in, what of a page's address may be
// traced, and the patterns' registry values with their defaults.
//
// Registry: HKCU "SOFTWARE\PixelSendivo\Flk\Authorization" (Flickr) and
// "SOFTWARE\PixelSendivo\FB\Authorization" (Facebook), one value per entry under the entry's
// name: REG_SZ for the strings, REG_DWORD for the form positions. A missing value is written
// with its default when the client is made; a value already there is never changed, so an
// edited pattern outlives the program.
#pragma once

#include <windows.h>

#include <string>

#include "services/sign_in_browser.h"

class ServiceSettings;

// The page codes of the page note.
enum PageCode : int {
    PageLogin = 1,           // the log-in page (Flickr and Facebook: with the request in its address)
    PageSignedIn = 2,        // a signed-in page that still carries the request
    PageSignedInDone = 3,    // a signed-in page after the request
    PageLoggedOut = 4,
    PageFailed = 5,          // an error page, no address, or no retries left
    PageLoginAgain = 6,      // Facebook: the log-in page after a submitted log-in
    PageAgreement = 7,       // Flickr: the account agreement page
    PageGrant = 8,           // Facebook: the extended-permission page
    PageWrongLogin = 9,      // Flickr: the log-in page without the request
    PageVerification = 10,   // Flickr: the log-in verification page
    PageUnknown = 11,        // nothing matched; the client may still move on
};

// What the sink remembers from page to page, from one embedding to its end.
struct PageSinkState {
    bool loginFlag = false;  // Facebook: the log-in page with the request was reached
    int grantCounter = 0;    // Facebook: 0, 1 or 2, the permission page's progress
    int retryCounter = 0;    // codes 11 given so far; it only grows
};

// Unrecognised pages that still give code 11; the next one gives 5.
constexpr int PageRetryLimit = 6;

// The code of a finished top-level page at url, by the mode's chain (the first entry the URL
// holds decides), with its effect on the state. A null table matches nothing. SignInMode::None
// gives 5 and leaves the state alone (a sink in that mode posts nothing).
int PageCodeOf(const PagePatternTable* table, SignInMode mode, PageSinkState& state, const std::wstring& url);

// True when url is the table's log-in page on the log-in host itself: right after the scheme's
// "//" comes LoginFlag (a host and path), or the URL starts with ReLoginFlag (which carries its
// scheme). A pattern met anywhere else, say in the query of another site, does not count: the
// host types the user's password only into the service's own page.
bool IsLoginPageUrl(const PagePatternTable* table, const std::wstring& url);

// The address as it may be traced: scheme, host and path, without the query or fragment, where
// tokens and keys travel.
std::wstring TraceableUrl(const std::wstring& url);

// The hosts inside the default patterns, each "host" or "host:port".
struct PagePatternHosts {
    std::wstring yahooLogin;      // the Yahoo log-in host
    std::wstring yahooDomain;     // the Yahoo site domain
    std::wstring flickrDomain;    // the Flickr site domain
    std::wstring facebookWeb;     // the Facebook main web host
    std::wstring facebookDomain;  // the Facebook site domain
    std::wstring facebookSecure;  // the Facebook secure log-in host
};

// From the service settings: the Flickr site's host (FlickrSite), Facebook's web host and its
// domain (FacebookWeb, the domain without a leading "www."); the others, which the settings do
// not name, are the services' own log-in hosts. A host whose setting is unset stays empty.
PagePatternHosts PagePatternHostsOf(const ServiceSettings& settings);

// The service's key under HKCU; empty for SignInMode::None.
std::wstring PagePatternKey(SignInMode service);

// The service's defaults. An entry the service does not use is absent (empty, position 0); an
// entry whose host is empty is absent too, and is not written.
PagePatternTable DefaultPagePatterns(SignInMode service, const PagePatternHosts& hosts);

// Creates the key under HKCU when missing and writes the default of every value of the service
// that is missing; values already there stay. True when every value is present afterwards; false
// when the key cannot be made, a write fails or a default has no host.
bool InitPagePatterns(SignInMode service, const PagePatternHosts& hosts, const std::wstring& key);

// Reads every value of the service into the table. False when the key is missing or a value is
// missing or unreadable; the entries read before it are kept, the rest left as they were.
// A string must be REG_SZ of at most PagePatternMaxChars; an empty one is an absent entry. A form
// position must be a REG_DWORD; one above PagePatternMaxFormIndex is taken as the default's.
bool LoadPagePatterns(SignInMode service, PagePatternTable& table, const std::wstring& key);

// Empties every entry.
void FreePagePatterns(PagePatternTable& table);

constexpr size_t PagePatternMaxChars = 1024;
constexpr DWORD PagePatternMaxFormIndex = 32;
