/*
 * Fills a thumbnail list with cover or page styles to suit the current page and keeps the style in
 * use selected. FillStylePanel refills only when StylePanelNeedsFill asks for it, judging by
 * AlbumEditor.stylesListed, which ShowStyles records after a successful fill. StylePanelKind gives
 * the shared panel procedure its window data and callbacks.
 */
#include "album/style_panel.h"

#include <array>
#include <memory>
#include <vector>

#include "album/basket_file.h"
#include "album/editor_panel.h"
#include "album/editor_state.h"
#include "album/panel_rules.h"
#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/ptr_containers.h"
#include "foundation/shell_state.h"

namespace {

// Style thumbnails are PNG resources of the program; every kind passes.
constexpr unsigned StyleFileMask = 2047;
// Black with alpha 0x7F, 127 of 255, so the styles still show at about half strength.
constexpr Gdiplus::ARGB DeleteModeVeil = 0x7F000000;

// The second rectangle is 360 high and the third 120, so three items fit. The thumbnail box and
// label band given here are replaced by ShowStyles with those of the styles being listed.
const PanelListSkin StylePanelSkin = {
    RECT{0, 0, 144, 410}, RECT{0, 30, 144, 390}, RECT{0, 30, 144, 150}, L"Album_bg_panel_03.png",
    {L"arrowhead_down.png", L"arrowhead_down.png", L"arrowhead_down_disable.png"},
    {L"arrowhead_up.png", L"arrowhead_up.png", L"arrowhead_up_disable.png"},
    nullptr, nullptr, L"color_mask_03_upside.png", L"color_mask_03_downside.png",
    nullptr, POINT{-1, 0}, ListThumbBox{0, 0, 144, 120}, ListLabelBand{0, 0, 0, true},
    1, 1, 3, StylePanelAnimTimerId, MessageEditorItemTapped, 0, MessageEditorItemDropped};

// How the panel shows each kind of style.
struct StyleListLook {
    const wchar_t* focusImage;
    ListThumbBox thumbBox;
    ListLabelBand labelBand;
};
// Covers get an upright box and pages a wide one. In the 144 wide item the cover box is centred:
// 32 + 80 + 32.
constexpr StyleListLook CoverStylesLook{L"cover_press_01.png", ListThumbBox{32, 12, 80, 100},
                                         ListLabelBand{0, 80, 20, true}};
constexpr StyleListLook PageStylesLook{L"cover_press_04.png", ListThumbBox{13, 21, 120, 80},
                                        ListLabelBand{0, 60, 20, true}};

// The style names as the list takes them: buffers of BasketPathChars units, owned here.
template <size_t N>
bool FillWithNames(CThumbList& list, const std::array<std::wstring, N>& names)
{
    // The list control is given raw pointers into these buffers, which are freed on return, so
    // Fill must have finished with them by then. Moving a buffer into the vector does not change
    // its address.
    std::vector<std::unique_ptr<wchar_t[]>> buffers;
    CPtrListCtrl pointers;
    for (const std::wstring& name : names) {
        std::unique_ptr<wchar_t[]> buffer(NewPathBuffer(name));
        if (!buffer)
            return false;
        if (pointers.AddData(buffer.get()) < 0)
            return false;
        buffers.push_back(std::move(buffer));
    }
    return list.Fill(&pointers, InstanceHandle, StyleFileMask) != 0;
}

bool ShowStyles(CThumbList& list, StyleListMode mode)
{
    const StyleListLook& look = mode == StyleListMode::Covers ? CoverStylesLook : PageStylesLook;
    if (!list.SetFocusImages(look.focusImage, nullptr))
        return false;
    SetPanelThumbBox(list, look.thumbBox, look.labelBand);
    // Without an album this counts as success, but no names are listed and stylesListed keeps its
    // value.
    if (!AlbumEditor.album)
        return true;
    const bool filled = mode == StyleListMode::Covers ? FillWithNames(list, CoverThumbNames)
                                                      : FillWithNames(list, PageStyleThumbNames);
    if (filled)
        AlbumEditor.stylesListed = mode;
    return filled;
}

bool FillNewStylePanel(HWND)
{
    // A new window's list starts without styles, so the mode remembered from an earlier window
    // must be forgotten or the unforced fill could be skipped.
    AlbumEditor.stylesListed = StyleListMode::None;
    return FillStylePanel(false) != 0;
}

bool TakesPresses() { return !AlbumEditor.deleteMode; }

void VeilInDeleteMode(GpBitmap* buffer, const RECT& shown)
{
    if (AlbumEditor.deleteMode)
        FillRectOnBitmap(buffer, DeleteModeVeil, shown);
}

// The style panel: styles are tapped or dragged onto the page; delete mode veils it.
const EditorPanelKind StylePanelKind = {
    L"StylePanelDlgProc", DragSourceKind::Style, &AlbumEditorState::stylePanelWindow, &AlbumEditorState::styleList,
    &AlbumEditorState::stylePanel,
    &StylePanelSkin, RECT{880, 98, 1024, 508}, L"color_mask_03.png", StylePanelPollTimerId,
    FillNewStylePanel, TakesPresses, VeilInDeleteMode, nullptr};

}  // namespace

void SelectCurrentStyleInPanel()
{
    CAlbum* album = AlbumEditor.album.get();
    if (!album)
        return;
    const int page = AlbumEditor.currentPage;
    // GetCurrentPage answers for the album's own selection, so that is first brought to the
    // editor's page. When there is no such page, template index 0 is used.
    album->SelectPage(page);
    const AlbumPage* current = album->GetCurrentPage();
    const int index = StyleItemIndex(page, album->coverStyle.id, current ? current->templateIndex : 0);
    SelectAndShow(AlbumEditor.styleList.get(), index);
}

int FillStylePanel(bool force)
{
    const int page = AlbumEditor.currentPage;
    // With the right styles already listed, only the selection moves; the thumbnails are not
    // loaded again.
    if (!StylePanelNeedsFill(force, AlbumEditor.stylesListed, page)) {
        SelectCurrentStyleInPanel();
        return 1;
    }
    // No list yet is no failure: FillNewStylePanel fills it when the panel is created.
    if (!AlbumEditor.styleList)
        return 1;
    if (!ShowStyles(*AlbumEditor.styleList, StyleModeForPage(page)))
        return 0;
    SelectCurrentStyleInPanel();
    if (AlbumEditor.stylePanelWindow)
        InvalidateRect(AlbumEditor.stylePanelWindow, nullptr, FALSE);
    return 1;
}

INT_PTR CALLBACK StylePanelDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunEditorPanelProc(StylePanelKind, window, message, wParam, lParam);
}
