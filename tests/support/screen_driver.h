// Driving Pictova.exe as a user does: touches through the X server's pointer (xdotool),
// screenshots of the whole display (ImageMagick's import), and waits for its windows.
// The program acts on the last pointer message of each 15 ms frame, so every step of a
// touch is given time of its own.
#pragma once

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "scene/render_window.h"
#include "support/peer_process.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

namespace screen_driver {

inline std::wstring Environment(const wchar_t* name)
{
    wchar_t value[1024] = L"";
    const DWORD size = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
    return size > 0 && size < ARRAYSIZE(value) ? value : L"";
}

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

inline std::string Display() { return "DISPLAY=" + Narrow(Environment(L"DISPLAY")) + " "; }

// Why the display cannot be driven, or empty when it can. The probe is given time a loaded
// machine needs: tools/setup.sh installs both tools, so a missing one is a fault of the run.
inline std::string MissingDisplayTools()
{
    if (Environment(L"DISPLAY").empty())
        return "needs an X display (DISPLAY is not set)";
    const UnixToolResult probe = RunUnixTool("command -v xdotool && command -v import", 60000);
    if (probe.status != 0)
        return "needs xdotool and ImageMagick's import on the host (" +
               std::string(probe.finished ? "not found: " + probe.output : "the probe did not end in 60 s") + ")";
    return "";
}

// The folder of the built program (screenshots go below it).
inline std::wstring BuildFolder()
{
    const std::wstring exe = L"" PICTOVA_EXE_PATH;
    return exe.substr(0, exe.find_last_of(L'\\'));
}

inline void Xdotool(const std::string& arguments) { RunUnixTool(Display() + "xdotool " + arguments, 10000); }

inline std::string MoveTo(POINT p) { return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y); }

// A press at `from`, a slide through `steps` even steps to `to`, and a release there.
inline void Touch(POINT from, POINT to, int steps = 2)
{
    std::string moves;
    if (to.x != from.x || to.y != from.y)
        for (int i = 1; i <= steps; ++i)
            moves += " " + MoveTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}) +
                     " sleep 0.1";
    Xdotool(MoveTo(from) + " sleep 0.1 mousedown 1 sleep 0.1" + moves + " mouseup 1 sleep 0.1");
}
inline void Tap(POINT point) { Touch(point, point); }
// A tap without the settling pauses of Tap, for a step that waits on a mark or a focus after it.
inline void QuickTap(POINT point) { Xdotool(MoveTo(point) + " mousedown 1 sleep 0.05 mouseup 1"); }

