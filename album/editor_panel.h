// What the album editor's three list panels share (the photo strip, the page list and the
// style panel): a child dialog of the editor around a CThumbList, drawn from a back buffer,
// with a button-down flag and a poll timer that ends a press whose release was missed, taps
// and drag starts handed to the editor through its drag source. Each panel describes itself
// in an EditorPanelKind (its list's skin, its place, its hooks) and hands its dialog
// procedure to RunEditorPanelProc. GUI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <utility>

#include "album/editor_state.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/guarded_call.h"

// Where a list draws each thumbnail in its cell, and the band of its label under it.
struct ListThumbBox {
    int left, top, width, height;
};
struct ListLabelBand {
    int inset, top, height;
    bool shown;
};

// A panel list's skin and geometry (list coordinates are the panel window's).
struct PanelListSkin {
    RECT listRect;
    RECT viewRect;
    RECT firstCellRect;
    const wchar_t* background;
    const wchar_t* forwardArrow[3];   // normal, pressed, disabled (the last two may be null)
    const wchar_t* backwardArrow[3];
    const wchar_t* focusImage;        // null: set later by the panel
    const wchar_t* firstItemFocusImage;
    const wchar_t* leadingShadow;
    const wchar_t* trailingShadow;
    const wchar_t* itemShadow;        // may be null
    POINT deleteIcon;                 // in each cell; x < 0: none
    ListThumbBox thumbBox;
    ListLabelBand labelBand;
    int vertical;
    int columns;
    int rows;
    UINT_PTR animTimerId;
    UINT clickMessage;
    UINT loadedMessage;
    UINT dragStartMessage;
};

struct EditorPanelKind {
    const wchar_t* name;              // the dialog procedure's, for reports
    DragSourceKind dragKind;
    // The panel's window, list and what the procedure keeps of it, in AlbumEditor.
    HWND AlbumEditorState::*window;
    std::unique_ptr<CThumbList> AlbumEditorState::*list;
    EditorPanelState AlbumEditorState::*state;
    const PanelListSkin* skin;
    RECT place;                       // in the editor window
    const wchar_t* maskImage;         // null: none
    UINT_PTR pollTimerId;
    // WM_INITDIALOG after the list was made: fills it; false closes the panel.
    bool (*fill)(HWND window);
    // Null: presses are taken; else false while the panel takes none.
    bool (*takesPresses)();
    // Drawn over the list in the buffer before it is shown (null: nothing).
    void (*paintOver)(GpBitmap* buffer, const RECT& shown);
    // The panel's own messages; true when handled (null: none).
    bool (*ownMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// Sets the list's thumbnail box and label band.
void SetPanelThumbBox(CThumbList& list, const ListThumbBox& thumbBox, const ListLabelBand& labelBand);
// Selects the list's item at the index (none: no item is selected) and scrolls to it.
void SelectAndShow(CThumbList* list, int index);
// Deletes the panel's list, if any, and makes a new one for the window set up with the skin;
// false when an image is missing (the list is then gone).
bool RebuildPanelList(const EditorPanelKind& kind, HWND window);
// The panel's dialog procedure: the shared messages, then the panel's own; nothing escapes.
INT_PTR RunEditorPanelProc(const EditorPanelKind& kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the handler of one of the editor's child dialogs; when it throws, a child that was being
// set up closes itself as when an image is missing.
template <typename Handler>
INT_PTR RunEditorChildProc(const wchar_t* name, HWND window, UINT message, Handler&& handler)
{
    const auto fallback = [window, message] {
        if (message == WM_INITDIALOG)
            SendMessageW(window, WM_CLOSE, 0, 0);
        return INT_PTR{FALSE};
    };
    return GuardedCall(name, fallback, std::forward<Handler>(handler));
}
