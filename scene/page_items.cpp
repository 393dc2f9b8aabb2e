/*
 * Shows the file list as cards on sixteen page items, two pages of eight, and slides them when a
 * page turns. ReloadFileList and TurnPage change the shared FileList, assign entries and keys to
 * the items, and call RestartPageLoad to ask for the cards. Finished cards pass through
 * OnPageImagesLoaded into WaitingCards, and MakeWaitingCards turns them into textures within a
 * time budget, after checking that they still belong. CreateLoaders makes the threads suspended,
 * so StartLoaders must follow it. InstallBrowseHooks connects all this to the scene engine.
 */
#include "scene/page_items.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>

#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "scene/draw_callbacks.h"
#include "scene/page_loading.h"
#include "scene/render_device.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/selection_tray.h"
#include "scene/screen_table.h"
#include "scene/textures.h"

CSceneItem PageItems[PageItemCount];
int PileArrangement = 1;

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;
constexpr float PageWidth = 1024.0f;
constexpr float Degree = Pi / 180.0f;

// The program's page loader: made by the scene set-up, stopped at clean-up.
std::unique_ptr<CPageLoader> PageLoader;
// Cards taken from the loader that still wait to become textures, a few each frame (GUI thread).
std::deque<PageLoadResult> WaitingCards;
// Cards the page items hold are still being made since the last restart (for the cards mark
// of foundation/test_seams.h).
bool CardsPending = false;

// The cards mark waits for the next frame once the page items hold every card they ask for.
void NoteCardsWanted(bool anyWanted)
{
    // MakeWaitingCards reads this to avoid building the request list again once nothing is
    // awaited.
    CardsPending = anyWanted;
    if (!anyWanted)
        TestSeamMarkNextFrame(L"cards");
}

void ItemEntries(int (&out)[PageLoadSlots])
{
    for (int slot = 0; slot < PageLoadSlots; ++slot)
        out[slot] = PageItems[slot].entryIndex;
}

// Where a slot's card rests: its centre in scene units (the screen's centre is 0, 0; at zoom
// step 0 a unit is a pixel), and how far it is turned. In both arrangements every card's name
// plate rests clear of what the browse screen draws over the cards (the page arrows, the title
// and path bars, the bottom bar and its buttons), and every card's paper below the path bar.
struct AnchorSpot {
    float x, y, degrees;
};
// The scattered piles.
constexpr AnchorSpot ScatteredAnchors[8] = {
    {-360, 80, 2},     {-134, 66, 71},  {88, 75, 96},    {341, 57, -19},
    {-395, -170, -9},  {-162, -140, 1}, {117, -133, -6}, {383, -150, 111},
};
// The straight grid: two rows of four columns 240 apart, centred on the screen, so that the
// outer columns' plates end short of the page arrows.
constexpr float GridColumnStep = 240;
// The columns fall at x -358, -118, 122 and 362, the rows at y 85.67 and -133.
constexpr float GridFirstColumnX = -358;
constexpr float GridRowStep = 218.66667f;
constexpr float GridFirstRowY = 85.666667f;

AnchorSpot GridSpot(int slot)
{
    // Slot 5 is column 1 of row 1: x = -358 + 240 = -118 and y = 85.67 - 218.67 = -133.
    return {GridFirstColumnX + GridColumnStep * static_cast<float>(slot % 4),
            GridFirstRowY - GridRowStep * static_cast<float>(slot / 4), 0};
}

SceneTransform Anchor(const AnchorSpot& spot, bool turned)
{
    SceneTransform t;
    t.x = spot.x;
    t.y = spot.y;
    // The depth of zoom step 0; LayOutHeldPages puts the depth of the current step in its place.
    t.z = CameraDistance;
    t.rotation = turned ? spot.degrees * Degree : 0.0f;
    return t;
}

bool FillPileAnchors(SceneTransform (&anchors)[8][2])
{
    for (int slot = 0; slot < 8; ++slot) {
        // The second index is the arrangement, as in PileArrangement: 0 is the straight grid, 1
        // the scattered piles.
        anchors[slot][0] = Anchor(GridSpot(slot), false);
        anchors[slot][1] = Anchor(ScatteredAnchors[slot], true);
    }
    return true;
}

bool IsHeldPagesScreen()
{
    return CurrentScreen != ScreenViewer && CurrentScreen != ScreenSlideshow && CurrentScreen != ScreenAlbumBook;
}

