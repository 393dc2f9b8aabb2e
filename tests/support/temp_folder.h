// A fresh folder under the system's temporary folder, deleted with everything in it
// when the object goes. Paths beyond 259 characters are made and removed through
// the \\?\ form, so tests can build paths at and past the limit.
#pragma once

#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>

inline std::wstring ExtendedPath(const std::wstring& path) { return L"\\\\?\\" + path; }

inline void DeleteTreeForTest(const std::wstring& path)
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW(ExtendedPath(path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            SetFileAttributesW(ExtendedPath(child).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTreeForTest(child);
            else
                DeleteFileW(ExtendedPath(child).c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(ExtendedPath(path).c_str());
}

class TempFolder {
public:
    TempFolder()
    {
        static unsigned counter = 0;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"pictova-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() { DeleteTreeForTest(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing backslash.
    const std::wstring& path() const { return path_; }
    std::wstring Child(const std::wstring& name) const { return path_ + L"\\" + name; }

    // Creates the file (through the \\?\ form, so at any length) with the given bytes.
    static bool MakeFile(const std::wstring& path, const std::string& bytes = std::string())
    {
        const HANDLE file = CreateFileW(ExtendedPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                        written == bytes.size();
        CloseHandle(file);
        return ok;
    }
    static bool MakeFolder(const std::wstring& path)
    {
        return CreateDirectoryW(ExtendedPath(path).c_str(), nullptr) != 0;
    }

    // A path inside this folder of exactly `length` characters: folders of filler
    // characters (created), then a last component of `last` characters (not created).
    std::wstring PathOfLength(size_t length, wchar_t last = L'f') const
    {
        std::wstring path = path_;
        while (length - path.size() > 120) {
            path += L"\\" + std::wstring(100, L'd');
            MakeFolder(path);
        }
        return path + L"\\" + std::wstring(length - path.size() - 1, last);
    }

    static std::string ReadFileBytes(const std::wstring& path)
    {
        // Shared for writing too: a log that another process appends to while it is read here
        // must not lose the line whose opening this read would refuse.
        const HANDLE file = CreateFileW(ExtendedPath(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return std::string();
        std::string bytes;
        char chunk[65536];
        DWORD read = 0;
        while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
            bytes.append(chunk, read);
        CloseHandle(file);
        return bytes;
    }

    // Names in a folder, sorted.
    static std::vector<std::wstring> ListNames(const std::wstring& folder)
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found{};
        const HANDLE find = FindFirstFileW(ExtendedPath(folder + L"\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(name);
        } while (FindNextFileW(find, &found));
        FindClose(find);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::wstring path_;
};
