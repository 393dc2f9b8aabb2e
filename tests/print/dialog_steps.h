// Script steps of the print and export dialog tests: a finger on a control, a switch moved, a
// pause for queued presses, and a screenshot of the display for review.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "skin_test_support.h"
#include "support/dialog_script.h"
#include "support/unix_tool.h"

namespace dialog_steps {

// A finger on a control: down, then up, both queued.
inline void Press(HWND dialog, int id)
{
    const HWND button = GetDlgItem(dialog, id);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
}

// A slide switch moved to an item, as the switch reports it.
inline void Slide(HWND dialog, int id, int item) { SendMessageW(dialog, WM_COMMAND, id, item); }

inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
inline bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// Waits for queued presses to be handled, then gives the display a moment.
inline DialogStep Settle(int ticks)
{
    auto left = std::make_shared<int>(ticks);
    return [left](HWND) { return --*left <= 0; };
}

// The display as it shows, into build\screenshots\<name>.png.
inline DialogStep Shot(const wchar_t* name)
{
    return [name](HWND dialog) {
        if (!dialog)
            return false;
        UpdateWindow(dialog);
        const UnixToolResult shot =
            RunUnixTool("import -window root '" + HostPath(ScreenshotPath(name)) + "'", 20000);
        EXPECT_EQ(shot.status, 0) << shot.output;
        return true;
    };
}

}  // namespace dialog_steps
