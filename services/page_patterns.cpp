/*
 * Classifies the pages of a web sign-in by matching their addresses against a table of patterns,
 * and keeps those patterns in the registry. PageCodeOf picks the service's chain of tests, which
 * may advance the caller's PageSinkState; the same state must therefore be passed for each page of
 * one sign-in. On the registry side, PagePatternHostsOf feeds DefaultPagePatterns,
 * InitPagePatterns writes the defaults that are missing, and LoadPagePatterns reads the values
 * back into a table. Writing and reading share the lists in ValuesOf, which tie each value name to
 * its table entry.
 */
#include "services/page_patterns.h"

#include <optional>
#include <vector>

#include "foundation/win_handles.h"
#include "services/service_settings.h"

namespace {

// Looks anywhere in the address and is case-sensitive; the chains take a hit to mean that the page
// still carries the request.
bool HasApiKey(const std::wstring& url)
{
    return url.find(L"api_key") != std::wstring::npos;
}

// An unrecognised page: code 11 while retries are left, then 5 for good.
int Unrecognised(PageSinkState& state)
{
    // A recognised page in between does not reset the counter, so the limit covers the whole
    // sign-in and not just a run of unknown pages.
    if (state.retryCounter < PageRetryLimit) {
        ++state.retryCounter;
        return PageUnknown;
    }
    return PageFailed;
}

// The tests run in order and the first match wins, so an address holding two patterns gets the
// earlier one's code. The state changes only when nothing matches.
int FlickrPageCode(const PagePatternTable& t, PageSinkState& state, const std::wstring& url)
{
    const bool apiKey = HasApiKey(url);
    if (PatternIn(url, t.LoginFlag))
        return apiKey ? PageLogin : PageWrongLogin;
    if (PatternIn(url, t.ReplicaAgreeFlag))
        return PageAgreement;
    if (PatternIn(url, t.LoginedFlag1) || PatternIn(url, t.LoginedFlag2))
        return apiKey ? PageSignedIn : PageSignedInDone;
    if (PatternIn(url, t.LoginOutFlag))
        return PageLoggedOut;
    if (PatternIn(url, t.LoginRedirectFlag))
        return PageVerification;
    return Unrecognised(state);
}

// Unlike the Flickr chain, this one depends on earlier pages: loginFlag tells a first log-in page
// from a repeated one, and grantCounter follows the permission steps. Moving a test changes both
// the code given and the state left for the next page.
int FacebookPageCode(const PagePatternTable& t, PageSinkState& state, const std::wstring& url)
{
    const bool apiKey = HasApiKey(url);
    if (PatternIn(url, t.LoginFlag)) {
        if (apiKey) {
            // The log-in page again after a submitted log-in means the log-in was refused.
            state.loginFlag = !state.loginFlag;
            // The flag flips at each visit, so successive log-in pages with the request give 1,
            // then 6, then 1 again.
            return state.loginFlag ? PageLogin : PageLoginAgain;
        }
        // Without the request, the log-in page starts the permission steps: this page gives 1 and
        // sets the counter to 1, the permission page then gives 8, and its second showing gives 3
        // and returns the counter to 0. A log-in page met in the middle of those steps gives 5.
        if (state.grantCounter == 0) {
            state.grantCounter = 1;
            return PageLogin;
        }
        return PageFailed;
    }
    // Reads loginFlag without changing it, so a repeat of this page gets the same code.
    if (PatternIn(url, t.ReLoginFlag))
        return state.loginFlag ? PageLoginAgain : PageFailed;
    if (PatternIn(url, t.GrantExtPermFlag)) {
        if (state.grantCounter == 1) {
            state.grantCounter = 2;
            return PageGrant;
        }
        // Back at 0, the counter lets a new round begin; a permission page that arrives before a
        // log-in page has set it to 1 gives 5.
        if (state.grantCounter == 2) {
            state.grantCounter = 0;
            return PageSignedInDone;
        }
        return PageFailed;
    }
    if (PatternIn(url, t.LoginedFlag2))
        return PageSignedIn;
    if (PatternIn(url, t.LoginedFlag1))
        return apiKey ? PageSignedInDone : PageFailed;
    if (PatternIn(url, t.LoginOutFlag) || PatternIn(url, t.LoginOutFlag2)) {
        // Cleared so that the next log-in page with the request counts as a first visit;
        // grantCounter keeps its value.
        state.loginFlag = false;
        return PageLoggedOut;
    }
    if (PatternIn(url, t.LoginedFlag3))
        return PageSignedInDone;
    if (PatternIn(url, t.LoginErrFlag)) {
        state.loginFlag = false;
        return PageFailed;
    }
    return Unrecognised(state);
}

bool StartsWith(const std::wstring& text, size_t at, const std::wstring& prefix)
{
    // An empty prefix would match every text, so an absent entry is refused first. at must not
    // exceed the text's length, or compare throws; the callers pass 0 or a position just after
    // "://".
    return !prefix.empty() && text.compare(at, prefix.size(), prefix) == 0;
}

// Where the host starts: after "scheme://"; npos without one.
size_t AuthorityStart(const std::wstring& url)
{
    const size_t slashes = url.find(L"://");
    if (slashes == std::wstring::npos || slashes == 0)
        return std::wstring::npos;
    for (size_t i = 0; i < slashes; ++i) {
        const wchar_t c = url[i];
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
              c == L'-' || c == L'.'))
            return std::wstring::npos;
    }
    return slashes + 3;
}

