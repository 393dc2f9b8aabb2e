// The 2-D page turn (CPageTurn): an open book of two pages drawn with GDI+, whose bottom corners
// the user drags; the page folds along a straight line, its back shows the following page
// mirrored, the page underneath shows where it lifted, and shadows run along the fold. On release
// a timer of the owner animates the corner to the far side (the page turned) or back home.
//
// The owner (the album editor) forwards the pointer, runs Step on its timer and paints what
// Compose returns. It is told by sent messages: WM_COMMAND PageTurnRepaintCommand asks for a
// repaint; MessagePageTurnEnded with wParam 1 (turned) or 0 (back home) says the animation
// ended (both in foundation/program_messages.h).
// GUI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "album/page_fold.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/program_messages.h"

// One page picture. The owner may give it a bitmap, which the page turn owns from then on.
struct PageTurnImage {
    int side = 0;  // 0 a left page, 1 a right page
    BitmapPtr image;
    int width = 0;
    int height = 0;
};

// Where the four page pictures come from until the owner gives its own: "blank.bmp" pages, or
// none (an owner that gives every page before the turn is drawn saves making them).
enum class TurnPages { Blank, Given };

class CPageTurn {
public:
    CPageTurn(int x, int y, int width, int height, TurnPages pages = TurnPages::Blank);
    ~CPageTurn();
    CPageTurn(const CPageTurn&) = delete;
    CPageTurn& operator=(const CPageTurn&) = delete;

    void LoadBackground();
    // The owner's picture of the screen under the book, only read, instead of a copy of its
    // own; the owner keeps it while the turn lives.
    void ShareBackground(GpBitmap* background);
    void SetOverlay(const RECT& rect, const wchar_t* imageName);
    int ShowCornerHint(bool on);
    // The flat pages with no fold, as the still picture, while the corner the hint folds is
    // made the active one (Compose draws nothing before a corner is).
    void ShowFlatPages();
    int BeginDrag(POINT point, HWND window);
    void DragTo(POINT point, HWND window);
    void Release(HWND window);
    int Step(HWND window);
    GpBitmap* Compose();
    // While no fold shows: the book's still picture drawn straight onto the picture, which holds
    // the client's background from the client point clientOrigin on (as Compose would give there,
    // without a picture of the whole client). False, with nothing drawn, while a fold shows or no
    // corner is active.
    bool DrawFlatPagesOn(GpBitmap* picture, POINT clientOrigin);

    // The book's rectangle as built (x, y, W, H); the owner may overwrite it afterwards, and
    // only the corner hint reads it again.
    int x;
    int y;
    int width;
    int height;
    int step;  // pixels per animation tick: W / 16
    int dragging = 0;
    PageTurnImage shownLeft;
    PageTurnImage shownRight;
    PageTurnImage nextLeft;
    PageTurnImage nextRight;
    RECT leftPage;   // x, y, W / 2, H as left, top, right, bottom
    RECT rightPage;  // x + W / 2, y, W / 2, H
    ControlPointsOnRB cornerRB;
    ControlPointsOnLB cornerLB;
    const ControlPointsOnCorner* activeCorner = nullptr;
    CFoldState fold;
    POINT dragPoint{-1, -1};  // (-1, -1): no fold shown
    TurnAnimation animation;
    POINT lastPointer{0, 0};
    UINT_PTR timerId = 0;
    UINT timerPeriod = 0;
    HWND owner = nullptr;

private:
    SIZE ClientSize() const;
    // A picture of the client's background (the background's size when there is one).
    BitmapPtr BackgroundPicture() const;
    bool MakeSurfaces();
    // The overlay and the two flat pages, through the graphics drawing on the picture (no clip
    // set), moved by the shift.
    void DrawPages(GpGraphics* graphics, GpBitmap* picture, POINT shift = POINT{0, 0});
    void RestoreBackground(const RECT& area);
    bool CopyBackground(GpBitmap* picture, const RECT& area) const;
    void DrawFold(const PageTurnImage& back, const PageTurnImage& under, const RECT& underRect);
    void Repaint();

    GpBitmap* Background() const { return sharedBackground_ ? sharedBackground_ : background_.get(); }

    BitmapPtr background_;
    GpBitmap* sharedBackground_ = nullptr;  // the owner's, when it shares one
    GpBitmap* overlay_ = nullptr;  // the program's shared picture of the name (SharedSkinImage), only read
    std::wstring overlayName_;     // the image overlay_ is: set again, it is kept
    RECT overlayRect_{};
    BitmapPtr backBuffer_;
    BitmapPtr work_;
    GraphicsPtr surface_;  // on the work image, made once
    RECT lastFlapBounds_{};
};
