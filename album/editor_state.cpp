#include "album/editor_state.h"

AlbumEditorState AlbumEditor;

namespace {

// A list's timer also runs for one tick after each layout with nothing to move; only a page
// or removal slide keeps the editor busy.
bool IsListSliding(const CThumbList* list)
{
    return list && list->animating &&
           (list->pageOffsetX != 0 || list->pageOffsetY != 0 || list->removingActive != 0);
}

}  // namespace

void ResetAlbumEditorState() { AlbumEditor = AlbumEditorState(); }

CPageTurn* ActivePageTurn()
{
    return AlbumEditor.coverMode ? AlbumEditor.coverTurn.get() : AlbumEditor.spreadTurn.get();
}

bool IsAlbumEditorIdle()
{
    const AlbumEditorState& e = AlbumEditor;
    if (e.pageDrag || e.turnAnimating || e.dropAnimating || e.addButton.frame != 0)
        return false;
    return !IsListSliding(e.styleList.get()) && !IsListSliding(e.photoStrip.get()) &&
           !IsListSliding(e.pageList.get());
}

bool PrimaryButtonDown()
{
    const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}
