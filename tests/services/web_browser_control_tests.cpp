// The real WebBrowser control, embedded and navigated. It runs in a process of its own (ctest's
// services_browser): the control loads the browser's modules into its process for good.
//
// Wine here has no HTML engine (Gecko): tools/winenv.sh disables mshtml, so that a navigation
// never raises Wine's engine installer, a dialog that would hang an unattended run. This test is
// where that is checked: Embed and Navigate return, and no top-level window appears.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/win_handles.h"
#include "services/web_browser_host.h"
#include "support/temp_folder.h"

namespace {

BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM list)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> OwnTopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
    std::sort(windows.begin(), windows.end());
    return windows;
}

std::vector<HWND> NewWindows(const std::vector<HWND>& before)
{
    std::vector<HWND> added;
    const std::vector<HWND> now = OwnTopLevelWindows();
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

std::string Describe(const std::vector<HWND>& windows)
{
    std::string text;
    for (const HWND window : windows) {
        wchar_t name[128] = {};
        GetClassNameW(window, name, 128);
        text += " [" + std::string(name, name + wcslen(name)) + (IsWindowVisible(window) ? ", visible]" : "]");
    }
    return text;
}

// Handles what the control posted to this thread, until its queue stays empty for a while or the
// bound is reached; the control finishes a navigation through such messages.
void PumpUntilQuiet()
{
    int quiet = 0;
    for (int round = 0; round < 400 && quiet < 10; ++round) {
        MSG msg;
        bool handled = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            handled = true;
        }
        quiet = handled ? 0 : quiet + 1;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

TEST(WebBrowserControl, EmbedsAndNavigatesWithoutAnEngineOrItsInstaller)
{
    TempFolder folder;
    const std::wstring page = folder.Child(L"login.html");
    ASSERT_TRUE(TempFolder::MakeFile(page, "<html><body><form><input id=\"email\"></form></body></html>"));
    const UniqueWindow host(CreateWindowExW(0, L"BUTTON", nullptr, WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                            nullptr, nullptr));
    ASSERT_TRUE(host);
    const PagePatternTable table = DefaultPagePatterns(SignInMode::Facebook, PagePatternHosts{});
    const std::vector<HWND> before = OwnTopLevelWindows();

    CWebBrowserHost browser;
    ASSERT_EQ(0, browser.Embed(host.get(), host.get()));
    EXPECT_TRUE(browser.embedded());
    browser.SetPagePatterns(&table);
    browser.SetMode(SignInMode::Facebook);
    // The control lives in the host window.
    EXPECT_NE(nullptr, GetWindow(host.get(), GW_CHILD));

    const std::wstring urls[] = {L"file:///" + page, L"about:blank", L""};
    for (const std::wstring& url : urls) {
        EXPECT_EQ(1, browser.Navigate(url)) << std::string(url.begin(), url.end());
        PumpUntilQuiet();
        // No engine, no document: the page operations fail instead of reaching into nothing.
        EXPECT_TRUE(FAILED(browser.FillLoginForm(L"user", L"secret")));
        EXPECT_TRUE(FAILED(browser.SubmitForm(0)));
        EXPECT_TRUE(FAILED(browser.ClickPatternLink()));
    }
    EXPECT_EQ(std::vector<HWND>{}, NewWindows(before)) << Describe(NewWindows(before));

    browser.UnEmbed();
    EXPECT_FALSE(browser.embedded());
    browser.UnEmbed();
    PumpUntilQuiet();
    EXPECT_EQ(nullptr, GetWindow(host.get(), GW_CHILD));
    EXPECT_EQ(std::vector<HWND>{}, NewWindows(before)) << Describe(NewWindows(before));

    // A second embedding in the same window, as a Facebook sign-in that starts over makes.
    CWebBrowserHost again;
    EXPECT_EQ(0, again.Embed(host.get(), host.get()));
    again.UnEmbed();
}

}  // namespace