// Items 0 and 8 share an anchor, as do 1 and 9 and so on: callers add the page's x offset
// themselves. The mask keeps the arrangement index at 0 or 1.
const SceneTransform& AnchorOf(int item, int arrangement) { return PileAnchors[item % 8][arrangement & 1]; }

SceneVertex* QuadOf(const CSceneItem& item)
{
    // Null when the item belongs to no valid screen or that screen has no vertex array, so callers
    // must test the result.
    if (item.ownerScreen < 0 || item.ownerScreen >= ScreenCount || !ScreenVertexArrays[item.ownerScreen])
        return nullptr;
    return ScreenVertexArrays[item.ownerScreen] + item.firstVertex;
}

void WriteQuadExtents(SceneVertex* quad, TexExtents extents)
{
    // The corners run lower left, upper left, upper right, lower right, and v grows downwards, so
    // the lower corners take the larger v.
    quad[0].u = 0, quad[0].v = extents.v;
    quad[1].u = 0, quad[1].v = 0;
    quad[2].u = extents.u, quad[2].v = 0;
    quad[3].u = extents.u, quad[3].v = extents.v;
}

void AssignEntry(int item, int entry)
{
    SetupEntryItem(PageItems[item], CurrentScreen, MaterialAllWhite, entry, 4 * item, 6 * item);
}

void SlideHeldItems(bool forward)
{
    SceneTransform delta;
    delta.x = forward ? -PageWidth : PageWidth;
    // In the piles the cards make a full turn while they slide, which brings them to rest at the
    // same angle as before.
    delta.rotation = PileArrangement == 1 ? (forward ? -TwoPi : TwoPi) : 0.0f;
    for (CSceneItem& item : PageItems)
        item.AddKeyOffset(FogKeyCallback, delta);
}

void StorePages(const PagePair& pages)
{
    FileList.currentPage = pages.currentPage;
    FileList.previousPage = pages.previousPage;
}

// Keeps the entry's card unless it is the selected one.
void DropCard(int entry)
{
    if (entry != CurrentEntry && FileList.entries[entry].texture)
        FileList.entries[entry].ReleaseTexture();
}

// The projected photo area of a card and its middle half, in window pixels.
struct CardOutline {
    POINT area[4];
    POINT middle[4];
};

CardOutline ProjectPhotoArea(const SceneVertex* quad, const D3DXMATRIX& world)
{
    const float w = std::fabs(quad[0].x - quad[3].x + 1);
    const float h = std::fabs(quad[0].y - quad[1].y + 1);
    // The card's white margin: 21 and 24 of 232 at the sides, 11 of 225 at the top, 27 at the bottom.
    const D3DXVECTOR3 corners[4] = {
        {quad[0].x + 0.09051724f * w, quad[0].y + 0.12f * h, quad[0].z},
        {quad[1].x + 0.09051724f * w, quad[1].y - 0.04888889f * h, quad[1].z},
        {quad[2].x - 0.10344828f * w, quad[2].y - 0.04888889f * h, quad[2].z},
        {quad[3].x - 0.10344828f * w, quad[3].y + 0.11637931f * h, quad[3].z},
    };
    CardOutline outline{};
    for (int k = 0; k < 4; ++k) {
        D3DXVECTOR3 placed;
        D3DXVec3TransformCoord(&placed, &corners[k], &world);
        // Perspective scale: at CameraDistance a scene unit is one pixel. A corner at twice that
        // depth has s = 0.5, so x 300 lands at 150 + 512 = 662. A depth of 0 would divide by zero
        // and puts the corner at the window's centre instead.
        const float s = placed.z != 0 ? CameraDistance / placed.z : 0.0f;
        outline.area[k] = {static_cast<LONG>(std::trunc(s * placed.x)) + 512,
                           300 - static_cast<LONG>(std::trunc(s * placed.y))};
    }
    for (int k = 0; k < 4; ++k) {
        const POINT& corner = outline.area[k];
        // Each corner moves a quarter of the way to the one diagonally opposite, which halves both
        // sides: corners at 400 and 600 become 450 and 550.
        const POINT& opposite = outline.area[(k + 2) % 4];
        outline.middle[k] = {static_cast<LONG>(0.75 * corner.x + 0.25 * opposite.x),
                             static_cast<LONG>(0.75 * corner.y + 0.25 * opposite.y)};
    }
    return outline;
}

