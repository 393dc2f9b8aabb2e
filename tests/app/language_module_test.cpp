// The language modules: every text the program asks for by number is in the English
// module, the Hebrew module is Hebrew wherever it has a text, both name the same skin face,
// and a text used as a format takes the same conversions in every module.
#include <gtest/gtest.h>
#include <windows.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"

namespace {

struct NamedText {
    std::string name;
    UINT id;
};

// Every constant of text_ids.h, read from the header itself so that a number added
// there is checked without touching this file.
std::vector<NamedText> TextIdsOfHeader()
{
    std::ifstream file(PICTOVA_SOURCE_DIR "\\resources\\text_ids.h");
    const std::string header((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::regex constant(R"(constexpr\s+UINT\s+(\w+)\s*=\s*(\d+)\s*;)");
    std::vector<NamedText> ids;
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it)
        ids.push_back({(*it)[1].str(), static_cast<UINT>(std::stoul((*it)[2].str()))});
    return ids;
}

UniqueModule LoadLanguageModule(const wchar_t* fileName)
{
    const std::wstring path = std::wstring(L"" PICTOVA_BUILD_DIR L"\\") + fileName;
    return UniqueModule(LoadLibraryExW(path.c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// The printf conversions of a text in order ("%s", "%d", ...); "%%" is a plain percent sign.
std::vector<std::wstring> Conversions(const std::wstring& text)
{
    std::vector<std::wstring> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == L'%') {
            ++i;
            continue;
        }
        const size_t conversion = text.find_first_not_of(L"-+ #0123456789.*hlLqjzt", i + 1);
        const size_t end = conversion == std::wstring::npos ? text.size() : conversion + 1;
        found.push_back(text.substr(i, end - i));
        i = end - 1;
    }
    return found;
}

bool HasHebrewLetter(const std::wstring& text)
{
    for (const wchar_t c : text)
        if (c >= 0x05D0 && c <= 0x05EA)
            return true;
    return false;
}

std::string Row(const NamedText& text) { return text.name + " (" + std::to_string(text.id) + ")"; }

class LanguageModule : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ids_ = TextIdsOfHeader();
        english_ = LoadLanguageModule(L"Pictova0409.dll");
        hebrew_ = LoadLanguageModule(L"Pictova040d.dll");
    }
    static void TearDownTestSuite()
    {
        english_.reset();
        hebrew_.reset();
    }
    void SetUp() override
    {
        ASSERT_GT(ids_.size(), 100u) << "text_ids.h not found or not understood";
        ASSERT_TRUE(english_) << "Pictova0409.dll does not load";
        ASSERT_TRUE(hebrew_) << "Pictova040d.dll does not load";
    }

    static inline std::vector<NamedText> ids_;
    static inline UniqueModule english_;
    static inline UniqueModule hebrew_;
};

TEST_F(LanguageModule, EnglishHasEveryNumberedText)
{
    for (const NamedText& text : ids_)
        EXPECT_FALSE(LoadTextFrom(english_.get(), text.id).empty()) << Row(text);
}

TEST_F(LanguageModule, HebrewTextsAreHebrewAndSomeAreLeftToTheFallBack)
{
    size_t present = 0;
    for (const NamedText& text : ids_) {
        const std::wstring hebrew = LoadTextFrom(hebrew_.get(), text.id);
        if (hebrew.empty() || text.id == TextSkinFace)
            continue;
        ++present;
        EXPECT_TRUE(HasHebrewLetter(hebrew)) << Row(text);
    }
    EXPECT_FALSE(LoadTextFrom(hebrew_.get(), TextWindowTitle).empty());
    EXPECT_GT(present, 5u);
    EXPECT_LT(present, ids_.size() - 1) << "no text is left for the English fall-back";
}

TEST_F(LanguageModule, SkinFaceIsTahomaInBoth)
{
    EXPECT_EQ(LoadTextFrom(english_.get(), TextSkinFace), L"Tahoma");
    EXPECT_EQ(LoadTextFrom(hebrew_.get(), TextSkinFace), L"Tahoma");
}

TEST_F(LanguageModule, FormatsTakeWhatTheCodePasses)
{
    // Texts the code uses as printf formats and the arguments it passes; every other text
    // is shown as it stands and must hold no conversion.
    const struct {
        UINT id;
        std::vector<std::wstring> conversions;
    } formats[] = {
        {TextSaveChangesBefore, {L"%s"}},
        {TextTurnedSome, {L"%d", L"%d"}},
    };
    for (const NamedText& text : ids_) {
        std::vector<std::wstring> expected;
        for (const auto& format : formats)
            if (format.id == text.id)
                expected = format.conversions;
        EXPECT_EQ(Conversions(LoadTextFrom(english_.get(), text.id)), expected) << "English " << Row(text);
        const std::wstring hebrew = LoadTextFrom(hebrew_.get(), text.id);
        if (!hebrew.empty()) {
            EXPECT_EQ(Conversions(hebrew), expected) << "Hebrew " << Row(text);
        }
    }
    EXPECT_FALSE(LoadTextFrom(hebrew_.get(), TextSaveChangesBefore).empty())
        << "the Hebrew module should carry a format, so that this check means something";
}

} // namespace
