// The thumbnail grid lists with the program's skin in real windows: a photo strip whose loader
// makes the thumbnails of generated photos, and a page list of captioned pages with delete
// icons. The screen goes to build\screenshots\thumb_lists.png for review.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/ptr_containers.h"
#include "foundation/thumb_list.h"
#include "skin_test_support.h"
#include "support/temp_folder.h"
#include "support/thumb_strip.h"

namespace {


// A window that shows one list through a back buffer and answers its timer and loaded message.
class ListWindow {
public:
    // The list is borrowed and must outlive the window. The place is in screen coordinates, while
    // the buffer and the list's own rectangles start at 0, 0.
    ListWindow(const RECT& place, CThumbList& list) : list_(list)
    {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = Proc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = ClassName;
        // The second window's registration fails because the class already exists, and that window
        // uses the class registered by the first.
        RegisterClassExW(&description);
        // Made before the window and of the same size, so a paint has a bitmap to draw on.
        buffer_ = CreateFilledBitmap(place.right - place.left, place.bottom - place.top, 0xFF000000);
        window_.reset(CreateWindowExW(WS_EX_NOACTIVATE, ClassName, L"", WS_POPUP, place.left, place.top,
                                      place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), this));
    }
    // Destroying a window sends it messages, and Proc handles them through this object, so the
    // window goes while the other members still exist.
    ~ListWindow() { window_.reset(); }
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;

    HWND get() const { return window_.get(); }
    void Show() const
    {
        // Shown without taking the focus, then painted at once rather than when the message queue
        // is next empty.
        ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
        UpdateWindow(window_.get());
    }

private:
    static constexpr const wchar_t* ClassName = L"ThumbListTestWindow";

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The creation call passes the object's address, and this message is the first chance to
        // store it. The message then goes on to the default handling, which has to accept it for
        // the window to be created.
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        // Null for the messages that arrive before the address is stored; they get the default
        // handling.
        auto* self = reinterpret_cast<ListWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        // A list without a loader may leave its message at 0, which is also WM_NULL, so 0 is not
        // taken for a loaded message.
        if (message == self->list_.loadedMessage && message != 0) {
            self->list_.TakeLoadedThumbnails();
            return 0;
        }
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            // The list is drawn to the buffer and copied to the window in one step, so half-drawn
            // states do not show.
            self->list_.PaintToBitmap(self->buffer_.get());
            DrawBitmapOnDC(dc, self->buffer_.get(), nullptr, PlaceCopy, GetBitmapRect(self->buffer_.get()));
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            // Tells Windows that the background is done. The copy in WM_PAINT covers the whole
            // window, and erasing first would only flicker.
            return 1;
        case WM_TIMER:
            if (wParam == self->list_.animTimerId)
                self->list_.OnTimer();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    CThumbList& list_;
    BitmapPtr buffer_;
    UniqueWindow window_;
};

// A landscape of bands in the colours given, as a JPEG file.
bool WritePhoto(const std::wstring& path, Gdiplus::ARGB sky, Gdiplus::ARGB ground, Gdiplus::ARGB sun)
{
    // The ground fills the lowest 180 of the 480 rows and the sun is a square of 100 pixels, so
    // the parts can still be told apart in a thumbnail.
    const BitmapPtr photo = CreateFilledBitmap(640, 480, sky);
    FillRectOnBitmap(photo.get(), ground, RECT{0, 300, 640, 480});
    FillRectOnBitmap(photo.get(), sun, RECT{420, 80, 520, 180});
    std::wstring written;
    return photo && SaveImageToFile(photo.get(), FileKindJpeg, path, &written);
}

// Pumps messages until every item of the list's page has a thumbnail, or 20 s went by.
bool WaitForPage(const CThumbList& list)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // Without a first visible item there is no page yet, so the wait goes on.
        bool all = list.firstVisible != nullptr;
        // Counts from the first visible item: with index 3 the items 3, 4, 5 and so on are looked
        // at. An index past the end has no item and counts as done, so a page that is not full can
        // finish.
        for (int i = 0; all && i < list.PageSize() && i < list.GetCount(); ++i)
            all = list.GetItem(list.firstVisible->index + i) == nullptr ||
                  list.GetItem(list.firstVisible->index + i)->thumbnail != nullptr;
        // A list that is still sliding is not finished either, as a screenshot would catch it
        // between two positions.
        if (all && !list.animating)
            return true;
        // The unsigned difference stays right even when the tick count wraps round to 0.
        if (GetTickCount() - start > 20000)
            return false;
        // Sleeps until a message comes or 50 ms have passed. Pumping is what lets the lists
        // progress, because both the loaded message and the slide's timer arrive through the
        // window procedure.
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, 0);
        PumpMessages();
    }
}

using ThumbListScreenshot = SkinSuite<Backdrop>;

