// A stand-in for the Cubeport program: a window of class "TAVO_Class_Cubeport" that
// stays until it is closed. Shown unless started with "--hidden"; tests may show or hide
// it themselves with ShowWindow.
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK CubeportWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    const std::wstring arguments = commandLine ? commandLine : L"";
    const wchar_t* const className = L"TAVO_Class_Cubeport";

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = CubeportWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass))
        return 1;
    const HWND window = CreateWindowExW(0, className, L"Cubeport", WS_POPUP, 0, 0, 320, 200, nullptr,
                                        nullptr, instance, nullptr);
    if (!window)
        return 1;
    if (arguments.find(L"--hidden") == std::wstring::npos)
        ShowWindow(window, SW_SHOWNOACTIVATE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
