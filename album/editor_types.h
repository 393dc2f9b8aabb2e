// The album editor's plain types: where the page area, the book and its pages lie in the editor
// window, the slots of the page shown, and where a drag or a tap on a panel came from. No window
// code: the editor's window-free rules (editor_layout.h, editor_drops.h) stand on this alone.
#pragma once

#include <windows.h>

#include <cstdint>

class CThumbList;

// Layout of the editor window (window coordinates unless said otherwise).
namespace EditorLayout {
constexpr RECT PageArea{144, 98, 880, 508};   // drawn from the back buffer (736 x 410)
constexpr int PageAreaWidth = 736;
constexpr int PageAreaHeight = 410;
constexpr RECT Spread{183, 98, 845, 508};     // the book; both page turns cover it
constexpr RECT SpreadInArea{39, 0, 701, 410};
constexpr RECT LeftPage{30, 20, 331, 395};    // inside the spread
constexpr RECT RightPage{331, 20, 631, 395};
constexpr int CoverLeft = 514;                // the closed book's cover starts here (x)
constexpr RECT TopBand{0, 0, 736, 40};        // page-area coordinates
constexpr RECT ViewButton{825, 98, 865, 136};
constexpr RECT ViewButtonInArea{681, 0, 721, 38};
constexpr RECT MoveArea{215, 98, 880, 490};   // a move outside ends a press
}  // namespace EditorLayout

// Where a drag or a tap on a panel came from.
enum class DragSourceKind : int { None = 0, PageList = 1, Photo = 2, Style = 3 };

struct EditorDragSource {
    DragSourceKind kind = DragSourceKind::None;
    uint64_t itemId = 0;       // the item of `list` (CThumbList::ItemById); 0: none
    int index = -1;            // the item's index when the drag or tap started
    CThumbList* list = nullptr;
};

// One slot of the current page's layout: slots 0-3 the left side's, 4-7 the right side's
// (4 the cover photo on the cover page; 5-7 there hold the title and the cover's pages).
struct EditorSlot {
    RECT window{};       // in window coordinates
    RECT inArea{};       // in page-area coordinates
    bool hasPhoto = false;
    RECT iconWindow{};   // the edit icon, top right of the slot
    RECT iconInArea{};
};
