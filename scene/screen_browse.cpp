/*
 * Shows the current folder as cards on two neighbouring pages, lets the user select, drag, turn,
 * zoom and page through them, and hands the chosen entry to another screen. Create loads the list
 * and builds the vertex and index arrays, Activate prepares each visit, and Render derives the
 * button looks from the list state before drawing. HandleInput passes mouse messages to the press,
 * move and release handlers, which share Browse.press for buttons and Browse.drag for cards. The
 * decisions sit in functions that take their state as arguments, while FileList, CurrentEntry and
 * PileArrangement carry the results from call to call.
 */
#include "scene/screen_browse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "foundation/file_kind.h"
#include "foundation/path_helpers.h"
#include "foundation/path_requests.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"
#include "scene/draw_callbacks.h"
#include "scene/entry_cards.h"
#include "scene/file_list.h"
#include "scene/folder_path_bar.h"
#include "scene/image_loaders.h"
#include "scene/page_items.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/screen_buffers.h"
#include "scene/screen_kit.h"
#include "scene/screen_table.h"

using namespace BrowseScreen;
using namespace FolderGrid;

BrowseState BrowseScreen::Browse;

namespace {

constexpr float TwoPi = 6.28318530718f;
// The cards' quads come first in the shared arrays and the controls' quads follow, so control c
// starts at vertex 4 * (ControlFirstQuad + c) and index 6 * (ControlFirstQuad + c).
constexpr int ControlFirstQuad = CardQuadCount;
constexpr int CardShadowIcon = 6;
constexpr float ControlScale = 0.25f;
constexpr float BackgroundScale = 1.5f;
// A lifted card comes an eighth of the camera distance nearer; a zoom step is a quarter.
constexpr float LiftDepth = -37.5f;
constexpr float ZoomDepth = 75.0f;
// The band between the path bar and the bottom bar where a horizontal flick turns the page.
constexpr RECT FlickBand{0, 101, 1023, 535};

// Declared early because Kit below takes its address, while its body needs IsAlbumFileHook, which
// is defined further down.
std::wstring AlbumTabPath();

}  // namespace

// A row's position is the control's number everywhere: its scene item, its quad, its looks and its
// hit test. Render also relies on the order, since it draws rows up to Play, skips Background and
// goes on from ViewerTab. A row can therefore only move together with its constant.
const ScreenControl BrowseScreen::Controls[ControlCount] = {
    ChromeControls[ChromeTitleBar],
    {{0, 44, 1023, 100}, L"bg_bkbar.PNG", nullptr, nullptr},
    {{-1, 99, 98, 600}, L"shadow_03.png", nullptr, nullptr},
    {{925, 99, 1024, 600}, L"shadow_04.png", nullptr, nullptr},
    {{-1, 232, 52, 365}, L"bt_circular_l.png", nullptr, OnPageBackClick},
    {{971, 232, 1024, 365}, L"bt_circular_r.png", nullptr, OnPageForwardClick},
    {{206, 536, 818, 600}, L"SubMenu.png", nullptr, nullptr},
    {{226, 534, 298, 606}, L"bt_list_p.png", nullptr, OnArrangeClick},
    {{206, 536, 294, 600}, L"button_list_n.png", nullptr, nullptr},
    {{225, 535, 297, 606}, L"Scattered_p.png", nullptr, nullptr},
    {{306, 540, 377, 597}, L"bt_fullscreen_d1.png", nullptr, nullptr},
    {{303, 535, 374, 602}, L"bt_fullscreen_p.png", nullptr, OnFullScreenClick},
    {{412, 536, 483, 602}, L"bt_ccw_d1.png", nullptr, nullptr},
    {{412, 532, 484, 603}, L"bt_ccw_p.png", nullptr, OnRotateLeftClick},
    {{493, 536, 564, 601}, L"bt_cw_d1.png", nullptr, nullptr},
    {{492, 532, 564, 603}, L"bt_cw_p.png", nullptr, OnRotateRightClick},
    {{574, 536, 646, 604}, L"bt_zoom_in_d1.png", nullptr, nullptr},
    {{571, 532, 643, 603}, L"bt_zoom_in_p.png", nullptr, OnZoomInClick},
    {{653, 532, 725, 603}, L"bt_zoom_out_p.png", nullptr, OnZoomOutClick},
    {{655, 536, 727, 604}, L"bt_zoom_out_d1.png", nullptr, nullptr},
    {{740, 536, 812, 602}, L"bt_play_d1.png", nullptr, nullptr},
    {{737, 534, 809, 606}, L"bt_play_p.png", nullptr, OnPlayClick},
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    ChromeControls[ChromeViewerTab],
    ChromeControls[ChromeViewerTabPressed],
    ChromeControls[ChromeAlbumTab],
    ChromeControls[ChromeAlbumTabPressed],
    ChromeControls[ChromeUploadTab],
    ChromeControls[ChromeUploadTabPressed],
    ChromeControls[ChromeWindows],
    ChromeControls[ChromeWindowsPressed],
    ChromeControls[ChromeCubeport],
    ChromeControls[ChromeCubeportPressed],
    ChromeControls[ChromeMinimizePressed],  // the title bar image draws minimise and close
    ChromeControls[ChromeClosePressed],
};

