// The album editor's panels and buttons in real child windows of a stand-in editor: the page
// list's items, the style panel following the page, the photo strip handing taps to the editor
// and giving up photos in delete mode, the delete button's mode and the add button's animation.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "album/album_editor.h"
#include "album/album_test_support.h"
#include "album/basket_file.h"
#include "album/editor_buttons.h"
#include "album/page_list_panel.h"
#include "album/photo_basket.h"
#include "album/photo_strip.h"
#include "album/style_panel.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "foundation/thumb_grid.h"
#include "foundation/thumb_list.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace albumtest;

namespace {

// The English language module built beside the program.
HMODULE EnglishTexts()
{
    static const UniqueModule english([] {
        const std::wstring program = L"" PICTOVA_EXE_PATH;
        const std::wstring module = program.substr(0, program.rfind(L'\\') + 1) + L"Pictova0409.dll";
        return LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }());
    return english.get();
}

class EditorPanelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnglishTexts()) << "the English language module was not built";
        saved_ = {InstanceHandle, LanguageModule, PhotoBasket, BasketFilePath, AlbumEditor.window, MainWindow,
                  SkinFontName};
        InstanceHandle = ProgramModule();
        SkinFontName = L"Tahoma";
        LanguageModule = EnglishTexts();
        PhotoBasket = &basket_;
        BasketFilePath = temp_.Child(L"FileList.txt");
        // The editor's stand-in: what the panels post to it stays in the queue for PumpUntil.
        editor_.reset(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1024, 600, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
        ASSERT_TRUE(editor_);
        AlbumEditor.window = MainWindow = editor_.get();
    }
    void TearDown() override
    {
        for (HWND window : opened_)
            if (IsWindow(window))
                DestroyWindow(window);
        SetAlbumEditorDeleteMode(false);
        editor_.reset();
        AlbumEditor = AlbumEditorState();
        album_ = nullptr;
        DeletePathList(&basket_);
        InstanceHandle = saved_.instance;
        LanguageModule = saved_.language;
        PhotoBasket = saved_.basket;
        BasketFilePath = saved_.basketFile;
        AlbumEditor.window = saved_.editor;
        MainWindow = saved_.main;
        SkinFontName = saved_.face;
    }

    HWND Open(int templateId, DLGPROC procedure)
    {
        const HWND window =
            CreateDialogParamW(ProgramModule(), MAKEINTRESOURCEW(templateId), editor_.get(), procedure, 0);
        opened_.push_back(window);
        return window;
    }
    void UseAlbum(int innerPages, int coverStyle)
    {
        AlbumEditor.album = MakeAlbum(temp_.Child(L"trip.album"), coverStyle, L"Trip", innerPages, 1, {});
        album_ = AlbumEditor.album.get();
        ASSERT_TRUE(album_);
        AlbumEditor.currentPage = 0;
    }
    // Photo files in the basket's file, as the last run left them.
    std::vector<std::wstring> BasketOfPhotos(int count)
    {
        std::vector<std::wstring> photos;
        for (int i = 0; i < count; ++i) {
            photos.push_back(temp_.Child(L"photo" + std::to_wstring(i) + L".jpg"));
            const Gdiplus::ARGB colour = 0xFF000000 | (0x305070u * static_cast<unsigned>(i + 1));
            EXPECT_TRUE(WriteBytes(photos.back(), SolidPicture(64, 48, colour, L"image/jpeg")));
            basket_.AddData(NewPathBuffer(photos.back()));
        }
        SavePhotoBasket();
        DeletePathList(&basket_);
        return photos;
    }
    // A press as the window gets it, once the editor is idle (a list that was just filled
    // still slides to its selection).
    void Press(HWND window, int x, int y)
    {
        EXPECT_TRUE(PumpUntil(IsAlbumEditorIdle));
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }

    // Runs the windows' messages until done() or 10 s went by; what is posted to the editor
    // stand-in is counted instead.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > 10000)
                return false;
            MSG message;
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
                continue;
            }
            if (message.hwnd == editor_.get() && message.message == WM_COMMAND &&
                LOWORD(message.wParam) == CommandPickAlbumPhotos)
                ++pickerCommands_;
            else if (message.hwnd == editor_.get() && message.message == MessageEditorItemTapped)
                ++taps_;
            else
                DispatchMessageW(&message);
        }
        return true;
    }

    // The program-wide state the panels use, as it was before the test.
    struct Saved {
        HINSTANCE instance;
        HMODULE language;
        CPtrListCtrl* basket;
        std::wstring basketFile;
        HWND editor, main;
        std::wstring face;
    } saved_{};
    TempFolder temp_;
    CPtrListCtrl basket_;
    UniqueWindow editor_;
    std::vector<HWND> opened_;  // the panels and buttons
    CAlbum* album_ = nullptr;  // the editor's
    int pickerCommands_ = 0, taps_ = 0;  // posted to the editor's stand-in
};

