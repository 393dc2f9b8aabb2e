/*
 * Runs a screen that shows the folder list as cards, four across and two down, with two pages held
 * side by side, plus the screen's own controls and, where its parts name one, a selection tray.
 * CreateGridScreen builds the vertex and index arrays, the GPU buffers and the items;
 * ActivateGridScreen then swaps the screen's anchors into the shared ones, and ActivateGridTray,
 * for screens with a tray, follows it. Each frame goes through RenderGridScreen, and each message
 * through HandleGridInput, which offers it to the screen's hooks before the grid's own handlers.
 * The press is kept in GridScreen::pointer, so that the release can be read as a click, a drop, a
 * folder tap or a swipe. The list, page items, tray, drag copy and path bar are globals shared by
 * the grid screens, so LeaveGridScreen must put the anchors back before another screen swaps its
 * own in.
 */
#include "scene/folder_grid_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/dialog_kit.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "scene/draw_callbacks.h"
#include "scene/folder_path_bar.h"
#include "scene/page_items.h"
#include "scene/render_device.h"
#include "scene/render_window.h"
#include "scene/screen_kit.h"
#include "scene/scene_resources.h"
#include "scene/selection_tray.h"
#include "scene/tray_items.h"

namespace FolderGrid {

// Holds the shared PileAnchors while a grid screen has its own in place. There is one copy for all
// grid screens: swapping a second screen in before the first is out would save the first one's
// anchors as if they were the shared ones.
SceneTransform SavedPileAnchors[8][2];
const int SlotOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};

namespace {

constexpr float TwoPi = 6.28318530718f;
constexpr float PageWidth = 1024.0f;
constexpr int SwipeMinDistance = 150;
// Out of sight behind the far plane.
constexpr float OutOfSight = 10000.0f;

// Slots run from 0 to 15; the second page folds onto the same rows and columns as the first. Slot
// 13 gives 13 % 8 = 5, so row 1, and column 13 % 4 = 1.
int SlotRow(int slot) { return (slot % 8) / 4; }
int SlotColumn(int slot) { return slot % 4; }

// Turns grid pixels, counted from the left edge, into scene units counted from the middle of a
// 1024 wide page. Slots 8 to 15 lie one page width further right: slot 9 is in column 1 and lands
// at left + stepX - 512 + 1024.
float SlotLeft(const CardGrid& grid, int slot)
{
    return grid.left + grid.stepX * static_cast<float>(SlotColumn(slot)) - 512.0f +
           (slot >= 8 ? PageWidth : 0.0f);
}

// Scene y grows upwards while pixels grow downwards, so the second row gets the smaller value.
float SlotTop(const CardGrid& grid, int slot)
{
    return 300.0f - (grid.top + grid.stepY * static_cast<float>(SlotRow(slot)));
}

POINT ScenePoint(POINT screen)
{
    return {static_cast<LONG>(PixelToSceneX(static_cast<float>(screen.x))),
            static_cast<LONG>(PixelToSceneY(static_cast<float>(screen.y)))};
}

}  // namespace

// ---- Geometry ----

void WriteCardQuad(SceneVertex* quad, const CardGrid& grid, int slot)
{
    // Corners go bottom left, top left, top right, bottom right. Texture v grows downwards against
    // scene y, which is why the two bottom corners carry CardV and the top ones 0.
    const float left = SlotLeft(grid, slot);
    const float top = SlotTop(grid, slot);
    const float right = left + grid.width;
    const float bottom = top - grid.height;
    quad[0] = {left, bottom, SceneDepth, 0, CardV};
    quad[1] = {left, top, SceneDepth, 0, 0};
    quad[2] = {right, top, SceneDepth, CardU, 0};
    quad[3] = {right, bottom, SceneDepth, CardU, CardV};
}

SceneTransform SlotCentre(const CardGrid& grid, int slot)
{
    SceneTransform centre;
    centre.x = SlotLeft(grid, slot) + grid.width / 2;
    centre.y = SlotTop(grid, slot) - grid.height / 2;
    centre.z = SceneDepth;
    return centre;
}

// Quads lie in the buffers as page cards first, then one per control, then one template quad; the
// + 1 here is that last one. Four vertices and six indices belong to each quad, and TemplateQuad
// gives the index of the last.
int GridVertexCount(int controlCount) { return 4 * (PageQuadCount + controlCount + 1); }
int GridIndexCount(int controlCount) { return 6 * (PageQuadCount + controlCount + 1); }
int TemplateQuad(int controlCount) { return PageQuadCount + controlCount; }

// The array must hold GridVertexCount(controlCount) vertices. Control c takes quad PageQuadCount +
// c, and CreateGridScreen hands the same offsets to the control's item, so a change of order here
// has to be made there too.
void WriteGridVertices(SceneVertex* vertices, const CardGrid& grid, const ScreenControl* controls, int controlCount)
{
    for (int slot = 0; slot < PageQuadCount; ++slot)
        WriteCardQuad(&vertices[4 * slot], grid, slot);
    for (int c = 0; c < controlCount; ++c)
        WriteRectQuad(&vertices[4 * (PageQuadCount + c)], controls[c].rect, 1, 1);
    // The template has the shape of slot 0; ActivateGridScreen gives this quad to
    // TrayThumbTemplate.
    WriteCardQuad(&vertices[4 * TemplateQuad(controlCount)], grid, 0);
}