// Even-odd rule, as a polygon region with alternate filling.
bool PointInPolygon(const POINT (&polygon)[4], double x, double y)
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const double yi = polygon[i].y, yj = polygon[j].y;
        // Skips edges that the horizontal line through the point does not cross. Level edges are
        // among them, so the division below never has yj - yi = 0.
        if ((yi > y) == (yj > y))
            continue;
        const double crossX = polygon[i].x + (y - yi) * (polygon[j].x - polygon[i].x) / (yj - yi);
        if (x < crossX)
            inside = !inside;
    }
    return inside;
}

// These wrappers drop the int results, and CallCreateLoaders picks the overload without a builder.
void CallStartPageLoad() { StartPageLoad(); }
void CallUpdatePageItemTexCoords() { UpdatePageItemTexCoords(); }
bool CallCreateLoaders() { return CreateLoaders(); }

// The top level lists the drives: it is listed again when one arrives or goes.
void ReloadTopLevel()
{
    if (CurrentFolder.empty())
        ReloadFileList(CurrentFileMask);
}

}  // namespace

SceneTransform PileAnchors[8][2];
// Must stay below PileAnchors: objects of one source file are initialised in the order they are
// defined, so a fill placed first could be overwritten by the array's own initialisation.
static const bool PileAnchorsFilled = FillPileAnchors(PileAnchors);

// Step 0 gives CameraDistance itself and step 2 gives 1.5 times it; cards farther away look
// smaller.
float CardDepth(int zoomStep) { return (1.0f + 0.25f * zoomStep) * CameraDistance; }

bool NextPagePair(PagePair& pages, int pageCount, bool forward)
{
    const int lastPage = std::max(pageCount - 1, 0);
    // The pair names the page shown and the one it came from, which are the two pages the items
    // hold. Which is the higher tells the layout code which half of the items is on screen.
    pages.previousPage = pages.currentPage;
    if (forward) {
        pages.currentPage += 1;
        if (pages.currentPage >= pageCount) {
            pages.currentPage = lastPage;  // never -1 on an empty list
            // At the end the pair becomes the last two pages: of 5 pages, current 4 and previous
            // 3. With one page or none both are 0.
            pages.previousPage = std::max(pageCount - 2, 0);
            return false;
        }
        return true;
    }
    pages.currentPage -= 1;
    if (pages.currentPage < 0) {
        pages.currentPage = 0;
        // The mirror case at the first page: the neighbour is page 1 if there is one, otherwise
        // page 0 itself.
        pages.previousPage = pageCount > 1 ? 1 : 0;
        return false;
    }
    return true;
}

bool TurnNeedsRelayout(const PagePair& before, const PagePair& after, bool forward)
{
    // The items already hold the target if it is the page last left. From current 2, previous 3, a
    // turn forward gives 3 - 3 = 0 and only slides; from current 2, previous 1, it gives 3 - 1 =
    // 2, and page 3 must first be put onto the items.
    return forward ? after.currentPage - before.previousPage >= 2 : before.previousPage - after.currentPage >= 2;
}

PagePair ClampPagePair(PagePair pages, int pageCount)
{
    const int lastPage = std::max(pageCount - 1, 0);
    const auto inside = [lastPage](int page) { return page >= 0 && page <= lastPage; };
    // A pair that is wholly in range is kept as it is, so the direction it records survives.
    if (inside(pages.currentPage) && inside(pages.previousPage))
        return pages;
    pages.currentPage = std::clamp(pages.currentPage, 0, lastPage);
    // The previous page is made a neighbour again: with 3 pages, the pair 5 and 4 becomes 2 and 1,
    // and the pair 0 and 7 becomes 0 and 1.
    pages.previousPage = pages.currentPage > 0 ? pages.currentPage - 1 : (pageCount > 1 ? 1 : 0);
    return pages;
}

int HeldItemCount(int higherPage, int pageCount, int count)
{
    const int rest = count % EntriesPerPage;
    if (higherPage != pageCount - 1 || rest == 0)
        return PageItemCount;
    // With 20 entries on 3 pages and page 2 as the higher, the rest is 4, so 8 + 4 = 12 items are
    // used. A list of 5 entries uses 5.
    return (count > EntriesPerPage ? EntriesPerPage : 0) + rest;
}

