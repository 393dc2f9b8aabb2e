// The album subsystem's hooks in the scene engine: an album's card on the browse screen shows
// the album's cover preview.
#include <gtest/gtest.h>

#include "album/album_hooks.h"
#include "album/album_test_support.h"
#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "scene/entry_cards.h"
#include "scene/file_list.h"
#include "scene/scene_hooks.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace albumtest;

namespace {

// How many pixels of the card are near the colour.
int CountNear(const std::vector<BYTE>& bmp, Gdiplus::ARGB colour)
{
    const BitmapPtr card = LoadPictureFromMemory(bmp.size(), bmp.data());
    // A card that can't be decoded gives -1, which fails both the "equals 0" and the "more than
    // 100" expectation, so it can't pass for a card without the colour.
    if (!card)
        return -1;
    const RECT size = GetBitmapRect(card.get());
    int count = 0;
    // Samples every second pixel both ways, about a quarter of the card: a count of 100 stands for
    // some 400 pixels.
    for (LONG y = 0; y < size.bottom; y += 2)
        for (LONG x = 0; x < size.right; x += 2)
            count += NearColour(PixelAt(card.get(), x, y), colour, 12) ? 1 : 0;
    return count;
}

TEST(AlbumHooks, AlbumCardsShowTheirCover)
{
    TempFolder temp;
    const HINSTANCE saved = InstanceHandle;
    InstanceHandle = ProgramModule();
    constexpr Gdiplus::ARGB Cover = 0xFF20C0F0;
    const std::wstring file = temp.Child(L"trip.album");
    // The cover page gets no picture of its own, so the colour can reach a card only from the JPEG
    // preview passed last.
    ASSERT_TRUE(WriteBytes(file, Album({CoverPage("", L"Trip")}, 0, SolidPicture(200, 250, Cover, L"image/jpeg"))));
    CFileItem entry;
    entry.path = file;
    entry.name = L"trip";
    entry.kind = FileKindAlbum;

    // The hook table is global, so a copy is kept and put back once both cards are made.
    const SceneHookTable before = SceneHooks;
    std::vector<BYTE> plain;
    // With no preview hook the first card is the baseline, so it must be made before
    // InstallAlbumHooks.
    SceneHooks.readAlbumPreview = nullptr;
    ASSERT_TRUE(MakeCardForEntry(entry, plain));
    InstallAlbumHooks();
    EXPECT_TRUE(SceneHooks.isAlbumFile(file));
    std::vector<BYTE> covered;
    ASSERT_TRUE(MakeCardForEntry(entry, covered));
    SceneHooks = before;
    InstanceHandle = saved;

    EXPECT_EQ(CountNear(plain, Cover), 0) << "without the album subsystem: plate and name only";
    EXPECT_GT(CountNear(covered, Cover), 100) << "the cover preview on the card";
}

}  // namespace