// Indices are 16 bits wide, so the last vertex number, 4 * q + 3, must not pass 65535: at most
// 16384 quads.
void WriteGridIndices(WORD* indices, int controlCount)
{
    for (int q = 0; q < GridIndexCount(controlCount) / 6; ++q)
        WriteQuadIndices(&indices[6 * q], static_cast<WORD>(4 * q));
}

// ---- Anchors ----

void ScreenAnchors::Make(const CardGrid& grid)
{
    // Starts from the shared anchors so that the second anchor of each slot is kept, then replaces
    // the first one with the card's centre in this grid. It reads PileAnchors, so the shared set
    // has to be in place at this moment, not another screen's.
    std::memcpy(own, PileAnchors, sizeof own);
    for (int slot = 0; slot < 8; ++slot)
        own[slot][0] = SlotCentre(grid, slot);
}

void ScreenAnchors::SwapIn()
{
    // A second call must do nothing: it would copy this screen's own anchors over the saved shared
    // ones, which would then be lost.
    if (swappedIn)
        return;
    std::memcpy(SavedPileAnchors, PileAnchors, sizeof SavedPileAnchors);
    std::memcpy(PileAnchors, own, sizeof own);
    savedArrangement = PileArrangement;
    PileArrangement = 0;
    swappedIn = true;
}

void ScreenAnchors::SwapOut()
{
    if (!swappedIn)
        return;
    // The live anchors are copied back first, so whatever changed in them while the screen was up
    // is there again at the next SwapIn.
    std::memcpy(own, PileAnchors, sizeof own);
    std::memcpy(PileAnchors, SavedPileAnchors, sizeof SavedPileAnchors);
    PileArrangement = savedArrangement;
    swappedIn = false;
}

// ---- Control transforms ----

ControlTransforms TransformsOf(int control, const RECT& rect, const ControlMotion* motions, int motionCount)
{
    // A control that no range names stands still at scale 0.25. Ranges include both ends, and the
    // first one that holds the control wins.
    ControlMotion motion{control, control, 0.25f, StartMove::None};
    for (int m = 0; m < motionCount; ++m)
        if (control >= motions[m].first && control <= motions[m].last) {
            motion = motions[m];
            break;
        }
    ControlTransforms t;
    // The centre is halved in whole pixels, so an odd sum loses half a pixel unless roundUpX is
    // set. With left 100 and right 201 the sum 301 gives 150, so x = -362; rounded up, 302 gives
    // 151 and x = -361.
    t.end.x = static_cast<float>((rect.left + rect.right + (motion.roundUpX ? 1 : 0)) / 2 - 512);
    t.end.y = static_cast<float>(300 - (rect.top + rect.bottom) / 2);
    t.end.z = SceneDepth;
    t.end.sx = t.end.sy = t.end.sz = motion.scale;
    // The start differs from the end by just the control's own width or height, so it slides in
    // from the place right beside its final one.
    t.start = t.end;
    switch (motion.start) {
    case StartMove::Left:
        t.start.x -= static_cast<float>(rect.right - rect.left);
        break;
    case StartMove::Right:
        t.start.x += static_cast<float>(rect.right - rect.left);
        break;
    case StartMove::Down:
        t.start.y -= static_cast<float>(rect.bottom - rect.top);
        break;
    case StartMove::None:
        break;
    }
    return t;
}

// ---- Presses ----

const HitRule* HitControl(const HitRule* rules, int ruleCount, const ScreenControl* controls, POINT point,
                          const HitState& state)
{
    // Rules are tried in array order, so where controls overlap the earlier rule wins, and a rule
    // whose condition fails lets the point through to later ones. The result points into the array
    // and is kept from press to release, so the array must outlive the press. Each rule's control
    // must be a valid index, as it is not checked here.
    for (int r = 0; r < ruleCount; ++r) {
        const HitRule& rule = rules[r];
        bool applies = true;
        switch (rule.when) {
        case HitWhen::Always:
            break;
        case HitWhen::TrayScrolls:
            applies = state.trayCount > state.traySlots;
            break;
        case HitWhen::CubeportShown:
            applies = state.cubeportVisible;
            break;
        case HitWhen::CubeportHidden:
            applies = !state.cubeportVisible;
            break;
        }
        if (applies && ContainsPoint(controls[rule.control].rect, point))
            return &rule;
    }
    return nullptr;
}

// Page items 0 to 7 hold the lower of the two held pages and 8 to 15 the higher. Entry 10 is on
// page 1 at place 2: with page 0 beside it, it is in slot 10; with page 2 beside it, in slot 2.
int SlotOfHitEntry(int entry, int currentPage, int previousPage, int pageCount)
{
    return entry % EntriesPerPage + (currentPage > previousPage && pageCount > 1 ? EntriesPerPage : 0);
}

// Albums and folders cannot be picked up, nor can a photo whose load failed or that already lies
// in the tray.
bool MayPick(const CFileItem& entry, bool inTray)
{
    return (entry.kind & FileKindAnyImage) != 0 && !entry.loadFailed && !inTray;
}

