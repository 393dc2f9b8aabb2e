#include "album/page_list_panel.h"

#include "album/editor_panel.h"
#include "album/editor_state.h"
#include "album/editor_steps.h"
#include "album/page_list_items.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

// Each 144 x 120 cell: the page's thumbnail and under it its label on the label strip (121 x 27),
// the two together inside the selection frame (its line runs 3 to 6 pixels in from the cell's
// edges) with 6 pixels to spare above and below.
const PanelListSkin PageListSkin = {
    RECT{0, 0, 144, 410}, RECT{0, 30, 144, 410}, RECT{0, 30, 144, 150}, L"Album_bg_panel_03.png",
    {L"arrowhead_down.png", L"arrowhead_down.png", L"arrowhead_down_disable.png"},
    {L"arrowhead_up.png", L"arrowhead_up.png", L"arrowhead_up_disable.png"},
    L"cover_press_03.png", L"cover_press_02.png", L"color_mask_03_upside.png", L"color_mask_03_downside_page.png",
    nullptr, POINT{106, 0}, ListThumbBox{12, 12, 121, 69}, ListLabelBand{0, 69, 27, true},
    1, 1, 3, PageListAnimTimerId, MessageEditorItemTapped, 0, 0};

// Items start blank and get their pictures in page order, one a step from the message loop, so
// that the editor's first spread does not wait for them and a long album opens as quickly as a
// short one. Each build counts up AlbumEditor.pageListBuild: the fill messages of an older one stop.

// One item per page of the open album, the cover first.
bool AddPageItems(HWND window)
{
    CAlbum* album = AlbumEditor.album.get();
    CThumbList* list = AlbumEditor.pageList.get();
    if (!album || !list)
        return true;
    ++AlbumEditor.pageListBuild;
    const std::wstring cover = LoadText(TextCover);
    const std::wstring page = LoadText(TextPage);
    const int count = album->GetPageCount();
    const BitmapPtr blank = CreateFilledBitmap(list->thumbWidth, list->thumbHeight, 0xFFFFFFFF);
    for (int i = 0; i < count; ++i)
        AddPageListItem(blank.get(), (i == 0 ? cover : page).c_str(), i > 0);
    if (count > 0 && window)
        PostEditorStep(window, MessagePageListFill, AlbumEditor.pageListBuild, 0);
    SelectCurrentPageInList();
    return true;
}

// The next blank item gets its page's picture; the message goes on to the one after.
void FillPageListItem(HWND window, WPARAM build, int index)
{
    CAlbum* album = AlbumEditor.album.get();
    if (build != AlbumEditor.pageListBuild || !album || !AlbumEditor.pageList || index < 0 ||
        index >= album->GetPageCount())
        return;
    CThumbItem* item = PageListItem(index);
    const BitmapPtr picture = item ? album->RenderPageAt(index) : BitmapPtr();
    if (picture) {
        FitPageListItem(picture.get(), item);
        InvalidateRect(window, nullptr, FALSE);
    }
    PostEditorStep(window, MessagePageListFill, build, index + 1);
}

bool OnPageListMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MessageEditorDeletePage:
        if (AlbumEditor.window)
            PostMessageW(AlbumEditor.window, MessageEditorDeletePage, wParam, lParam);
        return true;
    case MessageEditorPageRemoved:
        if (AlbumEditor.window)
            SendMessageW(AlbumEditor.window, MessageEditorPageRemoved, 0, 0);
        return true;
    case MessagePageListFill:
        FillPageListItem(window, wParam, static_cast<int>(lParam));
        return true;
    case MessagePageListRebuild:
        InitPageList(window);
        InvalidateRect(window, nullptr, FALSE);
        return true;
    default:
        return false;
    }
}

// The page list: pages go, they are not dragged; in delete mode a tap asks to delete one.
const EditorPanelKind PageListKind = {
    L"PageListDlgProc", DragSourceKind::PageList, &AlbumEditorState::pageListWindow, &AlbumEditorState::pageList,
    &AlbumEditorState::pageListPanel, &PageListSkin, RECT{0, 98, 144, 508}, L"color_mask_03.png",
    PageListPollTimerId, AddPageItems, nullptr, nullptr, OnPageListMessage};

}  // namespace

int InitPageList(HWND window)
{
    AlbumEditor.pageListWindow = window;
    if (!RebuildPanelList(PageListKind, window))
        return 0;
    return AddPageItems(window) ? 1 : 0;
}

void SelectCurrentPageInList()
{
    const int page = AlbumEditor.currentPage;
    if (CAlbum* album = AlbumEditor.album.get())
        album->SelectPage(page);
    SelectAndShow(AlbumEditor.pageList.get(), page);
}

INT_PTR CALLBACK PageListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunEditorPanelProc(PageListKind, window, message, wParam, lParam);
}