// The values of each service in the order they are written, with the tables' members.
struct StringValue {
    const wchar_t* name;
    // A member pointer lets one list serve both ways: defaults are read through it for writing,
    // and loaded values are stored through it.
    std::wstring PagePatternTable::*entry;
};
struct IndexValue {
    const wchar_t* name;
    DWORD PagePatternTable::*entry;
};
struct ServiceValues {
    std::vector<StringValue> strings;
    std::vector<IndexValue> indexes;
};

using T = PagePatternTable;

const ServiceValues& ValuesOf(SignInMode service)
{
    // Built once, on the first call. A new pattern needs a line here as well as a table member, or
    // it is neither written nor read.
    static const ServiceValues flickr{
        {{L"Username", &T::Username},
         {L"Password", &T::Password},
         {L"LoginoutRef", &T::LoginoutRef},
         {L"LoginFlag", &T::LoginFlag},
         {L"LoginedFlag1", &T::LoginedFlag1},
         {L"LoginedFlag2", &T::LoginedFlag2},
         {L"LoginOutFlag", &T::LoginOutFlag},
         {L"ReplicaAgreeFlag", &T::ReplicaAgreeFlag},
         {L"LoginRedirectFlag", &T::LoginRedirectFlag},
         {L"LoginRedirectKey", &T::LoginRedirectKey}},
        {{L"LoginIndex", &T::LoginIndex}, {L"AuthIndex", &T::AuthIndex}, {L"ReplicaAgreeIndex", &T::ReplicaAgreeIndex}}};
    static const ServiceValues facebook{
        {{L"Username", &T::Username},
         {L"Password", &T::Password},
         {L"LoginoutRef", &T::LoginoutRef},
         {L"LoginFlag", &T::LoginFlag},
         {L"LoginedFlag1", &T::LoginedFlag1},
         {L"LoginOutFlag", &T::LoginOutFlag},
         {L"LoginedFlag2", &T::LoginedFlag2},
         {L"GrantExtPermFlag", &T::GrantExtPermFlag},
         {L"LoginOutFlag2", &T::LoginOutFlag2},
         {L"LoginedFlag3", &T::LoginedFlag3},
         {L"ReLoginFlag", &T::ReLoginFlag},
         {L"LoginErrFlag", &T::LoginErrFlag}},
        {{L"LoginIndex", &T::LoginIndex}, {L"AuthIndex", &T::AuthIndex}, {L"GrantExtPermIndex", &T::GrantExtPermIndex}}};
    // The empty string list is what makes InitPagePatterns and LoadPagePatterns refuse a mode
    // without patterns.
    static const ServiceValues none;
    switch (service) {
    case SignInMode::Flickr:
        return flickr;
    case SignInMode::Facebook:
        return facebook;
    default:
        return none;
    }
}

// host + path, or absent without a host.
std::wstring OnHost(const std::wstring& host, const wchar_t* path, const wchar_t* scheme = L"")
{
    // Without a host the whole entry is dropped; a bare path such as "/logout" would fit pages of
    // other sites.
    return host.empty() ? std::wstring() : scheme + host + path;
}

// "host" or "host:port" when the port is not the scheme's own.
std::wstring HostOf(const std::optional<ServiceEndpoint>& endpoint)
{
    if (!endpoint)
        return std::wstring();
    // Browsers leave a scheme's usual port out of the address, so a pattern naming it would not
    // match: port 443 on a secure endpoint gives the host alone, 8080 gives "host:8080".
    const INTERNET_PORT usual = endpoint->secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    return endpoint->port == usual ? endpoint->host : endpoint->host + L":" + std::to_wstring(endpoint->port);
}

