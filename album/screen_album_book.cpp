/*
 * Shows an album as a book whose pages turn by dragging or by a timed play, with a bar of buttons
 * and a delay menu over it. The handlers, timers and drawing all work on the shared Book state:
 * input and ticks move the drag point and the index, and DrawFrame folds the mesh from them. Three
 * timers share the work: one steps a turn, one waits between turns, one hides the bar. Page
 * textures are asked by number through Book.platform and come back to TakeBookPage, where the
 * first answer also tells how many there are. Create must run first, since Activate fills buffers
 * and uses places that Create makes.
 */
#include "album/screen_album_book.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "scene/draw_callbacks.h"
#include "scene/present_pacing.h"
#include "scene/render_device.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/skin_images.h"
#include "scene/textures.h"

namespace AlbumBookScreen {

AlbumBookState Book;

namespace {

// Declared ahead because the Controls table takes the address of each entry's handler before the
// template's body appears.
template <int K>
int OnDelayEntry(HWND, UINT message, WPARAM, LPARAM);

}  // namespace

// Indexed by control number, so the rows must keep the order of the control constants. Loops run
// from PlayBar to LastButton, and DrawFrame draws in this order, which puts the buttons over the
// bar. The last four rows have no picture and serve as hit areas.
const ScreenControl Controls[ControlCount] = {
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    {{-1, 536, 1024, 600}, L"bg_bk_1024_70.PNG", nullptr, nullptr},
    {{39, 442, 463, 535}, L"slideshowsubmenu1_1s.png", BuildDelayMenuImage, nullptr},
    {{25, 534, 97, 605}, L"bt_play_n.png", nullptr, OnPlayPauseClick},
    {{119, 534, 191, 605}, L"bt_Stop_n.png", nullptr, OnBackClick},
    {{220, 534, 293, 605}, L"bt_history_n.png", nullptr, OnDelayMenuClick},
    {{25, 534, 97, 605}, L"bt_Suspended_n.png", nullptr, OnPlayPauseClick},
    {{23, 534, 95, 605}, L"bt_play_p.png", nullptr, nullptr},
    {{119, 534, 191, 605}, L"bt_Stop_p.png", nullptr, nullptr},
    {{218, 532, 291, 603}, L"bt_history_p.png", nullptr, nullptr},
    {{23, 534, 95, 605}, L"bt_Suspended_p.png", nullptr, nullptr},
    {{18, 451, 137, 500}, L"", nullptr, OnDelayEntry<0>},
    {{123, 451, 238, 500}, L"", nullptr, OnDelayEntry<1>},
    {{228, 451, 333, 500}, L"", nullptr, OnDelayEntry<2>},
    {{333, 451, 438, 500}, L"", nullptr, OnDelayEntry<3>},
};

namespace {

// The fold angle of a page at rest; PassWorld measures its tilt from it.
constexpr float HalfPi = 1.5707964f;
constexpr int LastButton = PausePressed;

constexpr ControlLooks ButtonLooks[] = {
    // control, normal, pressed, disabled
    {PlayButton, PlayButton, PlayPressed, -1},
    {BackButton, BackButton, BackPressed, -1},
    {DelayButton, DelayButton, DelayPressed, -1},
    {PauseButton, PauseButton, PausePressed, -1},
};

const ScreenControlItems Items{ScreenAlbumBook, Controls, Book.items, nullptr, 0, 0};
const ScreenKit Kit{ScreenAlbumBook,
                    Controls,
                    Book.items,
                    {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                    NoChrome,
                    -1,
                    {nullptr, nullptr, nullptr, nullptr}};

bool InsideControl(int control, POINT point) { return PtInRect(&Controls[control].rect, point) != FALSE; }

// ---- The world outside ----

void DefaultSetTimer(UINT_PTR id, UINT ms) { SetTimer(RenderWindow, id, ms, nullptr); }
void DefaultKillTimer(UINT_PTR id) { KillTimer(RenderWindow, id); }
void DefaultSwitchScreen(int screen)
{
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(screen);
}
// Posted, not sent, so the click handler returns before the main window acts on the command.
void DefaultBackToEditor() { PostMessageW(MainWindow, WM_COMMAND, CommandBackToEditor, 0); }
std::wstring DefaultAlbumPath()
{
    // Reached from anywhere but the editor, the book has an empty path: SendRequests then asks
    // nothing and TakeBookPage takes nothing.
    return Handover.AlbumBookReturnCode == AlbumBookCameFrom::AlbumEditor ? Handover.EditorPath : std::wstring();
}
void DefaultAskPages(std::vector<BookPageRequest> requests) { AskBookPages(std::move(requests), TakeBookPage); }

void StopTimers()
{
    for (UINT_PTR id : {AlbumBookTimerId, SlideshowToolbarTimerId, AlbumBookDelayTimerId})
        Book.platform.killTimer(id);
}

// ---- The mesh ----

void UploadVertices() { Book.buffers.Upload(Book.mesh.vertices, 0, BookVertexCount); }

void CreateBuffers()
{
    Book.buffers.Create(Book.mesh.vertices, BookVertexCount, Book.mesh.indices, BookIndexCount);
}

// The turning page's vertices and indices for that side, at rest.
void TurnSide(BookSide side)
{
    // The side decides both the vertices and the triangles, so both buffers are uploaded here.
    // Later frames upload vertices alone, as folding leaves the indices unchanged.
    BookSetTurnMesh(Book.mesh, side);
    BookSetTurnIndices(Book.mesh, side);
    Book.side = side;
    Book.theta = HalfPi;
    UploadVertices();
    Book.buffers.UploadIndices(Book.mesh.indices, BookIndexCount);
}

void EnsureSide(BookSide side)
{
    // TurnSide lays the page flat again, so it runs only on a real change of side and does not
    // undo a fold under way.
    if (Book.side != side)
        TurnSide(side);
}

int TextureCount() { return Book.textures.Count(); }

// ---- Page textures ----

void SendRequests(const std::vector<int>& textures)
{
    if (textures.empty() || Book.albumPath.empty())
        return;
    std::vector<BookPageRequest> requests;
    for (int texture : textures)
        requests.push_back({Book.albumPath, texture});
    Book.platform.askPages(std::move(requests));
}

void AskTextures(BookTextureRange range) { SendRequests(Book.textures.Ask(range)); }

// The textures of the spread shown and of the turns either way from it.
void AskSpread() { AskTextures(BookSpreadTextures(ShownIndex(), TextureCount())); }

// Starts the book over: every page texture let go, the cover's spread asked again.
void StartOver()
{
    // The index goes back first because AskSpread works out its textures from the spread shown.
    Book.play.index = 0;
    Book.textures.Reset(TextureCount());
    AskSpread();
}

// ---- The bar and the delay menu ----

// Play and pause share a place: the one that says what a press does shows.
void ShowPlayPause()
{
    HideLooks(Kit, Book.playing ? PlayButton : PauseButton);
    ShowLook(Kit, Book.playing ? PauseButton : PlayButton, LookNormal);
}

void ShowBar(bool show)
{
    // The delay menu lies inside this range of controls but moves on its own through ShowMenu, so
    // it is passed over.
    for (int c = PlayBar; c <= LastButton; ++c) {
        if (c == DelayMenu)
            continue;
        MoveWithBar(Book.items[c], show ? Book.places[c].shown : Book.places[c].hidden);
    }
    Book.barShown = show;
    TestSeamMark(show ? L"bar-shown" : L"bar-hidden");
}

// The menu rises small from below the bar and grows; it shrinks in place and drops.
void ShowMenu(bool show)
{
    const ControlPlaces& places = Book.places[DelayMenu];
    MoveSubmenuItem(Book.items[DelayMenu], places.shown, places.hidden, show);
    Book.menuShown = show;
}

void HideMenuAtOnce()
{
    if (!Book.menuShown)
        return;
    // Sets the hidden place directly instead of moving there as ShowMenu does, for when the screen
    // is about to be left.
    Book.items[DelayMenu].SetKey(Book.places[DelayMenu].hidden);
    Book.menuShown = false;
}

void ShowChosenDelay()
{
    Book.items[DelayMenu].textures[0] = Book.menuPictures[Book.delayChoice];
}

void BuildMenuPictures()
{
    // One picture is built for each possible choice, so choosing a delay later just swaps a
    // texture. BuildDelayMenuImage has no parameter for the choice and reads buildingChoice
    // instead. Afterwards that goes back to the real choice, because LoadItemTextures builds the
    // menu's image once more. A picture that failed stays null and is tried again at the next
    // load.
    for (int k = 0; k < DelayEntryCount; ++k) {
        if (Book.menuPictures[k])
            continue;
        Book.buildingChoice = k;
        if (const BitmapPtr picture = BuildDelayMenuImage(ScreenAlbumBook))
            Book.menuPictures[k] = CreateTextureFromBitmap(picture.get());
    }
    Book.buildingChoice = Book.delayChoice;
}

// The items' images; the delay menu's quad takes the extents of its built picture and the item
// then shows the picture of the chosen delay. The vertices go to the buffer after.
void LoadItemTextures()
{
    LoadControlTextures(Items, Background, LastButton);
    BuildMenuPictures();
    Book.items[DelayMenu].textures[0].reset();
    LoadSceneItemTexture(&Book.items[DelayMenu]);
    ShowChosenDelay();
    if (!Book.lighting)
        if (const BitmapPtr ramp = LoadSkinImage(L"env0.png"))
            Book.lighting = CreateTextureFromBitmap(ramp.get());
    UploadVertices();
}

void ReleaseItemTextures()
{
    // The delay menu's item and menuPictures both hold the chosen picture, so both must let go
    // before it is freed.
    for (CSceneItem& item : Book.items)
        item.Release();
    for (ComPtr<IDirect3DTexture9>& picture : Book.menuPictures)
        picture.reset();
    Book.lighting.reset();
}

// ---- Turning ----

// A turn completed at the new index: the spread's textures are asked, the page lies flat.
void AfterTurn()
{
    // The side is set to the right page again because automatic turns start from there; a drag may
    // have left the book on the other side.
    TestSeamMark(L"book-spread " + std::to_wstring(ShownIndex()));
    AskSpread();
    EnsureSide(BookSide::Right);
}

void TurnTick()
{
    // While playing with the bar shown, the timer keeps running without starting a turn, so
    // turning goes on by itself once the bar hides. When paused, the current turn is settled first
    // and then the timer stops, which is why OnPlayPauseClick leaves it running.
    if (!Book.playing || Book.barShown) {
        // The turn under way ends: past the spine it completes, else the page falls back.
        if (BookFinishAutoTurn(Book.play, TextureCount()))
            AfterTurn();
        // Nothing to tick for until play is pressed.
        if (!Book.playing)
            Book.platform.killTimer(AlbumBookTimerId);
        return;
    }
    const BookAutoTick tick = BookAutoStep(Book.play, TextureCount());
    if (!tick.moved)
        return;
    EnsureSide(BookSide::Right);
    AskTextures(tick.prepare);
    // The two timers take turns: a completed turn stops the ticks and starts the delay, and
    // DelayOver stops the delay and starts the ticks again. A changed delay therefore counts from
    // the next completed turn.
    if (tick.turned) {
        AfterTurn();
        Book.platform.killTimer(AlbumBookTimerId);
        Book.platform.setTimer(AlbumBookDelayTimerId, Book.delayMs);
    }
    // The bar's hiding timer is stopped so that the bar stays up with the play button at the end
    // of the book. A delay timer still running does no harm to this: DelayOver restarts the ticks,
    // and the first one finds playing false and stops them.
    if (tick.reachedEnd) {
        Book.platform.killTimer(SlideshowToolbarTimerId);
        Book.playing = false;
        ShowPlayPause();
        ShowBar(true);
    }
}

void DelayOver()
{
    // A window timer repeats until it is killed, so it is stopped here to fire once per delay.
    Book.platform.killTimer(AlbumBookDelayTimerId);
    Book.platform.setTimer(AlbumBookTimerId, TurnTickMs);
}

void BarHidingStep()
{
    // Hides in two steps when the menu is open: the first firing closes the menu and sets the
    // timer again, the second finds it closed and hides the bar.
    Book.platform.killTimer(SlideshowToolbarTimerId);
    if (!Book.barShown)
        return;
    if (Book.menuShown) {
        ShowMenu(false);
        Book.platform.setTimer(SlideshowToolbarTimerId, BarStepMs);
        return;
    }
    ShowBar(false);
}

// ---- Pointer input ----

int CallHandler(int control, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallControlHandler(Controls[control], window, message, wParam, lParam);
}

// The control under a press while the bar shows, -1 for none.
int HitControl(POINT point)
{
    // A button counts only where it overlaps the bar: (60, 570) hits play or pause, while (60,
    // 535) lies in the button's rectangle but above the bar's top at 536 and hits nothing.
    if (InsideControl(PlayBar, point)) {
        // Play and pause have the same rectangle, so the playing flag decides which one was hit.
        if (InsideControl(PlayButton, point))
            return Book.playing ? PauseButton : PlayButton;
        for (int c : {BackButton, DelayButton})
            if (InsideControl(c, point))
                return c;
    }
    // Neighbouring entries overlap and the lower number wins: x = 130 lies in both 18 to 137 and
    // 123 to 238 and gives entry 0. The left end of entry 0, below x = 39, is outside the menu and
    // gives none.
    if (Book.menuShown && InsideControl(DelayMenu, point))
        for (int k = 0; k < DelayEntryCount; ++k)
            if (InsideControl(FirstDelayEntry + k, point))
                return FirstDelayEntry + k;
    return -1;
}

int OnButtonDown(HWND window, WPARAM wParam, LPARAM lParam, POINT point)
{
    Book.pressPoint = point;
    // Lets OnButtonUp tell a release that belongs to a press seen here from one whose press went
    // elsewhere.
    Book.pressSeen = true;
    Book.press.Drop();
    Book.platform.killTimer(SlideshowToolbarTimerId);
    Book.platform.setTimer(SlideshowToolbarTimerId, BarShowMs);
    if (Book.barShown) {
        const int hit = HitControl(point);
        // Controls in the looks table act on release. A delay entry has no looks, so its handler
        // is called at once with the press.
        if (hit >= 0 && Kit.looks.Find(hit)) {
            PressButton(Kit, Book.press, window, hit);
            return 1;
        }
        if (hit >= 0)
            return CallHandler(hit, window, WM_LBUTTONDOWN, wParam, lParam);
    }
    // No drag starts while playing, since the automatic turn and the drag both work on Book.play.
    // The side is set up before the drag point is stored, so the next fold bends the mesh of the
    // page that was grasped.
    BookSide side = Book.side;
    if (!Book.dragging && !Book.playing &&
        BookDragStart(point.x, point.y, ShownIndex(), TextureCount(), side)) {
        EnsureSide(side);
        Book.dragging = true;
        Book.play.drag = BookDragPoint(side, point.x, point.y);
    }
    return 1;
}

void EndDrag()
{
    Book.dragging = false;
    const int before = ShownIndex();
    // The release point decides whether the turn completes or falls back. The side may change just
    // after, so the rest point is taken last, from the side that then holds; textures are asked
    // only when the spread changed.
    Book.play.index = BookReleaseIndex(Book.side, Book.play.drag, before, TextureCount());
    // Back at the closed book only the right page turns.
    if (ShownIndex() == 0)
        EnsureSide(BookSide::Right);
    Book.play.drag = BookRestPoint(Book.side);
    if (ShownIndex() != before)
        AskSpread();
}

// A tap shows the bar, or hides it (an open menu first, the bar half a second later).
void Tap(POINT point)
{
    // The bar shown here goes away again by itself, because OnButtonDown has already started the
    // hiding timer for this press.
    if (!Book.barShown) {
        ShowBar(true);
        return;
    }
    if (InsideControl(PlayBar, point))
        return;
    Book.platform.killTimer(SlideshowToolbarTimerId);
    if (Book.menuShown) {
        ShowMenu(false);
        Book.platform.setTimer(SlideshowToolbarTimerId, BarStepMs);
        return;
    }
    ShowBar(false);
}

int OnButtonUp(HWND window, WPARAM wParam, LPARAM lParam, POINT point)
{
    if (!Book.pressSeen)
        return 0;
    Book.pressSeen = false;
    if (Book.dragging) {
        EndDrag();
        return 1;
    }
    // A pressed control takes the release even when the finger has slid away, so it never counts
    // as a tap; with a negative answer from ReleaseButton no handler runs. Play and pause are
    // shown afresh afterwards, as the handler may have swapped them.
    if (Book.press.pressed() >= 0) {
        const int control = ReleaseButton(Kit, Book.press, point);
        const int result = control >= 0 ? CallHandler(control, window, WM_LBUTTONUP, wParam, lParam) : 1;
        ShowPlayPause();
        return result;
    }
    if (BookIsTap(Book.pressPoint.x, Book.pressPoint.y, point.x, point.y))
        Tap(point);
    return 1;
}

int OnPointerMove(POINT point)
{
    if (Book.press.pressed() >= 0)
        SlideButtonPress(Kit, Book.press, point);
    if (Book.dragging)
        Book.play.drag = BookDragPoint(Book.side, point.x, point.y);
    return Book.dragging ? 1 : 0;
}

// A delay entry chooses on the press.
template <int K>
int OnDelayEntry(HWND, UINT message, WPARAM, LPARAM)
{
    // The release comes to the same handler and must not choose a second time.
    if (message != WM_LBUTTONDOWN)
        return 1;
    // Marked as pressed so that the release takes the button path in OnButtonUp. As a tap it would
    // close the menu, since the entries lie above the bar.
    Book.press.Press(FirstDelayEntry + K);
    Book.delayChoice = K;
    Book.delayMs = DelayMenuMs[K];
    ShowChosenDelay();
    return 1;
}

// ---- Drawing ----

void SetDrawStates() { ApplyTextureAlphaBlending(RenderDevice.get()); }

// Where the turning page lies for this frame's drag point.
void FoldPage()
{
    // Works on a copy, so the stored drag point that EndDrag judges stays exact. In the case below
    // (221, -274) is folded as (220, -273).
    BookPoint drag = Book.play.drag;
    // Turning the first spread's left page back onto the cover, a point on the bottom edge
    // would fold the page along its own edge.
    if (Book.dragging && Book.side == BookSide::Left && ShownIndex() == 2) {
        if (drag.y == -274)
            drag.y = -273;
        if (drag.x == 221)
            drag.x = 220;
    }
    // Sets the angle and bends the vertices together; DrawBook's plan and PassWorld use both, so
    // this must come before them in a frame.
    Book.theta = BookFold(Book.mesh, Book.side, drag.x, drag.y);
    UploadVertices();
}

void SetLightingStage(bool on)
{
    IDirect3DDevice9* device = RenderDevice.get();
    // Disabling the colour operation ends the texture stages at stage 1, so the page is drawn with
    // its own colours. A lighting image that could not be loaded gives the same result.
    if (!on || !Book.lighting) {
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTexture(1, nullptr);
        return;
    }
    device->SetTexture(1, Book.lighting.get());
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    // Multiplies the page's colour by the lighting image, read through the second set of texture
    // coordinates: a value of 0.5 halves the brightness. Alpha passes through from stage 0
    // unchanged.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
}

void SetPageAddressing(bool mirror)
{
    const DWORD mode = mirror ? D3DTADDRESS_MIRROR : D3DTADDRESS_WRAP;
    RenderDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
    RenderDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
}

void DrawPass(const BookPass& pass, bool coverInside)
{
    IDirect3DTexture9* texture = Book.textures.Get(pass.texture, coverInside);
    if (!texture)
        return;  // not made yet, or it could not be made
    const D3DXMATRIX world = PassWorld(pass, Book.mesh, Book.theta);
    RenderDevice->SetTransform(D3DTS_WORLD, &world);
    RenderDevice->SetTexture(0, texture);
    SetPageAddressing(pass.mirror);
    SetLightingStage(pass.lighting);
    for (int d = 0; d < pass.drawCount; ++d)
        RenderDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, pass.firstVertex, pass.vertexCount,
                                           pass.draws[d].firstIndex, pass.draws[d].triangles);
}

void DrawBook()
{
    IDirect3DDevice9* device = RenderDevice.get();
    device->SetMaterial(&MaterialAllWhite);
    // Takes colour from the page texture alone, without the vertex or material colour.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    const bool coverInside = BookTextureOneIsCoverInside(ShownIndex(), Book.side, Book.dragging);
    const BookFramePlan plan = BookFramePasses(ShownIndex(), TextureCount(), Book.side, Book.theta, Book.mesh);
    for (int p = 0; p < plan.count; ++p)
        DrawPass(plan.passes[p], coverInside);
    // The bar's items are drawn next on the same device, so the stage states changed for the pages
    // are put back first.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetLightingStage(false);
    SetPageAddressing(false);
}

}  // namespace

Platform DefaultPlatform()
{
    return {DefaultSetTimer, DefaultKillTimer, DefaultSwitchScreen, DefaultBackToEditor,
            DefaultAlbumPath, DefaultAskPages, ForgetBookPages};
}

ControlPlaces ControlPlacesFor(int control)
{
    const RECT& r = Controls[control].rect;
    ControlPlaces p;
    // Turns surface pixels, with y down from the top left of 1024 x 600, into scene units with y
    // up from the centre. The delay button's {220, 534, 293, 605} has its centre at (256, 569) in
    // whole numbers, which gives x = -256 and y = -269, and -333 when hidden.
    p.shown.x = static_cast<float>((r.left + r.right) / 2 - 512);
    p.shown.y = static_cast<float>(300 - (r.top + r.bottom) / 2);
    p.shown.z = SceneDepth;
    if (control == Background) {
        p.shown.sx = p.shown.sy = p.shown.sz = 1.5f;
        p.hidden = p.shown;
        return p;
    }
    if (control == DelayMenu) {
        p.shown.sx = p.shown.sy = 1.0f;
        p.shown.sz = 0.5f;
        p.hidden = p.shown;
        // With the top at 442 the menu drops by 158, from y = -188 to -346.
        p.hidden.y -= static_cast<float>(600 - r.top);  // from its top edge to the bar's bottom edge
        p.hidden.sx = p.hidden.sy = 0.1f;
        return p;
    }
    p.shown.sx = p.shown.sy = p.shown.sz = 0.25f;
    p.hidden = p.shown;
    p.hidden.y -= 64.0f;  // the bar's height
    return p;
}

D3DXMATRIX PassWorld(const BookPass& pass, const BookMesh& mesh, float theta)
{
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    if (pass.turnedOver) {
        const BookVertex& fold = mesh.vertices[BookFoldLower];
        const float tilt = HalfPi - theta;
        // Turns the page over about its fold line: the fold point moves to the origin, the tilt
        // stands the line upright, half a turn about Y flips it, and the last two steps undo the
        // first two. The leftmost matrix acts first. At rest the tilt is 0, and with the fold at x
        // = 100 a point at 130 lands at 70.
        D3DXMATRIX toFold, tiltIn, flip, tiltOut, back;
        D3DXMatrixTranslation(&toFold, -fold.x, -fold.y, -fold.z);
        D3DXMatrixRotationZ(&tiltIn, tilt);
        D3DXMatrixRotationY(&flip, 3.14159265f);
        D3DXMatrixRotationZ(&tiltOut, -tilt);
        D3DXMatrixTranslation(&back, fold.x, fold.y, fold.z);
        world = toFold * tiltIn * flip * tiltOut * back;
    }
    D3DXMATRIX scaling, shift;
    D3DXMatrixScaling(&scaling, pass.scale, pass.scale, pass.scale);
    D3DXMatrixTranslation(&shift, pass.shiftX, 0.0f, 0.0f);
    // The shift comes after the scaling, so shiftX is in final scene units and is not scaled
    // itself.
    return world * scaling * shift;
}

void TakeBookPage(BookPagePixels&& made)
{
    // Answers can arrive after the book was left or another album opened; the path tells them
    // apart.
    if (Book.albumPath.empty() || made.albumPath != Book.albumPath)
        return;
    if (!Book.albumKnown) {
        Book.albumKnown = true;
        // Activate could ask for texture 0 alone, as the count was unknown. Now the table gets its
        // real size and the rest of the spread is asked. This happens once per visit, because the
        // reset would drop textures already stored.
        Book.textures.Reset(made.textureCount);
        std::vector<int> asked = Book.textures.Ask(BookSpreadTextures(ShownIndex(), TextureCount()));
        // The answer at hand was asked before the count was known.
        asked.erase(std::remove(asked.begin(), asked.end(), made.texture), asked.end());
        SendRequests(asked);
    }
    ComPtr<IDirect3DTexture9> texture;
    // Without pixels a null texture is stored, and DrawPass then leaves that page out. The managed
    // pool lets Direct3D keep page textures through a device reset, so InvalidateDevice does not
    // touch them.
    if (!made.pixels.levels.empty())
        texture = CreateTextureFromPixels(made.pixels, TexturePool::Managed);
    Book.textures.Put(made.texture, std::move(texture));
    RequestFrames();
}

int OnPlayPauseClick(HWND, UINT, WPARAM, LPARAM)
{
    if (!BookPlayStarts(TextureCount())) {
        Book.platform.killTimer(SlideshowToolbarTimerId);
        Book.playing = false;
        ShowPlayPause();
        return 1;
    }
    if (!Book.playing) {
        // Play pressed where the book cannot go on from the shown spread begins again at the
        // cover.
        if (BookPlayRewinds(ShownIndex(), TextureCount()))
            StartOver();
        Book.play.ended = false;
        Book.platform.setTimer(AlbumBookTimerId, TurnTickMs);
    }
    Book.playing = !Book.playing;
    TestSeamMark(Book.playing ? L"book-playing" : L"book-paused");
    ShowPlayPause();
    return 1;
}

int OnBackClick(HWND, UINT, WPARAM, LPARAM)
{
    HideMenuAtOnce();
    switch (Handover.AlbumBookReturnCode) {
    case AlbumBookCameFrom::AlbumEditor:
        StopTimers();
        Book.platform.backToEditor();
        break;
    case AlbumBookCameFrom::Viewer:
        // Set before the switch so that the viewer finds where it was entered from.
        Handover.ViewerReturnCode = ViewerCameFrom::AlbumBook;
        Book.platform.switchScreen(ScreenViewer);
        break;
    default:
        Book.platform.switchScreen(ScreenBrowse);
        break;
    }
    return 100;
}

int OnDelayMenuClick(HWND, UINT, WPARAM, LPARAM)
{
    ShowMenu(!Book.menuShown);
    return 1;
}

BitmapPtr BuildDelayMenuImage(int)
{
    return BuildSubmenuImage(L"slideshowsubmenu1.png", DelayMenuEntries, DelayEntryCount, Book.buildingChoice,
                             DelayMenuTextSize);
}

int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first message after Activate is swallowed whatever it is. If it was a press, its release
    // is then ignored too, because pressSeen is still false.
    if (Book.skipInput) {
        Book.skipInput = false;
        return 1;
    }
    // A press is taken while the bar or the menu still moves: a tap on a button sliding into
    // place acts, as the finger expects.
    switch (message) {
    case WM_LBUTTONDOWN: return OnButtonDown(window, wParam, lParam, SurfacePoint(window, lParam));
    case WM_LBUTTONUP: return OnButtonUp(window, wParam, lParam, SurfacePoint(window, lParam));
    case WM_MOUSEMOVE: return OnPointerMove(SurfacePoint(window, lParam));
    default: return 0;
    }
}

