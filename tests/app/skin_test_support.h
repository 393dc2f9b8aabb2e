// What the tests of the skinned windows share: the built program opened as a data file
// stands in for InstanceHandle (it holds the skin pictures and dialog templates), the 0409
// language module gives the texts, and screenshots go to the build folder for review.
#pragma once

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