bool ValueExists(HKEY key, const wchar_t* name)
{
    // Tests presence only; a value of another type or with odd content still counts as existing
    // and is left as it is.
    return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// A REG_SZ of at most PagePatternMaxChars, with or without its stored terminator.
std::optional<std::wstring> ReadString(HKEY key, const wchar_t* name)
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The first query asks only for type and size, so the limit is applied before any memory is
    // taken: 1025 units, or 2050 bytes.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size > (PagePatternMaxChars + 1) * sizeof(wchar_t))
        return std::nullopt;
    // Whole units plus one for a terminator the value may lack.
    std::vector<wchar_t> text((size + sizeof(wchar_t) - 1) / sizeof(wchar_t) + 1, L'\0');
    DWORD read = size;
    // The value may change between the two queries, so type and size are tested again; one that
    // has outgrown the buffer makes the call fail.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &read) != ERROR_SUCCESS ||
        type != REG_SZ || read > size)
        return std::nullopt;
    size_t length = 0;
    // Counts whole units only: a 5-byte value gets a buffer of 4 units, of which at most 2 are
    // taken as text.
    while (length < read / sizeof(wchar_t) && text[length] != L'\0')
        ++length;
    // A value of 1025 units with no terminator passes the size test above and is refused here.
    if (length > PagePatternMaxChars)
        return std::nullopt;
    return std::wstring(text.data(), length);
}

std::optional<DWORD> ReadIndex(HKEY key, const wchar_t* name)
{
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    // The call sets size to the number of bytes stored, so a REG_DWORD of another length is
    // refused too.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

}  // namespace

int PageCodeOf(const PagePatternTable* table, SignInMode mode, PageSinkState& state, const std::wstring& url)
{
    // Stands in for a null table, so the chains need no null test; such pages still use up the
    // retries.
    static const PagePatternTable empty;
    const PagePatternTable& patterns = table ? *table : empty;
    switch (mode) {
    case SignInMode::Flickr:
        return FlickrPageCode(patterns, state, url);
    case SignInMode::Facebook:
        return FacebookPageCode(patterns, state, url);
    default:
        return PageFailed;
    }
}

bool IsLoginPageUrl(const PagePatternTable* table, const std::wstring& url)
{
    if (!table)
        return false;
    // Compared from the first character because ReLoginFlag includes its scheme, whereas LoginFlag
    // below is compared from the host on.
    if (StartsWith(url, 0, table->ReLoginFlag))
        return true;
    const size_t host = AuthorityStart(url);
    return host != std::wstring::npos && StartsWith(url, host, table->LoginFlag);
}

std::wstring TraceableUrl(const std::wstring& url)
{
    // With neither character present, find_first_of gives npos and substr returns the whole
    // address.
    return url.substr(0, url.find_first_of(L"?#"));
}

PagePatternHosts PagePatternHostsOf(const ServiceSettings& settings)
{
    PagePatternHosts hosts;
    // The log-in hosts the services send their users to; no setting names them.
    hosts.yahooLogin = L"login.yahoo.com";
    hosts.yahooDomain = L"yahoo.com";
    hosts.facebookSecure = L"login.facebook.com";
    hosts.flickrDomain = HostOf(settings.Endpoint(ServiceSetting::FlickrSite));
    hosts.facebookWeb = HostOf(settings.Endpoint(ServiceSetting::FacebookWeb));
    hosts.facebookDomain = hosts.facebookWeb.rfind(L"www.", 0) == 0 ? hosts.facebookWeb.substr(4) : hosts.facebookWeb;
    return hosts;
}

std::wstring PagePatternKey(SignInMode service)
{
    switch (service) {
    case SignInMode::Flickr:
        return L"SOFTWARE\\PixelSendivo\\Flk\\Authorization";
    case SignInMode::Facebook:
        return L"SOFTWARE\\PixelSendivo\\FB\\Authorization";
    default:
        return std::wstring();
    }
}

