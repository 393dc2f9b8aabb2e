// The album editor's rules that need no window: where the slots, their edit icons and the
// cover's title lie in the editor, which pictures a page turn shows and reveals, where the
// book goes after a turn, and the file name a never-saved album takes from its title.
// Pure functions; the editor (album_editor.cpp, editor_drawing.cpp) applies them.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "album/album_document.h"
#include "album/editor_types.h"
#include "foundation/file_name_rules.h"

// The slots of an inner page: slots 0-3 from the style's left rectangles on the left page,
// 4-7 from its right rectangles on the right page; a slot has a photo when its side's slot does.
std::array<EditorSlot, 8> LayoutSpreadSlots(const AlbumTemplate& style, const AlbumSide* left,
                                            const AlbumSide* right, SIZE editIcon);
// The slots of the closed book: 0-3 empty; 4-7 the cover style's photo rectangle, title slot,
// left and right page rectangles on the cover; only the photo (4) can have a photo.
std::array<EditorSlot, 8> LayoutCoverSlots(const AlbumCoverStyle& style, const AlbumSide* cover, SIZE editIcon);

// The cover's title and, at its right end, the keyboard icon, in both coordinate systems.
struct CoverTitleLayout {
    RECT titleWindow;
    RECT titleInArea;
    RECT keyboardWindow;
    RECT keyboardInArea;
};
CoverTitleLayout LayoutCoverTitle(const RECT& styleTitleRect, int keyboardIconWidth);
// The keyboard icon the editor shows at the right end of the cover's title.
constexpr wchar_t CoverTitleIconName[] = L"Album_keyboard_03.png";
// Where the cover's title text goes, in the cover's pixels: the style's title rectangle less the
// keyboard icon at its right end, so that the title never runs under the icon, and grown about
// its middle to one line of the title's font (descenders included) when it is lower than that.
// Every picture of the cover uses it, so the saved preview shows the title as the editor does.
RECT CoverTitleTextBox(const RECT& styleTitleRect, int keyboardIconWidth, int lineHeight);

// The pictures of a page turn: what the book shows and what a turn reveals.
enum class TurnPicture {
    HelpPage,        // the help card left of the closed book
    Cover,           // the cover as the closed book shows it
    OpenCoverLeft,   // page 1 (or the empty spread) cut in halves
    OpenCoverRight,
    CurrentLeft,     // the current page's sides
    CurrentRight,
    NeighbourLeft,   // the page the turn goes to (next or previous), else a blank page
    NeighbourRight,
};
struct TurnPictures {
    TurnPicture shownLeft;
    TurnPicture shownRight;
    TurnPicture nextLeft;
    TurnPicture nextRight;
};
TurnPictures PageTurnPictures(bool coverMode, bool backward);
// The page a neighbour picture comes from, or -1 for a blank page (none, or the cover).
int NeighbourPage(int current, bool backward, int pageCount);

// Where the book is after a turn ended.
struct TurnOutcome {
    int page;          // the current page from now on
    bool appendPage;   // the user turned past the last page: an empty page is added
    int targetSlot;    // 4 on the cover, else 0
};
TurnOutcome PageAfterTurn(int current, bool turned, bool backward, int pageCount);

// The path a never-saved album takes from its title: its folder with the title made a safe
// file name and ".album". The problem is TooLong when that path is longer than paths may be
// (the path is then unchanged); a title with no usable character takes the fallback name.
struct TitlePath {
    std::wstring path;
    FileNameProblem problem;
};
TitlePath AlbumPathForTitle(const std::wstring& currentPath, const std::wstring& title,
                            const std::wstring& fallbackName);
// The title as a file name: the characters file names refuse become "_", trailing dots and
// spaces go, a device name gets "_" before its first dot; empty when nothing is left.
std::wstring FileNameFromTitle(const std::wstring& title);

// Whether two paths name the same album file (case ignored, as Windows does).
bool SameAlbumPath(const std::wstring& a, const std::wstring& b);

// The help card's title band: it starts at (n - 1) x h and is 5 x h high, n = (410 / h - 7) / 2,
// for the taller of the two help icons' heights h.
RECT HelpTitleBand(int iconHeight, int cardWidth, int cardHeight);