void TakeTimer(WPARAM timerId, LPARAM)
{
    // The frame clock is left alone: a tick every 10 ms would otherwise leave the frames
    // between them almost no time to move the bar and the menu.
    switch (timerId) {
    case SlideshowToolbarTimerId: BarHidingStep(); break;
    case AlbumBookTimerId: TurnTick(); break;
    case AlbumBookDelayTimerId: DelayOver(); break;
    default: return;
    }
    RequestFrames();
}

// True during a drag or an automatic turn under way, but not during the pause between turns.
bool Animating() { return Book.dragging || Book.play.counter != BookAutoIdle; }

int Create()
{
    ScreenCreated[ScreenAlbumBook] = 1;
    BookBuildMesh(Book.mesh, BookSide::Right);
    Book.side = BookSide::Right;
    BookVertices = Book.mesh.vertices;
    for (int c = 0; c < ControlCount; ++c) {
        const bool shown = c <= DelayButton;  // pause, the pressed looks and the entries' hit areas not
        SetupControlItem(Items, c, shown ? 1 : 0, ComposeWorldNoRotation);
        Book.items[c].draw = DrawBookBarItem;
        Book.places[c] = ControlPlacesFor(c);
    }
    // These replace the functions the loop has just given every control, so they must follow it:
    // the menu changes its scale as it moves.
    Book.items[DelayMenu].compose = ComposeWorldZoomed;
    Book.items[DelayMenu].draw = DrawBookSubmenuItem;
    CreateBuffers();
    SetDrawStates();
    // Comes last, as it uploads to the buffers and reads the places made above.
    Activate();
    return 0;
}