// Taking a quarter of x, y and z keeps the card on the same line from the scene's origin but
// brings it in front of the page: z 300 becomes 75. The scales shrink to an eighth, half of what
// the depth alone would call for, so the dragged card looks half as large.
SceneTransform LiftedDragKey(SceneTransform key, POINT scenePoint)
{
    key.x = static_cast<float>(scenePoint.x) * 0.25f;
    key.y = static_cast<float>(scenePoint.y) * 0.25f;
    key.z *= 0.25f;
    key.sx *= 0.125f;
    key.sy *= 0.125f;
    key.sz *= 0.125f;
    key.rotation = 0;
    key.moving = 0;
    return key;
}

// Uses the same quarter as LiftedDragKey, so the lifted card keeps pace with the pointer. A move
// of 8 pixels right and 4 down gives x +2 and y -1.
SceneTransform DragStep(int dx, int dy)
{
    SceneTransform step;
    step.x = static_cast<float>(dx) * 0.25f;
    step.y = static_cast<float>(-dy) * 0.25f;
    return step;
}

// A press released without a move is a tap and adds the photo wherever it was; after a move the
// release has to be on the tray. ReleasePicked only tells Nothing from the other two and leaves
// the place to DropDragCopyOnTray.
PickRelease ReleasePick(bool moved, bool onTray)
{
    if (!moved)
        return PickRelease::AddAtEnd;
    return onTray ? PickRelease::AddAtPoint : PickRelease::Nothing;
}

void LayOutTray(CSelectionTray& tray, const GridTrayLayout& layout)
{
    tray.Layout(layout.spacing, layout.firstThumb, layout.firstDelete);
    tray.SetVisibleSlots(layout.slots);
}

// Both edges count as inside. Only x is tested, so the caller must already know that the tap is at
// the tray's height.
bool TrayTapRemoves(int x, int trayCount, const GridTrayLayout& layout)
{
    return trayCount > 0 && x >= layout.tapLeft && x <= layout.tapRight;
}

// ---- Swipes and draw order ----

Gesture ClassifySwipe(POINT press, POINT release, const RECT& area)
{
    // A swipe needs more than 150 pixels across, so exactly 150 is none, and must be wider than it
    // is high. From (600, 300) to (400, 350) dx is -200 and dy 50: a flick forward, provided that
    // both points are in the area.
    const int dx = release.x - press.x;
    const int dy = release.y - press.y;
    if (std::abs(dx) <= SwipeMinDistance || std::abs(dy) >= std::abs(dx))
        return Gesture::None;
    if (!ContainsPoint(area, press) || !ContainsPoint(area, release))
        return Gesture::None;
    return dx < 0 ? Gesture::FlickForward : Gesture::FlickBack;
}

std::vector<int> CardDrawOrder(int currentPage, int previousPage, int pageCount, int count, const int* slotOrder)
{
    // Returns page item numbers with the current page's group last, so its cards are drawn over
    // the neighbour's. With 19 entries on 3 pages, page 1 current and page 2 beside it, lastFull
    // is 3: items 8, 9 and 10 come first, then 0 to 7.
    std::vector<int> order;
    const int lastFull = count % EntriesPerPage;
    // The higher page's group: cut after the last entry when that page is the last, not full one.
    auto higherLimit = [&](int higherPage) {
        // A remainder of 0 means that the last page is full, not empty, so it is not cut.
        return higherPage == pageCount - 1 && lastFull != 0 ? lastFull : EntriesPerPage;
    };
    auto addGroup = [&](int first, int limit) {
        for (int k = 0; k < EntriesPerPage; ++k)
            if (slotOrder[k] < limit)
                order.push_back(first + slotOrder[k]);
    };
    if (previousPage < currentPage) {
        addGroup(0, EntriesPerPage);
        addGroup(EntriesPerPage, higherLimit(currentPage));
    } else if (previousPage > currentPage) {
        addGroup(EntriesPerPage, higherLimit(previousPage));
        addGroup(0, EntriesPerPage);
    } else {
        // Both pages are the same when the list fits on one page; an empty list then gives an
        // empty order.
        addGroup(0, std::min(count, EntriesPerPage));
    }
    return order;
}

// ---- The tray's bars ----

TrayBars TrayBarsFor(int trayCount, int traySlots)
{
    // A tray that holds exactly as many photos as it has slots does not scroll yet; the last flag
    // needs one more.
    return {trayCount == 0, trayCount > 0, trayCount > traySlots};
}

// ---- Folders ----

std::optional<std::wstring> FolderToEnter(const std::wstring& entryPath)
{
    // With MAX_PATH at 260 the longest path let through has 258 characters, 259 with the
    // backslash, which leaves room for the closing null. A drive's "C:" becomes "C:\", its root
    // folder.
    if (entryPath.empty() || entryPath.size() + 1 > MAX_PATH - 1)
        return std::nullopt;
    return entryPath + L"\\";
}

PathCheck CheckPath(const std::wstring& path)
{
    // Without a hook this is a plain test for existence, with no finer answer than the two values
    // here.
    return SceneHooks.checkPath ? SceneHooks.checkPath(path)
                               : (PathExists(path) ? PathCheck::Exists : PathCheck::NothingToOpen);
}

void ShowFolder(const std::wstring& folder, FileKind mask)
{
    // The folder is set before the reload because ReloadFileList is given only the mask.
    CurrentFolder = folder;
    CurrentFileMask = mask;
    ReloadFileList(mask);
    if (FolderPathBar)
        FolderPathBar->SetPath(CurrentFolder);
}

