/*
 * Judges a file name before it is used and maps each problem to the text that explains it.
 * CheckFileName runs its tests in a fixed order and reports only the first problem found, so the
 * user sees one reason at a time. The name comes without its extension, which counts only towards
 * the length.
 */
#include "foundation/file_name_rules.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "foundation/path_helpers.h"
#include "resources/text_ids.h"

namespace {

constexpr wchar_t RefusedCharacters[] = L"\\/:*?\"<>|";

// Device names taken whole, and those followed by one port digit.
constexpr const wchar_t* DeviceNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
constexpr const wchar_t* PortNames[] = {L"COM", L"LPT"};
// Windows also reads the superscripts one to three as port digits.
constexpr wchar_t PortDigits[] = L"123456789\u00B9\u00B2\u00B3";

struct ProblemText {
    FileNameProblem problem;
    UINT text;
};
constexpr ProblemText ProblemTexts[] = {
    {FileNameProblem::Empty, TextNameEmpty},
    {FileNameProblem::RefusedCharacter, TextNameRefusedCharacter},
    {FileNameProblem::EndsWithDotOrSpace, TextNameEndsWithDotOrSpace},
    {FileNameProblem::ReservedName, TextNameReserved},
    {FileNameProblem::TooLong, TextNameTooLong},
};

// Only a to z change, so the result does not depend on the locale.
std::wstring UpperAscii(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return text;
}

// The device a name opens is named by what comes before its first dot, without the spaces
// at that part's end: "nul.txt" and "Con .jpg" are devices too.
bool IsReservedDeviceName(const std::wstring& name)
{
    std::wstring base = name.substr(0, name.find(L'.'));
    // When nothing but spaces is left, find_last_not_of gives npos, and npos + 1 is 0, so the
    // whole part is erased.
    base.erase(base.find_last_not_of(L' ') + 1);
    base = UpperAscii(base);
    if (std::find(std::begin(DeviceNames), std::end(DeviceNames), base) != std::end(DeviceNames))
        return true;
    // "com1.jpg" becomes "COM1": four characters, a port digit last and "COM" before it, so it is
    // reserved. "COM10" has five and passes.
    if (base.size() != 4 || !std::wcschr(PortDigits, base[3]))
        return false;
    const std::wstring port = base.substr(0, 3);
    return std::find(std::begin(PortNames), std::end(PortNames), port) != std::end(PortNames);
}

bool IsTooLong(const std::wstring& name, const std::wstring& folder, const std::wstring& extension)
{
    if (name.size() + extension.size() > MaxFileNameChars)
        return true;
    // Without a folder only the name's own length can be judged.
    if (folder.empty())
        return false;
    // A drive root such as "C:\" already ends with a separator; a second one would make the path
    // count one character too long.
    const wchar_t* separator = folder.back() == L'\\' ? L"" : L"\\";
    return !FitsPathLimit(folder + separator + name + extension);
}

}  // namespace

bool IsRefusedFileNameChar(wchar_t c) { return c < L' ' || std::wcschr(RefusedCharacters, c) != nullptr; }

int HasInvalidFileNameChar(const wchar_t* text)
{
    if (!text)
        return 0;
    for (; *text; ++text) {
        if (IsRefusedFileNameChar(*text))
            return 1;
    }
    return 0;
}

FileNameProblem CheckFileName(const std::wstring& name, const std::wstring& folder, const std::wstring& extension)
{
    // A name of spaces alone counts as empty. This test must stay first: back() below needs at
    // least one character.
    if (name.find_first_not_of(L' ') == std::wstring::npos)
        return FileNameProblem::Empty;
    if (std::any_of(name.begin(), name.end(), IsRefusedFileNameChar))
        return FileNameProblem::RefusedCharacter;
    if (name.back() == L'.' || name.back() == L' ')
        return FileNameProblem::EndsWithDotOrSpace;
    if (IsReservedDeviceName(name))
        return FileNameProblem::ReservedName;
    if (IsTooLong(name, folder, extension))
        return FileNameProblem::TooLong;
    return FileNameProblem::None;
}

UINT FileNameProblemText(FileNameProblem problem)
{
    for (const ProblemText& row : ProblemTexts) {
        if (row.problem == problem)
            return row.text;
    }
    // None has no row and gives 0, no text.
    return 0;
}
