// The Internet settings a web sign-in lowers, on the test prefix's registry under keys of the
// test's own: saved and lowered, given back only where they still read 0, and given back at the
// next start when the program ended without it. The service cookies' removal from the cache.
#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/win_handles.h"
#include "services/service_cookies.h"
#include "services/zone_warnings.h"

namespace {

// The process id gives each running test process its own subtree, so runs side by side do not
// overwrite each other's values.
const std::wstring TestRoot = L"Software\\PictovaTests\\Zones" + std::to_wstring(GetCurrentProcessId());

// The zone key lies below the settings key, so creating it creates the settings key too. The
// record is their sibling, and all three sit under TestRoot, where one tree delete clears them.
ZoneWarningKeys TestKeys()
{
    ZoneWarningKeys keys;
    keys.settings = TestRoot + L"\\Internet Settings";
    keys.zone = keys.settings + L"\\Zones\\3";
    keys.record = TestRoot + L"\\Record";
    return keys;
}

// Gives nullopt for every failure: a missing key, a missing value and a value that is not a
// REG_DWORD all read as Missing.
std::optional<DWORD> Read(const std::wstring& key, const wchar_t* name)
{
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// Creates the key even when value is empty, so setting Missing leaves an existing key without that
// value. The delete's result is ignored because the value may not be there. A failed ASSERT here
// ends only this helper, not the test that called it.
void Set(const std::wstring& key, const wchar_t* name, std::optional<DWORD> value)
{
    UniqueRegKey opened;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             opened.put(), nullptr));
    if (value)
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(opened.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value),
                                                sizeof(DWORD)));
    else
        RegDeleteValueW(opened.get(), name);
}

bool RecordExists(const ZoneWarningKeys& keys)
{
    UniqueRegKey opened;
    return RegOpenKeyExW(HKEY_CURRENT_USER, keys.record.c_str(), 0, KEY_READ, opened.put()) == ERROR_SUCCESS;
}

class ZoneWarningsTest : public ::testing::Test {
protected:
    // The result is ignored, since normally there is no tree to delete yet.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, TestRoot.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, TestRoot.c_str()); }
    const ZoneWarningKeys keys_ = TestKeys();
};

using Value = std::optional<DWORD>;
const Value Missing = std::nullopt;

struct ZoneCase {
    const char* name;
    Value zoneBefore, redirectBefore;   // the user's settings
    Value zoneMeanwhile, redirectMeanwhile;  // set by the user during the sign-in (Missing: untouched)
    Value zoneAfter, redirectAfter;     // after the restore
};

// Takes each row through lowering, an optional change by the user, the restore from the save, and
// then a start that has only the record. With "both set", 3 and 1 become 0 and 0, then 3 and 1
// again; with "changed meanwhile", the 2 and 5 written over the zeros stay.
TEST_F(ZoneWarningsTest, LowersForTheSignInAndGivesBackWhatStillReadsZero)
{
    const ZoneCase cases[] = {
        {"both set", 3u, 1u, Missing, Missing, 3u, 1u},
        {"already 0: neither changed nor given back", 0u, 0u, Missing, Missing, 0u, 0u},
        {"redirect warning missing: created, then deleted", 3u, Missing, Missing, Missing, 3u, Missing},
        {"zone value missing: left missing", Missing, 1u, Missing, Missing, Missing, 1u},
        {"changed meanwhile: the user's values stay", 3u, 1u, 2u, 5u, 2u, 5u},
    };
    for (const ZoneCase& row : cases) {
        SCOPED_TRACE(row.name);
        // SetUp runs once for the whole table, so each row must clear what the row before it left.
        RegDeleteTreeW(HKEY_CURRENT_USER, TestRoot.c_str());
        Set(keys_.zone, ZoneMixedContentValue, row.zoneBefore);
        Set(keys_.settings, RedirectWarningValue, row.redirectBefore);

        ZoneWarningSave save;
        SaveAndClearZoneWarnings(save, keys_);
        // The two values differ when missing: the zone value must stay missing, while the redirect
        // warning is expected at 0 in every row, created if need be.
        EXPECT_EQ(Read(keys_.zone, ZoneMixedContentValue), row.zoneBefore ? Value(0u) : Missing);
        EXPECT_EQ(Read(keys_.settings, RedirectWarningValue), Value(0u));
        EXPECT_EQ(RecordExists(keys_), !save.nothingSaved());

        // Missing means no write here, so a row cannot express a value the user deleted during the
        // sign-in.
        if (row.zoneMeanwhile)
            Set(keys_.zone, ZoneMixedContentValue, row.zoneMeanwhile);
        if (row.redirectMeanwhile)
            Set(keys_.settings, RedirectWarningValue, row.redirectMeanwhile);
        RestoreSavedZoneWarnings(save, keys_);
        EXPECT_EQ(Read(keys_.zone, ZoneMixedContentValue), row.zoneAfter);
        EXPECT_EQ(Read(keys_.settings, RedirectWarningValue), row.redirectAfter);
        // What was changed meanwhile stays saved; a later start then finds it changed and drops it.
        EXPECT_EQ(RecordExists(keys_), !save.nothingSaved());
        // This call gets no save and can work only from the registry. The zone value is read again
        // afterwards to show that a late restore does not put an old value over the user's.
        RestoreZoneWarningsLeftBehind(keys_);
        EXPECT_FALSE(RecordExists(keys_));
        EXPECT_EQ(Read(keys_.zone, ZoneMixedContentValue), row.zoneAfter);
    }
}