std::vector<std::wstring> ItemTexts(const CThumbList& list)
{
    std::vector<std::wstring> texts;
    for (const auto& item : list.items)
        texts.push_back(item->text);
    return texts;
}

TEST_F(EditorPanelsTest, PageListShowsTheCoverAndNumberedPages)
{
    const std::wstring cover = LoadText(TextCover);
    const std::wstring page = LoadText(TextPage);
    ASSERT_FALSE(cover.empty());
    for (int inner : {0, 3}) {
        SCOPED_TRACE(testing::Message() << inner << " inner pages");
        UseAlbum(inner, 0);
        const HWND window = Open(DialogPageList, PageListDlgProc);
        ASSERT_TRUE(window);
        ASSERT_EQ(AlbumEditor.pageListWindow, window);
        ASSERT_TRUE(AlbumEditor.pageList);
        ASSERT_EQ(AlbumEditor.pageList->GetCount(), inner + 1);
        SetAlbumEditorDeleteMode(true);
        for (int i = 0; i <= inner; ++i) {
            const CThumbItem& item = *AlbumEditor.pageList->GetItem(i);
            const std::wstring label = i == 0 ? cover : page + std::to_wstring(i);
            EXPECT_EQ(ThumbLabelText(item.text, item.index), label) << "item " << i;
            EXPECT_EQ(item.hasDeleteIcon, i == 0 ? 0u : 1u) << "item " << i;
            EXPECT_TRUE(item.thumbnail) << "item " << i;
        }
        EXPECT_EQ(AlbumEditor.pageList->selectedItem, AlbumEditor.pageList->GetItem(0));
        SetAlbumEditorDeleteMode(false);

        // The album changed as a whole: the list is built again around the current page.
        AlbumEditor.currentPage = inner;
        SendMessageW(window, MessagePageListRebuild, 0, 0);
        ASSERT_TRUE(AlbumEditor.pageList);
        EXPECT_EQ(AlbumEditor.pageList->GetCount(), inner + 1);
        EXPECT_EQ(AlbumEditor.pageList->selectedItem, AlbumEditor.pageList->GetItem(inner));
        DestroyWindow(window);
        EXPECT_FALSE(AlbumEditor.pageListWindow);
        EXPECT_FALSE(AlbumEditor.pageList);
    }
}

// The inside of a selection frame's line, found along the frame's middle column and row: from
// each edge past the first run of opaque pixels.
RECT InsideOfFrame(GpBitmap* frame)
{
    const SIZE size = BitmapSize(frame);
    const int middleX = size.cx / 2;
    const int middleY = size.cy / 2;
    const auto opaque = [frame](int x, int y) { return (PixelAt(frame, x, y) >> 24) > 128; };
    const auto past = [](int from, int step, int middle, const std::function<bool(int)>& line) {
        int at = from;
        while (at != middle && !line(at))
            at += step;
        while (at != middle && line(at))
            at += step;
        return at;
    };
    return RECT{past(0, 1, middleX, [&](int x) { return opaque(x, middleY); }),
                past(0, 1, middleY, [&](int y) { return opaque(middleX, y); }),
                past(size.cx - 1, -1, middleX, [&](int x) { return opaque(x, middleY); }) + 1,
                past(size.cy - 1, -1, middleY, [&](int y) { return opaque(middleX, y); }) + 1};
}