bool ReloadChosenFolder()
{
    // An empty folder is the top level, which has no path to check. When the folder is gone the
    // list and the path bar stay as they were, and the caller learns it from the false.
    if (!CurrentFolder.empty() && CheckPath(CurrentFolder) != PathCheck::Exists)
        return false;
    ReloadFileList(CurrentFileMask);
    if (FolderPathBar)
        FolderPathBar->SetPath(CurrentFolder);
    return true;
}

void ShowFolderPathBar()
{
    // The bar is made at the first use and then shared by the grid screens; later calls only place
    // it again and give it the current folder. Its device, modules and direction are set before
    // CreateResources, so that they are there when it runs.
    if (!FolderPathBar) {
        FolderPathBar = new CFolderPathBar();
        FolderPathBar->device = RenderDevice;
        FolderPathBar->programModule = InstanceHandle;
        FolderPathBar->languageModule = LanguageModule;
        FolderPathBar->rightToLeft = RightToLeft;
        FolderPathBar->CreateResources();
    }
    FolderPathBar->SetOrigin(0, 45);
    // HandleGridInput answers this message by reloading the chosen folder.
    FolderPathBar->SetNotifyMessage(MessagePathBarTapped);
    FolderPathBar->Layout();
    FolderPathBar->SetPath(CurrentFolder);
}

void SwitchTo(int screen)
{
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(screen);
}

// ---- A grid screen ----

GridScreen::GridScreen(const GridScreenParts& screenParts)
    : parts(screenParts),
      controlItems(new CSceneItem[screenParts.controlCount]),
      vertices(GridVertexCount(screenParts.controlCount)),
      indices(GridIndexCount(screenParts.controlCount))
{
}

namespace {

// Parts use a negative index for a control that a screen does not have, so callers may pass such
// an index without asking first.
void SetVisible(GridScreen& screen, int control, bool visible)
{
    if (control >= 0 && control < screen.parts.controlCount)
        screen.item(control).visible = visible ? 1 : 0;
}

void LoadGridTextures(GridScreen& screen)
{
    for (int c = 0; c < screen.parts.controlCount; ++c) {
        CSceneItem& item = screen.item(c);
        // Items that still hold a texture are skipped, so an activation right after the creation
        // does not load them twice, while one that failed to load is tried again.
        if (!item.imageName.empty() && !item.textures[0])
            LoadSceneItemTexture(&item);
    }
}

void ReleaseGridItems(GridScreen& screen)
{
    for (int c = 0; c < screen.parts.controlCount; ++c)
        screen.item(c).Release();
}

void MoveControlsIn(GridScreen& screen)
{
    for (int c = 0; c < screen.parts.controlCount; ++c) {
        const ControlTransforms t =
            TransformsOf(c, screen.parts.controls[c].rect, screen.parts.motions, screen.parts.motionCount);
        screen.item(c).SetKey(t.start);
        screen.item(c).AddKey(t.end, nullptr);
    }
}

void CreateGridBuffers(GridScreen& screen)
{
    screen.buffers.Create(screen.vertices.data(), static_cast<int>(screen.vertices.size()), screen.indices.data(),
                          static_cast<int>(screen.indices.size()));
}

void PutOutOfSight(CSceneItem& item)
{
    SceneTransform deeper;
    deeper.z = OutOfSight;
    item.OffsetKey(&deeper);
}

bool IsMoving(const CSceneItem& item) { return item.HasKey() && item.keys.front().transform.moving; }

// Follows the same rule as SlotOfHitEntry: the current page is in the upper half only when the
// page beside it is a lower one.
int CurrentGroupBase() { return FileList.previousPage < FileList.currentPage ? PageItemCount / 2 : 0; }

void PickUp(GridScreen& screen, int entry, int slot)
{
    ShowSelectionFrame = 1;
    screen.pointer.dragging = true;
    screen.pointer.pickedEntry = entry;
    // The copy stays right over its card until the first mouse move lifts it, so a plain tap shows
    // no jump. The entry and the frame flag are set after CopyFrom, which could otherwise
    // overwrite them.
    DragCopyItem.CopyFrom(PageItems[slot]);
    DragCopyItem.entryIndex = entry;
    DragCopyItem.showFrame = 0;
}

void EndDrag(GridScreen& screen)
{
    PutOutOfSight(DragCopyItem);
    const int deleteIcon = screen.parts.tray.deleteIcon;
    if (deleteIcon >= 0)
        PutOutOfSight(screen.item(deleteIcon));
    screen.pointer.dragging = false;
    screen.pointer.moved = false;
}

// The release of a picked photo: into the tray, or nowhere.
int ReleasePicked(GridScreen& screen, POINT point)
{
    // Covers the way from the last mouse move to the release; it is worked out before EndDrag
    // touches the pointer.
    const SceneTransform step = DragStep(point.x - screen.pointer.last.x, point.y - screen.pointer.last.y);
    const int entry = screen.pointer.pickedEntry;
    // The list may have been reloaded, or the file deleted, since the press; the photo is then
    // dropped without reaching the tray.
    if (!FileList.Has(entry) || CheckPath(FileList.entries[entry].path) != PathCheck::Exists) {
        EndDrag(screen);
        return 1;
    }
    const int area = screen.parts.tray.area;
    const bool onTray = area >= 0 && ContainsPoint(screen.parts.controls[area].rect, point);
    const PickRelease release = ReleasePick(screen.pointer.moved, onTray);
    // CheckPath can run a hook, so the index is tested against the list once more before it is
    // used.
    if (release != PickRelease::Nothing && FileList.Has(entry)) {
        DragCopyItem.OffsetKey(&step);
        DragCopyItem.entryIndex = entry;
        DropDragCopyOnTray(point.x, point.y);
        ShowTrayBars(screen);
    }
    EndDrag(screen);
    return 1;
}

// A tap on a folder card enters the folder.
bool TapFolder(GridScreen& screen, POINT point)
{
    const int entry = HitEntry(screen.pointer.press);
    // Press and release must hit the same card, which keeps a swipe that runs from one folder to
    // another from entering either.
    if (entry < 0 || entry != HitEntry(point))
        return false;
    FileList.currentSlot =
        SlotOfHitEntry(entry, FileList.currentPage, FileList.previousPage, FileList.pageCount);
    screen.pointer.pressedSlot = FileList.currentSlot;
    const CFileItem& item = FileList.entries[entry];
    if (!IsFolderLike(item.kind))
        return false;
    // FolderToEnter returns its own copy of the path. That matters because ShowFolder replaces the
    // list, and item, a reference into it, must not be used afterwards.
    const std::optional<std::wstring> folder = FolderToEnter(item.path);
    if (folder && CheckPath(*folder) == PathCheck::Exists)
        ShowFolder(*folder, screen.parts.fileMask);
    screen.pointer.moved = false;
    // True even when the folder could not be entered: the tap is used up and is not tried as a
    // swipe.
    return true;
}

}  // namespace