inline std::wstring ScreenshotFolder()
{
    const std::wstring folder = BuildFolder() + L"\\screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The whole screen, also kept as build/screenshots/<name>.png when a name is given. A screen
// that could not be taken (import failed twice) fails the test, and the null picture it gives
// then matches no check (AreaDifference).
inline BitmapPtr Screenshot(const std::wstring& name = L"")
{
    // A passing shot goes to this Wine prefix's temporary folder: test programs in sessions of
    // their own have a wineserver each, whose process numbers repeat from one to the next.
    static int counter = 0;
    wchar_t temporary[MAX_PATH] = L"";
    GetTempPathW(ARRAYSIZE(temporary), temporary);
    const std::wstring file = name.empty() ? std::wstring(temporary) + L"pictova-driver-" +
                                                 std::to_wstring(GetCurrentProcessId()) + L"-" +
                                                 std::to_wstring(++counter) + L".png"
                                           : ScreenshotFolder() + L"\\" + name + L".png";
    BitmapPtr shot;
    std::string failure;
    for (int attempt = 0; attempt < 2 && !shot; ++attempt) {
        DeleteFileW(file.c_str());
        const UnixToolResult taken = RunUnixTool(Display() + "import -window root '" + HostPath(file) + "'", 20000);
        shot = LoadImageResourceOrFile(file.c_str(), nullptr);
        failure = taken.finished ? "import ended with " + std::to_string(taken.status) + ": " + taken.output
                                 : "import did not end in 20 s";
    }
    if (!shot)
        ADD_FAILURE() << "no screenshot could be taken (" << failure << ")";
    if (name.empty())
        DeleteFileW(file.c_str());
    return shot;
}

// The share of sample points of `area` (stepped by 6 pixels) whose colours differ, with
// `shiftX` taken off b's x: 0 compares the same places. Without both pictures the answer is
// not a number, which fails a check of either side ("changed" and "as before") alike.
inline double AreaDifference(GpBitmap* a, GpBitmap* b, RECT area, int shiftX = 0)
{
    if (!a || !b) {
        ADD_FAILURE() << "a screenshot to compare is missing";
        return std::numeric_limits<double>::quiet_NaN();
    }
    int differing = 0, total = 0;
    for (LONG y = area.top; y < area.bottom; y += 6)
        for (LONG x = area.left; x < area.right; x += 6) {
            ++total;
            differing += NearColour(PixelAt(a, x, y), PixelAt(b, x - shiftX, y), 40) ? 0 : 1;
        }
    return total ? static_cast<double>(differing) / total : 0;
}

// Waits for `area` to settle: three screenshots in a row, 0.7 s apart, that agree. A screen
// still moving after the 30 tries fails the test, saying so.
inline BitmapPtr SettledScreenshot(RECT area, const std::wstring& name = L"")
{
    BitmapPtr last = Screenshot();
    int stable = 0;
    for (int attempt = 0; attempt < 30 && stable < 2; ++attempt) {
        Sleep(700);
        BitmapPtr now = Screenshot();
        stable = last && now && AreaDifference(last.get(), now.get(), area) < 0.01 ? stable + 1 : 0;
        last = std::move(now);
    }
    if (stable < 2)
        ADD_FAILURE() << "the screen did not settle" << (name.empty() ? "" : " for " + Narrow(name));
    // One more, taken now: a check may look beyond the area, whose last moves can trail it.
    return name.empty() ? Screenshot() : Screenshot(name);
}

// Waits up to `ms` for a screenshot that `ready` accepts (pictures that load behind a screen can
// come well after it settles), then returns a settled screenshot. A wait that ends without one
// fails the test, saying so.
template <typename Ready>
BitmapPtr ScreenshotWhen(Ready ready, DWORD ms, const std::wstring& name = L"")
{
    const ULONGLONG end = GetTickCount64() + ms;
    bool accepted = false;
    for (;;) {
        const BitmapPtr shot = Screenshot();
        accepted = shot && ready(shot.get());
        if (accepted || GetTickCount64() >= end)
            break;
        Sleep(500);
    }
    if (!accepted)
        ADD_FAILURE() << "the screen awaited did not come within " << ms / 1000 << " s"
                      << (name.empty() ? "" : " (" + Narrow(name) + ")");
    return SettledScreenshot(RECT{0, 0, 1024, 600}, name);
}

// Waits up to `ms` for `done` to hold, polling every `pollMs`; false when it did not.
template <typename Done>
bool WaitUntil(Done done, DWORD ms, DWORD pollMs = 200)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(pollMs);
    }
    return true;
}

// Waits until the title bar is drawn (the screen is black before the first frame).
inline bool WaitForTitleBar(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    do {
        const BitmapPtr shot = Screenshot();
        int lit = 0;
        for (int x = 0; shot && x < 1024; x += 16)
            lit += NearColour(PixelAt(shot.get(), x, 30), 0xFF000000, 8) ? 0 : 1;
        if (lit > 32)
            return true;
        Sleep(500);
    } while (GetTickCount64() < end);
    return false;
}

// The edit field at the point, tapped until it has the keyboard focus of the program's window
// thread (a loaded machine may let a tap go), then its text replaced by the characters as keys
// give them (WM_CHAR): xdotool cannot type a character its keyboard map lacks, such as a
// password's "ä", so that the program reads it. True when the field came to hold the text.
inline bool TypeIntoField(DWORD guiThread, POINT field, const std::wstring& text, DWORD ms = 60000)
{
    HWND edit = nullptr;
    const auto focused = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        RECT place{};
        edit = GetGUIThreadInfo(guiThread, &info) ? info.hwndFocus : nullptr;
        return edit && GetWindowRect(edit, &place) && PtInRect(&place, field);
    };
    bool ready = false;
    for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
        QuickTap(field);
        ready = WaitUntil(focused, attempt < 2 ? 5000 : ms, 25);
    }
    if (!ready)
        return false;
    PostMessageW(edit, EM_SETSEL, 0, -1);
    PostMessageW(edit, WM_CHAR, VK_BACK, 1);
    for (const wchar_t c : text)
        PostMessageW(edit, WM_CHAR, c, 1);
    return WaitUntil(
        [&] {
            DWORD_PTR length = 0;
            return SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 2000, &length) &&
                   length == text.size();
        },
        ms, 25);
}

