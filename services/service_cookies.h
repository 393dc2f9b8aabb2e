// A service's cookies removed from the current user's WinINet cache before a web sign-in, so the
// sign-in starts without a remembered web log-in. The cookies are walked through the cookie
// container's own prefix, "Cookie:" (a walk without a pattern lists only the content cache on
// Windows; Wine matches the prefix with its case). Nothing is traced: cookie addresses name the
// user's sites.
#pragma once

#include <windows.h>

#include <string>

// An entry of the cache is one of the service's cookies: its type has the cookie bit, and its
// source address holds fragment1 (every cookie when fragment1 is null) or fragment2 (when given).
bool IsServiceCookie(DWORD entryType, const std::wstring& sourceUrl, const wchar_t* fragment1,
                     const wchar_t* fragment2);
// Deletes every cookie IsServiceCookie picks; the number deleted.
int ClearServiceCookies(const wchar_t* fragment1, const wchar_t* fragment2);