TexExtents PageItemTexExtents(FileKind kind)
{
    if (IsFolderLike(kind) || kind == FileKindPdf)
        return {0.64453125f, 0.625f};  // 165 x 160 in 256 x 256
    // The kinds are compared as numbers, so a kind whose value lies between these two takes the
    // photo card's extents unless the test above caught it.
    if (kind >= FileKindBmp && kind <= FileKindAlbum)
        return {0.90625f, 0.87890625f};  // 232 x 225 in 256 x 256
    return {1.0f, 1.0f};
}

int PageItemOfEntry(int entry)
{
    if (!FileList.Has(entry))
        return -1;
    const int lower = std::min(FileList.currentPage, FileList.previousPage);
    const int held = FileList.currentPage == FileList.previousPage ? EntriesPerPage : PageItemCount;
    // With pages 2 and 3 held, entry 27 has offset 27 - 16 = 11 and sits on item 11. An entry of
    // any other page falls outside 0 ... held - 1 and gives -1.
    const int offset = entry - EntriesPerPage * lower;
    return offset >= 0 && offset < held ? offset % PageItemCount : -1;
}

int StartPageLoad()
{
    if (!IsHeldPagesScreen())
        return 1;
    // A short list fills fewer items; those past its end are not assigned here.
    const int used = std::min(FileList.count(), PageItemCount);
    for (int i = 0; i < used; ++i) {
        AssignEntry(i, i);
        const SceneTransform& anchor = AnchorOf(i, PileArrangement);
        SceneTransform start = anchor;
        start.x += PageWidth;
        if (i < EntriesPerPage) {
            // The first page slides in from the right while turning into place.
            start.rotation = 0;
            PageItems[i].SetKey(start);
            SceneTransform delta;
            delta.x = -PageWidth;
            delta.rotation = anchor.rotation;
            PageItems[i].AddKeyOffset(nullptr, delta);
        } else {
            // The second page waits one screen width to the right, already at its resting angle,
            // until a turn forward slides it in.
            PageItems[i].SetKey(start);
        }
    }
    // This and the restart work from what the items hold, so they come after the entries are
    // assigned; a restart before that would ask for the old entries' cards.
    UpdatePageItemTexCoords();
    RestartPageLoad();
    return 1;
}

void LayOutHeldPages(bool forward)
{
    const PagePair pages = ClampPagePair({FileList.currentPage, FileList.previousPage}, FileList.pageCount);
    StorePages(pages);
    const float depth = CardDepth(FileList.zoomStep);
    const int count = FileList.count();
    // Forward, the higher page may be the last and only partly filled. When TurnPage asks for a
    // layout going back, a still higher page exists, so both pages are full.
    const int used = forward ? HeldItemCount(pages.currentPage, FileList.pageCount, count) : PageItemCount;
    const int firstEntry = EntriesPerPage * (forward ? pages.previousPage : pages.currentPage);
    for (int i = 0; i < used; ++i) {
        AssignEntry(i, firstEntry + i);
        SceneTransform key = AnchorOf(i, PileArrangement);
        // Places the pages as they stand before the slide. Forward, items 0 ... 7 are on screen
        // and 8 ... 15 at +1024; going back, 0 ... 7 are at -1024 and 8 ... 15 on screen.
        // SlideHeldItems then brings the wanted half in.
        key.x += PageWidth * (forward ? i / 8 : i / 8 - 1);
        key.z = depth;
        // In the piles the slide takes this full turn off again, and the card ends at its anchor's
        // own angle. In the grid the slide does not rotate, and the extra full turn makes no
        // visible difference.
        key.rotation += forward ? TwoPi : -TwoPi;
        key.moving = 0;
        PageItems[i].SetKey(key);
    }
}

int TurnPage(int key)
{
    if (key != VK_RIGHT && key != VK_LEFT)
        return 1;
    const bool forward = key == VK_RIGHT;
    const PagePair before = ClampPagePair({FileList.currentPage, FileList.previousPage}, FileList.pageCount);
    PagePair after = before;
    const bool turned = NextPagePair(after, FileList.pageCount, forward);
    // Stored even when there was no page to turn to, so FileList is left with a pair inside the
    // list.
    StorePages(after);
    if (!turned)
        return 1;
    // The layout comes before the slide, because the slide adds its key to the keys the items
    // hold. Trimming comes after both, since it looks at the entries now on the items.
    if (TurnNeedsRelayout(before, after, forward))
        LayOutHeldPages(forward);
    SlideHeldItems(forward);
    UpdatePageItemTexCoords();
    TrimPageTextures();
    RestartPageLoad();
    return 1;
}