void Activate()
{
    ChoosePresentScanLines();
    Book.skipInput = true;
    Book.dragging = false;
    Book.play.index = 0;
    Book.play.drag = BookRestPoint(BookSide::Right);
    TurnSide(BookSide::Right);
    LoadItemTextures();
    Book.items[Background].SetKey(Book.places[Background].shown);
    Book.items[DelayMenu].SetKey(Book.places[DelayMenu].hidden);
    Book.menuShown = false;
    for (int c = PlayBar; c <= LastButton; ++c)
        if (c != DelayMenu)
            Book.items[c].SetKey(Book.places[c].shown);
    Book.barShown = true;
    Book.buffers.Bind();
    Book.albumPath = Book.platform.albumPath();
    Book.albumKnown = false;
    // The table stays empty until the first answer brings the count; texture 0 is asked just to
    // get it.
    Book.textures.Reset(0);
    if (!Book.albumPath.empty())
        Book.platform.askPages({BookPageRequest{Book.albumPath, 0}});
    Book.playing = false;
    ShowPlayPause();
    Book.press.Drop();
    Book.pressSeen = false;
    // Play is off here, so the first tick settles any turn left over and stops the timer again.
    // The bar's hiding timer is not started, so the bar stays up until the first press.
    Book.platform.setTimer(AlbumBookTimerId, TurnTickMs);
}

