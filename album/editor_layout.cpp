/*
 * Turns style rectangles, page numbers and titles into the positions, pictures and paths the
 * editor works with; nothing is kept between calls. Slot rectangles go through SlotOn, which
 * places each one twice, once in the window and once in the page area. For a page turn,
 * PageTurnPictures and NeighbourPage say what is on show, and PageAfterTurn says where the book
 * ends up. AlbumPathForTitle cleans a title with FileNameFromTitle and then checks the complete
 * path.
 */
#include "album/editor_layout.h"

#include <algorithm>

#include "foundation/path_helpers.h"

namespace {

constexpr wchar_t AlbumExtension[] = L".album";

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The edit icon sits in the slot's top right corner.
RECT IconAt(const RECT& slot, SIZE icon)
{
    return RECT{slot.right - icon.cx, slot.top, slot.right, slot.top + icon.cy};
}

// A slot whose rectangle lies at `place` on a page whose origin in the spread is `page`.
EditorSlot SlotOn(const RECT& place, POINT page, bool hasPhoto, SIZE icon)
{
    using namespace EditorLayout;
    // `place` counts from its page and `page` from the spread, so the two results differ only by
    // the spread's own corner. With place.left 10, page.x 300 and Spread.left 40, window.left is
    // 350.
    EditorSlot slot;
    slot.window = Moved(place, page.x + Spread.left, page.y + Spread.top);
    slot.inArea = Moved(place, page.x + SpreadInArea.left, page.y + SpreadInArea.top);
    slot.hasPhoto = hasPhoto;
    slot.iconWindow = IconAt(slot.window, icon);
    slot.iconInArea = IconAt(slot.inArea, icon);
    return slot;
}

bool SlotHasPhoto(const AlbumSide* side, int index) { return side && HasPhoto(side->slots[index]); }

// The cover's origin in the spread: the right half of the closed book.
constexpr POINT CoverOrigin{EditorLayout::CoverLeft - EditorLayout::Spread.left, 0};

}  // namespace

std::array<EditorSlot, 8> LayoutSpreadSlots(const AlbumTemplate& style, const AlbumSide* left, const AlbumSide* right,
                                            SIZE editIcon)
{
    using namespace EditorLayout;
    std::array<EditorSlot, 8> slots;
    const POINT leftOrigin{LeftPage.left, LeftPage.top};
    const POINT rightOrigin{RightPage.left, RightPage.top};
    for (int i = 0; i < AlbumSlotCount; ++i) {
        slots[i] = SlotOn(style.leftSlots[i], leftOrigin, SlotHasPhoto(left, i), editIcon);
        slots[i + 4] = SlotOn(style.rightSlots[i], rightOrigin, SlotHasPhoto(right, i), editIcon);
    }
    return slots;
}

std::array<EditorSlot, 8> LayoutCoverSlots(const AlbumCoverStyle& style, const AlbumSide* cover, SIZE editIcon)
{
    std::array<EditorSlot, 8> slots;
    // The order fixes the slot numbers: the photo becomes slot 4 and the right page rectangle slot
    // 7. SlotOn adds back the Spread.left that CoverOrigin has subtracted, so the window
    // rectangles count from CoverLeft.
    const RECT places[] = {style.photoRect, style.titleSlot, style.leftPageRect, style.rightPageRect};
    for (int i = 0; i < 4; ++i)
        slots[i + 4] = SlotOn(places[i], CoverOrigin, i == 0 && SlotHasPhoto(cover, 0), editIcon);
    return slots;
}

CoverTitleLayout LayoutCoverTitle(const RECT& styleTitleRect, int keyboardIconWidth)
{
    using namespace EditorLayout;
    CoverTitleLayout layout;
    layout.titleWindow = Moved(styleTitleRect, CoverLeft, Spread.top);
    layout.titleInArea = Moved(styleTitleRect, CoverLeft - PageArea.left, Spread.top - PageArea.top);
    const auto keyboard = [&](const RECT& title) {
        return RECT{title.right - keyboardIconWidth, title.top, title.right, title.bottom};
    };
    layout.keyboardWindow = keyboard(layout.titleWindow);
    layout.keyboardInArea = keyboard(layout.titleInArea);
    return layout;
}