void ArrangePageItems()
{
    const bool cameFromLower = FileList.previousPage < FileList.currentPage;
    for (int i = 0; i < PageItemCount; ++i) {
        // Coming from a lower page, the current one is on items 8 ... 15, so they get offset 0 and
        // items 0 ... 7 get -1024. Otherwise items 0 ... 7 are on screen and the rest wait at
        // +1024.
        const float offset = PageWidth * (cameFromLower ? i / 8 - 1 : i / 8);
        // PileArrangement must already hold the new arrangement: the cards are set to the anchors
        // of the other one and travel from there.
        SceneTransform from = AnchorOf(i, 1 - PileArrangement);
        from.x += offset;
        from.moving = 0;
        PageItems[i].SetKey(from);
        SceneTransform to = AnchorOf(i, PileArrangement);
        to.x += offset;
        PageItems[i].AddKey(to, nullptr);
        // QuadOf finds the vertices through the owner screen, so the items must follow the screen
        // that now shows them.
        PageItems[i].ownerScreen = CurrentScreen;
    }
}

int UpdatePageItemTexCoords()
{
    if (CurrentScreen == ScreenViewer || FileList.count() == 0)
        return 0;
    const PagePair pages = ClampPagePair({FileList.currentPage, FileList.previousPage}, FileList.pageCount);
    const int lower = std::min(pages.currentPage, pages.previousPage);
    const int first = EntriesPerPage * lower;
    const int held = pages.currentPage == pages.previousPage ? EntriesPerPage : PageItemCount;
    // Stops at the end of the list, so a partly filled last page does not read past the entries.
    for (int entry = first; entry < first + held && entry < FileList.count(); ++entry) {
        if (SceneVertex* quad = QuadOf(PageItems[(entry - first) % PageItemCount]))
            WriteQuadExtents(quad, PageItemTexExtents(FileList.entries[entry].kind));
    }
    // Called once, after all quads in the vertex arrays are written; a screen may leave this slot
    // empty.
    if (CurrentScreen >= 0 && CurrentScreen < ScreenCount && ScreenTable.updateVertexBuffer[CurrentScreen])
        ScreenTable.updateVertexBuffer[CurrentScreen](0, 0);
    return 1;
}

EntryRange KeptTextureRange(int currentPage, int pageCount, int count)
{
    // With at most three pages nothing is worth dropping, and the whole list is the range.
    if (count <= EntriesPerPage || pageCount <= 3)
        return {0, count};
    const int page = std::clamp(currentPage, 0, pageCount - 1);
    EntryRange kept{0, count};
    // Keeps one page on either side of the current one: at page 5 of 10 with 80 entries the range
    // is 32 up to, but not including, 56. Near either end it reaches to the end of the list.
    if (page > 1)
        kept.first = EntriesPerPage * (page - 1);
    if (page < pageCount - 2)
        kept.last = std::min(EntriesPerPage * page + 2 * EntriesPerPage, count);
    return kept;
}

void TrimPageTextures()
{
    const int count = FileList.count();
    EntryRange kept = KeptTextureRange(FileList.currentPage, FileList.pageCount, count);
    if (kept.first == 0 && kept.last == count)
        return;
    // What the edge items show stays too.
    for (int item : {0, 8})
        if (FileList.Has(PageItems[item].entryIndex))
            kept.first = std::min(kept.first, PageItems[item].entryIndex);
    // Items 7 and 15 are the last of their pages. The + 1 is there because kept.last is one past
    // the last kept entry.
    for (int item : {7, 15})
        if (FileList.Has(PageItems[item].entryIndex))
            kept.last = std::max(kept.last, PageItems[item].entryIndex + 1);
    // Every entry outside, not only up to the first one without a card: pages skipped while
    // paging fast have none, and the cards beyond them must go as well.
    for (int entry = 0; entry < kept.first; ++entry)
        DropCard(entry);
    for (int entry = kept.last; entry < count; ++entry)
        DropCard(entry);
}

void BringPageItemToTop()
{
    // The remainder of a negative number is negative in C++, so 8 is added: slot -1 becomes 7.
    const int slot = ((FileList.currentSlot % 8) + 8) % 8;
    int* const end = PileOrder + 8;
    int* const found = std::find(PileOrder, end, slot);
    // Moves the slot to the end and keeps the others in order: with slot 2, 0 1 2 3 4 5 6 7
    // becomes 0 1 3 4 5 6 7 2. HitTestPageItem searches from the end, so this card is then found
    // first.
    if (found != end)
        std::rotate(found, found + 1, end);
}

