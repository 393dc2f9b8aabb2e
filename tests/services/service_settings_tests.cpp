/*
 * Checks how service settings are read from an INI file and a registry key that overrides it, and
 * how the Picasa settings are built from them. The table test writes each row's file and registry
 * values afresh, reads them back through ServiceSettingsRead::Read and compares the state, text
 * and origin of the settings the row names. The other tests fill a ServiceSettings by hand or read
 * the shipped file, then pass it to PicasaSettingsOf, which gives a result only when the settings
 * it needs are usable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/service_settings.h"
#include "support/temp_folder.h"

namespace {

// What one setting must read as. The text is compared in every state, so a Missing or Malformed
// setting must come back with empty text and not with the rejected value.
struct Expect {
    ServiceSetting setting;
    SettingState state;
    const wchar_t* text;  // when Set
    // True whenever the registry held the value, even if that value turned out empty or malformed.
    bool fromOverride;
};

struct OverrideValue {
    const wchar_t* name;
    DWORD type;
    std::wstring text;  // REG_SZ text; for another type its bytes are written as they are
};

// One table case. Only the settings listed in expect are checked, so a row may leave others in any
// state.
struct Row {
    const char* name;
    const char* file;  // null: no file
    std::vector<OverrideValue> overrides;
    std::vector<Expect> expect;
};

// Has both ways for a setting to be missing: FlickrSecret is there but empty, and FacebookKey is
// not there at all.
constexpr char ValidFile[] =
    "; a comment\r\n"
    "[Services]\r\n"
    "PicasaAuth=https://auth.example.com\r\n"
    "PicasaData=http://127.0.0.1:8080\r\n"
    "PicasaSource=Test-Source-1\r\n"
    "FlickrKey=flickr key\r\n"
    "FlickrSecret=\r\n"
    "KeyStorePassPhrase=phrase\r\n"
    "StorageToken=00112233445566778899AABBCCDDEEFF\r\n";

class ServiceSettingsRead : public ::testing::Test {
protected:
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, overrideKey_.c_str()); }

    // Uses EXPECT rather than ASSERT because a fatal assertion returns without a value, which a
    // function with a result cannot do.
    ServiceSettings Read(const Row& row)
    {
        // The file and the key are shared by all rows, so both are removed first; otherwise a row
        // without a file or overrides would read what the row before it left.
        RegDeleteTreeW(HKEY_CURRENT_USER, overrideKey_.c_str());
        DeleteFileW(file_.c_str());
        if (row.file) {
            EXPECT_TRUE(TempFolder::MakeFile(file_, row.file)) << row.name;
        }
        for (const OverrideValue& value : row.overrides) {
            // A REG_SZ size counts the terminating null: "bad" takes (3 + 1) * 2 = 8 bytes. The
            // REG_DWORD row has two characters and no terminator, 2 * 2 = 4 bytes, the size of a
            // DWORD.
            const DWORD bytes = static_cast<DWORD>((value.text.size() + (value.type == REG_SZ ? 1 : 0)) * sizeof(wchar_t));
            EXPECT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, overrideKey_.c_str(), value.name, value.type,
                                                     value.text.c_str(), bytes))
                << row.name;
        }
        return ReadServiceSettings(ServiceSettingsSources{file_, HKEY_CURRENT_USER, overrideKey_});
    }

    // Must stay declared before file_, whose initializer uses it.
    TempFolder folder_;
    const std::wstring file_ = folder_.Child(L"PictovaServices.ini");
    // The process id keeps test programs running at the same time from clearing each other's
    // values.
    const std::wstring overrideKey_ =
        L"Software\\PictovaTests\\ServiceSettings" + std::to_wstring(GetCurrentProcessId());
};

TEST_F(ServiceSettingsRead, FileAndOverrideGiveEachSettingOrLeaveItUnset)
{
    using S = ServiceSetting;
    using St = SettingState;
    // Kept in a named variable because Row stores only a pointer to the text, which has to live
    // until the loop below is done.
    const std::string longValue = "[Services]\r\nFlickrKey=" + std::string(300, 'k') + "\r\n";
    // The malformed cases show that one bad value does not spoil its neighbours:
    // KeyStorePassPhrase still reads as Set beside five rejected ones. The token cases fix its
    // form: 32 uppercase hex digits are accepted, while the same digits in lowercase, or only six
    // of them, are Malformed.
    const Row rows[] = {
        {"no file, no override", nullptr, {},
         {{S::PicasaAuth, St::Missing, L"", false}, {S::FlickrKey, St::Missing, L"", false},
          {S::StorageToken, St::Missing, L"", false}}},
        {"file present", ValidFile, {},
         {{S::PicasaAuth, St::Set, L"https://auth.example.com", false},
          {S::PicasaData, St::Set, L"http://127.0.0.1:8080", false},
          {S::PicasaSource, St::Set, L"Test-Source-1", false},
          {S::FlickrKey, St::Set, L"flickr key", false},
          {S::FlickrSecret, St::Missing, L"", false},  // empty is missing
          {S::FacebookKey, St::Missing, L"", false},   // absent
          {S::KeyStorePassPhrase, St::Set, L"phrase", false},
          {S::StorageToken, St::Set, L"00112233445566778899AABBCCDDEEFF", false}}},
        {"malformed values", "[Services]\r\nPicasaAuth=ftp://host\r\nPicasaData=http://host:99999\r\n"
                             "FlickrRest=http://host/path\r\nFlickrKey=a\tb\r\n"
                             "StorageToken=00112233445566778899aabbccddeeff\r\nKeyStorePassPhrase=x\r\n",
         {},
         {{S::PicasaAuth, St::Malformed, L"", false}, {S::PicasaData, St::Malformed, L"", false},
          {S::FlickrRest, St::Malformed, L"", false}, {S::FlickrKey, St::Malformed, L"", false},
          {S::StorageToken, St::Malformed, L"", false}, {S::KeyStorePassPhrase, St::Set, L"x", false}}},
        {"value too long", longValue.c_str(), {}, {{S::FlickrKey, St::Malformed, L"", false}}},
        {"short token", "[Services]\r\nStorageToken=ABCDEF\r\n", {}, {{S::StorageToken, St::Malformed, L"", false}}},
        {"not an INI file", "\x89PNG\r\n\x1a\n\x01\x02 PicasaAuth=https://host", {},
         {{S::PicasaAuth, St::Missing, L"", false}}},
        {"values outside the section", "[Other]\r\nPicasaAuth=https://host\r\n", {},
         {{S::PicasaAuth, St::Missing, L"", false}}},
        {"override present", ValidFile,
         {{L"PicasaAuth", REG_SZ, L"https://admin.example.com:8443"},
          {L"FacebookKey", REG_SZ, L"admin key"},
          {L"StorageToken", REG_SZ, L"bad"},
          {L"PicasaSource", REG_DWORD, std::wstring(2, L'\x1')},
          {L"KeyStorePassPhrase", REG_SZ, L""}},
         {{S::PicasaAuth, St::Set, L"https://admin.example.com:8443", true},
          {S::PicasaData, St::Set, L"http://127.0.0.1:8080", false},  // the file's, not overridden
          {S::FacebookKey, St::Set, L"admin key", true},
          {S::StorageToken, St::Malformed, L"", true},   // the file's good value is not taken instead
          {S::PicasaSource, St::Malformed, L"", true},   // not a string
          {S::KeyStorePassPhrase, St::Missing, L"", true}}},
        {"override without a file", nullptr, {{L"FlickrSite", REG_SZ, L"http://www.example.org"}},
         {{S::FlickrSite, St::Set, L"http://www.example.org", true}, {S::PicasaAuth, St::Missing, L"", false}}},
    };
    for (const Row& row : rows) {
        const ServiceSettings settings = Read(row);
        for (const Expect& expect : row.expect) {
            const SettingValue& value = settings[expect.setting];
            // Many settings share the same checks, so the row's name and the setting's number are
            // added to tell which one failed.
            const std::string where = std::string(row.name) + ", setting " +
                                      std::to_string(static_cast<int>(expect.setting));
            EXPECT_EQ(value.state, expect.state) << where;
            EXPECT_EQ(value.text, expect.text) << where;
            EXPECT_EQ(value.fromOverride, expect.fromOverride) << where;
            // Text gives a value only for a Set setting, so a caller cannot take a malformed one
            // for usable text.
            EXPECT_EQ(settings.Text(expect.setting).has_value(), expect.state == SettingState::Set) << where;
        }
    }
}

TEST(ServiceSettingsOf, PicasaNeedsAllThreeOfItsSettings)
{
    ServiceSettings settings;
    // Marks a setting as Set without any reading or checking, so this test depends on
    // PicasaSettingsOf alone.
    const auto set = [&](ServiceSetting setting, const wchar_t* text) {
        settings[setting] = SettingValue{SettingState::Set, false, text};
    };
    set(ServiceSetting::PicasaAuth, L"https://auth.example.com");
    set(ServiceSetting::PicasaData, L"http://data.example.com:8080");
    // Two of the three are set here, and the source is still at its default.
    EXPECT_FALSE(PicasaSettingsOf(settings).has_value());
    set(ServiceSetting::PicasaSource, L"Source-1");
    const std::optional<PicasaSettings> picasa = PicasaSettingsOf(settings);
    ASSERT_TRUE(picasa.has_value());
    EXPECT_EQ(picasa->auth.host, L"auth.example.com");
    EXPECT_TRUE(picasa->auth.secure);
    // The port comes from the URL's explicit ":8080", while secure follows from the scheme, http
    // here and https for the sign-in endpoint.
    EXPECT_EQ(picasa->data.port, 8080);
    EXPECT_FALSE(picasa->data.secure);
    EXPECT_EQ(picasa->source, "Source-1");
    // Only the state changes and the good URL text stays, which shows that the state decides and
    // not whether the text would parse.
    settings[ServiceSetting::PicasaData].state = SettingState::Malformed;
    EXPECT_FALSE(PicasaSettingsOf(settings).has_value());
}

// The file the package installs: every service it has published values for is usable.
TEST(ServiceSettingsOf, ShippedFileSetsThePublishedValues)
{
    // Points the overrides at a key these tests never write, so that the values come from the file
    // and not from a key another test filled.
    const ServiceSettings settings =
        ReadServiceSettings(ServiceSettingsSources{PICTOVA_SERVICES_INI, HKEY_CURRENT_USER, L"Software\\PictovaTests\\NoSuchKey"});
    // Settings outside this list, such as FlickrKey and FacebookKey, are not checked and may be
    // unset in the file.
    for (const ServiceSetting setting :
         {ServiceSetting::PicasaAuth, ServiceSetting::PicasaData, ServiceSetting::PicasaSource, ServiceSetting::FlickrRest,
          ServiceSetting::FlickrSite, ServiceSetting::FacebookRest, ServiceSetting::FacebookWeb,
          ServiceSetting::FacebookApiVersion, ServiceSetting::KeyStorePassPhrase, ServiceSetting::StorageToken})
        EXPECT_EQ(settings[setting].state, SettingState::Set) << static_cast<int>(setting);
    const std::optional<PicasaSettings> picasa = PicasaSettingsOf(settings);
    ASSERT_TRUE(picasa.has_value());
    // The sign-in request carries the password in its body, so its endpoint has to be HTTPS.
    EXPECT_TRUE(picasa->auth.secure);
    EXPECT_EQ(picasa->auth.port, INTERNET_DEFAULT_HTTPS_PORT);
}

}  // namespace