// The visible top-level windows of a process, in handle order.
inline std::vector<HWND> VisibleWindows(DWORD processId)
{
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process && IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    std::sort(search.found.begin(), search.found.end());
    return search.found;
}

inline int VisibleWindowCount(DWORD processId) { return static_cast<int>(VisibleWindows(processId).size()); }

// Waits until the process shows more visible top-level windows than `shownBefore` (a dialog,
// a message box or a pop-up has come); false when none came within `ms`.
inline bool WaitForAnotherWindow(DWORD processId, int shownBefore, DWORD ms = 20000)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (VisibleWindowCount(processId) <= shownBefore) {
        if (GetTickCount64() > end)
            return false;
        Sleep(100);
    }
    return true;
}

// Waits for a busy pop-up of the program to come and, after its success picture, to go.
// False when none came, or when it was still up 60 s later (the user would be stuck).
inline bool WaitForBusyPopup(DWORD processId, int windowsWithout)
{
    if (!WaitForAnotherWindow(processId, windowsWithout))
        return false;
    if (!WaitUntil([&] { return VisibleWindowCount(processId) <= windowsWithout; }, 60000))
        return false;
    Sleep(500);
    return true;
}

inline HWND WaitForMainWindow(const wchar_t* className, DWORD processId, DWORD ms)
{
    return WaitForVisibleWindow(className, processId, ms);
}

// The sample photographs of the host (tools/sample-photos.sh lists them), at most `count`.
inline std::vector<std::string> HostPhotos(int count)
{
    const UnixToolResult samples =
        RunUnixTool("find /usr/share/wallpapers -path '*/contents/images/*' -name '*.jpg' -size +100k 2>/dev/null | "
                    "grep -E '/(BytheWater|ColdRipple|ColorfulCups|DarkestHour|EveningGlow|FallenLeaf|Kite|Path)/' | "
                    "sort | head -n " +
                    std::to_string(count));
    std::vector<std::string> photos;
    for (size_t start = 0; start < samples.output.size();) {
        const size_t end = samples.output.find('\n', start);
        const std::string line = samples.output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line[0] == '/')
            photos.push_back(line);
        start = end == std::string::npos ? samples.output.size() : end + 1;
    }
    return photos;
}

// A photo file: a copy of a host photograph when one is given, else a drawn 640 x 480 picture.
inline bool MakePhoto(const std::wstring& path, const std::string& hostPhoto, int index)
{
    if (!hostPhoto.empty())
        return RunUnixTool("cp '" + hostPhoto + "' '" + HostPath(path) + "'", 20000).status == 0;
    const BitmapPtr drawn = MakeTestBitmap(640, 480, PixelFormat32bppARGB, [index](int x, int y) {
        // Stripes of a width of their own per photo, so that every photo and every zoom differs.
        const bool stripe = ((x + y) / (12 + 9 * index)) % 2 == 0;
        return static_cast<Gdiplus::ARGB>(0xFF000000u | ((x * 255 / 640) << 16) | ((y * 255 / 480) << 8) |
                                          (stripe ? 0xE0u : (index * 37 & 0x7F)));
    });
    CLSID jpeg{};
    return GetEncoderClsid(L"image/jpeg", &jpeg) >= 0 &&
           gp::GdipSaveImageToFile(drawn.get(), path.c_str(), &jpeg, nullptr) == Gdiplus::Ok;
}

constexpr wchar_t SettingsKeyPath[] = L"Software\\TAVO\\Pictova";

// A test that drives the built program on the display: failed without the tools (a driven
// test that did not run is no pass); the program's settings start empty, and the test
// program's own 3-D window keeps out of the way.
class DrivenProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = MissingDisplayTools();
        if (!missing.empty())
            GTEST_FAIL() << missing;
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath);
        if (RenderWindow)
            ShowWindow(RenderWindow, SW_HIDE);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath);
        if (RenderWindow)
            ShowWindow(RenderWindow, SW_SHOW);
    }
};

}  // namespace screen_driver