std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Each label of the page list as the list paints it, measured from the pixels (the list painted
// with the labels written and with them transparent), with its item selected: inside the
// selection frame's line by a margin and as tall as the same label written with room to spare,
// so that no descender is lost. The labels' band used to end below the cell, the frame's line
// across the bottom of its letters.
TEST_F(EditorPanelsTest, PageListLabelsAreWrittenWholeInsideTheSelectionFrame)
{
    UseAlbum(2, 0);
    ASSERT_TRUE(Open(DialogPageList, PageListDlgProc));
    ASSERT_TRUE(AlbumEditor.pageList);
    CThumbList& list = *AlbumEditor.pageList;
    ASSERT_TRUE(PumpUntil(IsAlbumEditorIdle));
    const struct {
        int index;
        std::wstring label;
        GpBitmap* frame;
    } rows[] = {
        {0, LoadText(TextCover), list.firstItemFocusImage.get()},
        {1, LoadText(TextPage) + L"1", list.focusImage.get()},
        {2, LoadText(TextPage) + L"2", list.focusImage.get()},
    };
    constexpr int Margin = 3;
    const SIZE panel{list.listRect.right, list.listRect.bottom};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "item " << row.index);
        ASSERT_TRUE(row.frame);
        list.Select(list.GetItem(row.index));
        const auto painted = [&](Gdiplus::ARGB colour) {
            list.labelColour = colour;
            BitmapPtr picture = CreateFilledBitmap(panel.cx, panel.cy, 0xFF000000);
            list.PaintToBitmap(picture.get());
            return picture;
        };
        const BitmapPtr written = painted(0xFFFFFFFF);
        const BitmapPtr unwritten = painted(0x00FFFFFF);
        list.labelColour = 0xFFFFFFFF;
        RECT cell{};
        for (const CThumbList::PaintedItem& item : list.ItemsToPaint())
            if (item.item->index == row.index)
                cell = item.rect;
        ASSERT_FALSE(IsRectEmpty(&cell)) << "the item is not shown";
        const RECT ink = DifferenceBounds(written.get(), unwritten.get(), cell, 40);
        ASSERT_FALSE(IsRectEmpty(&ink)) << "no label drawn";
        RECT inside = InsideOfFrame(row.frame);
        OffsetRect(&inside, cell.left, cell.top);
        InflateRect(&inside, -Margin, -Margin);
        RECT within{};
        EXPECT_TRUE(IntersectRect(&within, &ink, &inside) && EqualRect(&within, &ink))
            << "ink " << Describe(ink) << " inside the frame's line " << Describe(inside);
        const BitmapPtr blank = CreateFilledBitmap(300, 100, 0xFF000000);
        const BitmapPtr free = CreateFilledBitmap(300, 100, 0xFF000000);
        DrawTextOnBitmap(RECT{0, 0, 300, 100}, 0xFFFFFFFF, list.labelFace.c_str(), static_cast<float>(list.labelSize),
                         false, free.get(), row.label.c_str());
        const RECT whole = DifferenceBounds(free.get(), blank.get(), RECT{0, 0, 300, 100}, 40);
        EXPECT_NEAR(ink.bottom - ink.top, whole.bottom - whole.top, 1) << "cut: " << Describe(ink);
        EXPECT_NEAR(ink.right - ink.left, whole.right - whole.left, 1) << "cut: " << Describe(ink);
    }
}

// The button is not down when the press is sent: the poll timer ends the press as a release
// would, and the tap goes to the editor with the page list's item as the drag source.
TEST_F(EditorPanelsTest, APressWhoseReleaseWasMissedEndsAsATapOnThePage)
{
    UseAlbum(3, 0);
    const HWND window = Open(DialogPageList, PageListDlgProc);
    ASSERT_TRUE(window && AlbumEditor.pageList.get());
    const CThumbItem* second = AlbumEditor.pageList->GetItem(1);
    Press(window, 70, (second->cellRect.top + second->cellRect.bottom) / 2);
    ASSERT_EQ(AlbumEditor.pageList->pressedItem, second);
    ASSERT_TRUE(PumpUntil([&] { return taps_ == 1; }));
    EXPECT_EQ(AlbumEditor.pageList->tracking, 0u);
    EXPECT_EQ(AlbumEditor.dragSource.kind, DragSourceKind::PageList);
    EXPECT_EQ(AlbumEditor.dragSource.itemId, second->id);
    EXPECT_EQ(AlbumEditor.dragSource.index, 1);
    EXPECT_EQ(AlbumEditor.dragSource.list, AlbumEditor.pageList.get());
}