void BindGridGeometry(const GridScreen& screen) { screen.buffers.Bind(); }

void CreateGridScreen(GridScreen& screen)
{
    const GridScreenParts& parts = screen.parts;
    std::memcpy(SavedPileAnchors, PileAnchors, sizeof SavedPileAnchors);
    screen.anchors.Make(parts.grid);
    // The table keeps a bare pointer into the vector, so the vector must not be resized while it
    // is registered; DestroyGridScreen takes the pointer out.
    ScreenVertexArrays[parts.screen] = screen.vertices.data();
    WriteGridVertices(screen.vertices.data(), parts.grid, parts.controls, parts.controlCount);
    WriteGridIndices(screen.indices.data(), parts.controlCount);
    for (int i = 0; i < PageItemCount; ++i) {
        // Cards begin at the second anchor of their slot, one page to the right and one full turn
        // back. Both halves share the eight anchors: item 9 uses anchor 1.
        SceneTransform start = screen.anchors.own[i % EntriesPerPage][1];
        start.x += PageWidth;
        start.rotation -= TwoPi;
        start.moving = 0;
        PageItems[i].SetKey(start);
    }
    for (int c = 0; c < parts.controlCount; ++c) {
        CSceneItem& item = screen.item(c);
        SetupImageItem(item, 1, parts.controls[c].imageName, parts.screen, MaterialAllWhite,
                       4 * (PageQuadCount + c), 6 * (PageQuadCount + c), ComposeWorldNoRotation);
        item.controlIndex = c;
        if (!item.imageName.empty())
            LoadSceneItemTexture(&item);
    }
    // Comes after both arrays are written, as the buffers are filled from them.
    CreateGridBuffers(screen);
    MoveControlsIn(screen);
    ApplyTextureAlphaBlending(RenderDevice.get());
    ScreenCreated[parts.screen] = 1;
    CurrentFileMask = parts.fileMask;
    ShowFolderPathBar();
    ReloadFileList(parts.fileMask);
}

void ActivateGridScreen(GridScreen& screen)
{
    screen.pointer = GridPointer{};
    // The anchors go in before ArrangePageItems, so that the cards are arranged on this screen's
    // places.
    screen.anchors.SwapIn();
    CurrentEntry = -1;
    ShowSelectionFrame = 0;
    ArrangePageItems();
    LoadGridTextures(screen);
    MoveControlsIn(screen);
    const int quad = TemplateQuad(screen.parts.controlCount);
    SetupEntryItem(TrayThumbTemplate, screen.parts.screen, MaterialAllWhite, 0, 4 * quad, 6 * quad);
    // Set after SetupEntryItem, so that this draw function is the one that stays.
    TrayThumbTemplate.draw = DrawPlainItem;
    BindGridGeometry(screen);
    UpdatePageItemTexCoords();
    ShowFolderPathBar();
}

void ActivateGridTray(GridScreen& screen, const std::vector<std::wstring>& paths)
{
    const GridTrayControls& tray = screen.parts.tray;
    ClearSelectionTray();
    LayOutTray(SelectionTray, tray.layout);
    SetTrayDeleteTemplate(tray.deleteIcon >= 0 ? &screen.item(tray.deleteIcon) : nullptr);
    // Goes from the last path to the first, so the first path of the list is added last.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path)
        SelectionTray.Add(*path);
    // Marks the entries once the tray is filled; before that there would be nothing to mark.
    MarkTrayEntries(FileList, SelectionTray);
    SyncTrayItems();
    StartTrayLoad();
    ShowTrayBars(screen);
    // The hint bar slides up into an empty tray; over photos it stands still.
    if (tray.area >= 0 && SelectionTray.count() > 0) {
        // Replaces the slide that MoveControlsIn has started with the end position. For that
        // reason this function has to run after ActivateGridScreen, which would set the bar moving
        // again.
        const ControlTransforms t = TransformsOf(tray.area, screen.parts.controls[tray.area].rect,
                                                 screen.parts.motions, screen.parts.motionCount);
        screen.item(tray.area).SetKey(t.end);
    }
    screen.trayHintShown = SelectionTray.count() == 0;
}

