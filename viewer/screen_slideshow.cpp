/*
 * Shows the photos of the file list one after another, with a toolbar and two sub-menus that a tap
 * brings up. HandleInput matches a press to a row of Controls and calls that row's handler; its
 * timer ticks hide the toolbar or reach DelayOver, which starts the next change. The next photo is
 * made ahead: AskNextPhoto sends a numbered request, and TakeSlidePhoto takes the matching answer
 * and resumes a change that waited for it. All of them share the global Slideshow, whose platform
 * functions reach the timers, cursor and photo loading. Create ends in Activate, which starts a
 * show; Leave releases its pictures.
 */
#include "viewer/screen_slideshow.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/rect_geometry.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/draw_callbacks.h"
#include "scene/entry_cards.h"
#include "scene/file_list.h"
#include "scene/page_items.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/screen_buffers.h"
#include "scene/submenu_image.h"
#include "scene/textures.h"
#include "viewer/viewer_state.h"

namespace SlideshowScreen {

// Must stay above Items and Kit: they are set up in the order of this file and name this object's
// arrays.
SlideshowState Slideshow;

namespace {

// Declared ahead because Controls takes the addresses of the instances, while the bodies need
// helpers that come later. K is the entry's place in its menu, counted from 0.
template <int K>
int OnDelayItem(HWND, UINT message, WPARAM, LPARAM);
template <int K>
int OnEffectItem(HWND, UINT message, WPARAM, LPARAM);

}  // namespace

// A row's position is its control number, and loops below rely on it: 6 to 13 are the buttons at
// rest, 14 to 21 their pressed pictures, 22 to 30 the sub-menu items without a picture, 31 to 33
// the disabled fit buttons. A row put in between shifts those ranges. Rows 9 and 13, pause and
// play, share one rectangle.
const ScreenControl Controls[ControlCount] = {
    {{-1, 232, 52, 365}, L"bt_circular_l.png", nullptr, OnPreviousClick},
    {{971, 232, 1024, 365}, L"bt_circular_r.png", nullptr, OnNextClick},
    {{-1, 529, 1024, 600}, L"bg_bk_1024_70.PNG", nullptr, nullptr},
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    {{263, 435, 701, 528}, L"slideshowsubmenu1_1s.png", BuildDelayMenuImage, nullptr},
    {{306, 435, 849, 528}, L"slideshowsubmenu2_1.png", BuildEffectMenuImage, nullptr},
    {{32, 529, 102, 600}, L"bt_fullscreen_n.png", nullptr, OnFitWholeClick},
    {{117, 529, 187, 600}, L"bt_width_n.png", nullptr, OnFitWidthClick},
    {{202, 529, 272, 600}, L"bt_height_n.png", nullptr, OnFitHeightClick},
    {{287, 529, 357, 600}, L"bt_Suspended_n.png", nullptr, OnPlayPauseClick},
    {{372, 529, 442, 600}, L"bt_Stop_n.png", nullptr, OnCloseClick},
    {{457, 529, 527, 600}, L"bt_history_n.png", nullptr, OnDelayMenuClick},
    {{542, 529, 612, 600}, L"bt_Pattern_n.png", nullptr, OnEffectMenuClick},
    {{287, 529, 357, 600}, L"bt_play_n.png", nullptr, OnPlayPauseClick},
    {{29, 528, 99, 599}, L"bt_fullscreen_p.png", nullptr, nullptr},
    {{114, 528, 184, 599}, L"bt_width_p.png", nullptr, nullptr},
    {{199, 528, 269, 599}, L"bt_height_p.png", nullptr, nullptr},
    {{284, 528, 354, 599}, L"bt_Suspended_p.png", nullptr, nullptr},
    {{371, 529, 441, 600}, L"bt_Stop_p.png", nullptr, nullptr},
    {{455, 527, 525, 598}, L"bt_history_p.png", nullptr, nullptr},
    {{541, 529, 611, 600}, L"bt_Pattern_p.png", nullptr, nullptr},
    {{284, 528, 354, 599}, L"bt_play_p.png", nullptr, nullptr},
    {{270, 444, 375, 493}, L"", nullptr, OnDelayItem<0>},
    {{375, 444, 490, 493}, L"", nullptr, OnDelayItem<1>},
    {{480, 444, 585, 493}, L"", nullptr, OnDelayItem<2>},
    {{585, 444, 690, 493}, L"", nullptr, OnDelayItem<3>},
    {{312, 444, 417, 493}, L"", nullptr, OnEffectItem<0>},
    {{417, 444, 522, 493}, L"", nullptr, OnEffectItem<1>},
    {{522, 444, 627, 493}, L"", nullptr, OnEffectItem<2>},
    {{627, 444, 732, 493}, L"", nullptr, OnEffectItem<3>},
    {{732, 444, 837, 493}, L"", nullptr, OnEffectItem<4>},
    {{32, 529, 102, 600}, L"bt_fullscreen_d.png", nullptr, nullptr},
    {{117, 529, 187, 600}, L"bt_width_d.png", nullptr, nullptr},
    {{202, 529, 272, 600}, L"bt_height_d.png", nullptr, nullptr},
};

namespace {

// The effect menu's layout, in the sub-menu image's own pixels (the delay menu's is shared).
constexpr SubmenuEntry EffectLayout[EffectItemCount] = {
    {{3, 7, 106, 54}, TextEffectCut},     {{110, 7, 213, 54}, TextEffectPush},
    {{218, 7, 321, 54}, TextEffectIris},  {{326, 7, 429, 54}, TextEffectMosaic},
    {{434, 7, 537, 54}, TextEffectRandom},
};
// BuildDelayMenuImage passes the shared entries together with this screen's own count, so a
// difference would read past the shared table or leave entries out.
static_assert(DelayItemCount == DelayEntryCount, "the slideshow's delay menu is the shared one");

int RestingLook(int control);

// The numbers are rows of Controls: the fit-whole button is drawn with row 14 while pressed and
// row 31 while disabled. -1 marks a button that has no disabled picture.
constexpr ControlLooks ButtonLooks[] = {
    // control, normal, pressed, disabled
    {FitWholeButton, FitWholeButton, 14, 31},
    {FitWidthButton, FitWidthButton, 15, 32},
    {FitHeightButton, FitHeightButton, 16, 33},
    {PauseButton, PauseButton, 17, -1},
    {CloseButton, CloseButton, 18, -1},
    {DelayButton, DelayButton, 19, -1},
    {EffectButton, EffectButton, 20, -1},
    {PlayButton, PlayButton, 21, -1},
};
constexpr int FitButtons[3] = {FitWholeButton, FitWidthButton, FitHeightButton};

const ScreenControlItems Items{ScreenSlideshow,    Controls,           Slideshow.controlItems,
                               Slideshow.vertices, ControlFirstVertex, ControlFirstIndex};
const ScreenKit Kit{ScreenSlideshow,
                    Controls,
                    Slideshow.controlItems,
                    {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                    NoChrome,
                    -1,
                    {nullptr, nullptr, nullptr, RestingLook}};

// PtInRect counts the left and top edges as inside but not the right and bottom ones: x = 101 is
// on the fit-whole button (32 to 102), x = 102 is not.
bool InsideControl(int control, POINT point) { return PtInRect(&Controls[control].rect, point) != FALSE; }

// HasKey is asked first, so that front is not called on an empty list of keys.
bool InKeyMove(const CSceneItem& item) { return item.HasKey() && item.keys.front().transform.moving; }

// False for 22 to 30, the sub-menu items: they are areas to press, drawn as part of their menu's
// image.
bool IsDrawnControl(int control) { return control <= 21 || control >= 31; }

// SetTimer with an id already running on the window replaces that timer, so setting it again
// restarts the wait. The timer then repeats until it is killed, which DelayOver relies on when it
// lets a tick pass.
void DefaultSetTimer(UINT_PTR id, UINT ms) { SetTimer(RenderWindow, id, ms, nullptr); }
void DefaultKillTimer(UINT_PTR id) { KillTimer(RenderWindow, id); }
void DefaultPostNothingToShow() { PostMessageW(RenderWindow, MessageNothingToPlay, 0, 0); }
// Windows keeps a count here: showing adds one, hiding takes one off, and the cursor is visible
// from 0 up. Calls must therefore pair up: Activate hides, the tap that opens the toolbar shows,
// and ShowMenu hides again with the toolbar.
void DefaultShowCursor(bool show) { ShowCursor(show ? TRUE : FALSE); }
void DefaultSwitchScreen(int screen)
{
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(screen);
}

bool DefaultTakePhotoTexture(CSceneItem* item, const SlidePhoto& photo)
{
    if (DeviceLost)  // a texture made now would keep the device from its reset
        return false;
    item->imageName = photo.path;
    // The spare leaves Slideshow whatever follows. If it cannot be refilled with this photo's
    // pixels, it is let go when the function ends and a new texture is made instead.
    ComPtr<IDirect3DTexture9> spare = std::move(Slideshow.spareTexture);
    if (spare && RefillTextureFromPixels(spare.get(), photo.panel))
        item->textures[0] = std::move(spare);
    else
        item->textures[0] = CreateTextureFromPixels(photo.panel, TexturePool::Dynamic);
    return static_cast<bool>(item->textures[0]);
}

// The photo made here and now, as the background loader makes it.
bool DefaultLoadPhoto(CSceneItem* item, int fitMode, int& width, int& height)
{
    // The item may carry an entry number that the list no longer has, for example after the list
    // was reloaded with fewer entries.
    if (!FileList.Has(item->entryIndex))
        return false;
    const CFileItem& entry = FileList.entries[item->entryIndex];
    SlidePhoto photo;
    if (!MakeSlidePhoto(SlideCandidate{item->entryIndex, entry.path, entry.kind}, fitMode, photo) ||
        !DefaultTakePhotoTexture(item, photo))
        return false;
    // The size is written on success alone, so after a failure the caller's variables still hold
    // what it put there.
    width = photo.width;
    height = photo.height;
    return true;
}

// The answer comes back through TakeSlidePhoto, which compares its ticket with the awaited one.
void DefaultAskPhoto(SlideRequest request) { AskSlidePhoto(std::move(request), TakeSlidePhoto); }

// No photo is left to show: the timers stop and the user is told, once.
void NothingLeftToShow()
{
    Slideshow.platform.killTimer(SlideshowToolbarTimerId);
    Slideshow.platform.killTimer(SlideshowDelayTimerId);
    // Activate sets exhausted back to 0, so each new show can give the message again.
    if (!Slideshow.exhausted)
        Slideshow.platform.postNothingToShow();
    Slideshow.exhausted = 1;
}

// Both menus' images lie in one array, the delay entries first: with four delay entries, effect
// entry 2 is image 6. An index outside the array gives an empty pointer instead of a read past its
// end.
ComPtr<IDirect3DTexture9> MenuImage(int index)
{
    return index >= 0 && index < MenuImageCount ? Slideshow.menuImages[index] : ComPtr<IDirect3DTexture9>();
}

// Makes one image for each entry of both menus, with that entry as the chosen one, so that a later
// choice merely swaps a texture.
void BuildMenuImages()
{
    for (int i = 0; i < MenuImageCount; ++i) {
        // Images still held are kept, so Activate can call this right after Create at no cost;
        // after Leave, which drops them, it makes them anew.
        if (Slideshow.menuImages[i])
            continue;
        BitmapPtr image;
        if (i < DelayItemCount) {
            // The builders receive just a screen number, so the entry to mark is handed over in
            // Slideshow.buildingDelay or buildingEffect, which must be set before the call.
            Slideshow.buildingDelay = i;
            image = BuildDelayMenuImage(ScreenSlideshow);
        } else {
            Slideshow.buildingEffect = i - DelayItemCount;
            image = BuildEffectMenuImage(ScreenSlideshow);
        }
        // An image that could not be built leaves its place empty, and the next call tries it
        // again.
        if (image)
            Slideshow.menuImages[i] = CreateTextureFromBitmap(image.get());
    }
}

// The controls with a texture of their own: not the sub-menus (they show the built images) nor
// the sub-menu items (hit areas).
void LoadAllControlTextures()
{
    LoadControlTextures(Items, ArrowPrevious, PhotoArea);
    LoadControlTextures(Items, 6, 21);
    LoadControlTextures(Items, 31, 33);
}

// Fills the array in memory; CreateBuffers then passes it on, so in Create this has to run first.
void WriteVertexArray()
{
    WritePhotoQuads(Slideshow.vertices);
    WriteMosaicVertices(Slideshow.vertices);  // sized by the photo quads
    WriteControlQuads(Items, ControlCount);
    WriteIrisVertices(Slideshow.vertices);
}

void CreateBuffers()
{
    Slideshow.buffers.Create(Slideshow.vertices, SlideshowVertexCount, Slideshow.indices, SlideshowIndexCount);
}

void SetDrawStates() { ApplyTextureAlphaBlending(RenderDevice.get()); }

void SetHidden(int control) { Slideshow.controlItems[control].SetKey(Slideshow.transforms[control].hidden); }

// A sub-menu rises small from below the toolbar and grows; it shrinks in place and drops.
void MoveSubmenu(int control, bool show)
{
    const ControlTransforms& t = Slideshow.transforms[control];
    MoveSubmenuItem(Slideshow.controlItems[control], t.shown, t.hidden, show);
}

// The arrows and the bar get their keys directly, the buttons through MoveWithBar. The pressed and
// disabled pictures travel along too, so that a look switched on later is already in the right
// place. The photo panel (3) and the sub-menus (4 and 5) are left out; the sub-menus move through
// MoveSubmenu.
void MoveToolbar(bool show)
{
    const auto target = [show](int c) { return show ? Slideshow.transforms[c].shown : Slideshow.transforms[c].hidden; };
    for (int c = ArrowPrevious; c <= ToolbarBackground; ++c)
        Slideshow.controlItems[c].AddKey(target(c), nullptr);
    const auto place = [&target](int c) { MoveWithBar(Slideshow.controlItems[c], target(c)); };
    for (int c = 6; c <= 21; ++c)
        place(c);
    for (int c = 31; c <= 33; ++c)
        place(c);
}

// The fit button of the current fit mode stays pressed.
int RestingLook(int control)
{
    // Works because the fit modes are numbered in the order of their buttons: the fit-height
    // button lies 2 after the fit-whole one, so it is compared with FitWhole + 2.
    const bool fitMode = control >= FitWholeButton && control <= FitHeightButton &&
                         Slideshow.fitMode == FitWhole + (control - FitWholeButton);
    return fitMode ? LookPressed : LookNormal;
}

// The pause and play buttons share a place: one of them shows.
void ShowPlayPause()
{
    HideLooks(Kit, Slideshow.paused ? PauseButton : PlayButton);
    ShowLook(Kit, Slideshow.paused ? PlayButton : PauseButton, LookNormal);
}

// One step of hiding: open sub-menus first, the toolbar half a second later.
void ToolbarHidingStep()
{
    if (!Slideshow.toolbarShown)
        return;
    if (Slideshow.delayMenuShown || Slideshow.effectMenuShown) {
        if (Slideshow.delayMenuShown)
            ShowMenu(MenuDelay, false);
        if (Slideshow.effectMenuShown)
            ShowMenu(MenuEffect, false);
        // Sets the same timer to the short step. Its next tick finds the menus closed and goes on
        // to the toolbar itself.
        Slideshow.platform.setTimer(SlideshowToolbarTimerId, ToolbarStepMs);
        return;
    }
    ShowMenu(MenuToolbar, false);
    // The tap that opened the toolbar had set this to 0 to hold the show on its photo; from here
    // on DelayOver may change photos again.
    Slideshow.mayAdvance = 1;
    Slideshow.platform.killTimer(SlideshowToolbarTimerId);
}

void DelayOver()
{
    // The timer is not killed here, so once the toolbar is hidden or the pause ended, a later tick
    // starts the change.
    if (!Slideshow.mayAdvance || Slideshow.paused)
        return;
    // A change still running keeps the timer: its next tick tries again, so a show whose
    // change outlasted the delay does not stop for good.
    if (TransitionInProgress(Slideshow.transitions))
        return;
    // The next photo is still being made: the change starts when it comes.
    if (Slideshow.awaitedTicket != 0) {
        // TakeSlidePhoto reads this flag when the photo arrives and calls DelayOver again, without
        // waiting for another tick.
        Slideshow.changeWaiting = 1;
        return;
    }
    // Killed before the change starts, so that no further tick of the old delay falls into it.
    Slideshow.platform.killTimer(SlideshowDelayTimerId);
    Slideshow.forward = 1;
    StartTransition();
    Slideshow.preloaded = 0;
}

void StepPhoto(bool forward)
{
    Slideshow.forward = forward ? 1 : 0;
    // Cleared before the change as well, unlike in DelayOver: AskNextPhoto prepares the forward
    // neighbour, which would be the wrong photo for a step back.
    Slideshow.preloaded = 0;
    StartTransition();
    Slideshow.preloaded = 0;
}

int CallHandler(int control, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallControlHandler(Controls[control], window, message, wParam, lParam);
}

// The control under a press while the toolbar is shown, in the order they are tested; -1 for none.
int HitToolbarControl(POINT point)
{
    if (InsideControl(ToolbarBackground, point)) {
        // The fit buttons answer only when a change could start, since they load the current photo
        // again. Otherwise a press on them finds no control and counts as one on the photo area.
        for (int c = 6; c <= 8; ++c)
            if (InsideControl(c, point) && CanStartTransition())
                return c;
        // The play button is not in this range. It lies on the pause button's rectangle, so a hit
        // there is turned into the play button while the show is paused.
        for (int c = PauseButton; c <= EffectButton; ++c)
            if (InsideControl(c, point))
                return c == PauseButton && Slideshow.paused ? PlayButton : c;
    }
    for (int c = ArrowPrevious; c <= ArrowNext; ++c)
        if (InsideControl(c, point))
            return c;
    // The two menus overlap on the screen (x from 306 to 701), so the items of a menu are tested
    // only while that menu is open.
    if (Slideshow.delayMenuShown && InsideControl(DelayMenu, point))
        for (int k = 0; k < DelayItemCount; ++k)
            if (InsideControl(FirstDelayItem + k, point))
                return FirstDelayItem + k;
    if (Slideshow.effectMenuShown && InsideControl(EffectMenu, point))
        for (int k = 0; k < EffectItemCount; ++k)
            if (InsideControl(FirstEffectItem + k, point))
                return FirstEffectItem + k;
    return -1;
}

int OnButtonDown(HWND window, WPARAM wParam, LPARAM lParam, POINT point)
{
    // (-1, -1) means that no swipe can begin; a real point is stored below when the press lands on
    // the photo.
    Slideshow.pressPoint = {-1, -1};
    // Keeps the toolbar from hiding under the finger. OnButtonUp starts the timer again.
    Slideshow.platform.killTimer(SlideshowToolbarTimerId);
    Slideshow.pressSeen = 1;
    Slideshow.press.Drop();
    if (Slideshow.toolbarShown) {
        const int hit = HitToolbarControl(point);
        // Controls with looks show themselves pressed now and act on the release. The arrows and
        // the sub-menu items have none, so their handlers also get the press.
        if (hit >= 0 && Kit.looks.Find(hit)) {
            PressButton(Kit, Slideshow.press, window, hit);
            return 1;
        }
        if (hit >= 0)
            return CallHandler(hit, window, WM_LBUTTONDOWN, wParam, lParam);
    }
    // The photo area covers the whole screen, so this takes whatever hit no control, including the
    // gaps between the toolbar's buttons.
    if (InsideControl(PhotoArea, point)) {
        Slideshow.press.Press(PhotoArea);
        Slideshow.pressPoint = point;
    }
    return Slideshow.toolbarShown ? 0 : 1;
}

int OnButtonUp(HWND window, WPARAM wParam, LPARAM lParam, POINT point)
{
    // Either the press did not come to this screen, or a swipe has already used it up.
    if (!Slideshow.pressSeen)
        return 1;
    Slideshow.pressSeen = 0;
    const int pressed = Slideshow.press.pressed();
    if (Slideshow.toolbarShown) {
        // A tap beside the controls hides one stage at a time: with a sub-menu open it closes the
        // menu and sets the short timer, else it hides the toolbar at once.
        if (pressed == PhotoArea) {
            Slideshow.press.Drop();
            ToolbarHidingStep();
            return 0;
        }
        // Released off the control without a move in between: the press is dropped. A press
        // dragged off its control was dropped already.
        const int control = pressed == -1 ? -1 : ReleaseButton(Kit, Slideshow.press, point);
        const int result = control >= 0 ? CallHandler(control, window, WM_LBUTTONUP, wParam, lParam) : 0;
        // The press stopped the hiding; unless the show was closed, the toolbar (open sub-menus
        // first) hides again after its full time, and the show goes on by itself.
        if (control != CloseButton)
            Slideshow.platform.setTimer(SlideshowToolbarTimerId, ToolbarShowMs);
        return result;
    }
    if (pressed == -1)
        return 0;
    if (pressed == PhotoArea) {
        Slideshow.press.Drop();
        // ShowMenu hides the cursor with the toolbar but does not show it, so the showing is done
        // here.
        Slideshow.platform.showCursor(true);
        ShowMenu(MenuToolbar, true);
        // Holds the show on its photo while the toolbar is open; ToolbarHidingStep lifts this.
        Slideshow.mayAdvance = 0;
        Slideshow.platform.setTimer(SlideshowToolbarTimerId, ToolbarShowMs);
    }
    return 0;
}

int OnPointerMove(POINT point)
{
    // Comes before the tests for a swipe, because a press on a button stores no press point and
    // would leave at the next line.
    if (Slideshow.toolbarShown)
        SlideButtonPress(Kit, Slideshow.press, point);
    if (Slideshow.pressPoint.x == -1 && Slideshow.pressPoint.y == -1)
        return 0;
    if (!Slideshow.pressSeen)
        return 1;
    // Swiping works in a paused show; while it plays, moves over the photo do nothing.
    if (!Slideshow.paused)
        return 0;
    const int dx = point.x - Slideshow.pressPoint.x;
    const int dy = point.y - Slideshow.pressPoint.y;
    // A swipe must go further sideways than up or down and beyond the threshold. With dx = 0 and
    // any dy it fails the first test; with dx one pixel past -SwipeThreshold and dy = 0 it passes
    // and means the next photo.
    if (std::abs(dx) <= std::abs(dy) || (dx >= -SwipeThreshold && dx <= SwipeThreshold))
        return 1;
    const bool forward = dx < -SwipeThreshold;
    Slideshow.press.Press(forward ? ArrowNext : ArrowPrevious);
    if (CanStartTransition())
        StepPhoto(forward);
    // Cleared even when no change could start, so one press gives at most one step: further moves
    // leave at the test of pressSeen above.
    Slideshow.pressSeen = 0;  // the release that follows is not a tap
    return 1;
}

// A sub-menu item chooses on the press.
template <int K>
int OnDelayItem(HWND, UINT message, WPARAM, LPARAM)
{
    if (message != WM_LBUTTONDOWN)
        return 1;
    Slideshow.press.Press(FirstDelayItem + K);
    // The id is stored as a control number, which DelayMsFor turns back into the same time:
    // choosing entry 2 stores FirstDelayItem + 2 and reads DelayMenuMs[2].
    Slideshow.delayId = FirstDelayItem + K;
    ShowMenuSelection(MenuDelay, K);
    // The new delay counts from the moment of the choice, not from the end of the old one.
    Slideshow.platform.killTimer(SlideshowDelayTimerId);
    Slideshow.delayMs = DelayMenuMs[K];
    Slideshow.platform.setTimer(SlideshowDelayTimerId, Slideshow.delayMs);
    return 1;
}

template <int K>
int OnEffectItem(HWND, UINT message, WPARAM, LPARAM)
{
    if (message != WM_LBUTTONDOWN)
        return 1;
    Slideshow.press.Press(FirstEffectItem + K);
    ShowMenuSelection(MenuEffect, K);
    // Unlike the choice of a delay, this leaves the delay timer as it is.
    Slideshow.effectId = FirstEffectItem + K;
    return 1;
}

int OnArrowClick(int control, UINT message)
{
    // Tested on the press and on the release. A press during a change does not mark the arrow, so
    // its release finds no pressed control and is lost rather than kept for later.
    if (!CanStartTransition())
        return 1;
    if (message == WM_LBUTTONDOWN)
        Slideshow.press.Press(control);
    else
        StepPhoto(control == ArrowNext);
    return 1;
}

int OnFitClick(int fitMode)
{
    Slideshow.fitMode = fitMode;
    ReloadCurrentPhoto();
    // The next photo is made again in the new mode: now when it was made (or asked for) already,
    // else at the end of the change.
    Slideshow.preloaded = 0;
    if (Slideshow.preloadAsked)
        AskNextPhoto();
    // Comes after ReloadCurrentPhoto because the looks depend on Slideshow.wide, which that call
    // works out anew.
    SetFitButtonLooks();
    return 1;
}

// Keeps at most one sub-menu open: opening one closes the other first, and pressing the button of
// an open menu closes it.
int OnMenuButtonClick(int menu)
{
    const int other = menu == MenuDelay ? MenuEffect : MenuDelay;
    BYTE& shown = menu == MenuDelay ? Slideshow.delayMenuShown : Slideshow.effectMenuShown;
    // A copy, unlike shown, and both are read before ShowMenu changes the flags.
    const BYTE otherShown = menu == MenuDelay ? Slideshow.effectMenuShown : Slideshow.delayMenuShown;
    if (!shown) {
        if (otherShown)
            ShowMenu(other, false);
        ShowMenu(menu, true);
    } else {
        ShowMenu(menu, false);
    }
    return 1;
}

}  // namespace


// The functions are given by position, so their order has to follow the members of Platform.
Platform DefaultPlatform()
{
    return {DefaultSetTimer,     DefaultKillTimer, DefaultPostNothingToShow, DefaultShowCursor,
            DefaultSwitchScreen, DefaultLoadPhoto, DefaultAskPhoto,          DefaultTakePhotoTexture};
}

// An id outside the menu keeps previousMs. Activate also uses this as a test, passing 0 to learn
// whether the id belongs to an entry.
DWORD DelayMsFor(DWORD delayId, DWORD previousMs)
{
    const bool listed = delayId >= FirstDelayItem && delayId < FirstDelayItem + DelayItemCount;
    return listed ? DelayMenuMs[delayId - FirstDelayItem] : previousMs;
}

// The looks are in the order of FitButtons: whole, width, height. A wide photo fitted whole
// already fills the screen's width, so fitting the width would change nothing and that button is
// disabled; the same holds the other way round. For other photos, whole and height are the equal
// pair.
std::array<int, 3> FitButtonLooks(int fitMode, bool wide)
{
    constexpr int D = LookDisabled, N = LookNormal, P = LookPressed;
    switch (fitMode) {
    case FitWhole: return wide ? std::array<int, 3>{P, D, N} : std::array<int, 3>{P, N, D};
    case FitWidth: return wide ? std::array<int, 3>{D, P, N} : std::array<int, 3>{N, P, N};
    default: return wide ? std::array<int, 3>{N, N, P} : std::array<int, 3>{D, N, P};
    }
}

bool IsWidePhoto(int width, int height)
{
    // Compares width/height with 1024/600 by multiplying crosswise, in 64 bits so that large
    // photos do not overflow. 1600 x 800 gives 960000 > 819200 and is wide; 1024 x 600 gives equal
    // products and is not.
    return static_cast<long long>(width) * 600 > static_cast<long long>(height) * 1024;
}

// Turns a rectangle in screen pixels into scene places, whose origin is the middle of the 1024 x
// 600 screen and whose y grows upwards. Row 6 (32, 529, 102, 600) has its centre at 67, 564 in
// whole numbers, which becomes x = -445, y = -264.
ControlTransforms ControlTransformsFor(int control)
{
    const RECT& r = Controls[control].rect;
    ControlTransforms t;
    t.shown.x = static_cast<float>((r.left + r.right) / 2 - 512);
    t.shown.y = static_cast<float>(300 - (r.top + r.bottom) / 2);
    t.shown.z = SceneDepth;
    if (control == DelayMenu || control == EffectMenu) {
        t.shown.sx = t.shown.sy = 1.0f;
        t.shown.sz = 0.25f;
        t.hidden = t.shown;
        // The menu's top edge lies at 435 on a screen 600 high, so it drops by 165 to get below
        // the screen, and shrinks to a tenth.
        t.hidden.y += 435 - 600;
        t.hidden.sx = t.hidden.sy = 0.1f;
        return t;
    }
    t.shown.sx = t.shown.sy = t.shown.sz = 0.25f;
    t.hidden = t.shown;
    t.hidden.sx = t.hidden.sy = t.hidden.sz = 0.0625f;
    // Each arrow leaves sideways by its own width: the left one goes from x = -487 to -540, the
    // right one from 485 to 538.
    if (control == ArrowPrevious)
        t.hidden.x += r.left - r.right;
    else if (control == ArrowNext)
        t.hidden.x += r.right - r.left;
    else if (control != PhotoArea)
        t.hidden.y += 529 - 600;
    return t;
}

// Picks the entry a show starts from: the current one when coming from the browse screen, or the
// page slot's when there is no valid current one, and the viewer's when coming from the viewer. -1
// stands for an empty list, another return screen or an entry outside the list.
int StartSearchEntry(int returnScreen, int currentEntry, int slotEntry, int viewerEntry, int count)
{
    if (count <= 0)
        return -1;
    int index;
    if (returnScreen == ScreenBrowse)
        index = currentEntry == -1 || currentEntry >= count ? slotEntry : currentEntry;
    else if (returnScreen == ScreenViewer)
        index = viewerEntry;
    else
        return -1;
    if (index < 0 || index >= count)
        return -1;
    // Gives the entry before the wanted one, because Activate then searches forward for its
    // neighbour. Adding count keeps the value from going negative: of 10 entries, 4 gives 3 and 0
    // gives 9.
    return (index + count - 1) % count;
}

// Makes the neighbour at once, while the caller waits. Candidates are tried in turn until one
// loads, so a damaged photo is skipped; when none loads, the show ends through NothingLeftToShow.
bool PreloadNeighbour(int from, bool forward)
{
    Slideshow.preloadPhoto.textures[0].reset();
    for (const SlideCandidate& candidate : SlideCandidates(FileList.entries, from, forward)) {
        Slideshow.preloadPhoto.entryIndex = candidate.entryIndex;
        int width = 1024, height = 600;
        if (Slideshow.platform.loadPhoto(&Slideshow.preloadPhoto, Slideshow.fitMode, width, height)) {
            // The photo items carry their picture's width and height in spare[0] and spare[1].
            Slideshow.preloadPhoto.spare[0] = static_cast<float>(width);
            Slideshow.preloadPhoto.spare[1] = static_cast<float>(height);
            return true;
        }
        Slideshow.preloadPhoto.textures[0].reset();
    }
    NothingLeftToShow();
    return false;
}

void AskNextPhoto()
{
    Slideshow.preloadPhoto.textures[0].reset();
    Slideshow.preloaded = 0;
    Slideshow.preloadAsked = 1;
    // 0 means that no photo is awaited, so the counter skips it when it wraps round. A new ticket
    // also makes the answer to any earlier request out of date.
    if (++Slideshow.lastTicket == 0)
        Slideshow.lastTicket = 1;
    Slideshow.awaitedTicket = Slideshow.lastTicket;
    SlideRequest request;
    request.ticket = Slideshow.awaitedTicket;
    request.fitMode = Slideshow.fitMode;
    request.candidates = SlideCandidates(FileList.entries, Slideshow.currentPhoto.entryIndex, true);
    Slideshow.platform.askPhoto(std::move(request));
}

void TakeSlidePhoto(SlidePhoto&& photo)
{
    // Drops the answer to a request that was replaced or forgotten, for example one made in the
    // former fit mode.
    if (photo.ticket == 0 || photo.ticket != Slideshow.awaitedTicket)
        return;
    // Must be cleared before DelayOver is called below, which would otherwise go on waiting for
    // this same photo.
    Slideshow.awaitedTicket = 0;
    // A negative entry says that none of the candidates could be made.
    if (photo.entryIndex < 0) {
        NothingLeftToShow();
        return;
    }
    // A list reloaded meanwhile, or a texture the device cannot make: the change then looks for
    // the photo itself.
    const bool listed = FileList.Has(photo.entryIndex) && FileList.entries[photo.entryIndex].path == photo.path;
    Slideshow.preloadPhoto.entryIndex = photo.entryIndex;
    if (listed && Slideshow.platform.takePhotoTexture(&Slideshow.preloadPhoto, photo)) {
        Slideshow.preloadPhoto.spare[0] = static_cast<float>(photo.width);
        Slideshow.preloadPhoto.spare[1] = static_cast<float>(photo.height);
        Slideshow.preloaded = 1;
    } else {
        Slideshow.preloadPhoto.textures[0].reset();
    }
    // The flag is cleared as it is read. DelayOver checks everything again, so if the user paused
    // or opened the toolbar meanwhile, no change starts now and the running timer tries later.
    if (std::exchange(Slideshow.changeWaiting, BYTE{0}))
        DelayOver();
}

void ShowMenu(int menu, bool show)
{
    switch (menu) {
    case MenuToolbar:
        MoveToolbar(show);
        Slideshow.toolbarShown = show ? 1 : 0;
        TestSeamMark(show ? L"toolbar-shown" : L"toolbar-hidden");
        if (!show)
            Slideshow.platform.showCursor(false);
        break;
    case MenuDelay:
        MoveSubmenu(DelayMenu, show);
        Slideshow.delayMenuShown = show ? 1 : 0;
        break;
    case MenuEffect:
        MoveSubmenu(EffectMenu, show);
        Slideshow.effectMenuShown = show ? 1 : 0;
        break;
    default:
        break;
    }
}

// Swaps in the image made beforehand with entry k chosen. A k outside the menu leaves the present
// image.
void ShowMenuSelection(int menu, int k)
{
    if (menu == MenuDelay && k >= 0 && k < DelayItemCount)
        Slideshow.controlItems[DelayMenu].textures[0] = MenuImage(k);
    else if (menu == MenuEffect && k >= 0 && k < EffectItemCount)
        Slideshow.controlItems[EffectMenu].textures[0] = MenuImage(DelayItemCount + k);
}

void SetFitButtonLooks()
{
    const std::array<int, 3> looks = FitButtonLooks(Slideshow.fitMode, Slideshow.wide != 0);
    for (int b = 0; b < 3; ++b)
        ShowLook(Kit, FitButtons[b], looks[b]);
}

void ReloadCurrentPhoto()
{
    int width = 1024, height = 600;
    // When the photo cannot be made, the old size and the wide flag stay.
    if (!Slideshow.platform.loadPhoto(&Slideshow.currentPhoto, Slideshow.fitMode, width, height))
        return;
    Slideshow.currentPhoto.spare[0] = static_cast<float>(width);
    Slideshow.currentPhoto.spare[1] = static_cast<float>(height);
    Slideshow.wide = IsWidePhoto(width, height);
}

int OnPreviousClick(HWND, UINT message, WPARAM, LPARAM) { return OnArrowClick(ArrowPrevious, message); }
int OnNextClick(HWND, UINT message, WPARAM, LPARAM) { return OnArrowClick(ArrowNext, message); }
// The button handlers need not look at the message: their controls have looks, so they are called
// for the release alone. The arrow handlers get both messages and tell them apart.
int OnFitWholeClick(HWND, UINT, WPARAM, LPARAM) { return OnFitClick(FitWhole); }
int OnFitWidthClick(HWND, UINT, WPARAM, LPARAM) { return OnFitClick(FitWidth); }
int OnFitHeightClick(HWND, UINT, WPARAM, LPARAM) { return OnFitClick(FitHeight); }
int OnDelayMenuClick(HWND, UINT, WPARAM, LPARAM) { return OnMenuButtonClick(MenuDelay); }
int OnEffectMenuClick(HWND, UINT, WPARAM, LPARAM) { return OnMenuButtonClick(MenuEffect); }

// Playing shows the pause button, paused the play button.
int OnPlayPauseClick(HWND, UINT, WPARAM, LPARAM)
{
    // The delay timer is left alone; DelayOver ignores its ticks while the show is paused.
    Slideshow.paused = Slideshow.paused ? 0 : 1;
    TestSeamMark(Slideshow.paused ? L"paused" : L"playing");
    ShowPlayPause();
    return 1;
}

int OnCloseClick(HWND, UINT, WPARAM, LPARAM)
{
    if (Slideshow.delayMenuShown) {
        SetHidden(DelayMenu);
        Slideshow.delayMenuShown = 0;
    }
    if (Slideshow.effectMenuShown) {
        SetHidden(EffectMenu);
        Slideshow.effectMenuShown = 0;
    }
    Slideshow.platform.killTimer(SlideshowToolbarTimerId);
    Slideshow.platform.killTimer(SlideshowDelayTimerId);
    // Has to be set before the switch, so that the viewer finds it when it comes up.
    if (Handover.SlideshowReturnScreen == ScreenViewer)
        Handover.ViewerReturnCode = ViewerCameFrom::Slideshow;
    // Any return screen other than the viewer leads to the browse screen.
    Slideshow.platform.switchScreen(Handover.SlideshowReturnScreen == ScreenViewer ? ScreenViewer : ScreenBrowse);
    return 1;
}

BitmapPtr BuildDelayMenuImage(int)
{
    return BuildSubmenuImage(L"slideshowsubmenu1.png", DelayMenuEntries, DelayItemCount, Slideshow.buildingDelay,
                             DelayMenuTextSize);
}

BitmapPtr BuildEffectMenuImage(int)
{
    return BuildSubmenuImage(L"slideshowsubmenu2.png", EffectLayout, EffectItemCount, Slideshow.buildingEffect, 18.0f);
}

int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A timer that comes while the toolbar or a sub-menu moves waits for its next tick. A press
    // is taken at once: a tap on a button that is still sliding into place acts, as the finger
    // expects (on a loaded tablet the move lasts longer than half a second).
    if (message == WM_TIMER && (InKeyMove(Slideshow.controlItems[ToolbarBackground]) ||
                                InKeyMove(Slideshow.controlItems[DelayMenu]) ||
                                InKeyMove(Slideshow.controlItems[EffectMenu])))
        return 0;
    switch (message) {
    case WM_LBUTTONDOWN: return OnButtonDown(window, wParam, lParam, SurfacePoint(window, lParam));
    case WM_LBUTTONUP: return OnButtonUp(window, wParam, lParam, SurfacePoint(window, lParam));
    case WM_MOUSEMOVE: return OnPointerMove(SurfacePoint(window, lParam));
    case WM_TIMER:
        if (wParam == SlideshowToolbarTimerId)
            ToolbarHidingStep();
        else if (wParam == SlideshowDelayTimerId)
            DelayOver();
        return 0;
    default: return 0;
    }
}

void TakeTimer(WPARAM timerId, LPARAM lParam)
{
    // Ticks of other timers end here and neither touch the frame time nor ask for frames.
    if (timerId != SlideshowToolbarTimerId && timerId != SlideshowDelayTimerId)
        return;
    HandleInput(MainWindow, WM_TIMER, timerId, lParam);
    LastFrameTime.Touch();  // the slideshow's own work is not frame time
    RequestFrames();        // a change may have started, or the toolbar begun to hide
}

bool Animating() { return TransitionInProgress(Slideshow.transitions); }

int Create()
{
    ScreenCreated[ScreenSlideshow] = 1;
    ScreenVertexArrays[ScreenSlideshow] = Slideshow.vertices;
    WriteVertexArray();
    WriteSlideshowIndices(Slideshow.indices);
    // The current and the preloaded photo share one quad, which uses the second group of six
    // indices. The outgoing photo then gets a quad of its own with the first six, as both are
    // drawn during a change.
    for (CSceneItem* photo : {&Slideshow.outgoingPhoto, &Slideshow.currentPhoto, &Slideshow.preloadPhoto})
        SetupImageItem(*photo, 1, L"defaut.jpg\n", ScreenSlideshow, MaterialAllWhite, CurrentPhotoFirstVertex,
                       PhotoFirstIndex + 6, ComposeWorld);
    Slideshow.outgoingPhoto.firstVertex = OutgoingPhotoFirstVertex;
    Slideshow.outgoingPhoto.startIndex = PhotoFirstIndex;
    for (int c = ArrowPrevious; c <= PhotoArea; ++c)
        SetupControlItem(Items, c, 1, ComposeWorldNoRotation);
    LoadControlTextures(Items, ArrowPrevious, PhotoArea);
    BuildMenuImages();
    for (int c : {DelayMenu, EffectMenu}) {
        SetupControlItem(Items, c, 1, ComposeWorldZoomed);
        Slideshow.controlItems[c].draw = DrawEdgePivotItem;
    }
    // BuildMenuImages left these at the last entries it built; the loading below runs the builders
    // again, now for entry 0.
    Slideshow.buildingDelay = Slideshow.buildingEffect = 0;
    // Loading through the builders writes the sub-menu quads' extents; the items then show the
    // shared sub-menu images instead.
    for (int c : {DelayMenu, EffectMenu}) {
        LoadSceneItemTexture(&Slideshow.controlItems[c]);
        // The empty texture also tells Activate to put in the image of the stored delay or effect.
        Slideshow.controlItems[c].textures[0].reset();
    }
    // Skips 22 to 30, which have no picture to set up.
    for (int c = 6; c <= 33; ++c) {
        if (c >= FirstDelayItem && c < 31)
            continue;
        SetupControlItem(Items, c, c <= 13 ? 1 : 0, ComposeWorldNoRotation);
    }
    LoadControlTextures(Items, 6, 21);
    LoadControlTextures(Items, 31, 33);
    // Set here and not in Activate, so a fit mode chosen by the user lasts from one show to the
    // next.
    Slideshow.fitMode = FitHeight;
    CreateBuffers();
    // Activate reads these places to hide the controls, so they are worked out before it runs.
    for (int c = 0; c < ControlCount; ++c)
        Slideshow.transforms[c] = ControlTransformsFor(c);
    SetDrawStates();
    SeedSlideshowRandom(GetTickCount());
    Activate();
    return 0;
}

void Activate()
{
    ChoosePresentScanLines();
    LoadControlTextures(Items, ArrowPrevious, PhotoArea);
    BuildMenuImages();
    // Ids outside their range (the settings bring them into range) leave the sub-menu bare.
    if (!Slideshow.controlItems[DelayMenu].textures[0] && DelayMsFor(Slideshow.delayId, 0) != 0)
        ShowMenuSelection(MenuDelay, static_cast<int>(Slideshow.delayId) - FirstDelayItem);
    if (!Slideshow.controlItems[EffectMenu].textures[0] && Slideshow.effectId >= FirstEffectItem &&
        Slideshow.effectId < FirstEffectItem + EffectItemCount)
        ShowMenuSelection(MenuEffect, static_cast<int>(Slideshow.effectId) - FirstEffectItem);
    LoadControlTextures(Items, 6, 21);
    LoadControlTextures(Items, 31, 33);

    // Leave released this item, so each show sets it up anew, with the panel's picture standing in
    // until a photo is shown.
    SetupImageItem(Slideshow.currentPhoto, 1, L"bg_panel_Photo_02.png", ScreenSlideshow, MaterialAllWhite,
                   CurrentPhotoFirstVertex, PhotoFirstIndex + 6, ComposeWorld);
    LoadSceneItemTexture(&Slideshow.currentPhoto);
    SceneTransform rest;
    rest.z = SceneDepth;
    Slideshow.currentPhoto.SetKey(rest);

    // Gives the panel one size for both states in place of the 0.25 and 0.0625 from
    // ControlTransformsFor; as its place is the same too, shown and hidden no longer differ.
    for (SceneTransform* t : {&Slideshow.transforms[PhotoArea].shown, &Slideshow.transforms[PhotoArea].hidden})
        t->sx = t->sy = t->sz = 1.5f;
    for (int c = 0; c < ControlCount; ++c)
        if (c != DelayMenu && c != EffectMenu && IsDrawnControl(c))
            SetHidden(c);
    Slideshow.toolbarShown = 0;
    SetHidden(DelayMenu);
    SetHidden(EffectMenu);
    Slideshow.delayMenuShown = Slideshow.effectMenuShown = 0;

    Slideshow.outgoingPhoto.duration = Slideshow.currentPhoto.duration = PhotoMoveSeconds;
    Slideshow.platform.killTimer(SlideshowDelayTimerId);

    // The slot is checked against the page first; without a valid one, -1 makes StartSearchEntry
    // report that there is no start.
    const int slotEntry = FileList.currentSlot >= 0 && FileList.currentSlot < PageItemCount
                              ? PageItems[FileList.currentSlot].entryIndex
                              : -1;
    const int start = StartSearchEntry(Handover.SlideshowReturnScreen, CurrentEntry, slotEntry,
                                       ViewerShared.playEntry, FileList.count());

    Slideshow.mayAdvance = 1;
    Slideshow.paused = 0;
    ShowPlayPause();
    Slideshow.press.Drop();
    Slideshow.pressPoint = {-1, -1};
    Slideshow.pressSeen = 0;
    // Has to be 0 before PreloadNeighbour runs, or a show without a usable photo would end without
    // its message.
    Slideshow.exhausted = 0;
    // An answer still on its way from an earlier show no longer matches a ticket and is dropped.
    Slideshow.ForgetAskedPhoto();
    Slideshow.transitions = TransitionFlags{};
    Slideshow.forward = 1;
    // The first photo is made at once rather than asked for, so that the change below has it at
    // hand.
    Slideshow.preloaded = PreloadNeighbour(start, true) ? 1 : 0;
    // NothingLeftToShow has already posted its message; the cursor stays visible for whatever
    // follows.
    if (!Slideshow.preloaded)
        return;
    StartTransition();
    // A stored id that is not in the menu keeps the delay used so far.
    Slideshow.delayMs = DelayMsFor(Slideshow.delayId, Slideshow.delayMs);
    Slideshow.preloaded = 0;
    SetFitButtonLooks();
    Slideshow.platform.showCursor(false);
    Slideshow.buffers.Bind();
}

void Leave()
{
    // The request is cancelled and its ticket forgotten first, so that a late answer does not put
    // a texture into an item released below.
    CancelSlidePhoto();
    Slideshow.ForgetAskedPhoto();
    for (CSceneItem& item : Slideshow.controlItems)
        item.Release();
    for (ComPtr<IDirect3DTexture9>& image : Slideshow.menuImages)
        image.reset();
    Slideshow.platform.killTimer(SlideshowToolbarTimerId);
    Slideshow.platform.killTimer(SlideshowDelayTimerId);
    for (CSceneItem* photo : {&Slideshow.outgoingPhoto, &Slideshow.currentPhoto}) {
        photo->Release();
        // Tells RestoreDevice that the item has no photo to load again.
        photo->entryIndex = -1;
    }
    Slideshow.preloadPhoto.Release();
    Slideshow.spareTexture.reset();
    for (CSceneItem& tile : Slideshow.tileItems)
        tile.Release();
}

void Destroy()
{
    if (!ScreenCreated[ScreenSlideshow])
        return;
    // Run here too, so the pictures and timers are gone before the loader stops and the buffers
    // are dropped.
    Leave();
    StopSlidePhotoLoader();
    Slideshow.buffers.Reset();
    ScreenVertexArrays[ScreenSlideshow] = nullptr;
}

void InvalidateDevice()
{
    // Direct3D 9 refuses to reset a device while resources in its default memory pool, such as
    // dynamic textures, are still held. Every holder of a photo's texture must therefore let go
    // here, the spare included.
    Slideshow.buffers.Reset();
    // The photos' textures go with the device, the tiles' shares and the next photo's too; the
    // next photo is asked for again at the end of the change.
    Slideshow.outgoingPhoto.textures[0].reset();
    Slideshow.currentPhoto.textures[0].reset();
    Slideshow.preloadPhoto.textures[0].reset();
    Slideshow.spareTexture.reset();
    for (CSceneItem& tile : Slideshow.tileItems)
        tile.textures[0].reset();
    // Without its texture the preloaded photo is of no use, and an answer arriving from now on
    // would belong to the time before the reset.
    Slideshow.preloaded = 0;
    Slideshow.ForgetAskedPhoto();
}

void RestoreDevice()
{
    CreateBuffers();
    SetDrawStates();
    // When another screen is in front, its pictures are not needed yet; Activate loads them on the
    // way in.
    if (CurrentScreen != ScreenSlideshow)
        return;
    LoadAllControlTextures();
    for (CSceneItem* photo : {&Slideshow.currentPhoto, &Slideshow.outgoingPhoto}) {
        int width = 1024, height = 600;
        // A negative entry means that the item holds no photo, as after Leave.
        if (photo->entryIndex >= 0)
            Slideshow.platform.loadPhoto(photo, Slideshow.fitMode, width, height);
    }
    Slideshow.buffers.Bind();
}

void UpdateVertexBuffer(int first, int count)
{
    // A start of 0 or below stands for the whole array, whatever count says: (0, 4) uploads every
    // vertex, while (4, 4) uploads vertices 4 to 7. A range that runs past the end is dropped
    // whole, not cut short.
    if (first <= 0) {
        first = 0;
        count = SlideshowVertexCount;
    }
    if (count <= 0 || first + count > SlideshowVertexCount)
        return;
    Slideshow.buffers.Upload(Slideshow.vertices, first, count);
}

}  // namespace SlideshowScreen

void InstallSlideshowScreen()
{
    using namespace SlideshowScreen;
    // The callbacks are told apart by position, so the empty places must stay: without them
    // Animating would move into another callback's place.
    InstallScreen(ScreenSlideshow,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer, TakeTimer, nullptr, nullptr, Animating},
                  {Controls, ControlCount});
    InstallScreenKit(Kit);
}
