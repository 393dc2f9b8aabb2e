#include "scene/render_window.h"

#include <commctrl.h>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"

HWND RenderWindow = nullptr;
HWND RenderSurface = nullptr;

namespace {

constexpr int SurfaceId = 100;

// Until the Direct3D scene draws into the surface, it shows the browse background.
LRESULT CALLBACK SurfaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRectOnDC(dc, 0xFF202226, client);
        if (const BitmapPtr background = LoadImageResourceOrFile(L"bg_panel_Photo_02.png", InstanceHandle))
            DrawBitmapOnDC(dc, background.get(), nullptr, 3, client);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return DefSubclassProc(window, message, wParam, lParam);
}

bool CreateRenderWindow()
{
    if (!RenderWindow) {
        RenderWindow = CreateDialogParamW(InstanceHandle, MAKEINTRESOURCEW(DialogRenderWindow), MainWindow,
                                          RenderWindowProc, 0);
        if (!RenderWindow)
            return false;
        MoveWindow(RenderWindow, 0, 0, 1024, 600, FALSE);
        wchar_t title[260] = L"";
        LoadStringW(LanguageModule, TextWindowTitle, title, ARRAYSIZE(title));
        SetWindowTextW(RenderWindow, title);
        RenderSurface = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1024, 600, RenderWindow,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(SurfaceId)), InstanceHandle,
                                        nullptr);
        if (!RenderSurface)
            return false;
        SetWindowSubclass(RenderSurface, SurfaceProc, 0, 0);
    }
    return true;
}

}  // namespace

INT_PTR CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    default:
        return FALSE;
    }
}

bool InitScene()
{
    if (CreateRenderWindow())
        return true;
    SendMessageW(MainWindow, WM_COMMAND, 1001, 0);
    return false;
}

void ShutdownScene()
{
    RenderSurface = nullptr;
    RenderWindow = nullptr;
}