TEST_F(EditorPanelsTest, StylePanelListsTheStylesOfTheCoverOrOfThePages)
{
    UseAlbum(5, 2);
    album_->SelectPage(5);
    ASSERT_TRUE(album_->SetPageStyle(4));
    AlbumEditor.currentPage = 0;
    ASSERT_TRUE(Open(DialogStylePanel, StylePanelDlgProc));
    ASSERT_TRUE(AlbumEditor.styleList);
    const std::vector<std::wstring> covers(CoverThumbNames.begin(), CoverThumbNames.end());
    const std::vector<std::wstring> pages(PageStyleThumbNames.begin(), PageStyleThumbNames.end());
    const auto selected = [] {
        const CThumbItem* item = AlbumEditor.styleList->selectedItem;
        return item ? item->index : -1;
    };
    EXPECT_EQ(ItemTexts(*AlbumEditor.styleList.get()), covers);
    EXPECT_EQ(selected(), 2) << "the album's cover style";

    AlbumEditor.currentPage = 2;
    ASSERT_EQ(FillStylePanel(false), 1);
    EXPECT_EQ(ItemTexts(*AlbumEditor.styleList.get()), pages);
    EXPECT_EQ(selected(), 0) << "page 2 has page style 1";
    const uint64_t firstId = AlbumEditor.styleList->GetItem(0)->id;

    // From page 2 to page 5 the page styles stay; only page 5's style is selected.
    AlbumEditor.currentPage = 5;
    ASSERT_EQ(FillStylePanel(false), 1);
    EXPECT_EQ(AlbumEditor.styleList->GetItem(0)->id, firstId) << "not filled again";
    EXPECT_EQ(selected(), 3) << "page 5 has page style 4";
    ASSERT_EQ(FillStylePanel(true), 1);
    EXPECT_NE(AlbumEditor.styleList->GetItem(0)->id, firstId) << "forced: filled again";

    // Back on the cover: the five cover styles again.
    AlbumEditor.currentPage = 0;
    ASSERT_EQ(FillStylePanel(false), 1);
    EXPECT_EQ(ItemTexts(*AlbumEditor.styleList.get()), covers);
    EXPECT_EQ(selected(), 2);
    for (const auto& item : AlbumEditor.styleList->items)
        EXPECT_TRUE(item->thumbnail) << "style thumbnails come from the program's resources";
}

TEST_F(EditorPanelsTest, DeleteButtonSwitchesTheListsAndTheStylePanelRests)
{
    BasketOfPhotos(2);
    UseAlbum(2, 0);
    ASSERT_TRUE(LoadAddButtonSkins());
    ASSERT_TRUE(Open(DialogPageList, PageListDlgProc));
    ASSERT_TRUE(Open(DialogPhotoStrip, PhotoStripDlgProc));
    const HWND styles = Open(DialogStylePanel, StylePanelDlgProc);
    const HWND button = Open(DialogDeleteButton, DeleteButtonDlgProc);
    ASSERT_TRUE(AlbumEditor.pageList && AlbumEditor.photoStrip && AlbumEditor.styleList && button && styles);
    const auto listsDelete = [](UINT deleteMessage, UINT removedMessage) {
        for (const CThumbList* list : {AlbumEditor.pageList.get(), AlbumEditor.photoStrip.get()}) {
            EXPECT_EQ(list->deleteMessage, deleteMessage);
            EXPECT_EQ(list->removedMessage, removedMessage);
            EXPECT_EQ(list->deleteOnIconOnly, 0u);
        }
    };

    Press(button, 2, 2);
    EXPECT_FALSE(AlbumEditor.deleteMode) << "a press beside the button's picture";
    Press(button, 40, 40);
    ASSERT_TRUE(AlbumEditor.deleteMode);
    listsDelete(MessageEditorDeletePage, MessageEditorPageRemoved);
    Press(styles, 70, 90);
    EXPECT_EQ(AlbumEditor.styleList->tracking, 0u) << "the style panel takes no press in delete mode";
    EXPECT_EQ(AlbumEditor.styleList->pressedItem, nullptr);

    Press(button, 40, 40);
    EXPECT_FALSE(AlbumEditor.deleteMode);
    listsDelete(0, 0);
    Press(styles, 70, 90);
    EXPECT_EQ(AlbumEditor.styleList->tracking, 1u) << "out of delete mode the press reaches the list";
    SendMessageW(styles, WM_LBUTTONUP, 0, MAKELPARAM(70, 90));
    FreeAddButtonSkins();
}