namespace {

// The bottom bar's buttons are drawn by the bar's image until pressed or disabled; the
// arrangement button has a pressed look for each arrangement.
constexpr ControlLooks ButtonLooks[] = {
    // control, normal, pressed, disabled
    {ArrangeScatteredPressed, -1, ArrangeScatteredPressed, -1},
    {ArrangeStraightPressed, -1, ArrangeStraightPressed, -1},
    {FullScreen, -1, FullScreen, FullScreenDisabled},
    {RotateLeft, -1, RotateLeft, RotateLeftDisabled},
    {RotateRight, -1, RotateRight, RotateRightDisabled},
    {ZoomIn, -1, ZoomIn, ZoomInDisabled},
    {ZoomOut, -1, ZoomOut, ZoomOutDisabled},
    {Play, -1, Play, PlayDisabled},
    {ViewerTab, ViewerTab, ViewerTabPressed, -1},
    {AlbumTabPressed, AlbumTab, AlbumTabPressed, -1},
    {UploadTabPressed, UploadTab, UploadTabPressed, -1},
    {WindowsPressed, Windows, WindowsPressed, -1},
    {CubeportPressed, Cubeport, CubeportPressed, -1},
    {Minimize, -1, Minimize, -1},
    {Close, -1, Close, -1},
};

// Ties this screen's control numbers, scene items and looks together for the shared button code.
// Of the path functions only the album tab's is set.
const ScreenKit Kit{ScreenBrowse,
                    Controls,
                    Browse.controlItems,
                    {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                    {{ViewerTab, AlbumTabPressed, UploadTabPressed}, WindowsPressed, CubeportPressed, Minimize, Close},
                    TabViewer,
                    {nullptr, AlbumTabPath, nullptr, nullptr}};

}  // namespace

// ---- Pure rules ----

Gesture BrowseScreen::ClassifyFlick(POINT press, POINT release)
{
    return FolderGrid::ClassifySwipe(press, release, FlickBand);
}

// The unsigned subtraction stays right when the millisecond counter wraps: a press at 0xFFFFFFF0
// and a release at 0x10 are 32 ms apart. A press of exactly TapMs still counts as a tap.
bool BrowseScreen::IsTap(DWORD pressTime, DWORD releaseTime) { return releaseTime - pressTime <= TapMs; }

DragOffset BrowseScreen::MoveDragOffset(int dx, int dy, int zoomStep)
{
    // A card that was zoomed nearer looks larger, so the same mouse travel must move it less.
    // Steps 0, -1 and -2 give factors 1, 2/3 and 1/2, so 30 pixels at step -2 become 15 units. The
    // y sign flips because screen y grows downwards and scene y upwards.
    const float factor = 2.0f / static_cast<float>(2 - zoomStep);
    return {static_cast<float>(dx) * factor, static_cast<float>(-dy) * factor};
}

// Adds to the rotation the angle the pointer has swept around the card's centre between two
// points. The result lies from 0 up to, but not including, a full turn. There is no result when
// either point is straight above or below the centre, or on it.
std::optional<float> BrowseScreen::RotateDragRotation(float rotation, POINT centre, POINT last, POINT now)
{
    const float lastDx = static_cast<float>(last.x - centre.x);
    const float nowDx = static_cast<float>(now.x - centre.x);
    if (std::fabs(lastDx) < 0.0001f || std::fabs(nowDx) < 0.0001f)
        return std::nullopt;
    float change = std::atan2(static_cast<float>(now.y - centre.y), nowDx) -
                   std::atan2(static_cast<float>(last.y - centre.y), lastDx);
    // The short way round.
    change = std::fmod(change, TwoPi);
    // The angle jumps by a full turn where atan2 changes sign. Going from 170 to -170 degrees
    // gives -340, which becomes the 20 degrees really swept.
    if (change > TwoPi / 2)
        change -= TwoPi;
    else if (change < -TwoPi / 2)
        change += TwoPi;
    float turned = std::fmod(rotation + change, TwoPi);
    if (turned < 0)
        turned += TwoPi;
    // Adding a full turn to a tiny negative value can round to exactly TwoPi, which would break
    // the range, so it becomes 0.
    if (turned >= TwoPi)
        turned = 0;
    return turned;
}

// Step 0 is the farthest and -2 the nearest. At its limit each function returns the step
// unchanged, and the click handlers take that as the sign to move nothing.
int BrowseScreen::ZoomedIn(int zoomStep) { return zoomStep > -2 ? zoomStep - 1 : zoomStep; }
int BrowseScreen::ZoomedOut(int zoomStep) { return zoomStep < 0 ? zoomStep + 1 : zoomStep; }

// Turns the list state into visibility flags. With three pages, page 0 shows only the forward
// arrow, page 1 both and page 2 only the back arrow; with no pages neither shows. Zoom step -1
// leaves both zoom buttons enabled, and an empty list disables both.
Looks BrowseScreen::ComputeLooks(const LooksInput& in)
{
    Looks looks{};
    looks.pageBack = in.pageCount > 0 && in.currentPage > 0;
    looks.pageForward = in.pageCount > 0 && in.currentPage < in.pageCount - 1;
    looks.straight = in.arrangement == 0;
    if (!in.hasList) {
        looks.zoomInDisabled = looks.zoomOutDisabled = true;
    } else {
        looks.zoomInDisabled = in.zoomStep <= -2;
        looks.zoomOutDisabled = in.zoomStep >= 0;
    }
    // This depends on the whole list, not on the selection: one usable photo anywhere enables both
    // rotate buttons.
    looks.rotateDisabled = !in.hasLoadedPhoto;
    looks.fullScreenDisabled = looks.playDisabled = !in.hasList || in.currentEntry == -1;
    looks.windows = in.cubeportVisible;
    looks.cubeport = !in.cubeportVisible;
    return looks;
}

// Finds the control under the point and how it reacts. This screen's own buttons are tried before
// the shared tabs and window buttons, and the first match wins. The page arrows are hit even while
// hidden, which is why their handlers check visibility themselves.
ControlHit BrowseScreen::HitControl(POINT point, const BYTE* visible, int arrangement, bool cubeportVisible)
{
    static constexpr int Order[] = {PageBack,    PageForward, FullScreen, RotateLeft,
                                    RotateRight, Play,        ZoomIn,     ZoomOut,
                                    ArrangeScatteredPressed};
    ControlHit hit;
    for (const int control : Order)
        if (ContainsPoint(Controls[control].rect, point)) {
            hit.control = control;
            break;
        }
    if (hit.control < 0)
        hit.control = ChromeHit(Kit, point, cubeportVisible);
    if (hit.control < 0)
        return hit;
    // A button counts as disabled while its disabled look is visible. Those flags are set by
    // ApplyLooks, so the hit test agrees with the last frame drawn.
    const int disabledLook = Kit.looks.Item(hit.control, LookDisabled);
    const bool disabled = disabledLook >= 0 && visible[disabledLook];
    const bool zoom = hit.control == ZoomIn || hit.control == ZoomOut;
    // A disabled button takes the press without being pressed; a disabled zoom button is
    // pressed without its look and does nothing on release.
    hit.pressed = zoom || !disabled;
    if (hit.pressed && !disabled)
        hit.pressedLook = hit.control == ArrangeScatteredPressed && arrangement == 0
                              ? ArrangeStraightPressed
                              : Kit.looks.Item(hit.control, LookPressed);
    hit.hidesViewerTab = hit.control == AlbumTabPressed || hit.control == UploadTabPressed;
    return hit;
}

// Falls back to the slot's entry when nothing is selected, and for the button also when the
// selection lies past the end. With 5 entries and selection 7 the button opens the slot's entry,
// while a tap gets 7 back and Open then stops at its Has check.
int BrowseScreen::EntryToOpen(int currentEntry, int count, int slotEntry, bool fromButton)
{
    if (currentEntry == -1 || (fromButton && currentEntry >= count))
        return slotEntry;
    return currentEntry;
}

OpenAction BrowseScreen::DecideOpen(unsigned kind)
{
    // A photo whose card failed goes to the viewer too: it shows the file if it now can, or
    // tells the user why not. So does an album to the album editor, which reads it before
    // anything changes and tells the user when it cannot be opened.
    if ((kind & FileKindAnyImage) != 0)
        return OpenAction::Viewer;
    if (kind == FileKindAlbum)
        return OpenAction::AlbumEditor;
    return OpenAction::Nothing;
}

// Stricter than DecideOpen: a photo whose card failed does not start a slideshow, and an entry of
// album kind must also have passed the file check.
PlayAction BrowseScreen::DecidePlay(unsigned kind, bool loadFailed, bool isAlbumFile)
{
    if (kind == FileKindAlbum)
        return isAlbumFile ? PlayAction::AlbumBook : PlayAction::Nothing;
    if ((kind & FileKindAnyImage) != 0 && !loadFailed)
        return PlayAction::Slideshow;
    return PlayAction::Nothing;
}

// Picks the page that holds the entry and the neighbour held beside it. The saved pair is kept if
// it still fits the list; otherwise the neighbour is the page before, or page 1 when the entry is
// on page 0. Taking eight entries a page and 20 entries, entry 17 lies on page 2: a saved pair 2,
// 1 is kept, and a saved pair 1, 0 is replaced by 2, 1.
PageReturn BrowseScreen::PagesForEntry(int entry, int count, int savedCurrent, int savedPrevious)
{
    const int pageCount = (count + EntriesPerPage - 1) / EntriesPerPage;
    // The clamp gives a valid page for -1, for an entry past the end and for an empty list, where
    // the result is page 0.
    const int page = std::clamp(entry, 0, std::max(count - 1, 0)) / EntriesPerPage;
    if (savedCurrent == page && savedPrevious >= 0 && savedPrevious < pageCount &&
        std::abs(savedPrevious - savedCurrent) <= 1 && (savedPrevious != savedCurrent || pageCount <= 1))
        return {savedCurrent, savedPrevious};
    if (page > 0)
        return {page, page - 1};
    return {0, pageCount > 1 ? 1 : 0};
}

namespace {

// ---- Geometry ----

SceneTransform ControlTransform(int control)
{
    const RECT& r = Controls[control].rect;
    SceneTransform key;
    // Moves the rectangle's centre from pixels with a top left origin to scene units with the
    // origin in the middle of 1024 by 600. The + 1 rounds a half up, which keeps the page arrows
    // symmetric: their centres come to -486 and 486, both at y 2.
    key.x = static_cast<float>((r.left + r.right + 1) / 2 - 512);
    key.y = static_cast<float>(300 - (r.top + r.bottom) / 2);
    key.z = SceneDepth;
    const float scale = control == Background ? BackgroundScale : ControlScale;
    key.sx = key.sy = key.sz = scale;
    return key;
}

void WriteCardQuad(SceneVertex* quad, float left, float top, float u, float v)
{
    // A card is 232 by 225 units, and y grows upwards, so the bottom lies below the top by
    // subtraction. Values of u and v below 1 leave out the part of the texture that the picture
    // does not fill.
    const float right = left + 232;
    const float bottom = top - 225;
    quad[0] = {left, bottom, SceneDepth, 0, v};
    quad[1] = {left, top, SceneDepth, 0, 0};
    quad[2] = {right, top, SceneDepth, u, 0};
    quad[3] = {right, bottom, SceneDepth, u, v};
}

void BuildVertexArray()
{
    const IconEntry& shade = IconEntries[CardShadowIcon];
    // The share of a 256-pixel texture that the shadow picture covers. Without a loaded shadow the
    // card's own size is used, giving 232/256 = 0.906 and 225/256 = 0.879.
    const float u = (shade.imageWidth > 0 ? shade.imageWidth : 232) / 256.0f;
    const float v = (shade.imageHeight > 0 ? shade.imageHeight : 225) / 256.0f;
    // The quads lie where the straight grid puts the cards.
    for (int k = 0; k < EntriesPerPage; ++k) {
        // Half the card's width and height, so that the quad is centred on its anchor. The second
        // page's quads are the same ones a screen width to the right.
        const float left = PileAnchors[k][0].x - 116;
        const float top = PileAnchors[k][0].y + 112.5f;
        WriteCardQuad(&Browse.vertices[4 * k], left, top, u, v);
        WriteCardQuad(&Browse.vertices[4 * (k + EntriesPerPage)], left + 1024, top, u, v);
    }
    for (int i = 0; i < PageItemCount; ++i) {
        // Each card starts one screen width to the right of its scattered anchor and one full turn
        // behind it. It must start as not moving, because HandleInput drops all input while the
        // group's first card moves.
        SceneTransform start = PileAnchors[i % EntriesPerPage][1];
        start.x += 1024;
        start.rotation -= TwoPi;
        start.moving = 0;
        PageItems[i].SetKey(start);
    }
    for (int c = 0; c < ControlCount; ++c)
        WriteRectQuad(&Browse.vertices[4 * (ControlFirstQuad + c)], Controls[c].rect, 1, 1);
}

void BuildIndexArray()
{
    // Quad q uses vertices 4q to 4q + 3 and six indices. The indices are 16 bits wide, which
    // limits the vertex array to 65536 vertices.
    for (int q = 0; q < IndexCount / 6; ++q)
        WriteQuadIndices(&Browse.indices[6 * q], static_cast<WORD>(4 * q));
}

void CreateBuffers() { Browse.buffers.Create(Browse.vertices, VertexCount, Browse.indices, IndexCount); }

void BindGeometry() { Browse.buffers.Bind(); }

void SetBlending() { ApplyTextureAlphaBlending(RenderDevice.get()); }

// Loads only what has no texture yet, so it can run on every visit and after a device reset, once
// ReleaseControlItems has let the textures go.
void LoadControlTextures()
{
    for (CSceneItem& item : Browse.controlItems)
        if (!item.imageName.empty() && !item.textures[0])
            LoadSceneItemTexture(&item);
}

void ReleaseControlItems()
{
    for (CSceneItem& item : Browse.controlItems)
        item.Release();
}

// ---- The list ----

int EntryCount() { return FileList.count(); }

// HasKey has to be asked first, since front() must not be called on an empty key list.
bool IsMoving(const CSceneItem& item) { return item.HasKey() && item.keys.front().transform.moving; }

// The first item of the group that shows the current page.
int CurrentGroupBase() { return FileList.previousPage < FileList.currentPage ? PageItemCount / 2 : 0; }

// The entry the page item at currentSlot shows, or -1.
int SlotEntry()
{
    const int slot = FileList.currentSlot;
    if (slot < 0 || slot >= PageItemCount)
        return -1;
    // The page items hold two neighbouring pages, the lower one first, whichever of them is
    // current. With eight entries a page, pages 2 and 1 held and slot 10, the entry is 8 * 1 + 10
    // = 18, the third card of page 2.
    const int lower = std::min(FileList.currentPage, FileList.previousPage);
    const int entry = EntriesPerPage * lower + slot;
    return FileList.Has(entry) ? entry : -1;
}

bool HasLoadedPhoto()
{
    // A photo counts until its load is marked as failed, so one that is still waiting for its
    // picture counts too. The search runs for every frame and stops at the first match.
    return std::any_of(FileList.entries.begin(), FileList.entries.end(), [](const CFileItem& entry) {
        return (entry.kind & FileKindAnyImage) != 0 && !entry.loadFailed;
    });
}

bool IsAlbumFileHook(const std::wstring& path) { return SceneHooks.isAlbumFile && SceneHooks.isAlbumFile(path); }

// An entry listed although its full path is too long to open: the user is told, nothing opens.
void TellPathTooLong()
{
    ShowSkinMessageBox(LoadText(TextPathTooLong).c_str(), MainWindow, MessageBoxOk);
}

// Opens the chosen photo in the viewer or the chosen album in the album editor. 0 when the
// path check failed.
int Open(bool fromButton)
{
    const int entry = EntryToOpen(CurrentEntry, EntryCount(), SlotEntry(), fromButton);
    if (!FileList.Has(entry))
        return 1;
    // A copy, because CheckPath may reload the list, and a reference into the entries would then
    // dangle. The copy also serves to check afterwards that the same number still means the same
    // file.
    const std::wstring path = FileList.entries[entry].path;
    if (!FitsPathLimit(path)) {
        TellPathTooLong();
        return 1;
    }
    // The check may reload the list when the folder is gone.
    if (CheckPath(path) != PathCheck::Exists || !FileList.Has(entry) || FileList.entries[entry].path != path)
        return 0;
    switch (DecideOpen(FileList.entries[entry].kind)) {
    case OpenAction::Viewer: {
        // Without this hook the viewer opens straight away. A hook that refuses leaves this screen
        // and its return data untouched.
        if (Browse.viewerHooks.prepareToOpen && !Browse.viewerHooks.prepareToOpen(entry))
            break;
        // ReturnFromViewer reads these fields to find the page again. A remembered entry other
        // than -1 marks a return as pending.
        ViewerReturn.rememberedEntry = entry;
        ViewerReturn.currentPage = FileList.currentPage;
        ViewerReturn.previousPage = FileList.previousPage;
        ViewerReturn.photoPath = path;
        // Everything before the last backslash: C:\Photos\a.jpg gives C:\Photos.
        ViewerReturn.photoFolder = path.substr(0, path.find_last_of(L'\\'));
        ViewerReturn.listFolder = CurrentFolder;
        Handover.ViewerReturnCode = ViewerCameFrom::Browse;
        CurrentEntry = entry;  // the viewer starts from the entry that was opened
        SwitchTo(ScreenViewer);
        break;
    }
    case OpenAction::AlbumEditor:
        // The handover is filled before the command is posted, so it is complete whenever the
        // command is handled.
        Handover.EditorReturnScreen = ScreenBrowse;
        Handover.EditorPath = path;
        PostPathCommand(MainWindow, CommandOpenInEditor, path);
        break;
    case OpenAction::Nothing:
        break;
    }
    return 1;
}

void EnterFolder(const std::wstring& entryPath)
{
    const std::optional<std::wstring> folder = FolderToEnter(entryPath);
    // No folder comes back both for an empty path and for one that is too long. Only the second is
    // worth a message.
    if (!folder) {
        if (!entryPath.empty())
            TellPathTooLong();
        return;
    }
    ShowFolder(*folder, FileKindAllButPdf);
}

// Lifts every held card and flies it to its anchor in the current arrangement.
void FlyCardsToAnchors()
{
    const int count = EntryCount();
    const int higher = std::max(FileList.currentPage, FileList.previousPage);
    // The number of page items that show an entry; the rest must not be given keys. With eight
    // entries a page and 20 entries, pages 1 and 2 hold 8 + 4 = 12 cards, pages 0 and 1 hold all
    // 16, and a single page of 5 holds 5.
    const int held = FileList.currentPage == FileList.previousPage
                         ? std::min(count, EntriesPerPage)
                         : (higher == FileList.pageCount - 1 && count % EntriesPerPage != 0
                                ? EntriesPerPage + count % EntriesPerPage
                                : PageItemCount);
    const bool forward = FileList.previousPage < FileList.currentPage;
    for (int i = 0; i < held; ++i) {
        // Two keys follow each other: the first lifts the card from where it is now, the second
        // takes it to its anchor.
        SceneTransform lift;
        lift.z = LiftDepth;
        PageItems[i].AddKeyOffset(FogKeyCallback, lift);
        SceneTransform target = PileAnchors[i % EntriesPerPage][PileArrangement];
        // The current page's group stays on the screen and the other lies a screen width away.
        // After going forward the offsets are -1024 and 0 for the two groups, after going back 0
        // and 1024.
        target.x += 1024.0f * (forward ? i / EntriesPerPage - 1 : i / EntriesPerPage);
        // Without this the cards would lose their zoom while the zoom step stayed. It has to match
        // the depth that ZoomCards adds for each step.
        target.z += ZoomDepth * static_cast<float>(FileList.zoomStep);
        PageItems[i].AddKey(target, FogKeyCallback);
    }
}

// Moves every page item by the same depth relative to its own key, so cards the user has dragged
// or turned keep their place. Callers change FileList.zoomStep first, and the two must stay in
// step.
void ZoomCards(float depth)
{
    SceneTransform delta;
    delta.z = depth;
    for (CSceneItem& item : PageItems)
        item.AddKeyOffset(nullptr, delta);
}

// ---- Pressed looks ----

// The arrangement button's two pressed looks go together.
void ShowArrangeRestingLook(int control)
{
    // Only this control is ever recorded as pressed for the arrangement button, but HitControl may
    // have shown the other look, so that one has to be put back as well.
    if (control == ArrangeScatteredPressed)
        ShowRestingLook(Kit, ArrangeStraightPressed);
}

// ---- Input ----

POINT ScenePoint(POINT screen)
{
    return {static_cast<LONG>(PixelToSceneX(static_cast<float>(screen.x))),
            static_cast<LONG>(PixelToSceneY(static_cast<float>(screen.y)))};
}

// Gives the entry under the point or -1. A border that is not 0 tells OnButtonDown to start a turn
// instead of a move; callers that don't need it pass null.
int HitCard(POINT point, int* border)
{
    if (EntryCount() == 0)
        return -1;
    int edge = 0;
    const int entry = HitTestPageItem(&edge, PixelToSceneX(static_cast<float>(point.x)),
                                      PixelToSceneY(static_cast<float>(point.y)));
    if (border)
        *border = edge;
    return FileList.Has(entry) ? entry : -1;
}

// The page item of the current page's group that shows the entry.
int ItemOfCurrentPageEntry(int entry) { return CurrentGroupBase() + (entry - EntriesPerPage * FileList.currentPage); }

void DragMove(POINT point)
{
    const POINT last = Browse.drag.last;
    const DragOffset offset = MoveDragOffset(point.x - last.x, point.y - last.y, FileList.zoomStep);
    SceneTransform delta;
    delta.x = offset.x;
    delta.y = offset.y;
    PageItems[Browse.drag.item].OffsetKey(&delta);
    // Each call moves the card only by the step since the last point. Without this update the
    // earlier distance would be added again on every message.
    Browse.drag.last = point;
}

void DragRotate(POINT point)
{
    CSceneItem& item = PageItems[Browse.drag.item];
    SceneTransform key;
    item.GetKey(&key);
    const POINT centre{static_cast<LONG>(key.x), static_cast<LONG>(key.y)};
    const std::optional<float> turned =
        RotateDragRotation(key.rotation, centre, ScenePoint(Browse.drag.last), ScenePoint(point));
    // The last point is kept as well, so the next usable move measures the whole angle from there
    // and no rotation is lost.
    if (!turned)
        return;
    key.rotation = *turned;
    item.SetKey(key);
    Browse.drag.last = point;
}

int OnMouseMove(POINT point)
{
    if (FolderPathBar)
        FolderPathBar->OnMouseMove(MAKELPARAM(point.x, point.y));
    // A held button takes the moves before any card does. Its number is read first because it is
    // still needed after SlideButtonPress has dealt with the press.
    if (const int pressed = Browse.press.pressed(); pressed >= 0) {
        if (SlideButtonPress(Kit, Browse.press, point))
            ShowArrangeRestingLook(pressed);
        return 1;
    }
    if (!Browse.drag.active || Browse.drag.item < 0 || Browse.drag.item >= PageItemCount)
        return 0;
    if (Browse.drag.rotate)
        DragRotate(point);
    else
        DragMove(point);
    return 1;
}

int OnButtonDown(POINT point)
{
    // A new press clears whatever an earlier one left behind, for instance when its release never
    // reached this screen.
    Browse.pressPoint = point;
    Browse.pressEntry = -1;
    Browse.press.Drop();
    Browse.drag.active = false;
    // The path bar hears of every press, but its answer counts only if no control was hit.
    const bool onBar = FolderPathBar && FolderPathBar->OnLButtonDown(MAKELPARAM(point.x, point.y));
    BYTE visible[ControlCount];
    for (int c = 0; c < ControlCount; ++c)
        visible[c] = Browse.controlItems[c].visible;
    const ControlHit hit = HitControl(point, visible, PileArrangement, CubeportVisible);
    if (hit.control >= 0) {
        // A disabled button records -1: the press is used up here and never reaches a card, and
        // the release finds nothing to call.
        Browse.press.Press(hit.pressed ? hit.control : -1);
        if (hit.pressedLook >= 0)
            ShowPressedLook(Kit, hit.pressedLook);
        return 1;
    }
    if (onBar)
        return 1;
    int border = 0;
    const int entry = HitCard(point, &border);
    if (entry < 0)
        return 0;
    const int item = ItemOfCurrentPageEntry(entry);
    // The entry may belong to the other held page, which still gives a number inside the range.
    // Anything outside it has no page item to drag.
    if (item < 0 || item >= PageItemCount)
        return 0;
    Browse.pressEntry = entry;
    // The selection is cleared first and set again only for an entry that can be opened, so
    // pressing a folder leaves nothing selected.
    CurrentEntry = -1;
    Browse.drag.item = item;
    FileList.currentSlot = item;
    ShowSelectionFrame = 1;
    if (IsOpenable(FileList.entries[entry].kind)) {
        CurrentEntry = entry;
        // Cards can be dragged only in the scattered arrangement. In the straight one the release
        // opens the card instead.
        if (PileArrangement != 0) {
            Browse.drag.active = true;
            Browse.drag.rotate = border != 0;
            // The message's own time rather than the present time, so that a slow frame does not
            // turn a tap into a drag. OnButtonUp compares it with the release message's time.
            Browse.drag.pressTime = StoredInputMessage.time;
            Browse.drag.last = point;
        }
    }
    BringPageItemToTop();
    return 1;
}

// Settles a press in a fixed order: a held button first, then a card drag, then a click on a card,
// and last a flick across the band. Each stage that claims the release returns, so one release
// never does two of these things.
int OnButtonUp(HWND window, POINT point, WPARAM wParam, LPARAM lParam)
{
    if (FolderPathBar)
        FolderPathBar->OnLButtonUp(MAKELPARAM(point.x, point.y));
    if (const int pressed = Browse.press.pressed(); pressed >= 0) {
        const int control = ReleaseButton(Kit, Browse.press, point);
        ShowArrangeRestingLook(pressed);
        // The enabled check matters for the zoom buttons, which can be pressed while disabled.
        if (control >= 0 && IsButtonEnabled(Kit, control))
            CallControlHandler(Controls[control], window, WM_LBUTTONUP, wParam, lParam);
        return 1;
    }
    if (Browse.drag.active) {
        Browse.drag.active = false;
        // A turn never opens the card, however short it was.
        if (Browse.drag.rotate)
            return 1;
        // A long press ends as a move up to the release point. A short one opens the card now
        // under the pointer.
        if (!IsTap(Browse.drag.pressTime, StoredInputMessage.time)) {
            DragMove(point);
            return 1;
        }
        const int entry = HitCard(point, nullptr);
        if (entry >= 0) {
            FileList.currentSlot = ItemOfCurrentPageEntry(entry);
            Open(false);
        }
        return 1;
    }
    // Press and release must meet the same card. A release on another card may still be a flick.
    const int entry = Browse.pressEntry >= 0 ? HitCard(point, nullptr) : -1;
    const bool sameCard = entry >= 0 && entry == Browse.pressEntry;
    Browse.pressEntry = -1;
    if (sameCard) {
        const CFileItem& item = FileList.entries[entry];
        // This comes before the flick test, so a stroke that stays within one openable card opens
        // it and does not turn the page.
        if (PileArrangement == 0 && IsOpenable(item.kind)) {
            FileList.currentSlot = ItemOfCurrentPageEntry(entry);
            return Open(false);
        }
        // Folders never start a drag, so they are entered from here in both arrangements.
        if (IsFolderLike(item.kind)) {
            EnterFolder(item.path);
            return 1;
        }
    }
    switch (ClassifyFlick(Browse.pressPoint, point)) {
    case Gesture::FlickForward:
        return OnPageForwardClick(window, WM_LBUTTONUP, wParam, lParam);
    case Gesture::FlickBack:
        return OnPageBackClick(window, WM_LBUTTONUP, wParam, lParam);
    case Gesture::None:
        break;
    }
    return 0;
}

int OnPathBarChanged()
{
    if (!ReloadChosenFolder())
        return 0;
    // The looks of zoom step 0, shown until ApplyLooks works them out again for the next frame.
    Browse.controlItems[ZoomInDisabled].visible = 0;
    Browse.controlItems[ZoomOutDisabled].visible = 1;
    return 1;
}

void SetControlKeys()
{
    for (int c = 0; c < ControlCount; ++c) {
        const SceneTransform key = ControlTransform(c);
        // The key that is set and the key that is added are equal, so a control has no distance to
        // travel.
        Browse.controlItems[c].SetKey(key);
        Browse.controlItems[c].AddKey(key, nullptr);
    }
}

void ResetControlLooks()
{
    // Relies on the bottom bar's controls being numbered without a gap from
    // ArrangeScatteredPressed to Play. The page arrows lie outside the range and are left to
    // ApplyLooks.
    for (int c = ArrangeScatteredPressed; c <= Play; ++c)
        Browse.controlItems[c].visible = 0;
    Browse.controlItems[ZoomOutDisabled].visible = 1;
    ShowChromeAtRest(Kit);
}

// Coming back from the viewer: the page of the photo it showed, found by its path.
void ReturnFromViewer()
{
    if (ViewerReturn.rememberedEntry == -1)
        return;
    // The saved pages mean something only if the list still shows the same folder and the photo
    // still exists. Otherwise the screen stays as it is.
    if (ViewerReturn.listFolder == CurrentFolder && !ViewerReturn.photoPath.empty() &&
        PathExists(ViewerReturn.photoPath)) {
        const int entry = FindEntryByPath(ViewerReturn.photoPath);
        if (FileList.Has(entry)) {
            const PageReturn pages =
                PagesForEntry(entry, EntryCount(), ViewerReturn.currentPage, ViewerReturn.previousPage);
            FileList.currentPage = pages.currentPage;
            FileList.previousPage = pages.previousPage;
            BrowseScreen::ShowPage();
            CurrentEntry = entry;
            const int item = PageItemOfEntry(entry);
            if (item >= 0)
                FileList.currentSlot = item;
        }
    }
    // Cleared whether or not the photo was found, so that a later visit from another screen does
    // not jump back to it.
    ViewerReturn.rememberedEntry = -1;
}

// Runs for every frame and writes only the arrows, the straight look and the disabled looks.
// Pressed looks are left alone, so a button held down keeps its look between frames.
void ApplyLooks()
{
    LooksInput in;
    in.currentPage = FileList.currentPage;
    in.pageCount = FileList.pageCount;
    in.hasList = EntryCount() > 0;
    in.hasLoadedPhoto = HasLoadedPhoto();
    in.currentEntry = CurrentEntry;
    in.zoomStep = FileList.zoomStep;
    in.arrangement = PileArrangement;
    in.cubeportVisible = CubeportVisible;
    const Looks looks = ComputeLooks(in);
    CSceneItem* items = Browse.controlItems;
    items[PageBack].visible = looks.pageBack;
    items[PageForward].visible = looks.pageForward;
    items[ArrangeStraight].visible = looks.straight;
    items[ZoomInDisabled].visible = looks.zoomInDisabled;
    items[ZoomOutDisabled].visible = looks.zoomOutDisabled;
    items[RotateLeftDisabled].visible = items[RotateRightDisabled].visible = looks.rotateDisabled;
    items[FullScreenDisabled].visible = looks.fullScreenDisabled;
    items[PlayDisabled].visible = looks.playDisabled;
}

}  // namespace

// ---- Screen slots ----

int BrowseScreen::Create()
{
    ScreenVertexArrays[ScreenBrowse] = Browse.vertices;
    // A remembered folder that no longer exists is dropped before the list is loaded.
    if (!CurrentFolder.empty() && !PathExists(CurrentFolder))
        CurrentFolder.clear();
    CurrentFileMask = FileKindAllButPdf;
    FileList.currentPage = 0;
    FileList.currentSlot = 0;
    FileList.zoomStep = 0;
    CurrentEntry = -1;
    const int count = LoadFolderEntries(CurrentFolder, FileKindAllButPdf);
    // Only as many page items as there are entries are set up, at most two pages. Item i owns the
    // four vertices from 4 * i and the six indices from 6 * i.
    for (int i = 0; i < std::min(count, PageItemCount); ++i)
        SetupEntryItem(PageItems[i], ScreenBrowse, MaterialAllWhite, i, 4 * i, 6 * i);
    // Page 0 is current and page 1, if there is one, is held beside it as the previous page, so
    // the first group of items is the one on the screen.
    FileList.previousPage = count > EntriesPerPage ? 1 : 0;
    // Rounds up: with eight entries a page, 16 entries give 2 pages, 17 give 3 and an empty list
    // gives 0.
    FileList.pageCount = (count + EntriesPerPage - 1) / EntriesPerPage;

    BuildVertexArray();
    for (int c = 0; c < ControlCount; ++c) {
        CSceneItem& item = Browse.controlItems[c];
        SetupImageItem(item, 1, Controls[c].imageName, ScreenBrowse, MaterialAllWhite, 4 * (ControlFirstQuad + c),
                       6 * (ControlFirstQuad + c), ComposeWorldNoRotation);
        item.controlIndex = c;
        if (!item.imageName.empty())
            LoadSceneItemTexture(&item);
    }
    BuildIndexArray();
    // Both arrays have to be filled by now, since the buffers are made from them.
    CreateBuffers();
    SetBlending();

    StartPageLoad();
    SelectFirstOpenableEntry();
    ScreenCreated[ScreenBrowse] = 1;
    Activate();
    return 0;
}

void BrowseScreen::Activate()
{
    ShowSelectionFrame = 1;
    Browse.press.Drop();
    Browse.drag.active = false;
    // Comes before the cards are arranged because it may change the current page.
    ReturnFromViewer();
    // Leave has released these textures, so each visit loads them again.
    LoadControlTextures();
    ResetControlLooks();
    SetControlKeys();
    ArrangePageItems();
    FileList.zoomStep = 0;
    BindGeometry();
    UpdatePageItemTexCoords();
    ShowFolderPathBar();
}

int BrowseScreen::Render(float seconds)
{
    if (!RenderDevice)
        return 0;
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    if (SUCCEEDED(RenderDevice->BeginScene())) {
        BindGeometry();
        // The background is drawn before blending is switched on, and everything else goes over
        // it. The loops below leave it out, since its number lies between Play and ViewerTab.
        Browse.controlItems[Background].Draw(seconds);
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Has to run before the controls are drawn, or they would show the state of the frame
        // before.
        ApplyLooks();
        for (const int item : CardDrawOrder(FileList.currentPage, FileList.previousPage, FileList.pageCount,
                                            EntryCount(), PileOrder))
            PageItems[item].Draw(seconds);
        for (int c = 0; c <= Play; ++c)
            Browse.controlItems[c].Draw(seconds);
        ShowLauncherLook(Kit);
        for (int c = ViewerTab; c < ControlCount; ++c)
            Browse.controlItems[c].Draw(seconds);
        if (FolderPathBar)
            FolderPathBar->Render(seconds);
        // The path bar may have bound buffers of its own, so this screen's are bound again.
        BindGeometry();
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        RenderDevice->EndScene();
    }
    PresentScene();
    return 0;
}

// Gives up the controls' textures but keeps the list, the pages and the buffers for the next
// visit.
void BrowseScreen::Leave()
{
    ReleaseControlItems();
    FileList.zoomStep = 0;
}

void BrowseScreen::Destroy()
{
    Leave();
    if (FolderPathBar) {
        FolderPathBar->ReleaseResources();
        FolderPathBar->ClearTabs();
        delete FolderPathBar;
        FolderPathBar = nullptr;
    }
    Browse.buffers.Reset();
    // Cleared only while the entry still points to this screen's own array.
    if (ScreenVertexArrays[ScreenBrowse] == Browse.vertices)
        ScreenVertexArrays[ScreenBrowse] = nullptr;
}

// Releases the controls and buffers before a device reset, then reads the list afresh and starts
// again at page 0. What the user would miss, the marks and the selection, is carried over by path,
// since entry numbers may have changed.
void BrowseScreen::InvalidateDevice()
{
    ReleaseControlItems();
    Browse.buffers.Reset();
    // The list is read again with the kinds it was loaded with; the entries keep their marks
    // and the selection is found again by its path.
    const std::wstring selected = FileList.Has(CurrentEntry) ? FileList.entries[CurrentEntry].path : std::wstring();
    // An entry's material is its mark, grey while it lies in the selection tray. A file that is
    // new in the list finds no mark and keeps the material it was loaded with.
    std::unordered_map<std::wstring, D3DMATERIAL9> marks;
    for (const CFileItem& entry : FileList.entries)
        marks.emplace(entry.path, entry.material);
    const int count = LoadFolderEntries(CurrentFolder, CurrentFileMask);
    for (CFileItem& entry : FileList.entries) {
        const auto mark = marks.find(entry.path);
        if (mark != marks.end())
            entry.material = mark->second;
    }
    FileList.currentPage = 0;
    FileList.previousPage = count > EntriesPerPage ? 1 : 0;
    FileList.pageCount = (count + EntriesPerPage - 1) / EntriesPerPage;
    CurrentEntry = selected.empty() ? -1 : FindEntryByPath(selected);
}

// The buffers are made again even while another screen is shown, because Activate only binds them.
// The textures can wait in that case, since Activate loads them.
void BrowseScreen::RestoreDevice()
{
    CreateBuffers();
    SetBlending();
    if (CurrentScreen == ScreenBrowse) {
        LoadControlTextures();
        BindGeometry();
    }
}

void BrowseScreen::UpdateVertexBuffer(int firstVertex, int count)
{
    // An empty range or one that leaves the array is replaced by the whole array, so a call with
    // 0, 0 uploads everything.
    if (firstVertex < 0 || count <= 0 || firstVertex + count > VertexCount) {
        firstVertex = 0;
        count = VertexCount;
    }
    Browse.buffers.Upload(Browse.vertices, firstVertex, count);
}

void BrowseScreen::ShowPage()
{
    // Equal page numbers mean that only one page is held, so there is no second group to lay out.
    if (FileList.previousPage != FileList.currentPage)
        LayOutHeldPages(FileList.previousPage < FileList.currentPage);
    UpdatePageItemTexCoords();
    TrimPageTextures();
    RestartPageLoad();
}

int BrowseScreen::HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // While the current group's first card is flying, all input is dropped, including the path
    // bar's message. That one card stands for the group.
    if (EntryCount() > 0 && IsMoving(PageItems[CurrentGroupBase()]))
        return 0;
    switch (message) {
    case WM_MOUSEMOVE:
        return OnMouseMove(SurfacePoint(window, lParam));
    case WM_LBUTTONDOWN:
        return OnButtonDown(SurfacePoint(window, lParam));
    case WM_LBUTTONUP:
        return OnButtonUp(window, SurfacePoint(window, lParam), wParam, lParam);
    case MessagePathBarTapped:
        return OnPathBarChanged();
    default:
        return 0;
    }
}

