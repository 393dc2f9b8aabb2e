/*
 * Walks the WinINet cookie entries and deletes those whose source address holds one of the
 * caller's fragments, counting the deletions that succeed. One buffer serves the whole walk:
 * ReadEntry fills it from the find-first or find-next call and enlarges it on demand, and each
 * entry is tested and deleted before the next read overwrites it.
 */
#include "services/service_cookies.h"

#include <wininet.h>

#include <vector>

#include "foundation/win_handles.h"

namespace {

struct CacheWalkRelease {
    void operator()(HANDLE walk) const { FindCloseUrlCache(walk); }
};
using UniqueCacheWalk = UniqueWinHandle<HANDLE, nullptr, CacheWalkRelease>;

constexpr DWORD FirstEntryBuffer = 4096;

// The entry buffer grows to what the cache asks for; false at the walk's end or any other failure.
template <typename Call>
bool ReadEntry(std::vector<BYTE>& buffer, Call call)
{
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        if (call(reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data()), &size))
            return true;
        // The failed call leaves the needed size in size: if 6000 comes back for a 4096-byte
        // buffer, the buffer grows to 6000 and the same entry is asked for again. Without the size
        // comparison, a call that asks for no more than it already has would loop forever.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size())
            return false;
        buffer.resize(size);
    }
}

}  // namespace

bool IsServiceCookie(DWORD entryType, const std::wstring& sourceUrl, const wchar_t* fragment1,
                     const wchar_t* fragment2)
{
    if (!(entryType & COOKIE_CACHE_ENTRY))
        return false;
    if (!fragment1)
        return true;
    const auto holds = [&](const wchar_t* fragment) {
        // An empty fragment is found in any string, so it has to count as no match or it would
        // select every cookie.
        return fragment && *fragment && sourceUrl.find(fragment) != std::wstring::npos;
    };
    return holds(fragment1) || holds(fragment2);
}

int ClearServiceCookies(const wchar_t* fragment1, const wchar_t* fragment2)
{
    std::vector<BYTE> buffer(FirstEntryBuffer);
    HANDLE first = nullptr;
    if (!ReadEntry(buffer, [&](INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) {
            first = FindFirstUrlCacheEntryW(L"Cookie:", entry, size);
            return first != nullptr;
        }))
        return 0;
    // The handle is owned only once the first read has succeeded, and is then closed on leaving
    // the function.
    const UniqueCacheWalk walk(first);
    int deleted = 0;
    do {
        const auto* entry = reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
        if (entry->lpszSourceUrlName && IsServiceCookie(entry->CacheEntryType, entry->lpszSourceUrlName, fragment1, fragment2) &&
            DeleteUrlCacheEntryW(entry->lpszSourceUrlName))
            ++deleted;
    } while (ReadEntry(buffer, [&](INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) {
        return FindNextUrlCacheEntryW(walk.get(), entry, size) != FALSE;
    }));
    return deleted;
}
