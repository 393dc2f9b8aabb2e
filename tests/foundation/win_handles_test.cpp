// The handle wrappers: a WinINet handle the services will open is closed by its wrapper, and
// moving the wrapper hands the one close over with it; a paint DC paints the part asked for and
// leaves the window valid; a selection puts the old object back.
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
    // The type read here is thrown away: the query is a probe that fails once WinINet no longer
    // knows the handle.
    return InternetQueryOptionW(handle, INTERNET_OPTION_HANDLE_TYPE, &type, &size) != FALSE;
}

TEST(WinHandles, AnInternetSessionOpensAndItsWrapperClosesIt)
{
    struct Row {
        const char* what;
        void (*end)(UniqueInternet&);
    };
    // Each way has to leave the caller's wrapper empty while it is still in scope. The second row
    // does it by moving the session into a local whose destructor then closes it.
    const Row rows[] = {
        {"reset", [](UniqueInternet& session) { session.reset(); }},
        {"going out of scope", [](UniqueInternet& session) { UniqueInternet gone(std::move(session)); }},
        {"replaced by a move", [](UniqueInternet& session) { session = UniqueInternet(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UniqueInternet session(InternetOpenW(L"Pictova test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
        ASSERT_TRUE(session) << "InternetOpenW failed: " << GetLastError();
        // The raw value is kept because the wrapper is empty after row.end, and the checks still
        // need to ask WinINet about the handle.
        const HINTERNET handle = session.get();
        EXPECT_TRUE(IsOpen(handle));
        row.end(session);
        EXPECT_FALSE(session);
        EXPECT_FALSE(IsOpen(handle)) << "the handle was closed";
        // The marker replaces whatever error the probe left, so the ERROR_INVALID_HANDLE read
        // below must come from this second close.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(InternetCloseHandle(handle)) << "closed once already";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

// A window whose paint records what its PaintDC gave.
struct PaintSeen {
    int paints = 0;
    bool dc = false;
    RECT area{};
};
// Global because the window procedure cannot reach the test's locals.
PaintSeen Seen;

LRESULT CALLBACK PaintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    // The DC lives until the return, so its values are read while the paint is still in progress.
    const PaintDC dc(window);
    ++Seen.paints;
    Seen.dc = static_cast<bool>(dc);
    Seen.area = dc.area();
    return 0;
}

TEST(WinHandles, APaintDCPaintsTheInvalidPartAndValidatesTheWindow)
{
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = PaintingProc;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = L"PictovaPaintDCTest";
    RegisterClassExW(&description);
    // The window must be visible, since a hidden one gets no WM_PAINT. Without a border its client
    // area is the full 200 x 100, which holds both rows' rectangles.
    const UniqueWindow window(CreateWindowExW(0, description.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                              nullptr, description.hInstance, nullptr));
    ASSERT_TRUE(window);
    const struct {
        const char* what;
        RECT invalid;
    } rows[] = {{"a corner", {0, 0, 20, 10}}, {"the middle", {50, 40, 120, 70}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears what creation or the row before left invalid. Otherwise the painted area could be
        // larger than the row's rectangle.
        ValidateRect(window.get(), nullptr);
        Seen = PaintSeen{};
        InvalidateRect(window.get(), &row.invalid, FALSE);
        // UpdateWindow sends WM_PAINT straight to the procedure, so no message loop is needed.
        // With nothing invalid it sends none, which the second call below relies on.
        UpdateWindow(window.get());
        EXPECT_EQ(Seen.paints, 1);
        EXPECT_TRUE(Seen.dc);
        EXPECT_TRUE(EqualRect(&Seen.area, &row.invalid))
            << Seen.area.left << "," << Seen.area.top << "," << Seen.area.right << "," << Seen.area.bottom;
        EXPECT_FALSE(GetUpdateRect(window.get(), nullptr, FALSE)) << "nothing left to paint";
        UpdateWindow(window.get());
        EXPECT_EQ(Seen.paints, 1) << "no second paint";
    }
}

TEST(WinHandles, ASelectionPutsTheOldObjectBack)
{
    const UniqueMemDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
    // Declared outside the guards' blocks so that both bitmaps are deselected before they are
    // deleted; GDI does not delete a bitmap that is still selected.
    const UniqueBitmap first(CreateBitmap(4, 4, 1, 1, nullptr));
    const UniqueBitmap second(CreateBitmap(4, 4, 1, 1, nullptr));
    ASSERT_TRUE(first && second);
    {
        const SelectionGuard outer(dc.get(), first.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), first.get());
        {
            const SelectionGuard inner(dc.get(), second.get());
            EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), second.get());
        }
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), first.get()) << "the inner selection undone";
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), original) << "the DC's own bitmap back";
}

}  // namespace