void LeaveGridScreen(GridScreen& screen)
{
    // SwapOut does nothing when the anchors are already back, so DestroyGridScreen can call this
    // again after an ordinary leave.
    screen.anchors.SwapOut();
    ReleaseGridItems(screen);
    if (screen.parts.tray.area >= 0) {
        ClearSelectionTray();
        // The template points at an item of this screen, and must not stay set once the screen is
        // gone.
        SetTrayDeleteTemplate(nullptr);
    }
    screen.pointer = GridPointer{};
}

void DestroyGridScreen(GridScreen& screen)
{
    LeaveGridScreen(screen);
    screen.buffers.Reset();
    // Cleared only while it still points at this screen's array; an array registered since then by
    // another is left in place.
    if (ScreenVertexArrays[screen.parts.screen] == screen.vertices.data())
        ScreenVertexArrays[screen.parts.screen] = nullptr;
}

void InvalidateGridScreen(GridScreen& screen)
{
    // Gives up textures and buffers but keeps the vertex and index arrays in memory, from which
    // RestoreGridScreen makes the buffers again. Anchors and pointer state are not touched.
    ReleaseGridItems(screen);
    screen.buffers.Reset();
}

void RestoreGridScreen(GridScreen& screen)
{
    CreateGridBuffers(screen);
    ApplyTextureAlphaBlending(RenderDevice.get());
    // A screen that is not showing gets its textures back when it is next activated.
    if (CurrentScreen != screen.parts.screen)
        return;
    LoadGridTextures(screen);
    BindGridGeometry(screen);
}

void UpdateGridVertexBuffer(GridScreen& screen, int firstVertex, int count)
{
    const int total = static_cast<int>(screen.vertices.size());
    // A range that starts at 0, is empty or runs past the end means the whole array. With 112
    // vertices, first 8 and count 4 uploads 8 to 11, while first 0 and count 4 uploads all 112.
    if (firstVertex <= 0 || count <= 0 || firstVertex + count > total) {
        firstVertex = 0;
        count = total;
    }
    screen.buffers.Upload(screen.vertices.data(), firstVertex, count);
}

bool GridInputBlocked()
{
    // The first card of the current page stands for the whole page; an empty list has no card that
    // could be moving.
    if (FileList.count() > 0 && IsMoving(PageItems[CurrentGroupBase()]))
        return true;
    return TrayIsAnimating();
}

int HitEntry(POINT screenPoint)
{
    if (FileList.count() == 0)
        return -1;
    const POINT scene = ScenePoint(screenPoint);
    int border = 0;
    const int entry = HitTestPageItem(&border, static_cast<float>(scene.x), static_cast<float>(scene.y));
    // Turns a miss, or a number that the list does not hold, into -1, so callers may index the
    // entries with any result that is not negative.
    return FileList.Has(entry) ? entry : -1;
}

int GridButtonDown(GridScreen& screen, POINT point)
{
    // Returns 1 only when a control took the press; a press on a card returns 0 even when it
    // starts a drag.
    GridPointer& pointer = screen.pointer;
    pointer.moved = false;
    pointer.dragging = false;
    pointer.pressed = nullptr;
    pointer.press = point;
    pointer.last = point;
    if (FolderPathBar)
        FolderPathBar->OnLButtonDown(MAKELPARAM(point.x, point.y));
    const HitState state{SelectionTray.count(), SelectionTray.visibleSlots, CubeportVisible};
    if (const HitRule* hit =
            HitControl(screen.parts.hitRules, screen.parts.hitRuleCount, screen.parts.controls, point, state)) {
        pointer.pressed = hit;
        if (hit->pressedLook)
            SetVisible(screen, hit->control, true);
        return 1;
    }
    // Controls are tested before cards, so a press on a button leaves the selection alone, while a
    // press anywhere else drops it first.
    CurrentEntry = -1;
    const int entry = HitEntry(point);
    if (entry < 0)
        return 0;
    const int slot = SlotOfHitEntry(entry, FileList.currentPage, FileList.previousPage, FileList.pageCount);
    FileList.currentSlot = slot;
    pointer.pressedSlot = slot;
    const CFileItem& item = FileList.entries[entry];
    // Folders and albums stop here with just their slot noted; TapFolder enters a folder at the
    // release.
    if ((item.kind & FileKindAnyImage) == 0 || item.loadFailed)
        return 0;
    CurrentEntry = entry;
    if (screen.parts.tray.area >= 0 && MayPick(item, SelectionTray.Contains(item.path)))
        PickUp(screen, entry, slot);
    return 0;
}

