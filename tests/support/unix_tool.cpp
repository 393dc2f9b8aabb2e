/*
 * Runs Unix shell commands from a Windows program under Wine and brings back their output and exit
 * status. The two sides meet only in files: the script writes both into the temporary folder, and
 * RunUnixTool polls for the status file before it reads them. HostPath turns a Windows path into
 * the one the shell sees. Folder listing and the wait for a new file are built on these runs.
 */
#include "support/unix_tool.h"
#include "support/temp_folder.h"

#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // in n.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string ShellQuote(const std::string& text)
{
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text)
        out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Quotes one argument by the Windows command-line rules, which Wine uses to build a
// Unix program's argv.
std::wstring WindowsArgQuote(const std::wstring& arg)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Backslashes are special only before a quote: a run there is doubled and one more
            // escapes the quote, so \" becomes \\\".
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out += c;
    }
    // A trailing run is doubled too, or its last backslash would escape the closing quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

std::string HostPath(const std::wstring& windowsPath)
{
    using GetUnixName = char*(CDECL*)(const WCHAR*);
    // Looked up at run time because only Wine's kernel32 exports it; elsewhere the path comes back
    // unchanged, as UTF-8.
    static const auto getUnixName = reinterpret_cast<GetUnixName>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (!getUnixName)
        return Narrow(windowsPath);
    char* name = getUnixName(windowsPath.c_str());
    if (!name)
        return {};
    std::string result = name;
    // Wine allocates the name on the process heap and leaves it to the caller to free, hence the
    // copy first.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

UnixToolResult RunUnixTool(const std::string& command, unsigned timeoutMs)
{
    UnixToolResult result;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static LONG counter = 0;
    const std::wstring base = std::wstring(temp) + L"unixtool-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(InterlockedIncrement(&counter));
    const std::wstring outFile = base + L".out";
    const std::wstring statusFile = base + L".status";
    DeleteFileW(outFile.c_str());
    DeleteFileW(statusFile.c_str());

    // The directory is known to exist; HostPath needs existing parents only.
    const std::string hostOut = HostPath(std::wstring(temp)) + "/" + Narrow(outFile.substr(wcslen(temp)));
    const std::string hostStatus = HostPath(std::wstring(temp)) + "/" + Narrow(statusFile.substr(wcslen(temp)));
    // The parentheses make the redirection cover the whole command, and an exit inside it cannot
    // skip the status. The status is written under another name and then renamed, so the polling
    // loop cannot find it half written, and by then the output is complete.
    const std::string script = "(" + command + ") >" + ShellQuote(hostOut) + " 2>&1; echo $? >" +
                               ShellQuote(hostStatus + ".tmp") + "; mv " + ShellQuote(hostStatus + ".tmp") + " " +
                               ShellQuote(hostStatus);
    std::wstring commandLine = L"/bin/sh -c " + WindowsArgQuote(Widen(script));
    // CreateProcessW may write to its command line, so it gets a mutable, terminated copy.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return result;
    // The handles are not needed: the status file, not the process, tells when the command has
    // ended.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    const DWORD start = GetTickCount();
    while (GetFileAttributesW(statusFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. On a timeout the command is not stopped.
        if (GetTickCount() - start > timeoutMs)
            return result;
        Sleep(20);
    }
    result.finished = true;
    result.status = std::atoi(TempFolder::ReadFileBytes(statusFile).c_str());
    result.output = TempFolder::ReadFileBytes(outFile);
    DeleteFileW(outFile.c_str());
    DeleteFileW(statusFile.c_str());
    return result;
}

std::set<std::string> ListHostFolder(const std::string& folder)
{
    const UnixToolResult listing = RunUnixTool("ls -1 '" + folder + "'");
    std::set<std::string> names;
    size_t start = 0;
    while (start < listing.output.size()) {
        const size_t end = listing.output.find('\n', start);
        // For a last line without a newline, end is npos and substr cuts the oversized length at
        // the end of the text.
        names.insert(listing.output.substr(start, end - start));
        start = end == std::string::npos ? listing.output.size() : end + 1;
    }
    return names;
}

std::string WaitForNewHostFile(const std::string& folder, const std::set<std::string>& before,
                               const std::string& suffix, unsigned timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    std::string found;
    do {
        // A name must be longer than the suffix, which also keeps the subtraction from wrapping.
        // Of several new files, the first in the set's sorted order is taken.
        for (const std::string& name : ListHostFolder(folder))
            if (!before.count(name) && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found = folder + "/" + name;
                break;
            }
        if (!found.empty())
            break;
        Sleep(100);
    } while (GetTickCount64() < end);
    // The writer (cups-pdf) fills the file after making it: a PDF is read once it has its end.
    const bool pdf = suffix == ".pdf";
    // Shares the deadline of the search above; once that passes, the path is returned even if the
    // end mark has not been seen.
    while (pdf && !found.empty() && GetTickCount64() < end &&
           RunUnixTool("tail -c 64 '" + found + "' | grep -q '%%EOF'").status != 0)
        Sleep(100);
    return found;
}
