// What the tests of the skinned windows share: the built program opened as a data file
// stands in for InstanceHandle (it holds the skin pictures and dialog templates), the 0409
// language module gives the texts, and screenshots go to the build folder for review.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/language.h"
#include "foundation/imaging.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"

inline bool GdiplusHasFace(const wchar_t* face)
{
    Gdiplus::GpFontFamily* family = nullptr;
    if (gp::GdipCreateFontFamilyFromName(face, nullptr, &family) != Gdiplus::Ok)
        return false;
    gp::GdipDeleteFontFamily(family);
    return true;
}

class SkinEnvironment {
public:
    SkinEnvironment()
        : oldInstance_(InstanceHandle),
          module_(LoadLibraryExW(L"" PICTOVA_EXE_PATH, nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
        InstanceHandle = module_.get();
        LoadLanguageModule(L"" PICTOVA_BUILD_DIR L"\\", 0x0409);
        // Wine's GDI+ does not find Wine's own Tahoma (the 0409 face), and draws no text in
        // it; the texts show in a face it has.
        if (!GdiplusHasFace(SkinFontName.c_str()))
            SkinFontName = L"Arial";
    }
    ~SkinEnvironment()
    {
        FreeLanguageModule();
        InstanceHandle = oldInstance_;
    }
    SkinEnvironment(const SkinEnvironment&) = delete;
    SkinEnvironment& operator=(const SkinEnvironment&) = delete;

    bool ok() const { return module_ && LanguageModule && !SkinFontName.empty(); }

private:
    HINSTANCE oldInstance_;
    UniqueModule module_;
};

// build\screenshots\<name>.png, the folder made when missing.
inline std::wstring ScreenshotPath(const wchar_t* name)
{
    const std::wstring folder = L"" PICTOVA_BUILD_DIR L"\\screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\" + name + L".png";
}

// Handles whatever is waiting in the thread's queue (paints included).
inline void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Wine copies what windows drew to the display when its thread waits idle; a few short
// waits let everything painted so far reach the screen.
inline void LetDisplayCatchUp()
{
    for (int i = 0; i < 5; ++i) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 60, QS_ALLINPUT, 0);
        PumpMessages();
    }
}

// The whole screen as it shows once the display has caught up.
inline bool SaveScreenshot(const wchar_t* name)
{
    LetDisplayCatchUp();
    const BitmapPtr screen = CaptureScreenBitmap();
    std::wstring used;
    return screen && SaveImageToFile(screen.get(), FileKindPng, ScreenshotPath(name), &used);
}

// A window of bright stripes under the skinned windows, never activated. It leaves the
// screen's last rows free: Wine waits two seconds for a window manager when a full-screen
// window goes, and there is none here.
class Backdrop {
public:
    static constexpr COLORREF Bright = RGB(0xf0, 0xc0, 0x30);
    static constexpr COLORREF Blue = RGB(0x20, 0xa0, 0xe0);

    Backdrop()
    {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = Proc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.lpszClassName = ClassName;
        RegisterClassExW(&description);
        window_.reset(CreateWindowExW(WS_EX_NOACTIVATE, ClassName, L"", WS_POPUP, 0, 0, 1024, 598, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
        ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
        UpdateWindow(window_.get());
    }
    ~Backdrop()
    {
        window_.reset();
        UnregisterClassW(ClassName, GetModuleHandleW(nullptr));
    }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;
    HWND get() const { return window_.get(); }

private:
    static constexpr const wchar_t* ClassName = L"SkinTestBackdrop";

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_PAINT)
            return DefWindowProcW(window, message, wParam, lParam);
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        const UniqueBrush bright(CreateSolidBrush(Bright));
        const UniqueBrush blue(CreateSolidBrush(Blue));
        for (int x = 0; x < 1024; x += 64) {
            const RECT band{x, 0, x + 64, 600};
            FillRect(dc, &band, (x / 64) % 2 ? blue.get() : bright.get());
        }
        EndPaint(window, &paint);
        return 0;
    }

    UniqueWindow window_;
};

// A suite of skinned-window tests: one skin environment and one window under the tested
// windows (a Backdrop, or a host of the suite's own) for all its tests.
template <typename Under>
class SkinSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        skin_ = new SkinEnvironment;
        under_ = new Under;
    }
    static void TearDownTestSuite()
    {
        delete under_;
        delete skin_;
        under_ = nullptr;
        skin_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(skin_->ok()) << "cannot open " << PICTOVA_EXE_PATH << " or its language module";
    }

    static inline SkinEnvironment* skin_ = nullptr;
    static inline Under* under_ = nullptr;
};