int GridMouseMove(GridScreen& screen, POINT point)
{
    GridPointer& pointer = screen.pointer;
    if (FolderPathBar)
        FolderPathBar->OnMouseMove(MAKELPARAM(point.x, point.y));
    // Only the first move after a pick lifts the copy, so this has to be tested before moved is
    // set below. No distance is asked for: a single move message turns the tap into a drag.
    if (!pointer.moved && pointer.dragging) {
        SceneTransform key;
        DragCopyItem.GetKey(&key);
        DragCopyItem.SetKey(LiftedDragKey(key, ScenePoint(point)));
    }
    pointer.moved = true;
    if (pointer.pressed) {
        const int control = pointer.pressed->control;
        const bool overStrip = screen.parts.pathBarStrip >= 0 &&
                               ContainsPoint(screen.parts.controls[screen.parts.pathBarStrip].rect, point);
        // Leaving the control cancels the press for good, and coming back does not restore it; the
        // release is then tried as a folder tap or a swipe. Over the path bar's strip the press is
        // kept, though a release there still clicks nothing unless it is inside the control.
        if (!overStrip && !ContainsPoint(screen.parts.controls[control].rect, point)) {
            if (pointer.pressed->pressedLook)
                SetVisible(screen, control, false);
            pointer.pressed = nullptr;
        }
        return 1;
    }
    if (pointer.dragging) {
        const SceneTransform step = DragStep(point.x - pointer.last.x, point.y - pointer.last.y);
        DragCopyItem.OffsetKey(&step);
        pointer.last = point;
        return 1;
    }
    return 0;
}

int GridButtonUp(GridScreen& screen, HWND window, POINT point, WPARAM wParam, LPARAM lParam, ClickHandlerFn pageBack,
                 ClickHandlerFn pageForward)
{
    GridPointer& pointer = screen.pointer;
    if (FolderPathBar)
        FolderPathBar->OnLButtonUp(MAKELPARAM(point.x, point.y));
    ShowSelectionFrame = 0;
    if (const HitRule* pressed = pointer.pressed) {
        // The press is cleared and its look hidden before the handler is called, so that the
        // handler runs with no press pending, even if it leaves this screen.
        pointer.pressed = nullptr;
        if (pressed->pressedLook)
            SetVisible(screen, pressed->control, false);
        if (ContainsPoint(screen.parts.controls[pressed->control].rect, point))
            CallControlHandler(screen.parts.controls[pressed->control], window, WM_LBUTTONUP, wParam, lParam);
        pointer.moved = false;
        return 1;
    }
    // The order of the tests matters: a drag ends here and can neither enter a folder nor turn the
    // page, and a folder tap comes before a swipe.
    if (pointer.dragging)
        return ReleasePicked(screen, point);
    if (TapFolder(screen, point))
        return 1;
    switch (ClassifySwipe(pointer.press, point, screen.parts.swipeArea)) {
    case Gesture::FlickForward:
        if (pageForward)
            pageForward(window, WM_LBUTTONUP, wParam, lParam);
        break;
    case Gesture::FlickBack:
        if (pageBack)
            pageBack(window, WM_LBUTTONUP, wParam, lParam);
        break;
    case Gesture::None:
        break;
    }
    pointer.moved = false;
    return 0;
}

int GridPathBarChosen()
{
    // The result is not used: if the folder is gone, the old list simply stays.
    ReloadChosenFolder();
    return 0;
}

int TurnGridPage(GridScreen& screen, int arrow, bool forward)
{
    // The arrow must be a valid control, as item() is used without a check. Its visible flag dates
    // from the last frame drawn, so the page limits are tested again below.
    if (!screen.item(arrow).visible)
        return 1;
    if (forward ? FileList.currentPage < FileList.pageCount - 1 : FileList.currentPage > 0)
        TurnPage(forward ? VK_RIGHT : VK_LEFT);
    return 1;
}

int TapGridTray(const GridScreen& screen, POINT point)
{
    // Returns -1 for a tap that removes nothing, before the tray is touched.
    if (!TrayTapRemoves(point.x, SelectionTray.count(), screen.parts.tray.layout))
        return -1;
    const int index = RemoveFromTrayAt(point.x, point.y);
    StartTrayLoad();
    return index;
}

void DrawGridCards(GridScreen& screen, float seconds, int pageBack, int pageForward)
{
    const bool pages = FileList.pageCount > 0;
    // Set anew in each frame from the page numbers. Arrows listed in frame.over show the change in
    // the same frame; those in an earlier list were already drawn and follow in the next.
    SetVisible(screen, pageBack, pages && FileList.currentPage > 0);
    SetVisible(screen, pageForward, pages && FileList.currentPage < FileList.pageCount - 1);
    for (const int item :
         CardDrawOrder(FileList.currentPage, FileList.previousPage, FileList.pageCount, FileList.count(), SlotOrder))
        PageItems[item].Draw(seconds);
}

void DrawGridTray(GridScreen& screen, float seconds)
{
    DragCopyItem.Draw(seconds);
    const bool drewNothing = DrawSelectionTray(seconds);
    // Marked when the tray comes to rest after a change: it takes taps again.
    const bool moving = TrayIsAnimating();
    const int count = SelectionTray.count();
    // The count and first photo of the last rest are compared as well, so a change that sets
    // nothing moving is still marked, and a tray at rest is marked once and not in every frame.
    if (!moving && (screen.trayMoving || count != screen.trayRestCount ||
                    SelectionTray.firstVisible != screen.trayRestFirst)) {
        screen.trayRestCount = count;
        screen.trayRestFirst = SelectionTray.firstVisible;
        TestSeamMark(L"tray-rest " + std::to_wstring(count));
    }
    screen.trayMoving = moving;
    // The flag makes the change to the hint bar happen once, until the tray has drawn something
    // again. While it draws, only the mask and arrows are kept up to date here.
    if (drewNothing && !screen.trayHintShown) {
        ShowTrayBars(screen);
        screen.trayHintShown = true;
    } else if (!drewNothing) {
        screen.trayHintShown = false;
        const TrayBars bars = TrayBarsFor(SelectionTray.count(), SelectionTray.visibleSlots);
        const GridTrayControls& tray = screen.parts.tray;
        SetVisible(screen, tray.mask, bars.maskAndArrows);
        SetVisible(screen, tray.back, bars.maskAndArrows);
        SetVisible(screen, tray.forward, bars.maskAndArrows);
    }
}