TEST_F(ThumbListScreenshot, PhotoStripAndPageListWithTheSkin)
{
    TempFolder folder;
    const Gdiplus::ARGB palette[][3] = {
        {0xFF87CEEB, 0xFF2E8B57, 0xFFFFD700}, {0xFFFF7F50, 0xFF8B4513, 0xFFFFFFE0}, {0xFF4682B4, 0xFFDEB887, 0xFFFFFFFF},
        {0xFF191970, 0xFF000000, 0xFFF5F5F5}, {0xFFB0E0E6, 0xFF556B2F, 0xFFFF4500}, {0xFFFFC0CB, 0xFF6B8E23, 0xFFFFFF00},
        {0xFF708090, 0xFF2F4F4F, 0xFFADD8E6}, {0xFFE6E6FA, 0xFF9ACD32, 0xFFFF6347},
    };
    std::vector<std::wstring> paths;
    for (size_t i = 0; i < ARRAYSIZE(palette); ++i) {
        paths.push_back(folder.Child(L"holiday " + std::to_wstring(i + 1) + L".jpg"));
        ASSERT_TRUE(WritePhoto(paths.back(), palette[i][0], palette[i][1], palette[i][2]));
    }
    // A file named like a photo but holding text goes in as the fourth path, so the loader meets
    // it among the first files.
    paths.insert(paths.begin() + 3, folder.Child(L"notes.jpg"));
    ASSERT_TRUE(TempFolder::MakeFile(paths[3], "not a picture"));
    // Owns the path buffers whose pointers the basket is given. Being declared first, it is
    // destroyed after the basket.
    std::vector<std::unique_ptr<wchar_t[]>> strings;
    CPtrListCtrl basket;
    for (const std::wstring& path : paths) {
        strings.push_back(std::make_unique<wchar_t[]>(260));
        // Copies at most 259 characters into a zeroed buffer of 260, so the last one stays a
        // terminator.
        wcsncpy(strings.back().get(), path.c_str(), 259);
        basket.AddData(strings.back().get());
    }

    // The photo strip as the album editor sets it up.
    CThumbList strip;
    // Declared after its list, so the window is destroyed first. The page list and its window
    // follow the same order.
    ListWindow stripWindow(PhotoStripPlace, strip);
    ASSERT_TRUE(SetUpSkinnedPhotoStrip(strip, stripWindow.get()));
    ASSERT_EQ(strip.Fill(&basket, nullptr, FileKindAnyImage), 1);
    strip.Relayout();
    strip.Select(strip.GetItem(1));
    stripWindow.Show();

    // The page list with captioned pages; in delete mode every page but the cover shows the icon.
    CThumbList pages;
    // The window is 144 by 410, and the list's rectangles below repeat that size from 0, 0. A cell
    // is 120 high, so three pages take 360 of the view's 380 rows.
    ListWindow pagesWindow(RECT{0, 98, 144, 508}, pages);
    pages.Init(pagesWindow.get());
    pages.SetLabelFont(14, 0xFFFFFFFF);
    pages.listRect = RECT{0, 0, 144, 410};
    pages.viewRect = RECT{0, 30, 144, 410};
    pages.firstCellRect = RECT{0, 30, 144, 150};
    ASSERT_EQ(pages.SetBackground(L"Album_bg_panel_03.png"), 1);
    ASSERT_EQ(pages.SetDeleteIcon(106, 0), 1);
    ASSERT_EQ(pages.SetFocusImages(L"cover_press_03.png", L"cover_press_02.png"), 1);
    ASSERT_EQ(pages.SetFileNameImage(), 1);
    ASSERT_EQ(pages.SetBackwardArrow(L"arrowhead_up.png", L"arrowhead_up.png", L"arrowhead_up_disable.png"), 1);
    ASSERT_EQ(pages.SetForwardArrow(L"arrowhead_down.png", L"arrowhead_down.png", L"arrowhead_down_disable.png"), 1);
    ASSERT_EQ(pages.SetEdgeShadows(L"color_mask_03_upside.png", L"color_mask_03_downside_page.png"), 1);
    pages.thumbOffsetX = 12;
    pages.thumbOffsetY = 12;
    pages.thumbWidth = 121;
    pages.thumbHeight = 69;
    pages.labelOffsetY = 69;
    pages.labelHeight = 27;
    pages.labelsShown = 1;
    pages.vertical = 1;
    ASSERT_EQ(pages.SetGrid(1, 3), 1);
    // The window procedure passes on only the timer with this id, so without it the list would not
    // slide.
    pages.animTimerId = 102;
    pages.animInterval = 50;
    pages.clickMessage = 2136;
    pages.deleteMessage = 2138;
    const wchar_t* const covers[] = {L"cover_001.png", L"cover_011.png", L"cover_021.png", L"cover_031.png",
                                     L"cover_041.png"};
    for (int i = 0; i < 5; ++i) {
        const BitmapPtr page = LoadImageResourceOrFile(covers[i], InstanceHandle);
        CThumbItem* item = pages.AddBitmapItem(page.get(), i == 0 ? L"Cover" : L"Page ", 31, 1);
        ASSERT_TRUE(item);
        item->hasDeleteIcon = i == 0 ? 0 : 1;
    }
    pages.ScrollTo(0);
    pages.Select(pages.GetItem(0));
    pagesWindow.Show();

    // The strip's pictures come from its loader, so the messages have to be pumped before there is
    // anything to show.
    ASSERT_TRUE(WaitForPage(strip)) << "the loader did not make the strip's thumbnails";
    ASSERT_TRUE(WaitForPage(pages));
    // Checked item by item as well, because the wait above also accepts places that have no item.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(strip.GetItem(i)->thumbnail) << "item " << i;
    // Asks both windows for a fresh paint, so the picture shows the thumbnails that have arrived.
    InvalidateRect(stripWindow.get(), nullptr, FALSE);
    InvalidateRect(pagesWindow.get(), nullptr, FALSE);
    EXPECT_TRUE(SaveScreenshot(L"thumb_lists"));

    // One page on: the strip slides to its last full page, the page list to the next three.
    strip.PageForward();
    pages.PageForward();
    ASSERT_TRUE(WaitForPage(strip));
    ASSERT_TRUE(WaitForPage(pages));
    EXPECT_EQ(strip.firstVisible->index, 3);
    // A full step from 0 would start at 3 and show only two of the five pages. The list stops at 5
    // - 3 = 2, so the last page is full.
    EXPECT_EQ(pages.firstVisible->index, 2);
    EXPECT_TRUE(SaveScreenshot(L"thumb_lists_paged"));
}

}  // namespace