// ---- Click handlers ----

int BrowseScreen::OnPageBackClick(HWND, UINT, WPARAM, LPARAM)
{
    // Flicks call this handler directly without any hit test, so it has to check for itself that
    // there is a page to turn to.
    if (Browse.controlItems[PageBack].visible && FileList.currentPage > 0)
        TurnPage(VK_LEFT);
    return 1;
}

int BrowseScreen::OnPageForwardClick(HWND, UINT, WPARAM, LPARAM)
{
    if (Browse.controlItems[PageForward].visible && FileList.currentPage < FileList.pageCount - 1)
        TurnPage(VK_RIGHT);
    return 1;
}

int BrowseScreen::OnArrangeClick(HWND, UINT, WPARAM, LPARAM)
{
    PileArrangement = PileArrangement == 0 ? 1 : 0;
    FlyCardsToAnchors();
    return 1;
}

int BrowseScreen::OnFullScreenClick(HWND, UINT, WPARAM, LPARAM) { return Open(true); }

int BrowseScreen::OnRotateLeftClick(HWND, UINT, WPARAM, LPARAM)
{
    if (EntryCount() > 0) {
        // Set before the switch so that the rotate screen finds its direction: 0 for left, 1 for
        // right.
        Browse.rotateDirection = 0;
        SwitchTo(ScreenRotate);
    }
    return 1;
}

