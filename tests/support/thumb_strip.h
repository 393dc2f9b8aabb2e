// The album editor's photo strip as a thumbnail grid list with the program's skin (the skin
// images come from InstanceHandle), for the tests and the benchmark that show or time one.
#pragma once

#include <windows.h>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/thumb_list.h"

// The strip's window is 824 x 92; six 120 x 89 cells to a page with a 75 x 75 thumbnail box.
constexpr RECT PhotoStripPlace{100, 508, 924, 600};

// Sets the list up as the strip does; false when a skin image is missing.
inline bool SetUpSkinnedPhotoStrip(CThumbList& strip, HWND owner)
{
    strip.Init(owner);
    strip.rightToLeft = RightToLeft;
    strip.SetLabelFont(14, 0xFFFFFFFF);
    strip.listRect = RECT{0, 0, 824, 92};
    strip.viewRect = RECT{40, 0, 760, 92};
    strip.firstCellRect = RECT{40, 1, 160, 90};
    strip.itemShadow = LoadImageResourceOrFile(L"Album_Bottom_Shadow.png", InstanceHandle);
    const bool images = strip.SetBackground(L"bg_bt_1024_92.png") &&
                        strip.SetForwardArrow(L"icon_back.png", L"icon_back.png", nullptr) &&
                        strip.SetBackwardArrow(L"icon_next.png", L"icon_next.png", nullptr) &&
                        strip.SetFocusImages(L"Album_Bottom_Focus.png", nullptr) && strip.SetFileNameImage() &&
                        strip.SetEdgeShadows(L"Album_File_Shadow_L.png", L"Album_File_Shadow_R.png") &&
                        strip.SetDeleteIcon(75, 0) && strip.itemShadow;
    strip.thumbOffsetX = 22;
    strip.thumbOffsetY = 7;
    strip.thumbWidth = strip.thumbHeight = 75;
    strip.labelOffsetY = 50;
    strip.labelHeight = 32;
    strip.labelsShown = 1;
    strip.animTimerId = 104;
    strip.animInterval = 50;
    strip.clickMessage = 2136;
    strip.loadedMessage = 2142;
    strip.dragStartMessage = 2137;
    return images && strip.SetGrid(6, 1);
}
