// The rules a typed name must meet to become a file or folder name: the characters taken out
// as they are typed, and the problems OK refuses.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "foundation/file_name_rules.h"

namespace {

// Makes a name readable in a test trace: anything outside printable ASCII becomes #, and long text
// is cut to 40 characters with its full length behind it, so 250 letters end in "... (250)".
std::string Shown(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text.substr(0, 40))
        out += c >= L' ' && c < 0x7f ? static_cast<char>(c) : '#';
    return out + (text.size() > 40 ? "... (" + std::to_string(text.size()) + ")" : "");
}

}  // namespace

// A null pointer and an empty string count as having nothing to refuse. Letters beyond ASCII and
// signs such as # and & pass, while one refused character anywhere in the text is enough for 1.
TEST(FileNameRules, RefusedCharactersAreTheNineAndControlCharacters)
{
    const struct {
        const wchar_t* text;
        int expected;
    } rows[] = {
        {nullptr, 0}, {L"", 0}, {L"Trip to Paris 2024", 0}, {L"caf\u00e9 #1 (copy) & more", 0},
        {L"a\\b", 1}, {L"a/b", 1}, {L"Trip: Paris", 1}, {L"*", 1}, {L"why?", 1}, {L"\"quoted\"", 1},
        {L"<", 1}, {L"x>", 1}, {L"a|b", 1}, {L"tab\there", 1}, {L"\x1f", 1}, {L"new\nline", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text ? Shown(row.text) : "null");
        EXPECT_EQ(HasInvalidFileNameChar(row.text), row.expected);
    }
}

// Where several problems could apply, the order decides: three spaces are reported as empty and
// not as ending with a space. Reserved device names match in any case and up to the first dot,
// with spaces before it ignored, so "NUL .jpg" is refused while "my.con" and "COM10" pass.
TEST(FileNameRules, CheckNamesTheFirstProblemOfAName)
{
    using P = FileNameProblem;
    const std::wstring folder = L"C:\\Albums\\";
    // A folder that leaves room for exactly a name of 20 characters with ".alb":
    // 235 + 20 + 4 = 259, the most a path may hold.
    const std::wstring deepFolder = L"C:\\" + std::wstring(231, L'd') + L"\\";
    // Two limits apply to length. A name with its extension may hold 255 characters, so 252 + 4 =
    // 256 is too long even without a folder. With a folder the whole path may hold 259: 235 + 21 +
    // 4 = 260 is one too many. A folder without a closing backslash is counted as if it had one.
    const struct {
        std::wstring name;
        std::wstring folder;
        std::wstring extension;
        FileNameProblem expected;
    } rows[] = {
        {L"Trip to Paris", folder, L".alb", P::None},
        {L" leading spaces are kept", L"", L"", P::None},
        {L"CONSOLE", L"", L"", P::None},
        {L"COM10", L"", L"", P::None},
        {L"LPT0x", L"", L"", P::None},
        {L"my.con", L"", L"", P::None},
        {L"", folder, L".alb", P::Empty},
        {L"   ", folder, L".alb", P::Empty},
        {L"Trip: Paris", folder, L"", P::RefusedCharacter},
        {L"a\tb", folder, L"", P::RefusedCharacter},
        {L"..\\up", folder, L"", P::RefusedCharacter},
        {L"Trip.", folder, L"", P::EndsWithDotOrSpace},
        {L"Trip ", folder, L"", P::EndsWithDotOrSpace},
        {L".", L"", L"", P::EndsWithDotOrSpace},
        {L"..", L"", L"", P::EndsWithDotOrSpace},
        {L"CON", L"", L"", P::ReservedName},
        {L"con", L"", L"", P::ReservedName},
        {L"Prn.txt", L"", L"", P::ReservedName},
        {L"aux.tar.gz", L"", L"", P::ReservedName},
        {L"NUL .jpg", L"", L"", P::ReservedName},
        {L"com1", folder, L".alb", P::ReservedName},
        {L"COM9", L"", L"", P::ReservedName},
        {L"lpt5.doc", L"", L"", P::ReservedName},
        {L"LPT\u00b2", L"", L"", P::ReservedName},
        {L"conout$", L"", L"", P::ReservedName},
        {std::wstring(20, L'n'), deepFolder, L".alb", P::None},
        {std::wstring(20, L'n'), L"C:\\" + std::wstring(231, L'd'), L".alb", P::None},  // backslash added
        {std::wstring(21, L'n'), deepFolder, L".alb", P::TooLong},
        {std::wstring(255, L'n'), L"", L"", P::None},
        {std::wstring(256, L'n'), L"", L"", P::TooLong},
        {std::wstring(252, L'n'), L"", L".alb", P::TooLong},
        {std::wstring(250, L'n'), L"C:\\", L"", P::None},
        {std::wstring(257, L'n'), L"C:\\", L"", P::TooLong},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        // The row number is part of the trace because long names are cut and can look much alike.
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << Shown(row.name) << " in " << Shown(row.folder)
                                        << " with " << Shown(row.extension));
        EXPECT_EQ(CheckFileName(row.name, row.folder, row.extension), row.expected);
    }
}
