// The pictures of the 3-D screens' sub-menus (the slideshow's delay and effect menus, the album
// book's delay menu): a skin image with one entry highlighted and every entry's label written
// into its place. GUI thread only.
#pragma once

#include <windows.h>

#include "foundation/gdiplus_handles.h"

// An entry's place in the sub-menu image's own pixels and the text of its label.
struct SubmenuEntry {
    RECT rect;
    UINT textId;
};

// The delay menu ("slideshowsubmenu1.png"): 1 s, 3 s, 5 s and 10 s, and their delays.
constexpr int DelayEntryCount = 4;
extern const SubmenuEntry DelayMenuEntries[DelayEntryCount];
extern const DWORD DelayMenuMs[DelayEntryCount];
constexpr float DelayMenuTextSize = 24.0f;

// The background with "submenu_itempress.png" fitted into the selected entry (none when the
// selection is outside the entries) and the labels fitted into their places in the skin font,
// the selected one highlighted. Null when a skin image is missing.
BitmapPtr BuildSubmenuImage(const wchar_t* background, const SubmenuEntry* entries, int count, int selection,
                            float size);