PagePatternTable DefaultPagePatterns(SignInMode service, const PagePatternHosts& hosts)
{
    PagePatternTable t;
    if (service == SignInMode::Flickr) {
        t.Username = L"username";
        t.Password = L"passwd";
        t.LoginoutRef = L"logout";
        // The closing '?' keeps this pattern apart from the verification page's
        // "/config/login_verify2", which is tested later in the chain.
        t.LoginFlag = OnHost(hosts.yahooLogin, L"/config/login?");
        t.LoginRedirectFlag = OnHost(hosts.yahooLogin, L"/config/login_verify2");
        t.LoginRedirectKey = L"src=flickr&.pd=flickr_ver";
        t.LoginedFlag1 = OnHost(hosts.flickrDomain, L"/services/auth/");
        t.LoginedFlag2 = OnHost(hosts.flickrDomain, L"/signin/yahoo/");
        t.LoginOutFlag = OnHost(hosts.flickrDomain, L"/logout");
        // Built on the bare domain, so the pattern is also contained in the address of a host
        // below it, such as login.yahoo.com.
        t.ReplicaAgreeFlag = OnHost(hosts.yahooDomain, L"/config/replica_agree");
        t.LoginIndex = 0;
        t.AuthIndex = 1;
        t.ReplicaAgreeIndex = 0;
    } else if (service == SignInMode::Facebook) {
        t.Username = L"email";
        t.Password = L"pass";
        t.LoginoutRef = L"logout";
        t.LoginFlag = OnHost(hosts.facebookWeb, L"/login.php");
        // The scheme is needed here: IsLoginPageUrl compares this entry from the start of the
        // address.
        t.ReLoginFlag = OnHost(hosts.facebookSecure, L"/login.php", L"https://");
        t.LoginedFlag1 = OnHost(hosts.facebookDomain, L"/desktopapp.php");
        t.LoginedFlag2 = OnHost(hosts.facebookWeb, L"/tos.php");
        t.LoginedFlag3 = OnHost(hosts.facebookWeb, L"/home.php?", L"http://");
        t.LoginOutFlag = OnHost(hosts.facebookDomain, L"/index.php?lh=");
        t.LoginOutFlag2 = OnHost(hosts.facebookDomain, L"/logout");
        t.GrantExtPermFlag = OnHost(hosts.facebookWeb, L"/authorize.php");
        t.LoginErrFlag = OnHost(hosts.facebookWeb, L"/s.php?q=");
        t.LoginIndex = 0;
        t.AuthIndex = 1;
        t.GrantExtPermIndex = 1;
    }
    return t;
}

bool InitPagePatterns(SignInMode service, const PagePatternHosts& hosts, const std::wstring& key)
{
    const ServiceValues& values = ValuesOf(service);
    if (values.strings.empty() || key.empty())
        return false;
    UniqueRegKey opened;
    // An existing key is opened as it is, and creation is tried only when that fails. Both ask for
    // query and set rights, since the loops below test values and write them.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, opened.put()) !=
            ERROR_SUCCESS &&
        RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, opened.put(), nullptr) != ERROR_SUCCESS)
        return false;
    const PagePatternTable defaults = DefaultPagePatterns(service, hosts);
    bool complete = true;
    for (const StringValue& value : values.strings) {
        if (ValueExists(opened.get(), value.name))
            continue;
        const std::wstring& text = defaults.*value.entry;
        // A default without its host is left unwritten until the host is configured.
        if (text.empty()) {
            // Not a reason to stop: the remaining defaults are still written, and a later call
            // with the host known fills the gap.
            complete = false;
            continue;
        }
        // The size is in bytes and includes the terminator: "logout" is stored as (6 + 1) * 2 = 14
        // bytes.
        if (RegSetValueExW(opened.get(), value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
            return false;
    }
    for (const IndexValue& value : values.indexes) {
        if (ValueExists(opened.get(), value.name))
            continue;
        const DWORD position = defaults.*value.entry;
        if (RegSetValueExW(opened.get(), value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&position),
                           sizeof position) != ERROR_SUCCESS)
            return false;
    }
    return complete;
}

bool LoadPagePatterns(SignInMode service, PagePatternTable& table, const std::wstring& key)
{
    const ServiceValues& values = ValuesOf(service);
    if (values.strings.empty() || key.empty())
        return false;
    UniqueRegKey opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, opened.put()) != ERROR_SUCCESS)
        return false;
    for (const StringValue& value : values.strings) {
        std::optional<std::wstring> text = ReadString(opened.get(), value.name);
        if (!text)
            return false;
        // Goes straight into the caller's table, so after a failure that table can mix new entries
        // with old ones.
        table.*value.entry = std::move(*text);
    }
    // Empty hosts will do, because only the form positions are taken from these defaults and they
    // do not depend on a host.
    const PagePatternTable defaults = DefaultPagePatterns(service, PagePatternHosts{});
    // A stored 32 is kept, while 33 gives way to the default, which is 1 for AuthIndex.
    for (const IndexValue& value : values.indexes) {
        const std::optional<DWORD> position = ReadIndex(opened.get(), value.name);
        if (!position)
            return false;
        // A position no sign-in page comes near is a damaged value, not a form to look for.
        table.*value.entry = *position <= PagePatternMaxFormIndex ? *position : defaults.*value.entry;
    }
    return true;
}

void FreePagePatterns(PagePatternTable& table)
{
    // Assigning a fresh table resets every member at once, so entries added later need no line
    // here.
    table = PagePatternTable{};
}
