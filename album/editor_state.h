// The album editor's state: one object, AlbumEditor, that owns the open album, the current page,
// the two page turns, the windows around the page area and the three panels' lists, with what
// the editor's units draw, press and drag. A new editor starts from a fresh object
// (ResetAlbumEditorState); the units that draw the editor, take its input and run its panels
// read and change it here. Everything here runs on the GUI thread.
//
// There is one editor at a time. Who holds an album beside it (a book, a preview, an export)
// keeps its own CAlbum and chooses its own page there: nothing here is shared with it.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "album/album_document.h"
#include "album/editor_types.h"
#include "album/page_turn.h"
#include "album/panel_rules.h"
#include "foundation/dialog_kit.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/thumb_list.h"
#include "foundation/win_handles.h"

// What the shared procedure keeps of one panel window (editor_panel.h).
struct EditorPanelState {
    BitmapPtr buffer;   // the back buffer, the window's size
    BitmapPtr mask;     // its size is the part of the buffer drawn (null: the whole buffer)
    bool buttonDown = false;
};

// The add-photos button's pictures and its press animation (editor_buttons.h).
struct EditorAddButton {
    BitmapPtr background, separator;
    std::array<BitmapPtr, 5> frames;  // normal, the three press frames, pressed (unused)
    BitmapPtr buffer;
    int frame = 0;                    // the animation's frame, 1-3 while it plays (the editor is not idle then)
    bool animating = false;
};

// The delete-mode button's pictures.
struct EditorDeleteButton {
    BitmapPtr background, off, on;
    BitmapPtr buffer;
};

// A step of the editor's opening work waiting for its timer (editor_steps.h).
struct EditorWaitingStep {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct AlbumEditorState {
    HWND window = nullptr;               // the editor's window; null while the editor is closed
    std::unique_ptr<CAlbum> album;       // the open album, or null
    int currentPage = 0;                 // index of the page shown; 0 is the cover
    int lastPageStyle = 1;               // the page style appended pages get
    std::unique_ptr<CPageTurn> coverTurn;   // the closed book and every turn from or to the cover
    std::unique_ptr<CPageTurn> spreadTurn;  // every turn between inner pages
    bool coverMode = true;
    bool turnBackward = false;
    bool modified = false;
    bool hasFile = false;                // opened from a file or saved under a name
    std::wstring title;                  // as the title field shows it (at most 260 characters)
    int targetSlot = 4;                  // where a tapped or edited photo goes
    bool deleteMode = false;             // taps on the page list and the strip delete (editor_buttons.h)

    // The windows around the page area, null until made and once gone.
    HWND titleBarWindow = nullptr;
    HWND pageListWindow = nullptr;
    HWND stylePanelWindow = nullptr;
    HWND photoStripWindow = nullptr;
    HWND addButtonWindow = nullptr;
    HWND deleteButtonWindow = nullptr;

    // The three panels' lists (null while their panel is not up) and what their windows keep.
    std::unique_ptr<CThumbList> pageList;    // one item per album page, the cover first
    std::unique_ptr<CThumbList> styleList;   // the cover or the page styles
    std::unique_ptr<CThumbList> photoStrip;  // the basket's photos
    EditorPanelState pageListPanel, stylePanel, photoStripPanel;
    WPARAM pageListBuild = 0;            // each build of the page list counts up: an older one's fill stops
    StyleListMode stylesListed = StyleListMode::None;
    EditorAddButton addButton;
    EditorDeleteButton deleteButton;
    std::vector<EditorWaitingStep> waitingSteps;  // at most one a window

    // Press flags. The press of the View button, the keyboard icon or an edit icon is
    // buttonPress; viewPressed, keyboardPressed and pressedEditIcon show it to the drawing.
    PressTracker buttonPress;
    int pressedEditIcon = -1;
    bool pressActive = false;
    bool viewPressed = false;
    bool keyboardPressed = false;
    bool pageDrag = false;
    bool turnAnimating = false;
    bool dropAnimating = false;
    UINT_PTR watchdogTimer = 0;

    std::array<EditorSlot, 8> slots;
    RECT titleWindow{};                  // the cover's title
    RECT titleInArea{};
    RECT keyboardWindow{};               // the keyboard icon at the title's right end
    RECT keyboardInArea{};
    HWND titleField = nullptr;           // the EDIT control over the title (MakeTitleField)
    UniqueBrush titleFieldBrush;
    UniqueFont titleFieldFont;

    EditorDragSource dragSource;

    // The drag and the drop animation (window coordinates; the editor sits at 0, 0).
    POINT pressPoint{};                  // screen position where the drag started
    POINT dragOffset{};                  // drag image rectangle's origin minus the press point
    POINT dragLastPoint{};               // screen position where the drag image last moved
    RECT currentRect{};
    RECT targetRect{};
    int stepTop = 0, stepBottom = 0, stepLeft = 0, stepRight = 0;
    POINT dropPoint{-1, -1};
    BitmapPtr dragImage;                 // shown by the drag image window until it closes
    HWND dragImageWindow = nullptr;
    BitmapPtr flyingImage;               // moved by the drop animation; a photo's goes to the album

    // Pictures.
    BitmapPtr backBuffer;                // 736 x 410 ARGB: the page area
    BitmapPtr secondBuffer;              // the same size, for drop animation frames (made by the first)
    BitmapPtr helpPage;
    BitmapPtr viewButton, viewButtonPressed, keyboardIcon, keyboardIconPressed, blankLeft, blankRight, editIcon,
        editIconPressed;
    GpBitmap* panelBackground = nullptr;  // the program's one (SharedSkinImage), only read
    HCURSOR bookCursor = nullptr;
};

extern AlbumEditorState AlbumEditor;

// A fresh editor: everything as before the first open.
void ResetAlbumEditorState();
// The page turn the book shows now: the cover's in cover mode, else the spread's (null before
// they are made).
CPageTurn* ActivePageTurn();
// No drag, turn, drop, add-button animation or list slide under way.
bool IsAlbumEditorIdle();
// The primary mouse button (the right one when they are swapped) is down now.
bool PrimaryButtonDown();