int BrowseScreen::OnRotateRightClick(HWND, UINT, WPARAM, LPARAM)
{
    if (EntryCount() > 0) {
        Browse.rotateDirection = 1;
        SwitchTo(ScreenRotate);
    }
    return 1;
}

int BrowseScreen::OnZoomInClick(HWND, UINT, WPARAM, LPARAM)
{
    // Cards move only if the step really changes. From step 0 two clicks bring them 75 units
    // nearer each, and a third does nothing.
    if (EntryCount() > 0 && ZoomedIn(FileList.zoomStep) != FileList.zoomStep) {
        FileList.zoomStep = ZoomedIn(FileList.zoomStep);
        ZoomCards(-ZoomDepth);
    }
    return 1;
}

int BrowseScreen::OnZoomOutClick(HWND, UINT, WPARAM, LPARAM)
{
    if (EntryCount() > 0 && ZoomedOut(FileList.zoomStep) != FileList.zoomStep) {
        FileList.zoomStep = ZoomedOut(FileList.zoomStep);
        ZoomCards(ZoomDepth);
    }
    return 1;
}

int BrowseScreen::OnPlayClick(HWND, UINT, WPARAM, LPARAM)
{
    if (CurrentEntry == -1)
        return 1;
    // A selection that no longer fits the list falls back to the card in the current slot.
    const int entry = FileList.Has(CurrentEntry) ? CurrentEntry : SlotEntry();
    if (!FileList.Has(entry))
        return 1;
    const std::wstring path = FileList.entries[entry].path;
    if (CheckPath(path) != PathCheck::Exists || !FileList.Has(entry) || FileList.entries[entry].path != path)
        return 1;
    // The reference is taken only after CheckPath, which may have rebuilt the entries.
    const CFileItem& item = FileList.entries[entry];
    switch (DecidePlay(item.kind, item.loadFailed != 0, item.kind == FileKindAlbum && IsAlbumFileHook(path))) {
    case PlayAction::AlbumBook:
        Handover.AlbumBookReturnCode = AlbumBookCameFrom::Browse;
        CurrentEntry = entry;
        SwitchTo(ScreenAlbumBook);
        break;
    case PlayAction::Slideshow:
        Handover.SlideshowReturnScreen = ScreenBrowse;
        // The fallback may have chosen another entry, so the selection is brought into line before
        // the slideshow starts from it.
        CurrentEntry = entry;
        SwitchTo(ScreenSlideshow);
        break;
    case PlayAction::Nothing:
        break;
    }
    return 1;
}

namespace {

// What the album tab opens: the selected album, else the folder shown.
std::wstring AlbumTabPath()
{
    // Without the isAlbumFile hook no entry counts as an album, and the tab gets the folder.
    const bool album = FileList.Has(CurrentEntry) && IsAlbumFileHook(FileList.entries[CurrentEntry].path);
    return album ? FileList.entries[CurrentEntry].path : CurrentFolder;
}

}  // namespace

void InstallBrowseScreen()
{
    using namespace BrowseScreen;
    // The functions are matched to the screen table's slots by position, so their order must
    // follow that of the slots.
    InstallScreen(ScreenBrowse,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer},
                  {Controls, ControlCount});
    InstallScreenKit(Kit);
}