bool DrawFrame(float elapsed)
{
    if (!RenderDevice)
        return false;
    // Done before drawing begins because it rewrites the vertex buffer the whole frame draws from.
    FoldPage();
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (FAILED(RenderDevice->BeginScene()))
        return false;
    Book.buffers.Bind();
    // The background is drawn before blending is switched on; the book and then the controls are
    // blended over it in that order.
    Book.items[Background].Draw(elapsed);
    RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DrawBook();
    for (int c = PlayBar; c < ControlCount; ++c)
        Book.items[c].Draw(elapsed);
    RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    RenderDevice->EndScene();
    return true;
}

int Render(float elapsed)
{
    if (DrawFrame(elapsed))
        PacedPresent();
    return 1;
}

void Leave()
{
    // Pending requests are dropped first, and the cleared path makes TakeBookPage refuse an answer
    // that still arrives.
    Book.platform.forgetPages();
    Book.albumPath.clear();
    Book.albumKnown = false;
    Book.textures.Reset(0);
    ReleaseItemTextures();
    StopTimers();
    Book.dragging = false;
    Book.playing = false;
}

void Destroy()
{
    if (!ScreenCreated[ScreenAlbumBook])
        return;
    Leave();
    StopBookPageLoader();
    Book.buffers.Reset();
    BookVertices = nullptr;
}

