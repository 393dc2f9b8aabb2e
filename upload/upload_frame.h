// The frame every full-screen upload dialog shares: the title bar with the title line, the
// launcher switch and the minimise and close buttons, the panel and its shadow, the bottom bar
// with its three-piece buttons (a left cap, a middle stretched to 95 pixels, a right cap), the
// presses of the painted buttons (the release decides, strictly inside), and the painter that
// draws the dialog's whole picture for a pop-up above it.
//
// A dialog derives its state from UploadFrame, fills in its commands, subtitle and bottom-bar
// buttons, and opens it with OpenSkinDialog (modeless). The frame takes WM_INITDIALOG (pictures,
// back buffer, launcher buttons), WM_PAINT, the presses and its own commands; every message goes
// on to the dialog's own handler (ownHandle), which also hears the frame's commands it does not
// answer itself (close, the bottom-bar buttons). GUI thread only.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

#include "foundation/dialog_kit.h"
#include "foundation/dialog_parts.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/skin_dialog.h"

class CThumbList;

// ---- Three-piece buttons ----

// The buttons of the bottom bar and of the pop-ups: 155 x 70, a 30-pixel cap each side and a
// middle stretched to 95.
constexpr int ThreePieceCapWidth = 30;
constexpr int ThreePieceMiddleWidth = 95;
constexpr int ThreePieceWidth = 2 * ThreePieceCapWidth + ThreePieceMiddleWidth;
constexpr int ThreePieceHeight = 70;

// The pictures of the three pieces, normal and pressed ("bt_l.png", "bt_l_p.png" ...); the middle
// already widened to 95.
struct ThreePieceLooks {
    BitmapPtr left[2], middle[2], right[2];  // [0] normal, [1] pressed
};
// False at the first picture that does not load (those loaded so far stay).
bool LoadThreePieceLooks(HMODULE module, ThreePieceLooks& looks);

// Draws the button with its left edge at x and its top at top, pressed or normal; a missing
// piece is skipped.
void DrawThreePieceButton(GpGraphics* graphics, const ThreePieceLooks& looks, int x, int top, bool pressed);
// The caption of the button at x, top, centred on it in the skin face at size (starting left of
// it when wider), in the pressed colour while the button is pressed.
void DrawThreePieceCaption(GpGraphics* graphics, UINT text, float size, int x, int top, bool pressed);
// A piece stretched to width: drawn from the picture less its last column (its edge would blend
// with the transparent pixels beyond), height as it is, cut at the picture's edges.
void DrawStretchedPiece(GpGraphics* graphics, GpBitmap* piece, int x, int y, int width);

// ---- The frame ----

// The places of the title bar's buttons and the bottom bar.
constexpr RECT UploadMinimizeRect{868, 0, 938, 45};
constexpr RECT UploadCloseRect{938, 0, 1008, 45};
constexpr RECT UploadLauncherRect{805, 0, 861, 39};
constexpr int UploadBarTop = 530;
// The x of the bottom bar's button index of count (1: the right-most; 3: 543, 698, 853).
int UploadBarSlot(int count, int index);

// The frame's painted buttons, in the order a press examines them.
enum UploadFrameButton : int { FrameMinimize = 0, FrameClose = 1, FrameBarFirst = 2 };

struct UploadBarButton {
    int command;       // sent to the dialog itself on a release inside
    UINT caption;      // text number
    bool disabled = false;
    float smallCaptionSize = 0;  // the caption's size when it is wider than captionRoom (0: never smaller)
    int captionRoom = 0;
};

struct UploadFrame;
// The dialog's own content between the frame's buttons and its texts, in dialog coordinates.
using UploadFrameContent = void (*)(const UploadFrame& frame, GpGraphics* graphics);

struct UploadFrame : SkinDialog {
    UploadFrame();

    // ---- Filled in by the dialog before it opens ----
    int minimizeCommand = 0;
    int closeCommand = 0;            // a release on close sends this to the dialog
    int launcherCommands[2] = {0, 0};  // the Windows and the Cubeport switch
    UINT subtitle = 0;               // the title line's second part
    std::vector<UploadBarButton> bar;  // one or three
    SkinDialogHandler ownHandle = nullptr;
    UploadFrameContent content = nullptr;
    const CThumbList* list = nullptr;  // painted last, over the content (the dialogs with a list)

    // ---- The frame's own ----
    bool built = false;  // WM_INITDIALOG made everything (the dialog's handler decides on a failure)
    BitmapPtr titleBar, bottomBar, panel, shadow, disabledOverlay;
    // The title bar, bottom bar, panel and shadow on black, composed once for the program's life:
    // each paint starts from a copy of it rather than drawing the four again.
    BitmapPtr base;
    BitmapPtr minimizeLooks[2], closeLooks[2];
    ThreePieceLooks pieces;
    DialogControls launcher;
    PressTracker press{PressMode::ReleaseDecides};
};

// The rectangle of the frame's button (UploadFrameButton numbering), empty for none.
RECT UploadFrameButtonRect(const UploadFrame& frame, int button);
// The frame's pictures, back buffer and launcher buttons; false at the first that cannot be made.
bool BuildUploadFrame(UploadFrame& frame, HWND window);
// The dialog's whole picture into target (1024 x 600): the frame's painter.
bool DrawUploadFrame(const UploadFrame& frame, GpBitmap* target);

// ---- What the dialogs with text fields share ----

// A picture of a dialog's table and the skin image it is loaded from.
struct SkinPictureRow {
    BitmapPtr* slot;
    const wchar_t* name;
};
// Loads the rows' pictures in order from the program's skin; false at the first that does not
// load (those loaded so far stay).
bool LoadSkinPictures(std::initializer_list<SkinPictureRow> rows);

// The soft keyboard (DialogCalls) as one dialog calls it up: hidden only when this dialog showed
// it, and then once.
class DialogKeyboard {
public:
    void Show(const RECT& place);
    void Hide();

private:
    bool shown_ = false;
};
