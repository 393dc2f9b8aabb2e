// The viewer's photo decoder: the photo the last Begin asked for is handed out once, as the
// worker made it or finished on the asking thread without waiting for the worker, and always
// the photo LoadScreenPhoto makes of the file.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/win_handles.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "viewer/viewer_photo.h"

namespace {

using ViewerPhoto::ScreenPhoto;
using ViewerPhoto::ScreenPhotoDecoder;

// Keeps a broken decoder from hanging the test program; never a measure of speed.
constexpr DWORD HangGuardMs = 20000;

// Set by the decoder's ring (its thread); auto-reset.
UniqueHandle Rang(CreateEventW(nullptr, FALSE, FALSE, nullptr));
void Ring() { SetEvent(Rang.get()); }

bool WriteJpeg(const std::wstring& path, int width, int height, Gdiplus::ARGB colour)
{
    const BitmapPtr bitmap = MakeSolidBitmap(width, height, colour);
    CLSID encoder{};
    return bitmap && GetEncoderClsid(L"image/jpeg", &encoder) >= 0 &&
           gp::GdipSaveImageToFile(bitmap.get(), path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

TEST(ScreenPhotoDecoder, HandsOutTheLastAskedPhotoOnceWithoutWaiting)
{
    TempFolder temp;
    const std::wstring wide = temp.Child(L"wide.jpg");
    const std::wstring tall = temp.Child(L"tall.jpg");
    const std::wstring missing = temp.Child(L"missing.jpg");
    ASSERT_TRUE(WriteJpeg(wide, 640, 240, 0xFF2040E0));
    ASSERT_TRUE(WriteJpeg(tall, 200, 500, 0xFFE02020));

    enum class Then { FinishAtOnce, FinishAfterTheRing, TakeAfterTheRing, Cancel };
    const struct {
        const char* what;
        std::vector<std::wstring> begun;  // the files of the Begins, in order
        Then then;
    } rows[] = {
        {"finished at once", {wide}, Then::FinishAtOnce},
        {"finished once handed over", {tall}, Then::FinishAfterTheRing},
        {"taken once handed over", {wide}, Then::TakeAfterTheRing},
        {"a second Begin replaces the first", {wide, tall}, Then::FinishAtOnce},
        {"a file that is gone", {missing}, Then::FinishAtOnce},
        {"cancelled", {wide}, Then::Cancel},
    };
    ScreenPhotoDecoder decoder(Ring);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ResetEvent(Rang.get());
        for (const std::wstring& file : row.begun)
            ASSERT_TRUE(decoder.Begin(file));
        const std::wstring& last = row.begun.back();
        ScreenPhoto expected;
        PictureLoad expectedOutcome = ViewerPhoto::LoadScreenPhoto(last, expected);
        ScreenPhoto photo;
        PictureLoad outcome = PictureLoad::Unreadable;
        switch (row.then) {
        case Then::FinishAtOnce:
            outcome = decoder.Finish(photo);
            break;
        case Then::FinishAfterTheRing:
            ASSERT_EQ(WaitForSingleObject(Rang.get(), HangGuardMs), WAIT_OBJECT_0);
            outcome = decoder.Finish(photo);
            break;
        case Then::TakeAfterTheRing:
            // The ring may come from a replaced request's result, which is never handed out.
            while (!decoder.TakeIfDone(outcome, photo))
                ASSERT_EQ(WaitForSingleObject(Rang.get(), HangGuardMs), WAIT_OBJECT_0);
            break;
        case Then::Cancel:
            decoder.Cancel();
            outcome = decoder.Finish(photo);
            expectedOutcome = PictureLoad::Unreadable;
            expected = ScreenPhoto{};
            break;
        }
        EXPECT_EQ(outcome, expectedOutcome);
        EXPECT_EQ(photo.width, expected.width);
        EXPECT_EQ(photo.height, expected.height);
        EXPECT_TRUE(photo.pixels == expected.pixels) << "the photo LoadScreenPhoto makes";
        // Handed out once: nothing is awaited any more.
        ScreenPhoto again;
        EXPECT_EQ(decoder.Finish(again), PictureLoad::Unreadable);
        EXPECT_FALSE(decoder.TakeIfDone(outcome, again));
        EXPECT_TRUE(again.pixels.empty());
    }
}

}  // namespace
