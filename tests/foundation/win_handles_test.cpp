// The handle wrappers: a WinINet handle the services will open is closed by its wrapper, and
// moving the wrapper hands the one close over with it.
#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include <utility>

#include "foundation/win_handles.h"

namespace {

// True while WinINet still knows the handle.
bool IsOpen(HINTERNET handle)
{
    DWORD type = 0;
    DWORD size = sizeof(type);
    return InternetQueryOptionW(handle, INTERNET_OPTION_HANDLE_TYPE, &type, &size) != FALSE;
}

TEST(WinHandles, AnInternetSessionOpensAndItsWrapperClosesIt)
{
    struct Row {
        const char* what;
        void (*end)(UniqueInternet&);
    };
    const Row rows[] = {
        {"reset", [](UniqueInternet& session) { session.reset(); }},
        {"going out of scope", [](UniqueInternet& session) { UniqueInternet gone(std::move(session)); }},
        {"replaced by a move", [](UniqueInternet& session) { session = UniqueInternet(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UniqueInternet session(InternetOpenW(L"Pictova test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
        ASSERT_TRUE(session) << "InternetOpenW failed: " << GetLastError();
        const HINTERNET handle = session.get();
        EXPECT_TRUE(IsOpen(handle));
        row.end(session);
        EXPECT_FALSE(session);
        EXPECT_FALSE(IsOpen(handle)) << "the handle was closed";
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(InternetCloseHandle(handle)) << "closed once already";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

}  // namespace
