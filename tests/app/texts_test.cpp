// The text lookup every screen uses: the language's module first, the 0409 module for the
// texts it lacks, empty for a number neither has and when no module is loaded.
#include <gtest/gtest.h>

#include <string>

#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"

namespace {

// Loads the module from the build folder as data, so its resources can be read without running any
// of its code. The result is null if the file cannot be loaded.
UniqueModule LoadModule(const wchar_t* fileName)
{
    const std::wstring path = std::wstring(L"" PICTOVA_BUILD_DIR L"\\") + fileName;
    return UniqueModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// A number that neither language module has a text for.
constexpr UINT NoSuchText = 9999;

class TextLookup : public testing::Test {
protected:
    void SetUp() override
    {
        english_ = LoadModule(L"Pictova0409.dll");
        hebrew_ = LoadModule(L"Pictova040d.dll");
        ASSERT_TRUE(english_ && hebrew_) << "the language modules were not built";
    }
    void TearDown() override
    {
        // The lookup's globals are put back before the fixture's members unload the modules, so
        // they never point to an unloaded one.
        LanguageModule = savedLanguage_;
        FallbackLanguageModule = savedFallback_;
    }

    UniqueModule english_, hebrew_;
    // Read when the fixture object is made, which is before a test body changes the globals.
    HMODULE savedLanguage_ = LanguageModule;
    HMODULE savedFallback_ = FallbackLanguageModule;
};

}  // namespace

TEST_F(TextLookup, LanguageFirstThenFallBackElseEmpty)
{
    // The two handles are only borrowed; the fixture keeps the modules loaded while the rows use
    // them.
    const HMODULE english = english_.get(), hebrew = hebrew_.get();
    const struct Row {
        const char* what;
        HMODULE language, fallback;
        UINT id;
        std::wstring expected;
    } rows[] = {
        {"English alone", english, nullptr, TextOk, L"OK"},
        {"English alone, unknown number", english, nullptr, NoSuchText, L""},
        {"Hebrew has the text", hebrew, english, TextOk, L"\u05D0\u05D9\u05E9\u05D5\u05E8"},
        {"Hebrew lacks it: English", hebrew, english, TextViewer, L"Viewer"},
        {"Hebrew lacks it, no fall-back", hebrew, nullptr, TextViewer, L""},
        {"unknown number in both", hebrew, english, NoSuchText, L""},
        {"no module", nullptr, nullptr, TextOk, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both globals are set for every row, so a fall-back from the row before cannot supply a
        // text.
        LanguageModule = row.language;
        FallbackLanguageModule = row.fallback;
        EXPECT_EQ(LoadText(row.id), row.expected);
    }
}

TEST_F(TextLookup, OneModule)
{
    EXPECT_EQ(LoadTextFrom(english_.get(), TextTopLevel), L"Computer");
    // The Hebrew module lacks this text. A lookup in one named module stays empty and does not go
    // on to the English one.
    EXPECT_EQ(LoadTextFrom(hebrew_.get(), TextTopLevel), L"");
    EXPECT_EQ(LoadTextFrom(english_.get(), NoSuchText), L"");
    EXPECT_EQ(LoadTextFrom(nullptr, TextOk), L"");
}
