// Where the upload picker's end-to-end tests touch the program: the main window, the title
// bar's tabs, the picker's cards, tray slots and OK.
#pragma once

#include <windows.h>

namespace picker_targets {

constexpr wchar_t MainWindowClass[] = L"TAVO_Q58_PICTOVA";

// The title bar's tabs, the same on every screen.
constexpr POINT ViewerTab{208, 22};
constexpr POINT AlbumTab{356, 22};
constexpr POINT UploadTab{505, 22};
// The picker's cards (two rows of four), the centres of the tray's slots, and OK.
constexpr POINT Card(int slot) { return POINT{150 + 243 * (slot % 4), 243 + 178 * (slot / 4)}; }
constexpr POINT TraySlotCentre(int k) { return POINT{87 + 94 * k, 557}; }
constexpr POINT Ok{941, 552};

}  // namespace picker_targets
