/*
 * Draws the name of the picked entry or album and looks after the save-as edit. The picked paths
 * are globals read at each draw, so a new pick needs no call here to be shown. The album name is
 * measured again only when its path, reading direction or font changes. SaveAsField owns the
 * edit's windows, brush and font until ReleaseSaveAsField.
 */
#include "scene/screen_names.h"

#include <cstring>
#include <utility>

#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "scene/draw_callbacks.h"
#include "scene/scene_resources.h"

std::wstring SaveAsPickedPath;
std::wstring AlbumBrowserPickedPath;
SaveAsNameField SaveAsField;

namespace {

std::wstring FileNamePart(const std::wstring& path)
{
    // Either kind of slash ends the folder part: C:\Pics\Trip gives Trip, while a path ending in a
    // slash gives an empty name.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The album name as shown: measuring a name costs a font layout, so it is done once per name.
struct ShownName {
    std::wstring path;
    DWORD rtl = 0;
    const void* font = nullptr;  // which font measured it; compared, never used
    std::wstring shown;
};
ShownName AlbumName;

const std::wstring& ShownAlbumName(const std::wstring& path, DWORD rtl)
{
    ID3DXFont* const font = SceneFonts[3].get();
    // The font is part of the key, so a name first stored without a font is measured once one
    // exists.
    if (path == AlbumName.path && rtl == AlbumName.rtl && font == AlbumName.font)
        return AlbumName.shown;
    AlbumName.path = path;
    AlbumName.rtl = rtl;
    AlbumName.font = font;
    AlbumName.shown = FileNamePart(path);
    std::wstring& shown = AlbumName.shown;
    if (font && !shown.empty()) {
        RECT measured{0, 0, 0, 0};
        font->DrawTextW(nullptr, shown.c_str(), static_cast<int>(shown.size()), &measured, DT_CALCRECT | rtl,
                        0xFFFFFFFF);
        // 650 is the width of the rectangle DrawAlbumBrowserName draws in, 850 - 200; change both
        // together.
        shown = ShortenToWidth(shown, measured.right - measured.left, 650);
    }
    return shown;
}

bool HasForbiddenNameChar(const wchar_t* text)
{
    for (; *text; ++text)
        if (*text < 32 || wcschr(L"\\/:*?\"<>|", *text))
            return true;
    return false;
}

void FilterSaveAsName()
{
    if (!SaveAsField.edit)
        return;
    wchar_t name[260] = L"";
    GetWindowTextW(SaveAsField.edit, name, 260);
    if (name[0] && HasForbiddenNameChar(name)) {
        MessageBeep(0);
        // Character 8 is a backspace, which removes what stands before the caret, where a
        // character just typed sits. The edit reports that as another change, so the shorter text
        // is checked again.
        SendMessageW(SaveAsField.edit, WM_CHAR, 8, 0);
    }
}

}  // namespace

void DrawSaveAsName()
{
    const std::wstring text = SaveAsPickedPath.empty() ? Handover.SaveAsName : FileNamePart(SaveAsPickedPath);
    DrawSceneText(text, RECT{179, 50, 849, 124});
}

void DrawAlbumBrowserName()
{
    if (!AlbumBrowserPickedPath.empty())
        DrawSceneText(ShownAlbumName(AlbumBrowserPickedPath, RightToLeft ? DT_RTLREADING : 0), RECT{200, 51, 850, 123});
}

INT_PTR SaveAsFieldMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE)
            FilterSaveAsName();
        return FALSE;
    case WM_CTLCOLOREDIT:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(wParam), 0xFFFFFF);
        // Windows paints the edit's background with the returned brush but does not take it over,
        // so the field must keep it while the edit lives.
        return reinterpret_cast<INT_PTR>(SaveAsField.brush.get());
    default:
        return FALSE;
    }
}

void ReleaseSaveAsField()
{
    for (HWND* window : {&SaveAsField.edit, &SaveAsField.focusWindow})
        if (*window)
            DestroyWindow(std::exchange(*window, nullptr));
    SaveAsField.brush.reset();
    SaveAsField.font.reset();
}