void InvalidateDevice()
{
    ReleaseItemTextures();
    Book.buffers.Reset();
}

void RestoreDevice()
{
    // Rebuilt even while another screen is shown, because Activate uploads to the buffers without
    // creating them. The mesh in memory still holds the last fold, so nothing is lost. Item
    // textures can wait for Activate unless this screen is the current one.
    CreateBuffers();
    SetDrawStates();
    if (CurrentScreen != ScreenAlbumBook)
        return;
    LoadItemTextures();
    Book.buffers.Bind();
}

void UpdateVertexBuffer(int first, int count)
{
    // A first of 0 or less means the whole mesh, whatever the count: (0, 4) uploads all
    // BookVertexCount vertices. Other ranges that are empty or run past the end are ignored.
    if (first <= 0) {
        first = 0;
        count = BookVertexCount;
    }
    if (count <= 0 || first + count > BookVertexCount)
        return;
    Book.buffers.Upload(Book.mesh.vertices, first, count);
}

}  // namespace AlbumBookScreen

void InstallAlbumBookScreen()
{
    using namespace AlbumBookScreen;
    InstallScreen(ScreenAlbumBook,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer, TakeTimer, nullptr, nullptr, Animating},
                  {Controls, ControlCount});
    InstallScreenKit(Kit);
}