TEST_F(ZoneWarningsTest, AProgramThatEndedLoweredGivesBackAtTheNextStart)
{
    Set(keys_.zone, ZoneMixedContentValue, 3u);
    Set(keys_.settings, RedirectWarningValue, Missing);
    {
        // The inner scope destroys the save, so the restore below has only the registry record to
        // go by.
        ZoneWarningSave save;  // the client's copy is lost with the program
        ASSERT_EQ(1, SaveAndClearZoneWarnings(save, keys_));
    }
    ASSERT_TRUE(RecordExists(keys_));
    EXPECT_TRUE(RestoreZoneWarningsLeftBehind(keys_));
    EXPECT_EQ(Read(keys_.zone, ZoneMixedContentValue), Value(3u));
    // The value did not exist before the sign-in, so giving it back means deleting it, not leaving
    // a 0.
    EXPECT_EQ(Read(keys_.settings, RedirectWarningValue), Missing);
    EXPECT_FALSE(RecordExists(keys_));
    // The first restore used up the record, so a second one finds nothing to do and reports false.
    EXPECT_FALSE(RestoreZoneWarningsLeftBehind(keys_));
}

// Only the settings key is created, so the zone key itself is absent. That differs from the
// table's "zone value missing" row, where the key exists and the redirect warning is still
// lowered; here even that warning keeps its 1.
TEST_F(ZoneWarningsTest, AMissingZoneKeyChangesNothing)
{
    Set(keys_.settings, RedirectWarningValue, 1u);
    ZoneWarningSave save;
    EXPECT_EQ(0, SaveAndClearZoneWarnings(save, keys_));
    EXPECT_EQ(Read(keys_.settings, RedirectWarningValue), Value(1u));
    EXPECT_TRUE(save.nothingSaved());
    EXPECT_FALSE(RecordExists(keys_));
}

TEST(ServiceCookies, TheRuleOverTypeAndAddress)
{
    struct Row {
        DWORD type;
        const wchar_t* url;
        const wchar_t* first;
        const wchar_t* second;
        bool removed;
    };
    // Either text may match, and two nulls match every cookie. The NORMAL_CACHE_ENTRY row holds
    // "flickr" yet stays, because the type lacks the cookie bit; the last row combines two types,
    // so the bit must be tested by mask, not by equality.
    const Row rows[] = {
        {COOKIE_CACHE_ENTRY, L"Cookie:user@www.flickr.example/", L"flickr", L"yahoo", true},
        {COOKIE_CACHE_ENTRY, L"Cookie:user@login.yahoo.example/", L"flickr", L"yahoo", true},
        {COOKIE_CACHE_ENTRY, L"Cookie:user@www.other.example/", L"flickr", L"yahoo", false},
        {COOKIE_CACHE_ENTRY, L"Cookie:user@www.other.example/", nullptr, nullptr, true},
        {NORMAL_CACHE_ENTRY, L"http://www.flickr.example/", L"flickr", nullptr, false},
        {COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY, L"Cookie:user@facebook.example/", L"facebook", nullptr, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.removed, IsServiceCookie(row.type, row.url, row.first, row.second)) << std::string(
            row.url, row.url + wcslen(row.url));
}

// The cookie entries of the cache whose address holds part. (Wine also keeps the cookies of the
// running process in memory, so InternetGetCookie would still see a deleted one here.)
int CachedCookies(const wchar_t* part)
{
    // The entry's strings are stored in this buffer behind the structure, so it must be much
    // larger than the structure alone.
    std::vector<BYTE> buffer(65536);
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    DWORD size = static_cast<DWORD>(buffer.size());
    HANDLE walk = FindFirstUrlCacheEntryW(L"Cookie:", entry, &size);
    int count = 0;
    // A null handle, as when the cache holds no cookies, skips the loop and gives 0.
    for (bool more = walk != nullptr; more; more = FindNextUrlCacheEntryW(walk, entry, &size) != FALSE) {
        count += wcsstr(entry->lpszSourceUrlName, part) != nullptr;
        // Each call overwrites size with the size of the entry it returned; without the reset, a
        // longer entry after a short one would not fit.
        size = static_cast<DWORD>(buffer.size());
    }
    if (walk)
        FindCloseUrlCache(walk);
    return count;
}

TEST(ServiceCookies, OnlyTheServicesCookiesLeaveTheCache)
{
    // The expiry date makes the cookies persistent; without one they would be session cookies,
    // which are not written to the cache that CachedCookies walks.
    const wchar_t* const lasting = L"session=1; expires=Sat, 01-Jan-2050 00:00:00 GMT";
    ASSERT_TRUE(InternetSetCookieW(L"http://www.facebook.example/", nullptr, lasting));
    ASSERT_TRUE(InternetSetCookieW(L"http://www.elsewhere.example/", nullptr, lasting));
    ASSERT_EQ(1, CachedCookies(L"facebook.example"));

    EXPECT_EQ(1, ClearServiceCookies(L"facebook", nullptr));
    EXPECT_EQ(0, CachedCookies(L"facebook.example"));
    EXPECT_EQ(1, CachedCookies(L"elsewhere.example"));
    // Two nulls remove every cookie left, so the expected 1 holds only if the cache had no cookies
    // besides the two set above.
    EXPECT_EQ(1, ClearServiceCookies(nullptr, nullptr));
    EXPECT_EQ(0, CachedCookies(L"elsewhere.example"));
}

}  // namespace