RECT CoverTitleTextBox(const RECT& styleTitleRect, int keyboardIconWidth, int lineHeight)
{
    RECT box = styleTitleRect;
    // An icon wider than the title leaves a box of no width instead of one whose right edge lies
    // before its left.
    box.right = std::max(box.left, box.right - std::max(keyboardIconWidth, 0));
    const LONG missing = lineHeight - (box.bottom - box.top);
    if (missing > 0) {
        // Half of the lacking height goes above, the rest below: a box from 100 to 120 with a line
        // of 31 lacks 11 and becomes 95 to 126.
        box.top -= missing / 2;
        box.bottom = box.top + lineHeight;
    }
    return box;
}

TurnPictures PageTurnPictures(bool coverMode, bool backward)
{
    using P = TurnPicture;
    if (coverMode)
        return backward ? TurnPictures{P::OpenCoverLeft, P::OpenCoverRight, P::HelpPage, P::Cover}
                        : TurnPictures{P::HelpPage, P::Cover, P::OpenCoverLeft, P::OpenCoverRight};
    return TurnPictures{P::CurrentLeft, P::CurrentRight, P::NeighbourLeft, P::NeighbourRight};
}

int NeighbourPage(int current, bool backward, int pageCount)
{
    // Page 0 is the cover, so going back from page 1 gives -1, just as going forward from the last
    // page does.
    const int page = backward ? current - 1 : current + 1;
    return page >= 1 && page < pageCount ? page : -1;
}

TurnOutcome PageAfterTurn(int current, bool turned, bool backward, int pageCount)
{
    int page = current;
    // A forward turn may land one past the last index: from page 4 of 5 it gives 5 with appendPage
    // set, and that index holds a page only after the caller has added one. Without a completed
    // turn the page stays and nothing is appended.
    if (turned)
        page = backward ? std::max(current - 1, 0) : std::min(current + 1, pageCount);
    TurnOutcome outcome;
    outcome.page = page;
    outcome.appendPage = turned && !backward && page >= pageCount;
    outcome.targetSlot = page == 0 ? 4 : 0;
    return outcome;
}

std::wstring FileNameFromTitle(const std::wstring& title)
{
    std::wstring name = title;
    std::replace_if(name.begin(), name.end(), IsRefusedFileNameChar, L'_');
    // Trimming comes before the device check, so "CON. " is checked as "CON" and becomes "CON_",
    // while "nul.txt" becomes "nul_.txt". A title of only dots and spaces ends up empty.
    const size_t last = name.find_last_not_of(L". ");
    name.erase(last == std::wstring::npos ? 0 : last + 1);
    // A device is named by what comes before the first dot: the mark goes there.
    if (!name.empty() && CheckFileName(name) == FileNameProblem::ReservedName)
        name.insert(std::min(name.find(L'.'), name.size()), 1, L'_');
    return name;
}

TitlePath AlbumPathForTitle(const std::wstring& currentPath, const std::wstring& title,
                            const std::wstring& fallbackName)
{
    const size_t slash = currentPath.find_last_of(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : currentPath.substr(0, slash + 1);
    std::wstring name = FileNameFromTitle(title);
    if (name.empty())
        name = FileNameFromTitle(fallbackName);
    const FileNameProblem problem = CheckFileName(name, folder, AlbumExtension);
    if (problem != FileNameProblem::None)
        return TitlePath{currentPath, problem};
    return TitlePath{folder + name + AlbumExtension, FileNameProblem::None};
}

bool SameAlbumPath(const std::wstring& a, const std::wstring& b)
{
    // Only the text is compared: a relative and a full path to one file count as different, and so
    // does a failed comparison, which returns 0.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

RECT HelpTitleBand(int iconHeight, int cardWidth, int cardHeight)
{
    const int h = std::max(iconHeight, 1);
    // Integer division: a card 410 high with h = 20 gives (20 - 7) / 2 = 6, so the band runs from
    // 100 to 200. With tall icons the minimum of 1 keeps the band from starting above the card.
    const int n = std::max((cardHeight / h - 7) / 2, 1);
    return RECT{0, (n - 1) * h, cardWidth, (n - 1) * h + 5 * h};
}