int HitTestPageItem(int* border, float x, float y)
{
    const int count = FileList.count();
    const PagePair pages = ClampPagePair({FileList.currentPage, FileList.previousPage}, FileList.pageCount);
    // The current page sits on items 8 ... 15 when it was reached from a lower page, otherwise on
    // 0 ... 7.
    const int group = pages.previousPage < pages.currentPage && FileList.pageCount >= 2 ? 8 : 0;
    const double pointX = x + 512.0;
    // The point comes in scene units with y upwards from the centre, while the outlines are in
    // window pixels: -12, 50 becomes 500, 250.
    const double pointY = 300.0 - y;
    // From the top of the pile down, so that where cards overlap the upper one is hit.
    for (int level = 7; level >= 0; --level) {
        const int slot = PileOrder[level];
        const int entry = EntriesPerPage * pages.currentPage + slot;
        if (slot < 0 || slot > 7 || entry >= count)
            continue;
        const CSceneItem& item = PageItems[group + slot];
        const SceneVertex* quad = QuadOf(item);
        // Without vertices or a key there is no place to test against.
        if (!quad || !item.HasKey())
            continue;
        const SceneTransform& current = item.keys.front().transform;
        QuadCorners corners;
        corners.a = {quad[0].x, quad[0].y, quad[0].z};
        corners.b = {quad[1].x, quad[1].y, quad[1].z};
        corners.c = {quad[2].x, quad[2].y, quad[2].z};
        const D3DXMATRIX world = ComposeItemWorld(item, CentredMatrices(corners, current), current);
        const CardOutline outline = ProjectPhotoArea(quad, world);
        if (!PointInPolygon(outline.area, pointX, pointY))
            continue;
        // 0 means the middle half of the photo was hit, 1 the part around it. The caller may pass
        // null when it does not care; on a miss the value is left unset.
        if (border)
            *border = PointInPolygon(outline.middle, pointX, pointY) ? 0 : 1;
        return entry;
    }
    return -1;
}

void ReloadFileList(FileKind mask)
{
    // A folder that has gone falls back to the top level, which the empty path stands for.
    if (!CurrentFolder.empty() && !PathExists(CurrentFolder))
        CurrentFolder.clear();
    // (The drag copy of a photo on its way to the selection tray is dropped here.)
    FileList.currentPage = 0;
    FileList.currentSlot = 0;
    FileList.zoomStep = 0;
    // An index into the old list means nothing in the new one, so it is cleared before the entries
    // are replaced.
    CurrentEntry = -1;
    LoadFolderEntries(CurrentFolder, mask);
    if (ShowsSelectionTray(CurrentScreen))
        MarkTrayEntries(FileList, SelectionTray);
    StartPageLoad();
    SelectFirstOpenableEntry();
}

bool CreateLoaders() { return CreateLoaders(BuildEntryCard); }

bool CreateLoaders(CardBuilder build)
{
    StopLoaders();
    // Copied into the ring, which runs on a loader thread and so need not read the global window
    // handle there.
    const HWND window = RenderWindow;
    auto loader = std::make_unique<CPageLoader>(std::move(build), [window] {
        // The message carries nothing: the window takes the queue.
        PostMessageW(window, MessagePageImagesLoaded, 0, 0);
    });
    // On failure PageLoader stays null, and the functions that use the loader then do nothing.
    if (!loader->Create())
        return false;
    PageLoader = std::move(loader);
    return true;
}

void StartLoaders()
{
    if (!PageLoader)
        return;
    PageLoader->Resume();
    // Requests made before the loader existed went nowhere, as RestartPageLoad returns early
    // without one; this asks for whatever the items hold now.
    RestartPageLoad();
}

void StopLoaders()
{
    if (PageLoader)
        PageLoader->Stop();
    PageLoader.reset();
    // Cards already taken from the stopped loader are dropped too, so none becomes a texture
    // later.
    WaitingCards.clear();
}