TEST_F(EditorPanelsTest, PhotoStripHandsTapsToTheEditorAndGivesUpPhotosInDeleteMode)
{
    const std::vector<std::wstring> photos = BasketOfPhotos(3);
    const HWND strip = Open(DialogPhotoStrip, PhotoStripDlgProc);
    ASSERT_TRUE(strip);
    ASSERT_TRUE(AlbumEditor.photoStrip);
    ASSERT_EQ(ItemTexts(*AlbumEditor.photoStrip.get()), photos) << "the basket as its file held it";
    ASSERT_EQ(basket_.GetCount(), 3);

    const CThumbItem* second = AlbumEditor.photoStrip->GetItem(1);
    SendMessageW(strip, MessageEditorItemTapped, 0, static_cast<LPARAM>(second->id));
    EXPECT_EQ(AlbumEditor.dragSource.kind, DragSourceKind::Photo);
    EXPECT_EQ(AlbumEditor.dragSource.itemId, second->id);
    EXPECT_EQ(AlbumEditor.dragSource.index, 1);
    EXPECT_EQ(AlbumEditor.dragSource.list, AlbumEditor.photoStrip.get());
    EXPECT_TRUE(PumpUntil([&] { return taps_ == 1; })) << "the tap is posted to the editor";

    // Delete mode: the tapped photo leaves the basket and the strip; the first in view is selected.
    SetAlbumEditorDeleteMode(true);
    SendMessageW(strip, MessageEditorDeletePage, 0, static_cast<LPARAM>(AlbumEditor.photoStrip->GetItem(0)->id));
    EXPECT_EQ(PathBufferText(basket_.GetAt(0)), photos[1]);
    EXPECT_EQ(basket_.GetCount(), 2);
    ASSERT_TRUE(PumpUntil([] {
        const CThumbList& list = *AlbumEditor.photoStrip;
        return list.GetCount() == 2 && list.selectedItem;
    }));
    EXPECT_EQ(ItemTexts(*AlbumEditor.photoStrip.get()), (std::vector<std::wstring>{photos[1], photos[2]}));
    EXPECT_EQ(AlbumEditor.photoStrip->selectedItem->text, photos[1]);

    // A message naming an item that is gone changes nothing.
    SendMessageW(strip, MessageEditorDeletePage, 0, static_cast<LPARAM>(second->id + 1000));
    EXPECT_EQ(basket_.GetCount(), 2);

    DestroyWindow(strip);
    EXPECT_FALSE(AlbumEditor.photoStrip);
    EXPECT_EQ(AlbumEditor.dragSource.list, nullptr) << "the drag source forgets the strip's list";
}

TEST_F(EditorPanelsTest, AddButtonPlaysItsFramesThenAsksForThePickerOnce)
{
    ASSERT_TRUE(LoadAddButtonSkins());
    const HWND button = Open(DialogAddButton, AddButtonDlgProc);
    ASSERT_TRUE(button);
    ASSERT_EQ(AlbumEditor.addButtonWindow, button);
    Press(button, 50, 40);
    std::set<int> frames;
    bool pressedAgain = false;
    ASSERT_TRUE(PumpUntil([&] {
        frames.insert(AlbumEditor.addButton.frame);
        if (AlbumEditor.addButton.frame == 2 && !pressedAgain) {
            pressedAgain = true;
            SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
        }
        return pickerCommands_ > 0;
    }));
    EXPECT_EQ(frames, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(AlbumEditor.addButton.frame, 0);
    // Long enough for a second animation, had the second press started one.
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start > 300; });
    EXPECT_EQ(pickerCommands_, 1);
    FreeAddButtonSkins();
}

// The panels and buttons as they show around an empty page area; build\album-shots\editor-panels.bmp
// keeps the screen in delete mode for review.
TEST_F(EditorPanelsTest, DeleteModeVeilsTheStylePanel)
{
    BasketOfPhotos(4);
    UseAlbum(4, 1);
    ASSERT_TRUE(LoadAddButtonSkins());
    for (const auto& [id, procedure] : {std::pair<int, DLGPROC>{DialogPageList, PageListDlgProc},
                                        {DialogStylePanel, StylePanelDlgProc}, {DialogPhotoStrip, PhotoStripDlgProc},
                                        {DialogAddButton, AddButtonDlgProc}, {DialogDeleteButton, DeleteButtonDlgProc}})
        ASSERT_TRUE(Open(id, procedure)) << id;
    ShowWindow(editor_.get(), SW_SHOWNOACTIVATE);
    // Wine hands the windows' drawing to the X server while it handles messages.
    const auto screenPixel = [&](POINT at) {
        RedrawWindow(editor_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const DWORD start = GetTickCount();
        PumpUntil([&] { return GetTickCount() - start > 300; });
        const UniqueBitmap screen = CaptureScreenDib();
        const UniqueMemDC dc(CreateCompatibleDC(nullptr));
        const SelectionGuard select(dc.get(), screen.get());
        const COLORREF pixel = GetPixel(dc.get(), at.x, at.y);
        return GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel);
    };
    ASSERT_TRUE(PumpUntil([] { return AlbumEditor.photoStrip->GetItem(0)->thumbnail != nullptr; }));
    const POINT inStylePanel{880 + 72, 98 + 12};
    const int plain = screenPixel(inStylePanel);
    SetAlbumEditorDeleteMode(true);
    const int veiled = screenPixel(inStylePanel);
    EXPECT_LT(veiled, plain * 3 / 4) << "the veil darkens the style panel";
    SaveDibAsBmpFile(CaptureScreenDib().get(), ShotPath(L"editor-panels.bmp"));
    FreeAddButtonSkins();
}

}  // namespace