void ShowTrayBars(GridScreen& screen)
{
    const TrayBars bars = TrayBarsFor(SelectionTray.count(), SelectionTray.visibleSlots);
    const GridTrayControls& tray = screen.parts.tray;
    SetVisible(screen, tray.area, bars.hintBar);
    SetVisible(screen, tray.bar, bars.bar);
    SetVisible(screen, tray.mask, bars.maskAndArrows);
    SetVisible(screen, tray.back, bars.maskAndArrows);
    SetVisible(screen, tray.forward, bars.maskAndArrows);
}

// ---- A grid screen's frame and input ----

namespace {

void DrawControls(GridScreen& screen, const ControlList& list, float seconds)
{
    for (int i = 0; i < list.count; ++i)
        screen.item(list.controls[i]).Draw(seconds);
}

ClickHandlerFn ClickOf(const GridScreen& screen, int control)
{
    return control >= 0 && control < screen.parts.controlCount ? screen.parts.controls[control].click : nullptr;
}

int ButtonDown(GridScreen& screen, const GridInputHooks& hooks, POINT point)
{
    // A hook that returns a negative number leaves the press to the grid; 0 or more is the final
    // answer. The pressed hook runs after the grid and can replace its result.
    if (hooks.buttonDown) {
        if (const int taken = hooks.buttonDown(point); taken >= 0)
            return taken;
    }
    const int handled = GridButtonDown(screen, point);
    return hooks.pressed ? hooks.pressed(point, handled) : handled;
}

int MouseMove(GridScreen& screen, const GridInputHooks& hooks, POINT point)
{
    if (hooks.mouseMove) {
        if (const int taken = hooks.mouseMove(point); taken >= 0)
            return taken;
    }
    return GridMouseMove(screen, point);
}

int ButtonUp(GridScreen& screen, const GridFrame& frame, HWND window, POINT point, WPARAM wParam, LPARAM lParam)
{
    const GridInputHooks& hooks = frame.input;
    if (hooks.buttonUp) {
        if (const int taken = hooks.buttonUp(window, point); taken >= 0)
            return taken;
    }
    // A copy, because the release can change CurrentFolder through a folder tap or a control's
    // handler. When the buttonUp hook takes the release this comparison is not reached, so such a
    // hook has to deal with a folder change itself.
    const std::wstring folder = CurrentFolder;
    const int handled = GridButtonUp(screen, window, point, wParam, lParam, ClickOf(screen, frame.pageBack),
                                     ClickOf(screen, frame.pageForward));
    if (hooks.folderChanged && CurrentFolder != folder)
        hooks.folderChanged();
    return handled;
}

}  // namespace

void RenderGridScreen(GridScreen& screen, const ScreenKit& kit, const GridFrame& frame, float seconds)
{
    if (!RenderDevice)
        return;
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    if (SUCCEEDED(RenderDevice->BeginScene())) {
        BindGridGeometry(screen);
        // Opaque controls are drawn before blending is turned on; what follows is blended over
        // them, so the order of the calls is the order of the layers.
        DrawControls(screen, frame.opaque, seconds);
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        DrawControls(screen, frame.under, seconds);
        DrawGridCards(screen, seconds, frame.pageBack, frame.pageForward);
        if (screen.parts.tray.area >= 0)
            DrawGridTray(screen, seconds);
        ShowLauncherLook(kit);
        // The grid's buffers are not bound again between this hook and the controls drawn after
        // it, so a hook that binds others has to put them back.
        if (frame.beforeOver)
            frame.beforeOver();
        DrawControls(screen, frame.over, seconds);
        if (FolderPathBar)
            FolderPathBar->Render(seconds);
        // The path bar may have bound buffers of its own; this leaves the grid's in place after
        // the frame.
        BindGridGeometry(screen);
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        RenderDevice->EndScene();
    }
    PresentScene();
}

int HandleGridInput(GridScreen& screen, const GridFrame& frame, HWND window, UINT message, WPARAM wParam,
                    LPARAM lParam)
{
    const GridInputHooks& hooks = frame.input;
    // While the screen is busy or something moves, messages are dropped and not queued, the path
    // bar's among them.
    if ((hooks.busy && hooks.busy()) || GridInputBlocked())
        return 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        return ButtonDown(screen, hooks, SurfacePoint(window, lParam));
    case WM_MOUSEMOVE:
        return MouseMove(screen, hooks, SurfacePoint(window, lParam));
    case WM_LBUTTONUP:
        return ButtonUp(screen, frame, window, SurfacePoint(window, lParam), wParam, lParam);
    case MessagePathBarTapped: {
        const int handled = GridPathBarChosen();
        // Called after each choice on the path bar, even of the same folder; ButtonUp calls it
        // only when the folder differs.
        if (hooks.folderChanged)
            hooks.folderChanged();
        return handled;
    }
    default:
        return 0;
    }
}

}  // namespace FolderGrid
