/*
 * Checks how the URLs met during a Flickr or Facebook sign-in become page codes, and how the
 * patterns behind those codes are built from host names and kept in the registry. PageCodeOf takes
 * a pattern table, a mode, a URL and a PageSinkState; the state carries a retry counter and a
 * log-in flag from page to page, so the pages of a sequence count only in their order. The
 * registry tests let InitPagePatterns write the defaults that are missing, then LoadPagePatterns
 * fill a table that is compared with the expected one. They work under a key named after the
 * process, passed to both functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/page_patterns.h"
#include "services/service_settings.h"

namespace {

// Filled by position, so the order must follow the members of PagePatternHosts. The names end in
// .example, a domain reserved for such use, and can reach no real service.
const PagePatternHosts TestHosts{L"login.yahoo.example", L"yahoo.example", L"www.flickr.example",
                                 L"www.facebook.example", L"facebook.example", L"login.facebook.example"};

struct Page {
    const wchar_t* url;
    int code;
};

// The pages are visited from first to last with one state, so a code may depend on the pages
// before it in the row.
struct SequenceRow {
    const char* name;
    SignInMode mode;
    std::vector<Page> pages;
};

void RunSequences(const std::vector<SequenceRow>& rows)
{
    for (const SequenceRow& row : rows) {
        const PagePatternTable table = DefaultPagePatterns(row.mode, TestHosts);
        // New for each row but kept across its pages: made inside the inner loop, it would never
        // count a retry or remember a log-in.
        PageSinkState state;
        for (size_t i = 0; i < row.pages.size(); ++i) {
            EXPECT_EQ(row.pages[i].code, PageCodeOf(&table, row.mode, state, row.pages[i].url))
                << row.name << ", page " << i;
        }
    }
}

// One visit for each code, all to the same URL: {1, 6, 1} is three visits whose answers differ
// only through the state.
std::vector<Page> Repeated(const wchar_t* url, const std::vector<int>& codes)
{
    std::vector<Page> pages;
    for (const int code : codes)
        pages.push_back({url, code});
    return pages;
}

// The api_key in the query splits otherwise equal pages: with it the log-in page gives 1 and the
// authorization page 2, without it they give 9 and 3. The page login_verify2? does not contain
// login? and has its own code, 10. An empty URL counts as an unknown page.
TEST(PageCodes, FlickrPagesInTheirOrder)
{
    const SignInMode M = SignInMode::Flickr;
    // Six unknown pages give 11 and the seventh 5. The log-out page after that is still recognized
    // as 4, but it does not give the retries back: the next unknown page is 5 again.
    std::vector<Page> unknownThenKnown = Repeated(L"http://elsewhere.example/", {11, 11, 11, 11, 11, 11, 5});
    unknownThenKnown.push_back({L"http://www.flickr.example/logout", 4});
    unknownThenKnown.push_back({L"http://elsewhere.example/again", 5});
    RunSequences({
        {"a new account's sign-in", M,
         {{L"https://login.yahoo.example/config/login?.src=flickr&api_key=K", 1},
          {L"https://login.yahoo.example/config/login_verify2?.src=flickr", 10},
          {L"http://edit.yahoo.example/config/replica_agree?.done=x", 7},
          {L"http://www.flickr.example/services/auth/?api_key=K&perms=write&frob=F", 2},
          {L"http://www.flickr.example/services/auth/", 3},
          {L"http://www.flickr.example/logout.gne", 4}}},
        {"wrong password: the log-in page without the request", M,
         {{L"https://login.yahoo.example/config/login?.src=flickr", 9}}},
        {"the log-in pattern is tested before the signed-in ones", M,
         {{L"https://login.yahoo.example/config/login?.done=http://www.flickr.example/services/auth/&api_key=K", 1},
          {L"https://login.yahoo.example/config/login?.done=http://www.flickr.example/services/auth/", 9}}},
        {"the second signed-in pattern", M,
         {{L"http://www.flickr.example/signin/yahoo/?api_key=K", 2}, {L"http://www.flickr.example/signin/yahoo/", 3}}},
        {"six retries, then failure for good", M, unknownThenKnown},
        {"patterns are case-sensitive", M,
         {{L"HTTPS://LOGIN.YAHOO.EXAMPLE/CONFIG/LOGIN?api_key=K", 11}, {L"", 11}}},
    });
}

// These rows pin down what each page does to the state. The log-in page gives 1, then 6 while the
// flag is set, then 1 again, so the 6 clears the flag.
TEST(PageCodes, FacebookPagesAndTheirCounters)
{
    const SignInMode M = SignInMode::Facebook;
    const wchar_t* login = L"http://www.facebook.example/login.php?v=1.0&api_key=K&auth_token=T";
    // Lacks the api_key of the URL above and is counted apart from it: a first visit gives 1, a
    // second one 5.
    const wchar_t* loginWithoutRequest = L"http://www.facebook.example/login.php?next=x";
    const wchar_t* grant = L"http://www.facebook.example/authorize.php?ext_perm=photo_upload";
    // Gives 6 only while the log-in flag is set, and leaves the flag as it is: two visits in a row
    // both give 6. After the logged-out page has cleared the flag it gives 5.
    const wchar_t* secure = L"https://login.facebook.example/login.php?login_attempt=1";
    const wchar_t* loggedOut = L"http://facebook.example/index.php?lh=abc";
    // One log-in page without the request, then the permission page three times: 8 at first, 3 on
    // the second visit and 5 on the third. Without that log-in page the first visit is already 5.
    std::vector<Page> permission{{loginWithoutRequest, 1}};
    for (const Page& page : Repeated(grant, {8, 3, 5}))
        permission.push_back(page);
    // In the error page's row the last log-in page shows the cleared flag: were the flag still
    // set, the code would be 6 and not 1.
    RunSequences({
        {"the log-in page three times: refused, then asked again", M, Repeated(login, {1, 6, 1})},
        {"the permission page after one log-in page without the request", M, permission},
        {"a second log-in page without the request fails", M, Repeated(loginWithoutRequest, {1, 5})},
        {"the permission page before any log-in page fails", M, Repeated(grant, {5})},
        {"the secure log-in page only after a log-in", M,
         {{secure, 5}, {login, 1}, {secure, 6}, {secure, 6}, {loggedOut, 4}, {secure, 5}, {login, 1}}},
        {"signed-in pages", M,
         {{L"http://www.facebook.example/tos.php?api_key=K", 2},
          {L"http://facebook.example/desktopapp.php?api_key=K&session=S", 3},
          {L"http://facebook.example/desktopapp.php", 5},
          {L"http://www.facebook.example/home.php?ref=x", 3},
          {L"http://facebook.example/logout.php", 4}}},
        {"the error page fails and clears the log-in flag", M,
         {{login, 1}, {L"http://www.facebook.example/s.php?q=error", 5}, {login, 1}}},
        {"six retries, then failure for good", M,
         Repeated(L"http://www.facebook.example/other.php", {11, 11, 11, 11, 11, 11, 5, 5})},
    });
}

// Mode None answers before it touches the state, whereas a missing table still goes through the
// usual count of unknown pages.
TEST(PageCodes, NoModeOrNoTableDecidesNothing)
{
    const PagePatternTable flickr = DefaultPagePatterns(SignInMode::Flickr, TestHosts);
    PageSinkState state;
    // Eight visits are more than the six retries a real mode allows, so a counter moved by mistake
    // would show.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PageFailed, PageCodeOf(&flickr, SignInMode::None, state, L"http://elsewhere.example/")) << i;
    EXPECT_EQ(0, state.retryCounter);
    EXPECT_FALSE(state.loginFlag);
    // Without a table every entry is absent: nothing matches, not even an empty URL.
    EXPECT_EQ(PageUnknown, PageCodeOf(nullptr, SignInMode::Flickr, state, L"https://login.yahoo.example/config/login?"));
    // The one visit without a table took one retry; the eight without a mode took none.
    EXPECT_EQ(1, state.retryCounter);
}

TEST(PagePatternUrls, OnlyTheLogInHostsOwnPageTakesTheLogIn)
{
    const PagePatternTable flickr = DefaultPagePatterns(SignInMode::Flickr, TestHosts);
    const PagePatternTable facebook = DefaultPagePatterns(SignInMode::Facebook, TestHosts);
    struct Row {
        const PagePatternTable* table;
        const wchar_t* url;
        bool login;
    } rows[] = {
        {&flickr, L"https://login.yahoo.example/config/login?.src=flickr&api_key=K", true},
        {&flickr, L"http://login.yahoo.example/config/login?", true},
        {&flickr, L"http://evil.example/?x=login.yahoo.example/config/login?&api_key=K", false},
        {&flickr, L"http://evil.example/login.yahoo.example/config/login?", false},
        {&flickr, L"http://login.yahoo.example.evil.example/config/login?", false},
        {&flickr, L"http://user@login.yahoo.example/config/login?", false},
        {&flickr, L"login.yahoo.example/config/login?", false},
        {&flickr, L"javascript:login.yahoo.example/config/login?", false},
        {&facebook, L"http://www.facebook.example/login.php?api_key=K", true},
        {&facebook, L"https://login.facebook.example/login.php?login_attempt=1", true},
        {&facebook, L"http://login.facebook.example/login.php", false},
        {&facebook, L"http://www.facebook.example/tos.php", false},
        {nullptr, L"http://www.facebook.example/login.php", false},
    };
    // The URLs are plain ASCII, so copying each wide character into a char keeps the failure
    // message readable.
    for (const Row& row : rows)
        EXPECT_EQ(row.login, IsLoginPageUrl(row.table, row.url)) << std::string(row.url, row.url + wcslen(row.url));

    // An empty log-in pattern must match no page, though every text starts with the empty string.
    const PagePatternTable absent;
    EXPECT_FALSE(IsLoginPageUrl(&absent, L"http://www.facebook.example/login.php"));
}

// The cut falls at the first ? or #, since both parts can carry keys and tokens such as auth_token
// and frob. A URL that begins with the mark leaves an empty text.
TEST(PagePatternUrls, TracesLeaveTheQueryOut)
{
    const struct {
        const wchar_t* url;
        const wchar_t* traced;
    } rows[] = {
        {L"http://www.facebook.example/login.php?api_key=K&auth_token=T", L"http://www.facebook.example/login.php"},
        {L"http://www.flickr.example/services/auth/#frob=F", L"http://www.flickr.example/services/auth/"},
        {L"http://www.flickr.example/logout", L"http://www.flickr.example/logout"},
        {L"?token", L""},
        {L"", L""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.traced, TraceableUrl(row.url)) << std::string(row.url, row.url + wcslen(row.url));
}

TEST(PagePatternHostsFromSettings, SiteHostsComeFromTheSettingsWithTheirPorts)
{
    ServiceSettings settings;
    settings[ServiceSetting::FlickrSite] = {SettingState::Set, false, L"http://127.0.0.1:8080"};
    settings[ServiceSetting::FacebookWeb] = {SettingState::Set, false, L"https://www.facebook.example"};
    const PagePatternHosts hosts = PagePatternHostsOf(settings);
    EXPECT_EQ(L"127.0.0.1:8080", hosts.flickrDomain);
    EXPECT_EQ(L"www.facebook.example", hosts.facebookWeb);
    EXPECT_EQ(L"facebook.example", hosts.facebookDomain);
    EXPECT_EQ(L"127.0.0.1:8080/services/auth/", DefaultPagePatterns(SignInMode::Flickr, hosts).LoginedFlag1);

    const PagePatternHosts unset = PagePatternHostsOf(ServiceSettings{});
    EXPECT_TRUE(unset.flickrDomain.empty());
    EXPECT_TRUE(unset.facebookDomain.empty());
    // With no host the pattern stays empty. A bare /login.php would name no site at all.
    EXPECT_TRUE(DefaultPagePatterns(SignInMode::Facebook, unset).LoginFlag.empty());
    // This default keeps its scheme, unlike LoginedFlag1 above, which starts with the host.
    EXPECT_EQ(L"https://login.facebook.example/login.php", DefaultPagePatterns(SignInMode::Facebook, TestHosts).ReLoginFlag);
}

// The registry values under a key of the test's own.
class PagePatternRegistry : public ::testing::Test {
protected:
    // The result is ignored, as the tree is normally absent before a test.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    // Creates the key when it is missing. A failed ASSERT leaves only this helper: the failure is
    // recorded, but the calling test goes on.
    void Set(const wchar_t* name, DWORD type, const void* data, DWORD bytes)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name, type, data, bytes)) << name;
    }
    // The size is in bytes and includes the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    void SetText(const wchar_t* name, const std::wstring& text)
    {
        Set(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void Delete(const wchar_t* name) { ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name)); }
    // With no type, buffer or size asked for, the call tells only whether a value of that name is
    // there, whatever its type.
    bool Exists(const wchar_t* name)
    {
        return RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
    }

    const std::wstring root_ = L"Software\\PictovaTests\\PagePatterns" + std::to_wstring(GetCurrentProcessId());
    // Built from root_, so it must stay declared after it: members are initialized in the order of
    // their declaration.
    const std::wstring key_ = root_ + L"\\Authorization";
};

// Pointers to members let one loop compare the strings. The number in a message counts from 0 in
// this list, so entry 3 is LoginFlag. An entry added to PagePatternTable has to be added here as
// well, or a difference in it goes unnoticed.
void ExpectSameTable(const PagePatternTable& expected, const PagePatternTable& actual, const char* name)
{
    const std::wstring PagePatternTable::*strings[] = {
        &PagePatternTable::Username,          &PagePatternTable::Password,       &PagePatternTable::LoginoutRef,
        &PagePatternTable::LoginFlag,         &PagePatternTable::ReLoginFlag,    &PagePatternTable::LoginRedirectFlag,
        &PagePatternTable::LoginRedirectKey,  &PagePatternTable::LoginedFlag1,   &PagePatternTable::LoginedFlag2,
        &PagePatternTable::LoginedFlag3,      &PagePatternTable::LoginOutFlag,   &PagePatternTable::LoginOutFlag2,
        &PagePatternTable::ReplicaAgreeFlag,  &PagePatternTable::GrantExtPermFlag, &PagePatternTable::LoginErrFlag};
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(expected.*strings[i], actual.*strings[i]) << name << ", string entry " << i;
    EXPECT_EQ(expected.LoginIndex, actual.LoginIndex) << name;
    EXPECT_EQ(expected.AuthIndex, actual.AuthIndex) << name;
    EXPECT_EQ(expected.ReplicaAgreeIndex, actual.ReplicaAgreeIndex) << name;
    EXPECT_EQ(expected.GrantExtPermIndex, actual.GrantExtPermIndex) << name;
}

TEST_F(PagePatternRegistry, DefaultsAreWrittenOnceAndEditsSurvive)
{
    for (const SignInMode service : {SignInMode::Flickr, SignInMode::Facebook}) {
        const char* name = service == SignInMode::Flickr ? "Flickr" : "Facebook";
        // Both services use the same key here. Values left by Flickr under shared names such as
        // LoginFlag would look like edits, and the next InitPagePatterns would keep them.
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        ASSERT_TRUE(InitPagePatterns(service, TestHosts, key_)) << name;
        PagePatternTable table;
        ASSERT_TRUE(LoadPagePatterns(service, table, key_)) << name;
        ExpectSameTable(DefaultPagePatterns(service, TestHosts), table, name);
        // Only the service's own entries are kept.
        EXPECT_EQ(service == SignInMode::Flickr, Exists(L"ReplicaAgreeIndex")) << name;
        EXPECT_EQ(service == SignInMode::Facebook, Exists(L"LoginErrFlag")) << name;

        // An edited value stays; a deleted one comes back with its default.
        SetText(L"LoginFlag", L"login.test.example/enter?");
        const DWORD position = 3;
        Set(L"AuthIndex", REG_DWORD, &position, sizeof position);
        Delete(L"Password");
        // The second call stands for a later start: it fills in the deleted Password but must
        // leave LoginFlag and AuthIndex as edited.
        ASSERT_TRUE(InitPagePatterns(service, TestHosts, key_)) << name;
        // Loads into the table that still holds the defaults, so the edited entries have to
        // replace them.
        ASSERT_TRUE(LoadPagePatterns(service, table, key_)) << name;
        PagePatternTable expected = DefaultPagePatterns(service, TestHosts);
        expected.LoginFlag = L"login.test.example/enter?";
        expected.AuthIndex = 3;
        ExpectSameTable(expected, table, name);
        PageSinkState state;
        // The edited pattern decides the code too: this URL contains it and has an api_key, so a
        // new state gives the log-in page for either service.
        EXPECT_EQ(PageLogin, PageCodeOf(&table, service, state, L"https://login.test.example/enter?api_key=K")) << name;

        FreePagePatterns(table);
        // Freeing puts the positions back to their initial values as well as emptying the strings,
        // so the table equals a new one.
        ExpectSameTable(PagePatternTable{}, table, name);
    }
}

TEST_F(PagePatternRegistry, OddValuesAreReadSafelyOrRefused)
{
    // A null username in a row that loads means that only the length is compared. Rows that do not
    // load never use the last two fields.
    struct Row {
        const char* name;
        const wchar_t* value;
        DWORD type;
        std::vector<BYTE> bytes;
        bool loads;
        const wchar_t* username;  // when it loads
        DWORD authIndex;          // when it loads
    };
    // Takes the characters without their terminator and adds zero bytes: for "mail", 0 extra gives
    // 8 bytes and no terminator, 1 gives an odd 9, and 2 gives 10 with a whole terminator.
    const auto bytesOf = [](const std::wstring& text, size_t extraBytes) {
        std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(text.data()),
                                reinterpret_cast<const BYTE*>(text.data() + text.size()));
        bytes.resize(bytes.size() + extraBytes, 0);
        return bytes;
    };
    // 65536 does not fit in 16 bits. It is not refused: the load succeeds and gives 1, the
    // position the other rows also read from the untouched default.
    const DWORD big = 0x10000;
    const std::vector<BYTE> bigBytes(reinterpret_cast<const BYTE*>(&big), reinterpret_cast<const BYTE*>(&big + 1));
    // The two long texts sit on either side of the limit: PagePatternMaxChars characters load
    // whole, and one more makes the load fail rather than cut the text.
    const Row rows[] = {
        {"a text without its terminator", L"Username", REG_SZ, bytesOf(L"mail", 0), true, L"mail", 1},
        {"a text of an odd byte count", L"Username", REG_SZ, bytesOf(L"mail", 1), true, L"mail", 1},
        {"an empty text is an absent entry", L"Username", REG_SZ, {}, true, L"", 1},
        {"the longest text", L"Username", REG_SZ, bytesOf(std::wstring(PagePatternMaxChars, L'u'), 2), true,
         nullptr, 1},
        {"a text too long", L"Username", REG_SZ, bytesOf(std::wstring(PagePatternMaxChars + 1, L'u'), 2), false,
         nullptr, 0},
        {"a text of another type", L"Username", REG_EXPAND_SZ, bytesOf(L"mail", 2), false, nullptr, 0},
        {"a position far beyond any page's forms", L"AuthIndex", REG_DWORD, bigBytes, true, L"email", 1},
        {"a position as text", L"AuthIndex", REG_SZ, bytesOf(L"1", 2), false, nullptr, 0},
        {"a position of two bytes", L"AuthIndex", REG_BINARY, {1, 0}, false, nullptr, 0},
    };
    for (const Row& row : rows) {
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        // Writes the full set first, so the value replaced next is the only odd one and a failed
        // load can be put down to it.
        ASSERT_TRUE(InitPagePatterns(SignInMode::Facebook, TestHosts, key_)) << row.name;
        Set(row.value, row.type, row.bytes.data(), static_cast<DWORD>(row.bytes.size()));
        PagePatternTable table;
        // Something to overwrite: the row with the empty text expects "", so a load that skipped
        // the entry would leave "before" and fail.
        table.Username = L"before";
        EXPECT_EQ(row.loads, LoadPagePatterns(SignInMode::Facebook, table, key_)) << row.name;
        if (!row.loads)
            continue;
        if (row.username) {
            EXPECT_EQ(row.username, table.Username) << row.name;
        } else {
            EXPECT_EQ(PagePatternMaxChars, table.Username.size()) << row.name;
        }
        EXPECT_EQ(row.authIndex, table.AuthIndex) << row.name;
        // An odd value must not disturb its neighbours, so the default password still loads.
        EXPECT_EQ(L"pass", table.Password) << row.name;
    }
}

// Both functions go on past an entry they cannot handle and return false at the end, so false
// means incomplete and not untouched.
TEST_F(PagePatternRegistry, AMissingHostOrKeyLeavesWhatCouldBeRead)
{
    // Facebook's site unset: its host-less defaults are not written, the rest are.
    PagePatternHosts hosts = TestHosts;
    // Only the patterns built from this host are lost. LoginedFlag1 is still written, and so is
    // GrantExtPermIndex.
    hosts.facebookWeb.clear();
    EXPECT_FALSE(InitPagePatterns(SignInMode::Facebook, hosts, key_));
    EXPECT_TRUE(Exists(L"Username"));
    EXPECT_TRUE(Exists(L"LoginedFlag1"));
    EXPECT_FALSE(Exists(L"LoginFlag"));
    EXPECT_TRUE(Exists(L"GrantExtPermIndex"));
    PagePatternTable table;
    // Marks the entry whose value is missing, to show that the load leaves it alone instead of
    // emptying it.
    table.LoginFlag = L"kept";
    EXPECT_FALSE(LoadPagePatterns(SignInMode::Facebook, table, key_));
    EXPECT_EQ(L"logout", table.LoginoutRef);
    EXPECT_EQ(L"kept", table.LoginFlag);
    // A later start with the site configured completes the values.
    EXPECT_TRUE(InitPagePatterns(SignInMode::Facebook, TestHosts, key_));
    EXPECT_TRUE(LoadPagePatterns(SignInMode::Facebook, table, key_));

    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    EXPECT_FALSE(LoadPagePatterns(SignInMode::Flickr, table, key_));
    // Mode None has no patterns: the call fails and writes nothing, which the next check confirms
    // on the key just deleted.
    EXPECT_FALSE(InitPagePatterns(SignInMode::None, TestHosts, key_));
    EXPECT_FALSE(Exists(L"Username"));
    // The services' own keys, one for each, so that entries of the same name do not collide. The
    // tests above pass key_ and leave these alone.
    EXPECT_EQ(L"SOFTWARE\\PixelSendivo\\Flk\\Authorization", PagePatternKey(SignInMode::Flickr));
    EXPECT_EQ(L"SOFTWARE\\PixelSendivo\\FB\\Authorization", PagePatternKey(SignInMode::Facebook));
}

}  // namespace
