// The dialog kit's full-screen dialog, modeless: a dialog that runs in its caller's own message
// loop (no nested loop), draws its picture through the kit's paint and painter, and lets go of
// its state when its window goes, also when it fails while being made or handling a message.
// NoteDialog below is the kit's modeless example (foundation/dialog_kit.h).
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "foundation/image_helpers.h"
#include "foundation/skin_dialog.h"
#include "resources/resource_ids.h"
#include "skin_test_support.h"
#include "support/test_bitmaps.h"

namespace {

constexpr Gdiplus::ARGB NoteColour = 0xFF3060C0;

// How a note misbehaves, for the failure rows.
enum class Fault { None, AtInit, AtTap };

int Closed = 0;  // notes whose state was let go of

// The modeless example: made on the heap, opened, shown, and left to the caller's loop; a tap
// closes it, and the kit's closed hook deletes it once its window is gone.
struct NoteDialog : SkinDialog {
    explicit NoteDialog(Fault fault) : fault(fault)
    {
        name = L"NoteDialog";
        handle = Handle;
        closed = [](SkinDialog& dialog) {
            ++Closed;
            delete static_cast<NoteDialog*>(&dialog);
        };
        closeOnFault = true;
    }
    static INT_PTR Handle(SkinDialog& dialog, HWND window, UINT message, WPARAM, LPARAM)
    {
        auto& note = static_cast<NoteDialog&>(dialog);
        switch (message) {
        case WM_INITDIALOG:
            if (note.fault == Fault::AtInit)
                throw std::runtime_error("no picture");
            note.picture = CreateFilledBitmap(1024, 600, NoteColour);
            return TRUE;
        case WM_LBUTTONUP:
            if (note.fault == Fault::AtTap)
                throw std::runtime_error("tap");
            PostMessageW(window, WM_CLOSE, 0, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    Fault fault;
};

// Pumps the caller's loop until the window is gone, at most about five seconds.
bool PumpUntilGone(HWND window)
{
    for (int i = 0; i < 100 && IsWindow(window); ++i) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, 0);
        PumpMessages();
    }
    return !IsWindow(window);
}

using SkinDialogModeless = SkinSuite<Backdrop>;

TEST_F(SkinDialogModeless, ANoteOpensInTheCallersLoopShowsItsPictureAndGoesWithItsState)
{
    const struct {
        const char* what;
        Fault fault;
        bool opens;
    } rows[] = {
        {"a tap closes it", Fault::None, true},
        {"an exception while it is made: it never opens", Fault::AtInit, false},
        {"an exception at a tap closes it", Fault::AtTap, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Closed = 0;
        auto* note = new NoteDialog(row.fault);
        const HWND window = OpenSkinDialog(InstanceHandle, DialogSkinMessageBox, nullptr, *note);
        EXPECT_EQ(window != nullptr, row.opens);
        if (!window) {
            EXPECT_EQ(Closed, 1) << "the state let go of";
            continue;
        }
        EXPECT_EQ(Closed, 0);
        RECT place{};
        GetWindowRect(window, &place);
        EXPECT_TRUE(EqualRect(&place, &SkinDialogRect));
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        LetDisplayCatchUp();
        {
            const WindowDC screen(nullptr);
            EXPECT_EQ(GetPixel(screen.get(), 500, 300), RGB(0x30, 0x60, 0xC0)) << "the kit painted the picture";
        }
        // A pop-up over the note draws it beneath itself.
        const BitmapPtr beneath = CreateFilledBitmap(1024, 600, 0xFF000000);
        ASSERT_TRUE(DrawSkinDialogPicture(*note, beneath.get()));
        EXPECT_EQ(PixelAt(beneath.get(), 1023, 599), NoteColour);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 300));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(500, 300));
        EXPECT_TRUE(PumpUntilGone(window));
        EXPECT_EQ(Closed, 1) << "the state let go of once";
    }
}

TEST(SkinDialogPainter, APainterDrawsInsteadOfThePicture)
{
    SkinDialog dialog;
    const BitmapPtr target = CreateFilledBitmap(1024, 600, 0xFF000000);
    EXPECT_FALSE(DrawSkinDialogPicture(dialog, target.get())) << "nothing to draw";
    dialog.picture = CreateFilledBitmap(1024, 600, 0xFF00FF00);
    ASSERT_TRUE(DrawSkinDialogPicture(dialog, target.get()));
    EXPECT_EQ(PixelAt(target.get(), 10, 10), 0xFF00FF00u);
    dialog.painter = [](const SkinDialog&, GpBitmap* into) {
        FillRectOnBitmap(into, 0xFFFF0000, RECT{0, 0, 20, 20});
        return true;
    };
    ASSERT_TRUE(DrawSkinDialogPicture(dialog, target.get()));
    EXPECT_EQ(PixelAt(target.get(), 10, 10), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(target.get(), 30, 30), 0xFF00FF00u) << "the painter's picture only";
}

}  // namespace
