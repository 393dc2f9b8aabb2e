// What a name the user types must be to become the name of a file or folder: the
// characters Windows refuses, its reserved device names, the trailing dots and spaces it
// strips, and the length the folder leaves for it. Pure functions, no window needed.
#pragma once

#include <windows.h>
#include <string>

// The longest name one file or folder may have on the file systems the program writes to.
constexpr size_t MaxFileNameChars = 255;

// True for the nine characters Windows refuses in a file name (\ / : * ? " < > |) and the
// control characters below U+0020.
bool IsRefusedFileNameChar(wchar_t c);
// 1 when the text holds a refused character, else 0 (also for null and an empty text).
int HasInvalidFileNameChar(const wchar_t* text);

// Why a name cannot be used, the first that applies in this order.
enum class FileNameProblem {
    None,
    Empty,               // nothing, or only spaces
    RefusedCharacter,    // IsRefusedFileNameChar
    EndsWithDotOrSpace,  // Windows would strip them: "Trip." names the file "Trip"; also "." and ".."
    ReservedName,        // a device: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9, LPT1-9, with any extension
    TooLong,             // the name passes MaxFileNameChars, or the path the limit of path_helpers.h
};

// The problem of the name as the file folder\name extension, where the folder (with or
// without its trailing backslash) may be empty when not known yet and the extension (".alb")
// empty when the name is used as it is.
FileNameProblem CheckFileName(const std::wstring& name, const std::wstring& folder = std::wstring(),
                              const std::wstring& extension = std::wstring());
// The language text that tells the user about the problem; 0 for None.
UINT FileNameProblemText(FileNameProblem problem);
