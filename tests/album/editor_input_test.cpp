// The album editor's input: the rules of presses, slots, the drop animation, drops and page
// deletion as tables; drops, the View button and presses on a real album with a stand-in
// editor window; and the drag image window that follows a dragged photo.
#include <gtest/gtest.h>

#include <array>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "album/album_editor.h"
#include "album/album_test_support.h"
#include "album/editor_buttons.h"
#include "album/editor_drag_image.h"
#include "album/editor_drops.h"
#include "album/editor_input.h"
#include "album/page_list_panel.h"
#include "album/photo_basket.h"
#include "album/photo_strip.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/thumb_list.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace albumtest;

namespace {

// RECT has no comparison operator, so the tests below compare and trace rectangles as this text; a
// mismatch then prints both sets of edges.
std::string Show(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Slots laid out as on an open page of style 1 and on the cover (window coordinates).
std::array<EditorSlot, 8> PageSlots()
{
    // The braces zero the whole array, so slots not filled in keep an empty rectangle, which
    // contains no point, and no photo.
    std::array<EditorSlot, 8> slots{};
    slots[0].window = RECT{234, 128, 489, 473};
    slots[0].hasPhoto = true;
    slots[0].iconWindow = RECT{459, 128, 489, 158};
    slots[4].window = RECT{539, 128, 794, 473};
    // This slot has an icon rectangle but no photo, which lets the press table show that the
    // rectangle alone does not make an edit icon.
    slots[4].iconWindow = RECT{764, 128, 794, 158};
    return slots;
}
std::array<EditorSlot, 8> CoverSlots()
{
    std::array<EditorSlot, 8> slots{};
    slots[4].window = RECT{558, 138, 805, 455};  // the cover photo
    slots[4].hasPhoto = true;
    slots[4].iconWindow = RECT{775, 138, 805, 168};
    // The cover's rectangles overlap: slot 5 lies inside slot 4, and slot 4 inside slot 6. A point
    // such as (600, 420) is in all three, so the result depends on how the code ranks the slots
    // and not just on containment.
    slots[5].window = RECT{558, 408, 805, 438};  // the title, over the photo's foot
    slots[6].window = RECT{544, 118, 845, 493};  // the cover's pages
    slots[7].window = RECT{845, 118, 1145, 493};
    return slots;
}

TEST(EditorPress, WhatAPressHits)
{
    const std::array<EditorSlot, 8> page = PageSlots();
    const std::array<EditorSlot, 8> cover = CoverSlots();
    // The keyboard icon and the title share the strip of slot 5, split at x = 770. A RECT excludes
    // its right edge, so x = 770 itself belongs to the keyboard icon.
    const RECT keyboard{770, 408, 805, 438};
    const RECT title{558, 408, 770, 438};
    // Several rows sit where two answers compete. The View button at (864, 135) also lies in the
    // cover's slot 7 and wins. The point (600, 420) is the title only while page 0 shows; with
    // cover mode still set but page 1 current it turns the page. x = 511 and x = 512 fall on the
    // two sides of the book's middle.
    const struct {
        const char* name;
        int currentPage;
        bool coverMode;
        const std::array<EditorSlot, 8>* slots;
        POINT point;
        PressKind kind;
        // Only an edit icon reports a slot; each other kind is expected to leave -1.
        int slot;
    } rows[] = {
        {"View button", 1, false, &page, {830, 100}, PressKind::ViewButton, -1},
        {"View button on the cover", 0, true, &cover, {864, 135}, PressKind::ViewButton, -1},
        {"keyboard icon on the cover", 0, true, &cover, {780, 420}, PressKind::KeyboardIcon, -1},
        {"title on the cover", 0, true, &cover, {600, 420}, PressKind::Title, -1},
        {"title while turning from page 1", 1, true, &page, {600, 420}, PressKind::TurnForward, -1},
        {"edit icon with a photo", 1, false, &page, {470, 140}, PressKind::EditIcon, 0},
        {"edit icon without a photo", 1, false, &page, {770, 140}, PressKind::TurnForward, -1},
        {"cover photo's edit icon", 0, true, &cover, {790, 150}, PressKind::EditIcon, 4},
        {"right part of the book", 1, false, &page, {512, 300}, PressKind::TurnForward, -1},
        {"left part of the open book", 2, false, &page, {511, 300}, PressKind::TurnBackward, -1},
        {"help page of the closed book", 0, true, &cover, {300, 300}, PressKind::ClosedBookLeft, -1},
        {"outside the book", 1, false, &page, {100, 300}, PressKind::Nothing, -1},
        {"below the book", 1, false, &page, {500, 508}, PressKind::Nothing, -1},
    };
    for (const auto& row : rows) {
        // The scene takes the slots by pointer, so the arrays above have to outlive it.
        const PressScene scene{row.currentPage, row.coverMode, keyboard, title, row.slots};
        const PressHit hit = ClassifyPress(scene, row.point);
        EXPECT_EQ(hit.kind, row.kind) << row.name;
        EXPECT_EQ(hit.slot, row.slot) << row.name;
    }
}

// The slot under the pointer counts only if it can take a photo. Slots 6 and 7 contain (550, 480)
// and (900, 300) but give -1, and over the title the photo slot 4 beneath it is the answer.
TEST(EditorDrops, SlotUnderADroppedPhoto)
{
    const std::array<EditorSlot, 8> page = PageSlots();
    const std::array<EditorSlot, 8> cover = CoverSlots();
    const struct {
        const char* name;
        const std::array<EditorSlot, 8>* slots;
        int currentPage;
        POINT point;
        int slot;
    } rows[] = {
        {"left slot", &page, 1, {300, 300}, 0},
        {"right slot", &page, 3, {700, 130}, 4},
        {"slot edge is outside", &page, 1, {489, 300}, -1},
        {"between the slots", &page, 1, {510, 300}, -1},
        {"off the book", &page, 1, {100, 100}, -1},
        {"cover photo", &cover, 0, {600, 200}, 4},
        {"cover title lies on the photo", &cover, 0, {600, 420}, 4},
        {"cover's page", &cover, 0, {550, 480}, -1},
        {"cover's second page", &cover, 0, {900, 300}, -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DropSlotAt(*row.slots, row.point, row.currentPage), row.slot) << row.name;
}

TEST(EditorDrops, FlyingImageLandsExactlyOnItsTarget)
{
    // The rows cover growing, shrinking and moves too small to divide. In the fourth row the edges
    // move by 1, -1, 1 and 2 pixels, and a quarter of each is 0 in whole numbers, so repeated
    // steps alone would never arrive.
    const struct {
        RECT from;
        RECT to;
    } rows[] = {
        {{300, 520, 375, 595}, {234, 128, 489, 473}},  // a strip thumbnail onto a slot
        {{900, 150, 975, 225}, {183, 98, 845, 508}},   // a style onto the spread
        {{514, 98, 845, 508}, {234, 128, 489, 473}},   // shrinking
        {{100, 100, 103, 102}, {101, 99, 104, 104}},   // a few pixels: one step
        {{0, 0, 9, 9}, {5, 5, 14, 14}},                // steps of 1 that end within 4 px
        {{234, 128, 489, 473}, {234, 128, 489, 473}},  // already there
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Show(row.from) + " -> " + Show(row.to));
        const std::vector<RECT> path = DropAnimationPath(row.from, row.to);
        // Equal rectangles give an empty path, as there is nothing to animate. The row has to end
        // here, because back() on an empty vector is undefined.
        if (EqualRect(&row.from, &row.to)) {
            EXPECT_TRUE(path.empty());
            continue;
        }
        ASSERT_FALSE(path.empty());
        EXPECT_LE(path.size(), 6u) << "a quarter of the way per tick";
        // Steps are cut to whole pixels, so the last rectangle has to be the target itself. In the
        // first row the left edge moves by -66, a step of -16; four steps reach 236, 2 pixels
        // short of 234.
        EXPECT_TRUE(EqualRect(&path.back(), &row.to)) << Show(path.back());
        const DropSteps steps = DropStepsFor(row.from, row.to);
        // Integer division drops the fraction toward zero for both signs: 114 / 4 is 28 and -122 /
        // 4 is -30, so a step may fall short of a quarter but does not exceed it.
        EXPECT_EQ(steps.left, (row.to.left - row.from.left) / 4);
        EXPECT_EQ(steps.bottom, (row.to.bottom - row.from.bottom) / 4);
        // Each edge only ever moves toward its target and never past it.
        RECT before = row.from;
        for (const RECT& at : path) {
            // The two halves serve the two directions: in the first row the right edge grows from
            // 375 to 489 while the left edge falls from 300 to 234. An edge that stands still
            // passes as well.
            const auto between = [](LONG was, LONG now, LONG target) {
                return (was <= now && now <= target) || (target <= now && now <= was);
            };
            EXPECT_TRUE(between(before.left, at.left, row.to.left) && between(before.top, at.top, row.to.top) &&
                        between(before.right, at.right, row.to.right) &&
                        between(before.bottom, at.bottom, row.to.bottom))
                << Show(before) << " -> " << Show(at);
            // Each rectangle is measured against the one before it, so an edge that swings back
            // midway fails even if it stays between start and target.
            before = at;
        }
    }
}

TEST(EditorDrops, WhatATapOrDropDoes)
{
    // Builds facts under which a drop of the given kind meets no obstacle from the target slot,
    // the item or the file. The rows then spoil one fact at a time, so the changed fact alone
    // explains the changed action.
    const auto facts = [](DragSourceKind kind, int index, int page) {
        DropFacts f;
        f.kind = kind;
        f.itemAlive = true;
        f.index = index;
        f.currentPage = page;
        f.pageCount = 4;
        // The default slot is 4 on the cover and 0 on an inner page, as the tests on a real album
        // confirm.
        f.targetSlot = DefaultTargetSlot(page);
        f.targetSlotHasPlace = true;
        f.photoExists = true;
        // The two style numbers count differently. A cover style's id equals its list index, so
        // index 2 is the style in use; a page style is its index plus one, so index 2 is style 3.
        f.coverStyleId = 2;
        f.pageStyle = 3;
        return f;
    };
    // The facts are taken by value, so a row's change stays in that row. The lambdas passed in
    // capture nothing, which is what lets them convert to a plain function pointer.
    const auto with = [](DropFacts f, void (*change)(DropFacts&)) {
        change(f);
        return f;
    };
    using K = DragSourceKind;
    using A = DropAction;
    // Refusals come in different kinds. A missing item or a negative index is ignored, while a
    // missing photo file and a style past the end have actions of their own. The last accepted
    // index is 4 for covers and 9 for pages.
    const struct {
        const char* name;
        DropFacts facts;
        DropAction action;
    } rows[] = {
        {"page item", facts(K::PageList, 2, 1), A::GoToPage},
        {"cover item", facts(K::PageList, 0, 3), A::GoToPage},
        {"the page shown", facts(K::PageList, 1, 1), A::Nothing},
        {"page item past the album", facts(K::PageList, 4, 1), A::Nothing},
        {"item gone", with(facts(K::PageList, 2, 1), [](DropFacts& f) { f.itemAlive = false; }), A::Nothing},
        {"photo on a page", facts(K::Photo, 0, 1), A::PutPhoto},
        {"photo on the cover", facts(K::Photo, 5, 0), A::PutPhoto},
        {"photo onto the cover title", with(facts(K::Photo, 0, 0), [](DropFacts& f) { f.targetSlot = 5; }),
         A::Nothing},
        {"photo, no target slot", with(facts(K::Photo, 0, 1), [](DropFacts& f) { f.targetSlot = -1; }), A::Nothing},
        {"photo, slot without place",
         with(facts(K::Photo, 0, 1), [](DropFacts& f) { f.targetSlotHasPlace = false; }), A::Nothing},
        {"photo gone", with(facts(K::Photo, 0, 1), [](DropFacts& f) { f.photoExists = false; }), A::PhotoGone},
        {"photo item gone", with(facts(K::Photo, 0, 1), [](DropFacts& f) { f.itemAlive = false; }), A::Nothing},
        {"cover style", facts(K::Style, 4, 0), A::SetCoverStyle},
        {"cover style in use", facts(K::Style, 2, 0), A::SameCoverStyle},
        {"cover style past the table", facts(K::Style, 5, 0), A::StyleOutOfRange},
        {"page style", facts(K::Style, 9, 2), A::SetPageStyle},
        {"page style in use", facts(K::Style, 2, 2), A::SamePageStyle},
        {"page style past the table", facts(K::Style, 10, 2), A::StyleOutOfRange},
        {"style index negative", facts(K::Style, -1, 2), A::Nothing},
        {"no source", facts(K::None, 0, 1), A::Nothing},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DecideDrop(row.facts), row.action) << row.name;
}

// Indexes and the count include the cover as page 0. Deleting page 1 of 5 while page 3 shows moves
// the shown page to index 2, still the same page. Deleting the shown page 2 keeps index 2, but the
// following page has moved into it, so the picture changes.
TEST(EditorDrops, PageShownAfterADeletion)
{
    const struct {
        const char* name;
        int deleted, current, count;
        bool done;
        int after;
        bool cover, same;
    } rows[] = {
        {"a page before the current one", 1, 3, 5, true, 2, false, true},
        {"the page before page 1 is the cover: never deleted", 0, 1, 3, false, 1, false, false},
        {"a page after the current one", 3, 1, 5, true, 1, false, true},
        {"the current page, not the last", 2, 2, 5, true, 2, false, false},
        {"the current last page", 4, 4, 5, true, 3, false, false},
        {"the only page but the cover", 1, 1, 2, true, 0, true, false},
        {"a page while the cover shows", 2, 0, 3, true, 0, true, true},
        {"no such page", 5, 1, 5, false, 1, false, false},
    };
    for (const auto& row : rows) {
        const PageAfterDelete after = PageAfterDeleting(row.deleted, row.current, row.count);
        EXPECT_EQ(after.deleted, row.done) << row.name;
        EXPECT_EQ(after.currentPage, row.after) << row.name;
        // After a refused deletion only the unchanged page number is a promise; the other two
        // results are not checked.
        if (row.done) {
            EXPECT_EQ(after.coverMode, row.cover) << row.name;
            EXPECT_EQ(after.samePageShown, row.same) << row.name;
        }
    }
}

// ---- On a real album ------------------------------------------------------------------------

// A message-only window standing in for the editor and the panels.
UniqueWindow MessageWindow()
{
    // STATIC is a system class and needs no registration. Messages posted to this window wait in
    // the thread's queue, where TakePosted can find them.
    return UniqueWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
}

bool TakePosted(HWND window, UINT message, WPARAM* wParam = nullptr)
{
    MSG msg{};
    // The same message as both ends of the range leaves other messages of the window in the queue.
    // The call does not wait, so whatever should have posted the message must have run before.
    if (!PeekMessageW(&msg, window, message, message, PM_REMOVE))
        return false;
    if (wParam)
        *wParam = msg.wParam;
    return true;
}

// A panel's list of items with these texts.
void FillList(CThumbList& list, HWND owner, const std::vector<std::wstring>& texts)
{
    // The list is emptied first, so the texts' positions are the item indexes the tests use.
    list.Reset();
    list.Init(owner);
    list.thumbWidth = list.thumbHeight = 75;
    const BitmapPtr thumb = MakeSolidBitmap(10, 10, 0xFF808080);
    // A failed ASSERT returns from this helper only, and the calling test goes on; gtest also
    // requires such a function to return void.
    for (const std::wstring& text : texts)
        ASSERT_TRUE(list.AddBitmapItem(thumb.get(), text.c_str(), 0, 0));
}

// The editor's state on an album of a cover and two pages of style 1, with a strip holding a
// photo file. Message boxes and the busy pop-up cannot open (no skin module): they answer at once.
class EditorOnAlbum : public testing::Test {
protected:
    void SetUp() override
    {
        // The handle is global, so the old value is kept for TearDown; a test or a derived fixture
        // may replace it in between without saving it again.
        savedInstance_ = InstanceHandle;
        InstanceHandle = nullptr;
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a state that is only partly set up.
        ASSERT_TRUE(editor && panel);
        AlbumEditor.album = MakeAlbum(temp.Child(L"drops.album"), 0, L"Trip", 2, 1, {});
        ASSERT_TRUE(AlbumEditor.album);
        AlbumEditor.hasFile = true;
        photo = temp.Child(L"photo.png");
        ASSERT_TRUE(WriteBytes(photo, SolidPicture(40, 30, 0xFF3366CC, L"image/png")));
        FillList(strip, panel.get(), {L"first", photo});
        // Comes last because it selects the page in the album made above.
        ShowPage(1);
    }
    void TearDown() override
    {
        CloseDragImageWindow();
        // The basket hands back untyped pointers. The tests allocate the entries as wchar_t
        // arrays, so they must be cast back and freed with the array form.
        while (!basket.IsEmpty())
            delete[] static_cast<wchar_t*>(basket.DeleteHead());
        // The global points at a member of this fixture and would dangle once the fixture is
        // destroyed.
        PhotoBasket = nullptr;
        AlbumEditor.photoStripWindow = nullptr;
        AlbumEditor.deleteMode = false;
        // The editor's state is global too. Replacing it drops the album, the lists and the drag
        // source's pointer to a list while the fixture's own windows and strip still exist, as
        // members are destroyed after TearDown.
        AlbumEditor = AlbumEditorState();
        InstanceHandle = savedInstance_;
    }

    // Sets by hand what the editor keeps in step for the page shown: the page number, the album's
    // own selection, cover mode, the target slot and the slot rectangles. The album must have this
    // page.
    void ShowPage(int page)
    {
        AlbumEditor.currentPage = page;
        AlbumEditor.album->SelectPage(page);
        AlbumEditor.coverMode = page == 0;
        AlbumEditor.targetSlot = DefaultTargetSlot(page);
        AlbumEditor.slots = page == 0 ? CoverSlots() : PageSlots();
        // The shared layouts mark one slot as filled, but the album's pages start without photos.
        // Clearing the mark lets a test see that a drop sets it.
        AlbumEditor.slots[page == 0 ? 4 : 0].hasPhoto = false;
    }
    void Source(DragSourceKind kind, CThumbList& list, int index)
    {
        // The source holds the item's id next to its index, so an item removed later can be told
        // from another one at the same place. The list is kept by pointer and must stay alive
        // until the drop is handled.
        AlbumEditor.dragSource = EditorDragSource{kind, list.GetItem(index)->id, index, &list};
    }
    // The photo path in a slot of the page: 0-3 the left side, 4-7 the right side.
    std::wstring SlotPath(int page, int slot)
    {
        AlbumPage& p = *AlbumEditor.album->pages[page];
        const AlbumSide* side = slot < 4 ? p.left.get() : p.right.get();
        // Slot 4 is the right side's slot 0, and 5 its slot 1. A missing side gives a text that is
        // neither empty nor a photo's path, so a test expecting an empty slot fails instead of
        // passing by accident.
        return side ? side->slots[slot % 4].path : L"<no side>";
    }

    TempFolder temp;
    UniqueWindow editor = MessageWindow();
    UniqueWindow panel = MessageWindow();
    CThumbList strip;
    CPtrListCtrl basket;
    std::wstring photo;

private:
    HINSTANCE savedInstance_ = nullptr;
};

// Calls ApplyDrop directly, as a tap has no flight: the photo goes to the target slot chosen
// before. The path in the album, the modified flag and the slot's photo mark must change together
// or not at all.
TEST_F(EditorOnAlbum, TappedPhotoGoesIntoTheTargetSlot)
{
    const struct {
        const char* name;
        int page;
        int targetSlot;
        bool placed;
    } rows[] = {
        {"left slot of a page", 1, 0, true},
        {"right slot of a page", 2, 4, true},
        {"cover photo", 0, 4, true},
        {"cover title refuses", 0, 5, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShowPage(row.page);
        // The rows share one editor state, so a change made by an earlier row must not count for
        // this one.
        AlbumEditor.modified = false;
        AlbumEditor.targetSlot = row.targetSlot;
        Source(DragSourceKind::Photo, strip, 1);
        ApplyDrop(editor.get());
        EXPECT_EQ(SlotPath(row.page, row.targetSlot) == photo, row.placed);
        EXPECT_EQ(AlbumEditor.modified, row.placed);
        EXPECT_EQ(AlbumEditor.slots[row.targetSlot].hasPhoto, row.placed);
    }
}

TEST_F(EditorOnAlbum, PhotoItemThatWentAwayIsIgnored)
{
    Source(DragSourceKind::Photo, strip, 1);
    // Emptied after the source was recorded: the list pointer is still valid, but the item's id is
    // no longer in the list. The drop must then do nothing, although the photo file exists.
    strip.Reset();
    ApplyDrop(editor.get());
    EXPECT_TRUE(SlotPath(1, 0).empty());
    EXPECT_FALSE(AlbumEditor.modified);
}

TEST_F(EditorOnAlbum, VanishedPhotoLeavesTheBasketAndTheStrip)
{
    // Only the path is made; no file is written there.
    const std::wstring gone = temp.Child(L"gone.png");
    // The other entry goes in first, so the missing photo is second in the basket but third in the
    // strip. Removing by the strip's index would miss it.
    for (const std::wstring& path : {std::wstring(L"C:\\not a picture.txt"), gone}) {
        // The braces fill the array with zeros. copy writes no terminator, so the zeros after the
        // path are what end the string.
        auto* entry = new wchar_t[MAX_PATH]{};
        path.copy(entry, path.size());
        basket.AddData(entry);
    }
    PhotoBasket = &basket;
    AlbumEditor.photoStripWindow = panel.get();
    // The strip must be the editor's own here, because the item has to disappear from the list the
    // editor shows and not from the fixture's.
    AlbumEditor.photoStrip = std::make_unique<CThumbList>();
    CThumbList& shown = *AlbumEditor.photoStrip;
    FillList(shown, panel.get(), {L"first", photo, gone});
    Source(DragSourceKind::Photo, shown, 2);

    ApplyDrop(editor.get());
    // An ASSERT, because the next line reads entry 0.
    ASSERT_EQ(basket.GetCount(), 1) << "the entry is found by its path, not by the strip's index";
    EXPECT_STREQ(static_cast<wchar_t*>(basket.GetAt(0)), L"C:\\not a picture.txt");
    EXPECT_EQ(shown.GetCount(), 2);
    // The drag source is cleared as well, since the item it named has been removed.
    EXPECT_EQ(AlbumEditor.dragSource.itemId, 0u);
    EXPECT_TRUE(SlotPath(1, 0).empty());
    EXPECT_FALSE(AlbumEditor.modified);
}

TEST_F(EditorOnAlbum, StylesAndPagesApplied)
{
    CThumbList styles;
    // Twelve items, more than there are page styles, so index 11 is a live item and its refusal
    // can only come from the style range.
    FillList(styles, panel.get(), std::vector<std::wstring>(12, L"style"));

    Source(DragSourceKind::Style, styles, 3);
    ApplyDrop(editor.get());
    // Index 3 becomes style 4, as page styles count from one.
    EXPECT_EQ(AlbumEditor.album->pages[1]->templateIndex, 4);
    EXPECT_EQ(AlbumEditor.lastPageStyle, 4) << "pages appended later take it";
    EXPECT_TRUE(AlbumEditor.modified);

    // Cleared so that the refused style below can be seen to leave the album unchanged.
    AlbumEditor.modified = false;
    Source(DragSourceKind::Style, styles, 11);
    ApplyDrop(editor.get());
    EXPECT_EQ(AlbumEditor.album->pages[1]->templateIndex, 4) << "no page style 12";
    EXPECT_FALSE(AlbumEditor.modified);

    ShowPage(0);
    Source(DragSourceKind::Style, styles, 2);
    ApplyDrop(editor.get());
    // Cover styles are not shifted: index 2 is id 2.
    EXPECT_EQ(AlbumEditor.album->coverStyle.id, 2);
    EXPECT_TRUE(AlbumEditor.coverMode);

    CThumbList pages;
    // One item for the cover and one for each of the two pages, so an item's index is its page
    // number.
    FillList(pages, panel.get(), std::vector<std::wstring>(3, L"page"));
    Source(DragSourceKind::PageList, pages, 2);
    ApplyDrop(editor.get());
    EXPECT_EQ(AlbumEditor.currentPage, 2);
    EXPECT_FALSE(AlbumEditor.coverMode);
    // Going to a page also resets the target slot, to the left slot here and to the cover photo's
    // slot 4 below. A slot number kept from the other layout would name a different place.
    EXPECT_EQ(AlbumEditor.targetSlot, 0);
    Source(DragSourceKind::PageList, pages, 0);
    ApplyDrop(editor.get());
    EXPECT_EQ(AlbumEditor.currentPage, 0);
    EXPECT_TRUE(AlbumEditor.coverMode);
    EXPECT_EQ(AlbumEditor.targetSlot, 4);
}

// A drop has two stages. OnDragImageDropped picks the slot under dropPoint and starts the flight
// from targetRect; the timer ticks then move the image, and the photo enters the album when the
// flight ends.
TEST_F(EditorOnAlbum, DroppedPhotoFliesIntoTheSlotUnderThePointer)
{
    const struct {
        const char* name;
        int page;
        POINT drop;
        int slot;  // -1: nothing happens
    } rows[] = {
        {"left slot", 1, {300, 300}, 0},
        {"cover photo", 0, {600, 200}, 4},
        {"cover's page refuses", 0, {900, 300}, -1},
        {"outside every slot", 1, {100, 100}, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShowPage(row.page);
        AlbumEditor.modified = false;
        Source(DragSourceKind::Photo, strip, 1);
        AlbumEditor.targetRect = RECT{300, 520, 375, 595};  // where the drag image was let go
        AlbumEditor.dropPoint = row.drop;
        OnDragImageDropped(editor.get());
        if (row.slot < 0) {
            EXPECT_FALSE(AlbumEditor.dropAnimating);
            EXPECT_EQ(AlbumEditor.targetSlot, DefaultTargetSlot(row.page)) << "a refused drop keeps the target slot";
            continue;
        }
        ASSERT_TRUE(AlbumEditor.dropAnimating);
        EXPECT_EQ(AlbumEditor.targetSlot, row.slot);
        ASSERT_TRUE(AlbumEditor.flyingImage);
        // 301 is the width of one page, 845 - 544 in the cover layout. It is the same for both
        // accepted rows, although their slots differ in size.
        EXPECT_EQ(BitmapSize(AlbumEditor.flyingImage.get()).cx, 301) << "scaled to a page's width, fitted";
        // The ticks are called by hand, so no real time passes. A path has at most 6 steps, so 10
        // ticks are enough, and the limit keeps a flight that does not end from hanging the test.
        for (int tick = 0; tick < 10 && AlbumEditor.dropAnimating; ++tick)
            OnEditorTimer(editor.get(), EditorDropTimerId);
        EXPECT_FALSE(AlbumEditor.dropAnimating);
        EXPECT_FALSE(AlbumEditor.flyingImage) << "the album took the flying photo";
        EXPECT_EQ(SlotPath(row.page, row.slot), photo);
        EXPECT_TRUE(AlbumEditor.modified);
    }
}

// A press arms the button and a move off it cancels the press; in delete mode the same press is
// not even taken up.
TEST_F(EditorOnAlbum, PressesRefusedInDeleteModeAndReleasedWhenLeft)
{
    const POINT view{840, 110};
    AlbumEditor.deleteMode = true;
    OnPageAreaDown(editor.get(), view);
    EXPECT_FALSE(AlbumEditor.pressActive);
    EXPECT_FALSE(AlbumEditor.viewPressed);

    AlbumEditor.deleteMode = false;
    OnPageAreaDown(editor.get(), view);
    EXPECT_TRUE(AlbumEditor.viewPressed && AlbumEditor.pressActive);
    OnPageAreaMove(editor.get(), POINT{845, 120});
    EXPECT_TRUE(AlbumEditor.viewPressed) << "still on the button";
    OnPageAreaMove(editor.get(), POINT{700, 300});
    EXPECT_FALSE(AlbumEditor.viewPressed || AlbumEditor.pressActive) << "left the button";

    // ShowPage cleared this mark. Without a photo the same point would turn the page, as the press
    // table shows.
    AlbumEditor.slots[0].hasPhoto = true;
    OnPageAreaDown(editor.get(), POINT{470, 140});
    EXPECT_EQ(AlbumEditor.pressedEditIcon, 0);
    EXPECT_TRUE(AlbumEditor.pressActive);
}

// The View button saves the album and asks the main window for the book; only an album with a
// file of its own counts as saved afterwards (a never-saved one lies in the work folder, which
// goes at exit).
TEST_F(EditorOnAlbum, ViewButtonSavesAndPlays)
{
    const UniqueWindow main = MessageWindow();
    // The handle is global and the window local, so it is set back to null before the window goes
    // out of scope.
    MainWindow = main.get();
    for (const bool hasFile : {true, false}) {
        SCOPED_TRACE(hasFile ? "album with a file" : "never-saved album");
        AlbumEditor.hasFile = hasFile;
        AlbumEditor.modified = true;
        // The second pass must not succeed on the path left by the first.
        Handover.EditorPath.clear();
        // With the file removed, its presence after the click proves that the button wrote the
        // album anew.
        DeleteFileW(AlbumEditor.album->path.c_str());
        OnPageAreaDown(editor.get(), POINT{840, 110});
        OnPageAreaUp(editor.get(), POINT{840, 110});
        EXPECT_TRUE(PathExists(AlbumEditor.album->path));
        EXPECT_EQ(Handover.EditorPath, AlbumEditor.album->path);
        WPARAM command = 0;
        EXPECT_TRUE(TakePosted(main.get(), WM_COMMAND, &command));
        EXPECT_EQ(command, static_cast<WPARAM>(CommandPlayAlbum));
        // Both passes start as modified. Saving clears the flag for an album with its own file and
        // leaves it set for the other, so that album still counts as unsaved.
        EXPECT_EQ(AlbumEditor.modified, !hasFile);
        EXPECT_FALSE(AlbumEditor.pressActive);
    }
    MainWindow = nullptr;
}

// Called for the thread's windows in turn: TRUE goes on to the next and FALSE stops at the first
// visible dialog, whose handle is stored through the pointer passed in.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, ARRAYSIZE(name));
    // This is the system's class name for dialogs. A longer class name is cut to fit the buffer
    // and still cannot match.
    if (std::wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Runs inside the message box's loop: presses its first button (delete) as a finger would.
void CALLBACK PressFirstButton(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
    // The box may not be up yet. The timer keeps running, so the next tick tries again.
    if (!box)
        return;
    // Stopped before the press is posted, so that a later tick cannot press a second time.
    KillTimer(nullptr, timer);
    const HWND button = GetDlgItem(box, MessageBoxFirstButton);
    if (!button) {
        // Without the button nothing would end the box's loop and the test would hang, so the box
        // is closed instead.
        SendMessageW(box, WM_CLOSE, 0, 0);
        return;
    }
    // Posted rather than sent, so this callback returns first and the box's own loop takes the
    // press and the release in order.
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 20));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(30, 20));
}

// The page list names the page by its item's id: an item gone by the time the message is
// read asks nothing; a page before the one shown goes and the same page stays on screen.
TEST_F(EditorOnAlbum, DeletingAPageByItsListItem)
{
    AlbumEditor.pageList = std::make_unique<CThumbList>();
    CThumbList& pages = *AlbumEditor.pageList;
    FillList(pages, panel.get(), std::vector<std::wstring>(3, L"page"));
    ShowPage(2);
    // Item 1 stands for page 1, which lies before the shown page 2.
    const uint64_t first = pages.GetItem(1)->id;

    // An id none of the three items has, standing for an item that has gone; the page count must
    // stay at 3.
    AskDeletePage(nullptr, first + 100);
    EXPECT_EQ(AlbumEditor.album->GetPageCount(), 3);

    InstanceHandle = reinterpret_cast<HINSTANCE>(ProgramModule());  // the box's template and skin
    // Set before the call, because AskDeletePage does not return until the box is closed. The
    // box's message loop delivers the timer ticks meanwhile.
    const UINT_PTR press = SetTimer(nullptr, 0, 50, PressFirstButton);
    AskDeletePage(nullptr, first);
    // Covers the case where no box opened and the callback did not stop the timer; for a timer
    // already stopped the call merely fails.
    KillTimer(nullptr, press);
    EXPECT_EQ(AlbumEditor.album->GetPageCount(), 2);
    EXPECT_EQ(AlbumEditor.currentPage, 1) << "the page shown moved back with the list";
    // Compares page objects and not just numbers: the album's current page must be the one that
    // has moved to index 1.
    EXPECT_EQ(AlbumEditor.album->currentPage, AlbumEditor.album->pages[1].get());
    EXPECT_EQ(pages.GetCount(), 2);
    EXPECT_EQ(pages.ItemById(first), nullptr);
    EXPECT_TRUE(AlbumEditor.modified);
}

// ---- The drag image window -------------------------------------------------------------------

class DragImageWindow : public EditorOnAlbum {
protected:
    void SetUp() override
    {
        EditorOnAlbum::SetUp();
        // Has to follow the base SetUp, which sets this handle to null. The base TearDown puts the
        // original back.
        InstanceHandle = reinterpret_cast<HINSTANCE>(ProgramModule());  // the dialog template
        // The drop is reported to this window, where the test picks up the message.
        AlbumEditor.window = editor.get();
    }
    void TearDown() override
    {
        AlbumEditor.window = nullptr;
        EditorOnAlbum::TearDown();
    }
};

TEST_F(DragImageWindow, FollowsThePointerAndReportsTheDrop)
{
    // Opaque on the left half only: the window's region is that half.
    AlbumEditor.dragImage = MakeTestBitmap(60, 40, PixelFormat32bppARGB,
                                           [](int x, int) { return x < 30 ? 0xFF20A020u : 0x00000000u; });
    AlbumEditor.currentRect = RECT{300, 200, 360, 240};
    // The press lies 10 pixels right of and below the image's corner. This offset must hold for
    // the whole drag.
    AlbumEditor.pressPoint = POINT{310, 210};
    const HWND window = OpenDragImageWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(AlbumEditor.dragImageWindow, window);
    EXPECT_TRUE(IsWindowVisible(window));
    // With the capture the window gets the pointer's moves even where they fall outside it.
    EXPECT_EQ(GetCapture(), window);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_TRUE(flags & LWA_ALPHA);
    RECT region{};
    // ERROR would mean that the window has no region at all and shows as a full rectangle.
    EXPECT_NE(GetWindowRgnBox(window, &region), ERROR);
    EXPECT_EQ(Show(region), Show(RECT{0, 0, 30, 40}));

    // Mouse messages carry coordinates relative to the window, which moves with the drag, so its
    // position is read anew before each message. The second read returns where the move has put
    // it.
    const auto moveTo = [&](POINT screen) {
        RECT placed{};
        GetWindowRect(window, &placed);
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(screen.x - placed.left, screen.y - placed.top));
        GetWindowRect(window, &placed);
        return placed;
    };
    RECT placed = moveTo(POINT{315, 205});
    EXPECT_EQ(Show(placed), Show(RECT{300, 200, 360, 240})) << "a move of 5 px is ignored";
    // Less the offset of 10, the corner goes to (330, 240); the size of 60 by 40 gives the other
    // two edges.
    placed = moveTo(POINT{340, 250});
    EXPECT_EQ(Show(placed), Show(RECT{330, 240, 390, 280})) << "the image keeps its place under the pointer";
    EXPECT_EQ(Show(AlbumEditor.currentRect), Show(placed));

    // (10, 10) in the window now at (330, 240) is the screen point (340, 250), which is the drop
    // point expected below.
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(AlbumEditor.dragImageWindow, nullptr);
    EXPECT_FALSE(AlbumEditor.dragImage) << "the window released its image";
    EXPECT_EQ(Show(AlbumEditor.targetRect), Show(RECT{330, 240, 390, 280}));
    EXPECT_EQ(AlbumEditor.dropPoint.x, 340);
    EXPECT_EQ(AlbumEditor.dropPoint.y, 250);
    // The drop is posted, so by the time it is read the drag window has gone and its results lie
    // in targetRect and dropPoint.
    EXPECT_TRUE(TakePosted(editor.get(), MessageEditorItemDropped));
}

TEST_F(DragImageWindow, NoWindowWithoutAnImage)
{
    // The fixture sets no drag image, and that alone must keep the window from opening.
    EXPECT_EQ(OpenDragImageWindow(), nullptr);
    EXPECT_EQ(AlbumEditor.dragImageWindow, nullptr);
}

// ---- The editor window ------------------------------------------------------------------------

void Pump()
{
    MSG message;
    // Handles what is waiting for any window of this thread and returns when the queue is empty.
    // It does not wait for messages still to come.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The built program's skins, templates and English texts for the length of a test; the
// editor is closed at its end.
class ProgramSkins {
public:
    // Both globals are saved before the body replaces them. The language module is a member with
    // its own initialiser, so it is already loaded when the body uses it.
    ProgramSkins() : instance_(InstanceHandle), language_(LanguageModule)
    {
        InstanceHandle = reinterpret_cast<HINSTANCE>(ProgramModule());
        LanguageModule = english_.get();
    }
    ~ProgramSkins()
    {
        // The editor is closed and its remaining messages are handled while the skins and texts
        // are still in place. The globals go back after that, and the language module is released
        // last, as a member.
        if (AlbumEditor.window)
            SendMessageW(AlbumEditor.window, WM_CLOSE, 0, 0);
        Pump();
        InstanceHandle = instance_;
        LanguageModule = language_;
    }
    // A copy would restore the globals and close the editor a second time.
    ProgramSkins(const ProgramSkins&) = delete;
    ProgramSkins& operator=(const ProgramSkins&) = delete;

private:
    HINSTANCE instance_;
    HMODULE language_;
    // Loaded for its resources only; with these flags none of the module's code runs.
    UniqueModule english_{LoadLibraryExW(L"" PICTOVA_BUILD_DIR L"\\Pictova0409.dll", nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
};

// A photo dragged from the strip and let go over the cover photo of a new album: the drag
// image window reports the drop, the photo flies to the slot and lands in the album, which
// counts as changed, and the redrawn book shows it.
TEST(EditorWindowDrop, StripPhotoDroppedOnTheCover)
{
    // Must exist before the editor is created. As the first local it is destroyed last, so the
    // editor is closed even when an ASSERT leaves the test early.
    const ProgramSkins skins;
    TempFolder temp;
    const Gdiplus::ARGB green = 0xFF20B040;
    const std::wstring photo = temp.Child(L"green.png");
    ASSERT_TRUE(WriteBytes(photo, SolidPicture(60, 80, green, L"image/png")));
    const HWND editor = CreateAlbumEditor(std::wstring());
    ASSERT_TRUE(editor);
    Pump();
    // Taken from the editor's own layout and not from the fixed rectangles above, as this window
    // is real.
    const RECT cover = AlbumEditor.slots[4].window;
    ASSERT_FALSE(IsRectEmpty(cover)) << "the new album shows its cover";

    CThumbList strip;
    FillList(strip, editor, {photo});
    // From here to pressPoint the test sets by hand the state in which a drag begins, as no press
    // is made on a real strip.
    AlbumEditor.dragSource = EditorDragSource{DragSourceKind::Photo, strip.GetItem(0)->id, 0, &strip};
    AlbumEditor.dragImage = MakeSolidBitmap(75, 75, green);
    AlbumEditor.currentRect = RECT{300, 520, 375, 595};
    AlbumEditor.pressPoint = POINT{330, 550};
    const HWND drag = OpenDragImageWindow();
    ASSERT_TRUE(drag);
    const POINT over{(cover.left + cover.right) / 2, (cover.top + cover.bottom) / 2};
    RECT placed{};
    GetWindowRect(drag, &placed);
    // The image hangs 30 pixels left of and above the pointer (330 - 300 and 550 - 520), so its
    // corner, where the release below is reported, is 30 pixels off the slot's centre on each
    // axis.
    SendMessageW(drag, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x - placed.left, over.y - placed.top));
    SendMessageW(drag, WM_LBUTTONUP, 0, 0);
    // The landing animation runs on the editor's timer; a hang guard of 30 seconds.
    for (const DWORD start = GetTickCount();
         (!AlbumEditor.modified || AlbumEditor.dropAnimating) && GetTickCount() - start < 30000;) {
        // The posted drop and the timer ticks reach the editor only through this call. If the
        // flight does not end in time, the loop stops and the checks below fail.
        Pump();
        Sleep(20);
    }
    EXPECT_FALSE(AlbumEditor.dropAnimating);
    EXPECT_EQ(AlbumEditor.targetSlot, 4);
    EXPECT_TRUE(AlbumEditor.modified);
    EXPECT_TRUE(AlbumEditor.slots[4].hasPhoto);
    // The cover's photo lies in the right side's first slot, which is slot 4 of the window.
    EXPECT_EQ(AlbumEditor.album->pages[0]->right->slots[0].path, photo);
    ASSERT_TRUE(AlbumEditor.backBuffer);
    const Gdiplus::ARGB shown =
        PixelAt(AlbumEditor.backBuffer.get(), over.x - EditorLayout::PageArea.left, over.y - EditorLayout::PageArea.top);
    // The photo has been scaled and drawn into the book on its way here, so its colour is compared
    // with a tolerance.
    EXPECT_TRUE(NearColour(shown, green, 24)) << std::hex << shown;
}

}  // namespace