void RestartPageLoad()
{
    if (!PageLoader)
        return;
    int entries[PageLoadSlots];
    ItemEntries(entries);
    std::vector<PageLoadRequest> requests = PageLoadRequestsFor(FileList, entries);
    NoteCardsWanted(!requests.empty());
    // WaitingCards is left as it is: cards from before the restart are checked one by one in
    // MakeCardTexture.
    PageLoader->Restart(std::move(requests));
}

// The first texture is made whatever the time, so the queue moves on even on a slow machine. Time
// is tested before each card, so the last one may run past the budget.
bool MayMakeAnotherCard(int made, double spentMs) { return made == 0 || spentMs < CardTextureBudgetMs; }

void OnPageImagesLoaded()
{
    // A message posted before the loader was stopped can still arrive, and then there is no queue
    // to take.
    if (!PageLoader)
        return;
    for (PageLoadResult& result : PageLoader->TakeResults())
        WaitingCards.push_back(std::move(result));
}

namespace {

// Attaches the card as its entry's texture when it still belongs where it was asked for. True
// when a texture was made.
bool MakeCardTexture(const PageLoadResult& result)
{
    int entries[PageLoadSlots];
    ItemEntries(entries);
    int entry = -1;
    // The list may have changed or the item taken another entry since the request; such a card is
    // dropped here.
    if (!PageResultMatches(result, FileList, entries, &entry))
        return false;
    // A dynamic texture: filled without waiting for the frames in flight, which on a busy
    // machine can take longer than a frame. It goes with the device (ReleaseCards).
    HRESULT created = E_FAIL;
    ComPtr<IDirect3DTexture9> texture = CreateTextureFromPixels(result.card, TexturePool::Dynamic, &created);
    const int width = result.card.imageWidth;
    const int height = result.card.imageHeight;
    CFileItem& item = FileList.entries[entry];
    if (!texture) {
        // Asks again for the photo alone, which needs less memory. The photoAlone test ends this
        // after one retry, as a second failure would otherwise repeat for ever.
        if (created == E_OUTOFMEMORY && !result.photoAlone && (item.kind & FileKindAnyImage) && PageLoader)
            PageLoader->Add(PhotoAloneRequest(result, item));
        return false;
    }
    WriteTextureExtents(PageItems[result.slot], texture.get(), width, height);
    item.ReleaseTexture();
    item.texture = std::move(texture);
    item.imageWidth = width;
    item.imageHeight = height;
    item.loadFailed = result.loadFailed;
    item.needsLoad = 0;
    return true;
}

}  // namespace

void ReleaseCards()
{
    // Includes the selected entry, which DropCard spares, because these textures cannot outlive
    // the device.
    for (CFileItem& entry : FileList.entries)
        if (entry.texture)
            entry.ReleaseTexture();
}

bool MakeWaitingCards()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int made = 0;
    while (!WaitingCards.empty() &&
           MayMakeAnotherCard(made, std::chrono::duration<double, std::milli>(Clock::now() - start).count())) {
        const PageLoadResult result = std::move(WaitingCards.front());
        WaitingCards.pop_front();
        // Dropped and failed cards do not count, so the loop goes on past them until one texture
        // is made or the queue is empty.
        made += MakeCardTexture(result) ? 1 : 0;
    }
    // Without a new texture the set of wanted cards has not shrunk, so the request list is built
    // only after one was made.
    if (CardsPending && made > 0) {
        int entries[PageLoadSlots];
        ItemEntries(entries);
        NoteCardsWanted(!PageLoadRequestsFor(FileList, entries).empty());
    }
    // True while cards are left for a later frame, the state FrameNeeds calls workWaiting.
    return !WaitingCards.empty();
}

void InstallBrowseHooks()
{
    // Only the addresses are stored here; no list is read and no thread is started until a hook is
    // called.
    SceneHooks.lookUpEntry = LookUpListEntry;
    SceneHooks.updatePageItemTexCoords = CallUpdatePageItemTexCoords;
    SceneHooks.startPageLoad = CallStartPageLoad;
    SceneHooks.releaseCards = ReleaseCards;
    SceneHooks.createLoaders = CallCreateLoaders;
    SceneHooks.stopLoaders = StopLoaders;
    SceneHooks.startLoaders = StartLoaders;
    SceneHooks.takePageImages = OnPageImagesLoaded;
    SceneHooks.makeWaitingTextures = MakeWaitingCards;
    SceneHooks.drivesChanged = ReloadTopLevel;
    SceneHooks.forgetFolder = [] { CurrentFolder.clear(); };
}
