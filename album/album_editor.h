// The album editor: the window in which the user builds an album. It owns the one open CAlbum,
// the current page and the two page turns, draws the book into its page area and hosts the
// child windows around it (title bar, page list, style panel, photo strip and the two buttons).
//
// There is one editor at a time; its state is AlbumEditor, shared with the units that draw it
// (editor_drawing), take its input (editor_input) and the panels around it. Everything here
// runs on the GUI thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "album/album_document.h"
#include "album/editor_types.h"
#include "album/page_turn.h"
#include "foundation/dialog_kit.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"

class CThumbList;

// The editor's window; null while the editor is closed.
extern HWND AlbumEditorWindow;

struct AlbumEditorState {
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

// Opens the editor on an album file (empty: a new album), or shows the running one and loads
// another album into it; the editor window, or null when it could not open.
HWND CreateAlbumEditor(const std::wstring& path);
// Loads an album (empty: a new one) into the running editor.
void ReopenAlbumInEditor(const std::wstring& path);
// Recomputes the slot layout of the current page.
void LayoutPageSlots();
// Fills the active page turn's pictures: 0 all four, 1-4 shown left, shown right, next left,
// next right. Returns the active page turn.
CPageTurn* SetupPageTurnImages(int kind);
// After a turn: move to the new page (turned) or stay.
void OnPageTurnDone(bool turned);
// No drag, turn, drop, add-button animation or list slide under way.
bool IsAlbumEditorIdle();
// The title field, hidden until the title is edited: made by the open's last step, or by the
// first edit when that comes sooner; null while the editor is closed or when it cannot be made.
HWND MakeTitleField();
// A press outside the title field while it is open on the cover: hide the keyboard and the
// field; an empty field gets the default title.
void EndCoverTitleEdit();
// The editor's dialog procedure (template DialogAlbumEditor).
INT_PTR CALLBACK AlbumEditorDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What the main window's commands ask of the album maker; save-as, export and printing are
// left to their own units.
void AlbumSaveAs();                                  // the save-as screen chose a file name
void ExportPagesToJpeg();                            // ... a JPEG export target
void ExportPagesToPdf();                             // ... a PDF file
void PrintImageFile(const std::wstring& path, HWND owner);
// Back from the album photo picker: drop vanished photos, refill the strip, leave delete mode.
void RefreshAfterPhotoPicker();
